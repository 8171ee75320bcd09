// Interphase mass transfer, virtual mass, interface values and transfer coefficients: SLBIMS,
// IMSVAL, SLBVRM, VRMVAL, SLBIVL, IVLVAL, SLBIDF and IDFVAL.
#include <algorithm>
#include <cmath>

#include "control/auxiliary_indices.hpp"
#include "models/two_phase/virtual_mass.hpp"
#include "props/property_block.hpp"
#include "props/two_phase_properties.hpp"
#include "props/property_routing.hpp"
#include "props/relative_speed.hpp"
#include "props/two_phase_slab.hpp"
#include "util/access/variable_lookup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "props/cell_centre_velocities.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;

// A variable index of 0 or less gives offset 0 without a call to L0F, and the cell code takes 0 as
// not stored.
int32_t slab_of(int32_t v) { return v > 0 ? L0F(v) : 0; }
float ratio(float a, float b) { return a / std::max(b, TINY); }

// ---- Mass transfer ------------------------------------------------------------------------
struct MassSlab {
  // Offsets into the work array F for the current slab. Those that the chosen option does not need
  // stay 0.
  int32_t friction = 0, r1 = 0, r2 = 0, mixf = 0, den1 = 0, den2 = 0, vol = 0, m2 = 0;
};
MassSlab ms;

// Clearing ms first keeps offsets of an earlier slab or option from surviving. Both phases get the
// same coefficients, and the friction offset is fetched only when the phases have separate
// velocities, the one case in which IMSVAL multiplies by it.
void mass_setup(int32_t iopt) {
  ms = MassSlab{};
  load_coefficients({CMDTA, CMDTB, CMDTC}, {CMDTA, CMDTB, CMDTC});
  if (!EQUVEL) ms.friction = L0F(INTFRC);
  if (iopt == -1) {
    // With equal velocities there is no friction to scale the fixed setting, so IMSVAL scales it
    // by R1, R2 and the cell volume instead.
    if (EQUVEL) {
      ms.r1 = L0F(stdvar::R1);
      ms.r2 = L0F(stdvar::R2);
      ms.vol = IVOL;
    }
    return;
  }
  if (iopt < 1 || iopt > 6) two_phase_option_refused("CMDOT", iopt);
  SETL0P();
  ms.r1 = prp::LVAR[stdvar::R1];
  ms.r2 = prp::LVAR[stdvar::R2];
  ms.m2 = KM2;
  if (iopt == 3) ms.mixf = slab_of(LBMIXF);
  if (iopt == 6) {
    ms.den1 = prp::LDENS[1];
    ms.den2 = prp::LDENS[2];
  }
}

// ---- Transfer coefficient ---------------------------------------------------------------------
struct TransferSlab {
  int32_t enul = 0, prl = 0, size = 0, reyd = 0, nuss = 0, vrel = 0, rho_c = 0, r_d = 0, vol = 0,
          rs = 0;
  PhaseVelocities phases;  // the velocities whose difference is the relative speed
  bool drag = false;       // the friction is a drag law, which leaves d and Re in their stores
  bool use_vrel = false;
  // f94 scales the final coefficient and is 1 unless the partner variable's setting halves it.
  // prandtl is the raw setting, whose sign carries meaning in particle_correlation.
  float f94 = 1.0f, prandtl = 0.0f;
  bool prandtl_special = false;
};
TransferSlab ts;

