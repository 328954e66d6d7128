/*
 * Builds the French texts that the AASHTO panel and its report show from a design's numbers, and
 * holds the CBR and modulus correlations that the subgrade note rests on. Most numbers here go
 * through RoundedText. FaultText is the exception: it writes the design's singles through
 * controls::ReasonSingle and its moduli through ModulusText. SoilEquivalenceNote depends on
 * CBR_vs_Mr. Each function reads only its arguments and keeps no state between calls.
 */
#include "panels/design/aashto_texts.h"

#include <QStringList>

#include <charconv>

#include "base/checked.h"
#include "base/rounding.h"
#include "controls/display_format.h"
#include "core/storage/user_messages.h"

namespace aashto {

namespace {

// Every line of the note ends with CR LF; a panel label that shows the note turns these into line
// feeds.
const QString kCrLf = QStringLiteral("\r\n");
// Five spaces set each equivalence line under its heading line.
const QString kIndent = QStringLiteral("     ");

// A modulus as a fault names it: computed in double, it reads with the 7 significant
// digits a single shows, not the 16 of the double, in the form of the values beside it.
QString ModulusText(double MR) {
  char digits[32];
  // Precision 6 after the point gives 7 significant digits: 91.874731234 is written as
  // "9.187473e+01".
  const auto written = std::to_chars(digits, digits + sizeof digits, MR, std::chars_format::scientific, 6);
  double shown = MR;
  // Reading the text back gives 91.87473, so ReasonNumber has no more digits to show than a single
  // would. If the parse fails, from_chars leaves `shown` unchanged, so it keeps MR.
  std::from_chars(digits, written.ptr, shown);
  return controls::ReasonNumber(shown);
}

}  // namespace

QString RoundedText(double value, int decimals, const QLocale& locale) {
  // The value is rounded before it is formatted, so FormatNumber's general form sees it already
  // cut to `decimals`; an exact half such as 0.125 at 2 decimals becomes 0.12.
  return controls::FormatNumber(base::Round(value, decimals), QString(), locale);
}

float Mr_vs_CBR(float CBR, float limite_Heukelom, bool blnEstFondation) {
  const double c = CBR;
  double mr;
  // With limite_Heukelom at 5: CBR 3 gives 30.9; CBR 10 gives 13 × 10^0.69 ≈ 63.7; CBR 20 gives
  // 66.3 ln 20 − 93.2 ≈ 105.4 for a base, otherwise 30.4 ln 20 + 1.9 ≈ 93.0.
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
  // Here the threshold is compared with the modulus itself, so the caller passes it in MPa, not as
  // a CBR.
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
  // A FAS of exactly 1, or of 0 or below, keeps the modulus as given and uses the plain heading.
  const bool summer = FAS != 1.0f && FAS > 0.0f;
  if (summer) {
    // MR 40 with FAS 0.8 gives a summer modulus of 50 MPa.
    summerMR = MR / static_cast<double>(FAS);
    note = QStringLiteral("-> Équivalences d'été (FAS = ") + RoundedText(FAS, 2, locale) + QStringLiteral(")") + kCrLf;
  } else {
    note = QStringLiteral("-> Équivalences :") + kCrLf;
  }
  // A threshold of 20.6 MPa with no base: 50 MPa is between 20.6 and 84.23, so CBR ≈ 7.0 and Cu ≈
  // 211, and the Cu line is left out. MR 30 with FAS 1 gives CBR ≈ 3.4 and Cu ≈ 101 kPa, which is
  // shown.
  const float cbr = CBR_vs_Mr(base::CSng(summerMR), 20.6f, false);
  const float cu = base::CSng(30.0 * static_cast<double>(cbr));
  // FAS 0 or below is no summer factor, but it is not 1 either: the summer modulus line
  // shows the modulus itself.
  if (FAS != 1.0f) note += kIndent + QStringLiteral("Mr = ") + RoundedText(summerMR, 0, locale) + QStringLiteral(" MPa") + kCrLf;
  note += kIndent + QStringLiteral("CBR = ") + RoundedText(cbr, 1, locale) + kCrLf;
  // Cu = 30 × CBR, so 155 kPa corresponds to CBR ≈ 5.17. The Cu line comes last and has no CR LF.
  if (cu <= 155.0f) note += kIndent + QStringLiteral("Cu = ") + RoundedText(cu, 0, locale) + QStringLiteral(" kPa");
  return note;
}

QString ModelEquationText(Flexura::MRModeleEnum Modele, float K1, float K2, float K3, float K4, float FMR, double MR,
                          float H, const QLocale& locale) {
  const auto t = [&locale](double v, int decimals) { return RoundedText(v, decimals, locale); };
  // The comparison is exact: a factor of exactly 1 drops the "FMR ·" prefix and, in most models,
  // the "= MR" result as well.
  const bool unit = FMR == 1.0f;
  const QString F = t(FMR, 2);
  const QString M = t(MR, 0);
  switch (Modele) {
    case Flexura::mrmBB: {
      QString B = QStringLiteral("10^(") + t(K1, 2) + QStringLiteral("-") + t(K2, 3) + QStringLiteral("·T");
      if (K3 != 1.0f) B += QStringLiteral("^") + t(K3, 2);
      B += QStringLiteral(")");
      if (K4 != 0.0f) {
        // K4 is added to the text only for a thickness above 150 mm, but any non-zero K4 switches
        // to the braced form "F·{…}=M".
        if (H > 150.0f) B += QStringLiteral("+") + t(K4, 0);
        return unit ? B + QStringLiteral(" = ") + M : F + QStringLiteral("·{") + B + QStringLiteral("}=") + M;
      }
      return unit ? B + QStringLiteral(" = ") + M : F + QStringLiteral(" · ") + B + QStringLiteral(" = ") + M;
    }
    case Flexura::mrmElastique:
      // The elastic model at unit factor shows K1 alone, without "= MR".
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
      // Other models show MR divided back by the factor: MR 120 with FMR 0.8 reads "0,8 · 150 =
      // 120".
      const QString E = t(base::Div(MR, FMR), 0);
      return unit ? E : F + QStringLiteral(" · ") + E + QStringLiteral(" = ") + M;
    }
  }
}

