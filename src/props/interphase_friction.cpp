// The interphase friction coefficient: SLBFRC, FRCVAL, PUTCEL and the two-phase start-up INIFRC.
#include <algorithm>
#include <cmath>
#include <string>

#include "control/auxiliary_indices.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "props/property_block.hpp"
#include "props/relative_speed.hpp"
#include "props/two_phase_properties.hpp"
#include "props/property_routing.hpp"
#include "props/two_phase_slab.hpp"
#include "util/access/variable_lookup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr int32_t LAST_DRAG_SELECTOR = 7;

// The smallest Reynolds number a drag law is evaluated at. Where the drag coefficient falls as
// 1/Re (Stokes, and the laws that tend to it) the friction does not depend on the speed, but the
// guards of Re and of the drag coefficient against a zero Reynolds number make it vanish where
// the speed is exactly zero: in a uniform flow, whose strain rate is zero, the phases would lose
// their friction there and nowhere else. At this Reynolds number those laws lie within 3E-4 of
// their viscous limit and the guards within 1E-5.
constexpr float SMALLEST_DRAG_REYNOLDS = 1.0E-4f;

// The words of one SLBFRC call, set once per slab before its cell loop.
struct FrictionSlab {
  int32_t vol = 0;                 // cell volumes
  int32_t mass = 0;                // mass of the phase of the option (MASS1 or MASS2)
  int32_t other = 0;               // fraction Ro of the other phase
  int32_t len = 0;                 // phase-1 length scale (0 none)
  int32_t rs = 0;                  // RS, when solved
  int32_t r2 = 0;                  // R2, for the particle-size factor
  int32_t rho_c = 0, rho_d = 0;    // drag laws: continuous and dispersed densities
  int32_t r_c = 0, r_d = 0;        // ... and fractions
  int32_t enul = 0;                // laminar viscosity
  int32_t size = 0, reyd = 0, cd = 0, aprj = 0, vrel = 0, web = 0, eotv = 0;
  int32_t selector = 0;
  PhaseVelocities phases;          // the velocities whose difference is the relative speed S
  bool fraction_factor = false;
  bool size_factor = false;
  float drag = 0.0f;               // the drag coefficient of the last cell (kept between cells)
};
FrictionSlab fs;

// Run-wide words of INIFRC.
bool rs_solved = false;
bool particle_size_switch = false;
const PerRun per_run{fs, rs_solved, particle_size_switch};

int32_t slab_of(int32_t v) { return v > 0 ? L0F(v) : 0; }

// a / b for the fraction ratios, with an empty cell of RS taken as a trace.
float ratio(float a, float b) { return a / std::max(b, TINY); }

float drag_coefficient(float re, float s, float d, float rho_c, float rho_d, int32_t i) {
  switch (fs.selector) {
    case 0:
      if (re <= 338000.0f)
        return 24.0f * (1.0f + 0.15f * std::pow(re, 0.687f)) / re +
               0.42f / (1.0f + 42500.0f / std::pow(re, 1.16f));
      if (re <= 400000.0f) return 29.78f - 5.3f * std::log10(re);
      if (re <= 1.0E6f) return 0.1f * std::log10(re) - 0.49f;
      return 0.19f - 80000.0f / re;
    case 1:
      return 24.0f / (TINY + re);
    case 2:
      return 0.44f;
    case 3:
      return std::max(24.0f * (1.0f + 0.15f * std::pow(re, 0.687f)) / re, 0.44f);
    case 4: {
      if (re < 0.49f) return 16.0f / re;
      if (re < 100.0f) return 20.68f / std::pow(re, 0.643f);
      float cd = 6.3f / std::pow(re, 0.385f);
      const float we = rho_c * d * s * s / CFIPC;
      if (we > 8.0f) {
        cd = 2.666f;
      } else if (2065.1f / std::pow(we, 2.6f) < re) {
        cd = we * 0.3333f;
      }
      if (fs.web > 0) F[int64_t{fs.web} + i] = we;
      return cd;
    }
    case 5:
      return 6.3f / std::pow(re, 0.385f);
    case 6: {
      const float dr = std::fabs(rho_c - rho_d);
      const float eo = 9.81f * dr * d * d / CFIPC;
      if (fs.eotv > 0) F[int64_t{fs.eotv} + i] = eo;
      return 0.622f / (1.0f / eo + 0.235f * rho_c / dr);
    }
    default:
      return fs.drag;
  }
}

