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
  const float h = Answer(answer, Finding::kW18, current);
  // No thickness within the limits carries the traffic: the layer keeps its own, which on
  // a frost tab keeps the others' answers from thinning it for want of this one.
  return answer.Answered() && !answer.met ? current : h;
}

float ThicknessSearch::Answer(const SoughtThickness& answer, Finding::Criterion criterion, float current) {
  if (!answer.Answered()) {
    findings_.push_back({criterion, answer.counts ? Finding::kNotCalculated : Finding::kNotAsked, 0.0f, answer.whyNot});
    // A criterion that counts and could not be calculated might ask for more than the
    // layer has: nothing allows it to be thinner.
    return answer.counts ? current : 0.0f;
  }
  judged_ = true;
  if (!answer.met) findings_.push_back({criterion, Finding::kNotMet, answer.H, {}});
  return answer.H;
}

float ThicknessSearch::SeekThicknessSSR(std::int16_t row) {
  const ProjectLayer& layer = LayerOfRow(row);
  const float current = layer.H();
  return Answer(ctlSSRui1->SeekLayerThickness(row, layer.Hmin(), layer.Hmax(), RoundingStep(row).value_or(1.0f)),
                Finding::kHeave, current);
}

float ThicknessSearch::SeekThicknessGelVRX(std::int16_t row) {
  const ProjectLayer& layer = LayerOfRow(row);
  const float current = layer.H();
  return Answer(ctlGelVRXui1->SeekLayerThickness(row, layer.Hmin(), layer.Hmax(), RoundingStep(row).value_or(1.0f)),
                Finding::kFrostProtection, current);
}

bool ThicknessSearch::Told() const {
  if (!judged_) return !findings_.empty();
  return std::any_of(findings_.begin(), findings_.end(), [](const Finding& f) { return f.kind != Finding::kNotAsked; });
}

QString ThicknessSearch::Reason(const std::vector<Finding>& findings, float kept) {
  QStringList lines;
  for (const Finding& f : findings) {
    if (f.kind == Finding::kNotMet) {
      switch (f.criterion) {
        case Finding::kW18:
          lines << QStringLiteral("Trafic admissible (AASHTO-1993) inférieur au trafic de conception");
          break;
        case Finding::kHeave:
          lines << QStringLiteral("Soulèvement au gel supérieur au soulèvement admissible");
          break;
        case Finding::kFrostProtection:
          lines << QStringLiteral("Épaisseur totale inférieure à celle que requiert la protection contre le gel");
          break;
      }
      lines << QStringLiteral("même à %1 mm, l'épaisseur maximale de la couche.").arg(LocaleSingleText(f.at));
      continue;
    }
    // A criterion the project does not ask of the layer is no calculation that failed.
    const bool notAsked = f.kind == Finding::kNotAsked;
    QString heading;
    switch (f.criterion) {
      case Finding::kW18:
        heading = notAsked ? QStringLiteral("Trafic admissible (AASHTO-1993) sans objet")
                           : QStringLiteral("Trafic admissible (AASHTO-1993) non calculé");
        break;
      case Finding::kHeave:
        heading = notAsked ? QStringLiteral("Soulèvement au gel sans objet")
                           : QStringLiteral("Soulèvement au gel non calculé");
        break;
      case Finding::kFrostProtection:
        heading = notAsked ? QStringLiteral("Protection contre le gel sans objet")
                           : QStringLiteral("Protection contre le gel non calculée");
        break;
    }
    if (f.whyNot.isEmpty()) {
      lines << heading + QLatin1Char('.');
      continue;
    }
    // One cause a line, as a list: "a ;", "b.".
    lines << heading + QStringLiteral(" :");
    for (qsizetype i = 0; i < f.whyNot.size(); ++i)
      lines << f.whyNot[i] + (i + 1 < f.whyNot.size() ? QStringLiteral(" ;") : QStringLiteral("."));
  }
  lines << QStringLiteral("Épaisseur retenue : %1 mm.").arg(LocaleSingleText(kept));
  return lines.join(QLatin1Char('\n'));
}

void ThicknessSearch::AdjustThickness(std::int16_t row) {
  findings_.clear();
  judged_ = false;
  ReportErrors(QStringLiteral("La recherche de l'épaisseur de la couche %1 n'a pu se faire.").arg(row), [&] {
    if (!table_.RowHasLayer(row)) return;
    const float H0 = table_.RowThickness(row);
    float Hres = H0;

    const std::int16_t tab = host_.tab();
    if (tab == kModuleAASHTO) {
      // Not asked (the module off, a layer the method leaves out), the criterion answers
      // 0 and the thickness stays; not calculated, or not met even at Hmax, it answers the
      // layer's own thickness.
      const float h = SeekThicknessAASHTO(row);
      Hres = h > 0.0f ? h : H0;
    } else {
      // Every module in use answers. A 0 is a criterion not asked of the layer, which the
      // others and the box's minimum outweigh; one not calculated answers the layer's
      // own thickness, which it keeps at least.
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
      // No criterion could judge the layer: nothing says it may be thinner, or must be
      // thicker, than it is.
      Hres = judged_ ? std::max({hA, hS, hG, table_.RowMinimum(row)}) : H0;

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
    if (Told()) {
      Beep();
      table_.ShowRowReason(row, Reason(findings_, h));
    }
  });
}
