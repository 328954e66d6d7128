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
#include <vector>

#include "core/storage/xml_ordered.h"
#include "cryomod/ssr.h"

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

/// The section of `simulation` (run: its results are written as they stand), with the
/// admissible heave and the measurements; rows left blank are not written. The run's
/// results are written as the file is (XmlWrite), never built in the document.
XmlStreamedDocument SaveSection(Cryomod::SSR& simulation, const std::optional<double>& hadmis,
                                const std::vector<MeasureRow>& measures);

/// What a load gives the panel besides the simulation's own values.
struct Loaded {
  std::optional<double> hadmis;
  /// The file's measurements; none when the file holds no row (the panel keeps its own).
  std::optional<std::vector<MeasureRow>> measures;
  /// What the reader left aside (layers of another material, layers the structure lacks).
  QStringList warnings;
};

/// Reads the section of `doc` (its root element, or a child of it) into `simulation` and
/// `*loaded`. Layers are matched by position; a layer of another material than the
/// simulation's is left as it is, with a warning. The simulation's layers are the
/// structure's as the section is read: a layer whose thickness or dry density is not
/// theirs, or whose water content lies outside 0 to 1, is refused, and so is an admissible
/// heave outside what its box takes. False with a French `*failure` naming the element,
/// the attribute or the layer when a value is missing, is no value of its type, is
/// refused so or by the simulation: then `simulation` is as it was. `failure` may be null.
bool LoadSection(const QDomDocument& doc, Cryomod::SSR& simulation, Loaded* loaded, QString* failure);

}  // namespace gel2005
