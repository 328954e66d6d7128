/*
 * The Options dialog reads the "OPTIONS" and "NIVEAU EXPERTISE" sections of the settings file into
 * two tabs: the default database, and the user's name, working folder, level, rounding and
 * material access. On OK it checks the database file and the folder, then writes everything back.
 * Run builds the modal dialog, runs it, destroys it and only then calls the caller's hook. The
 * level buttons keep userLevel_ in step. SaveSettings turns a level from 1 to 3 into a value for
 * every key of kLevelKeys. A failed check or write keeps the dialog open with the user's entries.
 */
#include "shell/frm_options.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include "base/error.h"
#include "core/storage/file_names.h"
#include "core/storage/globals.h"
#include "core/storage/settings.h"
#include "core/widgets/strings.h"
#include "core/model/typed_values.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"

namespace {

// Both section names are built once as QString for the ReadSetting and WriteSetting calls below.
const QString kOptions = QString::fromLatin1(kSecOptions);
const QString kLevels = QString::fromLatin1(kSecNiveauExpertise);

// The keys of "NIVEAU EXPERTISE" in the order they are written, with their value at
// levels 1, 2 and 3. N_n stays at 1 at level 2 and N_ParametresGel2005 at 2 at level 3.
struct LevelKey {
  const char* key;
  const char* values[3];
};
// values is indexed by level minus one: at level 2, "N_n" is written as "1" and "N_H" as "2".
const LevelKey kLevelKeys[] = {
    {"Niveau", {"1", "2", "3"}},  {"N_n", {"1", "1", "3"}},     {"N_H", {"1", "2", "3"}},
    {"N_FMr", {"1", "2", "3"}},   {"N_Mr", {"1", "2", "3"}},    {"N_a", {"1", "2", "3"}},
    {"N_m", {"1", "2", "3"}},     {"N_MVsec", {"1", "2", "3"}}, {"N_Ss", {"1", "2", "3"}},
    {"N_SP", {"1", "2", "3"}},    {"N_Ks", {"1", "2", "3"}},    {"N_Ku_Kf", {"1", "2", "3"}},
    {"N_Lf", {"1", "2", "3"}},    {"N_ParametresGel2005", {"1", "2", "2"}},
    {"N_Cost", {"1", "2", "3"}},
};

// The folder without its trailing separators ("\" as the files of Windows have them, or
// "/"): "C:\" gives "C:" and a lone "\" nothing, but the root "/" stays itself.
QString StripTrailingBackslashes(const QString& path) {
  // Each pass chops one separator from the end. "D:\Data\\" gives "D:\Data". "/" chops to empty
  // and is given back as "/" by the next line.
  QString p = path;
  while (p.endsWith(QLatin1Char('\\')) || p.endsWith(QLatin1Char('/'))) p.chop(1);
  if (p.isEmpty() && path.startsWith(QLatin1Char('/'))) return QStringLiteral("/");
  return p;
}

// An empty path is never a folder; any other path goes through LocalPath before QFileInfo checks
// it.
bool FolderExists(const QString& path) { return !path.isEmpty() && QFileInfo(LocalPath(path)).isDir(); }

// The level stored in the file; a text that is no whole number reads as 0 (Personnalisé,
// which leaves the section as it is). A file that holds no level yet (the first start)
// is at the level whose values every reader takes by default: Simple.
int StoredLevel() {
  // A missing or blank "Niveau" returns 1 here. The conversion below is never tried, so a first
  // start does not fall to its "0" default.
  if (ReadSetting(kLevels, QStringLiteral("Niveau"), QString()).trimmed().isEmpty()) return 1;
  try {
    // A text that TextToValue cannot read as "INT", either as an invalid QVariant or as a thrown
    // base::Error, gives 0. A whole number outside 0 to 3 is passed on to LoadSettings.
    const QVariant v = TextToValue(ReadSetting(kLevels, QStringLiteral("Niveau"), QStringLiteral("0")), "INT");
    return v.isValid() ? v.toInt() : 0;
  } catch (const base::Error&) {
    return 0;
  }
}

// Each label gets its own caption as tooltip and the given object name, and is created as a child
// of the tab page `parent`.
QLabel* Label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setToolTip(text);
  return label;
}

}  // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Options"));
  setModal(true);

  stb = new QTabWidget(this);
  stb->setObjectName(QStringLiteral("stb"));

  // Tab 0: the database.
  auto* library = new QWidget;
  lblDB = Label(QStringLiteral("Bibliothèque de données par défaut"), "lblDB", library);
  QFont heading = lblDB->font();
  heading.setBold(true);
  lblDB->setFont(heading);
  lblDBPath = Label(QStringLiteral("Chemin d'accès"), "lblDBPath", library);
  txtDBPath = new QLineEdit(library);
  txtDBPath->setObjectName(QStringLiteral("txtDBPath"));
  txtDBPath->setMinimumWidth(380);
  lblDBPath->setBuddy(txtDBPath);
  chkLoadProject = new QCheckBox(
      QStringLiteral("Utiliser la base de données par défaut si celle spécifiée dans le projet à ouvrir n'existe pas"),
      library);
  chkLoadProject->setObjectName(QStringLiteral("chkLoadProject"));
  // The box stays hidden, yet LoadSettings still reads "LoadProjectDB" into it and SaveSettings
  // writes it back. Its stored value goes round unchanged, and "OUI" is written when the key was
  // missing.
  chkLoadProject->setVisible(false);
  auto* libraryLayout = new QVBoxLayout(library);
  libraryLayout->addWidget(lblDB);
  auto* dbRow = new QHBoxLayout;
  dbRow->addWidget(lblDBPath);
  dbRow->addWidget(txtDBPath, 1);
  libraryLayout->addLayout(dbRow);
  libraryLayout->addWidget(chkLoadProject);
  libraryLayout->addStretch(1);
  stb->addTab(library, QStringLiteral("2650"));

  // Tab 1: the user.
  auto* user = new QWidget;
  lblUser = Label(QStringLiteral("Nom de l'utilisateur"), "lblUser", user);
  txtUserName = new QLineEdit(user);
  txtUserName->setObjectName(QStringLiteral("txtUserName"));
  lblUser->setBuddy(txtUserName);
  lblFile = Label(QStringLiteral("Répertoire de travail (facultatif)"), "lblFile", user);
  txtFilePath = new QLineEdit(user);
  txtFilePath->setObjectName(QStringLiteral("txtFilePath"));
  txtFilePath->setMinimumWidth(300);
  lblFile->setBuddy(txtFilePath);
  cmbBrowseFilePath = new QPushButton(QStringLiteral("Parcourir"), user);
  cmbBrowseFilePath->setObjectName(QStringLiteral("cmbBrowseFilePath"));
  cmbBrowseFilePath->setToolTip(cmbBrowseFilePath->text());
  cmbBrowseFilePath->setAutoDefault(false);

  fraUserLevels = new QGroupBox(QStringLiteral("Mode d'utilisation"), user);
  fraUserLevels->setObjectName(QStringLiteral("fraUserLevels"));
  auto* levels = new QButtonGroup(this);
  auto* levelsLayout = new QVBoxLayout(fraUserLevels);
  const char* levelNames[] = {"Personnalisé", "Simple", "Intermédiaire", "Approfondi"};
  for (int i = 0; i < 4; ++i) {
    OptUserLevel[static_cast<size_t>(i)] = new QRadioButton(QString::fromUtf8(levelNames[i]), fraUserLevels);
    QRadioButton* option = OptUserLevel[static_cast<size_t>(i)];
    option->setObjectName(QStringLiteral("OptUserLevel%1").arg(i));
    levels->addButton(option, i);
    levelsLayout->addWidget(option);
    // Personnalisé and Intermédiaire are never offered; a level read from the file may
    // still select them.
    option->setVisible(i == 1 || i == 3);
  }
  // The id is the button's index, 0 to 3. Only the toggle to checked is used, so userLevel_ holds
  // the checked button whichever order the exclusive group sends its two toggles in.
  connect(levels, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) userLevel_ = id;
  });

  chkArrondir = new QCheckBox(QStringLiteral("Arrondir les épaisseurs calculées"), user);
  chkArrondir->setObjectName(QStringLiteral("chkArrondir"));
  chkFreedomLayers = new QCheckBox(QStringLiteral("Libérer les accès à tous les matériaux"), user);
  chkFreedomLayers->setObjectName(QStringLiteral("chkFreedomLayers"));

  auto* userLayout = new QGridLayout(user);
  userLayout->addWidget(lblUser, 0, 0);
  userLayout->addWidget(txtUserName, 0, 1, 1, 2);
  userLayout->addWidget(lblFile, 1, 0);
  userLayout->addWidget(txtFilePath, 1, 1);
  userLayout->addWidget(cmbBrowseFilePath, 1, 2);
  userLayout->addWidget(fraUserLevels, 2, 0, 1, 3);
  userLayout->addWidget(chkArrondir, 3, 0, 1, 3);
  userLayout->addWidget(chkFreedomLayers, 4, 0, 1, 3);
  userLayout->setColumnStretch(1, 1);
  userLayout->setRowStretch(5, 1);
  stb->addTab(user, QStringLiteral("2700"));

  cmdOk = new QPushButton(QStringLiteral("OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdOk->setToolTip(cmdOk->text());
  cmdOk->setDefault(true);
  cmdCancel = new QPushButton(QStringLiteral("Annuler"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setToolTip(cmdCancel->text());
  cmdCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stb, 1);
  layout->addLayout(buttons);

  // The tab order passes only the visible controls: it leaves out buttons 0 and 2 and the hidden
  // check box.
  setTabOrder(txtDBPath, txtUserName);
  setTabOrder(txtUserName, txtFilePath);
  setTabOrder(txtFilePath, cmbBrowseFilePath);
  setTabOrder(cmbBrowseFilePath, OptUserLevel[1]);
  setTabOrder(OptUserLevel[1], OptUserLevel[3]);
  setTabOrder(OptUserLevel[3], chkArrondir);
  setTabOrder(chkArrondir, chkFreedomLayers);
  setTabOrder(chkFreedomLayers, cmdOk);
  setTabOrder(cmdOk, cmdCancel);

  // Escape and the close button reject, as Annuler does: nothing is written.
  connect(cmdOk, &QPushButton::clicked, this, &frmOptions::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmbBrowseFilePath, &QPushButton::clicked, this, &frmOptions::cmbBrowseFilePath_Click);

  LoadFormStrings(this);
  // LoadSettings runs last, once the button group is connected: checking the stored level's button
  // sets userLevel_ through the lambda above.
  LoadSettings();
}

// The dialog lives in an inner scope, so it is destroyed before afterClose runs. The result is
// exec's Accepted or Rejected.
int frmOptions::Run(QWidget* owner, const std::function<void()>& afterClose) {
  int result = QDialog::Rejected;
  {
    frmOptions dialog(owner);
    result = dialog.exec();
  }
  if (afterClose) afterClose();
  return result;
}

void frmOptions::LoadSettings() {
  // DefaultDBPath is read without an explicit default, unlike the other keys.
  txtDBPath->setText(ReadSetting(kOptions, QStringLiteral("DefaultDBPath")));
  txtFilePath->setText(ReadSetting(kOptions, QStringLiteral("DefaultFilePath"), QString()));
  txtUserName->setText(ReadSetting(kOptions, QStringLiteral("DefaultUserName"), GetWindowsUserName()));
  chkLoadProject->setChecked(IsYes(ReadSetting(kOptions, QStringLiteral("LoadProjectDB"), QStringLiteral("OUI"))));
  chkFreedomLayers->setChecked(IsYes(ReadSetting(kOptions, QStringLiteral("LibererCouches"), QStringLiteral("NON"))));
  const int level = StoredLevel();
  // A level outside 0 to 3 selects Personnalisé. For example, a stored 5 checks button 0, so on OK
  // the "NIVEAU EXPERTISE" section is left as it is.
  OptUserLevel[static_cast<size_t>(level >= 0 && level <= 3 ? level : 0)]->setChecked(true);
  chkArrondir->setChecked(IsYes(ReadSetting(kOptions, QStringLiteral("ArrondirEpaisseurs"), QStringLiteral("OUI"))));
}

// Shows message `messageId`, brings the tab that holds `box` to the front, then selects the box's
// text and focuses it so that the user can retype it at once.
void frmOptions::RefuseBox(int messageId, QLineEdit* box) {
  ShowMessage(LoadResString(messageId), MsgButtons::Ok, MsgIcon::Warning, ProgramTitle());
  // The box may sit on the tab the user is not looking at.
  for (QWidget* w = box->parentWidget(); w; w = w->parentWidget()) {
    // indexOf returns -1 for any widget that is not a page of stb, so the walk climbs from the box
    // until it reaches its page.
    const int tab = stb->indexOf(w);
    if (tab >= 0) {
      stb->setCurrentIndex(tab);
      break;
    }
  }
  box->selectAll();
  box->setFocus(Qt::OtherFocusReason);
}

void frmOptions::cmdOk_Click() {
  try {
    // Both checks run before any write. The database must be an existing file. The working folder
    // may be left empty; otherwise it must be an existing folder.
    if (!FileExists(txtDBPath->text())) {
      RefuseBox(50197, txtDBPath);
      return;
    }
    if (!txtFilePath->text().isEmpty() && !FolderExists(txtFilePath->text())) {
      RefuseBox(50198, txtFilePath);
      return;
    }
    // The dialog closes only when every write succeeded; otherwise SaveSettings has already shown
    // why.
    if (SaveSettings()) accept();
  } catch (const std::exception& e) {
    ShowMessage(QStringLiteral("Les options n'ont pas été enregistrées.\n\n%1").arg(QString::fromUtf8(e.what())),
                MsgButtons::Ok, MsgIcon::Critical, ProgramTitle());
  }
}

bool frmOptions::SaveSettings() {
  std::vector<std::pair<QString, QString>> options = {
      {QStringLiteral("DefaultDBPath"), txtDBPath->text()},
      {QStringLiteral("DefaultFilePath"), StripTrailingBackslashes(txtFilePath->text())},
      {QStringLiteral("DefaultUserName"), txtUserName->text()},
      {QStringLiteral("LoadProjectDB"), YesNoText(chkLoadProject->checkState() == Qt::Checked)},
      {QStringLiteral("LibererCouches"), YesNoText(chkFreedomLayers->checkState() == Qt::Checked)},
      {QStringLiteral("ArrondirEpaisseurs"), YesNoText(chkArrondir->checkState() == Qt::Checked)},
  };
  std::vector<std::pair<QString, QString>> levels;
  // Personnalisé leaves the section as the user edited it, even its "Niveau".
  if (userLevel_ >= 1 && userLevel_ <= 3)
    for (const LevelKey& k : kLevelKeys)
      levels.emplace_back(QString::fromLatin1(k.key), QString::fromLatin1(k.values[userLevel_ - 1]));

  // This dialog tells of a refused write itself, and stays open: the user's choices are
  // still on screen and nothing was saved in their place.
  const SettingsFailureReporter previous = setSettingsFailureReporter([](const QString&) {});
  bool ok = true;
  // After the first failed write ok stays false and every later key is skipped, the level keys
  // included. Keys written before the failure keep their new values.
  for (const auto& [key, value] : options)
    if (ok) ok = WriteSetting(kOptions, key, value);
  for (const auto& [key, value] : levels)
    if (ok) ok = WriteSetting(kLevels, key, value);
  setSettingsFailureReporter(previous);
  if (!ok) {
    ShowMessage(QStringLiteral("Les options n'ont pas été enregistrées : le fichier de paramètres ne peut pas être "
                               "écrit.\n\n%1")
                    .arg(SettingsFilePath()),
                MsgButtons::Ok, MsgIcon::Critical, ProgramTitle());
  }
  return ok;
}

void frmOptions::cmbBrowseFilePath_Click() {
  try {
    FolderRequest request;
    // The folder dialog starts in the typed folder only when that folder exists.
    request.initialFolder = FolderExists(txtFilePath->text()) ? LocalPath(txtFilePath->text()) : QString();
    const std::optional<QString> folder = SharedFileDialog()->ShowFolder(request);
    // A cancelled or empty choice leaves the box as it was.
    if (folder && !folder->isEmpty()) txtFilePath->setText(*folder);
  } catch (const std::exception& e) {
    ShowMessage(QString::fromUtf8(e.what()), MsgButtons::Ok, MsgIcon::Critical, ProgramTitle());
  }
}