// Options 7 and 8: the particle or bubble drag law of cell i.
float drag_law(int32_t i, float s) {
  const float vol = F[int64_t{fs.vol} + i];
  const float rho_c = slab_value(fs.rho_c, i), rho_d = slab_value(fs.rho_d, i);
  const float rc = slab_value(fs.r_c, i), rd = slab_value(fs.r_d, i);
  const float enul = slab_value(fs.enul, i);
  PUTCEL(fs.vrel, side_field_scratch.vslp, s, i);
  float d = std::fabs(CFIPB);
  if (fs.rs > 0) d *= std::pow(std::min(std::max(ratio(rd, F[int64_t{fs.rs} + i]), 0.0f), 1.0f), 0.3333f);
  if (d > 0.0f) s = std::max(s, SMALLEST_DRAG_REYNOLDS * (TINY + enul) / d);
  float re = s * d / (TINY + enul) + TINY;
  float k = 0.0f;
  // The projected area of the cell's particles; a stored APRJ gets it per unit volume after the
  // slab, whatever the law.
  const float area = 1.5f * std::max(RLOLIM, rd) * vol / d;
  if (fs.selector == 7) {
    re *= rc;
    if (rc < 0.8f) {
      fs.drag = 0.0f;
      // A cell without continuous phase: its fraction is bounded like every other fraction.
      const float rcb = std::max(rc, RLOLIM);
      k = vol * rho_c * rd * (1.75f * s + 150.0f * enul * rd / (d * rcb)) / d;
    } else {
      fs.drag = std::max(24.0f * (1.0f + 0.15f * std::pow(re, 0.687f)) / re, 0.44f);
      k = vol * rho_c * 0.75f * fs.drag * std::max(rd, RLOLIM) * s / std::pow(rc, 1.65f) / d;
    }
  } else {
    fs.drag = drag_coefficient(re, s, d, rho_c, rho_d, i);
    k = fs.drag * 0.5f * area * rho_c * s;
    if (fs.fraction_factor) k *= std::max(RLOLIM, rc);
  }
  PUTCEL(fs.size, side_field_scratch.diam, d, i);
  PUTCEL(fs.reyd, side_field_scratch.reyd, re, i);
  PUTCEL(fs.cd, side_field_scratch.cd, fs.drag, i);
  PUTCEL(fs.aprj, side_field_scratch.aprj, area, i);
  return k;
}

void friction_setup(int32_t iopt) {
  fs = FrictionSlab{};
  SETL0P();
  fs.vol = IVOL;
  if ((iopt >= 2 && iopt <= 5) || iopt == 7 || iopt == 8) fs.phases = locate_phase_velocities();
  const bool second = iopt == 5 || (iopt == -1 && CFIPS < 0.0f);
  fs.mass = second ? KM2 : KM1;
  fs.other = prp::LVAR[second ? stdvar::R1 : stdvar::R2];
  fs.r2 = prp::LVAR[stdvar::R2];
  // The phase-1 length scale, where the run has one (LEN1 stored or EL1 an option).
  if (iopt >= 2 && iopt <= 5 && (LEN1 > 0 || ISTLPX(EL1))) fs.len = prp::LLEN;
  if (iopt == 7 || iopt == 8) {
    const int c = iopt == 7 ? 1 : 2, d = 3 - c;
    fs.rho_c = prp::LDENS[c];
    fs.rho_d = prp::LDENS[d];
    fs.r_c = prp::LVAR[c == 1 ? stdvar::R1 : stdvar::R2];
    fs.r_d = prp::LVAR[d == 1 ? stdvar::R1 : stdvar::R2];
    fs.size = slab_of(LBSIZE);
    fs.reyd = slab_of(LBREYD);
    fs.cd = slab_of(LBCD);
    fs.aprj = slab_of(LBAPRJ);
    fs.enul = L0F(VISL);
    fs.selector = static_cast<int32_t>(std::lround(CFIPD));
    if (fs.selector < 0 || fs.selector > LAST_DRAG_SELECTOR)
      two_phase_option_refused("CFIPD (drag law)", fs.selector);
    if (fs.selector == 4) fs.web = slab_of(LBWEB);
    if (fs.selector == 6) fs.eotv = slab_of(IVARNM("EOTV"));
    fs.fraction_factor = CFIPB > 0.0f;
  }
  fs.vrel = slab_of(LBVREL);
  if (rs_solved || (iopt >= 1 && particle_size_switch)) fs.rs = L0F(stdvar::RS);
  fs.size_factor = particle_size_switch && iopt >= 1;
  if (iopt != -1 && (iopt < 1 || iopt > 8)) two_phase_option_refused("CFIPS", iopt);
}

