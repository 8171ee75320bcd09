// The shared stores of the unstructured terms: offsets, sub-face records and phase stores.
#include "multiblock/unstructured_stores.hpp"

#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "rundata/input/property_flags.hpp"

namespace braxo {

// Answers where things lie for the unstructured terms: the neighbour across a face, a sub-face
// record, and the density, flux and velocity stores of a phase. The offsets are shared state: they
// must be set plain first, then adjusted row by row in an x-cyclic slab. The other functions map a
// face and phase to a store and leave these offsets alone.
void FaceOffsets::plain() {
  const int32_t c[7] = {0, 1, -1, NY, -NY, NXNYST, -NXNYST};
  const int64_t w[7] = {0, 1, -1, NY, -NY, NFM, -int64_t{NFM}};
  const int32_t x[7] = {0, 0, 0, 1, -1, 0, 0}, y[7] = {0, 1, -1, 0, 0, 0, 0}, z[7] = {0, 0, 0, 0, 0, 1, -1};
  for (int32_t f = 0; f <= 6; ++f) offc[f] = c[f], offw[f] = w[f], dix[f] = x[f], diy[f] = y[f], diz[f] = z[f];
}

void FaceOffsets::row(int32_t ix, bool xs) {
  // The plain west and east offsets are put back first, which clears the seam values of the row
  // before. With NX = 4, row 1 then steps +3 in IX to its west neighbour and row 4 steps -3 to its
  // east one.
  offc[4] = -NY, offw[4] = -NY, dix[4] = -1;
  offc[3] = NY, offw[3] = NY, dix[3] = 1;
  if (!xs) return;
  if (ix == 1) offc[4] = NXM1NY, offw[4] = NXM1NY, dix[4] = NX - 1;
  if (ix == NX) offc[3] = -NXM1NY, offw[3] = -NXM1NY, dix[3] = 1 - NX;
}

bool neighbour_in_grid(int32_t ix, int32_t iy, int32_t iz, int32_t f, bool xs) {
  switch (f) {
    case 1: return iy < NY;
    case 2: return iy > 1;
    case 3: return ix < NX || xs;
    case 4: return ix > 1 || xs;
    case 5: return iz < NZ;
    default: return iz > 1;
  }
}

int64_t field_index_of(int32_t l) {
  int32_t ix, iy, iz;
  IJKCEL(l, ix, iy, iz);
  return storage_index(ix, iy, iz);
}

int64_t link_record(int32_t s, int32_t d, int32_t l) {
  // The range of s is tested before KSUBF is indexed with it.
  if (s < 0 || s >= NSUBST || KSUBF[s] <= 0 || d < 1 || d > 6) return 0;
  const LinkPlace& p = link_place(d, l);
  const int32_t lstore = LSUBPT[s][d];
  return p.record > 0 ? int64_t{lstore} + p.record : LNKPOS(lstore, l, d);
}

bool density_per_cell(int32_t phase) { return (phase == 1 ? KDEN1 : KDEN2) > 0; }

float cell_phase_density(int32_t phase, int32_t l, int64_t w) {
  const int32_t store = phase == 1 ? KDEN1 : KDEN2;
  if (store <= 0) return phase == 1 ? RHO1 : RHO2;
  return F[int64_t{store} + (mb_den_variable[phase] > 0 ? w : l)];
}

// Faces 1 and 2 give pair 1, 3 and 4 pair 2, 5 and 6 pair 3.
int32_t face_flux_store(int32_t phase, int32_t f) { return mb_flux[phase - 1][0][(f + 1) / 2]; }

int32_t face_coefficient_store(int32_t phase, int32_t f) {
  const int32_t component = f <= 2 ? 3 : f <= 4 ? 1 : 5;  // VC, UC, WC
  // The two phases sit side by side: face 3 of phase 2 gives entry 2.
  return KDFACE[component + phase - 1];
}

int32_t phase_face_velocity_store(int32_t phase, int32_t f) {
  const int32_t grid = f <= 2 ? 5 : f <= 4 ? 3 : 7;  // V1, U1, W1
  return mb_vel[grid + phase - 1];
}

}  // namespace braxo
