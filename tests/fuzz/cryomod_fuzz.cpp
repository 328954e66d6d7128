// The frost simulation driven as its panel drives it: a profile of layers from plausible
// materials with any of their values changed, any options, a climate record modelled or
// measured, calculations and thickness searches in any order. Refused values and failed
// runs are allowed; a crash, a hang, or a successful run holding something other than
// numbers is a finding.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "clivane/climate_data.h"
#include "cryomod/ssr.h"
#include "fuzz_input.h"

namespace {

using Cryomod::SSR;
using Cryomod::SSRLayer;

struct Layer {
  Cryomod::SSRMaterialCodeEnum code;
  float H, MVsolides, ks, Cms, MVsec, FrEau, Ss;
  Cryomod::OptThermalKEnum OptKu, OptKf;
  float KappaKu, KappaKf, Chi, Eta, Vbe, Ku, Kf, SPo, aSP, SrCritical, Tf, Lfmin, nmin, nmax;
};

// Asphalt, crushed stone, sand, silt, insulation, snow, a layer of entered conductivities.
const Layer kTemplates[] = {
    {Cryomod::smcNormal, 100, 2.7f, 2.5f, 0.85f, 2.4f, 0.003f, 0, Cryomod::oknKrBB, Cryomod::oknKrBB, 1, 1, 1.7f,
     1.8f, 0.12f, 0, 0, 0, 0, 1, 0, 0, 0.02f, 0.1f},
    {Cryomod::smcNormal, 250, 2.7f, 3.0f, 0.8f, 2.25f, 0.04f, 0.5f, Cryomod::oknKrCoteKonradB,
     Cryomod::oknKrCoteKonradB, 4.6f, 1.7f, 1.7f, 1.8f, 0, 0, 0, 0.8f, 10, 0.85f, 0, 0, 0.12f, 0.3f},
    {Cryomod::smcNormal, 450, 2.65f, 3.5f, 0.8f, 1.8f, 0.08f, 0.2f, Cryomod::oknKrGrossier,
     Cryomod::oknKrGrossier, 3.55f, 0.95f, 0.75f, 1.2f, 0, 0, 0, 0.3f, 8, 0.85f, 0, 0, 0.28f, 0.45f},
    {Cryomod::smcNormal, 5000, 2.7f, 2.8f, 0.8f, 1.65f, 0.22f, 15, Cryomod::oknKrFin, Cryomod::oknKrFin, 1.9f, 0.85f,
     0.75f, 1.2f, 0, 0, 0, 5, 5, 0.9f, -0.05f, 0, 0.32f, 0.5f},
    {Cryomod::smckisolant, 50, 1.05f, 0.2f, 1.3f, 0.035f, 0.1f, 0, Cryomod::oknConstante, Cryomod::oknConstante, 1,
     1, 1.7f, 1.8f, 0, 0.035f, 0.035f, 0, 0, 1, 0, 0, 0.95f, 0.98f},
    {Cryomod::smcNormal, 200, 0.9f, 2.2f, 2.1f, 0.3f, 0, 0, Cryomod::oknNeigeGoodrich, Cryomod::oknNeigeGoodrich, 1,
     1, 1.7f, 1.8f, 0, 0, 0, 0, 0, 1, 0, 0, 0.2f, 0.8f},
    {Cryomod::smcNormal, 300, 2.65f, 3, 0.8f, 2.0f, 0.05f, 0, Cryomod::oknConstante, Cryomod::oknConstante, 1, 1,
     1.7f, 1.8f, 0, 2.0f, 2.5f, 1, 3, 0.9f, 0, 500, 0.2f, 0.4f},
};

// One value of the template, changed: a field picked by the input gets any value.
void Override(fuzz::Input& in, Layer& l) {
  float* fields[] = {&l.H,      &l.MVsolides, &l.ks,   &l.Cms, &l.MVsec, &l.FrEau, &l.Ss,  &l.KappaKu,
                     &l.KappaKf, &l.Chi,      &l.Eta,  &l.Vbe, &l.Ku,    &l.Kf,    &l.SPo, &l.aSP,
                     &l.SrCritical, &l.Tf,    &l.Lfmin, &l.nmin, &l.nmax};
  const auto count = static_cast<long long>(sizeof fields / sizeof fields[0]);
  const long long i = in.Int(0, count + 2);
  if (i < count) {
    *fields[i] = in.Single();
  } else if (i == count) {
    l.OptKf = static_cast<Cryomod::OptThermalKEnum>(in.Int(-1, 8));
  } else if (i == count + 1) {
    l.OptKu = static_cast<Cryomod::OptThermalKEnum>(in.Int(-1, 8));
  } else {
    l.code = static_cast<Cryomod::SSRMaterialCodeEnum>(in.Int(0, 3));
  }
}

void InsertLayer(fuzz::Input& in, SSR& ssr) {
  Layer l = kTemplates[in.Int(0, sizeof kTemplates / sizeof kTemplates[0] - 1)];
  l.H = static_cast<float>(in.Int(1, 3000));
  for (long long n = in.Int(0, 3); n > 0; --n) Override(in, l);
  const auto key = static_cast<std::int16_t>(in.Int(0, ssr.NbLayers() + 2));
  ssr.LayerInsert(key, Cryomod::SSRLayerValues{"M", l.code, l.H, l.MVsolides, l.ks, l.Cms, l.MVsec, l.FrEau, l.Ss, l.OptKu, l.OptKf,
                  l.KappaKu, l.KappaKf, l.Chi, l.Eta, l.Vbe, l.Ku, l.Kf, l.SPo, l.aSP, 0, l.SrCritical, l.Tf,
                  l.Lfmin, l.nmin, l.nmax, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// A climate record: a modelled winter, or a measured one of daily (or other) intervals.
std::shared_ptr<Clivane::ClimateData> Climate(fuzz::Input& in) {
  auto clm = std::make_shared<Clivane::ClimateData>();
  try {
    if (in.Bool()) clm->setIGN(in.Bool() ? static_cast<float>(in.Int(1, 3000)) : in.Single());
    if (in.Bool()) clm->setTma(in.Bool() ? static_cast<float>(in.Int(-10, 10)) : in.Single());
    if (in.Bool()) clm->setLatitude(in.Single());
    if (in.Bool()) clm->setng(in.Bool() ? 0.9f : in.Single());
    if (in.Bool()) clm->setDeltaIG(in.Single());
    clm->setDateDebutTa(in.Bool() ? 39000.0 + static_cast<double>(in.Int(0, 400)) : in.Number());
    clm->setOptIGS(static_cast<Clivane::HeatTransferMethod>(in.Int(0, 2)));
    std::int16_t hours = 24;
    if (in.Bool()) {
      clm->setOptTa(Clivane::Table);
      const auto n = static_cast<std::size_t>(in.Int(0, 200));
      std::vector<float> dt(n, in.Bool() ? 24.0f : static_cast<float>(in.Int(1, 240)));
      std::vector<float> ta(n);
      const float cold = static_cast<float>(in.Int(-30, 5));
      for (std::size_t i = 0; i < n; ++i) {
        ta[i] = in.Bool() ? cold + static_cast<float>(in.Int(-5, 5)) : in.Single();
        if (in.Int(0, 15) == 0) dt[i] = in.Single();
      }
      clm->LoadNewTemperatureTable(dt, ta);
    } else {
      hours = static_cast<std::int16_t>(in.Int(6, 72));
    }
    clm->Calculate(hours);
  } catch (const base::Error&) {
    // A record that could not be completed is handed over as it stands.
  }
  return clm;
}

void CheckRun(SSR& ssr) {
  const Cryomod::SSRData& d = ssr.SSRDataObject();
  fuzz::ExpectFinite(d.FrostPenetration(), "FrostPenetration");
  fuzz::ExpectFinite(d.FrostHeave(), "FrostHeave");
  for (std::int16_t k = 0; k <= d.NbOutputs(); ++k) {
    fuzz::ExpectFinite(d.Z(k), "Z");
    fuzz::ExpectFinite(d.H(k), "H");
    fuzz::ExpectFinite(d.dz(k), "dz");
    fuzz::ExpectFinite(d.dzo(k), "dzo");
    fuzz::ExpectFinite(d.dzoUsed(k), "dzoUsed");
    fuzz::ExpectFinite(d.dh(k), "dh");
    fuzz::ExpectFinite(d.Rfz(k), "Rfz");
    fuzz::ExpectFinite(d.ThBal(k), "ThBal");
    fuzz::ExpectFinite(d.SGradTplus(k), "SGradTplus");
    fuzz::ExpectFinite(d.CumulatedTime(k), "CumulatedTime");
    fuzz::ExpectFinite(d.TpFiltered(k), "TpFiltered");
    fuzz::ExpectFinite(d.SP(k), "SP");
    fuzz::ExpectFinite(d.qf(k), "qf");
  }
  for (std::int16_t key = 1; key <= ssr.NbLayers(); ++key) {
    const SSRLayer& l = ssr.Layer(key);
    fuzz::ExpectFinite(l.Kf(), "layer Kf");
    fuzz::ExpectFinite(l.Ku(), "layer Ku");
    fuzz::ExpectFinite(l.Cvf(), "layer Cvf");
    fuzz::ExpectFinite(l.Cvu(), "layer Cvu");
    fuzz::ExpectFinite(l.Lf(), "layer Lf");
    fuzz::ExpectFinite(l.n(), "layer n");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  SSR ssr;
  for (int step = 0; step < 24 && !in.Empty(); ++step) {
    try {
      switch (in.Int(0, 15)) {
        case 0: case 1: case 2:
          if (ssr.NbLayers() < 8) InsertLayer(in, ssr);
          break;
        case 3: ssr.LayerDelete(static_cast<std::int16_t>(in.Int(0, ssr.NbLayers() + 1))); break;
        case 4: ssr.SSRDataObject().setSSRCLMData(Climate(in)); break;
        case 5: ssr.setFilterTp(in.Bool() ? static_cast<float>(in.Int(0, 48)) : in.Single()); break;
        case 6: ssr.setoptGradTplus(static_cast<Cryomod::SSROptBottomThermalGradient>(in.Int(0, 6))); break;
        case 7: ssr.setGradTplusInitial(in.Single()); break;
        case 8: ssr.setGradTplusFlowConst(in.Single()); break;
        case 9: ssr.setAutoGradTplusInitial(in.Bool()); break;
        case 10:
          ssr.setUseIteration(in.Bool());
          ssr.setUseHeaveInZeff(in.Bool());
          ssr.setUseHeatCapacity(in.Bool());
          ssr.setUseDifusivity(in.Bool());
          break;
        case 11: ssr.setDefaultFrozenSoilsTemp(in.Single()); break;
        case 12: {
          const auto key = static_cast<std::int16_t>(in.Int(1, std::max<int>(1, ssr.NbLayers())));
          if (ssr.LayerExists(key)) {
            SSRLayer& layer = ssr.Layer(key);
            switch (in.Int(0, 3)) {
              case 0: layer.setH(in.Single()); break;
              case 1: layer.setSPo(in.Single()); break;
              case 2: layer.setKf(in.Single()); break;
              default: layer.setTf(in.Single()); break;
            }
          }
          break;
        }
        case 13: {
          // A thickness search reruns the winter many times: only on short winters.
          const auto* clm = ssr.SSRDataObject().SSRCLMData().get();
          if (clm && clm->NbIntervals() <= 60 && ssr.NbLayers() >= 2) {
            const auto key = static_cast<std::int16_t>(in.Int(1, ssr.NbLayers() - 1));
            const float h = ssr.SeekLayerThickness(key, in.Bool() ? 0.02f : in.Single(),
                                                   static_cast<float>(in.Int(0, 500)),
                                                   static_cast<float>(in.Int(0, 3000)));
            fuzz::ExpectFinite(h, "SeekLayerThickness");
          }
          break;
        }
        default:
          if (ssr.Calculate() == Cryomod::scrSuccess) CheckRun(ssr);
          break;
      }
    } catch (const base::Error&) {
      // A refused value or a failed layer formula: the simulation stays usable.
    }
  }
  return 0;
}