void transfer_setup(int32_t iopt) {
  ts = TransferSlab{};
  // Option 9 of both phases is the constant CINH2A.
  A = CINH2A;
  if (iopt == -1) return;
  if (iopt != 1 && iopt != 7 && iopt != 8 && iopt != 9) two_phase_option_refused("CINT", iopt);
  SETL0P();
  // Options 1 and 9 return a constant, so the offsets below are worked out for the two
  // correlations only.
  if (iopt != 7 && iopt != 8) return;
  const bool valid = INDVAR >= 1 && INDVAR <= MAX_NPHI;
  ts.prandtl = valid ? PRNDTL[INDVAR] : 0.0f;
  // The sign is removed before the test so that a special setting is recognised either way round.
  // The sign then tells what the PRL slab holds: the diffusivity for p >= 0, the Prandtl number
  // for p < 0.
  ts.prandtl_special = ISTLPX(-std::fabs(ts.prandtl));
  ts.enul = L0F(VISL);
  if (ts.prandtl_special) ts.prl = slab_of(IPRL);
  ts.size = slab_of(LBSIZE);
  ts.reyd = slab_of(LBREYD);
  ts.nuss = slab_of(LBNUSS);
  ts.vol = IVOL;
  const int32_t kf = property_option(CFIPS);
  const bool drag = kf == 7 || kf == 8;
  ts.drag = drag;
  ts.vrel = slab_of(LBVREL);
  // The stored relative speed is reused only under a drag law, because drag_law writes it for the
  // cell. Otherwise the phase velocities are located so that the speed can be computed here.
  ts.use_vrel = drag && ts.vrel > 0;
  if (!ts.use_vrel) ts.phases = locate_phase_velocities();
  // Friction option 7 makes phase 2 the dispersed one and option 8 phase 1, as in friction_setup.
  // Without a drag law the dispersed phase is the one other than IPHASE, so IPHASE 2 gives
  // dispersed phase 1 and the density of phase 2.
  const bool dispersed_first = kf == 8 || (!drag && IPHASE == 2);
  ts.rho_c = prp::LDENS[dispersed_first ? 2 : 1];
  ts.r_d = prp::LVAR[dispersed_first ? stdvar::R1 : stdvar::R2];
  if (LSOLVD(stdvar::RS)) ts.rs = L0F(stdvar::RS);
  // The same quantity in the other phase is the next variable for phase 1 and the previous one for
  // phase 2. The range test guards the table at both ends.
  const int32_t partner = IPHASE == 1 ? INDVAR + 1 : INDVAR - 1;
  if (partner >= 1 && partner <= MAX_NPHI && CINT[partner] > 1.0E10f) ts.f94 = 0.5f;
}

