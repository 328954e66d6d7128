#include "project/module_relays.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

#include "base/error.h"
#include "base/rounding.h"
#include "clivane/climate_data.h"
#include "core/widgets/handler_tools.h"
#include "core/model/objectives.h"
#include "core/model/project_layer.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "project/layer_table.h"
#include "project/module_panels.h"

namespace {

QString RelayFailed() { return QStringLiteral("La modification n'a pu être transmise aux modules de calcul."); }

std::optional<float> IGNOf(const std::shared_ptr<const Clivane::ClimateData>& clm) {
  if (!clm) return std::nullopt;
  return clm->IGN();
}

// The objectives' design parameters into the AASHTO module; all of them empty without
// objectives.
void PassDesignParameters(AASHTOPanel* panel, const Objectives* obj) {
  if (obj) {
    panel->SetParameters(obj->LifeSpan(), obj->PSIi(), obj->PSIf(), obj->So(), obj->R(), obj->Vitesse(),
                         obj->ParachevementHBB());
  } else {
    panel->SetParameters(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0f);
  }
}

// The admissible frost heave of the objectives: 0.04 m without objectives.
std::optional<double> Hadmis(const Objectives* obj) { return obj ? obj->hadmis() : std::optional<double>(0.04); }

}  // namespace

ModuleRelays::ModuleRelays(ObjectivesPanel* objectives, ClimatePanel* climate, AASHTOPanel* aashto, SSRPanel* ssr,
                           GelVRXPanel* gelvrx, LayerTable& table, std::function<void(bool)> showHROAlert)
    : ctlObjectives1(objectives),
      ctlClimate1(climate),
      ctlAASHTOui1(aashto),
      ctlSSRui1(ssr),
      ctlGelVRXui1(gelvrx),
      table_(table),
      showHROAlert_(std::move(showHROAlert)) {
  connect(ctlObjectives1, &ObjectivesPanel::ECASChange, this, &ModuleRelays::OnECASChange);
  connect(ctlObjectives1, &ObjectivesPanel::ObjectivesChange, this, &ModuleRelays::OnObjectivesChange);
  connect(ctlClimate1, &ClimatePanel::CLMDataChange, this, &ModuleRelays::OnCLMDataChange);
  connect(ctlClimate1, &ClimatePanel::CLMDataLoad, this, &ModuleRelays::OnCLMDataLoad);
  connect(ctlClimate1, &ClimatePanel::TBBChange, this, &ModuleRelays::OnTBBChange);
  connect(ctlSSRui1, &SSRPanel::MVsecChange, this, &ModuleRelays::OnMVsecChange);
  connect(ctlSSRui1, &SSRPanel::FrEauChange, this, &ModuleRelays::OnFrEauChange);
}

void ModuleRelays::SynchroniseModule(std::int16_t index) {
  const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
  switch (index) {
    case kModuleAASHTO:
      PassDesignParameters(ctlAASHTOui1, obj.get());
      ctlAASHTOui1->setECAS(obj ? obj->ECAS() : std::nullopt);
      ctlAASHTOui1->setTBB(ctlClimate1->TBB());
      table_.PushLayers(ctlAASHTOui1);
      break;
    case kModuleSSR:
      ctlSSRui1->SetCLMData(ctlClimate1->CLMData());
      ctlSSRui1->sethadmis(Hadmis(obj.get()));
      table_.PushLayers(ctlSSRui1);
      break;
    case kModuleGelVRX:
      ctlGelVRXui1->setFR(obj ? obj->FR() : std::nullopt);
      ctlGelVRXui1->setIGN(IGNOf(ctlClimate1->CLMData()));
      table_.PushLayers(ctlGelVRXui1);
      break;
    default:
      break;
  }
}

void ModuleRelays::SetDefaultPeriod(const Objectives* objectives) {
  if (!objectives || !objectives->LifeSpan()) return;
  ctlClimate1->setDefaultPeriod(TruncateTowardZero(static_cast<double>(*objectives->LifeSpan()) / 2.0));
}

