// Turbulence length scale: SLBLEN and LENVAL.
#include "props/length_scale.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "util/messages/stop.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/slab_pattern.hpp"
#include "props/turbulence_constants.hpp"
#include "props/turbulent_viscosity.hpp"
#include "props/velocity_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "props/cell_centre_velocities.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;
using prp::D;
using prp::E;

// Values and pointers of the option set-up.
bool CLIP = false;
bool VORTICITY_FORM = false;       // option 5
// WC is the reference velocity and YHALF the y where the profile crosses the threshold; half_width
// sets both.
float WC = 0.0f, YHALF = 0.0f;     // options 6, 7
bool E_ZERO = false, E_ONE = false;  // option 10
float F10 = 0.0f;
float LMAX = 0.0f;                 // the largest extent of the domain
// Pointers into F: cell i of a field is at pointer + i, and 0 means the option has not set it.
int32_t LENUL = 0, LREYN = 0, LVOSQ = 0, LOMEG = 0, LFRACTION = 0;
const PerRun per_run{
    CLIP, VORTICITY_FORM, WC, YHALF, E_ZERO, E_ONE, F10, LMAX, LENUL, LREYN, LVOSQ, LOMEG,
    LFRACTION};

// An absent field reads as zero, so a divisor taken from here needs TINY or a pointer that the
// set-up has filled.
float cell_of(int32_t l, int32_t i) { return l > 0 ? F[int64_t{l} + i] : 0.0f; }

[[gnu::cold, noreturn]] void stop_with(const char* text) {
  WRNI1("itlpx", ITLPX);
  WRTX40(text);
  error_stop(1);
}

// The largest extent of the domain: x on Cartesian grids, y, and z unless parabolic; a
// direction of one cell does not count.
float domain_extent() {
  // Used as LMAX, the upper bound of option 4.
  float l = 0.0f;
  if (CARTES && NX > 1) l = std::max(l, XULAST);
  if (NY > 1) l = std::max(l, YVLAST);
  if (!PARAB && NZ > 1) l = std::max(l, ZWLAST);
  return l;
}

// The half-width of the profile of the phase's axial velocity along the first column.
void half_width() {
  const int32_t w = IPHASE == 2 ? LVEL2[5] : LVEL1[5];
  if (w <= 0) stop_with("EL1=TLPX6,7 needs the axial velocity W");
  // A zero E makes the reference velocity zero; any other E only asks for the velocity of the
  // first cell, and option 6 later compares the two.
  WC = E;
  if (E != 0.0f) WC = F[int64_t{w} + 1];
  const float threshold = (WC - D) * C + D;
  int32_t j = 1;
  for (int32_t k = 1; k <= NY - 1; ++k) {
    // The factor (WC - D) makes one test serve profiles that fall or rise towards D. With WC = 10,
    // D = 2 and C = 0.5 the threshold is 6, so velocities 10, 8, 5 stop at the third cell. Without
    // a crossing j ends at NY.
    if ((F[int64_t{w} + k] - threshold) * (WC - D) < 0.0f) break;
    ++j;
  }
  YHALF = F[int64_t{KXYYG} + j];
}

void grid_size_option() {
  // The default must be in place before F10 divides by A.
  if (A == 0.0f) A = 0.17f;
  E_ZERO = E == 0.0f;
  E_ONE = E == 1.0f;
  // Replaces the CLIP that option_setup derived from C: here the limit is B times the wall
  // distance.
  CLIP = B != 0.0f && prp::LWDIS > 0;
  if (!E_ZERO && !E_ONE) stop_with("EL1=TLPX10 needs EL1E (EL2E) 0.0 or 1.0");
  if (!E_ONE) return;
  const int32_t other = IPHASE == 2 ? stdvar::R1 : stdvar::R2;
  if (!LSTORD(other)) stop_with("EL1=TLPX10 needs the volume fractions");
  LFRACTION = L0F(other);
  float sa = 0.0f;
  float sr = 0.0f;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const float a = F[int64_t{IAHZ} + i];
    sa += a;
    sr += F[int64_t{LFRACTION} + i] * a;
  }
  // sr / sa is the area-weighted mean fraction of the other phase in the slab. A cell at half that
  // mean gets a length of half |CFIPB| / A.
  F10 = std::fabs(CFIPB) * sa / (sr * A);
}

