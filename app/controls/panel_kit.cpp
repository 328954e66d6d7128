#include "controls/panel_kit.h"

#include <QLabel>

#include <cfloat>
#include <cstdint>
#include <limits>

#include "base/error.h"
#include "controls/num_box.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/widgets/strings.h"

namespace controls {

namespace {

// The largest number a box of that type holds.
double TypeMax(int type) {
  switch (type) {
    case ntInteger: return std::numeric_limits<std::int16_t>::max();
    case ntLong: return std::numeric_limits<std::int32_t>::max();
    case ntSingle: return FLT_MAX;
    default: return DBL_MAX;
  }
}

}  // namespace

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setProperty(kTagProperty, caption);
  if (!toolTip.isEmpty()) label->setToolTip(toolTip);
  return label;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, int caption, int toolTip) {
  return MakeLabel(parent, name, QString::number(caption), toolTip ? QString::number(toolTip) : QString());
}

QVariantMap BoxSettings(const BoxDesign& design) {
  QVariantMap settings;
  settings.insert(QStringLiteral("NumericDataType"), design.type);
  settings.insert(QStringLiteral("ValueFormat"), QString::fromLatin1(design.format));
  settings.insert(QStringLiteral("Value"), ToNumericType(0.0, design.type));
  settings.insert(QStringLiteral("HideContentWhenDisabled"), design.hideWhenDisabled);
  settings.insert(QStringLiteral("Enabled"), design.enabled);
  settings.insert(QStringLiteral("Alignment"), design.alignment);
  if (design.min || design.max) {
    settings.insert(QStringLiteral("UseMinMaxProperties"), true);
    settings.insert(QStringLiteral("Min"), ToNumericType(design.min.value_or(-TypeMax(design.type)), design.type));
    settings.insert(QStringLiteral("Max"), ToNumericType(design.max.value_or(TypeMax(design.type)), design.type));
  }
  settings.insert(QStringLiteral("Locked"), design.locked);
  settings.insert(QStringLiteral("BackColor"), design.locked ? kSysButtonFace : kSysWindowBackground);
  return settings;
}

NumBox* MakeBox(QWidget* parent, const QString& name, const QVariantMap& settings) {
  auto* box = new NumBox(parent);
  box->setObjectName(name);
  box->LoadSettings(settings);
  return box;
}

NumBox* MakeBox(QWidget* parent, const QString& name, const BoxDesign& design) {
  NumBox* box = MakeBox(parent, name, BoxSettings(design));
  if (!design.toolTip.isEmpty()) box->setToolTip(design.toolTip);
  if (design.minimumWidth > 0) box->setMinimumWidth(design.minimumWidth);
  return box;
}

UpDownNumBox* MakeSpinner(QWidget* parent, const QString& name, const QVariantMap& settings) {
  auto* box = new UpDownNumBox(parent);
  box->setObjectName(name);
  box->LoadSettings(settings);
  return box;
}

void ShowValue(NumBox* box, std::optional<double> value, ShowAs how) {
  if (!value) {
    box->setProperty("Value", QVariant());
    return;
  }
  if (how == ShowAs::Set) {
    try {
      box->setValue(*value);
    } catch (const base::Error&) {
      // The box's limits or its type refused it: the value is the engine's, shown all the same.
      box->setProperty("Value", box->NumericDataType() == ntSingle ? QVariant(static_cast<float>(*value)) : QVariant(*value));
    }
    return;
  }
  QVariant stored;
  try {
    stored = ToNumericType(*value, box->NumericDataType());
  } catch (const base::Error&) {
    stored = QVariant(*value);
  }
  box->setProperty("Value", stored);
}

}  // namespace controls
