// The project window: new projects and their database, the file dialogs, saving and
// opening files with their root attributes, the files refused, the closing question, the
// keypad, the activation and the print command.

#include "shell/frm_project.h"

#include <QDate>
#include <QDomDocument>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>

#include "base/dates.h"
#include "controls/form_scroll_area.h"
#include "core/storage/file_names.h"
#include "core/storage/profile_file.h"
#include "core/widgets/strings.h"
#include "core/storage/working_tables.h"
#include "core/storage/xml_ordered.h"
#include "frm_project_fixture.h"
#include "project/ctl_project.h"
#include "project/material_list.h"
#include "shell/frm_main.h"
#include "report/report_database.h"
#include "report/report_printing.h"
#include "support/case_names.h"
#include "support/project_widgets.h"
#include "support/screens.h"

namespace {

using test_project::ProjectWindow;

// The bad-file message must contain this exact text as one whole line of its own.
const QString kReadFailed = QStringLiteral("La lecture a échoué.");

// The exact question expected when a database will not open; %1 is the path that failed. After a
// cancelled dialog the path is empty, as DatabaseQuestionUntilOneOpens checks.
QString DatabaseQuestion(const QString& path) {
  return QStringLiteral(
             "L'ouverture de la base de données a échoué.\n\n%1\n\n* Le fichier n'existe peut-être pas.\n"
             "* Le fichier est peut-être protégé en lecture.\n* Le fichier est peut-être utilisé par un autre "
             "programme.\n\nSouhaitez-vous sélectionner une autre base de données?")
      .arg(path);
}

/// A small project file: the root with its attributes, then `body`.
QByteArray ProjectText(const QString& accesBD, const QString& body = QStringLiteral("<Projet/>"),
                       const QString& attributes = QStringLiteral("FichierVersion=\"1.0\" DateCreation=\"2006-12-15\"")) {
  // The attributes go between Version and AccesBD. The path is HTML-escaped so that a path holding
  // & or quotes still gives valid XML. For example, ProjectText("$DB") gives FichierVersion 1.0,
  // DateCreation 2006-12-15, AccesBD $DB and an empty Projet element.
  return QStringLiteral("<?xml version=\"1.0\"?>\n<Document Application=\"ROULIERE\" Version=\"2\" %1 AccesBD=\"%2\">"
                        "%3</Document>\n")
      .arg(attributes, accesBD.toHtmlEscaped(), body)
      .toUtf8();
}

// A parse failure becomes a test failure that shows the parser's error. The element returned is
// then null, so later attribute checks read empty strings.
QDomElement Root(const QByteArray& bytes) {
  QDomDocument doc;
  QString error;
  EXPECT_TRUE(XmlParse(bytes, &doc, &error)) << error.toStdString();
  return doc.documentElement();
}

// ---- New projects and their database ---------------------------------------------------------

TEST_F(ProjectWindow, NewWindowsAreTitledByTheirNumber) {
  // The numbers are not consecutive, which shows that the title and the working table follow the
  // id given and not how many windows exist.
  for (std::int32_t id : {1, 2, 4}) {
    frmProject* w = NewWindow(id);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Projet%1").arg(id));
    EXPECT_EQ(w->ctlProject1->OwnerProjectName(), w->windowTitle());
    EXPECT_EQ(w->DatabasePath(), defaultDb_);
    ASSERT_TRUE(w->Connection());
    // Each project gets its own working table in the connection, named Materiaux followed by its
    // id.
    EXPECT_FALSE(core::FindTable(w->Connection(), QStringLiteral("Materiaux%1").arg(id)).isEmpty());
    EXPECT_TRUE(w->FileName().isEmpty());
  }
  // log.Only keeps the calls with that prefix: one for each window, in the order the windows were
  // made.
  EXPECT_EQ(panels_.log.Only("Objectives.ProjectNew"),
            (std::vector<std::string>{"Objectives.ProjectNew(1)", "Objectives.ProjectNew(2)", "Objectives.ProjectNew(4)"}));
  EXPECT_TRUE(messages_.empty());
  // Closing an unchanged project asks nothing and drops its working table.
  frmProject* last = windows_.back().get();
  // The connection is copied before closing, so the test can still check it after the window has
  // let it go.
  const core::Connection conn = last->Connection();
  EXPECT_TRUE(Close(last));
  EXPECT_FALSE(conn->IsOpen()) << "the window closes its connection";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ProjectWindow, DatabaseQuestionUntilOneOpens) {
  const QString missing = Path("ailleurs/ROULIERE2.db");
  // The default database points into a folder that does not exist, so opening it fails and the
  // database question is asked.
  WriteIni(QStringLiteral("[OPTIONS]\nDefaultDBPath=%1\n").arg(missing).toUtf8());
  answers_ = {MsgResult::Yes, MsgResult::Yes};
  // The first Yes opens the dialog, which is cancelled, so the question comes back with an empty
  // path. The second Yes opens the dialog again, and this time it returns defaultDb_, which opens.
  dialogs_.opens = {std::nullopt, defaultDb_};  // first cancelled, then a database
  frmProject* w = Window(1);
  ASSERT_TRUE(w->NewProject());
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0].text, DatabaseQuestion(missing));
  EXPECT_EQ(messages_[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(messages_[0].icon, MsgIcon::Question);
  EXPECT_EQ(messages_[0].defaultButton, MsgResult::No);
  EXPECT_EQ(messages_[1].text, DatabaseQuestion(QString())) << "after a cancelled dialog, an empty path";
  ASSERT_EQ(dialogs_.openRequests.size(), 2u);
  EXPECT_EQ(dialogs_.openRequests[0].title, QStringLiteral("Sélectionner une base de données"));
  EXPECT_EQ(dialogs_.openRequests[0].filter, QStringLiteral("Base de données (*.db)|*.db"));
  // The dialog starts in the folder of the path that failed, ending with a slash.
  EXPECT_EQ(dialogs_.openRequests[0].initialFolder, Path("ailleurs/"));
  EXPECT_EQ(w->DatabasePath(), defaultDb_);

  // The next save records the database chosen.
  dialogs_.saves = {Path("Essai.rou")};
  // The project has never been saved, so Save goes through the save dialog and uses the path
  // queued just above.
  ASSERT_TRUE(w->FileSave());
  EXPECT_EQ(Root(Read(Path("Essai.rou"))).attribute("AccesBD"), defaultDb_);
}

TEST_F(ProjectWindow, DatabaseQuestionAnsweredNoEndsTheWindow) {
  WriteIni(QStringLiteral("[OPTIONS]\nDefaultDBPath=%1\n").arg(Path("rien.db")).toUtf8());
  answers_ = {MsgResult::No};
  frmProject* w = Window(1);
  // Answering No makes NewProject fail: there is no connection and no ProjectNew is logged.
  EXPECT_FALSE(w->NewProject());
  EXPECT_FALSE(w->Connection());
  EXPECT_TRUE(panels_.log.Only("Objectives.ProjectNew").empty());
  // Cleared so that the check after Close sees only what closing produced.
  messages_.clear();
  EXPECT_TRUE(Close(w));
  EXPECT_TRUE(messages_.empty()) << "a window that holds no project asks nothing";
}

TEST_F(ProjectWindow, ChosenDatabaseServesTheNextNewProjectOnly) {
  const QString other = dbtest::MakeDatabase(dir_, test_project::kMaterials, QStringLiteral("autre.db"));
  frmProject* w = NewWindow(1);

  // A cancelled dialog makes SelectNewDB return false before any warning is shown.
  dialogs_.opens = {std::nullopt};  // cancelled: no question
  EXPECT_FALSE(w->SelectNewDB());
  EXPECT_TRUE(messages_.empty());

  dialogs_.opens = {other};
  // Cancelling the reset warning leaves CurrentDBPath unset in the settings file.
  answers_ = {MsgResult::Cancel};
  EXPECT_FALSE(w->SelectNewDB());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text,
            QStringLiteral("Cette opération va réinitialiser le projet en cours.\n\nVoulez-vous continuer?"));
  EXPECT_EQ(messages_[0].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(messages_[0].icon, MsgIcon::Warning);
  EXPECT_EQ(messages_[0].defaultButton, MsgResult::Cancel);
  EXPECT_EQ(ProfileValue(ini_, "OPTIONS", "CurrentDBPath").value_or(""), "");

  dialogs_.opens = {other};
  answers_ = {MsgResult::Ok};
  EXPECT_TRUE(w->SelectNewDB());
  // The chosen database serves only the next new project: window 2 gets it, and window 3 is back
  // on the default.
  EXPECT_EQ(NewWindow(2)->DatabasePath(), other);
  EXPECT_EQ(NewWindow(3)->DatabasePath(), defaultDb_);
}

// ---- Saving ----------------------------------------------------------------------------------

TEST_F(ProjectWindow, SavedFileHasTheRootAttributesInOrder) {
  frmProject* w = NewWindow(1);
  dialogs_.saves = {Path("Essai.rou")};
  ASSERT_TRUE(w->FileSaveAs());
  const QByteArray bytes = Read(Path("Essai.rou"));
  // The byte prefix fixes the XML declaration and the first three attributes as written.
  // XmlAttributeNames then checks the full order of the parsed root.
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>\n<Document Application=\"ROULIERE\" Version=\"2\" Site=\""));
  const QDomElement root = Root(bytes);
  EXPECT_EQ(XmlAttributeNames(root),
            QStringList({"Application", "Version", "Site", "FichierVersion", "AccesBD", "DateCreation"}));
  EXPECT_EQ(root.attribute("Site"), frmProject::SiteAddress());
  EXPECT_EQ(root.attribute("FichierVersion"), "1.0");
  EXPECT_EQ(root.attribute("AccesBD"), defaultDb_);
  // Only the day is written, with no time of day.
  EXPECT_EQ(root.attribute("DateCreation"), QDate::currentDate().toString("yyyy-MM-dd")) << "the date alone";
  EXPECT_EQ(root.firstChildElement().tagName(), "Projet");
}

