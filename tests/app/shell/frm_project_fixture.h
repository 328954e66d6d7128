#pragma once
// Project windows on a reference database of the test's own, with recording panels,
// scripted file dialogs and scripted answers to the questions.

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/storage/db_fixture.h"
#include "app/project/recording_panels.h"
#include "core/storage/globals.h"
#include "core/storage/recent_files.h"
#include "core/storage/user_messages.h"
#include "settings_fixture.h"
#include "shell/frm_project.h"
#include "support/qt_print.h"

namespace test_project {

/// File dialogs that answer from a script and remember what they were asked.
class ScriptedDialogs : public FileDialogService {
 public:
  /// The answers, in order: a path, or nothing for a cancelled dialog.
  std::deque<std::optional<QString>> opens;
  std::deque<std::optional<QString>> saves;
  std::vector<OpenFileRequest> openRequests;
  std::vector<SaveFileRequest> saveRequests;

  // Out of line: one copy of the code that makes and destroys the members, for every test.
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  std::optional<QString> ShowOpen(const OpenFileRequest& request) override;
  std::optional<QString> ShowSave(const SaveFileRequest& request) override;
};

/// Materials of the test's reference database, with their thickness limits.
inline const QString kMaterials = QStringLiteral(
    "INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HInitial, HMax, Hincrement, Poisson, MVsecInitial, "
    "FrEauInitial, CoutUnitaire, UnitesCout, Modele) VALUES "
    "('ESG-10', 'Enrobé ESG-10', 'Enrobé semi-grenu', 30, 50, 80, 5, 0.35, 2.38, 0.003, 95, '$/tonne', 10);"
    "INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HInitial, HMax, Hincrement, Poisson, MVsecInitial, "
    "FrEauInitial, CoutUnitaire, UnitesCout, Modele) VALUES "
    "('MG-20', 'Granulat MG-20', 'Fondation', 150, 250, 450, 10, 0.35, 2.2, 0.05, 22, '$/tonne', 30);"
    "INSERT INTO Materiaux (Cle, Materiau, Description, HMin, HInitial, HMax, Hincrement, Poisson, MVsecInitial, "
    "FrEauInitial, CoutUnitaire, UnitesCout, Modele) VALUES "
    "('SOL-SM', 'Sable silteux', 'Sol de support', 300, 1000, 10000, 100, 0.4, 1.8, 0.15, 15, '$/m3', 20);"
    "INSERT INTO TrdModeleMR (Modele, NomModele) VALUES (10, 'Béton bitumineux');"
    "INSERT INTO TrdModeleMR (Modele, NomModele) VALUES (20, 'Élastique linéaire');"
    "INSERT INTO TrdModeleMR (Modele, NomModele) VALUES (30, 'k-thêta')");

/// A user folder of its own (the default reference database ROULIERE2.db and the report
/// database live there), the delivered report template, recording panels, scripted
/// dialogs and questions.
class ProjectWindow : public SettingsFixture {
 protected:
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  ProjectWindow();
  ~ProjectWindow() override;

  void SetUp() override;
  void TearDown() override;

  /// A new window numbered `id`, shown, its project not started.
  frmProject* Window(std::int32_t id);
  /// A new window with a new project.
  frmProject* NewWindow(std::int32_t id = 1);
  /// Closes `w` as its close box does; true when it closed.
  static bool Close(frmProject* w) { return w->close(); }

  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  static QByteArray Read(const QString& path);
  static void Write(const QString& path, const QByteArray& bytes);
  /// Texts of the messages shown so far, and forgets them.
  std::vector<MessageRequest> TakeMessages() { return std::exchange(messages_, {}); }

  QString user_;
  QString defaultDb_;
  fakes::Panels panels_;
  ScriptedDialogs dialogs_;
  std::deque<MsgResult> answers_;
  std::vector<MessageRequest> messages_;
  std::vector<std::unique_ptr<frmProject>> windows_;

 private:
  PanelFactory previousFactory_;
  MessageHandler previousHandler_;
};

}  // namespace test_project