[[gnu::cold, noreturn]] void startup_stop(std::string_view line1, std::string_view line2 = {}) {
  WRTX80(line1);
  if (!line2.empty()) WRTX80(line2);
  error_stop(1);
}

// A scratch slab for a side field that the run does not store.
void scratch_unless_stored(int32_t stored, int32_t& scratch, std::string_view name) {
  if (stored > 0 || scratch > 0) return;
  GXMAKE(scratch, NXNY, name);
}

// The option numbers that the interphase properties have, checked once for the run.
void check_interphase_options(int32_t k) {
  if (k > 8) two_phase_option_refused("CFIPS", k);
  const int32_t mass = property_option(CMDOT);
  if (mass > 6) two_phase_option_refused("CMDOT", mass);
  const int32_t vm = property_option(CVM);
  if (vm > 2) two_phase_option_refused("CVM", vm);
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    const int32_t phint = property_option(PHINT[n]);
    if (phint > 2) two_phase_option_refused("PHINT of " + std::string(NAME[n].trimmed()), phint);
    const int32_t cint = property_option(CINT[n]);
    if (cint > 1 && cint != 7 && cint != 8 && cint != 9)
      two_phase_option_refused("CINT of " + std::string(NAME[n].trimmed()), cint);
  }
}

}  // namespace

void two_phase_option_refused(std::string_view setting, int32_t option) {
  WRTX80(" The two-phase setting " + std::string(setting) + " selects option " +
         std::to_string(option) + ",");
  WRTX40("which this property does not have.");
  error_stop(1);
}

void SLBFRC(int32_t iopt, bool ldbg) {
  auto after = [] {
    if ((ITLPX != 7 && ITLPX != 8) || fs.aprj <= 0) return;
    for (int32_t i = 1; i <= NXNYST; ++i)
      if (IPRPS == 0 || !LZSLD(i)) F[int64_t{fs.aprj} + i] /= F[int64_t{fs.vol} + i];
  };
  two_phase_slab("SLBFRC", "slbfrc", 10, 1, iopt, ldbg, [iopt] { friction_setup(iopt); }, FRCVAL,
                 after);
}

float FRCVAL(int32_t i) {
  if (ITLPX == 6) return CFIPC * F[int64_t{fs.vol} + i];
  const float ro = std::max(RLOLIM, slab_value(fs.other, i));
  if (ITLPX == -1) {
    if (fs.r2 <= 0) return PRPRTY * F[int64_t{fs.vol} + i];
    return std::fabs(PRPRTY) * F[int64_t{fs.mass} + i] * ro;
  }
  // The relative speed of the phases (m/s), which the drag laws' Reynolds number and quadratic
  // drag need and the empirical options take as their S.
  const float s = std::max(CFIPA, phase_slip_speed(fs.phases, i));
  const float m = F[int64_t{fs.mass} + i] * ro;
  float k = 0.0f;
  switch (ITLPX) {
    case 1:
      k = CFIPC * m;
      break;
    case 2:
      k = CFIPC * m * s;
      if (fs.len > 0) k /= F[int64_t{fs.len} + i];
      break;
    case 3:
      k = CFIPC * m * std::pow(s, CFIPB);
      break;
    case 4:
    case 5:
      k = CFIPC * m * std::pow(s, CFIPB) * std::pow(slab_value(fs.len, i), CFIPD);
      break;
    case 7:
    case 8:
      k = drag_law(i, s);
      break;
    default:
      two_phase_option_refused("CFIPS", ITLPX);
  }
  if (ITLPX >= 2 && ITLPX <= 5) PUTCEL(fs.vrel, side_field_scratch.vslp, s, i);
  if (fs.size_factor) {
    const float r = std::min(std::max(ratio(slab_value(fs.r2, i), F[int64_t{fs.rs} + i]), TINY), 1.0f);
    k *= std::pow(r, -0.6667f);
  }
  return k;
}

