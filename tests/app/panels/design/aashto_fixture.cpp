/*
 * Builds material records and a fixed two-layer structure for the AASHTO panel tests, and sets up
 * their fixture. `Record` starts from a full column list, overwrites the named columns and packs
 * the result into a one-row set. `Surfacing`, `Granular` and `Clay` are `Record` with a few
 * columns changed. `SetUp` selects French (Canada) numbers, keeps messages, silences beeps, and
 * shows and activates a 640×320 panel; `TearDown` undoes this, panel first. `Focus`, `Type` and
 * `OpenParameters` drive the panel through its own widgets.
 */
#include "aashto_fixture.h"

namespace aashto_test {

core::RowSet Record(std::initializer_list<Column> changes) {
  std::vector<Column> columns = {
      {"Cle", "MAT"},       {"AASHTO1993", 1},   {"Modele", 20},      {"MRMin", 1.0},   {"MRMax", 100000.0},
      {"FMRMin", 0.5},      {"FMRInitial", 1.0}, {"FMRMax", 1.5},     {"FAS", 1.0},     {"K0", 0.5},
      {"K1", 300.0},        {"K2", 0.0},         {"K3", 0.0},         {"K4", 0.0},      {"Cvalue", 1.0},
      {"aMin", 0.0},        {"aMax", 0.44},      {"Ka", 0.4},         {"Kb", 1.8},      {"m", 1.0},
      {"PrEffective", 0.5}, {"Poisson", 0.35}};
  // Each change overwrites every column of that name; an unknown name is recorded as a failure and
  // otherwise ignored.
  for (const Column& change : changes) {
    bool found = false;
    for (Column& c : columns) {
      // `qstrcmp` compares the names by content, not by pointer.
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
  // Columns keep the order of the list above, with the changed values in place.
  core::RowSet rs(names);
  rs.AppendRow(values);
  return rs;
}

core::RowSet Surfacing(const char* key) {
  // `aMin` and `aMax` are equal, so the coefficient cannot move from 0.4.
  return Record({{"Cle", key}, {"AASHTO1993", 2}, {"K1", 3000.0}, {"aMin", 0.4}, {"aMax", 0.4}});
}

core::RowSet Granular(const char* key) {
  return Record({{"Cle", key}, {"K1", 200.0}, {"Ka", 0.249}, {"Kb", 0.977}, {"aMax", 0.14}});
}

core::RowSet Clay(const char* key, double MR) {
  // A coefficient range of zero: the subgrade adds nothing to SN.
  return Record({{"Cle", key}, {"K1", MR}, {"aMax", 0.0}, {"Ka", 0.0}, {"Kb", 0.0}});
}

void PushFixtureStructure(ctlAASHTOui& panel, double ecas) {
  // Objectives first, then ECAS and TBB, then the layers in rows 1 and 8.
  PushObjectives(panel);
  panel.setECAS(ecas);
  panel.setTBB(20.5);
  panel.LayerAdd(1, Surfacing(), Thickness(190.5f));
  panel.LayerAdd(8, Clay(), Thickness(1000.0f));
}

// ---- AASHTOPanelFixture --------------------------------------------------------------------------

AASHTOPanelFixture::AASHTOPanelFixture() = default;
AASHTOPanelFixture::~AASHTOPanelFixture() = default;

void AASHTOPanelFixture::SetUp() {
  SettingsFixture::SetUp();
  // Kept so `TearDown` can put the default locale back.
  locale_ = QLocale();
  QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
  previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
    messages_.push_back(m);
    return MsgResult::Ok;
  });
  // Beeps are swallowed so none sounds during a test.
  previousBeep_ = setBeepHandler([] {});
  panel_ = std::make_unique<ctlAASHTOui>();
  panel_->resize(640, 320);
  panel_->show();
  panel_->setActivated(true);
}

void AASHTOPanelFixture::TearDown() {
  // The panel goes before the handlers are restored, so anything it reports while closing still
  // lands in `messages_`.
  panel_.reset();
  setBeepHandler(previousBeep_);
  setMessageHandler(previousHandler_);
  QLocale::setDefault(locale_);
  SettingsFixture::TearDown();
}

void AASHTOPanelFixture::FixtureStructure(double ecas) {
  PushFixtureStructure(*panel_, ecas);
  panel_->setFocused(true);
}

void AASHTOPanelFixture::Focus(NumBox* box) {
  // The panel must be the active window for the focus to take.
  QApplication::setActiveWindow(panel_.get());
  box->TextBox()->setFocus();
  QApplication::processEvents();
}

void AASHTOPanelFixture::Type(NumBox* box, const QString& text) {
  Focus(box);
  QLineEdit* t = box->TextBox();
  // Everything is selected so the typed text replaces the content.
  t->selectAll();
  QTest::keyClicks(t, text);
  QTest::keyClick(t, Qt::Key_Return);
}

void AASHTOPanelFixture::OpenParameters() {
  // The button toggles the frame, so it is clicked only while the frame is hidden.
  if (!panel_->fraParameters->isVisible()) QTest::mouseClick(panel_->cmdToggleParameters, Qt::LeftButton);
}

std::vector<QString> AASHTOPanelFixture::MessageTexts() const {
  std::vector<QString> texts;
  for (const MessageRequest& m : messages_) texts.push_back(m.text);
  return texts;
}

}  // namespace aashto_test
