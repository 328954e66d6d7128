#include "shell/frm_project.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "base/dates.h"
#include "base/error.h"
#include "controls/form_scroll_area.h"
#include "controls/keypad_decimal.h"
#include "core/model/error_numbers.h"
#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/storage/recent_files.h"
#include "core/storage/settings.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/xml_helpers.h"
#include "core/storage/xml_ordered.h"
#include "core/widgets/strings.h"
#include "project/ctl_project.h"
#include "shell/frm_about.h"
#include "shell/program_panels.h"
#include "editors/frm_avertissement.h"
#include "report/report_database.h"
#include "report/report_renderer.h"

namespace {

const char* const kSource = "frmProject";

/// The file cannot be read (the platform's path or file access error).
/// The file is not a project file (as a damaged document).
constexpr std::int32_t kErrBadFile = static_cast<std::int32_t>(0x80004005u);

[[noreturn]] void Raise(std::int32_t number, const QString& description) {
  throw base::Error(number, kSource, description.toStdString());
}

QString Options() { return QString::fromLatin1(kSecOptions); }

QString RouFilter(std::int32_t text) { return LoadResString(text) + QStringLiteral(" (*.rou)|*.rou"); }

/// A date of the file, "yyyy-mm-dd" (a time after it is taken too); nothing when the text
/// is no date.
std::optional<double> ParseFileDate(const QString& text) {
  const QString t = text.trimmed();
  QDate date = QDate::fromString(t, Qt::ISODate);
  QTime time(0, 0);
  if (!date.isValid()) {
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    date = dt.date();
    time = dt.time();
  }
  return base::DateSerial(date.year(), date.month(), date.day()) +
         base::TimeSerial(time.hour(), time.minute(), time.second());
}

/// A reference database fit for a project: an SQLite file that opens and has a materials
/// table. A path read from a file is outside input: it may name anything.
core::Connection TryOpenReferenceDatabase(const QString& path) {
  core::Connection conn = core::TryOpenDatabase(path);
  if (!conn) return conn;
  try {
    if (!core::FindTable(conn, QStringLiteral("Materiaux")).isEmpty()) return conn;
  } catch (...) {
    // Not a database the program can use.
  }
  core::CloseDatabase(conn);
  return conn;
}

}  // namespace

QString frmProject::SiteAddress() { return frmAbout::kWebAddress; }

frmProject::frmProject(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmProject"));
  setWindowTitle(QStringLiteral("2000"));
  // The window's own caption, before it holds the editor: the editor loads the texts of
  // its many controls itself, once.
  LoadFormStrings(this);
  baseCaption_ = windowTitle();
  creationDate_ = SerialOf(QDateTime::currentDateTime());

  // The editor knows the panels only by their contract: this window gives it the
  // program's own.
  UseProgramPanels();
  ctlProject1 = new ctlProject;
  ctlProject1->setObjectName(QStringLiteral("ctlProject1"));
  FormScroll = new controls::FormScrollArea(this);
  FormScroll->setFrameShape(QFrame::NoFrame);
  FormScroll->setForm(ctlProject1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FormScroll);

  controls::InstallKeypadDecimalKey(this);
}

frmProject::~frmProject() { Unload(); }

// ---- New project and database ---------------------------------------------------------------

bool frmProject::NewProject() {
  QString path = ReadSetting(Options(), QStringLiteral("CurrentDBPath"), QString());
  if (path.isEmpty()) path = ReadSetting(Options(), QStringLiteral("DefaultDBPath"));
  dbPath_ = core::ProjectDatabasePath(path);

  const QString caption = baseCaption_ + QString::number(projectId_);
  setWindowTitle(caption);
  ctlProject1->setOwnerProjectName(caption);
  // A database chosen with SelectNewDB serves one new project only.
  WriteSetting(Options(), QStringLiteral("CurrentDBPath"), QString());

  if (!OpenDatabaseWithRetry() || !ctlProject1->ProjectNew(conn_, projectId_)) {
    discard_ = true;
    return false;
  }
  return true;
}