// One Save As case: the name typed in the dialog, the file that must appear on disk, and the
// caption the window must show.
struct SaveAsCase {
  const char* typed;     // the name given to the save dialog
  const char* file;      // the file written
  const char* caption;   // the window's title afterwards
};

class SaveAsName : public ProjectWindow, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(SaveAsName, TitleAndRecentList) {
  WriteIni(QStringLiteral("[OPTIONS]\nDefaultFilePath=%1\n").arg(Path("projets")).toUtf8());
  frmProject* w = NewWindow(3);
  dialogs_.saves = {Path(QString::fromUtf8(GetParam().typed))};
  ASSERT_TRUE(w->FileSaveAs());
  ASSERT_EQ(dialogs_.saveRequests.size(), 1u);
  const SaveFileRequest& asked = dialogs_.saveRequests[0];
  EXPECT_EQ(asked.title, QStringLiteral("Enregistrer sous..."));
  EXPECT_EQ(asked.filter, QStringLiteral("Fichier Roulière (*.rou)|*.rou"));
  EXPECT_EQ(asked.fileName, Path("projets/Projet3")) << "a new project is proposed in the default folder";

  const QString file = Path(QString::fromUtf8(GetParam().file));
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(w->FileName(), file);
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8(GetParam().caption));
  EXPECT_EQ(w->ctlProject1->OwnerProjectName(), w->windowTitle());
  EXPECT_EQ(RecentFiles().Items().front(), file);
  // LastFilePath takes the folder of the saved file, dir_, and not the default folder "projets"
  // that the dialog proposed.
  EXPECT_EQ(ProfileValue(ini_, "OPTIONS", "LastFilePath").value_or(""), dir_.path());

  // The next Save As starts on the file.
  dialogs_.saves = {std::nullopt};
  EXPECT_FALSE(w->FileSaveAs());
  EXPECT_EQ(dialogs_.saveRequests.back().fileName, file);
}