QString FaultText(const Flexura::AASHTO& design, const base::CalcFault& fault, const QString& ofLayer, bool trial) {
  const QString intro =
      trial ? QStringLiteral("le calcul AASHTO ne pourrait se faire : ") : QStringLiteral("Le calcul AASHTO ne peut se faire : ");
  const QString end = trial ? QString() : QStringLiteral(".");
  const QString error = FaultDescriptionText(fault);
  // A fault with no layer of the design (key below 1 or absent) is taken as a failure of the
  // equivalent-thickness stress analysis.
  if (fault.layer < 1 || !design.LayerExists(fault.layer))
    return intro + QStringLiteral("l'analyse des contraintes par épaisseurs équivalentes n'a pu se faire : ") + error + end;
  const Flexura::AASHTOLayer& l = design.Layer(fault.layer);
  const auto value = [](const char* name, float v) {
    return QString::fromLatin1(name) + QStringLiteral(" = ") + controls::ReasonSingle(v);
  };
  QString quantity;
  QStringList values;
  const std::string q = fault.quantity;
  if (q == "a") {
    quantity = QStringLiteral("le coefficient structural a");
    values << QStringLiteral("Mr = ") + ModulusText(l.MR()) << value("Ka", l.Ka()) << value("Kb", l.Kb())
           << value("aMin", l.aMin()) << value("aMax", l.aMax());
  } else if (q == "SN") {
    quantity = QStringLiteral("le nombre structural SN");
    values << QStringLiteral("H = ") + controls::ReasonSingle(l.H()) + QStringLiteral(" mm") << value("a", l.a())
           << value("m", l.m());
  } else if (q == "W18") {
    quantity = QStringLiteral("le trafic admissible W18");
    values << value("SN", l.SN());
    // The next layer's modulus is listed only when a layer exists below the faulty one.
    if (design.LayerExists(static_cast<std::int16_t>(fault.layer + 1)))
      values << QStringLiteral("le Mr de la couche suivante = ") +
                    ModulusText(design.Layer(static_cast<std::int16_t>(fault.layer + 1)).MR());
  } else {
    quantity = QStringLiteral("le module réversible Mr");
    // The model in the words of the material grid's column, « Modèle »; K1 to K4 and FMR
    // are already the captions the grid and the panel show.
    values << QStringLiteral("le modèle %1").arg(static_cast<int>(l.Modele())) << value("K1", l.K1()) << value("K2", l.K2())
           << value("K3", l.K3()) << value("K4", l.K4()) << value("FMR", l.FMR());
  }
  // Each branch adds at least one value, so takeLast always has an item; the last value is joined
  // with "et": "H = 250 mm, a = 3,4E+38 et m = 1".
  const QString last = values.takeLast();
  const QString listed = values.isEmpty() ? last : values.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
  // The verb follows `trial`: "ne pourrait" for a trial, "ne peut" otherwise.
  return intro + QStringLiteral("%1 %2 (matériau « %3 ») %4 être calculé avec %5 : %6")
                     .arg(quantity, ofLayer, QString::fromStdString(l.Material()),
                          trial ? QStringLiteral("ne pourrait") : QStringLiteral("ne peut"), listed, error) +
         end;
}

}  // namespace aashto
