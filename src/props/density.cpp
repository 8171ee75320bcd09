// Density options: SLBDEN, DENSET, GXDENS, ABSPRES and INIDEN.
#include "props/density.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/env/trace.hpp"
#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/chemistry_models.hpp"
#include "models/cvd/mixture_properties.hpp"
#include "props/laminar_viscosity.hpp"
#include "props/materials_lookup.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/seven_gas_density.hpp"
#include "props/slab_pattern.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;
using prp::D;

// Option 1: A + B*F(P1+I), plus C*F(P2+I) and D*F(P3+I) where those fields are set.
float linear_sum(int32_t i) {
  float rho = A + B * F[int64_t{prp::P1} + i];
  if (prp::P2 > 0) rho += C * F[int64_t{prp::P2} + i];
  if (prp::P3 > 0) rho += D * F[int64_t{prp::P3} + i];
  return rho;
}

// The stored phase temperature of cell i made absolute, without the 0.001 floor; the options
// that need it stop when the phase has no temperature field.
[[gnu::cold, noreturn]] void temperature_missing() {
  WRTX40("temperature must be solved for or stored");
  WRNI1("itlpx", ITLPX);
  error_stop(1, StopScope::program);
}
// Options 4 and 10 come through here, so a cell with no phase temperature slab ends the run
// instead of reading F at a meaningless offset.
float absolute_temperature_unfloored(int32_t i) {
  const int32_t lt = phase_temperature_slab();
  if (lt <= 0) temperature_missing();
  return F[int64_t{lt} + i] + TEMP0;
}

// Option 6: p/(T*RGAS*(Y_FUEL/A + Y_OXID/B + Y_PROD/C)); a species absent from the cell adds
// nothing, whatever its coefficient.
float three_gas_density(int32_t i) {
  const float p = ABSPRES(i);
  const float t = ABSTMP(i);
  const float yf = prp::PFUEL > 0 ? F[int64_t{prp::PFUEL} + i] : 0.0f;
  const float yo = prp::P2 > 0 ? F[int64_t{prp::P2} + i] : 0.0f;
  const float yp = prp::P3 > 0 ? F[int64_t{prp::P3} + i] : 0.0f;
  // Zero fractions are skipped so that a species with a zero coefficient gives no 0/0. With
  // fractions 0.2 and 0.8 and coefficients 16 and 32 the sum is 0.0125 + 0.025 = 0.0375.
  float reciprocal_weight = 0.0f;
  if (yf != 0.0f) reciprocal_weight += yf / A;
  if (yo != 0.0f) reciprocal_weight += yo / B;
  if (yp != 0.0f) reciprocal_weight += yp / C;
  return p / (t * RGAS * reciprocal_weight);
}

// Reached after the limits are applied, so the density printed is the limited one; VARMIN and
// VARMAX are printed with it because a VARMIN of zero or less lets such a value through.
[[gnu::cold, noreturn]] void density_not_positive(float rho, int32_t i) {
  const int32_t stored = IPHASE == 2 ? DEN2 : DEN1;
  WRNR1("density", rho);
  WRNI2("den1", DEN1, "den2", DEN2);
  WRNR1("density", rho);
  WRNR2("varmin", VARMIN[stored], "varmax", VARMAX[stored]);
  WRTX40("density.le.0.0, in gxdens; run aborted");
  WRNI3("itlpx", ITLPX, "cell no.", i, "izstep", IZSTEP);
  WRNI3("isweep", ISWEEP, "istep", ISTEP, "indvar", INDVAR);
  error_stop(1, StopScope::program);
}

[[gnu::cold, noreturn]] void pressure_not_positive(int32_t i) {
  WRTX40("absolute pressure .le. 0.    run aborted");
  WRNI2("l0p", prp::L0P, "i", i);
  WRNR2("p", F[int64_t{prp::L0P} + i], "press0", PRESS0);
  WRLINE("namsub= " + NAMSUB.str() + "; namfun= " + NAMFUN.str());
  // The advice works because a stored pressure kept at or above -0.5*PRESS0 leaves the sum at
  // least 0.5*PRESS0: with 100000, never under 50000.
  if (PRESS0 > 0.0f) {
    WRTX40("for a near-atmospheric-pressure flow");
    WRTX40("set varmin(p1)) to:  - 0.5*PRESS0, say,");
  }
  WRNI3("isweep", ISWEEP, "izstep", IZSTEP, "ixy slab", i);
  error_stop(1, StopScope::program);
}

bool is_option(float setting, std::initializer_list<int32_t> options) {
  for (int32_t n : options)
    if (ISTLPN(n, setting)) return true;
  return false;
}

}  // namespace

