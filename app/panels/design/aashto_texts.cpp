#include "panels/design/aashto_texts.h"

#include "base/checked.h"
#include "base/rounding.h"
#include "controls/display_format.h"

namespace aashto {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("     ");

}  // namespace

QString RoundedText(double value, int decimals, const QLocale& locale) {
  return controls::FormatNumber(base::Round(value, decimals), QString(), locale);
}

float Mr_vs_CBR(float CBR, float limite_Heukelom, bool blnEstFondation) {
  const double c = CBR;
  double mr;
  if (CBR <= limite_Heukelom)
    mr = 10.3 * c;
  else if (CBR <= 15)
    mr = 13.0 * base::Pow(c, 0.69);
  else if (blnEstFondation)
    mr = 66.3 * base::Log(c) - 93.2;
  else
    mr = 30.4 * base::Log(c) + 1.9;
  return base::CSng(mr);
}

float CBR_vs_Mr(float Mr, float limite_Heukelom, bool blnEstFondation) {
  const double m = Mr;
  double cbr;
  if (Mr <= limite_Heukelom)
    cbr = m / 10.3;
  else if (Mr > 84.23f)
    cbr = blnEstFondation ? base::Exp((m + 93.2) / 66.3) : base::Exp((m - 1.9) / 30.4);
  else
    cbr = base::Pow(m / 13.0, 1.0 / 0.69);
  return base::CSng(cbr);
}

QString SoilEquivalenceNote(double MR, float FAS, const QLocale& locale) {
  QString note;
  double summerMR = MR;
  const bool summer = FAS != 1.0f && FAS > 0.0f;
  if (summer) {
    summerMR = MR / static_cast<double>(FAS);
    note = QStringLiteral("-> Équivalences d'été (FAS = ") + RoundedText(FAS, 2, locale) + QStringLiteral(")") + kCrLf;
  } else {
    note = QStringLiteral("-> Équivalences :") + kCrLf;
  }
  const float cbr = CBR_vs_Mr(base::CSng(summerMR), 20.6f, false);
  const float cu = base::CSng(30.0 * static_cast<double>(cbr));
  // FAS 0 or below is no summer factor, but it is not 1 either: the summer modulus line
  // shows the modulus itself.
  if (FAS != 1.0f) note += kIndent + QStringLiteral("Mr = ") + RoundedText(summerMR, 0, locale) + QStringLiteral(" MPa") + kCrLf;
  note += kIndent + QStringLiteral("CBR = ") + RoundedText(cbr, 1, locale) + kCrLf;
  if (cu <= 155.0f) note += kIndent + QStringLiteral("Cu = ") + RoundedText(cu, 0, locale) + QStringLiteral(" kPa");
  return note;
}

QString ModelEquationText(Flexura::MRModeleEnum Modele, float K1, float K2, float K3, float K4, float FMR, double MR,
                          float H, const QLocale& locale) {
  const auto t = [&locale](double v, int decimals) { return RoundedText(v, decimals, locale); };
  const bool unit = FMR == 1.0f;
  const QString F = t(FMR, 2);
  const QString M = t(MR, 0);
  switch (Modele) {
    case Flexura::mrmBB: {
      QString B = QStringLiteral("10^(") + t(K1, 2) + QStringLiteral("-") + t(K2, 3) + QStringLiteral("·T");
      if (K3 != 1.0f) B += QStringLiteral("^") + t(K3, 2);
      B += QStringLiteral(")");
      if (K4 != 0.0f) {
        if (H > 150.0f) B += QStringLiteral("+") + t(K4, 0);
        return unit ? B + QStringLiteral(" = ") + M : F + QStringLiteral("·{") + B + QStringLiteral("}=") + M;
      }
      return unit ? B + QStringLiteral(" = ") + M : F + QStringLiteral(" · ") + B + QStringLiteral(" = ") + M;
    }
    case Flexura::mrmElastique:
      return unit ? t(K1, 0) : F + QStringLiteral(" · ") + t(K1, 0) + QStringLiteral(" = ") + M;
    case Flexura::mrmKTheta: {
      const QString C = t(K1, 1) + QStringLiteral("·Theta^") + t(K2, 2);
      return unit ? C + QStringLiteral(" = ") + M : F + QStringLiteral(" · ") + C + QStringLiteral(" = ") + M;
    }
    case Flexura::mrmLn: {
      const QString C = t(K1, 1) + QStringLiteral("·ln(Theta)-") + t(K2, 2);
      return unit ? C + QStringLiteral(" = ") + M : F + QStringLiteral(" · {") + C + QStringLiteral("} = ") + M;
    }
    default: {
      const QString E = t(base::Div(MR, FMR), 0);
      return unit ? E : F + QStringLiteral(" · ") + E + QStringLiteral(" = ") + M;
    }
  }
}

}  // namespace aashto