bool frmProject::OpenDatabaseWithRetry(bool tryFirst) {
  if (tryFirst) conn_ = core::TryOpenDatabase(dbPath_);
  while (!conn_) {
    const QString text = LoadResString(50142) + QStringLiteral("\n\n") + dbPath_ + QStringLiteral("\n\n") +
                         LoadResString(50143) + QLatin1Char('\n') + LoadResString(50144) + QLatin1Char('\n') +
                         LoadResString(50145) + QStringLiteral("\n\n") + LoadResString(50146);
    if (ShowMessage(text, MsgButtons::YesNo, MsgIcon::Question, QString(), MsgResult::No) != MsgResult::Yes)
      return false;
    dbPath_ = core::ProjectDatabasePath(AskDatabaseFile());
    conn_ = core::TryOpenDatabase(dbPath_);
  }
  return true;
}

QString frmProject::AskDatabaseFile() {
  OpenFileRequest request;
  request.title = LoadResString(50100);
  request.filter = LoadResString(50101) + QStringLiteral(" (*.db)|*.db");
  const qsizetype slash = std::max(dbPath_.lastIndexOf(QLatin1Char('/')), dbPath_.lastIndexOf(QLatin1Char('\\')));
  request.initialFolder = slash >= 0 ? dbPath_.left(slash + 1) : QString();
  if (request.initialFolder.isEmpty()) request.initialFolder = DefaultDialogFolder();
  return SharedFileDialog()->ShowOpen(request).value_or(QString());
}

bool frmProject::SelectNewDB() {
  const QString path = AskDatabaseFile();
  if (path.isEmpty()) return false;
  const QString text = LoadResString(50109) + QStringLiteral("\n\n") + LoadResString(50110);
  if (ShowMessage(text, MsgButtons::OkCancel, MsgIcon::Warning, QString(), MsgResult::Cancel) != MsgResult::Ok)
    return false;
  WriteSetting(Options(), QStringLiteral("CurrentDBPath"), path);
  return true;
}

// ---- Opening ---------------------------------------------------------------------------------

QString frmProject::DefaultDialogFolder() const {
  const QString folder = ReadSetting(Options(), QStringLiteral("DefaultFilePath"), QString());
  return folder.isEmpty() ? ReadSetting(Options(), QStringLiteral("LastFilePath")) : folder;
}

void frmProject::AcceptProjectPath(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (!FileExists(path) || dot < 0 || path.mid(dot + 1).toLower() != QLatin1String("rou")) return;
  fileName_ = path;
  fileTitle_ = FileNameOfPath(path);
}

bool frmProject::AskProjectFileToOpen() {
  OpenFileRequest request;
  request.title = LoadResString(50102);
  request.filter = RouFilter(50103);
  request.initialFolder = dialogFolder_.isEmpty() ? DefaultDialogFolder() : dialogFolder_;
  const std::optional<QString> chosen = SharedFileDialog()->ShowOpen(request);
  if (!chosen || chosen->isEmpty()) return false;
  fileName_ = *chosen;
  fileTitle_ = FileNameOfPath(fileName_);
  dialogFolder_ = FolderOfPath(fileName_);
  WriteSetting(Options(), QStringLiteral("LastFilePath"), FolderOfPath(fileName_));
  return true;
}

void frmProject::TitleFromFile() {
  // "a.b.rou" is titled a; a name without "." is the title whole.
  const qsizetype dot = fileTitle_.indexOf(QLatin1Char('.'));
  QString caption = dot < 0 ? fileTitle_ : fileTitle_.left(dot);
  if (caption.isEmpty()) caption = fileTitle_;
  setWindowTitle(caption);
  ctlProject1->setOwnerProjectName(caption);
}

bool frmProject::FileLoad(const QString& FileName) {
  if (!FileName.isEmpty()) AcceptProjectPath(FileName);
  else AskProjectFileToOpen();
  if (fileName_.isEmpty()) {
    discard_ = true;
    return false;
  }
  TitleFromFile();
  const bool result = ProjectLoadXML(fileName_);
  RecentFiles().AddNewItem(fileName_);
  // A window whose file could not be read holds nothing to save: closing it asks nothing
  // and never writes over the file.
  if (!result) discard_ = true;
  return result;
}