// "a.b.rou" shows the caption is cut at the first dot, giving "a". "Essai" shows .rou is added to
// a name typed without an extension. "Écarts 2007.ROU" keeps its upper-case extension, its space
// and its accent. CaseName turns the typed name into the test's name.
INSTANTIATE_TEST_SUITE_P(Names, SaveAsName,
                         ::testing::Values(SaveAsCase{"Essai.rou", "Essai.rou", "Essai"},
                                           SaveAsCase{"a.b.rou", "a.b.rou", "a"},
                                           SaveAsCase{"Essai", "Essai.rou", "Essai"},
                                           SaveAsCase{"Écarts 2007.ROU", "Écarts 2007.ROU", "Écarts 2007"}),
    [](const ::testing::TestParamInfo<SaveAsCase>& info) { return test_support::CaseName(info.param.typed); });

TEST_F(ProjectWindow, CancelledSaveAsWritesNothing) {
  frmProject* w = NewWindow(1);
  dialogs_.saves = {Path("Essai.rou")};
  ASSERT_TRUE(w->FileSaveAs());
  // The file is overwritten with the user's own content, so any write by the cancelled Save As
  // would show.
  Write(Path("Essai.rou"), "fichier de l'utilisateur");
  dialogs_.saves = {std::nullopt};
  EXPECT_FALSE(w->FileSaveAs());
  EXPECT_EQ(Read(Path("Essai.rou")), "fichier de l'utilisateur");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ProjectWindow, UsersFilesGoToTheDocumentsFolderAndDeliveredFilesAreNeverWritten) {
  // The program's read-only data, as installed: a typical section among it.
  setProgramFolder(Path(QStringLiteral("livre")));
  const QString section = Path(QStringLiteral("livre/CoupesTypes/Autoroute.rou"));
  QDir().mkpath(FolderOfPath(section));
  Write(section, ProjectText(defaultDb_));
  const QByteArray delivered = Read(section);
  const QString documents = UserDocumentsFolder();
  ASSERT_FALSE(documents.isEmpty());
  // The documents folder must lie outside the program folder, or refusing the delivered names
  // would prove nothing.
  EXPECT_FALSE(documents.startsWith(ProgramFolder()));

  // No folder remembered yet: a new project is proposed in the documents folder.
  frmProject* fresh = NewWindow(1);
  dialogs_.saves = {std::nullopt};
  EXPECT_FALSE(fresh->FileSaveAs());
  EXPECT_EQ(dialogs_.saveRequests.back().initialFolder, documents);
  EXPECT_EQ(dialogs_.saveRequests.back().fileName, documents + QStringLiteral("/Projet1"));

  // The section opens as an ordinary project; Save asks for a name in the user's folder,
  // and a name among the delivered files is refused, the dialog coming back.
  frmProject* w = Window(2);
  ASSERT_TRUE(w->FileLoad(section));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Autoroute"));
  const QString mine = Path(QStringLiteral("mes projets/Autoroute.rou"));
  QDir().mkpath(FolderOfPath(mine));
  // The first answer is the delivered file itself: it is refused with a message and the dialog
  // comes back. The second answer is a path in the user's folder.
  dialogs_.saves = {section, mine};
  ASSERT_TRUE(w->FileSave());
  // Three requests in all: one from the fresh window, then two from this single Save.
  ASSERT_EQ(dialogs_.saveRequests.size(), 3u);
  // Both dialogs propose the documents folder and the section's own name, never the folder the
  // section came from.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(dialogs_.saveRequests[i].initialFolder, documents) << i;
    EXPECT_EQ(dialogs_.saveRequests[i].fileName, documents + QStringLiteral("/Autoroute.rou")) << i;
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("jamais remplacés"))) << messages_[0].text.toStdString();
  EXPECT_EQ(Read(section), delivered);
  EXPECT_TRUE(QFileInfo::exists(mine));
  EXPECT_EQ(w->FileName(), mine);
  // From then on the project's own file is saved without a question.
  ASSERT_TRUE(w->FileSave());
  EXPECT_EQ(dialogs_.saveRequests.size(), 3u);
  EXPECT_EQ(Read(section), delivered);
}

