#include "panels/objectives/panel_support.h"

#include <QLineEdit>
#include <QLocale>
#include <QVariantMap>

#include <cmath>

#include "base/error.h"
#include "controls/control_support.h"
#include "controls/num_box.h"
#include "controls/tagged_number.h"
#include "controls/up_down_num_box.h"
#include "core/widgets/strings.h"

namespace objectives {

namespace {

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

NumBox* MakeNumBox(QWidget* parent, const char* name, const BoxDesign& design, bool spinner) {
  QVariantMap settings = controls::BoxSettings(design);
  NumBox* box = nullptr;
  if (spinner) {
    // The years step by one; Shift and the page keys by ten.
    settings.insert(QStringLiteral("LowIncrement"), controls::ToNumericType(1.0, design.type));
    settings.insert(QStringLiteral("MediumIncrement"), controls::ToNumericType(1.0, design.type));
    settings.insert(QStringLiteral("HighIncrement"), controls::ToNumericType(10.0, design.type));
    box = controls::MakeSpinner(parent, QString::fromLatin1(name), settings);
  } else {
    box = controls::MakeBox(parent, QString::fromLatin1(name), settings);
  }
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

bool IsEmptyValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

std::optional<double> NumberIfAny(const QVariant& value) {
  if (IsEmptyValue(value)) return std::nullopt;
  bool ok = false;
  const double x = value.typeId() == QMetaType::QString ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                                        : value.toDouble(&ok);
  if (!ok || !std::isfinite(x)) return std::nullopt;
  return x;
}

}  // namespace objectives
