// UNBUOY and UNROTF: the buoyancy and rotating-frame forces on a Cartesian velocity component.
#include <cmath>

#include "bfc/cell_geometry.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "multiblock/velocity_source_terms.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// Evaluates the buoyancy and rotation forces on one cell, each projected on a direction given by
// the caller and divided by its length argument. Both take the phase from INDVAR and use that
// phase's reference density, then read the fields at the cell's field index. They write nothing,
// so they can be called in any order once INDVAR and the velocity fields are set.
bool first_phase() { return LTPHS1(INDVAR); }
float phase_rho() { return first_phase() ? RHO1 : RHO2; }

float value_of(int32_t n, int64_t w) { return n > 0 ? word_or_zero(IPHUN[n], w) : 0.0f; }

// The specific heat of the cell for the enthalpy form of the expansion law. The slab store KCP1
// holds only the slab in hand, so in three dimensions the whole-field store is read; without one
// the constant.
float specific_heat(bool first, int32_t l, int32_t i) {
  if (KCPWF > 0) return F[int64_t{KCPWF} + l];
  const int32_t slab = first ? KCP1 : KCP2;
  if (NZ == 1 && slab > 0) return F[int64_t{slab} + i];
  return first ? CP1 : CP2;
}

}  // namespace

float UNBUOY(int32_t ix, int32_t iy, int32_t iz, float ex, float ey, float ez, float lw) {
  const float rho = phase_rho();
  const int64_t w = storage_index(ix, iy, iz);
  // This law returns at once, without the direction or lw: its three terms are summed as they
  // stand.
  if (mb_buoyancy_law == 4) return rho * (BUOYA + BUOYB * value_of(IBUOYB, w) + BUOYC * value_of(IBUOYC, w));
  float h = 1.0f;
  if (mb_buoyancy_law == 2) {
    // Multiplied by rho below, this leaves the density excess rho - BUOYE. Laws other than 2, 3
    // and 4 keep h = 1, the full weight.
    h = 1.0f - BUOYE / rho;
  } else if (mb_buoyancy_law == 3) {
    const bool first = first_phase();
    const int32_t item = first ? ITEM1 : ITEM2;
    float t, beta = DVO1DT;
    if (item != 0) {
      t = value_of(item, w);
    } else {
      // Without a temperature variable the enthalpy is used and the expansion coefficient is
      // divided by the specific heat, so BUOYE must then be a reference enthalpy.
      t = value_of(first ? IENTH1 : IDAT[46], w);
      beta = DVO1DT / specific_heat(first, cell_index(ix, iy, iz), (ix - 1) * NY + iy);
    }
    // A cell above the reference gives a negative h, a force against the gravity vector.
    h = beta * (BUOYE - t);
  }
  return rho * h * (BUOYA * ex + BUOYB * ey + BUOYC * ez) / lw;
}

float UNROTF(int32_t ix, int32_t iy, int32_t iz, float ex, float ey, float ez, float lw) {
  const float rho = phase_rho();
  const int64_t w = storage_index(ix, iy, iz);
  const float vx = word_or_zero(mb_velocity_vector[0], w), vy = word_or_zero(mb_velocity_vector[1], w),
              vz = word_or_zero(mb_velocity_vector[2], w);
  const float ox = OMEGA[1], oy = OMEGA[2], oz = OMEGA[3];
  // With the axis along z most products vanish, and the short forms below give the same result as
  // the general ones.
  const bool z_axis = ox == 0.0f && oy == 0.0f;
  float c[3];
  if (z_axis) {
    // Twice the cross product of rotation and velocity: a rotation of 3 about z and a velocity of
    // 1 along x give 6 along y, which the return line turns into a force of -6 rho.
    c[0] = -2.0f * oz * vy, c[1] = 2.0f * oz * vx, c[2] = 0.0f;
  } else {
    c[0] = 2.0f * (oy * vz - oz * vy), c[1] = 2.0f * (oz * vx - ox * vz), c[2] = 2.0f * (ox * vy - oy * vx);
  }
  float g[3] = {0.0f, 0.0f, 0.0f};
  // IROTAA = 1 leaves out the centrifugal part and keeps the Coriolis part.
  if (IROTAA != 1) {
    float xc, yc, zc;
    if (BFC) {
      XLCCEN(ix, iy, iz, xc, yc, zc);
    } else {
      xc = word_or_zero(KXXG, ix), yc = word_or_zero(KYYG, iy), zc = word_or_zero(KZZG, iz);
    }
    const float rx = xc - ROTAXA, ry = yc - ROTAYA, rz = zc - ROTAZA;
    const float w2 = ANGVEL * ANGVEL;
    // On a polar grid the centrifugal term is purely radial, so it goes into the second component
    // with the radius of row iy.
    if (z_axis && !CARTES) {
      g[1] = -w2 * word_or_zero(KYR, iy);
    } else if (z_axis) {
      g[0] = -w2 * rx, g[1] = -w2 * ry;
    } else {
      // This is the double cross product of the rotation with the arm, written out. It holds only
      // while ANGVEL is the length of the vector OMEGA(1..3); a point on the axis then gets zero.
      const float s = ox * rx + oy * ry + oz * rz;
      g[0] = s * ox - w2 * rx, g[1] = s * oy - w2 * ry, g[2] = s * oz - w2 * rz;
    }
  }
  // The minus sign turns frame accelerations into forces: ANGVEL = 2 and rx = 3 give g = -12,
  // hence 12 rho outward for a unit x direction and lw = 1. lw must not be zero.
  return -rho * ((g[0] + c[0]) * ex + (g[1] + c[1]) * ey + (g[2] + c[2]) * ez) / lw;
}

}  // namespace braxo