TEST_F(ProjectWindow, FailedSaveLeavesTheFileAndTheChangesToSave) {
  frmProject* w = NewWindow(1);
  dialogs_.saves = {Path("Essai.rou")};
  ASSERT_TRUE(w->FileSaveAs());
  const QByteArray good = Read(Path("Essai.rou"));

  // A character no XML file can carry: the document cannot be written at all.
  panels_.climate->dirty = true;
  // U+0001 is a control character that XML 1.0 does not allow, so writing the document fails
  // whatever the target folder.
  Widgets(w->ctlProject1).txtProjectId->setText(QStringLiteral("A-20\u0001"));
  EXPECT_FALSE(w->FileSave());
  ASSERT_EQ(messages_.size(), 1u);
  // The reason first, what it means next, the error's source and number last.
  const QStringList parts = messages_[0].text.split(QStringLiteral("\n\n"));
  ASSERT_EQ(parts.size(), 3) << messages_[0].text.toStdString();
  EXPECT_FALSE(parts[0].isEmpty());
  EXPECT_FALSE(parts[0].startsWith(QStringLiteral("frmProject")));
  // The text is at fault, not the file's place: no other place is suggested.
  EXPECT_EQ(parts[1], QStringLiteral("L'enregistrement n'a pas été effectué."));
  EXPECT_TRUE(parts[2].startsWith(QStringLiteral("Détails : "))) << parts[2].toStdString();
  EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(Read(Path("Essai.rou")), good);
  // QDir::Hidden is included so that a dot-named leftover beside the file would also be found.
  EXPECT_EQ(QDir(dir_.path()).entryList({"Essai.rou*"}, QDir::Files | QDir::Hidden), QStringList({"Essai.rou"}))
      << "no piece of a file is left";
  EXPECT_EQ(RecentFiles().Items().front(), Path("Essai.rou")) << "Save puts the path on the list all the same";

  // The panels counted themselves saved; the window still asks before the changes go.
  EXPECT_FALSE(panels_.climate->dirty);
  messages_.clear();
  answers_ = {MsgResult::Cancel};
  EXPECT_FALSE(Close(w));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].buttons, MsgButtons::YesNoCancel);
}

