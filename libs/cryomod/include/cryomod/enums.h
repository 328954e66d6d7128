#pragma once
// Result codes, option values and error numbers of the frost simulation engine.

#include <cstdint>

namespace Cryomod {

/// What a calculation of the engine did. Unscoped so that both `scrSuccess` and
/// `SSRCalcResults::scrSuccess` read.
enum SSRCalcResults : std::int32_t {
  scrError = -1,                ///< the simulation run failed
  scrNothing = 0,               ///< nothing needed recomputing
  scrSuccess = 1,               ///< recomputed successfully
  scrDataMissing = 2,           ///< neither layers nor climate record
  scrLayersMissing = 3,         ///< no layer
  scrClimateDataMissing = 4,    ///< no climate record
  scrLayersResultsInvalid = 5,  ///< a layer has no valid frozen or unfrozen conductivity
};

/// Method of the thermal gradient below the frost front.
enum SSROptBottomThermalGradient : std::int32_t {
  SSRGradFinland = 1,
  SSRGradNordavie = 2,
  SSRGradCLMFile = 3,
  SSRGradFixed = 4,
  SSRFlowFixed = 5,
};

/// Kind of layer.
enum SSRMaterialCodeEnum : std::int32_t {
  smcNormal = 1,
  smckisolant = 2,  ///< insulation
};

/// Conductivity model of a layer (frozen and unfrozen chosen separately).
enum OptThermalKEnum : std::int32_t {
  oknConstante = 0,      ///< the entered conductivity is kept
  oknKrFin = 1,          ///< Kersten, fine soils
  oknKrGrossier = 2,     ///< Kersten, coarse soils
  oknKrCoteKonradA = 3,  ///< Côté–Konrad, geometric dry conductivity
  oknKrCoteKonradB = 4,  ///< Côté–Konrad, chi/eta dry conductivity
  oknKrBB = 5,           ///< asphalt mix
  oknKs = 6,             ///< conductivity of the solids
  oknNeigeGoodrich = 7,  ///< snow
};

/// Error codes, added to base::kComponentBase.
inline constexpr std::int32_t kErrLayerMissing = 512;             ///< "Cette couche n'existe pas: Couche"
inline constexpr std::int32_t kErrInvalidLayerNumber = 513;       ///< "Numéro de couche invalide: Couche"
inline constexpr std::int32_t kErrInvalidMaterialParameter = 1024;  ///< "Paramètre matériau invalide: "

/// Error sources.
inline constexpr const char* kSourceSSR = "Cryomod.SSR";
inline constexpr const char* kSourceSSRLayer = "Cryomod.SSR.SSRLayer";
inline constexpr const char* kSourceSSRData = "Cryomod.SSR.SSRData";

}  // namespace Cryomod