void option_setup(int32_t iopt) {
  SETL0P();
  // Everything below reads the constants of the current phase, so they are loaded before CLIP and
  // the option branches.
  load_coefficients({EL1A, EL1B, EL1C, EL1D, EL1E}, {EL2A, EL2B, EL2C, EL2D, EL2E});
  CLIP = C != 0.0f;
  LMAX = domain_extent();
  // These are the options that LENVAL damps with rb or rt. Another damped option must be added
  // here too, or LENUL stays unset and the wall Reynolds number divides by zero.
  if (IENUTA == 5 && (iopt == 2 || iopt == 7 || iopt == 8 || iopt == 9)) {
    LENUL = L0F(VISL);
    if (L0WALS <= 0) stop_with("IENUTA=5 needs the wall friction slab");
    PATSQM(IZSTEP);
  }
  if (IENUTA == 8) {
    const int32_t reyn = IVARNM("REYN");
    // Without a stored REYN the Reynolds number goes to the scratch slab.
    LREYN = reyn > 0 ? L0F(reyn) : scratch_re;
    LENUL = L0F(VISL);
  }
  if (iopt == 5) {
    // The constant A only selects the form here: below 0.5 the squared vorticity VOSQ, otherwise
    // OMEG.
    VORTICITY_FORM = A < 0.5f;
    const int32_t v = IVARNM(VORTICITY_FORM ? "VOSQ" : "OMEG");
    if (v <= 0) stop_with(VORTICITY_FORM ? "EL1=TLPX5 requires STORE(VOSQ) in Q1" :
                                           "EL1=TLPX5 requires STORE(OMEG) in Q1");
    (VORTICITY_FORM ? LVOSQ : LOMEG) = L0F(v);
  }
  if (iopt == 6 || iopt == 7) half_width();
  if (iopt == 10) grid_size_option();
}

// C = 0 means no limit, not a limit of zero.
float clipped(float v) { return CLIP ? std::min(v, C) : v; }
// Van Driest damping: at r = 26 the factor is 0.63. From 260 on it differs from 1 by less than
// 5E-5 and is left out.
float damped(float v, float r) { return r < 260.0f ? v * (1.0f - std::exp(-r / 26.0f)) : v; }

// Friction velocities of the low-y and high-y walls of the column of cell i.
float friction_velocity(int32_t i, bool high) {
  // Cells run along y first. With NY = 10, cell 23 lies in zero-based column 2, whose low wall is
  // at offset 21 and high wall at offset 30.
  const int32_t column = (i - 1) / NY;
  return F[int64_t{L0WALS} + column * NY + (high ? NY : 1)];
}

// The dissipation of a stored EPKE field from the length scale when k is not solved.
void dissipation_from_length_scale() {
  const int32_t epke = IVARNM("EPKE");
  // Leaves the field alone when k is solved or MNSQ is stored.
  if (epke <= 0 || LSOLVD(stdvar::KE) || IVARNM("MNSQ") > 0) return;
  const int32_t le = L0F(epke);
  const int32_t lt = L0F(VIST);
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const float l = F[int64_t{KPROP} + i];
    // Solid cells and zero lengths get zero, which also keeps 1 / l finite.
    F[int64_t{le} + i] =
        LZSLD(i) || l == 0.0f ? 0.0f : (CD / CMU) * F[int64_t{lt} + i] * (1.0f / l) * (1.0f / l);
  }
}

}  // namespace

void SLBLEN(int32_t iopt, bool ldbg) {
  // No materials table: solid cells of a material-index field get TINY.
  auto setup = [iopt] {
    option_setup(iopt);
    return true;
  };
  // The last step reads the lengths from KPROP, so it has to follow the LENVAL pass over the slab.
  slab_routine("SLBLEN", "slblen", iopt, true, ldbg, setup, LENVAL, dissipation_from_length_scale,
               TINY);
}