// The particle heat-transfer correlations, options 7 and 8, at cell i. The relative speed of the
// phases gives the particles' Reynolds number: the drag law's, when the friction is one, which
// leaves the cell's d and Re in their stores; otherwise from the speed here, bounded below by
// CINH1C, and the diameter CINH2C, both then written to the stores.
float particle_correlation(int32_t i) {
  const float enul = slab_value(ts.enul, i);
  const float rd = slab_value(ts.r_d, i);
  // Where the run does not store the field, the scratch slab made by INIFRC takes its place.
  const int32_t size = ts.size > 0 ? ts.size : side_field_scratch.diam;
  const int32_t reyd = ts.reyd > 0 ? ts.reyd : side_field_scratch.reyd;
  float d = 0.0f, re = 0.0f;
  // These values are the ones drag_law left, so the friction must be evaluated for the slab
  // beforehand. With drag selector 7 the Reynolds number read here already includes the continuous
  // fraction.
  if (ts.drag && size > 0 && reyd > 0) {
    d = F[int64_t{size} + i];
    re = F[int64_t{reyd} + i];
  } else {
    float s = 0.0f;
    if (ts.use_vrel) {
      s = F[int64_t{ts.vrel} + i];
    } else {
      s = std::max(CINH1C, phase_slip_speed(ts.phases, i));
      if (ts.vrel > 0) F[int64_t{ts.vrel} + i] = s;
    }
    // The diameter shrinks with the dispersed fraction as the drag laws make it: the cube root.
    d = std::fabs(CINH2C);
    // With rd = 0.1 and RS = 0.8 the ratio is 0.125 and the diameter is halved. The clamp to 0..1
    // keeps d from exceeding the size that was set.
    if (ts.rs > 0)
      d *= std::cbrt(std::min(std::max(ratio(rd, F[int64_t{ts.rs} + i]), 0.0f), 1.0f));
    re = s * d / (TINY + enul);
    if (size > 0) F[int64_t{size} + i] = d;
    if (reyd > 0) F[int64_t{reyd} + i] = re;
  }
  // The branches yield both the Prandtl number and lambda = enul/pr from whichever one is given.
  // With enul = 1.5E-5, a setting of 0.75 gives lambda = 2E-5, and a setting of -2E-5 is taken as
  // lambda itself and gives pr = 0.75.
  const float p = ts.prandtl;
  float pr = 0.0f, lambda = 0.0f;
  if (!ts.prandtl_special) {
    if (p > 0.0f) {
      pr = p;
      lambda = enul / p;
    } else {
      lambda = -p;
      pr = enul / lambda;
    }
  } else if (p >= 0.0f) {
    lambda = slab_value(ts.prl, i);
    pr = enul / lambda;
  } else {
    pr = slab_value(ts.prl, i);
    lambda = enul / pr;
  }
  float nu = 0.0f;
  // Option 7 changes its fit at Re = 400 and 2000, each limit belonging to the lower band. Option
  // 8 uses one formula throughout: Re = 100 with pr = 1 gives 2 + 6 = 8.
  if (ITLPX == 7) {
    const float g = std::pow(pr + 1.0f / re, 0.3333f);
    if (re <= 400.0f) {
      nu = 1.0f + g * std::pow(re, 0.41f);
    } else if (re <= 2000.0f) {
      nu = 1.0f + 0.752f * g * std::pow(re, 0.472f);
    } else {
      nu = 1.0f + g * (0.44f * std::sqrt(re) + 0.034f * std::pow(re, 0.71f));
    }
  } else {
    nu = 2.0f + 0.6f * std::sqrt(re) * std::pow(pr, 0.3333f);
  }
  if (ts.nuss > 0) F[int64_t{ts.nuss} + i] = nu;
  const float vol = F[int64_t{ts.vol} + i];
  // The first factor is the surface of the spheres in the cell: rd = 0.1, a volume of 1 and d =
  // 0.001 give 600. The second is the coefficient per unit area, with the continuous density
  // turning the kinematic lambda into a mass-based one.
  return (6.0f * rd * vol / d) * (ts.f94 * slab_value(ts.rho_c, i) * lambda * nu / d);
}

// ---- Virtual mass and interface values --------------------------------------------------------
int32_t vm_ra = 0, vm_rb = 0;
// Offset of the pressure for interface option 1; option 2 does not use it and sets it to 0.
int32_t interface_pressure = 0;
const PerRun per_run{ms, ts, vm_ra, vm_rb, interface_pressure};

}  // namespace

void SLBIMS(int32_t iopt, bool ldbg) {
  two_phase_slab("SLBIMS", "slbims", 10, 2, iopt, ldbg, [iopt] { mass_setup(iopt); }, IMSVAL,
                 [] {});
}

float IMSVAL(int32_t i) {
  float rate = 0.0f;
  if (ITLPX == -1) {
    rate = EQUVEL ? CMDOT * slab_value(ms.r1, i) * slab_value(ms.r2, i) * F[int64_t{ms.vol} + i]
                  : CMDOT;
  } else {
    const float r1 = slab_value(ms.r1, i), r2 = slab_value(ms.r2, i);
    // The difference sets the sign of the transfer: A = 2 and B = 0.1 give 0.4 at r2 = 0.3 and a
    // negative rate once r2 falls below B.
    const float x = A * (r2 - B);
    switch (ITLPX) {
      case 1: rate = x; break;
      case 2: rate = A * std::pow(r2 - B, C); break;
      // The rate vanishes where MIXF equals C and reverses beyond it. INIFRC stops a run that
      // picks this option without storing MIXF.
      case 3: rate = x * (C - slab_value(ms.mixf, i)); break;
      // TINY keeps the product above zero where one phase is absent.
      case 4: rate = x / std::pow((TINY + r2) * (TINY + r1), C); break;
      case 5: rate = x * F[int64_t{ms.m2} + i] * (1.0f + C * std::fabs(DUCEN1(i, prp::cyclic_slab))); break;
      case 6: {
        const float g2 = DUCEN2(prp::L0P, i, prp::cyclic_slab);
        const float dv = 1.0f / slab_value(ms.den1, i) - 1.0f / slab_value(ms.den2, i);
        // The product of gradient and specific-volume difference can have either sign, so its
        // magnitude is taken before the root.
        rate = x * F[int64_t{ms.m2} + i] * (1.0f + C * std::sqrt(std::fabs(g2 * dv)));
        break;
      }
      default:
        two_phase_option_refused("CMDOT", ITLPX);
    }
  }
  // With separate velocities the rate is a multiple of the interphase friction, for the fixed
  // setting as well, so the friction slab must be filled first.
  if (!EQUVEL) rate *= F[int64_t{ms.friction} + i];
  return rate;
}

