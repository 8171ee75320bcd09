// Laminar viscosity: SLBVSL, GXKNVISL, VSLSET, INIVSL and ABSTMP.
#include "props/laminar_viscosity.hpp"

#include <algorithm>
#include <cmath>

#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/chemistry_models.hpp"
#include "models/cvd/mixture_properties.hpp"
#include "props/materials_lookup.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/slab_pattern.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;

// Option flags, recomputed by VSLSET at every set-up.
bool RESTART_VISCOSITY = false;  // the stored VISL field was read from the restart file
bool POWER = false;              // ENULB is neither 0 nor 1
int32_t LBTAU = 0;               // the stored shear stress BTAU of the plastic fluid (0: none)
int32_t LVISL = 0;               // the stored VISL field of a restart (0: none)
const PerRun per_run{RESTART_VISCOSITY, POWER, LBTAU, LVISL};

// A pointer of 0 or less reads as zero, so the density divisions below add TINY to the divisor.
float cell_of(int32_t l, int32_t i) { return l > 0 ? F[int64_t{l} + i] : 0.0f; }

[[gnu::cold, noreturn]] void negative_viscosity(int32_t i) {
  WRTX40("Laminar viscosity .lt. 0 in gxknvisl");
  WRNI2("CELL NO.", i, "ITLPX", ITLPX);
  error_stop(1, StopScope::program);
}

[[gnu::cold, noreturn]] void generation_missing() {
  WRNI1("itlpx", ITLPX);
  WRTX40("ENUL=TLPX4/5 needs the stored generation");
  WRTX40("function: GENK=T or STORE(GEN1) in Q1");
  error_stop(1);
}

}  // namespace

// The floor keeps the powers in GXKNVISL real and finite: a negative base with a fractional
// exponent would give NaN.
float ABSTMP(int32_t i) {
  return std::max(TEMP0 + phase_temperature(i), 0.001f);
}

void SLBVSL(int32_t iopt, bool lmat, bool ldbg) {
  auto setup = [] {
    // Both phases take the same constants. They must be loaded before VSLSET, which tests B.
    load_coefficients({ENULA, ENULB, ENULC}, {ENULA, ENULB, ENULC});
    SETL0P();
    VSLSET();
    return true;
  };
  slab_routine("SLBVSL", "slbvsl", iopt, lmat, ldbg, setup, GXKNVISL, [] {}, TINY);
}

void VSLSET() {
  // The range test comes first because VISL is the index into FIINIT.
  RESTART_VISCOSITY = VISL > 0 && VISL <= MAX_NPHI && FIINIT[VISL] == READFI;
  // The first sweep of a restart starts from the viscosity the restart file brought.
  LVISL = RESTART_VISCOSITY ? L0F(VISL) : 0;
  // At B = 1 the exponent (B - 1)/2 is zero, and B = 0 also leaves the plain A over density.
  POWER = B != 0.0f && B != 1.0f;
  LBTAU = IBTAU != 0 ? L0F(IBTAU) : 0;
  // Checked at set-up because cell_of would turn a missing generation into zero and the run would
  // go on with TINY in its place.
  if ((ITLPX == 4 || ITLPX == 5) && phase_generation_slab() <= 0) generation_missing();
}

float GXKNVISL(int32_t i) {
  float v = 0.0f;
  switch (ITLPX) {
    case -1:
      v = PRPRTY;
      break;
    case 1:
      v = A + B * ABSTMP(i);
      break;
    case 2: {
      const float t = ABSTMP(i);
      v = A + t * (B + C * t);
      break;
    }
    case 3:
      v = A + B * std::pow(ABSTMP(i), C);
      break;
    case 4:
      // The first sweep does not use the generation; A is then taken as it stands, without
      // division by density.
      if (ISWEEP == FSWEEP) {
        v = RESTART_VISCOSITY ? 1.0E-5f : A;
      } else {
        v = A / (TINY + cell_of(phase_density_slab(), i));
        // The generation stands for the shear rate squared, hence the half in the exponent. With B
        // = 0.5 and a generation of 16 the factor is 16^-0.25 = 0.5.
        if (POWER) v *= std::pow(std::max(TINY, cell_of(phase_generation_slab(), i)), (B - 1.0f) * 0.5f);
      }
      break;
    case 5:
      if (ISWEEP == FSWEEP) {
        v = RESTART_VISCOSITY ? cell_of(LVISL, i) : A;
      } else {
        const float g = std::sqrt(std::max(TINY, cell_of(phase_generation_slab(), i)));
        // The stress is A g + B, and the viscosity is that stress over g and the density. With A =
        // 2, B = 6 and a generation of 9, g is 3, the stress 12 and the viscosity 4 over the
        // density.
        if (LBTAU > 0) F[int64_t{LBTAU} + i] = A * g + B;
        v = (B / g + A) / (TINY + cell_of(phase_density_slab(), i));
      }
      break;
    case 6: {
      const float t = ABSTMP(i);
      v = A * std::pow(t, 1.5f) / (t + B) / (TINY + cell_of(phase_density_slab(), i));
      break;
    }
    case 7:
      // C is compared with the phase temperature itself, without TEMP0, unlike the options that
      // use ABSTMP.
      v = phase_temperature(i) < C ? A : B;
      break;
    case 8:
      CVDPRP(v, IFILEP, i, 2);
      break;
    case 9:
      GXCHKI(i, v);
      break;
    default:
      v = PRPRTY;
      break;
  }
  if (v < 0.0f) negative_viscosity(i);
  return v;
}

void INIVSL() {
  if (FLAG) BANNER(1, "INIVSL", 0);
  bool used[10];
  MATOPT(ENUL, 2, used);
  // Stops at start-up, before any sweep, if any material or the setting picks option 4 or 5.
  if ((used[4] || used[5]) && VISL < 0) {
    WRTXU6("ENUL=TLPX4/5 requires STORE(ENUL) in Q1");
    WRTX40("ENUL=TLPX4/5 requires STORE(ENUL) in Q1");
    error_stop(2);
  }
  if (FLAG) BANNER(2, "inivsl", 0);
}

}  // namespace braxo
