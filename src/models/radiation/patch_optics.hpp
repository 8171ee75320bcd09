// Band emissivity and reflectivity of the radiating patches: PATOPT for the two-dimensional view
// factors, PATOPC for the deposition module's.
//
// Per patch i and spectral band b: WGT(i,b) the fraction of the patch's blackbody emission in the
// band, EMS(i,b) and RFL(i,b) the band's emissivity and reflectivity, the means over the band's
// intervals of the wall optics (wall_optics.hpp) weighted by the blackbody fractions. The indices
// of the patch's material at the patch temperature T come from its OPTAB row (dT = T - 300):
// n = c2 + c3 1E-3 dT + c4 1E-6 dT^2 + c5 1E-9 dT^3; k = c6 + c7 1E-3 dT + ... (PATOPT) or
// exp(c6 1E-3 dT)(c7 + c8 1E-3 dT + c9 1E-6 dT^2) (PATOPC). A grey calculation gives one band of
// weight 1 with the material's grey values.
//
// Tables are column-major and 1-based as in their callers: PPROP(i,c) (c: 1 slab thickness (m), 2
// slab material, 3 film thickness (m), 4 film material, 5 temperature (K); PATOPC writes 6 the
// total emissivity and 7 the total reflectivity), RELPAT(i,c) (1: wall-type code, 1 a thin wall;
// 2..7 relative patches, printed only), WGT, EMS, RFL (i, b) with b up to 60. IBST is rewritten
// from interval order to band order by the first patch. The wall optics take wavenumbers in 1/m,
// as the thicknesses are in metres.
//
// A patch whose material (or film material) has no slot in MATSLT is reported and ends the run.
// A band whose blackbody weight is zero at the patch temperature (PATOPT) carries the optics of
// its lowest interval, the limit of the weighted mean for a cold patch.
#pragma once

#include <cstdint>
#include <span>

namespace braxo {

inline constexpr int32_t NPAT_VIEW2D = 50;  // patches of the two-dimensional view factors

// npat patches of the tables of the two-dimensional view factors (leading dimension 50, OPTAB of
// 10 slots); nbst is not used; lcoat: coatings are considered. Print-out to unit 14 unless
// NULLPR.
void PATOPT(int32_t npat, int32_t nbst, int32_t nball, std::span<const int32_t> iball,
            std::span<int32_t> ibst, std::span<const int32_t> matslt, float cohl, bool spectr,
            bool lcoat, std::span<const float> relpat, std::span<const float> pprop,
            std::span<float> rfl, std::span<float> ems, std::span<float> wgt,
            std::span<const float> optab);

// npat patches of tables with leading dimension npmax, nint intervals (second dimension of RFL,
// EMS, WGT) and OPTAB of maxmat slots; nbst and nmatno are not used. Print-out to rad.dat (unit
// 3, open). A patch of a material below 100 (a gas) stops the program after its header.
void PATOPC(int32_t npat, int32_t nbst, int32_t nball, std::span<const int32_t> iball,
            std::span<int32_t> ibst, std::span<const int32_t> matslt, float cohl, bool spectr,
            std::span<const int32_t> relpat, std::span<float> pprop, std::span<float> rfl,
            std::span<float> ems, std::span<float> wgt, std::span<const float> optab,
            int32_t npmax, int32_t nint, int32_t maxmat, int32_t nmatno);

}  // namespace braxo
