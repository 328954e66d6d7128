#pragma once
// Texts and correlations of the AASHTO panel that do not need the panel itself: the
// soil-equivalence note of the subgrade, the equation text of a layer's modulus model
// for the report, and the resilient modulus to CBR correlations behind the note.
//
// Numbers are rounded to the decimals asked for, halves to even, and written in the
// general form of `locale` (its decimal separator, no grouping, no trailing zeros).

#include <QLocale>
#include <QString>

#include "base/error.h"
#include "flexura/aashto.h"
#include "flexura/aashto_layer.h"

namespace aashto {

/// `value` rounded to `decimals` (halves to even), in the general form of `locale`.
QString RoundedText(double value, int decimals, const QLocale& locale = QLocale());

/// Resilient modulus (MPa) of a CBR: 10.3 × CBR up to `limite_Heukelom`, then
/// 13 × CBR^0.69 up to 15, then 66.3 ln CBR − 93.2 for a base (`blnEstFondation`) or
/// 30.4 ln CBR + 1.9. Computed in double, returned as a single; a value outside the
/// formulas' domain raises the run-time error (base::errInvalidArgument, base::errOverflow).
float Mr_vs_CBR(float CBR, float limite_Heukelom, bool blnEstFondation);
/// The inverse: the CBR of a modulus (MPa), the threshold given as a modulus.
float CBR_vs_Mr(float Mr, float limite_Heukelom, bool blnEstFondation);

/// The subgrade's note: its CBR and undrained shear strength Cu (kPa) from its
/// effective modulus `MR` (MPa), brought back to summer conditions by `FAS` when FAS is
/// neither 1 nor 0 or below. Lines end with CR LF except the Cu line, which is left out
/// above 155 kPa.
QString SoilEquivalenceNote(double MR, float FAS, const QLocale& locale = QLocale());

/// The equation of a layer's modulus as the report shows it, for example
/// "10^(3,5-0,02·T) = 900" or "0,8 · 8·Theta^0,5 = 120". K1 to K4, FMR and H are the
/// layer's singles (compared exactly: FMR = 1, K3 = 1, K4 = 0, H > 150), MR its modulus.
QString ModelEquationText(Flexura::MRModeleEnum Modele, float K1, float K2, float K3, float K4, float FMR,
                          double MR, float H, const QLocale& locale = QLocale());

/// Why the design gives no results: the quantity `fault` stopped at, of the layer
/// `ofLayer` names ("de la couche 3", "du sol de support"), its material and the values it
/// was computed from, and the error ("Le calcul AASHTO ne peut se faire : le nombre
/// structural SN de la couche 3 (matériau « MG-20 ») ne peut être calculé avec H = 250 mm,
/// a = 3,4E+38 et m = 1 : Dépassement de capacité."). Numbers are the singles the design
/// holds, in their shortest digits, and a modulus, a double, to 7 significant digits
/// (« le Mr de la couche suivante = 91,87473 »), in the user's locale, thousands grouped.
/// A `trial` tells what would fail, as a reason's clause
/// ("le calcul AASHTO ne pourrait se faire : … ne pourrait être calculé …", no period).
QString FaultText(const Flexura::AASHTO& design, const base::CalcFault& fault, const QString& ofLayer,
                  bool trial = false);

}  // namespace aashto
