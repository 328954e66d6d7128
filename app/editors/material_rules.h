#pragma once
// What may be typed into a column of the materials table, how an edited column is shown
// afterwards, and the log of edited columns that each material row keeps.
//
// The rules are shared by the grids over the materials table: the advanced-parameter
// editor of a project (its working copy) and the unit-cost grid of the reference
// database. Numbers are typed in the user's locale.

#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace shell {

/// The value stored in another column of the edited row, looked up by name without
/// regard to case; a null QVariant when that cell is empty or the row has no such column.
using MaterialRowValue = std::function<QVariant(const QString& column)>;

/// Whether `text`, typed into the column `column` of a material row, may be stored.
/// A column without a rule refuses every value. A bound taken from another column of the
/// row refuses every number while that column is empty or holds no number.
bool MaterialValueAccepted(const QString& column, const QString& text, const MaterialRowValue& row);

/// Why `text` may not be stored in the column, in French for the user ("Nombre attendu",
/// "Valeur refusée : le maximum est 5000 (MRmax)", "Valeur refusée : valeurs admises 10,
/// 20, 30 ou 40" ...); nothing when it may.
std::optional<QString> MaterialValueRefusal(const QString& column, const QString& text, const MaterialRowValue& row);

/// How the layers of a project judge the row of one of its materials edited in column
/// `column`: why the row `after` could not be what a layer, a calculation or the opening of
/// the project's file takes, where the row `before` could (each column as the layers read
/// it, an empty one as the value a reader takes in its place); nothing when it can.
using MaterialRowJudge = std::function<std::optional<QString>(const QString& column, const MaterialRowValue& before,
                                                              const MaterialRowValue& after)>;

/// Why `text`, typed into the column `column` of a material row, may not be stored: the
/// column's own rule (MaterialValueRefusal), then the whole row as `judge` takes it (the
/// layers of the project whose materials the grid shows), when one is given. `value` is
/// what the cell would hold (a number, a text, or a null QVariant for an empty cell). A grid
/// without a judge holds each cell to its own rule only: the unit-cost grid of the
/// reference database, whose columns no other rule reads.
std::optional<QString> MaterialEditRefusal(const QString& column, const QString& text, const QVariant& value,
                                           const MaterialRowValue& row, const MaterialRowJudge& judge = {});

/// Whether the column has a rule in the table above (its name compared without case).
bool MaterialColumnHasRule(const QString& column);

/// Why the value stored in the column `column` of a material row (a number, a text, or
/// a null QVariant for an empty cell) breaks the rule a typed value of that column is held
/// to, the row's other columns given by `row`; nothing when it keeps it, or when the column
/// has no rule. What reaches a layer through another door than the grid (the reference
/// database, a project file's material rows) is held to the same rule as what is typed.
/// A bound taken from a column for which `unbounding` is true (a column nothing reads)
/// bounds nothing while that column is empty. A bound taken from a column for which
/// `defaulted` is true (an empty cell `row` gives as the value its reader takes instead)
/// is named as that value.
std::optional<QString> MaterialStoredValueRefusal(const QString& column, const QVariant& value,
                                                  const MaterialRowValue& row,
                                                  const std::function<bool(const QString&)>& unbounding = {},
                                                  const std::function<bool(const QString&)>& defaulted = {});

/// A value of a material row brought to the bound its rule takes from another column, or
/// from a layer's box.
struct MaterialValueBroughtWithin {
  QString column;   ///< the column brought within
  double value;     ///< what the row gave
  QString bound;    ///< the column that gives the bound; empty for a box's bound
  QString named;    ///< what gives a box's bound ("case de la masse volumique sèche d'une couche")
  double kept;      ///< the bound, which the column now holds
  bool maximum;     ///< the bound is the rule's maximum (else its minimum)
};

/// The values of a material row that lie beyond a bound another column of the row, or the
/// box a layer shows the value in, gives their rule, where a grid that held each cell to
/// its own rule only could leave them (a limit moved past the initial value: FMRMin or
/// FMRMax past FMRInitial; the dry density MVsecInitial moved past MVsolidesMin, then
/// MVsolidesInitial below it; a dry density beyond the layer's box of 10 t/m³ under solids
/// denser still), each brought to that bound, in the order they are found, each on the row
/// as the ones before left it. Project files written so open again, their rows as the grid
/// now keeps them; a value beyond any other bound stays for the rules to refuse.
std::vector<MaterialValueBroughtWithin> MaterialValuesBroughtWithin(const MaterialRowValue& row);

/// The display pattern an edited column takes once a value is accepted: "#0.####",
/// "#0.#" (latent heat) or the empty text (codes and units keep the plain display).
QString MaterialColumnFormat(const QString& column);

/// The log of a row's edited columns after `column` was edited: "Ka", then "Ka, Kb" ...
/// A name already present leaves the log as it was. Names are compared as whole items of
/// the comma-separated log, without regard to case: "Ka" is not present in "KappaKu", nor
/// "m" in "Modele".
QString RecordEdition(const QString& log, const QString& column);

/// Whether the log of a row's edited columns names `column`, as a whole item, without
/// regard to case.
bool EditionLogged(const QString& log, const QString& column);

/// The number the user's locale reads in `text` (blanks around it ignored); nothing for
/// an empty text, a text that is no number, or an infinite or undefined value.
std::optional<double> LocaleNumber(const QString& text, const QLocale& locale = QLocale());

/// `value` in a pattern "#0.####": at least as many integer digits as "0"s before the
/// point, at most as many decimals as "#"s after it, no trailing zeros, the locale's
/// decimal separator, no grouping. An empty pattern gives the plain (shortest) text.
QString FormatMaterialNumber(double value, const QString& pattern, const QLocale& locale = QLocale());

}  // namespace shell