TEST_F(ProjectWindow, AFailedSaveAsLeavesTheWindowOnItsFile) {
  // A project with no file yet: it still has none, and the next Save asks again.
  frmProject* fresh = NewWindow(1);
  // The folder "absent" does not exist, so writing there fails.
  dialogs_.saves = {Path("absent/Projet1.rou")};
  EXPECT_FALSE(fresh->FileSaveAs());
  EXPECT_EQ(fresh->FileName(), QString());
  EXPECT_EQ(fresh->windowTitle(), QStringLiteral("Projet1"));
  dialogs_.saves = {std::nullopt};
  // Save asks for a name again, which shows that the failed Save As left the window without a
  // file.
  EXPECT_FALSE(fresh->FileSave());
  EXPECT_EQ(dialogs_.saveRequests.size(), 2u) << "Save asked for a name";

  // A project with a file keeps it: its caption, the next Save and the report's file name.
  frmProject* w = NewWindow(2);
  dialogs_.saves = {Path("Essai.rou")};
  ASSERT_TRUE(w->FileSaveAs());
  messages_.clear();
  dialogs_.saves = {Path("absent/Autre.rou")};
  EXPECT_FALSE(w->FileSaveAs());
  ASSERT_EQ(messages_.size(), 1u);
  // A folder that cannot be written: another place is what the user needs.
  EXPECT_TRUE(messages_[0].text.contains(QStringLiteral("L'enregistrement n'a pas été effectué.\nVeuillez essayer "
                                                        "avec un nouvel emplacement ou nom de fichier.")))
      << messages_[0].text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Path("absent/Autre.rou")));
  EXPECT_EQ(w->FileName(), Path("Essai.rou"));
  EXPECT_EQ(w->FileTitle(), QStringLiteral("Essai.rou"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Essai"));
  EXPECT_EQ(RecentFiles().Items().front(), Path("Essai.rou"));
  // The number of requests before Save, kept so the test can confirm Save showed no new dialog.
  const qsizetype asked = static_cast<qsizetype>(dialogs_.saveRequests.size());
  Widgets(w->ctlProject1).txtProjectId->setText(QStringLiteral("A-20"));
  ASSERT_TRUE(w->FileSave());
  EXPECT_EQ(static_cast<qsizetype>(dialogs_.saveRequests.size()), asked) << "Save wrote the window's own file";
  EXPECT_TRUE(Read(Path("Essai.rou")).contains("A-20"));
}

// ---- Closing ---------------------------------------------------------------------------------

struct CloseCase {
  // The label that names the case.
  const char* what;
  bool dirty;
  std::deque<MsgResult> answers;
  // Relative names that the test turns into full paths; nullopt stands for a cancelled dialog.
  std::deque<std::optional<QString>> saves;  // the save dialog's answers, relative names
  bool closes;
  bool written;
};

class Closing : public ProjectWindow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, AsksBeforeChangesAreLost) {
  const CloseCase& c = GetParam();
  frmProject* w = NewWindow(1);
  panels_.objectives->dirty = c.dirty;
  answers_ = c.answers;
  // Each relative name goes through Path, so the dialog hands back a full path inside the test's
  // folder.
  for (const auto& s : c.saves) dialogs_.saves.push_back(s ? std::optional<QString>(Path(*s)) : std::nullopt);
  EXPECT_EQ(Close(w), c.closes) << c.what;
  // Projet1.rou exists only when the answer was Yes and the save succeeded.
  EXPECT_EQ(QFileInfo::exists(Path("Projet1.rou")), c.written) << c.what;
  if (!c.dirty) {
    EXPECT_TRUE(messages_.empty()) << c.what;
    return;
  }
  ASSERT_FALSE(messages_.empty()) << c.what;
  EXPECT_EQ(messages_[0].text, QStringLiteral("Souhaitez-vous enregistrer les changements effectués sur 'Projet1' ?"));
  EXPECT_EQ(messages_[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(messages_[0].icon, MsgIcon::Question);
  EXPECT_EQ(messages_[0].defaultButton, MsgResult::No);
  // The connection stays while the window stays open, and is dropped once the window closes.
  EXPECT_EQ(w->Connection() != nullptr, !c.closes) << c.what << ": the connection stays while the window does";
}

// In "Yes, save failed" the folder pas/de/dossier is missing, so the write fails and the window
// refuses to close.
INSTANTIATE_TEST_SUITE_P(
    Answers, Closing,
    ::testing::Values(CloseCase{"unchanged", false, {}, {}, true, false},
                      CloseCase{"No", true, {MsgResult::No}, {}, true, false},
                      CloseCase{"Cancel", true, {MsgResult::Cancel}, {}, false, false},
                      CloseCase{"Yes, saved", true, {MsgResult::Yes}, {QStringLiteral("Projet1.rou")}, true, true},
                      CloseCase{"Yes, Save As cancelled", true, {MsgResult::Yes}, {std::nullopt}, false, false},
                      CloseCase{"Yes, save failed", true, {MsgResult::Yes}, {QStringLiteral("pas/de/dossier/x.rou")},
                                false, false}),
    [](const auto& info) { return test_support::CaseName(info.param.what); });

TEST_F(ProjectWindow, MainWindowClosesOnlyWhenItsProjectsAgree) {
  // main is deleted once it closes; QPointer turns null when that happens, which is how the final
  // wait knows. The project window belongs to the MDI area, not to windows_.
  QPointer<frmMain> main = new frmMain;
  main->show();
  auto* w = new frmProject;
  w->setProjectId(1);
  main->MdiArea()->addSubWindow(w);
  w->show();
  ASSERT_TRUE(w->NewProject());
  panels_.aashto->dirty = true;

  answers_ = {MsgResult::Cancel};
  main->close();
  // Lets any close handling that was posted as an event run before the checks.
  QCoreApplication::processEvents();
  ASSERT_FALSE(main.isNull());
  EXPECT_TRUE(main->isVisible()) << "Cancel keeps the main window open";
  EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);

  answers_ = {MsgResult::No};
  main->close();
  // qWaitFor keeps processing events until main is deleted or its timeout runs out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return main.isNull(); }));
  // One question for each attempt to close.
  EXPECT_EQ(messages_.size(), 2u);
}

// ---- Opening ---------------------------------------------------------------------------------

TEST_F(ProjectWindow, OpenDialogAndCreationDate) {
  // A name with two dots: the caption stops at the first dot, giving "Chantier", while FileTitle
  // keeps the full name.
  const QString file = Path("Chantier.2007.rou");
  Write(file, ProjectText(defaultDb_));
  WriteIni(QStringLiteral("[OPTIONS]\nLastFilePath=%1\n").arg(Path("derniers")).toUtf8());
  dialogs_.opens = {file};
  frmProject* w = Window(5);
  ASSERT_TRUE(w->FileLoad());
  ASSERT_EQ(dialogs_.openRequests.size(), 1u);
  EXPECT_EQ(dialogs_.openRequests[0].title, QStringLiteral("Ouvrir"));
  EXPECT_EQ(dialogs_.openRequests[0].filter, QStringLiteral("Fichier Roulière (*.rou)|*.rou"));
  // The dialog starts at LastFilePath; after the file opens, LastFilePath becomes the file's
  // folder.
  EXPECT_EQ(dialogs_.openRequests[0].initialFolder, Path("derniers"));
  EXPECT_EQ(w->windowTitle(), "Chantier");
  EXPECT_EQ(w->FileTitle(), "Chantier.2007.rou");
  // 2006-12-15 is the DateCreation written by ProjectText.
  EXPECT_EQ(w->CreationDate(), base::DateSerial(2006, 12, 15));
  EXPECT_EQ(ProfileValue(ini_, "OPTIONS", "LastFilePath").value_or(""), dir_.path());
  EXPECT_EQ(RecentFiles().Items().front(), file);
  EXPECT_FALSE(w->ctlProject1->IsDirty());
  EXPECT_TRUE(messages_.empty());

  // Saved again, the project keeps its date of creation.
  ASSERT_TRUE(w->FileSave());
  // Saving again writes back the date that was read, not today's date.
  EXPECT_EQ(Root(Read(file)).attribute("DateCreation"), "2006-12-15");
}

TEST_F(ProjectWindow, AFileNameWithoutExtensionIsTheTitleWhole) {
  Write(Path("Chantier"), ProjectText(defaultDb_));
  dialogs_.opens = {Path("Chantier")};  // the open dialog takes any file
  frmProject* w = Window(1);
  ASSERT_TRUE(w->FileLoad());
  EXPECT_EQ(w->windowTitle(), "Chantier");
}

TEST_F(ProjectWindow, NamesThatAreNoProjectFileOpenNothing) {
  Write(Path("notes.txt"), ProjectText(defaultDb_));
  // A missing file and a name without the project extension are both refused without any message.
  for (const QString& name : {Path("absent.rou"), Path("notes.txt")}) {
    frmProject* w = Window(1);
    EXPECT_FALSE(w->FileLoad(name)) << name.toStdString();
    EXPECT_TRUE(w->FileName().isEmpty());
  }
  dialogs_.opens = {std::nullopt};
  EXPECT_FALSE(Window(2)->FileLoad());
  EXPECT_TRUE(messages_.empty());
  // Nothing was added to the recent list, so its first entry is still empty.
  EXPECT_TRUE(RecentFiles().Items().front().isEmpty());
}

struct BadFileCase {
  const char* what;
  QByteArray bytes;
  const char* reason;  // a part of the message
};

class BadProjectFile : public ProjectWindow, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadProjectFile, IsReportedAndLeftAsItWas) {
  const BadFileCase& c = GetParam();
  QByteArray bytes = c.bytes;
  // $DB becomes the real database path, so the only fault left in the file is the one under test.
  bytes.replace("$DB", defaultDb_.toUtf8());
  const QString file = Path("Mauvais.rou");
  Write(file, bytes);
  frmProject* w = Window(1);
  // A dirty panel, to check that closing after a failed load still asks nothing.
  panels_.climate->dirty = true;  // whatever the panels say, nothing is saved
  EXPECT_FALSE(w->FileLoad(file)) << c.what;
  ASSERT_EQ(messages_.size(), 1u) << c.what;
  const QString text = messages_[0].text;
  // The reason first, what it means next, the error's source and number last.
  const QStringList lines = text.split(QLatin1Char('\n'));
  EXPECT_TRUE(lines.front().contains(QString::fromUtf8(c.reason))) << c.what << ": " << text.toStdString();
  EXPECT_TRUE(lines.contains(kReadFailed)) << c.what;
  EXPECT_TRUE(lines.back().startsWith(QStringLiteral("Détails : frmProject, erreur ")) ||
              lines.back().startsWith(QStringLiteral("Détails : ctlProject, erreur ")))
      << c.what << ": " << text.toStdString();
  EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(RecentFiles().Items().front(), file) << "the path goes to the list whatever the result";

