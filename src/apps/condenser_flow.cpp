// The condenser's flow across the bundles: cell-centre speeds, Froude numbers, the momentum
// resistance of the bundles, the throughflow fraction, the two-phase friction multipliers and
// the turbulent viscosity of the bundles.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "apps/condenser.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::condenser {

namespace {

using patch_models::cell;

// The current slab of variable n, or nullptr when it is not stored.
const float* field(int32_t n) { return n != 0 && LSTORD(n) ? F + L0F(n) : nullptr; }
// The variable's values in the slab before the current one; the first slab has none and gets
// nullptr, so callers must test the result.
const float* low_slab(int32_t n) {
  return n != 0 && LSTORD(n) && IZSTEP > 1 ? F + L0F(LNEGL(n)) : nullptr;
}

// A non-zero component smaller than sqrt(TINY) is raised to it: the speed feeds powers and
// logarithms.
float raised(float c) {
  // At this size the square of the component is still about TINY. An exact zero passes unchanged.
  const float least = std::sqrt(TINY);
  return c != 0.0f && std::abs(c) < least ? std::copysign(least, c) : c;
}

}  // namespace

// Averages the face velocities of each cell to its centre and writes the magnitude to F[target +
// i]. The result is at least GTINY, so later divisions and powers get a positive speed. The west
// and south faces belong to cells ix - 1 and iy - 1, so values just outside the requested range
// are read too.
void velocity_magnitude(const CondenserWords& w, int32_t target, int32_t ixf, int32_t ixl,
                        int32_t iyf, int32_t iyl, bool with_z, bool weighted) {
  if (ixl < 0) return;
  using namespace stdvar;
  const float* u = field(U1);
  const float* v = field(V1);
  const float* wz = with_z ? field(W1) : nullptr;
  const float* wl = with_z ? low_slab(W1) : nullptr;
  // The weighting takes effect only while PORONE is off, and a porosity that is not stored counts
  // as 1.
  const bool porosity = weighted && !w.settings.PORONE;
  const float* epor = porosity ? field(EPOR) : nullptr;
  const float* npor = porosity ? field(NPOR) : nullptr;
  // On a non-Cartesian grid one cell wide in x, the cell's own u is taken as it stands, without
  // the mean and without the test for the last face.
  const bool own_x = !CARTES && NX == 1;
  // A face on the domain boundary carries no flow into the mean.
  auto east = [&](int32_t ix, int32_t iy) {
    if (!u || ix < 1 || (ix >= NX && !own_x)) return 0.0f;
    const int64_t i = cell(ix, iy);
    return u[i] * (epor ? epor[i] : 1.0f);
  };
  auto north = [&](int32_t ix, int32_t iy) {
    if (!v || iy < 1 || iy >= NY) return 0.0f;
    const int64_t i = cell(ix, iy);
    return v[i] * (npor ? npor[i] : 1.0f);
  };
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    for (int32_t iy = iyf; iy <= iyl; ++iy) {
      const int64_t i = cell(ix, iy);
      // In the first column of a wider grid, an east face at 4 m/s gives 0.5 * (0 + 4) = 2,
      // because the boundary face counts 0.
      const float uc = raised(own_x ? east(ix, iy) : 0.5f * (east(ix - 1, iy) + east(ix, iy)));
      const float vc = raised(0.5f * (north(ix, iy - 1) + north(ix, iy)));
      float wc = 0.0f;
      // The low face is stored with the slab before. The first slab has no low face value and the
      // last slab no high one, so each counts 0 in the mean.
      if (wz) wc = raised(0.5f * ((wl ? wl[i] : 0.0f) + (IZSTEP < NZ ? wz[i] : 0.0f)));
      F[target + i] = std::max(std::sqrt(uc * uc + vc * vc + wc * wc), GTINY);
    }
  }
}

