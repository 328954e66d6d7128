#include "panels/objectives/panel_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QVariantMap>

#include <cfloat>
#include <cstdint>
#include <limits>

#include "base/error.h"
#include "controls/control_support.h"
#include "controls/num_box.h"
#include "controls/ole_color.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/widgets/strings.h"

namespace objectives {

namespace {

// The largest number a box of that type holds.
double TypeMax(int type) {
  switch (type) {
    case controls::ntInteger: return std::numeric_limits<std::int16_t>::max();
    case controls::ntLong: return std::numeric_limits<std::int32_t>::max();
    case controls::ntSingle: return FLT_MAX;
    default: return DBL_MAX;
  }
}

// The widest number a pattern shows in these windows, so that a box is never narrower.
QString Widest(const QString& format) {
  if (format == QLatin1String("#,0")) return QStringLiteral("9 999 999");
  if (format == QLatin1String("0.0##")) return QStringLiteral("9 999,999");
  if (format == QLatin1String("0")) return QStringLiteral("9999");
  QString sample = format;
  sample.replace(QLatin1Char('#'), QLatin1Char('9')).replace(QLatin1Char('0'), QLatin1Char('9'));
  return QStringLiteral("99") + sample;
}

}  // namespace

QLabel* Label(QWidget* parent, const char* name, int caption, int tooltip) {
  auto* label = new QLabel(QString::number(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setProperty(kTagProperty, QString::number(caption));
  if (tooltip) label->setToolTip(QString::number(tooltip));
  return label;
}

NumBox* MakeNumBox(QWidget* parent, const char* name, const BoxDesign& design, bool spinner) {
  NumBox* box = spinner ? new UpDownNumBox(parent) : new NumBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  QVariantMap settings;
  settings.insert(QStringLiteral("NumericDataType"), design.type);
  settings.insert(QStringLiteral("ValueFormat"), QString::fromLatin1(design.format));
  settings.insert(QStringLiteral("Value"), controls::ToNumericType(0.0, design.type));
  settings.insert(QStringLiteral("HideContentWhenDisabled"), design.hideWhenDisabled);
  if (design.min || design.max) {
    settings.insert(QStringLiteral("UseMinMaxProperties"), true);
    settings.insert(QStringLiteral("Min"), controls::ToNumericType(design.min.value_or(-TypeMax(design.type)), design.type));
    settings.insert(QStringLiteral("Max"), controls::ToNumericType(design.max.value_or(TypeMax(design.type)), design.type));
  }
  if (design.locked) {
    settings.insert(QStringLiteral("Locked"), true);
    settings.insert(QStringLiteral("BackColor"), controls::kSysButtonFace);
  }
  if (spinner) {
    // The years step by one; Shift and the page keys by ten.
    settings.insert(QStringLiteral("LowIncrement"), controls::ToNumericType(1.0, design.type));
    settings.insert(QStringLiteral("MediumIncrement"), controls::ToNumericType(1.0, design.type));
    settings.insert(QStringLiteral("HighIncrement"), controls::ToNumericType(10.0, design.type));
  }
  box->LoadSettings(settings);
  const int spinnerWidth = spinner ? 18 : 0;
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(Widest(QString::fromLatin1(design.format))) + 16 + spinnerWidth);
  return box;
}

void ShowNumber(NumBox* box, double value) {
  try {
    box->setValue(value);
  } catch (const base::Error& e) {
    if (e.Number() != controls::errInvalidPropertyValue) throw;
    // The box held its limit instead: it shows the value in force after all.
    box->setProperty("Value", controls::ToNumericType(value, box->NumericDataType()));
  }
  // A box the user is not typing in shows the number, not a selection of it.
  if (!box->TextBox()->hasFocus()) box->TextBox()->deselect();
}

std::optional<double> NumberOrEmpty(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  bool ok = false;
  const double x = value.toDouble(&ok);
  if (!ok) base::RaisePlatform(base::errTypeMismatch);
  return x;
}

}  // namespace objectives