void SLBVRM(int32_t iopt, bool ldbg) {
  auto setup = [iopt] {
    // The coefficient A of the options is the run's virtual-mass constant.
    A = CVMA;
    if (iopt == -1) return;
    if (iopt != 1 && iopt != 2) two_phase_option_refused("CVM", iopt);
    SETL0P();
    const int32_t r1 = prp::LVAR[stdvar::R1], r2 = prp::LVAR[stdvar::R2];
    // The flag swaps the roles of the two fractions: option 1 is proportional to the first one
    // chosen here, and option 2 falls with the second.
    vm_ra = virtual_mass_first_phase ? r1 : r2;
    vm_rb = virtual_mass_first_phase ? r2 : r1;
  };
  two_phase_slab("SLBVRM", "slbvrm", 10, 5, iopt, ldbg, setup, VRMVAL, [] {});
}

float VRMVAL(int32_t i) {
  switch (ITLPX) {
    case -1: return PRPRTY;
    case 1: return A * slab_value(vm_ra, i);
    // The cap at 0.2 holds the factor at 1 - 0.556 = 0.444 or more; without it the result would
    // turn negative above a fraction of about 0.36.
    case 2: return A * (1.0f - 2.78f * std::min(slab_value(vm_rb, i), 0.2f));
    default:
      two_phase_option_refused("CVM", ITLPX);
  }
}

void SLBIVL(int32_t iopt, bool ldbg) {
  auto setup = [iopt] {
    if (iopt == -1) return;
    if (iopt != 1 && iopt != 2) two_phase_option_refused("PHINT", iopt);
    SETL0P();
    load_coefficients({PHNH1A, PHNH1B, PHNH1C}, {PHNH2A, PHNH2B, PHNH2C});
    interface_pressure = iopt == 1 ? prp::L0P : 0;
  };
  two_phase_slab("SLBIVL", "slbivl", 9, IPROP, iopt, ldbg, setup, IVLVAL, [] {});
}

float IVLVAL(int32_t i) {
  switch (ITLPX) {
    case -1: return PRPRTY;
    case 1: {
      // The absolute pressure is floored at zero because a negative base with a fractional
      // exponent B would give NaN.
      const float p = std::max(PRESS0 + slab_value(interface_pressure, i), 0.0f);
      return (A * std::pow(p, B) + C) * HUNIT;
    }
    // HUNIT is applied to the pressure law only; here A and B must already be in the units of the
    // result.
    case 2: return B * F[int64_t{KPROP} + i] + A;
    default:
      two_phase_option_refused("PHINT", ITLPX);
  }
}

void SLBIDF(int32_t iopt, bool ldbg) {
  two_phase_slab("SLBIDF", "slbidf", 10, IPHASE == 2 ? 4 : 3, iopt, ldbg,
                 [iopt] { transfer_setup(iopt); }, IDFVAL, [] {});
}

float IDFVAL(int32_t i) {
  switch (ITLPX) {
    case -1: return PRPRTY;
    case 1: return 0.0f;
    case 9: return A;
    // Both options share one routine, which tells them apart by ITLPX only when it picks the
    // Nusselt formula.
    case 7:
    case 8: return particle_correlation(i);
    default:
      two_phase_option_refused("CINT", ITLPX);
  }
}

}  // namespace braxo
