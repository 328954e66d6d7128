#pragma once
// The AASHTO panel's tables of the report database: AASHTOParametres (the design inputs,
// one row) and AASHTOCouches (one row per layer, top first), and its flag AASHTO of the
// single SelectionSections row.

#include <QLocale>
#include <QString>

#include <optional>

#include "core/storage/database.h"
#include "flexura/aashto.h"
#include "project/row_key_map.h"

namespace aashto {

/// Empties the panel's two tables, then, for an activated module (`design` not null),
/// sets the AASHTO flag and writes the parameters row, and the layer rows when the
/// design has its serviceability loss, traffic, reliability, deviation and asphalt
/// temperature and at least one layer; without a design the flag is cleared. Empty
/// values are written as Null; so are the subgrade's thickness, coefficients, results
/// and coefficient limits, and the upper bounds of a layer coefficient and a modulus that
/// a material left empty (the design's "no value" markers). `calculated` tells that the design's last calculation gave
/// results of its current inputs; otherwise the layers' results (modulus and its
/// equation, layer coefficient, structural number, allowable traffic and its verdict)
/// are Null, as the panel leaves them blank, and the parameters row's RapportMSG holds
/// `whyNot`, why there are none (the report prints it under the layers in place of the
/// results, or in place of the layers when they have no rows). `rows` gives each layer's
/// row number, `locale` the numbers of the equation texts. Failures go to the caller.
void WriteReport(const core::Connection& conn, const Flexura::AASHTO* design, std::optional<float> PSIi,
                 std::optional<float> PSIf, bool calculated, const RowKeyMap& rows,
                 const QString& whyNot = QString(), const QLocale& locale = QLocale());

}  // namespace aashto