// Builds s * s / (g D) from the mean mass fluxes of opposite faces, divided by the cell's density.
// With s = 2 and D = 0.025 this is 4 / 0.24525, about 16.3. inundation() reads the result from
// FROD.
void froude_numbers(const CondenserWords& w) {
  using namespace stdvar;
  const float* u = field(U1);
  const float* v = field(V1);
  const float* rho = F + L0F(DEN1);
  // EBLK and NBLK are addressed without a test, so both must be stored when PORONE is set.
  const bool blockage = w.settings.PORONE;
  const float* eblk = blockage ? F + L0F(w.var.EBLK) : nullptr;
  const float* nblk = blockage ? F + L0F(w.var.NBLK) : nullptr;
  const float d = w.tube.d;
  // The mass flux through a face, from the upwind cell; a closed face carries none.
  auto face = [&](const float* vel, const float* blk, int64_t i, int64_t next) {
    const float f = vel[i] * rho[vel[i] >= 0.0f ? i : next];
    if (!blk) return f;
    return blk[i] != 0.0f ? f / blk[i] : 0.0f;
  };
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      float& frod = F[at(w.store.FROD, i)];
      // The negated comparison also catches a NaN diameter, and leaving here keeps GRAVITY * d
      // from dividing by zero.
      if (solid(i) || !(d > 0.0f)) {
        frod = 0.0f;
        continue;
      }
      float gx = 0.0f, gy = 0.0f;
      if (u) {
        const float west = ix > 1 ? face(u, eblk, cell(ix - 1, iy), i) : 0.0f;
        const float east = ix < NX ? face(u, eblk, i, cell(ix + 1, iy)) : 0.0f;
        gx = 0.5f * (west + east);
      }
      if (v) {
        const float south = iy > 1 ? face(v, nblk, cell(ix, iy - 1), i) : 0.0f;
        const float north = iy < NY ? face(v, nblk, i, cell(ix, iy + 1)) : 0.0f;
        gy = 0.5f * (south + north);
      }
      gx = std::abs(gx);
      gy = std::abs(gy);
      float g = gx + gy;
      // For staggered tubes, gx = 3 and gy = 2 give (6 + 2) / 2 = 4, while gx = 1 and gy = 5 keep
      // 5. At gy = 2 gx both branches give gy, so there is no jump. Other arrangements keep the
      // sum.
      if (arrangement_of(w, bundle_region(w, i)) == STAGGERED)
        g = gy < 2.0f * gx ? (2.0f * gx + gy) / 2.0f : gy;
      const float s = g / rho[i];
      frod = s * s / (GRAVITY * d);
    }
  }
}

// Fills CO for the velocity component INDVAR: pipe friction along the tubes for W1, tube-bank
// friction across them for U1 and V1. Cells whose arrangement is neither staggered nor in line
// keep the 0 set first. The call overwrites VLR, and unless TPMONE is set it reads the face
// multipliers that two_phase_multipliers() leaves in FTME and FTMN.
void momentum_resistance(CondenserWords& w) {
  using namespace stdvar;
  const int32_t co = L0F(CO);
  // Clearing comes before the test of INDVAR, so a variable that is not a velocity gets zeros and
  // not the coefficients of an earlier call.
  patch_models::over_range([&](int64_t c) { F[co + c] = 0.0f; });
  if (INDVAR != U1 && INDVAR != V1 && INDVAR != W1) return;
  const CondenserStores& s = w.store;
  // The speeds of the range and of the cells east and north of it, which the face means read.
  velocity_magnitude(w, s.VLR, IXF, std::min(IXL + 1, NX), IYF, std::min(IYL + 1, NY), false,
                     false);
  const float* rho = F + L0F(DEN1);
  const float* nu = F + L0F(VISL);
  const float* vel = F + L0F(INDVAR);
  const float* vlr = F + s.VLR;
  const float d = w.tube.d;
  const bool along_x = INDVAR == U1;
  const float* area = F + (INDVAR == U1 ? IAEX : INDVAR == V1 ? IANY : IAHZ);
  const float* ftm = F + (along_x ? s.FTME : s.FTMN);
  const float dz = F[KZDZG + IZSTEP];
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = cell(ix, iy);
      const int32_t nb = bundle_region(w, i);
      const int32_t arrangement = arrangement_of(w, nb);
      if (arrangement != STAGGERED && arrangement != IN_LINE) continue;
      // This is the loss f dz / dh * rho w^2 / 2 times the area, divided by |w|. In fluid at rest
      // GTINY keeps 64 / Re finite and the factor |w| makes the coefficient 0.
      if (INDVAR == W1) {
        const float dh = F[at(s.HYD, nb)];
        const float re = std::abs(vel[i]) * dh / nu[i] + GTINY;
        const float f = pipe_friction(dh, re, w.roughness);
        F[co + i] = std::abs(vel[i]) * rho[i] * f * dz * area[i] / (2.0f * dh);
        continue;
      }
      // The last cell has no neighbour on this side and stands in for it, so the means below stay
      // inside the grid.
      const bool last = along_x ? ix == NX : iy == NY;
      const int64_t next = last ? i : along_x ? cell(ix + 1, iy) : cell(ix, iy + 1);
      // The number of tube rows crossed in the cell: a width of 0.3 at a pitch of 0.03 gives 10.
      const float r = along_x ? F[KXYDX + i] / F[at(s.PJ, nb)] : F[KXYDY + i] / F[at(s.PK, nb)];
      const float speed = 0.5f * (vlr[i] + vlr[next]);
      const float visc = 0.5f * (nu[i] + nu[next]);
      const float density = vel[i] < 0.0f ? rho[next] : rho[i];
      const float phi = w.settings.TPMONE ? 1.0f : ftm[i];
      const float g = std::abs(speed * density);
      // VISL holds the kinematic viscosity, so density * visc is the dynamic one. The floor of 1
      // limits the laminar friction 64 / Re to 64.
      const float re = std::max(g * d / (density * visc), 1.0f);
      const float f = tube_bank_friction(d, re, F[at(s.PJ, nb)], F[at(s.PK, nb)], arrangement,
                                         INDVAR, w.pitches);
      F[co + i] = 2.0f * f * g * r * area[i] * phi;
    }
  }
}

