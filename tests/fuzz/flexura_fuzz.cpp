// The AASHTO-1993 design driven as its panel drives it: layers from plausible materials
// with any of their values changed, any design inputs, layer edits and calculations in
// any order, by either path to the moduli. A refused value or a formula error is allowed;
// a crash, a hang, or a successful design holding something other than numbers (or a
// modulus or a traffic beyond a single) is a finding.

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/single.h"
#include "flexura/aashto.h"
#include "fuzz_input.h"

namespace {

using Flexura::AASHTO;
using Flexura::AASHTOLayer;

struct Layer {
  float aMax, aMin, Cvalue, FMR, H, FAS, K0, K1, K2, K3, K4, Ka, Kb, m;
  Flexura::MRModeleEnum Modele;
  double MRMax, MRMin;
  float Poisson, MVsec, FrEau, PrEffect;
  Flexura::FlexuraMaterialCodeEnum code;
};

// Asphalt, crushed stone (k-theta), subbase, a soil of constant modulus, and one layer of
// each remaining model.
const Layer kTemplates[] = {
    {0.44f, 0.2f, 1, 1, 50, 1, 0.5f, 4.1433f, 0.0318f, 1, 0, 0.3937f, 1.784f, 1, Flexura::mrmBB, 10000, 1000, 0.35f,
     2.4f, 0.003f, 0.5f, Flexura::amcRevetementSouple},
    {0.2f, 0.06f, 1, 1, 250, 1, 0.5f, 15.369f, 0.6f, 0, 0, 0.249f, 0.977f, 1, Flexura::mrmKTheta, 500, 100, 0.35f,
     2.25f, 0.04f, 0.5f, Flexura::amcNormal},
    {0.14f, 0.05f, 1, 1, 450, 1, 0.5f, 11.6f, 0.6f, 0, 0, 0.227f, 0.839f, 1, Flexura::mrmKTheta, 300, 50, 0.35f,
     2.1f, 0.06f, 0.5f, Flexura::amcNormal},
    {0, 0, 0.33f, 1, 3000, 1, 0.5f, 60, 0, 0, 0, 0, 0, 1, Flexura::mrmElastique, 300, 10, 0.35f, 1.85f, 0.16f, 0,
     Flexura::amcNormal},
    {0.2f, 0.05f, 1, 1, 300, 1, 0.5f, 40, 5, 0, 0, 0.249f, 0.977f, 1, Flexura::mrmLn, 500, 20, 0.35f, 2.1f, 0.05f,
     0.5f, Flexura::amcNormal},
    {0.2f, 0.05f, 1, 1, 300, 1, 0.5f, 200, 0, -0.2f, 0, 0.249f, 0.977f, 1, Flexura::mrmSigmaD, 500, 20, 0.35f, 2.1f,
     0.05f, 0.5f, Flexura::amcNormal},
    {0.2f, 0.05f, 1, 1, 300, 1, 0.5f, 20, 0.5f, -0.1f, 0, 0.249f, 0.977f, 1, Flexura::mrmUzan, 500, 20, 0.35f, 2.1f,
     0.05f, 0.5f, Flexura::amcNormal},
    {0, 0, 0.33f, 1, 3000, 1, 0.5f, 50, 40, 1, 0.2f, 0, 0, 1, Flexura::mrmBilineaire, 300, 10, 0.4f, 1.7f, 0.2f, 0,
     Flexura::amcNormal},
};

void Override(fuzz::Input& in, Layer& l) {
  float* fields[] = {&l.aMax, &l.aMin, &l.Cvalue, &l.FMR, &l.H,  &l.FAS, &l.K0, &l.K1,   &l.K2,    &l.K3,
                     &l.K4,   &l.Ka,   &l.Kb,     &l.m,   &l.Poisson, &l.MVsec, &l.FrEau, &l.PrEffect};
  const auto count = static_cast<long long>(sizeof fields / sizeof fields[0]);
  const long long i = in.Int(0, count + 3);
  if (i < count) {
    *fields[i] = in.Single();
  } else if (i == count) {
    l.MRMax = in.Number();
  } else if (i == count + 1) {
    l.MRMin = in.Number();
  } else if (i == count + 2) {
    l.Modele = static_cast<Flexura::MRModeleEnum>(in.Int(0, 8) * 10);
  } else {
    l.code = static_cast<Flexura::FlexuraMaterialCodeEnum>(in.Int(-1, 3));
  }
}

void InsertLayer(fuzz::Input& in, AASHTO& d) {
  Layer l = kTemplates[in.Int(0, sizeof kTemplates / sizeof kTemplates[0] - 1)];
  l.H = static_cast<float>(in.Int(1, 3000));
  for (long long n = in.Int(0, 3); n > 0; --n) Override(in, l);
  const auto key = static_cast<std::int16_t>(in.Int(0, d.NbLayers() + 2));
  d.LayerInsert(key, "M", l.aMax, l.aMin, l.Cvalue, l.FMR, l.H, l.FAS, l.K0, l.K1, l.K2, l.K3, l.K4, l.Ka, l.Kb,
                l.m, l.Modele, l.MRMax, l.MRMin, l.Poisson, l.MVsec, l.FrEau, l.PrEffect, 0, l.code);
}

// An optional input: mostly a plain value of its usual range, sometimes empty or any value.
std::optional<double> Optional(fuzz::Input& in, double lo, double hi) {
  switch (in.Int(0, 3)) {
    case 0: return std::nullopt;
    case 1: return in.Number();
    default: return lo + (hi - lo) * static_cast<double>(in.Int(0, 1000)) / 1000.0;
  }
}

// A modulus and an allowable traffic are shown, saved and printed as singles.
void ExpectWithinSingle(double value, const char* what) {
  if (!base::FitsSingle(value)) fuzz::Fail(what, value);
}

void CheckDesign(const AASHTO& d) {
  fuzz::ExpectFinite(d.ZR(), "ZR");
  fuzz::ExpectFinite(d.FW18(), "FW18");
  for (std::int16_t key = 1; key <= d.NbLayers(); ++key) {
    const AASHTOLayer& l = d.Layer(key);
    ExpectWithinSingle(l.MR(), "MR");
    fuzz::ExpectFinite(l.a(), "a");
    fuzz::ExpectFinite(l.SN(), "SN");
    ExpectWithinSingle(l.W18(), "W18");
    fuzz::ExpectFinite(l.Theta(), "Theta");
    fuzz::ExpectFinite(l.SigmaD(), "SigmaD");
    fuzz::ExpectFinite(l.SigmaZ(), "SigmaZ");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  AASHTO d;
  for (int step = 0; step < 32 && !in.Empty(); ++step) {
    try {
      switch (in.Int(0, 17)) {
        case 0: case 1: case 2:
          if (d.NbLayers() < 8) InsertLayer(in, d);
          break;
        case 3: d.LayerDelete(static_cast<std::int16_t>(in.Int(0, d.NbLayers() + 1))); break;
        case 4: d.setUseMEE(in.Bool()); break;
        case 5: d.setLifeSpan(in.Bool() ? static_cast<float>(in.Int(0, 40)) : in.Single()); break;
        case 6: d.setParachevementHBB(in.Bool() ? static_cast<float>(in.Int(0, 100)) : in.Single()); break;
        case 7: d.setParachevementAnnees(in.Bool() ? static_cast<float>(in.Int(0, 10)) : in.Single()); break;
        case 8: d.setFW18(in.Single()); break;
        case 9: d.setDPSI(Optional(in, 0.01, 5)); break;
        case 10: d.setR(Optional(in, 0.5, 0.9999)); break;
        case 11: d.setSo(Optional(in, 0, 1)); break;
        case 12: d.setECAS(Optional(in, 0, 5e7)); break;
        case 13: d.setTBB(Optional(in, -20, 40)); break;
        case 14: d.setVitesse(Optional(in, 25, 100)); break;
        case 15: {
          const auto key = static_cast<std::int16_t>(in.Int(1, d.NbLayers() + 1));
          if (!d.LayerExists(key)) break;
          AASHTOLayer& l = d.Layer(key);
          switch (in.Int(0, 4)) {
            case 0: l.setH(in.Single()); break;
            case 1: l.setK2(in.Single()); break;
            case 2: l.setMRMax(in.Number()); break;
            case 3: l.setPrEffect(in.Single()); break;
            default: l.setKb(in.Single()); break;
          }
          break;
        }
        default:
          if (d.Calculate() == Flexura::acrSuccess) CheckDesign(d);
          break;
      }
    } catch (const base::Error&) {
      // A refused value or a formula error: the design stays usable.
    }
  }
  return 0;
}