  EXPECT_TRUE(Close(w)) << c.what;
  EXPECT_EQ(messages_.size(), 1u) << c.what << ": no question for a project that could not be read";
  // The file on disk is unchanged after the failed load and the close.
  EXPECT_EQ(Read(file), bytes) << c.what;
}

// A valid file with a $DB placeholder; the "cut short" case drops its last 20 bytes.
const QByteArray kGood = ProjectText("$DB");

// Each reason is a fragment the first line must contain. "too many layers" uses NbCH 9, outside
// the range 0 to 8. "a DOCTYPE" is refused even though its entity is well formed. "another root"
// uses Projet as the root element.
INSTANTIATE_TEST_SUITE_P(
    Files, BadProjectFile,
    ::testing::Values(
        BadFileCase{"no creation date", ProjectText("$DB", "<Projet/>", "FichierVersion=\"1.0\""),
                    "L'attribut DateCreation de l'élément Document est absent."},
        BadFileCase{"no version", ProjectText("$DB", "<Projet/>", "DateCreation=\"2006-12-15\""), "FichierVersion"},
        BadFileCase{"no database", "<Document FichierVersion=\"1.0\" DateCreation=\"2006-12-15\"/>", "AccesBD"},
        BadFileCase{"a date that is none",
                    ProjectText("$DB", "<Projet/>", "FichierVersion=\"1.0\" DateCreation=\"15 décembre\""),
                    "« 15 décembre »"},
        BadFileCase{"another version", ProjectText("$DB", "<Projet/>", "FichierVersion=\"1.1\" DateCreation=\"2006-12-15\""),
                    "« 1.1 »"},
        BadFileCase{"not XML", "Ceci n'est pas un projet", "ligne 1"},
        BadFileCase{"cut short", kGood.left(kGood.size() - 20), "ligne"},
        BadFileCase{"a DOCTYPE",
                    "<?xml version=\"1.0\"?>\n<!DOCTYPE Document [<!ENTITY x \"y\">]>\n<Document FichierVersion=\"1.0\" "
                    "AccesBD=\"$DB\" DateCreation=\"2006-12-15\">&x;</Document>",
                    "DOCTYPE"},
        BadFileCase{"another root", "<Projet FichierVersion=\"1.0\" AccesBD=\"$DB\" DateCreation=\"2006-12-15\"/>",
                    "Document est absent"},
        BadFileCase{"too many layers", ProjectText("$DB", "<Materiaux NbCH=\"9\"/><Projet/>"), "entre 0 et 8"}),
    [](const auto& info) { return test_support::CaseName(info.param.what); });

struct DatabaseCase {
  const char* what;
  // The LoadProjectDB value written to the settings file; both "OUI" and "oui" appear among the
  // cases.
  const char* accesBD;  // $DIR the test's folder; $OTHER a second reference database
  const char* loadProjectDB;
  bool asks;            // the database question comes at once (answered No)
  const char* used;     // the database of the project: $DEFAULT or $OTHER
};

class RecordedDatabase : public ProjectWindow, public ::testing::WithParamInterface<DatabaseCase> {};

