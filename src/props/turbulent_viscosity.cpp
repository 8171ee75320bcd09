// Turbulent viscosity and turbulence-model constants: SLBVST, VSTVAL and INIVST.
#include "props/turbulent_viscosity.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "formula/named_data_readers.hpp"
#include "models/turbulence/ke_options.hpp"
#include "models/turbulence/wall_law.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/relative_speed.hpp"
#include "props/slab_pattern.hpp"
#include "props/turbulence_constants.hpp"
#include "props/velocity_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "props/cell_centre_velocities.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// Pointers set by the option set-up of SLBVST (0: the store does not exist).
int32_t LENUL = 0;  // laminar viscosity
int32_t LREYT = 0, LREYN = 0, LFMU = 0, LFOMG = 0;
int32_t LVOSQ = 0, LOMEG = 0;
int32_t LMIXL = 0, LMNSQ = 0;
// The multi-fluid constant of option 10; an undefined item keeps an earlier definition, also a
// previous run's: it lives for the process.
float VISCON = 0.0f;
// The phases' velocities of the slab, whose slip drives the particle-induced viscosity.
PhaseVelocities slip_velocities;
const PerRun per_run{LENUL, LREYT, LREYN, LFMU, LFOMG, LVOSQ, LOMEG, LMIXL, LMNSQ, slip_velocities};

float cell_of(int32_t l, int32_t i) { return l > 0 ? F[int64_t{l} + i] : 0.0f; }
void put(int32_t l, int32_t i, float v) {
  if (l > 0) F[int64_t{l} + i] = v;
}

// The stored field `name` when it exists, else the scratch store.
int32_t stored_or_scratch(const char* name, int32_t scratch) {
  const int32_t v = IVARNM(name);
  return v > 0 ? L0F(v) : scratch;
}

[[gnu::cold, noreturn]] void store_missing(const char* text) {
  WRNI1("itlpx", ITLPX);
  WRTX40(text);
  error_stop(1);
}

void option_setup(int32_t iopt) {
  SETL0P();
  LENUL = L0F(VISL);
  slip_velocities = !ONEPHS && ENUTC > 0.0f ? locate_phase_velocities() : PhaseVelocities{};
  LREYT = LREYN = LFMU = LFOMG = 0;
  switch (IENUTA) {
    case 3:
    case 4:
      LREYT = stored_or_scratch("REYT", scratch_ret);
      LREYN = stored_or_scratch("REYN", scratch_re);
      LFMU = stored_or_scratch("FMU", scratch_fmu);
      break;
    case 8:
      LREYN = stored_or_scratch("REYN", scratch_re);
      LFMU = stored_or_scratch("FMU", scratch_fmu);
      break;
    case 11:
      LREYT = stored_or_scratch("REYT", scratch_ret);
      LFMU = stored_or_scratch("FMU", scratch_fmu);
      break;
    case 12:
      LFOMG = stored_or_scratch("FOMG", 0);
      break;
    default:
      break;
  }
  // The fields of options 6, 7 and 10, fetched here so that the options never read a store
  // that another routine may or may not have fetched.
  if (iopt == 6) {
    LVOSQ = stored_or_scratch("VOSQ", 0);
    if (LVOSQ == 0) store_missing("ENUT=TLPX6 requires STORE(VOSQ) in Q1");
  } else if (iopt == 7) {
    LOMEG = stored_or_scratch("OMEG", 0);
    if (LOMEG == 0) store_missing("ENUT=TLPX7 requires STORE(OMEG) in Q1");
  } else if (iopt == 10) {
    LMIXL = stored_or_scratch("MIXL", 0);
    LMNSQ = stored_or_scratch("MNSQ", 0);
    if (LMIXL == 0 || LMNSQ == 0) store_missing("ENUT=TLPX10 requires MIXL and MNSQ");
    SPDGTR("MFM", "VISCON", VISCON);
  }
}

// The law of the wall of option 8.
float wall_law(int32_t i, float len, float enul) {
  const float speed = std::sqrt(VSQCEL(i, prp::cyclic_slab, 0));
  const float re = speed * len / (TINY + enul);
  if (re < 1.0f) return 0.0f;
  float e = EWAL;
  const float s = WFSOLV(re, ISKINA + 5, ISKINB, false, 0.0f, e);
  const float x = AK / std::sqrt(s);
  return (std::exp(x) - (1.0f + x + x * x / 2.0f + x * x * x / 6.0f)) * enul * AK / EWAL;
}

