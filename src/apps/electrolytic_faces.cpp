// Face interpolation of the electrolytic-cell module's currents, velocities and field.
#include "apps/electrolytic_faces.hpp"

#include "apps/application_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo::electrolytic {

namespace {

using patch_models::cell;

// Returns the base from which p[c] reads cell c of slab iz, or null when the variable is unset or
// unstored or the slab lies outside 1 to NZ. Callers can therefore ask for iz - 1 and iz + 1
// without testing for the bottom or top slab.
const float* slab(int32_t v, int32_t iz) {
  if (v <= 0 || !LSTORD(v) || iz < 1 || iz > NZ) return nullptr;
  return F + (iz == IZSTEP ? L0F(v) : L0F(LNEGZ(v, iz)));
}

float at(const float* p, int64_t c) { return p != nullptr ? p[c] : 0.0f; }

// The two-face sums of the fields of the three directions at cell (ix, iy).
float sum_x(const float* p, int32_t ix, int32_t iy) {
  // Each value sits on the high face of its cell, so the low face belongs to the previous cell: c
  // - NY in x, because IY runs fastest, and c - 1 in y. In the first column c - NY would fall
  // before the field.
  const int64_t c = cell(ix, iy);
  return at(p, c) + (ix > 1 ? at(p, c - NY) : 0.0f);
}
float sum_y(const float* p, int32_t ix, int32_t iy) {
  const int64_t c = cell(ix, iy);
  return at(p, c) + (iy > 1 ? at(p, c - 1) : 0.0f);
}
// z: the low face below slab 1 is `first_low` of the column.
float sum_z(const float* p, const float* below, float first_low, int32_t iz, int32_t ix,
            int32_t iy) {
  const int64_t c = cell(ix, iy);
  // The slab below is null in slab 1, so without first_low the bottom face would count as 0.
  return at(p, c) + (iz > 1 ? at(below, c) : first_low);
}

// The weights of a face: wQ*0.5/g for P and wP*0.5/g for Q.
struct Weights {
  float p, q;
};
// The weights are crossed so that the narrower cell, whose centre is nearer the face, counts more.
// With wp = 1 and wq = 3, g is 2 and the weights are 0.75 for P and 0.25 for Q; they add up to 1.
// The two widths must not add up to 0.
Weights weights(float wp, float wq) {
  const float g = 0.5f * (wp + wq);
  return {wq * 0.5f / g, wp * 0.5f / g};
}
float centred(const Weights& w, float qp, float qq) { return w.p * qp + w.q * qq; }
// The extra 0.5 turns each two-face sum into a mean: sums 4 and 8 with weights 0.75 and 0.25 give
// 2.5. A first cell with a single face is halved too, as if its missing face held 0.
float summed(const Weights& w, float sp, float sq) { return 0.5f * (w.p * sp + w.q * sq); }

Weights east(const FaceFields& f, int32_t ix, int32_t iy) {
  const int64_t c = cell(ix, iy);
  // Reads the next column directly, so ix must be below NX.
  return weights(f.dxu[c], f.dxu[c + NY]);
}
Weights north(const FaceFields& f, int32_t ix, int32_t iy) {
  const int64_t c = cell(ix, iy);
  // Needs iy below NY: after the last row, c + 1 is the first cell of the next column, not a
  // neighbour.
  return weights(f.dyv[c], f.dyv[c + 1]);
}
Weights high(const FaceFields& f, int32_t ix, int32_t iy) {
  const int64_t c = cell(ix, iy);
  // HI holds cell-top heights, so the difference is the thickness of the slab above. Both pointers
  // are read without a null test: HI must be stored and the slab must lie below NZ.
  return weights(f.dz[c], f.hi_above[c] - f.hi[c]);
}

// The module's array takes the row first, [iy][ix], unlike the argument order here.
float cathode(int32_t ix, int32_t iy) { return electrolytic_cell().jzc[iy][ix]; }

}  // namespace

// The pointers belong to the slab that is current at the call, so fetch them again whenever IZSTEP
// changes.
FaceFields face_fields() {
  const ElectrolyticCell& e = electrolytic_cell();
  const int32_t iz = IZSTEP;
  FaceFields f;
  f.iz = iz;
  f.jx = slab(e.jx, iz);
  f.jy = slab(e.jy, iz);
  f.jz = slab(e.jz, iz);
  f.jz_below = slab(e.jz, iz - 1);
  f.jx_above = slab(e.jx, iz + 1);
  f.jy_above = slab(e.jy, iz + 1);
  f.u = slab(stdvar::U1, iz);
  f.v = slab(stdvar::V1, iz);
  f.w = slab(stdvar::W1, iz);
  f.w_below = slab(stdvar::W1, iz - 1);
  f.u_above = slab(stdvar::U1, iz + 1);
  f.v_above = slab(stdvar::V1, iz + 1);
  f.bx = slab(e.bx, iz);
  f.by = slab(e.by, iz);
  f.bz = slab(e.bz, iz);
  f.bx_above = slab(e.bx, iz + 1);
  f.by_above = slab(e.by, iz + 1);
  // The widths are taken straight from their store locations, with no storage test as in slab().
  f.dxu = F + KXYDX;
  f.dyv = F + KXYDY;
  f.dz = F + KXYDZ;
  f.hi = slab(e.hi, iz);
  f.hi_above = slab(e.hi, iz + 1);
  return f;
}