TEST_P(RecordedDatabase, IsUsedOnlyWhenItIsAReferenceDatabase) {
  const DatabaseCase& c = GetParam();
  const QString other = dbtest::MakeDatabase(dir_, test_project::kMaterials, QStringLiteral("autre.db"));
  // vide.db is made with no material rows, and its Materiaux table is then dropped, leaving a
  // database without that table.
  const QString empty = dbtest::MakeDatabase(dir_, QString(), QStringLiteral("vide.db"));
  {
    core::Connection conn = core::OpenDatabase(empty);
    core::Execute(conn, "DROP TABLE Materiaux");
  }
  // A .db file that holds plain text.
  Write(Path("texte.db"), "pas une base de données");
  QString recorded = QString::fromUtf8(c.accesBD);
  // The placeholders are replaced to make the path recorded in the project file.
  recorded.replace("$OTHER", other).replace("$DIR", dir_.path());
  WriteIni(QStringLiteral("[OPTIONS]\nLoadProjectDB=%1\n").arg(QLatin1String(c.loadProjectDB)).toUtf8());
  Write(Path("Projet.rou"), ProjectText(recorded));
  // Only the cases that ask get a scripted answer, which is No.
  if (c.asks) answers_ = {MsgResult::No};

  frmProject* w = Window(1);
  const bool opened = w->FileLoad(Path("Projet.rou"));
  if (c.asks) {
    EXPECT_FALSE(opened) << c.what;
    ASSERT_EQ(messages_.size(), 1u) << c.what;
    // The question shows LocalPath of the recorded path, not the default database.
    EXPECT_EQ(messages_[0].text, DatabaseQuestion(LocalPath(recorded))) << c.what << ": the recorded path";
    return;
  }
  ASSERT_TRUE(opened) << c.what;
  EXPECT_TRUE(messages_.empty()) << c.what;
  // When the load succeeds, the project uses either the second reference database or the default
  // one, as the case states.
  EXPECT_EQ(w->DatabasePath(), QString::fromUtf8(c.used) == "$OTHER" ? other : defaultDb_) << c.what;
}

// A recorded Windows path to a .mdb file falls back to the default when the default is allowed. An
// unusable file leads to the question only when LoadProjectDB is NON.
INSTANTIATE_TEST_SUITE_P(
    AccesBD, RecordedDatabase,
    ::testing::Values(DatabaseCase{"another reference database", "$OTHER", "NON", false, "$OTHER"},
                      DatabaseCase{"missing, default allowed", "$DIR/parti.db", "OUI", false, "$DEFAULT"},
                      DatabaseCase{"missing, default refused", "$DIR/parti.db", "NON", true, ""},
                      DatabaseCase{"recorded on Windows", "C:\\Program Files\\Rouliere\\ROULIERE2.mdb", "oui", false,
                                   "$DEFAULT"},
                      DatabaseCase{"a database without materials", "$DIR/vide.db", "OUI", false, "$DEFAULT"},
                      DatabaseCase{"a database without materials, no default", "$DIR/vide.db", "NON", true, ""},
                      DatabaseCase{"a file that is no database", "$DIR/texte.db", "OUI", false, "$DEFAULT"}),
    [](const auto& info) { return test_support::CaseName(info.param.what); });

// ---- Keypad, activation, scrolling ---------------------------------------------------------

TEST_F(ProjectWindow, KeypadDecimalKeyTypesTheLocalesSeparator) {
  // The keypad's decimal key types a comma under fr_CA and a point under en_US.
  for (const auto& [locale, expected] : {std::pair{"fr_CA", "2,5"}, std::pair{"en_US", "2.5"}}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    frmProject* w = NewWindow(1);
    QLineEdit* box = Widgets(w->ctlProject1).txtRoadId;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_2);
    // The KeypadModifier makes this the keypad's period key rather than the main keyboard's.
    QTest::sendKeyEvent(QTest::Press, box, Qt::Key_Period, ".", Qt::KeypadModifier);
    QTest::keyClick(box, Qt::Key_5);
    EXPECT_EQ(box->text(), QString::fromLatin1(expected)) << locale;
  }
}

TEST_F(ProjectWindow, FrostSimulationFollowsTheActiveWindow) {
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  // panels_.ssr refers to the most recent SSR fake, so it is copied right after each window is
  // made.
  std::vector<fakes::SSR*> ssr;
  std::vector<QMdiSubWindow*> subs;
  for (std::int32_t id : {1, 2}) {
    auto* w = new frmProject;
    w->setProjectId(id);
    subs.push_back(area.addSubWindow(w));
    w->show();
    ASSERT_TRUE(w->NewProject());
    // The module is switched on, so its panel can follow the window's activation.
    w->SetModuleActivation(kModuleSSR, true);  // the frost simulation's tab in view
    ssr.push_back(panels_.ssr);
  }
  area.setActiveSubWindow(subs[0]);
  EXPECT_TRUE(ssr[0]->Focused());
  EXPECT_FALSE(ssr[1]->Focused());
  area.setActiveSubWindow(subs[1]);
  EXPECT_FALSE(ssr[0]->Focused()) << "a window in the background stops its simulation";
  EXPECT_TRUE(ssr[1]->Focused());
}

TEST_F(ProjectWindow, EditorIsScrolledWhenTheWindowIsSmaller) {
  frmProject* w = NewWindow(1);
  // Halving the designed size makes the editor overflow, so scroll bars must appear; the small
  // step is derived from the scroll bar's maximum.
  const QSize designed = w->ctlProject1->size();
  w->resize(designed.width() / 2, designed.height() / 2);
  QCoreApplication::processEvents();
  QScrollBar* bar = w->FormScroll->horizontalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->singleStep(), controls::FormScrollArea::SmallStep(bar->maximum()));
  EXPECT_EQ(w->ctlProject1->size(), designed) << "the editor keeps its designed size";
  // A margin of 50 pixels in each direction leaves nothing to scroll, so both bars hide.
  w->resize(designed.width() + 50, designed.height() + 50);
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(w->FormScroll->verticalScrollBar()->isVisible());
}

