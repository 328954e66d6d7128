#pragma once
// The AASHTO panel's section of the project file, "AASHTO1993": the design inputs, the
// panel's accepted serviceability indices and every layer of the design object with its
// material values and results.
//
//   <AASHTO1993>
//     <PSIi>4.2</PSIi> <PSIf>2.5</PSIf> <DPSI>1.7</DPSI> <So>0.45</So> <R>0.9</R>
//     <ZR>-1.282</ZR> <ECAS>100000</ECAS> <TBB>20.5</TBB> <Vitesse>70</Vitesse>
//     <MEE>False</MEE> <FW18>1</FW18>
//     <Couches>
//       <CH1 Key="1" a="0.4" amax="0.4" ... W18Valide="True"/>
//     </Couches>
//   </AASHTO1993>
//
// Values are locale-independent text; a value that is not set is an element without text
// (an empty yes/no or number that must be set is refused).
// Reading fills layers that already exist (the module's activation pushed the
// structure's layers): layers are matched by position, and every CH element must
// describe the layer of the same position, material, thickness, dry density and water
// content included; but for a file whose materials' codes changed since its layers were
// made (see LoadSection).

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "flexura/aashto.h"
#include "flexura/aashto_layer.h"
#include "project/module_panels.h"

namespace aashto {

inline constexpr const char* kSectionName = "AASHTO1993";

/// A new document whose only child is the section of `design`, with the accepted
/// serviceability indices `PSIi` and `PSIf`. `calculated` tells that the design's last
/// calculation gave results; otherwise the layers' results (a, Mr, SN, W18, W18Valide)
/// are written as a design that never calculated holds them, whatever an earlier
/// calculation left. Raises only what the layers' derived values raise (an overflow of
/// EMin).
QDomDocument SaveSection(const Flexura::AASHTO& design, std::optional<float> PSIi, std::optional<float> PSIf,
                         bool calculated);

/// The copy `layer` keeps of the column `column` of its material's row (aMax, K1, MRMin
/// …: the columns the section compares with the material as it reads the file), as the
/// layer keeps it; nothing for a column it keeps no copy of.
std::optional<double> LayerCopyOfColumn(const Flexura::AASHTOLayer& layer, const QString& column);

/// The limits of a layer's modulus factor FMR, as its box takes them: its material's
/// FMRMin and FMRMax, or the box's own (aashto_rules.h) when the material gives none.
struct FactorLimits {
  double min = 0.0;
  double max = 0.0;
};

/// A layer of the project's structure as the reading compares the section's layers with
/// it: its table row (8: the subgrade), its material's key and name, the material's code
/// AASHTO1993 as its row gives it now (0: the method leaves the material out), and whether
/// the row's log of the parameter editor's edits (Editions) names that code.
struct CodedLayer {
  std::int16_t row = 0;
  QString material;
  QString name;
  int code = 0;
  bool codeEdited = false;
};

/// Reads the section of `doc` (whose root element is the section) into `design` and the
/// two accepted indices. `design` and the indices hold what the project gives them as the
/// section is read: the structure's layers made from their materials, the objectives, the
/// climate's asphalt temperature. False on the first failure, with a French `*failure`
/// naming the element, the attribute or the layer; then the design and the indices are
/// as they were. Refused: a section whose layers do not match the design's (another
/// count, another material at a position); a copy of a value of the project that gives
/// another (a layer's thickness, dry density, water content, Poisson's ratio, a column of
/// its material, the asphalt temperature); a value of a box beyond its rule
/// (aashto_rules.h) that is not the one the design was given; a modulus factor of 0 or
/// less; and values the design cannot calculate (a modulus beyond any number), naming the
/// first layer and attribute at fault. A copy is compared as the file keeps it (a single,
/// the upper modulus bound a double), and the design keeps its source's value. A modulus
/// factor beyond its box's limits `fmr` (one per layer key, from 1; the box's own without),
/// which a limit moved in the parameter editor leaves, is brought to the nearest limit,
/// and `*notes` says so, one French line per factor (may be null). The whole section is
/// read before the design takes any of it; a value the design refuses puts back what it
/// had. `failure` may be null.
/// A file saved after a material's code AASHTO1993 was changed on the material's row
/// without its layers being made again holds the layers of the codes of then: `structure`
/// (every layer of the project's structure, top first; asked for only when the section's
/// layers are not the design's one to one, and a code may tell why) lets the reading see
/// it. When the section's layers are exactly the structure's under the codes of then, the
/// design keeps the layers the codes of now make: each of its layers takes the values of
/// the section's layer of the same structure layer, a layer the section lacks keeps its
/// material's initial values, a section layer of a material now left out is set aside,
/// and a note in `*notes` names each layer, its material and the code; the same for a
/// layer whose code (MateriauCode) is another than its material's now. A material is taken
/// to have come in or gone out so only when the user changed its code in the parameter
/// editor (its row's log names it): a section that otherwise lacks or holds a layer is one
/// of another structure, or damaged, and refused as such; where it holds the layer of a
/// material whose code 0, which the editor did not change, leaves it out of the design, the
/// refusal names that code. When the layers that moved so leave the others in another
/// order, the refusal names the codes.
/// `filed`: the values the project changed as it opened its file (FiledMaterialValue): a
/// layer's copy of a structure's Poisson's ratio that the file's structure gave, which the
/// project made follow the material's row, is the row's now.
bool LoadSection(const QDomDocument& doc, Flexura::AASHTO& design, std::optional<float>& PSIi,
                 std::optional<float>& PSIf, QString* failure, const std::vector<FactorLimits>& fmr = {},
                 QStringList* notes = nullptr,
                 const std::function<std::vector<CodedLayer>()>& structure = {},
                 const std::vector<FiledMaterialValue>& filed = {});

}  // namespace aashto
