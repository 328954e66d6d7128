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
std::shared_ptr<Clivane::ClimateData> QuebecWinter();

/// A winter of daily air temperatures `ta` from `start` (a serial date), the surface
/// following the air (n-factor 1).
std::shared_ptr<Clivane::ClimateData> TableWinter(double start, const std::vector<float>& ta,
                                                const std::string& name = "HIVER TEST");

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

  // Out of line: one copy of the code that makes and destroys the members, for every test.
  ScriptedEngine();
  ~ScriptedEngine() override;

  Cryomod::SSRCalcResults Calculate(Cryomod::SSR& s) override;
  float SeekLayerThickness(Cryomod::SSR& s, std::int16_t key, float a, float hmin, float hmax) override;
  double FrostHeave(Cryomod::SSR& s) override;
  double FrostPenetration(Cryomod::SSR& s) override;
};

class PanelFixture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kWindow = 7;

  // Out of line: one copy of the code that makes and destroys the members, for every test.
  PanelFixture();
  ~PanelFixture() override;

  void SetUp() override;
  void TearDown() override;

  /// Adds a material of the test to the reference table (before MakePanel).
  void AddMaterial(const QString& insertStatement, const QVariantList& values = {});

  /// The working table and an activated panel, as the editor leaves it after activation.
  ctlSSRui& MakePanel(bool activate = true);

  core::RowSet Material(const QString& key);

  /// LayerAdd as the editor calls it, with the material's own dry density.
  void AddLayer(std::int16_t row, const QString& key, float H);

  /// The worked project's six layers, Québec's winter and the objectives' 0.04 m.
  void WorkedProject();

  /// Installs a scripted engine and returns it (the panel owns it).
  ScriptedEngine& Script();

  int MessagesWithText(const QString& text) const;

  QTemporaryDir dir_;
  core::Connection conn_;
  std::unique_ptr<ctlSSRui> panel_;
  std::vector<MessageRequest> messages_;
  int beeps_ = 0;
  MessageHandler previousHandler_;
  BeepHandler previousBeep_;
};

}  // namespace ssrtest