TEST_F(ProjectWindow, PictureOfANewProject) {
  frmProject* w = NewWindow(1);
  Widgets(w->ctlProject1).txtProjectId->setText(QStringLiteral("A-20 km 312 à 318"));
  Widgets(w->ctlProject1).txtRoadId->setText(QStringLiteral("Lévis, direction est"));
  // A 40-pixel margin so that the whole editor shows in the picture.
  w->resize(w->ctlProject1->size() + QSize(40, 40));
  QCoreApplication::processEvents();
  test_support::SaveScreen(w, QStringLiteral("frmProject-nouveau"));
  // A new project: its number as its name, no layer yet, and the table asks for the soil first.
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Projet1"));
  EXPECT_TRUE(Widgets(w->ctlProject1).lblChooseSoilFirst->isVisible());
  EXPECT_EQ(Widgets(w->ctlProject1).lblChooseSoilFirst->text(),
            QStringLiteral("Choisissez d'abord le sol de support (ligne S)"));
  EXPECT_EQ(Widgets(w->ctlProject1).cboMaterial[8]->currentText(), QString());
  EXPECT_EQ(Widgets(w->ctlProject1).txtHtot->text(), QStringLiteral("Total ="));
}

// ---- Print -----------------------------------------------------------------------------------

class ProjectPrint : public ProjectWindow {
 protected:
  void SetUp() override {
    ProjectWindow::SetUp();
    // Counts each dialog shown. An empty pdf_ stands for a cancelled dialog; otherwise the printer
    // writes a PDF to pdf_.
    previousDialog_ = report::setPrintDialogHandler([this](QPrinter& printer, int, QWidget*) {
      ++printDialogs_;
      if (pdf_.isEmpty()) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf_);
      return true;
    });
  }
  void TearDown() override {
    // The previous handler is put back before the base TearDown runs.
    report::setPrintDialogHandler(previousDialog_);
    ProjectWindow::TearDown();
  }
  // Opens the report database, reads every row of the table, then closes the database before
  // returning the rows.
  core::RowSet Rows(const char* table) {
    core::Connection conn = report::OpenReportDatabase();
    core::RowSet rows = core::OpenReadOnly(conn, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
    core::CloseDatabase(conn);
    return rows;
  }

  QString pdf_;
  int printDialogs_ = 0;
  report::PrintDialogHandler previousDialog_;
};

TEST_F(ProjectPrint, FillsTheReportDatabaseOncePerPrint) {
  frmProject* w = NewWindow(1);
  ASSERT_TRUE(w->FilePrint());
  // Printing twice still leaves one row in each table, so each print replaces the rows rather than
  // adding to them.
  ASSERT_TRUE(w->FilePrint());
  for (const char* table : {"SelectionSections", "SommaireGeneral", "SommaireIdProjet"})
    EXPECT_EQ(Rows(table).RowCount(), 1) << table;
  EXPECT_EQ(Rows("SommaireIdProjet").Value(0, "NomFichier").toString(), QStringLiteral(""));
  // A project never saved stores an empty text, not NULL.
  EXPECT_FALSE(Rows("SommaireIdProjet").Value(0, "NomFichier").isNull()) << "never saved: the empty text";
  EXPECT_EQ(Rows("SommaireIdProjet").Value(0, "DateCreation").toDouble(), w->CreationDate());
  // The database path is stored shortened to 65 characters by ShortenPath.
  EXPECT_EQ(Rows("SommaireGeneral").Value(0, "BD").toString(), ShortenPath(defaultDb_, 65));
  EXPECT_EQ(Rows("SommaireModules").RowCount(), 2) << "the editor wrote its tables in the same fill";

  dialogs_.saves = {Path("A20-Levis.rou")};
  ASSERT_TRUE(w->FileSaveAs());
  ASSERT_TRUE(w->FilePrint());
  // After Save As, the report stores the file's name with its extension, not the full path.
  EXPECT_EQ(Rows("SommaireIdProjet").Value(0, "NomFichier").toString(), QStringLiteral("A20-Levis.rou"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ProjectPrint, PrintsThroughThePrintDialog) {
  frmProject* w = NewWindow(1);
  // pdf_ is empty, so the dialog handler returns false and the print counts as cancelled.
  EXPECT_EQ(w->PrintReport(), report::PrintOutcome::Cancelled);
  EXPECT_TRUE(messages_.empty()) << "a cancelled dialog is silent";
  pdf_ = Path("rapport.pdf");
  EXPECT_EQ(w->PrintReport(), report::PrintOutcome::Printed);
  EXPECT_GT(QFileInfo(pdf_).size(), 0);
  // One dialog for each PrintReport call.
  EXPECT_EQ(printDialogs_, 2);
}

TEST_F(ProjectPrint, NothingIsPrintedFromAReportThatFailed) {
  frmProject* w = NewWindow(1);
  // A panel fails while writing: the report is not printed, half filled.
  panels_.log.throwOn = "GelVRX.DBPrint";
  EXPECT_EQ(w->PrintReport(), report::PrintOutcome::Failed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].text.startsWith(QStringLiteral("L'impression a échoué."))) << messages_[0].text.toStdString();
  EXPECT_EQ(printDialogs_, 0);

  // A report database that cannot be made.
  panels_.log.throwOn.clear();
  messages_.clear();
  // The Rpt folder is replaced by a file of the same name, so the report database cannot be
  // created.
  ASSERT_TRUE(QDir(user_ + QStringLiteral("/Rpt")).removeRecursively());
  Write(user_ + QStringLiteral("/Rpt"), "un fichier à la place du dossier");
  EXPECT_EQ(w->PrintReport(), report::PrintOutcome::Failed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, report::ReportDatabaseFailureText(report::ReportDatabasePath()));
  EXPECT_EQ(messages_[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(printDialogs_, 0);
}

}  // namespace
