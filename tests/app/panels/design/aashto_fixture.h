#pragma once
// The AASHTO panel on its own, driven as the project editor drives it: material records
// as the working materials table gives them, a settings file of its own, French numbers,
// and the messages recorded instead of shown.

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "app/shell/settings_fixture.h"
#include "core/storage/database.h"
#include "core/storage/user_messages.h"
#include "panels/design/ctl_aashto_ui.h"
#include "support/qt_print.h"

namespace aashto_test {

using Column = std::pair<const char*, QVariant>;

/// One material record (a one-row set) with the columns the panel reads: a valid
/// linear-elastic material by default, changed column by column.
core::RowSet Record(std::initializer_list<Column> changes);

/// A flexible surfacing whose coefficient is held at 0.4: 190.5 mm of it give SN 3.0.
core::RowSet Surfacing(const char* key = "ENROBE");
/// A granular layer (its own coefficient).
core::RowSet Granular(const char* key);
/// A clay subgrade of 30 MPa.
core::RowSet Clay(const char* key = "ARGILE", double MR = 30.0);

inline LayerValues Thickness(float H) { return LayerValues{H, 0.35f, 2.2f, 0.05f}; }

/// The objectives of the fixture structure: R 0.90, So 0.45, DPSI 4.5 − 2.8 = 1.7,
/// speed 70, 20 years.
inline void PushObjectives(ctlAASHTOui& panel) { panel.SetParameters(20.0f, 4.5f, 2.8f, 0.45f, 0.9f, 70, 0.0f); }

/// SN 3.0 on a 30 MPa subgrade (rows 1 and 8), `ecas` ECAS, as the editor pushes them.
void PushFixtureStructure(ctlAASHTOui& panel, double ecas = 100000.0);

class AASHTOPanelFixture : public SettingsFixture {
 protected:
  // Out of line: one copy of the code that makes and destroys the members, for every test.
  AASHTOPanelFixture();
  ~AASHTOPanelFixture() override;

  void SetUp() override;
  void TearDown() override;

  void Objectives() { PushObjectives(*panel_); }

  /// The fixture structure, focused.
  void FixtureStructure(double ecas = 100000.0);

  const Flexura::AASHTO& Design() const { return *panel_->Design(); }

  /// What a box shows.
  static QString Shown(const NumBox* box) { return box->TextBox()->text(); }

  /// Makes the panel the active window with `box`'s text box focused.
  void Focus(NumBox* box);

  /// Types `text` over the whole content of `box`, then Enter, as a user would.
  void Type(NumBox* box, const QString& text);

  /// Shows the parameter frame with the panel's own button.
  void OpenParameters();

  std::vector<QString> MessageTexts() const;

  std::unique_ptr<ctlAASHTOui> panel_;
  std::vector<MessageRequest> messages_;

 private:
  QLocale locale_;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
};

}  // namespace aashto_test
