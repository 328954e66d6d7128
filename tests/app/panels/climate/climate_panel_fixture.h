#pragma once
// The climate panel on a settings file of its own, shown in a window, with climate files
// written by the test, the delivered stations, scripted file dialogs and message boxes
// (answered from a queue), and the panel's signals recorded in order.

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/settings_fixture.h"
#include "clivane/climate_data.h"
#include "controls/num_box.h"
#include "controls/tagged_number.h"
#include "core/storage/globals.h"
#include "core/startup/startup.h"
#include "core/storage/user_messages.h"
#include "support/qt_print.h"
#include "support/scripted_files.h"
#include "panels/climate/ctl_climate.h"

namespace climate_test {

inline const QString kStations = QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations");

/// Everything the panel shows, as one list of texts.
QStringList Shown(const ctlClimate& panel);

using test_support::ScriptedFiles;

class ClimatePanelTest : public SettingsFixture {
 protected:
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  ClimatePanelTest();
  ~ClimatePanelTest() override;

  void SetUp() override;
  void TearDown() override;

  /// A new panel in a shown, active window; its signals go to `events_`.
  ctlClimate& NewPanel();

  /// A climate file of the test's folder.
  QString Write(const QString& name, const QByteArray& utf8);
  static QString Station(const char* name) { return kStations + QLatin1Char('/') + QString::fromUtf8(name); }

  /// Types `text` over a box's content and presses Enter, as a user would.
  static void Type(NumBox* box, const QString& text);
  /// Chooses an entry of a drop-down list in its open list, as a user would.
  static void Choose(QComboBox* combo, const QString& text);

  static double Number(const NumBox* box) { return controls::NumberOf(box->Value()).value_or(-12345.0); }

  std::unique_ptr<QWidget> window_;
  ctlClimate* panel_ = nullptr;
  ScriptedFiles files_;
  std::vector<MessageRequest> messages_;
  std::deque<MsgResult> answers_;
  std::vector<std::string> events_;
  QString savedProgramFolder_;
  MessageHandler previousHandler_;
};

}  // namespace climate_test
