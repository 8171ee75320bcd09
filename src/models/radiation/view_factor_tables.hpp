// The tables of the deposition module's view-factor routine GXVIEW that its exchange-matrix stage
// reads and writes: the view factors GVIEW per semitransparent band, the zones' band optics and
// areas, the band maps, and the work matrices of the Gebhart systems. All are fixed-size (350
// zones, 6 semitransparent bands, 60 spectral intervals), about 4.7 MB: made at their first use in
// a run rather than held in the program's image (which every run, radiation or not, would load),
// and rebuilt by every call of GXVIEW; indices are 1-based as the accessors take them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "util/per_run.hpp"

namespace braxo {

inline constexpr int32_t JPTHMX = 350;  // zones
inline constexpr int32_t JLMX = 6;      // semitransparent bands (view-factor matrices)
inline constexpr int32_t NSPINT = 60;   // spectral intervals

struct ViewFactorTables {
  // GVIEW(a, c, b): view factor from source zone c to target zone a in semitransparent band b.
  std::array<float, JPTHMX * JPTHMX * JLMX> gview{};
  // EMS, RFL, WGT (i, k): emissivity, reflectivity and black-body fraction of zone i in spectral
  // band k.
  std::array<float, JPTHMX * NSPINT> ems{}, rfl{}, wgt{};
  std::array<float, JPTHMX> zarea{};    // ZAREA(i): surface area of zone i
  std::array<int32_t, NSPINT> ibst{};   // IBST(k): semitransparent band of spectral band k
  std::array<int32_t, NSPINT> iball{};  // IBALL(k)
  int32_t nbst = 1;                     // semitransparent bands
  int32_t nball = 1;                    // spectral bands of all materials
  bool vfnorm = true;                   // VFNORM: scale view factors by their test sums
  // The Gebhart system of one band, GBMAT X = GBSOL, and the exchange coefficients EXCH summed
  // over the bands; all (j, i) at (j-1) + (i-1)*JPTHMX.
  std::array<float, JPTHMX * JPTHMX> gbmat{}, gbsol{}, exch{};
  std::array<float, JPTHMX> sfrac{};  // SFRAC(c): black-body fractions summed over bands
  std::array<float, JLMX> vfsum{};    // VFSUM(b): test sums of the current source zone
  std::array<int32_t, JPTHMX> pivot_use{}, pivot_row{}, pivot_col{};  // GAUSJC's work
};
inline std::unique_ptr<ViewFactorTables> view_factor_store;
inline const PerRun view_factor_store_per_run{with_fields, view_factor_store};
inline ViewFactorTables& view_factor_tables() {
  if (!view_factor_store) view_factor_store = std::make_unique<ViewFactorTables>();
  return *view_factor_store;
}

inline float& GVIEW(int32_t a, int32_t c, int32_t b) {
  return view_factor_tables().gview[(a - 1) + (c - 1) * JPTHMX + (b - 1) * JPTHMX * JPTHMX];
}
inline float& EMS(int32_t i, int32_t k) {
  return view_factor_tables().ems[(i - 1) + (k - 1) * JPTHMX];
}
inline float& RFL(int32_t i, int32_t k) {
  return view_factor_tables().rfl[(i - 1) + (k - 1) * JPTHMX];
}
inline float& WGT(int32_t i, int32_t k) {
  return view_factor_tables().wgt[(i - 1) + (k - 1) * JPTHMX];
}
inline float& ZAREA(int32_t i) { return view_factor_tables().zarea[i - 1]; }
inline int32_t& IBST(int32_t k) { return view_factor_tables().ibst[k - 1]; }
inline int32_t& IBALL(int32_t k) { return view_factor_tables().iball[k - 1]; }

}  // namespace braxo
