#include "editors/material_rules.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "base/rounding.h"
#include "base/single.h"
#include "controls/display_format.h"
#include "core/model/project_layer.h"
#include "core/model/variant_number.h"
#include "cryomod/design_rules.h"
#include "flexura/aashto_layer.h"
#include "flexura/mod_mee.h"

namespace shell {

namespace {

// The bounds of "any number" and "no upper limit" of the two moduli bounds, which the
// design keeps in double precision.
constexpr double kNoLimit = Flexura::kNoModulusLimit;
// The same for every other number column: the layers keep it in single precision, which
// holds no larger number (beyond, taking it would overflow).
constexpr double kSingleNoLimit = static_cast<double>(std::numeric_limits<float>::max());
// What bounds a material's dry density beside its solids: the box a layer shows it in.
constexpr const char* kDryDensityBox = "case de la masse volumique sèche d'une couche";
using Flexura::kModulusFloorWithoutMin;
// PrEffective gives the stress point's depth in hundredths as a 32-bit whole number.
constexpr double kPrEffectiveLimit = 21474836.47;

// Whether `x` keeps an upper bound `hi` (a lower bound `lo`). At the largest single, the
// bound of a number the layers keep as a single, `x` is judged as the single it becomes:
// 3.4028235E+38, just above the bound, becomes the bound itself; only a number that would
// become infinite passes it.
bool KeepsUpper(double x, double hi) { return hi == kSingleNoLimit ? x < base::kSingleOverflow : x <= hi; }
bool KeepsLower(double x, double lo) { return lo == -kSingleNoLimit ? x > -base::kSingleOverflow : x >= lo; }

const QString kFourDecimals = QStringLiteral("#0.####");
const QString kOneDecimal = QStringLiteral("#0.#");

// A bound of a range: a fixed number, or the number held by another column of the row. A
// fixed bound that is not the rule's own is named by what gives it ("case de la masse
// volumique sèche").
struct Bound {
  double value = 0;
  const char* column = nullptr;
  const char* named = nullptr;
};
Bound Fixed(double v, const char* named = nullptr) { return Bound{v, nullptr, named}; }
Bound Cell(const char* column) { return Bound{0, column, nullptr}; }

bool IsBlank(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return true;
  return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// The number another column of the row holds; nothing when it is empty or no number.
std::optional<double> CellNumber(const MaterialRowValue& row, const char* column) {
  const QVariant v = row(QString::fromLatin1(column));
  if (IsBlank(v)) return std::nullopt;
  if (core::IsNumberType(v)) {
    const double x = v.toDouble();
    if (!std::isfinite(x)) return std::nullopt;
    return x;
  }
  switch (v.typeId()) {
    case QMetaType::QString: {
      // A number stored as text: written with "." by the program, or as the user typed it.
      const QString t = v.toString().trimmed();
      if (auto x = LocaleNumber(t, QLocale::c())) return x;
      return LocaleNumber(t);
    }
    default:
      return std::nullopt;
  }
}

// A number as a reason names it: the shortest text that reads back to it, in the user's
// locale, a whole number grouped by thousands as every range of the program's reasons. The
// largest single, the bound of a column the layers keep as a single, is named as a value
// is compared with it, as a single: 3,4028235E+38, which a value typed so keeps.
QString ReasonNumber(double x) {
  if (std::fabs(x) == kSingleNoLimit) x = base::ShortestDouble(static_cast<float>(x));
  if (std::isfinite(x) && std::fabs(x) < 1e15 && x == std::trunc(x)) return controls::ReasonNumber(x);
  return FormatMaterialNumber(x, QString());
}

// What gives a bound, for a reason: " (HInitial)", or the words of a fixed bound that is
// not the rule's own; an empty cell whose reader takes a value in its place is named so.
QString FromColumn(const Bound& b, bool defaulted = false) {
  if (b.named != nullptr) return QStringLiteral(" (") + QString::fromUtf8(b.named) + QStringLiteral(")");
  if (b.column == nullptr) return QString();
  if (defaulted)
    return QStringLiteral(" (valeur que le calcul prend pour %1 vide)").arg(QString::fromLatin1(b.column));
  return QStringLiteral(" (") + QString::fromLatin1(b.column) + QStringLiteral(")");
}

// One rule's view of the edit.
struct Edit {
  std::optional<double> number;  // what the locale reads in the text
  bool empty = false;            // nothing typed
  // The text typed, or, for a stored value, the value as a text: made only when a rule
  // reads it, since most read only the number.
  mutable std::optional<QString> text;
  const QVariant* stored = nullptr;
  const MaterialRowValue* row = nullptr;
  // The columns whose empty cell bounds nothing (no reader takes them); none for a typed value.
  const std::function<bool(const QString&)>* unbounding = nullptr;
  // The columns whose empty cell the row gives as the value its reader takes instead.
  const std::function<bool(const QString&)>* defaulted = nullptr;
  // Why the first test that failed on a typed number failed, for the user.
  mutable QString reason;

  const QString& Text() const {
    if (!text)
      text = stored == nullptr || empty                      ? QString()
             : number && core::IsNumberType(*stored) ? FormatMaterialNumber(*number, QString())
                                                             : stored->toString();
    return *text;
  }
  void Refuse(const QString& why) const {
    if (reason.isEmpty()) reason = why;
  }
  std::optional<double> Resolve(const Bound& b) const {
    if (b.column == nullptr) return b.value;
    return CellNumber(*row, b.column);
  }
  // A number in [lo, hi]; a bound from an empty or non-numeric cell refuses.
  bool In(const Bound& lo, const Bound& hi) const {
    if (!number) return false;
    const auto open = [this](const Bound& bound) {
      return bound.column != nullptr && unbounding != nullptr && *unbounding &&
             (*unbounding)(QString::fromLatin1(bound.column));
    };
    auto a = Resolve(lo);
    auto b = Resolve(hi);
    if (!a && open(lo)) a = -kNoLimit;
    if (!b && open(hi)) b = kNoLimit;
    for (const auto& [bound, value] : {std::pair{lo, a}, std::pair{hi, b}}) {
      if (!value) {
        Refuse(QStringLiteral("Valeur refusée : la colonne %1 de cette ligne ne contient pas de nombre")
                   .arg(QString::fromLatin1(bound.column)));
        return false;
      }
    }
    if (!KeepsLower(*number, *a)) {
      Refuse(QStringLiteral("Valeur refusée : le minimum est ") + ReasonNumber(*a) + FromColumn(lo, Defaulted(lo)));
      return false;
    }
    if (!KeepsUpper(*number, *b)) {
      Refuse(QStringLiteral("Valeur refusée : le maximum est ") + ReasonNumber(*b) + FromColumn(hi, Defaulted(hi)));
      return false;
    }
    return true;
  }
  // A column whose empty cell bounds nothing (no reader takes it); never for a typed value.
  bool Unbounding(const char* column) const {
    return unbounding != nullptr && *unbounding && (*unbounding)(QString::fromLatin1(column));
  }
  bool Defaulted(const Bound& b) const {
    return b.column != nullptr && defaulted != nullptr && *defaulted && (*defaulted)(QString::fromLatin1(b.column));
  }
  bool AnyNumber() const { return In(Fixed(-kSingleNoLimit), Fixed(kSingleNoLimit)); }
  // A number above `floor`, which a calculation cannot take (a divisor, a bound of 0);
  // `why`, when given, says what would refuse it.
  bool Above(double floor, const char* why = nullptr) const {
    if (!number) return false;
    if (*number > floor) return true;
    QString reason = QStringLiteral("Valeur refusée : la valeur doit dépasser ") + ReasonNumber(floor);
    if (why != nullptr) reason += QStringLiteral(" (") + QString::fromUtf8(why) + QLatin1Char(')');
    Refuse(reason);
    return false;
  }
  bool EqualsOneOf(std::initializer_list<double> values) const {
    if (!number) return false;
    for (double v : values)
      if (*number == v) return true;
    QStringList shown;
    for (double v : values) shown << ReasonNumber(v);
    const QString last = shown.takeLast();
    Refuse(QStringLiteral("Valeur refusée : valeurs admises ") + shown.join(QStringLiteral(", ")) +
           QStringLiteral(" ou ") + last);
    return false;
  }
  bool CellEmpty(const char* column) const { return IsBlank((*row)(QString::fromLatin1(column))); }
  // A typed value beside an empty partner, on the grid's row, whose empty cells are as
  // they are: its rule takes the value the design takes for the partner. A stored value is
  // judged on a row that already gives an empty cell as what its reader takes in its place
  // (MaterialStoredValueRefusal's `defaulted`): the row alone bounds it.
  bool TypedBesideEmpty(const char* column) const { return stored == nullptr && !empty && CellEmpty(column); }
  // The cell's number equals `v`; an empty or non-numeric cell equals nothing.
  bool CellIs(const char* column, double v) const {
    const auto x = CellNumber(*row, column);
    return x && *x == v;
  }
  // The cell's number taken as a whole number (halves to even) equals `v`.
  bool CellWholeIs(const char* column, double v) const {
    const auto x = CellNumber(*row, column);
    return x && std::nearbyint(*x) == v;
  }
};

// A coefficient as the design takes it, a single (beyond one, an infinite single).
float AsSingle(double x) {
  if (!base::FitsSingle(x)) return std::copysign(std::numeric_limits<float>::infinity(), x);
  return base::CSng(x);
}

// A modulus the design computes from the coefficients of the row, with the typed value in
// place of the column `typed` ("K1", "K2", "K3"; none for a typed model), must be one it
// can compute: an asphalt's (model 10), 10^(K1 − K2·T^K3), at every reference
// temperature; a K-theta material's (model 30), K1·θ^K2, at every bulk stress the design
// starts a layer from.
bool ModulusComputable(const Edit& e, const char* typed) {
  const std::optional<double> model = typed == nullptr ? e.number : CellNumber(*e.row, "Modele");
  const auto coefficient = [&](const char* column) {
    if (typed != nullptr && std::strcmp(column, typed) == 0) return AsSingle(e.number.value_or(0.0));
    return AsSingle(CellNumber(*e.row, column).value_or(0.0));  // an empty coefficient is 0 to the design
  };
  // The coefficients as the reason names them: "K1 = 4,14 ; K2 = 0,03".
  const auto named = [&](std::initializer_list<const char*> columns) {
    QStringList parts;
    for (const char* c : columns)
      parts << QStringLiteral("%1 = %2").arg(QString::fromLatin1(c),
                                             QLocale().toString(static_cast<double>(coefficient(c)), 'g', 7));
    return parts.join(QStringLiteral(" ; "));
  };
  if (model == 10.0) {
    if (Flexura::AsphaltModulusWithinRange(coefficient("K1"), coefficient("K2"), coefficient("K3"))) return true;
    e.Refuse(QStringLiteral("Valeur refusée : le module 10^(K1-K2·T^K3) du béton bitumineux (%1) ne pourrait être "
                            "calculé de %2 à %3 °C")
                 .arg(named({"K1", "K2", "K3"}), ReasonNumber(Flexura::kAsphaltTemperatureMin),
                      ReasonNumber(Flexura::kAsphaltTemperatureMax)));
    return false;
  }
  if (model == 30.0) {
    if (Flexura::KThetaModulusWithinRange(coefficient("K1"), coefficient("K2"))) return true;
    e.Refuse(QStringLiteral("Valeur refusée : le module K1·theta^K2 (%1) ne pourrait être calculé pour les "
                            "contraintes du calcul (il doit rester un nombre d'au plus 10^%2 MPa)")
                 .arg(named({"K1", "K2"}), ReasonNumber(Flexura::kAsphaltModulusExponentMax)));
    return false;
  }
  return true;
}

using Rule = bool (*)(const Edit&);

struct RuleEntry {
  Rule accepts;
  const QString* format;  // nullptr: the column keeps its plain display
};

// The lower and upper columns of a pair whose partner may be empty (MRmin/MRmax,
// aMin/aMax): with no partner any positive number, else the partner bounds the value. A
// stored value whose empty partner nothing reads is bounded by it no more than by the
// layer's own floor of 0.
bool LowerOfPair(const Edit& e, bool partnerEmpty, const char* partner, double noLimit) {
  if (e.empty) return true;
  if (partnerEmpty && e.Unbounding(partner)) return e.In(Fixed(0), Fixed(noLimit));
  if (partnerEmpty) return e.In(Fixed(0.0001), Fixed(noLimit));
  return e.In(Fixed(0), Cell(partner));
}
bool UpperOfPair(const Edit& e, bool partnerEmpty, const char* partner, double noLimit) {
  if (e.empty) return true;
  if (partnerEmpty && e.Unbounding(partner)) return e.In(Fixed(0), Fixed(noLimit));
  if (partnerEmpty) return e.In(Fixed(0.0001), Fixed(noLimit));
  return e.In(Cell(partner), Fixed(noLimit));
}

// A conductivity model needs its conductivity unless the model computes it (0 means the
// stored value is used). The frost simulation takes a material only with a model of each
// conductivity: an empty one would make a row no layer can take, and a saved project
// that would not open again.
bool ConductivityModel(const Edit& e, const char* conductivity) {
  if (e.empty) {
    e.Refuse(QStringLiteral("Valeur requise : la simulation du gel calcule la conductivité d'après ce modèle"));
    return false;
  }
  if (!e.CellEmpty(conductivity)) return e.In(Fixed(0), Fixed(6));
  // Model 0 takes the conductivity of the row, which it has not.
  return e.In(Fixed(1, std::strcmp(conductivity, "Ku") == 0 ? "Ku est vide : le modèle 0 prend sa valeur"
                                                            : "Kf est vide : le modèle 0 prend sa valeur"),
              Fixed(6));
}

// A conductivity the model of the row reads (model 0) must be given.
bool StoredConductivity(const Edit& e, const char* model) {
  if (e.In(Fixed(0), Fixed(kSingleNoLimit))) return true;
  if (!e.empty) return false;
  if (!e.CellIs(model, 0)) return true;
  e.Refuse(QStringLiteral("Valeur requise : %1 vaut 0, le modèle qui prend la conductivité inscrite ici")
               .arg(QString::fromLatin1(model)));
  return false;
}

// A coefficient of the frost simulation's conductivity models (KappaKu, Chi ...): a number
// from 0.0001 to 25, which may be left empty unless a model of the row's `models` columns
// (taken as a whole number) is one of `needing`, whose computation of `computes` ("kr avec
// KappaKu") reads it; the reason then names that model.
bool ModelCoefficient(const Edit& e, std::initializer_list<const char*> models, std::initializer_list<double> needing,
                      const char* computes) {
  if (e.In(Fixed(0.0001), Fixed(25))) return true;
  if (!e.empty) return false;
  QStringList named;
  double model = 0;
  for (const char* column : models)
    for (const double v : needing)
      if (e.CellWholeIs(column, v)) {
        named << QString::fromLatin1(column);
        model = v;
      }
  if (named.isEmpty()) return true;
  const QString verb = named.size() > 1 ? QStringLiteral("valent") : QStringLiteral("vaut");
  e.Refuse(QStringLiteral("Valeur requise : %1 %2 %3, le modèle qui calcule %4")
               .arg(named.join(QStringLiteral(" et ")), verb, ReasonNumber(model), QString::fromUtf8(computes)));
  return false;
}

const QHash<QString, RuleEntry>& Rules() {
  static const QHash<QString, RuleEntry> rules = [] {
    QHash<QString, RuleEntry> r;
    auto add = [&r](const char* name, Rule rule, const QString* format) {
      r.insert(QString::fromLatin1(name).toLower(), RuleEntry{rule, format});
    };
    const QString* f4 = &kFourDecimals;

    add("Modele", [](const Edit& e) { return e.EqualsOneOf({10, 20, 30, 40}) && ModulusComputable(e, nullptr); },
        nullptr);
    // The modulus bounds compare with the partner cell's text, so an empty text counts as
    // an empty partner.
    // A layer of the design takes no modulus bound of 0 (it refuses the layer): with MRmax
    // given, MRmin goes down to it, not to it included.
    add("MRmin",
        [](const Edit& e) {
          return LowerOfPair(e, e.CellEmpty("MRmax"), "MRmax", kNoLimit) &&
                 (e.empty || e.Above(0, "une couche du calcul AASHTO ne prend pas un module minimal nul"));
        },
        f4);
    // Without MRmin the design takes 1 MPa for it (its own floor): a typed MRmax goes down
    // to that, not below, or no layer could take the material.
    add("MRmax",
        [](const Edit& e) {
          if (e.TypedBesideEmpty("MRmin"))
            return e.In(Fixed(kModulusFloorWithoutMin, "valeur que le calcul prend pour MRmin vide"), Fixed(kNoLimit));
          return UpperOfPair(e, e.CellEmpty("MRmin"), "MRmin", kNoLimit);
        },
        f4);
    add("FAS", [](const Edit& e) { return e.In(Fixed(-1), Fixed(2)); }, f4);
    add("FMRMin", [](const Edit& e) { return e.In(Fixed(0.0001), Fixed(1)); }, f4);
    // The design refuses a factor of 0 (a row without FMRMin goes down to 0).
    add("FMRInitial", [](const Edit& e) { return e.In(Cell("FMRMin"), Cell("FMRMax")) && e.Above(0); }, f4);
    add("FMRMax", [](const Edit& e) { return e.In(Fixed(1), Fixed(kSingleNoLimit)); }, f4);
    add("K0", [](const Edit& e) { return e.In(Fixed(0), Fixed(kSingleNoLimit)); }, f4);
    add("K1", [](const Edit& e) { return e.In(Fixed(0.1), Fixed(kSingleNoLimit)) && ModulusComputable(e, "K1"); },
        f4);
    add("K2",
        [](const Edit& e) {
          return (e.AnyNumber() && ModulusComputable(e, "K2")) || (e.empty && e.CellIs("Modele", 20));
        },
        f4);
    add("K3",
        [](const Edit& e) {
          return (e.AnyNumber() && ModulusComputable(e, "K3")) || (e.empty && !e.CellIs("Modele", 10));
        },
        f4);
    add("K4", [](const Edit& e) { return e.AnyNumber() || e.empty; }, f4);
    add("Cvalue", [](const Edit& e) { return e.In(Fixed(0.0001), Fixed(kSingleNoLimit)); }, f4);
    // Without aMax the design limits the coefficient to the value it takes for it.
    add("aMin",
        [](const Edit& e) {
          if (e.TypedBesideEmpty("aMax"))
            return e.In(Fixed(0.0001), Fixed(base::kNoValue, "valeur que le calcul prend pour aMax vide"));
          return LowerOfPair(e, e.CellEmpty("aMax"), "aMax", kSingleNoLimit);
        },
        f4);
    add("aMax", [](const Edit& e) { return UpperOfPair(e, e.CellEmpty("aMin"), "aMin", kSingleNoLimit); }, f4);
    Rule layerConstant = [](const Edit& e) {
      if (e.AnyNumber()) return true;
      if (!e.empty) return false;
      const QVariant couches = (*e.row)(QStringLiteral("Couches"));
      const bool subgradeOnly = !IsBlank(couches) && couches.toString() == QLatin1String("8");
      return subgradeOnly || e.CellIs("AASHTO1993", -1) || e.CellIs("AASHTO1993", 0);
    };
    add("Ka", layerConstant, f4);
    add("Kb", layerConstant, f4);
    add("m", [](const Edit& e) { return e.In(Fixed(0), Fixed(1)); }, f4);
    add("HMin", [](const Edit& e) { return e.In(Fixed(0.001), Cell("HInitial")); }, f4);
    add("HInitial", [](const Edit& e) { return e.In(Cell("HMin"), Cell("HMax")); }, f4);
    add("HMax", [](const Edit& e) { return e.In(Cell("HInitial"), Fixed(kSingleNoLimit)); }, f4);
    add("Hincrement", [](const Edit& e) { return e.In(Fixed(0.1), Fixed(kSingleNoLimit)); }, f4);
    add("PrEffective", [](const Edit& e) { return e.In(Fixed(-kPrEffectiveLimit), Fixed(kPrEffectiveLimit)); }, f4);
    add("FS", [](const Edit& e) { return e.In(Fixed(0), Fixed(2)); }, f4);
    add("CoutUnitaire", [](const Edit& e) { return e.In(Fixed(0), Fixed(modCosts::kUnitCostMax)); }, f4);
    add("UnitesCout",
        [](const Edit& e) {
          for (const char* unit : {"$/tonne", "$/m2", "$/m3"})
            if (e.Text().compare(QLatin1String(unit), Qt::CaseInsensitive) == 0) return true;
          e.Refuse(QStringLiteral("Unité attendue : $/tonne, $/m2 ou $/m3"));
          return false;
        },
        nullptr);
    // A layer takes its material's dry density into a box that holds no more.
    add("MVsecInitial",
        [](const Edit& e) {
          return e.In(Fixed(0.005), Cell("MVsolidesInitial")) &&
                 e.In(Fixed(0.005), Fixed(Cryomod::kDryDensityMax, kDryDensityBox));
        },
        f4);
    add("MVsolidesMin", [](const Edit& e) { return e.In(Cell("MVsecInitial"), Cell("MVsolidesInitial")); }, f4);
    add("MVsolidesInitial", [](const Edit& e) { return e.In(Cell("MVsolidesMin"), Cell("MVsolidesMax")); }, f4);
    add("MVsolidesMax", [](const Edit& e) { return e.In(Cell("MVsolidesInitial"), Fixed(25)); }, f4);
    add("Lfmin", [](const Edit& e) { return e.In(Fixed(0), Fixed(kSingleNoLimit)); }, &kOneDecimal);
    add("nmin", [](const Edit& e) { return e.In(Fixed(0), Cell("nmax")); }, f4);
    add("nmax", [](const Edit& e) { return e.In(Cell("nmin"), Fixed(1)); }, f4);
    add("Poisson", [](const Edit& e) { return e.In(Fixed(0), Fixed(0.5)); }, f4);
    // A water content is a fraction of 1: a layer refuses more, so the grid must too.
    add("FrEauInitial", [](const Edit& e) { return e.In(Fixed(0), Fixed(1)); }, f4);
    add("VbeMin", [](const Edit& e) { return e.In(Fixed(0), Cell("VbeInitial")); }, f4);
    add("VbeInitial", [](const Edit& e) { return e.In(Cell("VbeMin"), Cell("VbeMax")); }, f4);
    add("VbeMax", [](const Edit& e) { return e.In(Cell("VbeInitial"), Fixed(1)); }, f4);
    add("SsMin", [](const Edit& e) { return e.In(Fixed(0.0001), Cell("SsInitial")); }, f4);
    add("SsInitial", [](const Edit& e) { return e.In(Cell("SsMin"), Cell("SsMax")); }, f4);
    add("SsMax", [](const Edit& e) { return e.In(Cell("SsInitial"), Fixed(150)); }, f4);
    add("SPomin", [](const Edit& e) { return e.In(Fixed(0), Cell("SPoInitial")); }, f4);
    add("SPoInitial", [](const Edit& e) { return e.In(Cell("SPomin"), Cell("SPomax")); }, f4);
    add("SPomax", [](const Edit& e) { return e.In(Cell("SPoInitial"), Fixed(25)); }, f4);
    add("aSPmin", [](const Edit& e) { return e.In(Fixed(0), Cell("aSPInitial")); }, f4);
    add("aSPInitial", [](const Edit& e) { return e.In(Cell("aSPmin"), Cell("aSPmax")); }, f4);
    add("aSPmax", [](const Edit& e) { return e.In(Cell("aSPInitial"), Fixed(25)); }, f4);
    // The simulation refuses a heat capacity of 0.
    // A layer's heat capacity is a single: at the densest a layer may be, it must stay one.
    add("Cms",
        [](const Edit& e) {
          if (!(e.In(Fixed(0), Fixed(kSingleNoLimit)) && e.Above(0))) return false;
          if (Cryomod::SolidsHeatCapacityTaken(*e.number)) return true;
          e.Refuse(QStringLiteral("Valeur refusée : le maximum est ") +
                   ReasonNumber(base::ShortestDouble(Cryomod::SolidsHeatCapacityMax())) +
                   QStringLiteral(" (une couche de %1 t/m³ n'aurait plus une capacité calorifique que le calcul "
                                  "peut tenir)")
                       .arg(ReasonNumber(Cryomod::kDryDensityMax)));
          return false;
        },
        f4);
    add("OptKu", [](const Edit& e) { return ConductivityModel(e, "Ku"); }, nullptr);
    add("Ku", [](const Edit& e) { return StoredConductivity(e, "OptKu"); }, f4);
    add("OptKf", [](const Edit& e) { return ConductivityModel(e, "Kf"); }, nullptr);
    add("Kf", [](const Edit& e) { return StoredConductivity(e, "OptKf"); }, f4);
    add("ksMin", [](const Edit& e) { return e.In(Fixed(0), Cell("ksInitial")); }, f4);
    add("ksInitial", [](const Edit& e) { return e.In(Cell("ksMin"), Cell("ksMax")); }, f4);
    add("ksMax", [](const Edit& e) { return e.In(Cell("ksInitial"), Fixed(25)); }, f4);
    add("KappaKu", [](const Edit& e) { return ModelCoefficient(e, {"OptKu"}, {3, 4}, "kr avec KappaKu"); }, f4);
    add("KappaKf", [](const Edit& e) { return ModelCoefficient(e, {"OptKf"}, {3, 4}, "kr avec KappaKf"); }, f4);
    Rule dryConductivity = [](const Edit& e) {
      return ModelCoefficient(e, {"OptKu", "OptKf"}, {4}, "ksec avec Chi et Eta");
    };
    add("Chi", dryConductivity, f4);
    add("Eta", dryConductivity, f4);
    add("SrCritique", [](const Edit& e) { return e.In(Fixed(0), Fixed(10)); }, f4);
    add("Tf", [](const Edit& e) { return e.In(Fixed(-1), Fixed(0)); }, f4);
    add("AASHTO1993", [](const Edit& e) { return e.EqualsOneOf({-1, 0, 1, 2}); }, nullptr);
    // Frost-method flags.
    add("Gel1993", [](const Edit& e) { return e.EqualsOneOf({-1, 0, 1}); }, nullptr);
    add("Gel1994", [](const Edit& e) { return e.EqualsOneOf({-1, 0, 1}); }, nullptr);
    add("Gel2005", [](const Edit& e) { return e.EqualsOneOf({1, 2}); }, nullptr);
    return r;
  }();
  return rules;
}

const RuleEntry* FindRule(const QString& column) {
  const auto it = Rules().constFind(column.trimmed().toLower());
  return it == Rules().constEnd() ? nullptr : &it.value();
}

// The rules a stored row is held to where they differ from the grid's: the reference
// database delivered with the program goes beyond the grid's fixed bounds of the specific
// surface, with values the simulation takes (0 m²/g as the lowest of its materials without
// fines, the asphalts, the insulation and the rock; 160 and 200 m²/g as the highest of a
// clay and of the organic soil). A stored row keeps within the simulation's own bounds:
// the surface and its upper bound, which the surface's box takes as its maximum, stay
// below 1000 m²/g as the singles the layer keeps.
bool SurfaceTaken(const Edit& e) {
  if (Cryomod::SpecificSurfaceTaken(*e.number)) return true;
  e.Refuse(QStringLiteral("Valeur refusée : la valeur doit rester sous ") +
           ReasonNumber(static_cast<double>(Cryomod::kSpecificSurfaceLimit)));
  return false;
}

Rule StoredRule(const QString& column) {
  const QString name = column.trimmed();
  if (name.compare(QLatin1String("SsMin"), Qt::CaseInsensitive) == 0)
    return [](const Edit& e) { return e.In(Fixed(0), Cell("SsInitial")); };
  if (name.compare(QLatin1String("SsInitial"), Qt::CaseInsensitive) == 0)
    return [](const Edit& e) { return e.In(Cell("SsMin"), Cell("SsMax")) && SurfaceTaken(e); };
  if (name.compare(QLatin1String("SsMax"), Qt::CaseInsensitive) == 0)
    return [](const Edit& e) { return e.In(Cell("SsInitial"), Fixed(kNoLimit)) && SurfaceTaken(e); };
  return nullptr;
}

}  // namespace

std::optional<QString> MaterialValueRefusal(const QString& column, const QString& text, const MaterialRowValue& row) {
  const RuleEntry* rule = FindRule(column);
  if (rule == nullptr) return QStringLiteral("Cette colonne ne peut pas être modifiée ici");
  const MaterialRowValue none = [](const QString&) { return QVariant(); };
  Edit e;
  e.text = text;
  e.number = LocaleNumber(text);
  e.empty = text.trimmed().isEmpty();
  e.row = row ? &row : &none;
  if (rule->accepts(e)) return std::nullopt;
  if (!e.reason.isEmpty()) return e.reason;
  if (e.empty) return QStringLiteral("Valeur requise");
  if (!e.number) return QStringLiteral("Nombre attendu");
  return QStringLiteral("Valeur refusée");
}

std::optional<QString> MaterialStoredValueRefusal(const QString& column, const QVariant& value,
                                                  const MaterialRowValue& row,
                                                  const std::function<bool(const QString&)>& unbounding,
                                                  const std::function<bool(const QString&)>& defaulted) {
  const RuleEntry* entry = FindRule(column);
  Rule accepts = StoredRule(column);
  if (accepts == nullptr && entry != nullptr) accepts = entry->accepts;
  if (accepts == nullptr) return std::nullopt;
  const MaterialRowValue none = [](const QString&) { return QVariant(); };
  // The stored value read as the rules read the cells of the row.
  const MaterialRowValue self = [&value](const QString&) { return value; };
  Edit e;
  e.empty = IsBlank(value);
  e.number = CellNumber(self, "");
  e.stored = &value;
  e.row = row ? &row : &none;
  e.unbounding = &unbounding;
  e.defaulted = &defaulted;
  if (accepts(e)) return std::nullopt;
  if (!e.reason.isEmpty()) return e.reason;
  if (e.empty) return QStringLiteral("Valeur requise");
  if (!e.number) return QStringLiteral("Nombre attendu");
  return QStringLiteral("Valeur refusée");
}

bool MaterialColumnHasRule(const QString& column) { return FindRule(column) != nullptr; }

std::optional<QString> MaterialEditRefusal(const QString& column, const QString& text, const QVariant& value,
                                           const MaterialRowValue& row, const MaterialRowJudge& judge) {
  if (std::optional<QString> own = MaterialValueRefusal(column, text, row)) return own;
  if (!judge) return std::nullopt;
  // The row as it would stand, the new value among the others.
  const MaterialRowValue after = [&](const QString& name) {
    return name.compare(column.trimmed(), Qt::CaseInsensitive) == 0 ? value : row(name);
  };
  return judge(column.trimmed(), row, after);
}

bool MaterialValueAccepted(const QString& column, const QString& text, const MaterialRowValue& row) {
  return !MaterialValueRefusal(column, text, row).has_value();
}

std::vector<MaterialValueBroughtWithin> MaterialValuesBroughtWithin(const MaterialRowValue& row) {
  // Each rule and the side of it another column, or a layer's box, can move; the order
  // settles a chain: the dry density first, whose new value then bounds the solids' minimum.
  struct Movable {
    const char* column;
    const char* bound;  // nullptr: the fixed bound `fixed`, which `named` names
    double fixed;
    const char* named;
    bool maximum;
  };
  static constexpr Movable kMovable[] = {{"MVsecInitial", nullptr, Cryomod::kDryDensityMax, kDryDensityBox, true},
                                         {"MVsecInitial", "MVsolidesInitial", 0, nullptr, true},
                                         {"MVsolidesMin", "MVsecInitial", 0, nullptr, false},
                                         {"FMRInitial", "FMRMin", 0, nullptr, false},
                                         {"FMRInitial", "FMRMax", 0, nullptr, true}};
  std::vector<MaterialValueBroughtWithin> moved;
  const MaterialRowValue now = [&](const QString& name) -> QVariant {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      if (it->column.compare(name, Qt::CaseInsensitive) == 0) return it->kept;
    return row(name);
  };
  for (const Movable& m : kMovable) {
    const QString column = QString::fromLatin1(m.column);
    const QString boundColumn = m.bound == nullptr ? QString() : QString::fromLatin1(m.bound);
    const std::optional<double> value = CellNumber(now, m.column);
    const std::optional<double> bound = m.bound == nullptr ? std::optional<double>(m.fixed) : CellNumber(now, m.bound);
    if (!value || !bound) continue;
    if (m.maximum ? !(*value > *bound) : !(*value < *bound)) continue;
    // Only to a bound that keeps its own rule, and only where the value then keeps its
    // whole rule: anything else is a row no grid wrote, left for the rules to refuse.
    if (m.bound != nullptr && MaterialStoredValueRefusal(boundColumn, now(boundColumn), now)) continue;
    moved.push_back({column, *value, boundColumn, m.named == nullptr ? QString() : QString::fromUtf8(m.named), *bound,
                     m.maximum});
    if (MaterialStoredValueRefusal(column, QVariant(*bound), now)) moved.pop_back();
  }
  return moved;
}

QString MaterialColumnFormat(const QString& column) {
  const RuleEntry* rule = FindRule(column);
  return rule != nullptr && rule->format != nullptr ? *rule->format : QString();
}

QString RecordEdition(const QString& log, const QString& column) {
  const QString trimmed = log.trimmed();
  const QString name = column.trimmed();
  if (trimmed.isEmpty()) return name;
  return EditionLogged(trimmed, name) ? log : trimmed + QStringLiteral(", ") + name;
}

bool EditionLogged(const QString& log, const QString& column) {
  // Whole items: a name that is part of a longer one ("Ka" of "KappaKu") is not logged.
  const QString name = column.trimmed();
  const QStringList items = log.split(QLatin1Char(','));
  return std::any_of(items.begin(), items.end(), [&name](const QString& item) {
    return item.trimmed().compare(name, Qt::CaseInsensitive) == 0;
  });
}

std::optional<double> LocaleNumber(const QString& text, const QLocale& locale) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double x = locale.toDouble(t, &ok);
  if (!ok || !std::isfinite(x)) return std::nullopt;
  return x;
}

QString FormatMaterialNumber(double value, const QString& pattern, const QLocale& locale) {
  QLocale plain = locale;
  plain.setNumberOptions(QLocale::OmitGroupSeparator);
  // From 10^15 on, a column's pattern would write digits that are not the number's (and
  // a cell shows the head of a row of 39 of them): the number shows in its exponent form.
  if (pattern.isEmpty() || !std::isfinite(value) || std::fabs(value) >= 1e15) {
    return plain.toString(value, std::fabs(value) < 1e15 ? 'f' : 'g', QLocale::FloatingPointShortest);
  }
  const qsizetype point = pattern.indexOf(u'.');
  const QString whole = point < 0 ? pattern : pattern.left(point);
  const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
  const int minWhole = static_cast<int>(whole.count(u'0'));
  const int maxDecimals = static_cast<int>(fraction.count(u'#') + fraction.count(u'0'));
  const int minDecimals = static_cast<int>(fraction.count(u'0'));

  // Rounded as printf rounds the binary value (an exact tie to even); "." and no
  // grouping until the end.
  char buffer[400];
  const auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxDecimals);
  if (done.ec != std::errc()) return plain.toString(value, 'g', QLocale::FloatingPointShortest);
  QString text = QString::fromLatin1(buffer, done.ptr - buffer);
  bool negative = text.startsWith(u'-');
  if (negative) text.remove(0, 1);
  qsizetype dot = text.indexOf(u'.');
  QString intPart = dot < 0 ? text : text.left(dot);
  QString decPart = dot < 0 ? QString() : text.mid(dot + 1);
  while (decPart.size() > minDecimals && decPart.endsWith(u'0')) decPart.chop(1);
  if (intPart == QLatin1String("0") && minWhole == 0 && !decPart.isEmpty()) intPart.clear();
  while (intPart.size() < minWhole) intPart.prepend(u'0');
  // A value that rounds to zero is shown without a sign.
  if (negative && intPart.count(u'0') == intPart.size() && decPart.count(u'0') == decPart.size()) negative = false;
  QString out = intPart;
  if (!decPart.isEmpty()) out += plain.decimalPoint() + decPart;
  if (out.isEmpty()) out = QStringLiteral("0");
  if (negative) out.prepend(plain.negativeSign());
  return out;
}

}  // namespace shell