// Compares the inflow of each cell, less half its own condensate, with the condensate gathered so
// far in the column. Each cell reads the SP of the one before, so iy must rise. CONL has to be set
// first; two_phase_multipliers() uses the fraction for its quality.
void throughflow_fraction(const CondenserWords& w) {
  using namespace stdvar;
  const CondenserStores& s = w.store;
  const float* rho = F + L0F(DEN1);
  // The densities of the slabs below and above, as the slab step leaves them.
  const float* rho_low = IZSTEP > 1 ? F + (KRHO1L > 0 ? KRHO1L : L0F(DEN1)) : nullptr;
  const float* rho_high = IZSTEP < NZ ? F + (KRHO1H > 0 ? KRHO1H : L0F(DEN1)) : nullptr;
  const float* u = field(U1);
  const float* v = field(V1);
  const float* wz = NZ > 1 ? field(W1) : nullptr;
  const float* w_low = NZ > 1 ? low_slab(W1) : nullptr;
  const float* npor = field(NPOR);
  float* xfra = F + L0F(w.var.XFRA);
  const float* ae = F + IAEX;
  const float* an = F + IANY;
  const float* ah = F + IAHZ;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    float running = 0.0f;
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      const int64_t below = iy > 1 ? cell(ix, iy - 1) : 0;
      // A closed north face cuts the column in two. SP of the cell before is cleared along with
      // the running sum, because the fraction below reads it directly.
      if (iy == 1 || (npor && npor[below] == 0.0f)) {
        if (iy > 1) F[at(s.SP, below)] = 0.0f;
        running = 0.0f;
      }
      // The inflow through the six faces; an outflow counts TINY.
      float in = 0.0f;
      auto add = [&](float term) { in += std::max(term, TINY); };
      if (u && ix > 1) add(rho[cell(ix - 1, iy)] * u[cell(ix - 1, iy)] * ae[cell(ix - 1, iy)]);
      // A positive u leaves through the east face, hence the minus sign. The density is the
      // neighbour's, since only an inflow counts.
      if (u && ix < NX) add(-rho[cell(ix + 1, iy)] * u[i] * ae[i]);
      if (v && iy > 1) add(rho[below] * v[below] * an[below]);
      if (v && iy < NY) add(-rho[cell(ix, iy + 1)] * v[i] * an[i]);
      if (w_low && rho_low) add(rho_low[i] * w_low[i] * ah[i]);
      if (wz && rho_high) add(-rho_high[i] * wz[i] * F[KXYDX + i] * F[KXYDY + i]);
      in = std::max(in, GTINY);
      // CONL is negative where vapour condenses, so the sign is turned; TINY keeps the denominator
      // of the fraction above zero.
      const float m = std::max(-F[at(s.CONL, i)], TINY);
      const float sp_below = iy > 1 ? F[at(s.SP, below)] : 0.0f;
      const float dev = std::abs(in - m / 2.0f);
      // An inflow of 10, own condensate of 2 and 3 from the cell before give dev = 9 and 9 / (3 +
      // 1 + 9), about 0.69.
      xfra[i] = F[at(s.TNO, i)] <= GTINY ? 1.0f : dev / (sp_below + m / 2.0f + dev);
      F[at(s.SP, i)] = m + running;
      running = F[at(s.SP, i)];
    }
  }
}