QString frmProject::ReadProjectDocument(const QString& path, XmlSections& sections) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    Raise(core::kErrPathFileAccess,
          QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2").arg(path, file.errorString()));
  // Read as it comes from the disk, each panel's section into a document of its own: what
  // no reader reads (the frost simulation's results) is checked but never built.
  QString parseError;
  const bool parsed =
      XmlParseSections(file, &sections, &parseError, ctlProject::PanelSections(), ctlProject::UnreadParts());
  if (file.error() != QFileDevice::NoError)
    Raise(core::kErrPathFileAccess,
          QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2").arg(path, file.errorString()));
  if (!parsed) Raise(kErrBadFile, parseError);
  const QDomElement root = sections.root.documentElement();
  if (root.isNull() || root.tagName() != QLatin1String("Document"))
    Raise(kErrBadFile, QStringLiteral("Le fichier n'est pas un projet Roulière : l'élément Document est absent."));
  for (const char* name : {"FichierVersion", "AccesBD", "DateCreation"}) {
    if (!root.hasAttribute(QLatin1String(name)))
      Raise(kErrBadFile, QStringLiteral("L'attribut %1 de l'élément Document est absent.").arg(QLatin1String(name)));
  }
  // The file's format comes first: a version this program does not read is not read any
  // further.
  const QString version = root.attribute(QStringLiteral("FichierVersion"));
  if (version != QLatin1String(kProjectFileVersion))
    Raise(kErrBadFile, QStringLiteral("L'attribut FichierVersion de l'élément Document vaut « %1 » ; ce programme ne "
                                      "lit que la version %2 des fichiers de projet.")
                           .arg(version, QLatin1String(kProjectFileVersion)));
  const QString dateText = root.attribute(QStringLiteral("DateCreation"));
  const std::optional<double> created = ParseFileDate(dateText);
  if (!created)
    Raise(base::errTypeMismatch,
          QStringLiteral("L'attribut DateCreation de l'élément Document, « %1 », n'est pas une date (aaaa-mm-jj).")
              .arg(dateText));
  // The date is written back at every save: one the file cannot hold would make every
  // save fail.
  if (!base::IsCalendarDate(*created))
    Raise(base::errInvalidArgument,
          QStringLiteral("L'attribut DateCreation de l'élément Document, « %1 », n'est pas une date de l'an 100 à "
                         "l'an 9999.")
              .arg(dateText));

  dbPath_ = core::ProjectDatabasePath(root.attribute(QStringLiteral("AccesBD")));
  creationDate_ = *created;
  return version;
}

void frmProject::ShowReadError(const std::optional<base::Error>& error, const std::vector<MessageRequest>& said) {
  // A section that could not be read said why in its own words: that is the reason the
  // user reads first; the project's own error only says which section it was.
  QStringList reasons;
  for (const MessageRequest& m : said) reasons << m.text;
  QString details;
  if (error) {
    if (reasons.isEmpty()) reasons << ErrorDescriptionText(*error);
    details = ErrorDetailsLine(*error);
    const QString description = QString::fromStdString(error->Description()).trimmed();
    if (!said.empty() && !description.isEmpty()) details += QStringLiteral(" : ") + description;
  }
  ShowMessage(FailureMessageText(reasons.join(QStringLiteral("\n\n")), LoadResString(50148), details));
}

bool frmProject::ProjectLoadXML(const QString& path) {
  XmlSections file;
  QString version;
  try {
    version = ReadProjectDocument(path, file);
  } catch (const base::Error& e) {
    ShowReadError(e, {});
    return false;
  }

  // The recorded database is used only when it is a reference database; otherwise the
  // default one (LoadProjectDB) or the question.
  conn_ = TryOpenReferenceDatabase(dbPath_);
  if (!conn_) {
    if (IsYes(ReadSetting(Options(), QStringLiteral("LoadProjectDB"), QStringLiteral("OUI")))) {
      dbPath_ = core::ProjectDatabasePath(ReadSetting(Options(), QStringLiteral("DefaultDBPath")));
      if (!OpenDatabaseWithRetry()) return false;
    } else if (!OpenDatabaseWithRetry(false)) {
      return false;
    }
  }

  // The sections' readers say why they fail in boxes of their own: the user gets them
  // in the one box of the failed reading.
  HeldMessages held;
  if (!ctlProject1->XMLLoad(conn_, projectId_, file, version)) {
    ShowReadError(ctlProject1->LoadError(), held.Take());
    return false;
  }
  return true;
}

// ---- Saving ----------------------------------------------------------------------------------

bool frmProject::FileSave() {
  // A number typed and not yet confirmed is part of the project the user saves.
  if (!ctlProject1->CommitEntry()) return false;
  // A file delivered with the program (a typical section) is a starting point, never
  // written: the project gets a name of the user's own.
  if (fileName_.isEmpty() || IsDeliveredDataPath(fileName_)) return FileSaveAs();
  const bool saved = ProjectSaveXML(fileName_, QLatin1String(kProjectFileVersion), dbPath_);
  RecentFiles().AddNewItem(fileName_);
  return saved;
}

bool frmProject::FileSaveAs() {
  if (!ctlProject1->CommitEntry()) return false;
  // Cancelling writes nothing, not even to the file the project already has.
  const std::optional<QString> path = AskProjectFileToSave(windowTitle());
  if (!path) return false;
  WriteSetting(Options(), QStringLiteral("LastFilePath"), FolderOfPath(*path));
  // The window takes the new file only once it is written: a folder that cannot be
  // written leaves the next Save, the caption and the report on the file the project has.
  if (!ProjectSaveXML(*path, QLatin1String(kProjectFileVersion), dbPath_)) return false;
  fileName_ = *path;
  fileTitle_ = FileNameOfPath(*path);
  dialogFolder_ = FolderOfPath(*path);
  TitleFromFile();
  RecentFiles().AddNewItem(fileName_);
  return true;
}

std::optional<QString> frmProject::AskProjectFileToSave(const QString& suggestedName) {
  SaveFileRequest request;
  request.title = LoadResString(50104);
  request.filter = RouFilter(50105);
  request.defaultSuffix = QStringLiteral("rou");
  // The user's own folder, never the program's read-only data.
  QString userFolder = DefaultDialogFolder();
  if (userFolder.trimmed().isEmpty() || IsDeliveredDataPath(userFolder + QStringLiteral("/x")))
    userFolder = UserDocumentsFolder();
  if (!fileName_.isEmpty() && !IsDeliveredDataPath(fileName_)) {
    request.fileName = fileName_;
    request.initialFolder = FolderOfPath(fileName_);
  } else if (!fileName_.isEmpty()) {
    // A delivered file: its name, in the user's folder.
    request.initialFolder = userFolder;
    request.fileName = userFolder + QLatin1Char('/') + fileTitle_;
  } else {
    request.initialFolder = userFolder;
    if (!suggestedName.isEmpty()) request.fileName = request.initialFolder + QLatin1Char('/') + suggestedName;
  }
  QString path;
  for (;;) {
    const std::optional<QString> chosen = SharedFileDialog()->ShowSave(request);
    if (!chosen || chosen->trimmed().isEmpty()) return std::nullopt;
    path = *chosen;
    // A name typed without an extension gets the project files' own, so that the file is
    // offered again by the open dialog and accepted when named on the command line.
    if (!FileNameOfPath(path).contains(QLatin1Char('.'))) path += QStringLiteral(".rou");
    if (IsDeliveredDataPath(path)) {
      ShowMessage(QStringLiteral("Le dossier « %1 » contient les fichiers livrés avec le programme, qui ne sont "
                                 "jamais remplacés. Enregistrez le projet dans un de vos dossiers.")
                      .arg(QDir::toNativeSeparators(FolderOfPath(path))),
                  MsgButtons::Ok, MsgIcon::Warning);
      request.initialFolder = userFolder;
      request.fileName = userFolder + QLatin1Char('/') + FileNameOfPath(path);
    } else if (HeldByAnotherWindow(path)) {
      // Two windows on one file would each save over the other's edits.
      ShowMessage(QStringLiteral("Le fichier « %1 » est ouvert dans une autre fenêtre. Enregistrez le projet sous "
                                 "un autre nom, ou fermez d'abord cette fenêtre.")
                      .arg(QDir::toNativeSeparators(path)),
                  MsgButtons::Ok, MsgIcon::Warning);
      request.initialFolder = FolderOfPath(path);
      request.fileName = path;
    } else {
      break;
    }
  }
  return path;
}

bool frmProject::HeldByAnotherWindow(const QString& path) const {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (!area) return false;
  for (QMdiSubWindow* other : area->subWindowList()) {
    const auto* project = qobject_cast<const frmProject*>(other->widget());
    if (project && project != this && SameFilePath(project->FileName(), path)) return true;
  }
  return false;
}

bool frmProject::ProjectSaveXML(const QString& path, const QString& fileVersion, const QString& databasePath) {
  bool hadChanges = unsavedChanges_;
  QString reason;
  QString details;
  bool built = false;
  bool fileAccess = false;
  try {
    hadChanges = ctlProject1->IsDirty() || hadChanges;
    XmlStreamedDocument file = ctlProject1->XMLSaveStreamed();
    built = true;
    QDomDocument& doc = file.doc;
    QDomElement root = doc.documentElement();
    if (root.isNull()) Raise(kErrBadFile, QStringLiteral("Le projet n'a fourni aucun document à enregistrer."));
    const base::DateParts created = base::SplitDate(creationDate_);
    XmlAddAttribute(doc, root, QStringLiteral("Application"), QStringLiteral("ROULIERE"));
    XmlAddAttribute(doc, root, QStringLiteral("Version"), QStringLiteral("2"));
    XmlAddAttribute(doc, root, QStringLiteral("Site"), SiteAddress());
    XmlAddAttribute(doc, root, QStringLiteral("FichierVersion"), fileVersion);
    XmlAddAttribute(doc, root, QStringLiteral("AccesBD"), databasePath);
    XmlAddAttribute(doc, root, QStringLiteral("DateCreation"), QDate(created.year, created.month, created.day));

    // The old file is replaced only by a whole new one: written beside it, then renamed
    // over it. The frost simulation's results go straight to it as they are written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
      Raise(core::kErrPathFileAccess,
            QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2").arg(path, out.errorString()));
    XmlWrite(file, out);
    if (!out.commit())
      Raise(core::kErrPathFileAccess,
            QStringLiteral("Le fichier « %1 » ne peut pas être écrit : %2").arg(path, out.errorString()));
    unsavedChanges_ = false;
    return true;
  } catch (const std::exception& e) {
    reason = ErrorDescriptionText(e);
    details = ErrorDetailsLine(e);
    if (details.isEmpty()) details = QStringLiteral("Détails : ") + QLatin1String(kSource);
    const auto* error = dynamic_cast<const base::Error*>(&e);
    fileAccess = error != nullptr && error->Number() == core::kErrPathFileAccess;
    // A section that could not be made is no fault of the file's place: the user is told
    // so, not sent to another folder.
    if (!built) reason = QStringLiteral("Le projet n'a pu être préparé pour l'enregistrement : ") + reason;
  }
  // The project handed its document over and counts itself saved: the window remembers
  // that its changes are still not in a file.
  unsavedChanges_ = hadChanges;
  QString outcome = LoadResString(50147);
  if (fileAccess) outcome += QLatin1Char('\n') + LoadResString(50150);
  ShowMessage(FailureMessageText(reason, outcome, details));
  return false;
}

// ---- Report ----------------------------------------------------------------------------------

bool frmProject::FilePrint() {
  // The report shows the number being typed, as the file would.
  if (!ctlProject1->CommitEntry()) return false;
  const report::ReportHeader header{dbPath_, fileName_, creationDate_};
  return report::FillReportDatabase(header, [this](const core::Connection& conn) { ctlProject1->DBPrint(conn); });
}

report::PrintOutcome frmProject::PrintReport() {
  if (!FilePrint()) return report::PrintOutcome::Failed;
  const std::optional<report::ReportContent> content = report::LoadReport(windowTitle());
  if (!content) return report::PrintOutcome::Failed;
  return report::PrintReport(*content, this);
}

// ---- Modules ---------------------------------------------------------------------------------

bool frmProject::GetModuleActivation(std::int16_t index) const { return ctlProject1->GetModuleActivation(index); }

void frmProject::SetModuleActivation(std::int16_t index, bool Activate) {
  ctlProject1->UserSetsModuleActivation(index, Activate);
}

std::int16_t frmProject::GetNbModules() const { return ctlProject1->GetNbModules(); }

void frmProject::SetUserLevel() { ctlProject1->SetUserLevel(); }

// ---- Activation and closing ------------------------------------------------------------------

void frmProject::ActiveChanged(bool active) {
  if (active == active_ || unloaded_) return;
  active_ = active;
  // A click into one of the project's controls brought the window to the front: that
  // control has the keys already, and keeps them. The frost simulation takes them when
  // the window comes back by other means (the Window menu, another window closing).
  QPointer<QWidget> clicked = active ? QApplication::focusWidget() : nullptr;
  if (clicked && !isAncestorOf(clicked)) clicked = nullptr;
  // The frost simulation calculates only while its project is the one in front.
  ReportErrors(QStringLiteral("Le module de simulation du gel n'a pu suivre l'activation de la fenêtre."), [&] {
    if (active) ctlProject1->ModuleFocusGive(kModuleSSR);
    else ctlProject1->ModuleFocusRemove(kModuleSSR);
  });
  if (clicked && QApplication::focusWidget() != clicked) clicked->setFocus(Qt::OtherFocusReason);
}

void frmProject::WatchSubWindow() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (sub == watchedSubWindow_) return;
  if (watchedSubWindow_) disconnect(watchedSubWindow_, nullptr, this, nullptr);
  watchedSubWindow_ = sub;
  if (!sub) return;
  connect(sub, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates, Qt::WindowStates now) { ActiveChanged(now.testFlag(Qt::WindowActive)); });
  connect(sub, &QObject::destroyed, this, [this] { watchedSubWindow_ = nullptr; });
}

