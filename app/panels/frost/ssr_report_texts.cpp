#include "panels/frost/ssr_report_texts.h"

#include <charconv>

#include "base/rounding.h"

namespace ssr {

QString ReportNumberText(double value, bool single, const QLocale& locale) {
  char buffer[40];
  const auto r = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                        : std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, static_cast<int>(r.ptr - buffer));
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  text.replace(u'.', locale.decimalPoint());
  text.replace(u'-', locale.negativeSign());
  return text;
}

namespace {

// "+5" or "-5": an offset joined to what it corrects.
QString Offset(float value, const QLocale& locale) {
  const QString text = ReportNumberText(value, true, locale);
  return value < 0 ? text : QStringLiteral("+") + text;
}

}  // namespace

std::optional<QString> SurfaceIndexText(const SurfaceIndexValues& v, const QLocale& locale) {
  const auto num = [&locale](double x, bool single) { return ReportNumberText(x, single, locale); };
  const QString factor = v.n == 1.0 ? QString() : num(v.n, false) + QStringLiteral("·");
  const bool plainFactors = v.ng == 1.0f && v.nd == 1.0f;
  const QString factors = QStringLiteral("(ng=") + num(v.ng, true) + QStringLiteral(", nd=") + num(v.nd, true) +
                          QStringLiteral(")");
  const QString igs = num(v.IGs, false);
  switch (v.optIGS) {
    case 0:
      return QStringLiteral("IGs = ") + igs + QStringLiteral("°C·jrs (Latitude = ") + num(v.latitude, true) +
             QStringLiteral("°) (n = ") + num(v.n, false) + QStringLiteral(")");
    case 1: {
      QString t = QStringLiteral("IGs = ") + factor + QStringLiteral("IG");
      if (v.deltaIG != 0.0f) t += Offset(v.deltaIG, locale);
      t += QStringLiteral(" = ") + igs + QStringLiteral("°C·jrs ");
      if (!plainFactors) t += factors;
      return t;
    }
    case 2: {
      QString t = QStringLiteral("IGs = ") + igs + QStringLiteral("°C·jrs : Ts = ") + factor + QStringLiteral("Ta");
      if (v.deltaT != 0.0f) t += Offset(v.deltaT, locale);
      if (!plainFactors) t += QStringLiteral(" ") + factors;
      return t;
    }
    default:
      return std::nullopt;
  }
}

QString GradientText(float gradTplusInitial, bool autoGradTplusInitial, int optGradTplus, float flowConst,
                     const QLocale& locale) {
  QString t = QStringLiteral("G initial = ") +
              ReportNumberText(base::Round(static_cast<double>(gradTplusInitial), 1), false, locale) +
              QStringLiteral("°C/m");
  if (autoGradTplusInitial) t += QStringLiteral(" (auto)");
  switch (optGradTplus) {
    case 2:
      t += QStringLiteral("(méthode nordavienne)");
      break;
    case 3:
      t += QStringLiteral("(Fichier CLM)");
      break;
    case 4:
      t += QStringLiteral("(Constant)");
      break;
    case 5:
      t += QStringLiteral(" (Flot constant de ") + ReportNumberText(flowConst, true, locale) + QStringLiteral("W/m²)");
      break;
    default:
      break;
  }
  return t;
}

}  // namespace ssr