float lorentz_east(const FaceFields& f, int32_t ix, int32_t iy) {
  const Weights w = east(f, ix, iy);
  const int64_t c = cell(ix, iy), q = c + NY;
  // With equal widths this is the plain mean of the four y faces around the east face: values 1, 2
  // and 3, 4 give sums 3 and 7 and the result 2.5.
  const float jy = summed(w, sum_y(f.jy, ix, iy), sum_y(f.jy, ix + 1, iy));
  const float jz = summed(w, sum_z(f.jz, f.jz_below, cathode(ix, iy), f.iz, ix, iy),
                          sum_z(f.jz, f.jz_below, cathode(ix + 1, iy), f.iz, ix + 1, iy));
  return jy * centred(w, at(f.bz, c), at(f.bz, q)) - jz * centred(w, at(f.by, c), at(f.by, q));
}

float lorentz_north(const FaceFields& f, int32_t ix, int32_t iy) {
  const Weights w = north(f, ix, iy);
  const int64_t c = cell(ix, iy), q = c + 1;
  const float jz = summed(w, sum_z(f.jz, f.jz_below, cathode(ix, iy), f.iz, ix, iy),
                          sum_z(f.jz, f.jz_below, cathode(ix, iy + 1), f.iz, ix, iy + 1));
  const float jx = summed(w, sum_x(f.jx, ix, iy), sum_x(f.jx, ix, iy + 1));
  return jz * centred(w, at(f.bx, c), at(f.bx, q)) - jx * centred(w, at(f.bz, c), at(f.bz, q));
}

float lorentz_high(const FaceFields& f, int32_t ix, int32_t iy) {
  const Weights w = high(f, ix, iy);
  const int64_t c = cell(ix, iy);
  const float jx = summed(w, sum_x(f.jx, ix, iy), sum_x(f.jx_above, ix, iy));
  // P and Q are the same cell index in two slabs, so the neighbour comes from the _above pointers
  // rather than from an offset.
  const float jy = summed(w, sum_y(f.jy, ix, iy), sum_y(f.jy_above, ix, iy));
  return jx * centred(w, at(f.by, c), at(f.by_above, c)) -
         jy * centred(w, at(f.bx, c), at(f.bx_above, c));
}

float induced_east(const FaceFields& f, int32_t ix, int32_t iy) {
  const Weights w = east(f, ix, iy);
  const int64_t c = cell(ix, iy), q = c + NY;
  const float v = summed(w, sum_y(f.v, ix, iy), sum_y(f.v, ix + 1, iy));
  // The 0 stands for W1 at the low face of slab 1, where lorentz_east puts the cathode current
  // density instead.
  const float wz = summed(w, sum_z(f.w, f.w_below, 0.0f, f.iz, ix, iy),
                          sum_z(f.w, f.w_below, 0.0f, f.iz, ix + 1, iy));
  return v * centred(w, at(f.bz, c), at(f.bz, q)) - wz * centred(w, at(f.by, c), at(f.by, q));
}

float induced_north(const FaceFields& f, int32_t ix, int32_t iy) {
  const Weights w = north(f, ix, iy);
  const int64_t c = cell(ix, iy), q = c + 1;
  const float wz = summed(w, sum_z(f.w, f.w_below, 0.0f, f.iz, ix, iy),
                          sum_z(f.w, f.w_below, 0.0f, f.iz, ix, iy + 1));
  const float u = summed(w, sum_x(f.u, ix, iy), sum_x(f.u, ix, iy + 1));
  return wz * centred(w, at(f.bx, c), at(f.bx, q)) - u * centred(w, at(f.bz, c), at(f.bz, q));
}

float induced_high(const FaceFields& f, int32_t ix, int32_t iy) {
  const Weights w = high(f, ix, iy);
  const int64_t c = cell(ix, iy);
  const float u = summed(w, sum_x(f.u, ix, iy), sum_x(f.u_above, ix, iy));
  const float v = summed(w, sum_y(f.v, ix, iy), sum_y(f.v_above, ix, iy));
  return u * centred(w, at(f.by, c), at(f.by_above, c)) -
         v * centred(w, at(f.bx, c), at(f.bx_above, c));
}

}  // namespace braxo::electrolytic