bool frmProject::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) WatchSubWindow();
  return QWidget::event(event);
}

void frmProject::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Inside the document area the child window's own activation counts, not the frame's.
  if (event->type() == QEvent::ActivationChange && !watchedSubWindow_ && isWindow()) ActiveChanged(isActiveWindow());
}

void frmProject::closeEvent(QCloseEvent* event) {
  if (discard_ || unloaded_) {
    Unload();
    event->accept();
    return;
  }
  bool close = true;
  const bool handled = ReportErrors(QStringLiteral("La fermeture du projet n'a pu se faire."), [&] {
    // A number being typed is a change like any other; one its box refuses keeps the
    // window open, the box saying why.
    if (!ctlProject1->CommitEntry()) {
      close = false;
      return;
    }
    if (!ctlProject1->IsDirty() && !unsavedChanges_) return;
    const QString text = LoadResString(50111) + QStringLiteral(" '") + windowTitle() + QStringLiteral("' ?");
    switch (ShowMessage(text, MsgButtons::YesNoCancel, MsgIcon::Question, QString(), MsgResult::No)) {
      case MsgResult::Yes:
        // Closed only once the project is in a file: a cancelled or failed save keeps it.
        close = FileSave();
        break;
      case MsgResult::No: break;
      default: close = false; break;
    }
  });
  if (!handled || !close) {
    event->ignore();
    return;
  }
  Unload();
  event->accept();
}

void frmProject::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  try {
    ctlProject1->ProjectClose();
  } catch (...) {
    // The window goes whatever happens to its working tables.
  }
  core::CloseDatabase(conn_);
}
