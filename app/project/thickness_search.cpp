// The thickness search of the layer table: the smallest thickness of a layer that meets
// the design criteria of the modules in use. On the AASHTO tab only the AASHTO criterion
// counts; on a frost tab every active module is asked and the thickest answer wins.
#include "project/thickness_search.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <utility>

#include "base/rounding.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/model/project.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"
#include "core/widgets/handler_tools.h"
#include "project/layer_table.h"
#include "project/module_panels.h"

namespace {

/// The largest rounding step of a search, mm.
constexpr double kLargestStep = 25.0;

const QString kTransitionTitle = QStringLiteral("Roulière, protection contre le gel");

QString TransitionNotice() {
  return QStringLiteral(
             "L'indice de liquidité du sol est inférieur à 0,9 mais "
             "l'épaisseur totale de la roulière requise par le critère de "
             "soulèvement admissible excède quand même la profondeur P de la norme "
             "pour transitions. (Tome II, chapitre 1.8)") +
         QStringLiteral("\n\n") +
         QStringLiteral(
             "Un examen plus approfondi des conditions du site devrait être fait pour "
             "déterminer si cette situation inhabituelle corresponds aux besoins réels.");
}

}  // namespace

ThicknessSearch::ThicknessSearch(LayerTable& table, AASHTOPanel* aashto, SSRPanel* ssr, GelVRXPanel* gelvrx, Host host)
    : table_(table), ctlAASHTOui1(aashto), ctlSSRui1(ssr), ctlGelVRXui1(gelvrx), host_(std::move(host)) {}

ProjectLayer& ThicknessSearch::LayerOfRow(std::int16_t row) { return table_.LayerOfRow(row); }

std::optional<float> ThicknessSearch::RoundingStep(std::int16_t row) const {
  if (!IsYes(ReadSetting(QString::fromLatin1(kSecOptions), QStringLiteral("ArrondirEpaisseurs"), QStringLiteral("OUI"))))
    return std::nullopt;
  const double medium = table_.RowIncrement(row).value_or(kLargestStep);
  return static_cast<float>(std::min(medium, kLargestStep));
}

float ThicknessSearch::SeekThicknessAASHTO(std::int16_t row) {
  const ProjectLayer& layer = LayerOfRow(row);
  const float current = layer.H();
  const SoughtThickness answer =
      ctlAASHTOui1->SeekLayerThickness(row, layer.H(), layer.Hmin(), layer.Hmax(), RoundingStep(row));
  if (answer.met) return answer.H;
  // No thickness within the limits carries the traffic: the layer keeps its own, which
  // on a frost tab keeps the others' answers from thinning it for want of this one.
  shortfalls_.push_back({Shortfall::kW18, answer.H});
  return current;
}

float ThicknessSearch::Answer(const SoughtThickness& answer, Shortfall::Criterion criterion) {
  if (!answer.met) shortfalls_.push_back({criterion, answer.H});
  return answer.H;
}

float ThicknessSearch::SeekThicknessSSR(std::int16_t row) {
  const ProjectLayer& layer = LayerOfRow(row);
  return Answer(ctlSSRui1->SeekLayerThickness(row, layer.Hmin(), layer.Hmax(), RoundingStep(row).value_or(1.0f)),
                Shortfall::kHeave);
}

float ThicknessSearch::SeekThicknessGelVRX(std::int16_t row) {
  const ProjectLayer& layer = LayerOfRow(row);
  return Answer(ctlGelVRXui1->SeekLayerThickness(row, layer.Hmin(), layer.Hmax(), RoundingStep(row).value_or(1.0f)),
                Shortfall::kFrostProtection);
}

QString ThicknessSearch::ShortfallReason(const std::vector<Shortfall>& shortfalls, float kept) {
  QStringList lines;
  for (const Shortfall& s : shortfalls) {
    switch (s.criterion) {
      case Shortfall::kW18:
        lines << QStringLiteral("Trafic admissible (AASHTO-1993) inférieur au trafic de conception");
        break;
      case Shortfall::kHeave:
        lines << QStringLiteral("Soulèvement au gel supérieur au soulèvement admissible");
        break;
      case Shortfall::kFrostProtection:
        lines << QStringLiteral("Épaisseur totale inférieure à celle que requiert la protection contre le gel");
        break;
    }
    lines << QStringLiteral("même à %1 mm, l'épaisseur maximale de la couche.").arg(LocaleSingleText(s.at));
  }
  lines << QStringLiteral("Épaisseur retenue : %1 mm.").arg(LocaleSingleText(kept));
  return lines.join(QLatin1Char('\n'));
}

void ThicknessSearch::AdjustThickness(std::int16_t row) {
  shortfalls_.clear();
  ReportErrors(QStringLiteral("La recherche de l'épaisseur de la couche %1 n'a pu se faire.").arg(row), [&] {
    if (!table_.RowHasLayer(row)) return;
    const float H0 = table_.RowThickness(row);
    float Hres = H0;

    const std::int16_t tab = host_.tab();
    if (tab == kModuleAASHTO) {
      // Without an answer (the module off, a design that cannot be calculated) the
      // thickness stays, and the beep says that nothing was found.
      Hres = SeekThicknessAASHTO(row);
      if (Hres == 0.0f) {
        Hres = H0;
        Beep();
      }
    } else {
      // Every module in use answers; a 0 is a module that gives no answer, which the
      // others and the box's minimum outweigh.
      float hA = 0.0f;
      float hS = 0.0f;
      float hG = 0.0f;
      if (ctlAASHTOui1->Activated()) {
        ModuleFocusGive(kModuleAASHTO);
        hA = SeekThicknessAASHTO(row);
      }
      if (tab == kModuleSSR) {
        if (ctlGelVRXui1->Activated()) {
          ModuleFocusGive(kModuleGelVRX);
          hG = SeekThicknessGelVRX(row);
        }
        ModuleFocusGive(kModuleSSR);
        hS = SeekThicknessSSR(row);
      } else {
        if (ctlSSRui1->Activated()) {
          ModuleFocusGive(kModuleSSR);
          hS = SeekThicknessSSR(row);
        }
        ModuleFocusGive(kModuleGelVRX);
        hG = SeekThicknessGelVRX(row);
      }
      Hres = std::max({hA, hS, hG, table_.RowMinimum(row)});

      // The total thickness after the change against the transition depth of the frost
      // protection (whole mm, as the total is kept).
      if (ctlGelVRXui1->Activated()) {
        if (const std::optional<float> transition = ctlGelVRXui1->Htransition()) {
          const double d = base::RoundHalfEven(static_cast<double>(*transition)) - table_.Htotal();
          if (static_cast<float>(d) + H0 < Hres)
            ShowMessage(TransitionNotice(), MsgButtons::Ok, MsgIcon::Information, kTransitionTitle);
        }
      }
    }

    ProjectLayer& layer = LayerOfRow(row);
    layer.setH(table_.WithinRowLimits(row, Hres));
    const float h = layer.H();
    RunAll({[&] { ctlAASHTOui1->setH(row, h); }, [&] { ctlGelVRXui1->setH(row, h); },
            [&] { ctlSSRui1->setH(row, h); }, [&] { host_.modified(); }, [&] { table_.RefreshTotals(); }});
    if (!shortfalls_.empty()) {
      Beep();
      table_.ShowRowReason(row, ShortfallReason(shortfalls_, h));
    }
  });
}
