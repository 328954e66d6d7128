#pragma once
// The frost simulation's section of the project file, "Gel2005": the options, the
// admissible heave, every layer's parameters, the results of the run (written for readers
// of the file, never read back: the panel runs the simulation again) and the
// measurements.
//
//   <Gel2005>
//     <DefaultFrozenSoilsTemp>-1</DefaultFrozenSoilsTemp> <FilterTp>0</FilterTp> …
//     <hadmis>0.04</hadmis> <HTotale>…</HTotale> <NbLayers>2</NbLayers>
//     <Couches> <CH1 Key="1" aSP="…" … Wu="…"/> … </Couches>
//     <Tma>…</Tma> <IGS>…</IGS> <FrostPenetration>…</FrostPenetration> …
//     <Simulation> <Resultat noIn="1" … /> … </Simulation>
//     <Mesures> <Donnee Date="2006-01-15" Gel="0.5" Soulevement="0.01"/> … </Mesures>
//   </Gel2005>
//
// A layer's parameters are listed once, in LayerFields: the writer writes them, the
// reader reads them back and the panel takes them from the material database.

#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/storage/xml_ordered.h"
#include "cryomod/ssr.h"
#include "project/module_panels.h"

/// One row of the measurement table: date, measured frost depth (m), measured heave (m).
/// A cell is empty (never filled: an invalid QVariant), an empty text (a grid cell left
/// blank), a QDate in column 0, or a double in columns 1 and 2.
using MeasureRow = std::array<QVariant, 3>;

namespace gel2005 {

inline constexpr const char* kSectionName = "Gel2005";

/// The panel's boxes whose limits a material's value sets.
enum class LayerLimit { None, MVsolides, Vbe, Ss, SPo, ASP, Ks };

/// One parameter of a layer, as the file and the material database carry it.
struct LayerField {
  /// The layer element's attribute, in the order the file gives them.
  const char* attribute;
  /// The value as the file writes it.
  QVariant (*write)(const Cryomod::SSRLayer&);
  /// Read back from the file (else only written: the simulation derives it or the
  /// project gives it).
  bool read = false;
  /// A whole number (a method or a code): read as one from the file and the database.
  bool whole = false;
  float (*get)(const Cryomod::SSRLayer&) = nullptr;
  void (*set)(Cryomod::SSRLayer&, float) = nullptr;
  /// The material database's column that gives it (compared without case), or null.
  const char* column = nullptr;
  /// What an empty column gives, when it gives anything.
  const float* materialDefault = nullptr;
  /// The boxes whose lower (or, with `upper`, upper) limit the column sets.
  LayerLimit limit = LayerLimit::None;
  bool upper = false;
  /// The value the boxes of that kind show, which keeps their limits.
  LayerLimit shown = LayerLimit::None;
  /// A conductivity: its method; the database gives the value only while the method is
  /// "constant".
  Cryomod::OptThermalKEnum (*method)(const Cryomod::SSRLayer&) = nullptr;
  /// A method: the column of its conductivity, which the database gives at once when the
  /// method becomes "constant".
  const char* constantColumn = nullptr;
};

/// Every parameter of a layer, in the file's order (after "Key").
const std::vector<LayerField>& LayerFields();

/// The field the material database's column `column` gives (without regard to case), or
/// null.
const LayerField* FieldOfColumn(const QString& column);

/// The value the boxes of `kind` show (SPo for LayerLimit::SPo …), or null for None.
const LayerField* ShownField(LayerLimit kind);

/// The limits the value shown by the boxes of `kind` keeps in `layer`: its material's, as
/// the layer holds them; the solids' conductivity's lower one is brought down to that of
/// its box (1 W/(m·K) while a method uses it, 0.01 otherwise) when the box's is lower.
std::pair<float, float> ShownLimits(const Cryomod::SSRLayer& layer, LayerLimit kind);

/// The section of `simulation`, with the admissible heave and the measurements; rows left
/// blank are not written. `calculated` tells that the simulation's last run was made on
/// its current inputs (whether it went to its end or stopped): its results are written as
/// they stand; otherwise as a simulation that never ran holds them (no output, a frost
/// depth and a heave of 0), whatever an earlier run left, as the project opened again
/// would. The run's results are written as
/// the file is (XmlWrite), never built in the document.
XmlStreamedDocument SaveSection(Cryomod::SSR& simulation, const std::optional<double>& hadmis,
                                const std::vector<MeasureRow>& measures, bool calculated = true);

/// What a load gives the panel besides the simulation's own values.
struct Loaded {
  std::optional<double> hadmis;
  /// The file's measurements; none when the file holds no row (the panel keeps its own).
  std::optional<std::vector<MeasureRow>> measures;
  /// What the reading brought within the limits of its box, one French line each, to be
  /// told.
  QStringList notes;
};

/// Reads the section of `doc` (its root element, or a child of it) into `simulation` and
/// `*loaded`. The simulation's layers are the structure's as the section is read (the
/// project's layers were just handed to it, made from their materials' rows), and the
/// section's layers are matched to them by position: a layer of another material, or
/// more layers than the structure has, are refused; fewer leave the others as their
/// materials made them. Refused too, naming the element, the attribute and the layer: a
/// value that is missing or no value of its type; a value of a box beyond its rule
/// (ssr_rules.h); a copy of a value of the project that gives another (a layer's
/// thickness, dry density, frozen-soil temperature, a column of its material); a value a
/// layer's box shows (SPo, aSP, Vbe, MVsolides, Ss, ks) beyond the widest limits a
/// material can give it; a value the simulation refuses. Such a value beyond the limits
/// its material gives now (a limit moved in the parameter editor after it was set) is
/// brought to the nearest limit, and `loaded->notes` says so. False with the French
/// `*failure`: then `simulation` is as it was. `failure` may be null.
/// `filed`: the values of the file's material rows that the project brought within their
/// rules as it opened; a layer's copy of such a value may give the value the file gave,
/// and takes its material's value.
bool LoadSection(const QDomDocument& doc, Cryomod::SSR& simulation, Loaded* loaded, QString* failure,
                 const std::vector<FiledMaterialValue>& filed = {});

}  // namespace gel2005
