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
inline core::RowSet Record(std::initializer_list<Column> changes) {
  std::vector<Column> columns = {
      {"Cle", "MAT"},       {"AASHTO1993", 1},   {"Modele", 20},      {"MRMin", 1.0},   {"MRMax", 100000.0},
      {"FMRMin", 0.5},      {"FMRInitial", 1.0}, {"FMRMax", 1.5},     {"FAS", 1.0},     {"K0", 0.5},
      {"K1", 300.0},        {"K2", 0.0},         {"K3", 0.0},         {"K4", 0.0},      {"Cvalue", 1.0},
      {"aMin", 0.0},        {"aMax", 0.44},      {"Ka", 0.4},         {"Kb", 1.8},      {"m", 1.0},
      {"PrEffective", 0.5}, {"Poisson", 0.35}};
  for (const Column& change : changes) {
    bool found = false;
    for (Column& c : columns) {
      if (qstrcmp(c.first, change.first) == 0) {
        c.second = change.second;
        found = true;
      }
    }
    if (!found) ADD_FAILURE() << "no column " << change.first;
  }
  QStringList names;
  QVariantList values;
  for (const Column& c : columns) {
    names << QString::fromLatin1(c.first);
    values << c.second;
  }
  core::RowSet rs(names);
  rs.AppendRow(values);
  return rs;
}

/// A flexible surfacing whose coefficient is held at 0.4: 190.5 mm of it give SN 3.0.
inline core::RowSet Surfacing(const char* key = "ENROBE") {
  return Record({{"Cle", key}, {"AASHTO1993", 2}, {"K1", 3000.0}, {"aMin", 0.4}, {"aMax", 0.4}});
}
/// A granular layer (its own coefficient).
inline core::RowSet Granular(const char* key) {
  return Record({{"Cle", key}, {"K1", 200.0}, {"Ka", 0.249}, {"Kb", 0.977}, {"aMax", 0.14}});
}
/// A clay subgrade of 30 MPa.
inline core::RowSet Clay(const char* key = "ARGILE", double MR = 30.0) {
  return Record({{"Cle", key}, {"K1", MR}, {"aMax", 0.0}, {"Ka", 0.0}, {"Kb", 0.0}});
}

inline LayerValues Thickness(float H) { return LayerValues{H, 0.35f, 2.2f, 0.05f}; }

/// The objectives of the fixture structure: R 0.90, So 0.45, DPSI 4.5 − 2.8 = 1.7,
/// speed 70, 20 years.
inline void PushObjectives(ctlAASHTOui& panel) { panel.SetParameters(20.0f, 4.5f, 2.8f, 0.45f, 0.9f, 70, 0.0f); }

/// SN 3.0 on a 30 MPa subgrade (rows 1 and 8), `ecas` ECAS, as the editor pushes them.
inline void PushFixtureStructure(ctlAASHTOui& panel, double ecas = 100000.0) {
  PushObjectives(panel);
  panel.setECAS(ecas);
  panel.setTBB(20.5);
  panel.LayerAdd(1, Surfacing(), Thickness(190.5f));
  panel.LayerAdd(8, Clay(), Thickness(1000.0f));
}

class AASHTOPanelFixture : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    previousBeep_ = setBeepHandler([] {});
    panel_ = std::make_unique<ctlAASHTOui>();
    panel_->resize(640, 320);
    panel_->show();
    panel_->setActivated(true);
  }

  void TearDown() override {
    panel_.reset();
    setBeepHandler(previousBeep_);
    setMessageHandler(previousHandler_);
    QLocale::setDefault(locale_);
    SettingsFixture::TearDown();
  }

  void Objectives() { PushObjectives(*panel_); }

  /// The fixture structure, focused.
  void FixtureStructure(double ecas = 100000.0) {
    PushFixtureStructure(*panel_, ecas);
    panel_->setFocused(true);
  }

  const Flexura::AASHTO& Design() const { return *panel_->Design(); }

  /// What a box shows.
  static QString Shown(const NumBox* box) { return box->TextBox()->text(); }

  /// Makes the panel the active window with `box`'s text box focused.
  void Focus(NumBox* box) {
    QApplication::setActiveWindow(panel_.get());
    box->TextBox()->setFocus();
    QApplication::processEvents();
  }

  /// Types `text` over the whole content of `box`, then Enter, as a user would.
  void Type(NumBox* box, const QString& text) {
    Focus(box);
    QLineEdit* t = box->TextBox();
    t->selectAll();
    QTest::keyClicks(t, text);
    QTest::keyClick(t, Qt::Key_Return);
  }

  /// Shows the parameter frame with the panel's own button.
  void OpenParameters() {
    if (!panel_->fraParameters->isVisible()) QTest::mouseClick(panel_->cmdToggleParameters, Qt::LeftButton);
  }

  std::vector<QString> MessageTexts() const {
    std::vector<QString> texts;
    for (const MessageRequest& m : messages_) texts.push_back(m.text);
    return texts;
  }

  std::unique_ptr<ctlAASHTOui> panel_;
  std::vector<MessageRequest> messages_;

 private:
  QLocale locale_;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
};

}  // namespace aashto_test