// Works in two passes: a multiplier per cell in LOMP, then face values in FTME and FTMN. The first
// pass needs the temperatures from cell_condensation(), the water flow WATR from inundation() and,
// where stored, the throughflow fraction. VLR is overwritten for the whole slab.
void two_phase_multipliers(CondenserWords& w) {
  using namespace stdvar;
  const CondenserStores& s = w.store;
  const CondenserVariables& var = w.var;
  velocity_magnitude(w, s.VLR, 1, NX, 1, NY, true, true);
  const float* temv = F + L0F(var.TEMV);
  const float* temc = F + L0F(var.TEMC);
  const float* temw = F + L0F(var.TEMW);
  const float* xfra = field(var.XFRA);
  const float* c1 = field(IVARNM("C1"));
  const float* nu = F + L0F(VISL);
  const float* rho = F + L0F(DEN1);
  const float* an = F + IANY;
  const float* ae = F + IAEX;
  const float* vlr = F + s.VLR;
  float* lomp = F + s.LOMP;
  const VentBoxes vents(w);
  const float d = w.tube.d;
  float ay = 0.0f;  // the north area of the cell before, where a cell has none
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      const int32_t nb = bundle_of(w, i);
      if (nb == 0) {
        lomp[i] = 1.0f;
        continue;
      }
      // A quarter of the film's temperature drop above the wall: 40, 36 and 32 degrees give 1 + 32
      // = 33. The first fit below limits tf in place, so the later ones see the same value.
      float tf = (temv[i] - temc[i]) / 4.0f + temw[i];
      TwoPhaseState p{};
      p.rho_l = water_density(tf);
      p.mu_l = water_viscosity(tf);
      p.sigma = water_surface_tension(tf);
      p.rho_g = rho[i];
      p.mu_g = nu[i] * rho[i];
      if (an[i] > 0.0f) ay = an[i];
      else if (iy > 1 && an[cell(ix, iy - 1)] > 0.0f) ay = an[cell(ix, iy - 1)];
      // Water and gas fluxes add up here. TINY guards the division while no positive north area
      // has yet been met.
      p.g = F[at(s.WATR, i)] / (TINY + ay) + p.rho_g * vlr[i];
      const float through = xfra ? xfra[i] : 1.0f;
      // With a fraction of 0.8 and a gas share of 0.1, x is 0.8 + 0.2 * 0.1 = 0.82. Without XFRA x
      // is 1, for which the multiplier is 1.
      p.x = through + (1.0f - through) * (c1 ? c1[i] : 0.0f);
      p.d = d;
      const float re_g = std::max(d * p.g / p.mu_g, TINY);
      // V1 is passed whatever the local flow direction, so above the laminar limit this call
      // leaves the V1 pitches in w.pitches.
      p.f_g = tube_bank_friction(d, re_g, F[at(s.PJ, nb)], F[at(s.PK, nb)], arrangement_of(w, nb),
                                 V1, w.pitches);
      lomp[i] = vents.holds(ix, iy) ? 1.0f : two_phase_multiplier(p);
    }
  }
  // The face values: the mean with a bundle neighbour, the cell's own elsewhere, 1 on a face
  // without area.
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      float east = lomp[i], north = lomp[i];
      // The neighbours' multipliers are read here, so the first pass must have covered the whole
      // slab. Values of 1 and 3 give a face value of 2.
      if (ix < NX && bundle_of(w, cell(ix + 1, iy)) != 0)
        east = 0.5f * (lomp[i] + lomp[cell(ix + 1, iy)]);
      if (iy < NY && bundle_of(w, cell(ix, iy + 1)) != 0)
        north = 0.5f * (lomp[i] + lomp[cell(ix, iy + 1)]);
      if (ae[i] < TINY) east = 1.0f;
      if (an[i] < TINY) north = 1.0f;
      F[at(s.FTME, i)] = east;
      F[at(s.FTMN, i)] = north;
    }
  }
  const int32_t nxny = NX * NY;
  // Cells are numbered from 1, so both the source and the target start one word after their zero
  // location.
  if (var.TPME != 0) std::copy_n(F + s.FTME + 1, nxny, F + L0F(var.TPME) + 1);
  if (var.TPMN != 0) std::copy_n(F + s.FTMN + 1, nxny, F + L0F(var.TPMN) + 1);
}

// Gives cells in a bundle a viscosity that grows with the local speed and hydraulic diameter;
// other open cells get ENUTA. VLR is recomputed over the current range first, without porosity
// weighting.
void turbulent_viscosity(const CondenserWords& w) {
  const CondenserStores& s = w.store;
  velocity_magnitude(w, s.VLR, IXF, IXL, IYF, IYL, true, false);
  float* vist = F + L0F(VIST);
  const float* nu = F + L0F(VISL);
  const float* vlr = F + s.VLR;
  patch_models::over_range([&](int64_t i) {
    if (solid(i)) {
      vist[i] = 1.0E-10f;
      return;
    }
    vist[i] = ENUTA;
    const int32_t nb = bundle_region(w, i);
    const int32_t arrangement = arrangement_of(w, nb);
    if (arrangement != STAGGERED && arrangement != IN_LINE) return;
    const float dh = F[at(s.HYD, nb)];
    // The floor of 1 keeps the power in the denominator at 1 or more, even in still fluid.
    const float re = std::max(dh * vlr[i] / nu[i], 1.0f);
    // PJ must differ from the tube diameter, as the gap between them divides. With dh = 0.04, a
    // speed of 10, a gap of 0.01 and Re = 1024, this is 0.024 / (0.01 * 2) = 1.2.
    vist[i] = 1.5f * dh * dh * vlr[i] / ((F[at(s.PJ, nb)] - w.tube.d) * std::pow(re, 0.1f));
  });
}

}  // namespace braxo::condenser