void PUTCEL(int32_t stored, int32_t scratch, float value, int32_t i) {
  if (stored > 0) {
    F[int64_t{stored} + i] = value;
  } else if (scratch > 0) {
    F[int64_t{scratch} + i] = value;
  }
}

void INIFRC() {
  side_field_scratch = SideFieldScratch{};
  FNVLSP(0, 0, 0.0f);
  if ((ISTLPN(1, RHO2) || ISTLPN(2, RHO2)) && IBUOYB != 0 && IBUOYA != 0) {
    WRTX40("No 3-scalar density formula is available");
    WRTX40("when ONEPHS = F !");
    IBUOYA = 0;
  }
  rs_solved = LSOLVD(stdvar::RS);
  particle_size_switch = PRTSIZ && rs_solved && LSOLVD(stdvar::R2);

  const int32_t k = std::max(property_option(CFIPS), 0);
  int32_t kc = 0;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI && kc == 0; ++n)
    if (ISTLPN(7, CINT[n]) || ISTLPN(8, CINT[n])) kc = property_option(CINT[n]);
  check_interphase_options(k);
  interphase_friction_option = k;

  SideFieldScratch& s = side_field_scratch;
  if (k == 2 || k == 4) scratch_unless_stored(LBVREL, s.vslp, "VSLP");
  if (k >= 3 && k <= 5 && LEN1 < 1 && !ISTLPX(EL1))
    return startup_stop("CFIPS=TLPX3-TLPX5 needs storage of LEN1!");
  if (k == 7 || k == 8) {
    if (k == 8 && rs_solved && !LTPHS1(stdvar::RS))
      return startup_stop("CFIPS=TLPX8 requires TERMS(RS,P,P,P,P,Y,P)");
    if (CFIPB == 0.0f)
      return startup_stop("CFIPS=TLPX7/TLPX8 require CFIPB = diameter", "of particle set in Q1 file!");
    const int32_t selector = static_cast<int32_t>(std::lround(CFIPD));
    if (selector < 0 || selector > LAST_DRAG_SELECTOR) two_phase_option_refused("CFIPD (drag law)", selector);
    if (LBREYD <= 0 && LBREYN > 0) LBREYD = LBREYN;
    scratch_unless_stored(LBVREL, s.vslp, "VSLP");
    scratch_unless_stored(LBSIZE, s.diam, "DIAM");
    scratch_unless_stored(LBREYD, s.reyd, "REYD");
    scratch_unless_stored(LBCD, s.cd, "CD");
    scratch_unless_stored(LBAPRJ, s.aprj, "APRJ");
  } else if (kc == 7 || kc == 8) {
    scratch_unless_stored(LBSIZE, s.diam, "DIAM");
    scratch_unless_stored(LBREYD, s.reyd, "REYD");
  }
  if (ENUT < 0.0f && std::lround(ENUTB) == 1) {
    if (ENUTC == 0.0f) ENUTC = 0.6f;
    if (ISTLPN(3, ENUT)) KELIN = 3;
  }
  if (property_option(CMDOT) == 3 && LBMIXF <= 0)
    startup_stop("CMDOT=TLPX3 requires storage of MIXF in Q1");
}

}  // namespace braxo
