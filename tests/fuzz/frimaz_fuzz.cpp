// The frost-protection design driven as its panel drives it: layers with any thickness,
// soil factor and liquidity index, any design inputs, in any order with calculations. A
// refused value is allowed; a crash, or a successful calculation holding something other
// than numbers, is a finding.

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "frimaz/gelvrx.h"
#include "fuzz_input.h"

namespace {

using Frimaz::GelVRX;

std::optional<double> Optional(fuzz::Input& in, double lo, double hi) {
  switch (in.Int(0, 3)) {
    case 0: return std::nullopt;
    case 1: return in.Number();
    default: return lo + (hi - lo) * static_cast<double>(in.Int(0, 1000)) / 1000.0;
  }
}

float Value(fuzz::Input& in, int lo, int hi, float scale) {
  return in.Bool() ? static_cast<float>(in.Int(lo, hi)) * scale : in.Single();
}

void CheckDesign(const GelVRX& g) {
  fuzz::ExpectFinite(g.HBase(), "HBase");
  fuzz::ExpectFinite(g.HRequise(), "HRequise");
  fuzz::ExpectFinite(g.HTotale(), "HTotale");
  fuzz::ExpectFinite(g.HTransit(), "HTransit");
  if (g.IGR()) fuzz::ExpectFinite(*g.IGR(), "IGR");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  GelVRX g;
  for (int step = 0; step < 48 && !in.Empty(); ++step) {
    try {
      switch (in.Int(0, 14)) {
        case 0: case 1:
          if (g.NbLayers() < 8) {
            g.LayerInsert(static_cast<std::int16_t>(in.Int(0, g.NbLayers() + 2)), in.Text(4), Value(in, 1, 3000, 1),
                          Value(in, 0, 10, 0.1f), Value(in, 0, 15, 0.1f));
          }
          break;
        case 2: g.LayerDelete(static_cast<std::int16_t>(in.Int(0, g.NbLayers() + 1))); break;
        case 3: g.setFP(Optional(in, 0, 1)); break;
        case 4: g.setFR(Optional(in, 0, 1.2)); break;
        case 5: g.setFS(Optional(in, 0, 1.2)); break;
        case 6: g.setIGN(Optional(in, 1, 3500)); break;
        case 7: g.setOptIG(static_cast<std::int16_t>(in.Int(-1, 2))); break;
        case 8: g.setILfaible(in.Bool()); break;
        case 9: g.setSolHomogene(in.Bool()); break;
        case 10: g.setchkFP(in.Bool()); break;
        case 11: {
          const auto key = static_cast<std::int16_t>(in.Int(0, g.NbLayers() + 1));
          if (!g.LayerExists(key)) break;
          switch (in.Int(0, 2)) {
            case 0: g.Layer(key).setH(Value(in, 1, 3000, 1)); break;
            case 1: g.Layer(key).setFS(Value(in, 0, 10, 0.1f)); break;
            default: g.Layer(key).setIL(Value(in, 0, 15, 0.1f)); break;
          }
          break;
        }
        default:
          if (g.Calculate() == Frimaz::gcrSuccess) CheckDesign(g);
          break;
      }
    } catch (const base::Error&) {
      // A refused value or an overflow: the design stays usable.
    }
  }
  return 0;
}
