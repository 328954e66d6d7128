// The thickness search of the layer table: the smallest thickness of a layer that meets
// the design criteria of the modules in use. On the AASHTO tab only the AASHTO criterion
// counts; on a frost tab every active module is asked and the thickest answer wins.
#include "project/ctl_project.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>

#include "base/rounding.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/widgets/handler_tools.h"
#include "core/model/project.h"
#include "core/storage/settings.h"
#include "core/storage/user_messages.h"
#include "core/storage/utilities.h"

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

float BoxNumber(const QVariant& value) { return static_cast<float>(controls::NumberOf(value).value_or(0.0)); }

}  // namespace

void ctlProject::ShowSearchButtons(std::int16_t tab) {
  // The frost criteria do not apply to the two top layers.
  for (std::int16_t row = 1; row < 8; ++row)
    cmdAdjustThickness[static_cast<std::size_t>(row)]->setVisible(tab == kModuleAASHTO || row >= 3);
  cmdAdjustThickness[8]->setVisible(false);
  imgAdjustThickness->setVisible(true);
}

std::optional<float> ctlProject::RoundingStep(std::int16_t row) const {
  if (!IsYes(ReadSetting(QString::fromLatin1(kSecOptions), QStringLiteral("ArrondirEpaisseurs"), QStringLiteral("OUI"))))
    return std::nullopt;
  const double medium =
      controls::NumberOf(udnH[static_cast<std::size_t>(row)]->MediumIncrement()).value_or(kLargestStep);
  return static_cast<float>(std::min(medium, kLargestStep));
}

std::optional<float> ctlProject::SeekThicknessAASHTO(std::int16_t row) {
  const ProjectLayer& layer = LayerOfRow(row);
  const std::optional<float> h =
      ctlAASHTOui1->SeekLayerThickness(row, layer.H(), layer.Hmin(), layer.Hmax(), RoundingStep(row));
  // Not met even at Hmax.
  if (!h) Beep();
  return h;
}

float ctlProject::SeekThicknessSSR(std::int16_t row) {
  const ProjectLayer& layer = LayerOfRow(row);
  return ctlSSRui1->SeekLayerThickness(row, layer.Hmin(), layer.Hmax(), RoundingStep(row).value_or(1.0f));
}

float ctlProject::SeekThicknessGelVRX(std::int16_t row) {
  const ProjectLayer& layer = LayerOfRow(row);
  return ctlGelVRXui1->SeekLayerThickness(row, layer.Hmin(), layer.Hmax(), RoundingStep(row).value_or(1.0f));
}

void ctlProject::OnAdjustThicknessClick(std::int16_t row) {
  ReportErrors(QStringLiteral("La recherche de l'épaisseur de la couche %1 n'a pu se faire.").arg(row), [&] {
    const std::size_t r = static_cast<std::size_t>(row);
    if (!project_ || !rowMap_[r]) return;
    UpDownNumBox* box = udnH[r];
    const float H0 = BoxNumber(box->Value());
    float Hres = H0;

    if (tab_ == kModuleAASHTO) {
      // Not met even at Hmax: the thickness stays.
      Hres = SeekThicknessAASHTO(row).value_or(H0);
    } else {
      // A criterion that no thickness meets gives no answer; the others decide.
      float hA = 0.0f;
      float hS = 0.0f;
      float hG = 0.0f;
      if (ctlAASHTOui1->Activated()) {
        ModuleFocusGive(kModuleAASHTO);
        hA = SeekThicknessAASHTO(row).value_or(0.0f);
      }
      if (tab_ == kModuleSSR) {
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
      Hres = std::max({hA, hS, hG, BoxNumber(box->Min())});

      // The total thickness after the change against the transition depth of the frost
      // protection (whole mm, as the total is kept).
      if (ctlGelVRXui1->Activated()) {
        if (const std::optional<float> transition = ctlGelVRXui1->Htransition()) {
          const double d = base::RoundHalfEven(static_cast<double>(*transition)) - htotal_;
          if (static_cast<float>(d) + H0 < Hres)
            ShowMessage(TransitionNotice(), MsgButtons::Ok, MsgIcon::Information, kTransitionTitle);
        }
      }
    }

    ProjectLayer& layer = LayerOfRow(row);
    layer.setH(WithinRowLimits(row, Hres));
    const float h = layer.H();
    RunAll({[&] { ctlAASHTOui1->setH(row, h); }, [&] { ctlGelVRXui1->setH(row, h); },
            [&] { ctlSSRui1->setH(row, h); }, [&] { dirty_ = true; }, [&] { RefreshTotals(); }});
  });
}