void SLBDEN(int32_t iopt, bool lmat, bool ldbg) {
  auto setup = [iopt] {
    // The coefficients come first: the test below reads A, which may itself carry an option flag,
    // and DENSET reads C to choose a field.
    load_coefficients({RHO1A, RHO1B, RHO1C}, {RHO2A, RHO2B, RHO2C});
    if (iopt == 9 && ISTLPN(9, A)) {
      // The extended simple chemistry sets the density slab itself.
      GXSCRI();
      return false;
    }
    SETL0P();
    DENSET();
    return true;
  };
  auto after = [iopt, ldbg] {
    if (ldbg && iopt == 7 && ISWEEP >= ISWDB1 && ISWEEP <= ISWDB2 && IZSTEP >= IZDB1 &&
        IZSTEP <= IZDB2)
      seven_gas_debug_print();
  };
  slab_routine("SLBDEN", "slbden", iopt, lmat, ldbg, setup, GXDENS, after, TINY);
}

// Looks up the field offsets once per call, so that GXDENS can index F directly for each cell. It
// must run again when the phase, the option or the slab changes, since the offsets are shared
// state.
void DENSET() {
  using prp::P1;
  using prp::P2;
  using prp::P3;
  // Zero means "no such field" to the cell functions; clearing all three keeps the offsets of an
  // earlier phase or option from being used.
  P1 = P2 = P3 = 0;
  // The phase-2 field is taken as the one numbered directly after its phase-1 partner.
  const int32_t phase_offset = IPHASE == 2 ? 1 : 0;
  switch (ITLPX) {
    case 1:
    case 2:
      if (IBUOYB > 0) {
        P1 = L0F(IBUOYB + phase_offset);
        if (IBUOYC > 0) P2 = L0F(IBUOYC + phase_offset);
        if (IBUOYA > 0) {
          P3 = L0F(IBUOYA + phase_offset);
          D = RHO2A;
        } else {
          // With no third field D is cleared, so the term that linear_sum adds through P3 is zero
          // whatever P2 points to.
          D = 0.0f;
          P3 = P2;
        }
      } else {
        // C serves here as a field number, not a factor: 14.0 selects field 14, and zero the
        // phase's enthalpy. P2 stays 0, so linear_sum never multiplies by C in this case.
        const int32_t field = C == 0.0f ? (IPHASE == 2 ? stdvar::H2 : stdvar::H1)
                                        : static_cast<int32_t>(std::lround(C));
        P1 = L0F(field);
      }
      break;
    case 3: {
      const int32_t c3 = IVARNM("C3");
      if (LSTORD(c3)) P1 = L0F(c3);
      // Set afresh on each call because it depends on the slab: in a one-phase run RHO2 = -1.2
      // gives a density of 1.2 from the second slab on, while the first keeps the pressure
      // formula.
      prp::NEGRH2 = RHO2 < 0.0f && ONEPHS && IZSTEP > 1;
      break;
    }
    case 5: {
      const int32_t c1 = IVARNM("C1");
      const int32_t field = IPHASE == 2 && c1 > 0 ? c1 + 1 : c1;
      if (LSOLVD(field)) P1 = L0F(field);
      break;
    }
    case 6: {
      const int32_t fuel = IVARNM("FUEL");
      const int32_t oxid = IVARNM("OXID");
      const int32_t prod = IVARNM("PROD");
      // A name that is not found leaves offset 0, which three_gas_density takes as a zero
      // fraction.
      prp::PFUEL = fuel > 0 ? L0F(fuel) : 0;
      P2 = oxid > 0 ? L0F(oxid) : 0;
      P3 = prod > 0 ? L0F(prod) : 0;
      break;
    }
    case 7:
      seven_gas_pointers();
      break;
    default:
      break;
  }
}