void ModuleRelays::SetDefaultPeriodAndPassClimateOn(const Objectives* objectives) {
  // A new period recalculates the climate record in place, without a word from the climate
  // panel: the modules holding the record are told, or the frost simulation would go on
  // showing (and saving) the results of the former period, which the reopened project
  // would not.
  const std::shared_ptr<const Clivane::ClimateData> clm = ctlClimate1->CLMData();
  const auto state = [&clm] {
    return std::array<double, 3>{static_cast<double>(clm->IG()), static_cast<double>(clm->IGS()),
                                 static_cast<double>(clm->NbIntervals())};
  };
  const std::optional<std::array<double, 3>> before = clm ? std::optional(state()) : std::nullopt;
  SetDefaultPeriod(objectives);
  if (clm && state() != *before) PassClimateOn(clm);
}

void ModuleRelays::PassClimateOn(const std::shared_ptr<const Clivane::ClimateData>& clm) {
  RunAll({[&] { ctlGelVRXui1->setIGN(IGNOf(clm)); }, [&] { ctlSSRui1->SetCLMData(clm); }});
}

void ModuleRelays::OnCLMDataChange() {
  ReportErrors(RelayFailed(), [this] { PassClimateOn(ctlClimate1->CLMData()); });
}

void ModuleRelays::OnCLMDataLoad() {
  ReportErrors(RelayFailed(), [this] {
    const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
    const std::shared_ptr<const Clivane::ClimateData> clm = ctlClimate1->CLMData();
    RunAll({[&] { SetDefaultPeriod(obj.get()); }, [&] { ctlGelVRXui1->setIGN(IGNOf(clm)); },
            [&] {
              // The simulation lets go of the former record before it takes the new one.
              ctlSSRui1->SetCLMData(nullptr);
              ctlSSRui1->SetCLMData(clm);
            }});
  });
}

void ModuleRelays::PassTemperatureOn() { ctlAASHTOui1->setTBB(ctlClimate1->TBB()); }

void ModuleRelays::OnTBBChange() {
  ReportErrors(RelayFailed(), [this] { PassTemperatureOn(); });
}

void ModuleRelays::PassTrafficOn() {
  const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
  ctlAASHTOui1->setECAS(obj ? obj->ECAS() : std::nullopt);
}

void ModuleRelays::OnECASChange() {
  ReportErrors(RelayFailed(), [this] { PassTrafficOn(); });
}

void ModuleRelays::OnObjectivesChange() {
  ReportErrors(RelayFailed(), [this] {
    const std::shared_ptr<const Objectives> obj = ctlObjectives1->ObjectivesData();
    const std::optional<float> fr = obj ? obj->FR() : std::nullopt;
    RunAll({[&] { showHROAlert_(obj && obj->HRO()); },
            [&] { PassDesignParameters(ctlAASHTOui1, obj.get()); }, [&] { ctlGelVRXui1->setFR(fr); },
            [&] { SetDefaultPeriodAndPassClimateOn(obj.get()); },
            [&] { ctlSSRui1->sethadmis(Hadmis(obj.get())); }, [&] { ctlSSRui1->setFR(fr); }});
  });
}

void ModuleRelays::OnMVsecChange(std::int16_t row) { RelayLayerValue(row, true); }

void ModuleRelays::OnFrEauChange(std::int16_t row) { RelayLayerValue(row, false); }

void ModuleRelays::RelayLayerValue(std::int16_t row, bool dryDensity) {
  ReportErrors(RelayFailed(), [&] {
    const float v = dryDensity ? ctlSSRui1->MVsec(row) : ctlSSRui1->FrEau(row);
    ProjectLayer& layer = table_.LayerOfRow(row);
    try {
      if (dryDensity) layer.setMVsec(v);
      else layer.setFrEau(v);
    } catch (const base::Error& refused) {
      // The panel would otherwise show and calculate with a value the structure refused.
      if (dryDensity) ctlSSRui1->setMVsec(row, layer.MVsec());
      else ctlSSRui1->setFrEau(row, layer.FrEau());
      const QString what = dryDensity ? QStringLiteral("La masse volumique sèche") : QStringLiteral("La teneur en eau");
      ShowMessage(QStringLiteral("%1 %2 (matériau « %3 ») n'est pas acceptée ; la valeur précédente est rétablie.\n\n%4")
                      .arg(what, OfRowLayer(row), layer.Material(), ErrorDescriptionText(refused)),
                  MsgButtons::Ok, MsgIcon::Warning);
      return;
    }
    RunAll({[&] {
              if (dryDensity) ctlAASHTOui1->setMVsec(row, v);
              else ctlAASHTOui1->setFrEau(row, v);
            },
            [&] { table_.RefreshTotals(); }});
  });
}
