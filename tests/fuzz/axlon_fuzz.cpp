// The traffic tool driven as its window drives it: counts, growth, design life, shares,
// lanes, truck types and the design lane, with any values and calculations in any order.
// A refused value and an error raised by a calculation are allowed; a crash, or a
// successful calculation holding something other than numbers, is a finding.

#include <cstdint>
#include <optional>
#include <string>

#include "axlon/ecas_tool.h"
#include "base/error.h"
#include "fuzz_input.h"

namespace {

using Axlon::ECASTool;

void ExpectFinite(const std::optional<double>& v, const char* what) {
  if (v) fuzz::ExpectFinite(*v, what);
}

void CheckTool(const ECASTool& t) {
  ExpectFinite(t.ECAS(), "ECAS");
  ExpectFinite(t.fa(), "fa");
  ExpectFinite(t.TF(), "TF");
  ExpectFinite(t.CorrectedTrafic(), "CorrectedTrafic");
  ExpectFinite(t.ProjectedTrafic(), "ProjectedTrafic");
  fuzz::ExpectFinite(t.ProjectTrafic(), "ProjectTrafic");
  for (std::int16_t dir = 1; dir <= 2; ++dir) {
    const Axlon::ECASDirection& d = t.Direction(dir);
    fuzz::ExpectFinite(d.DirTrafic(), "DirTrafic");
    for (std::int16_t lane = 1; lane <= d.NbLanes(); ++lane) {
      ExpectFinite(d.Lane(lane).LaneECAS(), "LaneECAS");
      fuzz::ExpectFinite(d.Lane(lane).LaneTrafic(), "LaneTrafic");
    }
  }
}

std::optional<double> Optional(fuzz::Input& in, double hi) {
  switch (in.Int(0, 3)) {
    case 0: return std::nullopt;
    case 1: return in.Number();
    default: return hi * static_cast<double>(in.Int(0, 1000)) / 1000.0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  ECASTool t;
  for (int step = 0; step < 48 && !in.Empty(); ++step) {
    try {
      switch (in.Int(0, 19)) {
        case 0: t.setCountingTrafic(in.Bool() ? static_cast<double>(in.Int(0, 100000)) : in.Number()); break;
        case 1: t.setCountingYear(static_cast<std::int32_t>(in.Int(-100000, 100000))); break;
        case 2: t.setProjectYear(static_cast<std::int32_t>(in.Int(-100000, 100000))); break;
        case 3: t.setg(in.Bool() ? static_cast<float>(in.Int(0, 100)) / 1000.0f : in.Single()); break;
        case 4: t.setLifeSpan(Optional(in, 40)); break;
        case 5: t.setNjrs(in.Bool() ? 365.0f : in.Single()); break;
        case 6: t.setFractVL(in.Bool() ? static_cast<float>(in.Int(0, 100)) / 100.0f : in.Single()); break;
        case 7: t.setOptTF(static_cast<std::int16_t>(in.Int(-2, 2))); break;
        case 8: t.setTF(Optional(in, 4)); break;
        case 9: t.setOptDir(static_cast<std::int16_t>(in.Int(-1, 3))); break;
        case 10: t.setOptLane(static_cast<std::int16_t>(in.Int(-1, 4))); break;
        case 11: t.Direction(static_cast<std::int16_t>(in.Int(0, 3))).setNbLanes(static_cast<std::int16_t>(in.Int(0, 4))); break;
        case 12:
          t.Direction(static_cast<std::int16_t>(in.Int(1, 2)))
              .setFractDirTrafic(in.Bool() ? static_cast<float>(in.Int(0, 100)) / 100.0f : in.Single());
          break;
        case 13:
          t.Direction(static_cast<std::int16_t>(in.Int(1, 2)))
              .Lane(static_cast<std::int16_t>(in.Int(0, 4)))
              .setFS(in.Bool() ? 1.0f + static_cast<float>(in.Int(0, 10)) / 10.0f : in.Single());
          break;
        case 14:
          t.TruckTypeInsert(in.Text(4), static_cast<std::int32_t>(in.Bool() ? in.Int(0, 1000) : in.Int(INT32_MIN, INT32_MAX)),
                            in.Bool() ? static_cast<float>(in.Int(0, 30)) / 10.0f : in.Single());
          break;
        case 15: t.TruckTypeDelete(in.Text(4)); break;
        case 16: {
          Axlon::ECASTruckType& truck = t.TruckType(in.Text(4));
          if (in.Bool()) {
            truck.setTF(in.Single());
          } else {
            truck.setNbTrucks(static_cast<std::int32_t>(in.Int(INT32_MIN, INT32_MAX)));
          }
          break;
        }
        default:
          if (t.Calculate() == Axlon::ecrSuccess) CheckTool(t);
          break;
      }
    } catch (const base::Error&) {
      // A refused value, a missing lane or an arithmetic failure: the tool stays usable.
    }
  }
  return 0;
}