// The low-Reynolds-number correction that IENUTA selects.
float corrected(int32_t i, float nu, float k, float enul) {
  const float y = cell_of(prp::LWDIS, i);
  switch (IENUTA) {
    case 3:
    case 4: {
      const float ep = cell_of(prp::LVAR[stdvar::EP], i);
      const float ret = std::max(k * k / (ep * enul + TINY), 1.0E-9f);
      const float rey = std::sqrt(std::fabs(k)) * y / (TINY + enul);
      const float f = std::fabs(rey) < 800.0f ? 1.0f - std::exp(-0.0165f * rey) : 1.0f;
      const float fmu = std::clamp((1.0f + 20.5f / ret) * f * f, 1.0E-9f, 1.0f);
      put(LREYT, i, ret);
      put(LREYN, i, rey);
      put(LFMU, i, fmu);
      return fmu * nu;
    }
    case 6: {
      const float a = nu * ENUTA;
      return a < enul ? nu * std::pow(a / enul, ENUTB) : nu;
    }
    case 8: {
      const float rey = std::sqrt(std::fabs(k)) * y / (TINY + enul);
      float f = 1.0f;
      if (std::fabs(rey) < 350.0f) f = std::clamp(1.0f - std::exp(-0.0198f * rey), 1.0E-9f, 1.0f);
      put(LREYN, i, rey);
      put(LFMU, i, f);
      return f * nu;
    }
    case 9:
      return nu * ENUTA < enul ? 0.0f : nu;
    case 11: {
      const float x = nu / (TINY + enul);
      const float g = (x + 0.15f) / (x + 6.0f);
      put(LREYT, i, x);
      put(LFMU, i, g);
      return g * nu;
    }
    case 12: {
      const float fomg = cell_of(LFOMG, i);
      return LFOMG > 0 && fomg < 1.0f ? fomg * nu : nu;
    }
    default:
      return nu;
  }
}

// EPKE of the wall-law option: ENUT/WDIS squared in fluid cells.
void wall_law_dissipation() {
  const int32_t epke = IVARNM("EPKE");
  if (epke <= 0 || prp::LWDIS <= 0) return;
  const int32_t le = L0F(epke);
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const float w = TINY + F[int64_t{prp::LWDIS} + i];
    F[int64_t{le} + i] = LZSLD(i) ? 0.0f : F[int64_t{KPROP} + i] / (w * w);
  }
}

void print_constants() {
  WRBLNK();
  WRTX40("Turbulence model constants");
  WRNR3("CMU", CMU, "CD", CD, "CMUCD", CMUCD);
  WRNR2("C1E", C1E, "C2E", C2E);
  WRNR2("AK", AK, "EWAL", EWAL);
  WRBLNK();
}

// The named scratch store of NX*NY words unless the variable of that name is stored.
void scratch_store(int32_t& l0, const char* variable, const char* name) {
  if (IVARNM(variable) > 0) return;
  GXMAKE(l0, NX * NY, name);
}

}  // namespace

void SLBVST(int32_t iopt, bool ldbg) {
  // The materials table is never used: solid cells of a material-index field get TINY.
  auto setup = [iopt] {
    option_setup(iopt);
    return true;
  };
  auto after = [iopt] {
    if (iopt == 8) wall_law_dissipation();
  };
  slab_routine("SLBVST", "slbvst", iopt, true, ldbg, setup, VSTVAL, after, TINY);
}

float VSTVAL(int32_t i) {
  if (ITLPX == -1) return PRPRTY;
  const float len = cell_of(prp::LLEN, i);
  const float k = cell_of(prp::LVAR[stdvar::KE], i);
  const float enul = cell_of(LENUL, i);
  auto fraction = [i](int32_t v) {
    return prp::LVAR[v] > 0 ? F[int64_t{prp::LVAR[v]} + i] : 1.0f;
  };
  float nu = 0.0f;
  switch (ITLPX) {
    case 1: nu = ENUTA + ENUTB * len; break;
    case 2: nu = len * len * std::sqrt(cell_of(phase_generation_slab(), i)); break;
    case 3: nu = CMU * len * std::sqrt(k); break;
    case 4: nu = ENUTA * len * STRMAG(i) * fraction(stdvar::R1) * fraction(stdvar::R2); break;
    case 5: nu = CMUCD * k * k / std::max(TINY, cell_of(prp::LVAR[stdvar::EP], i)); break;
    case 6: nu = CMUCD * k / std::sqrt(std::max(TINY, cell_of(LVOSQ, i))); break;
    case 7: nu = k / std::max(TINY, cell_of(LOMEG, i)); break;
    case 8: nu = wall_law(i, len, enul); break;
    case 9: nu = ENUTA; break;
    case 10: nu = VISCON * cell_of(LMIXL, i) * cell_of(LMNSQ, i); break;
    default: nu = PRPRTY; break;
  }
  nu = corrected(i, nu, k, enul);
  if (!ONEPHS && ENUTC > 0.0f) {
    // The particles stir the fluid as they slip through it: a speed, the relative speed of the
    // phases (at least CFIPA, as in the interphase friction), times a length, the length scale
    // where it is stored (without it ENUTC carries the length). The strain rate, a speed per
    // length, gave no viscosity with either.
    const float r2 = cell_of(prp::LVAR[stdvar::R2], i);
    float add = ENUTC * r2 * (1.0f - r2) * std::max(CFIPA, phase_slip_speed(slip_velocities, i));
    if (prp::LLEN > 0) add *= len;
    nu += add;
  }
  return nu;
}

