// The climate-file reader on any file content and any interval length: the header, the
// list of winters and the import of each winter's table. A reader may refuse a file with
// its error; it may not crash or hang, and a file it accepts gives a record of finite
// values whose series the climate record can calculate.

#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <exception>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "fuzz_input.h"
#include "panels/climate/climate_file.h"
#include "qt_fuzz_support.h"

namespace {

void ExpectFiniteRecord(const Clivane::ClimateData& r) {
  for (const float v : {r.IGN(), r.IGsigma(), r.Tma(), r.Latitude(), r.Longitude(), r.Elevation(), r.TBB(), r.IGR()})
    fuzz::ExpectFinite(v, "header value");
  if (!(r.IGN() > 0.0f)) fuzz::Fail("IGN accepted at or below zero", r.IGN());
  fuzz::ExpectFinite(r.DateDebutTa(), "start date");
}

void ExpectUsableSeries(const Clivane::ClimateData& r) {
  if (r.NbIntervals() < 1 || r.NbIntervals() > Clivane::ClimateData::kMaxIntervals)
    fuzz::Fail("interval count", r.NbIntervals());
  for (int i = 1; i <= r.NbIntervals(); ++i) {
    if (!(r.dt(i) > 0.0f) || !std::isfinite(r.dt(i))) fuzz::Fail("interval length", r.dt(i));
    fuzz::ExpectFinite(r.Ta(i), "interval temperature");
  }
}

/// The record's own calculation: it may refuse, it may not give what is no number.
void Calculate(Clivane::ClimateData& r, std::int16_t hours) {
  try {
    r.Calculate(hours);
    fuzz::ExpectFinite(r.IG(), "IG");
    fuzz::ExpectFinite(r.IGS(), "IGS");
  } catch (const base::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::AnswerMessagesSilently();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  // The panel's interval length: 1 to 750 hours; 0 and below are read as 1.
  const auto hours = static_cast<int>(in.Int(-2, 750));
  fuzz::WriteScratch(QByteArray::fromStdString(in.Rest()));
  const QString& file = fuzz::ScratchFile();

  Clivane::ClimateData record;
  record.setNotifier([](const std::string&, const std::string&, int) { return Clivane::kMsgAnswerOk; });
  try {
    climate_file::LoadClimat(file, record);
  } catch (const base::Error&) {
    // A header the reader refuses leaves the record new.
    if (record.IGN() != 0.0f || !record.FileAdress().empty()) fuzz::Fail("refused header changed the record");
    return 0;
  }
  ExpectFiniteRecord(record);

  QStringList winters;
  try {
    winters = climate_file::LoadHiverHeaders(file);
  } catch (const base::Error&) {
    fuzz::Fail("winter list of a file whose header was read");
  }
  if (winters.isEmpty() || winters.front() != QStringLiteral("Climat")) fuzz::Fail("winter list without Climat");

  const std::int16_t step = static_cast<std::int16_t>(hours < 1 ? 1 : hours);
  for (const QString& winter : winters.mid(1, 4)) {
    Clivane::ClimateData copy = record;
    try {
      if (climate_file::ImportWinter(copy, winter, hours) != climate_file::ImportResult::Imported) continue;
    } catch (const base::Error&) {
      // A winter the reader refuses leaves the record as it was.
      if (copy.NbIntervals() != record.NbIntervals() || copy.OptTa() != record.OptTa())
        fuzz::Fail("refused winter changed the record");
      continue;
    }
    ExpectFiniteRecord(copy);
    ExpectUsableSeries(copy);
    Calculate(copy, step);
  }
  Calculate(record, step);
  return 0;
}
