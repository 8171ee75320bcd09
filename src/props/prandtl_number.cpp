// Laminar Prandtl number and conductivity: SLBPRL, PRLSET and PRLVAL.
#include "props/prandtl_number.hpp"

#include <cmath>

#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/chemistry_models.hpp"
#include "models/cvd/mixture_properties.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/slab_pattern.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;
using prp::D;

int32_t LPRL = 0;  // the stored PRL field of option 1
int32_t LRHO = 0;  // the phase density
const PerRun per_run{LPRL, LRHO};

// The radiation-flux variables take their diffusion coefficient from the radiation settings.
void radiation_flux_slab() {
  float* out = F + KPROP;
  const float* rho = F + LRHO;
  const int32_t n = NXNYST;
  // In polar coordinates the y-flux variable gets a coefficient that depends on the radius: with r
  // = 1, RADIA + RADIB = 1 and a density of 2 it is about 0.25. It falls to 0 at r = 0 and
  // approaches the uniform form below for large r.
  if (!CARTES && INDVAR == IRADY && INDVAR != srad_variable) {
    const float* r = F + KXYRV;
    for (int32_t i = 1; i <= n; ++i)
      out[i] = r[i] / ((rho[i] + TINY) * (r[i] * (RADIA + RADIB) + 1.0f));
    return;
  }
  float g = 1.0f / (RADIA + RADIB + TINY);
  if (srad_variable > 0) g *= 4.0f / 3.0f;
  for (int32_t i = 1; i <= n; ++i) out[i] = g / (TINY + rho[i]);
}

bool radiation_flux_variable() {
  // Without the test for 0, an INDVAR of 0 would match whichever of these words is 0.
  return INDVAR != 0 && (INDVAR == IRADX || INDVAR == IRADY || INDVAR == IRADZ ||
                         INDVAR == srad_variable);
}

// A stored conductivity field follows the conductivity of the energy variable.
void copy_into_conductivity() {
  if (kond_variable <= 0) return;
  // SLBPRL runs for one variable at a time, so only a slab computed for ITEM1 or for a solved H1
  // may overwrite the conductivity; another variable's values would spoil it.
  if (!(INDVAR == ITEM1 && ITEM1 != 0) && !(INDVAR == stdvar::H1 && LSOLVD(stdvar::H1))) return;
  const int32_t lk = L0F(kond_variable);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      // Cells are numbered with y running fastest: ix = 3, iy = 4 and NY = 10 give cell 24.
      const int64_t c = int64_t{ix - 1} * NY + iy;
      F[lk + c] = F[KPROP + c];
    }
  }
}

[[gnu::cold, noreturn]] void no_prl_store() {
  WRTX40("store(prl).or.store(kond) needed in q1");
  error_stop(1);
}

[[gnu::cold, noreturn]] void no_formula() {
  WRNI1("itlpx", ITLPX);
  WRTX40("no formula for this PRNDTL option");
  error_stop(1);
}

}  // namespace

void SLBPRL(int32_t iopt, bool lmat, bool ldbg) {
  slab_entry("SLBPRL", FLAG || ldbg);
  if (FLAG || ldbg) {
    WRNL1("lmat", lmat);
    WRNI1("iopt", iopt);
  }
  if (iopt == 0) {
    slab_user_routine(ldbg);
  } else {
    bool cells = true;
    ITLPX = iopt;
    if (option_set_up_wanted(iopt, lmat, false)) {
      load_coefficients({PRLH1A, PRLH1B, PRLH1C, TMP1C}, {PRLH2A, PRLH2B, PRLH2C, TMP2C});
      LRHO = L0F(IPHASE == 2 ? DEN2 : DEN1);
      if (ldbg) {
        WRNL1("lmat", lmat);
        WRNI3("iopt", iopt, "kprop", KPROP, "indvar", INDVAR);
      }
      const bool own_temperature = INDVAR == ITEM1 || INDVAR == ITEM2;
      // When a variable other than the two energy ones selects option 8 by its own setting, one
      // call with cell 0 and a last argument of 1 replaces the cell loop; PRLVAL makes its calls
      // cell by cell with 2.
      if (iopt == 8 && !own_temperature && NAMTLX == "CVD " && INDVAR >= 1 &&
          INDVAR <= MAX_NPHI && ISTLPN(8, -PRNDTL[INDVAR])) {
        float unused = 0.0f;
        CVDPRP(unused, IFILEP, 0, 1);
        cells = false;
      } else if (iopt == 1 && radiation_flux_variable()) {
        radiation_flux_slab();
        cells = false;
      } else {
        // SETL0P must come before the cell loop, since PRLVAL takes its temperature through the
        // pointers and settings it stores. The two branches above fill the slab without PRLVAL and
        // skip it.
        SETL0P();
        if (iopt == 1) PRLSET();
      }
    }
    if (cells) fill_property_slab(PRLVAL, iopt, lmat, ldbg, TINY);
  }
  slab_closing_calls(iopt);
  copy_into_conductivity();
  if (ldbg) PRSLBT(KPROP, "prnl");
  if (FLAG || ldbg) BANNER(2, "slbprl", 0);
  NAMSUB = "SLBPRL";
}

void PRLSET() {
  // PRPINI also calls this for a material's option, so the option is tested here and not only by
  // SLBPRL.
  if (ITLPX != 1) return;
  if (IPRL == 0) no_prl_store();
  LPRL = L0F(IPRL);
}

float PRLVAL(int32_t i) {
  const float t = phase_temperature(i);
  const float ta = TEMP0 + t;
  float v = 0.0f;
  switch (ITLPX) {
    case -1: v = PRPRTY; break;
    case 1: v = LPRL > 0 ? F[int64_t{LPRL} + i] : 0.0f; break;
    case 2: v = A + B * ta + C * ta * ta; break;
    case 3: v = A + B * std::pow(ta, C); break;
    case 4: v = A + B * ta; break;
    case 5: v = A + B * ta + C * ta * ta + D * ta * ta * ta; break;
    // The switch temperature D is compared with t, which is relative to TEMP0, not with the
    // absolute ta of the polynomial options: with D = 100, a cell at t = 40 gets A and one at t =
    // 100 gets B.
    case 7: v = t >= D ? B : A; break;
    case 8: CVDPRP(v, IFILEP, i, 2); break;
    case 9: GXCHKI(i, v); break;
    case 10:
      WRTX40("no option provided for itlpx.eq.10");
      error_stop(1, StopScope::program);
    default: no_formula(); break;
  }
  return std::fabs(v);
}

}  // namespace braxo
