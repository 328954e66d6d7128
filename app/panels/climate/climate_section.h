#pragma once
// The climate panel's section of the project file, "Climat": the record's values, the
// winters of its climate file and its air-temperature series, so that a project reopens
// with the same climate even when the climate file has moved (the file's path only
// serves later winter imports).
//
//   <Climat>
//     <NomStation>…</NomStation> <FileAdress>…</FileAdress> <DateCreation>2004-03-01</DateCreation>
//     <IGN>1000</IGN> … <DefaultPeriod>10</DefaultPeriod> <NomHiver>…</NomHiver>
//     <NbHivers>2</NbHivers> <HiverList><Hiver no="1" NomHiver="…"/>…</HiverList>
//     <NbIntervals>…</NbIntervals>
//     <CLM><Donnee index="1" DateTa="…" dt="24" Ta="-3.5" Tp="0"/>…</CLM>
//   </Climat>
//
// The series may hold tens of thousands of intervals: it is written as the file is
// written rather than built in the document.

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "clivane/climate_data.h"
#include "core/storage/xml_ordered.h"

namespace climate {

inline constexpr const char* kSectionName = "Climat";

/// What the section holds besides the record's own values.
struct Section {
  /// The record read; LoadSection fills the one it is given (a new one, whose notifier
  /// the caller has set; without one it makes one), and calculates it.
  std::shared_ptr<Clivane::ClimateData> record;
  std::int16_t defaultPeriod = 10;
  /// The interval length of the series, in hours (1 to 750).
  std::int16_t hours = 24;
  QStringList winters;
};

/// The section of `record` (calculated) with the return period used when the project
/// gives none and the winters of the climate file; the series streams with the document.
XmlStreamedDocument SaveSection(std::shared_ptr<const Clivane::ClimateData> record, std::int16_t defaultPeriod,
                                const QStringList& winters);

/// Reads the section of `doc` (whose root element is the section) into `section.record`,
/// which must be a new record, and the other fields, then calculates the record. False
/// on the first failure, with a French `*failure` naming the element or the interval
/// (`failure` may be null); then only `section.record` may hold part of what was read,
/// and the caller drops it.
bool LoadSection(const QDomDocument& doc, Section& section, QString* failure);

}  // namespace climate
