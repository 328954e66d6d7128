/*
 * Implements the validating writers of a pavement layer and the cost of a layer per square metre.
 * Each validating writer tests its value first and, when it is out of range, calls RaiseInvalid,
 * which does not return, so the stored value and the changed flag move only for an accepted value.
 * The writers without a range (unit cost, cost units) store and mark the layer changed at once.
 * RaiseInvalid names the member, the layer's index and the value, written in the user's locale
 * form.
 */
#include "core/model/project_layer.h"

#include <QLocale>

#include "base/error.h"
#include "base/rounding.h"
#include "core/model/error_numbers.h"

namespace {

constexpr const char* kLayerSource = "ProjectLayersControl.Project.ProjectLayer";

// A single as the user reads it: up to seven significant digits, with the decimal
// separator of the user's locale.
QString SingleText(float value) {
  QString text = QString::number(static_cast<double>(value), 'g', 7);
  const QString point = QLocale().decimalPoint();
  if (point != QStringLiteral(".")) text.replace(QLatin1Char('.'), point);
  return text;
}

}  // namespace

namespace modCosts {

// Units are matched without regard to case, and any other unit leaves the cost at 0. For example,
// H = 50 mm at 200 $/m3 gives 0.05 × 200 = 10 $/m²; at 200 $/tonne with density 2.4 it gives 200 ×
// 2.4 × 0.05 = 24 $/m².
float LayerCost(float H, float unitCost, const QString& units, float density, double factor) {
  const double h = static_cast<double>(H);
  const double cost = static_cast<double>(unitCost);
  double c = 0.0;
  if (units.compare(QStringLiteral("$/m2"), Qt::CaseInsensitive) == 0) {
    c = cost;
  } else if (units.compare(QStringLiteral("$/m3"), Qt::CaseInsensitive) == 0) {
    // H is in mm, so h / 1000 is the cubic metres of material under one square metre of pavement.
    c = (h / 1000.0) * cost;
  } else if (units.compare(QStringLiteral("$/tonne"), Qt::CaseInsensitive) == 0) {
    c = cost * static_cast<double>(density) * (h / 1000.0);
  }
  // A cost beyond the range of a single is an overflow, never an infinite cost.
  const float single = base::CSng(c);
  // The factor is applied after the first conversion, so the unfactored cost is range-checked as
  // well as the product.
  return base::CSng(static_cast<double>(single) * factor);
}

}  // namespace modCosts

void ProjectLayer::RaiseInvalid(const char* member, float value, bool costFactor) const {
  QString text = QStringLiteral("Paramètre matériau invalide: ") + QLatin1String(member) +
                 QLatin1Char('(') + QString::number(index_) + QStringLiteral(") = ") +
                 SingleText(value);
  if (costFactor) text += QStringLiteral(" (doit être 0 ou 1)");
  base::RaiseComponent(core::kErrInvalidLayerParameter, kLayerSource, text.toStdString());
}

void ProjectLayer::setCostFactor(float value) {
  // Exact comparisons: any value other than 0 or 1 is rejected, 0.5 included.
  if (value != 0.0f && value != 1.0f) RaiseInvalid("CostFactor", value, true);
  costFactor_ = value;
  changed_ = true;
}

void ProjectLayer::setH(float value) {
  // Written as a negated test so that NaN, for which every comparison is false, is rejected too.
  if (!(value > 0.0f)) RaiseInvalid("H", value);
  h_ = value;
  changed_ = true;
}

void ProjectLayer::setMVsec(float value) {
  if (!(value > 0.0f)) RaiseInvalid("MVsec", value);
  mvsec_ = value;
  changed_ = true;
}

void ProjectLayer::setFrEau(float value) {
  if (!(value >= 0.0f && value <= 1.0f)) RaiseInvalid("FrEau", value);
  frEau_ = value;
  changed_ = true;
}

void ProjectLayer::setPoisson(float value) {
  if (!(value >= 0.0f && value <= 0.5f)) RaiseInvalid("Poisson", value);
  poisson_ = value;
  changed_ = true;
}

// Any value is stored, negative or zero included; the cost is only recomputed by the project's
// Calculate.
void ProjectLayer::setCostPerUnit(float value) {
  costPerUnit_ = value;
  changed_ = true;
}

void ProjectLayer::setCostUnits(const QString& value) {
  costUnits_ = value;
  changed_ = true;
}

void ProjectLayer::setHmax(float value) {
  if (!(value >= 0.0f)) RaiseInvalid("Hmax", value);
  hmax_ = value;
  changed_ = true;
}

void ProjectLayer::setHmin(float value) {
  if (!(value >= 0.0f)) RaiseInvalid("Hmin", value);
  hmin_ = value;
  changed_ = true;
}
