#pragma once
// The frost-protection panel's section of the project file, "Gel1994": the method's
// inputs, then the results of its calculation on those inputs (for readers of the file;
// the panel calculates them again).
//
//   <Gel1994>
//     <FR>1</FR> <FS>1</FS> <FP>0.85</FP> <ConfirmFP>False</ConfirmFP>
//     <SolHomogene>True</SolHomogene> <ILfaible>True</ILfaible>
//     <FSExistsOverSoil>False</FSExistsOverSoil> <OptIG>0</OptIG> <IGN>1000</IGN>
//     <NbLayers>3</NbLayers> <HBase>…</HBase> <HTransition>…</HTransition>
//     <HRequise>…</HRequise> <HTotale>900</HTotale> <HTotaleValide>True</HTotaleValide>
//   </Gel1994>
//
// A factor or index that is not set is an element without text.

#include <QDomDocument>
#include <QString>

#include "frimaz/gelvrx.h"

namespace gelvrx {

inline constexpr const char* kSectionName = "Gel1994";

/// A new document whose only child is the section of `method`. `calculated` tells that
/// its last calculation succeeded on its current inputs: its results are written as they
/// stand; otherwise they are written as a method that never calculated holds them (0 and
/// False), whatever an earlier calculation left, as the project opened again would.
QDomDocument SaveSection(const Frimaz::GelVRX& method, bool calculated);

/// Reads the eight inputs of the section of `doc` (whose root element is the section)
/// into `method`, which holds what the project gives it (the objectives' FR, the soil's
/// FS, the climate's IGN). False with a French `*failure` naming the element when one is
/// missing, is no value of its type, breaks the rule of its box (gelvrx_rules.h), copies
/// a value of the project that gives another (FR, FS, IGN) or is refused by the method;
/// then `method` is as it was. `failure` may be null. `soilLeftOut` is the material of
/// the structure's soil when the method leaves it out, which a refused FS names.
bool LoadSection(const QDomDocument& doc, Frimaz::GelVRX& method, QString* failure,
                 const QString& soilLeftOut = {});

}  // namespace gelvrx
