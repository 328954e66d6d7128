/*
 * Builds the climates and the harness that the frost panel tests run on. QuebecWinter loads the
 * station's stored winter and calculates it, and TableWinter builds a winter from a list of daily
 * temperatures. PanelFixture gives each test its own settings file, user folder and writable copy
 * of the delivered database, records messages and beeps, and restores everything in TearDown. A
 * test calls MakePanel after any AddMaterial and before AddLayer, WorkedProject or Script, because
 * those three go through panel_. ScriptedEngine lets a test replace any of four engine answers
 * while the rest remain the engine's own.
 */
#include "ssr_fixture.h"

#include <utility>

namespace ssrtest {

std::shared_ptr<Clivane::ClimateData> QuebecWinter() {
  auto clm = std::make_shared<Clivane::ClimateData>();
  climate_file::LoadClimat(kQuebec, *clm);
  // EXPECT rather than ASSERT: a failed import is reported, but the climate is still calculated
  // and returned.
  EXPECT_EQ(climate_file::ImportWinter(*clm, kQuebecWinter, 24), climate_file::ImportResult::Imported);
  clm->Calculate(24);
  return clm;
}

std::shared_ptr<Clivane::ClimateData> TableWinter(double start, const std::vector<float>& ta, const std::string& name) {
  auto clm = std::make_shared<Clivane::ClimateData>();
  clm->setIGN(1000.0f);
  clm->setOptTa(Clivane::Table);
  clm->setOptIGS(Clivane::TaFactor);
  clm->setNomHiver(name);
  clm->setDateDebutTa(start);
  for (float t : ta) clm->AddNewTemperature(24.0f, t);
  clm->Calculate(24);
  return clm;
}

// ---- ScriptedEngine ------------------------------------------------------------------------------

ScriptedEngine::ScriptedEngine() = default;
ScriptedEngine::~ScriptedEngine() = default;

Cryomod::SSRCalcResults ScriptedEngine::Calculate(Cryomod::SSR& s) {
  // Counted whether or not the answer is scripted, so a test can check how many simulations the
  // panel ran.
  ++calculations;
  return calculate ? calculate(s) : SSREngine::Calculate(s);
}
float ScriptedEngine::SeekLayerThickness(Cryomod::SSR& s, std::int16_t key, float a, float hmin, float hmax) {
  return seek ? seek(s, key, a, hmin, hmax) : SSREngine::SeekLayerThickness(s, key, a, hmin, hmax);
}
double ScriptedEngine::FrostHeave(Cryomod::SSR& s) { return heave ? heave(s) : SSREngine::FrostHeave(s); }
double ScriptedEngine::FrostPenetration(Cryomod::SSR& s) { return depth ? depth(s) : SSREngine::FrostPenetration(s); }

// ---- PanelFixture --------------------------------------------------------------------------------

PanelFixture::PanelFixture() = default;
PanelFixture::~PanelFixture() = default;

void PanelFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  setSettingsFilePath(dir_.filePath(QStringLiteral("ROULIERE2.ini")));
  setUserDataFolder(dir_.filePath(QStringLiteral("user")));
  QDir().mkpath(UserDataFolder());
  const QString db = dir_.filePath(QStringLiteral("ROULIERE2.db"));
  ASSERT_TRUE(QFile::copy(kDelivered, db));
  // Makes the copy readable and writable by its owner, whatever permissions it kept from the
  // delivered file.
  QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
  conn_ = core::OpenDatabase(db);
  // Every message is recorded and answered Ok, so no dialog waits for a reply during a test. The
  // handler it replaces is kept for TearDown.
  previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
    messages_.push_back(m);
    return MsgResult::Ok;
  });
  previousBeep_ = setBeepHandler([this] { ++beeps_; });
}

void PanelFixture::TearDown() {
  // The panel is destroyed first, while the recording handlers and the connection it was made with
  // are still installed.
  panel_.reset();
  setMessageHandler(previousHandler_);
  setBeepHandler(previousBeep_);
  if (conn_) core::CloseDatabase(conn_);
  setSettingsFilePath(QString());
  setUserDataFolder(QString());
}

void PanelFixture::AddMaterial(const QString& insertStatement, const QVariantList& values) {
  core::Execute(conn_, insertStatement, values);
}

ctlSSRui& PanelFixture::MakePanel(bool activate) {
  // The working materials table for window 7 is copied here. Materials added earlier are therefore
  // in it, and the panel finds it when constructed.
  core::CreateMaterialsCopy(conn_, kWindow);
  panel_ = std::make_unique<ctlSSRui>();
  panel_->resize(900, 420);
  if (activate) panel_->setActivated(true);
  return *panel_;
}

core::RowSet PanelFixture::Material(const QString& key) { return core::SelectMaterial(conn_, kWindow, key, false); }

void PanelFixture::AddLayer(std::int16_t row, const QString& key, float H) {
  const core::RowSet rs = Material(key);
  // Exactly one reference row per key: a missing or duplicated key stops the test here.
  ASSERT_EQ(rs.RowCount(), 1) << key.toStdString();
  LayerValues v;
  v.H = H;
  v.MVsec = rs.Value(0, QStringLiteral("MVsecInitial")).toFloat();
  panel_->LayerAdd(row, rs, v);
}

void PanelFixture::WorkedProject() {
  panel_->SetCLMData(QuebecWinter());
  panel_->sethadmis(0.04);
  for (const WorkedLayer& l : kWorkedLayers) AddLayer(l.row, QString::fromLatin1(l.material), l.H);
}

ScriptedEngine& PanelFixture::Script() {
  auto engine = std::make_unique<ScriptedEngine>();
  ScriptedEngine& ref = *engine;
  // The panel takes ownership, so the returned reference is usable only while the panel still
  // holds this engine.
  panel_->setEngine(std::move(engine));
  return ref;
}

int PanelFixture::MessagesWithText(const QString& text) const {
  int n = 0;
  for (const MessageRequest& m : messages_) n += m.text.contains(text) ? 1 : 0;
  return n;
}

}  // namespace ssrtest
