#pragma once
// The options dialog: the program-wide options of the settings file (default database,
// default project folder, default person responsible, two options of the structure
// editor) and the user level, which decides the advanced fields the panels show. It is
// the only writer of those keys of "OPTIONS" and of the section "NIVEAU EXPERTISE".

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmOptions : public QDialog {
  Q_OBJECT

 public:
  /// Loads the window's texts and every value from the settings file.
  explicit frmOptions(QWidget* parent = nullptr);

  /// Shows the dialog modally over `owner`, then calls `afterClose` whichever way it was
  /// closed (OK, Annuler, Escape, the window's close button): the main window re-reads the
  /// user level of its active project window there, since a level edited by hand in the
  /// settings file counts as much as one chosen here. Returns the dialog's result.
  static int Run(QWidget* owner, const std::function<void()>& afterClose);

  /// The chosen level, 0 (Personnalisé) to 3 (Approfondi): the index of the selected
  /// option.
  int UserLevel() const { return userLevel_; }

  QTabWidget* stb = nullptr;
  QLabel* lblDB = nullptr;
  QLabel* lblDBPath = nullptr;
  QLineEdit* txtDBPath = nullptr;
  /// Never shown: it carries "LoadProjectDB" through the dialog unchanged.
  QCheckBox* chkLoadProject = nullptr;
  QLabel* lblUser = nullptr;
  QLineEdit* txtUserName = nullptr;
  QLabel* lblFile = nullptr;
  QLineEdit* txtFilePath = nullptr;
  QPushButton* cmbBrowseFilePath = nullptr;
  QGroupBox* fraUserLevels = nullptr;
  /// Personnalisé, Simple, Intermédiaire, Approfondi; only Simple and Approfondi are
  /// shown, the other two are selected only by the level read from the file.
  std::array<QRadioButton*, 4> OptUserLevel{};
  QCheckBox* chkArrondir = nullptr;
  QCheckBox* chkFreedomLayers = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;

 private:
  void LoadSettings();
  void cmdOk_Click();
  void cmbBrowseFilePath_Click();
  /// Shows `messageId`, then selects the text of `box` on its tab, with the focus.
  void RefuseBox(int messageId, QLineEdit* box);
  /// Writes every key; false (and the user told) when the settings file refused one.
  bool SaveSettings();

  int userLevel_ = 0;
};