void INIVST() {
  if (!RSTM) {
    auto preset = [](float& c, float v) {
      if (c <= 0.0f) c = v;
    };
    preset(CMU, 0.5478f);
    preset(CD, 0.1643f);
    preset(C1E, 1.44f);
    preset(C2E, 1.92f);
    preset(AK, 0.41f);
    preset(EWAL, 8.6f);

    if (RDQ1RL("TURCONST")) {
      CMU = Q1RVAL[1];
      CD = Q1RVAL[2];
      C1E = Q1RVAL[3];
      C2E = Q1RVAL[4];
      AK = Q1RVAL[5];
      EWAL = Q1RVAL[6];
    } else {
      SPDGTR("KECONST", "CMU", CMU);
      SPDGTR("KECONST", "CD", CD);
      SPDGTR("KECONST", "AK", AK);
      SPDGTR("KECONST", "EWAL", EWAL);
      SPDGTR("KECONST", "C1E", C1E);
      SPDGTR("KECONST", "C2E", C2E);
    }
    CMUCD = CD * CMU;

    switch (IENUTA) {
      case 1:
        CMUCD = 0.0845f;
        C1E = 1.42f;
        C2E = 1.68f;
        CD = std::pow(CMUCD, 0.75f);
        CMU = CMUCD / CD;
        SPDGTR("KECONST", "CMU", CMU);
        SPDGTR("KECONST", "CD", CD);
        SPDGTR("KECONST", "C1E", C1E);
        SPDGTR("KECONST", "C2E", C2E);
        CMUCD = CD * CMU;
        GXRNGM();
        break;
      case 2:
      case 4:
        C1E = 1.15f;
        C2E = 1.9f;
        SPDGTR("KECONST", "C1E", C1E);
        SPDGTR("KECONST", "C2E", C2E);
        break;
      case 7: {
        C1E = 1.24f;
        C2E = 1.84f;
        float c3e = 0.21f;
        SPDGTR("KECONST", "C1E", C1E);
        SPDGTR("KECONST", "C2E", C2E);
        SPDGTR("KECONST", "C3E", c3e);
        two_scale_wall_constant =
            AK * AK / ((C2E - c3e - C1E) * std::sqrt(CMUCD) * PRT[stdvar::EP]) - 1.0f;
        GXTSKE();
        break;
      }
      case 10:
      case 11:
        C1E = 0.5555556f;
        C2E = 0.075f;
        SPDGTR("KECONST", "C1E", C1E);
        SPDGTR("KECONST", "C2E", C2E);
        KELIN = 0;
        break;
      default:
        break;
    }
    if (!NULLPR) print_constants();
  }

  L0WALS = 0;
  scratch_fone = scratch_ftwo = scratch_fmu = scratch_re = scratch_ret = 0;
  if (ENUT >= 0.0f) return;
  if (IENUTA == 5) GXMAKE(L0WALS, NXNY, "UTAU");
  if (IENUTA == 3 || IENUTA == 4 || IENUTA == 8 || IENUTA == 11) {
    scratch_store(scratch_fone, "FONE", "FONE");
    scratch_store(scratch_ftwo, "FTWO", "FTWO");
    scratch_store(scratch_fmu, "FMU", "FMU");
    if (IENUTA != 11) scratch_store(scratch_re, "REYN", "RE");
    if (IENUTA != 8) scratch_store(scratch_ret, "REYT", "RET");
  }
}

}  // namespace braxo