float LENVAL(int32_t i) {
  if (ITLPX == -1) return PRPRTY;
  const float x = cell_of(KXYXG, i);
  const float y = cell_of(KXYYG, i);
  const bool wall_distance = prp::LWDIS > 0;
  const float yw = cell_of(prp::LWDIS, i);
  const float k = cell_of(prp::LVAR[stdvar::KE], i);
  // Kept as lambdas so that the wall friction and viscosity are read only when IENUTA is 5, the
  // case in which option_setup has checked them.
  auto rb = [&] { return friction_velocity(i, false) * y / cell_of(LENUL, i); };
  auto rt = [&] { return friction_velocity(i, true) * (YVLAST - y) / cell_of(LENUL, i); };
  switch (ITLPX) {
    case 1:
      return clipped(A + B * (wall_distance ? yw : x));
    case 2: {
      float v = A + B * (wall_distance ? yw : y);
      if (IENUTA == 5) v = damped(v, rb());
      return clipped(v);
    }
    case 3:
      return clipped(A + B * (wall_distance ? yw : ZZW));
    case 4: {
      // A negative k counts as zero, since its power 1.5 would be NaN.
      float v = std::min(CD * std::pow(std::max(k, 0.0f), 1.5f) /
                             (TINY + cell_of(prp::LVAR[stdvar::EP], i)),
                         LMAX);
      if (IENUTA == 8) {
        const float re = std::sqrt(std::max(k, 0.0f)) * yw / (TINY + cell_of(LENUL, i));
        // Near a wall the length is AK times the wall distance. With k = 0.04, a distance of 0.01
        // and a viscosity of 1E-5, re is 200, so this branch applies.
        if (re < 350.0f) v = std::max(AK * yw, TINY);
        if (LREYN > 0) F[int64_t{LREYN} + i] = re;
      }
      return v;
    }
    case 5:
      // VOSQ is already a square and belongs under the root; OMEG divides outside it.
      if (VORTICITY_FORM) return CD * std::sqrt(std::max(k, 0.0f) / (TINY + cell_of(LVOSQ, i)));
      return std::sqrt(std::max(k, 0.0f)) / ((TINY + cell_of(LOMEG, i)) * CMU);
    case 6:
      // B applies once the first cell's velocity has dropped below E, A while it still holds E;
      // with E = 0 it is A.
      return WC < 0.9999f * E ? YHALF * B : YHALF * A;
    case 7: {
      float v = A + B * y;
      if (IENUTA == 5) v = damped(v, rb());
      // The bound comes after the damping and holds with or without it.
      return std::min(v, 0.09f * YHALF);
    }
    case 8: {
      const float v = A + y * y * (B + C * y * y);
      return IENUTA == 5 ? damped(v, rt()) : v;
    }
    case 9: {
      const float eta = y / YVLAST;
      // The bracket falls to zero at eta = 1, so the length vanishes at both walls; at mid-height
      // it is 0.14, giving 0.07 YVLAST.
      const float v = y * (0.4f - 0.88f * eta + 0.96f * eta * eta - 0.48f * eta * eta * eta);
      // The smaller wall Reynolds number gives the stronger damping.
      return IENUTA == 5 ? damped(v, std::min(rb(), rt())) : v;
    }
    case 10: {
      if (E_ONE) return F10 * cell_of(LFRACTION, i);
      const float dx = cell_of(KXYDX, i);
      const float dy = cell_of(KXYDY, i);
      const float dz = cell_of(KXYDZ, i);
      // The root mean square of the three cell sizes: a cube of side h gives A h.
      float v = A * std::sqrt((dx * dx + dy * dy + dz * dz) / 3.0f);
      if (CLIP) v = std::min(v, B * yw);
      return v;
    }
    default:
      return PRPRTY;
  }
}

}  // namespace braxo