// Gives the density of one cell from the offsets and coefficients set up beforehand, then holds it
// within the stored density's limits. Option -1 returns PRPRTY at once, without limits; the
// default case passes through them.
float GXDENS(int32_t i) {
  float rho = 0.0f;
  switch (ITLPX) {
    case -1:
      return PRPRTY;
    case 1:
      rho = linear_sum(i);
      break;
    case 2:
      // The linear sum is the reciprocal of the density here: A = 0.5, B = 0.001 and a field value
      // of 300 give 0.8, hence 1.25.
      rho = 1.0f / linear_sum(i);
      break;
    case 3:
      if (prp::NEGRH2) {
        rho = -RHO2;
      } else {
        // ABSPRES stops on a non-positive sum but returns a bare PRESS0 unchecked; the floor keeps
        // a negative one from giving NaN under a fractional power.
        rho = A * std::pow(std::max(ABSPRES(i), 0.0f), B) + C;
        if (prp::P1 != 0) rho *= F[int64_t{prp::P1} + i];
      }
      break;
    case 4:
      rho = A + B * absolute_temperature_unfloored(i);
      break;
    case 5: {
      const float p = ABSPRES(i);
      const float t = ABSTMP(i);
      // B divides in the first form and multiplies in the second. With p = 100000, t = 250, A =
      // 200, B = 400 and a fraction of 0.5 the divisor is 250*300, so the density is 1.333;
      // without a C1 field or a positive A, p*B/t is used.
      rho = prp::P1 > 0 && A > 0.0f ? p / (t * (A + (B - A) * F[int64_t{prp::P1} + i]))
                                    : p * B / t;
      break;
    }
    case 6:
      rho = three_gas_density(i);
      break;
    case 7:
      rho = seven_gas_density(i);
      break;
    case 8:
      // The density comes back through the rho argument, as it does from GXCHKI below.
      CVDPRP(rho, IFILEP, i, 2);
      break;
    case 9:
      GXCHKI(i, rho);
      break;
    case 10:
      rho = 1.0f / (A + B * absolute_temperature_unfloored(i));
      break;
    default:
      rho = PRPRTY;
      break;
  }
  const int32_t stored = IPHASE == 2 ? DEN2 : DEN1;
  // Without a density variable in range there are no limits to index, and the value goes back
  // unlimited and unchecked.
  if (stored > 0 && stored <= MAX_NPHI) {
    rho = std::min(rho, VARMAX[stored]);
    // VARMIN is applied last, so it wins if the two limits cross.
    rho = std::max(rho, VARMIN[stored]);
    // Written as a negated comparison so that NaN, which passes through both limits above, stops
    // the run too.
    if (!(rho > 0.0f)) density_not_positive(rho, i);
  }
  return rho;
}

float ABSPRES(int32_t i) {
  if (DBBRX) trace_startup({"in abspres i=", i});
  // Without a stored pressure the absolute pressure is the reference pressure.
  if (prp::L0P <= 0) return PRESS0;
  const float p = PRESS0 + F[int64_t{prp::L0P} + i];
  if (p <= 0.0f) pressure_not_positive(i);
  return p;
}

// Checks once, before densities are computed, that the chosen options have the fields they need,
// and passes pressure-dependent options on to DRH1DP and DRH2DP.
void INIDEN() {
  if (FLAG) BANNER(1, "INIDEN", 0);
  bool used[10];
  MATOPT(RHO1, 1, used);

  if (!LSTORD(stdvar::P1) && (is_option(RHO1, {3, 5, 6, 7}) || is_option(RHO2, {3, 5, 6, 7}))) {
    WRTX40("RHOx=TLPX3,5,6,7 requires pressure...  ");
    error_stop(2);
  }
  // Each case is looked at on its own: a pressure-dependent phase-1 density does not excuse the
  // phase-2 checks, nor the seven-gas set-up.
  if (ISTLPN(3, RHO1)) DRH1DP = RHO1;
  if (ISTLPN(3, RHO2)) DRH2DP = RHO2;
  if (is_option(RHO1, {4, 5, 6})) {
    // The run stops only when all three sources of a temperature fail; any one of them is enough.
    if (ITEM1 == 0 && TEMP1 < 0 && !ISTLPX(TMP1)) {
      WRTX40("RHO1=TLPX4,5,6 requires temperature...  ");
      error_stop(2);
    }
    if (ISTLPN(5, RHO1)) DRH1DP = RHO1;
  }
  if (is_option(RHO2, {4, 5, 6})) {
    if (ITEM2 == 0 && TEMP2 < 0 && !ISTLPX(TMP2)) {
      WRTXU6("RHO2=TLPX4,5,6 requires temperature...  ");
      error_stop(2);
    }
    if (ISTLPN(5, RHO2)) DRH2DP = RHO2;
  }
  if (ISTLPN(7, RHO2) || used[7]) seven_gas_setup();

  // Comes after the assignments above, so it covers a DRH1DP taken over from RHO1 as well as one
  // already set to option 5. A zero RHO1C counts as not given and is replaced.
  if (ISTLPN(5, DRH1DP) && RHO1C == 0.0f) RHO1C = 0.714286f;
  if (ISTLPN(5, DRH2DP) && RHO2C == 0.0f) RHO2C = 0.714286f;
  if (FLAG) BANNER(2, "iniden", 0);
}

}  // namespace braxo
