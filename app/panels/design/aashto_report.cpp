#include "panels/design/aashto_report.h"

#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

#include "base/rounding.h"
#include "panels/design/aashto_rules.h"
#include "panels/design/aashto_texts.h"

namespace aashto {

namespace {

using Flexura::AASHTO;
using Flexura::AASHTOLayer;

// Singles reach the database as the doubles they stand for.
QVariant Sng(float v) { return QVariant(static_cast<double>(v)); }
QVariant Opt(std::optional<double> v) { return v ? QVariant(*v) : QVariant(); }
QVariant Opt(std::optional<float> v) { return v ? Sng(*v) : QVariant(); }

// The upper bounds of a material left empty are no bounds: the design takes its "no value"
// marker for them, which the report leaves blank rather than print as a number.
using aashto::kNoCoefficientLimit;
using aashto::kNoModulusLimit;

using Columns = std::vector<std::pair<const char*, QVariant>>;

void InsertRow(const core::Connection& conn, const char* table, const Columns& columns) {
  QStringList names;
  QStringList marks;
  QVariantList values;
  for (const auto& [name, value] : columns) {
    names << QString::fromLatin1(name);
    marks << QStringLiteral("?");
    values << value;
  }
  core::Execute(conn,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QString::fromLatin1(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
}

// The equation of the layer's modulus, as computed; none when its numbers cannot be
// written (a modulus far beyond any material's).
QVariant Equation(const AASHTOLayer& l, const QLocale& locale) {
  try {
    return ModelEquationText(l.Modele(), l.K1(), l.K2(), l.K3(), l.K4(), l.FMR(), l.MR(), l.H(), locale);
  } catch (const base::Error&) {
    return QVariant();
  }
}

}  // namespace

void WriteReport(const core::Connection& conn, const AASHTO* design, std::optional<float> PSIi,
                 std::optional<float> PSIf, bool calculated, const RowKeyMap& rows, const QString& whyNot,
                 const QLocale& locale) {
  core::DeleteAllRows(conn, QStringLiteral("AASHTOParametres"));
  core::DeleteAllRows(conn, QStringLiteral("AASHTOCouches"));
  core::Execute(conn, QStringLiteral("UPDATE SelectionSections SET AASHTO = ?"), {QVariant(design != nullptr)});
  if (!design) return;

  // R in percent and ECAS in millions, as the panel shows them.
  const std::optional<double> r = design->R();
  const std::optional<double> ecas = design->ECAS();
  InsertRow(conn, "AASHTOParametres",
            {{"PSIi", Opt(PSIi)},
             {"PSIf", Opt(PSIf)},
             {"DPSI", Opt(design->DPSI())},
             {"So", Opt(design->So())},
             {"R", r ? Sng(base::CSng(*r * 100.0)) : QVariant()},
             {"ZR", Sng(design->ZR())},
             {"ECAS", ecas ? QVariant(*ecas / 1000000.0) : QVariant()},
             {"Vitesse", design->Vitesse() ? QVariant(static_cast<int>(base::CInt(*design->Vitesse()))) : QVariant()},
             // The word goes with the parameters, which always have their row: a design
             // without its traffic class or traffic has no layer rows to carry it.
             {"RapportMSG", calculated || whyNot.isEmpty() ? QVariant() : QVariant(whyNot)}});

  if (!design->DPSI() || !ecas || !r || !design->So() || !design->TBB() || design->NbLayers() < 1) return;
  const std::int16_t n = design->NbLayers();
  for (std::int16_t k = 1; k <= n; ++k) {
    const AASHTOLayer& l = design->Layer(k);
    const std::optional<int> row = rows.Row(k);
    const bool subgrade = k == n;
    const auto above = [subgrade](const QVariant& v) { return subgrade ? QVariant() : v; };
    // A design without results of its inputs (no design traffic) holds zeros or those of
    // former inputs: nothing of them is printed.
    const auto result = [calculated](const QVariant& v) { return calculated ? v : QVariant(); };
    const QVariant equation = calculated ? Equation(l, locale) : QVariant();
    InsertRow(conn, "AASHTOCouches",
              {{"NoCouche", row ? QVariant(*row) : QVariant()},
               // A FAS of 0 or below means none: the column stays unset.
               {"FAS", l.FAS() > 0.0f ? Sng(l.FAS()) : QVariant()},
               {"FMR", Sng(l.FMR())},
               {"MRMin", QVariant(l.MRMin())},
               {"MRMax", l.MRMax() == kNoModulusLimit ? QVariant() : QVariant(l.MRMax())},
               {"Mr", result(QVariant(l.MR()))},
               {"Materiau", QString::fromStdString(l.Material())},
               {"Modele", QVariant(static_cast<int>(l.Modele()))},
               {"ModeleEq", equation},
               {"K0", Sng(l.K0())},
               {"K1", Sng(l.K1())},
               {"K2", Sng(l.K2())},
               {"K3", Sng(l.K3())},
               {"K4", Sng(l.K4())},
               {"MVsec", Sng(l.MVsec())},
               {"FrEau", Sng(l.FrEau())},
               {"Poisson", Sng(l.Poisson())},
               {"H", above(Sng(l.H()))},
               {"Ka", above(Sng(l.Ka()))},
               {"kb", above(Sng(l.Kb()))},
               {"a", above(result(Sng(l.a())))},
               {"m", above(Sng(l.m()))},
               {"SN", above(result(Sng(l.SN())))},
               {"W18", above(result(QVariant(l.W18() / 1000000.0)))},
               {"Valide", above(result(QString::fromLatin1(l.W18Valide() ? "1" : "0")))},
               {"AMin", above(Sng(l.aMin()))},
               {"AMax", l.aMax() == kNoCoefficientLimit ? QVariant() : above(Sng(l.aMax()))}});
  }
}

}  // namespace aashto
