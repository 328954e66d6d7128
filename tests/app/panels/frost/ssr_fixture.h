#pragma once
// The frost simulation panel on its own, driven as the project editor drives it: a copy
// of the delivered reference database with its working materials table, a settings file
// and a user folder of the test's own, messages and beeps recorded, and Québec's climate.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "clivane/climate_data.h"
#include "core/storage/database.h"
#include "core/storage/globals.h"
#include "core/storage/user_messages.h"
#include "core/storage/working_tables.h"
#include "cryomod/ssr.h"
#include "panels/climate/climate_file.h"
#include "panels/frost/ctl_ssr_ui.h"
#include "ssr_widgets.h"
#include "panels/frost/ssr_engine.h"

namespace ssrtest {

inline const QString kDelivered = QStringLiteral(ROULIERE_BINARY_DIR "/data/ROULIERE2.db");
inline const QString kQuebec = QStringLiteral(ROULIERE_BINARY_DIR "/data/Stations/Québec.clm");
/// Québec's climate file holds one winter: the monthly freezing degree-days of its
/// normals, from 1 November.
inline const QString kQuebecWinter = QStringLiteral("DJG Normales 1971-2000");

/// Québec's winter, in intervals of a day, calculated.
inline std::shared_ptr<Clivane::ClimateData> QuebecWinter() {
  auto clm = std::make_shared<Clivane::ClimateData>();
  climate_file::LoadClimat(kQuebec, *clm);
  EXPECT_EQ(climate_file::ImportWinter(*clm, kQuebecWinter, 24), climate_file::ImportResult::Imported);
  clm->Calculate(24);
  return clm;
}

/// A winter of daily air temperatures `ta` from `start` (a serial date), the surface
/// following the air (n-factor 1).
inline std::shared_ptr<Clivane::ClimateData> TableWinter(double start, const std::vector<float>& ta,
                                                       const std::string& name = "HIVER TEST") {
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

/// The structure of the worked project: material and thickness of rows 1 to 6.
struct WorkedLayer {
  std::int16_t row;
  const char* material;
  float H;
};
inline const std::vector<WorkedLayer> kWorkedLayers = {
    {1, "ESG-14", 50}, {2, "GB-20", 70}, {3, "MG-20", 250}, {4, "MG-112", 450}, {5, "SABLE-SF", 300}, {8, "SOL-SM", 1000}};

/// A simulation's answers scripted by the test; what is not scripted is the engine's.
class ScriptedEngine : public ssr::SSREngine {
 public:
  std::function<Cryomod::SSRCalcResults(Cryomod::SSR&)> calculate;
  std::function<float(Cryomod::SSR&, std::int16_t, float, float, float)> seek;
  std::function<double(Cryomod::SSR&)> heave;
  std::function<double(Cryomod::SSR&)> depth;
  int calculations = 0;

  Cryomod::SSRCalcResults Calculate(Cryomod::SSR& s) override {
    ++calculations;
    return calculate ? calculate(s) : SSREngine::Calculate(s);
  }
  float SeekLayerThickness(Cryomod::SSR& s, std::int16_t key, float a, float hmin, float hmax) override {
    return seek ? seek(s, key, a, hmin, hmax) : SSREngine::SeekLayerThickness(s, key, a, hmin, hmax);
  }
  double FrostHeave(Cryomod::SSR& s) override { return heave ? heave(s) : SSREngine::FrostHeave(s); }
  double FrostPenetration(Cryomod::SSR& s) override { return depth ? depth(s) : SSREngine::FrostPenetration(s); }
};

class PanelFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kWindow = 7;

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setSettingsFilePath(dir_.filePath(QStringLiteral("ROULIERE2.ini")));
    setUserDataFolder(dir_.filePath(QStringLiteral("user")));
    QDir().mkpath(UserDataFolder());
    const QString db = dir_.filePath(QStringLiteral("ROULIERE2.db"));
    ASSERT_TRUE(QFile::copy(kDelivered, db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    conn_ = core::OpenDatabase(db);
    previousHandler_ = setMessageHandler([this](const MessageRequest& m) {
      messages_.push_back(m);
      return MsgResult::Ok;
    });
    previousBeep_ = setBeepHandler([this] { ++beeps_; });
  }

  void TearDown() override {
    panel_.reset();
    setMessageHandler(previousHandler_);
    setBeepHandler(previousBeep_);
    if (conn_) core::CloseDatabase(conn_);
    setSettingsFilePath(QString());
    setUserDataFolder(QString());
  }

  /// Adds a material of the test to the reference table (before MakePanel).
  void AddMaterial(const QString& insertStatement, const QVariantList& values = {}) {
    core::Execute(conn_, insertStatement, values);
  }

  /// The working table and an activated panel, as the editor leaves it after activation.
  ctlSSRui& MakePanel(bool activate = true) {
    core::CreateMaterialsCopy(conn_, kWindow);
    panel_ = std::make_unique<ctlSSRui>();
    panel_->resize(900, 420);
    if (activate) panel_->setActivated(true);
    return *panel_;
  }

  core::RowSet Material(const QString& key) { return core::SelectMaterial(conn_, kWindow, key, false); }

  /// LayerAdd as the editor calls it, with the material's own dry density.
  void AddLayer(std::int16_t row, const QString& key, float H) {
    const core::RowSet rs = Material(key);
    ASSERT_EQ(rs.RowCount(), 1) << key.toStdString();
    LayerValues v;
    v.H = H;
    v.MVsec = rs.Value(0, QStringLiteral("MVsecInitial")).toFloat();
    panel_->LayerAdd(row, rs, v);
  }

  /// The worked project's six layers, Québec's winter and the objectives' 0.04 m.
  void WorkedProject() {
    panel_->SetCLMData(QuebecWinter());
    panel_->sethadmis(0.04);
    for (const WorkedLayer& l : kWorkedLayers) AddLayer(l.row, QString::fromLatin1(l.material), l.H);
  }

  /// Installs a scripted engine and returns it (the panel owns it).
  ScriptedEngine& Script() {
    auto engine = std::make_unique<ScriptedEngine>();
    ScriptedEngine& ref = *engine;
    panel_->setEngine(std::move(engine));
    return ref;
  }

  int MessagesWithText(const QString& text) const {
    int n = 0;
    for (const MessageRequest& m : messages_) n += m.text.contains(text) ? 1 : 0;
    return n;
  }

  QTemporaryDir dir_;
  core::Connection conn_;
  std::unique_ptr<ctlSSRui> panel_;
  std::vector<MessageRequest> messages_;
  int beeps_ = 0;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
};

}  // namespace ssrtest
