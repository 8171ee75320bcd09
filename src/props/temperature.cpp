// Temperature from enthalpy: SLBTMP and TMPVAL.
#include "props/temperature.hpp"

#include <algorithm>
#include <cmath>

#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/chemistry_models.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "props/slab_pattern.hpp"
#include "props/velocity_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "props/cell_centre_velocities.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

using prp::A;
using prp::B;
using prp::C;

// Pointers set by the option set-up (0: none).
int32_t LH = 0;     // the phase's enthalpy
int32_t LCP = 0;    // the stored specific heat
int32_t LH0 = 0;    // the enthalpy offset
int32_t LCONC = 0;  // the concentration of options 3 and 4 (and 5, 6 with C not 0)
int32_t LMIXF = 0, LFUEL = 0, LPROD = 0, LOXID = 0;  // options 7, 8
const PerRun per_run{LH, LCP, LH0, LCONC, LMIXF, LFUEL, LPROD, LOXID};

float cell_of(int32_t l, int32_t i) { return l > 0 ? F[int64_t{l} + i] : 0.0f; }
void put(int32_t l, int32_t i, float v) {
  if (l > 0) F[int64_t{l} + i] = v;
}

[[gnu::cold, noreturn]] void store_missing(const char* text) {
  WRNI1("itlpx", ITLPX);
  WRTX40(text);
  error_stop(1);
}

[[gnu::cold, noreturn]] void zero_specific_heat(int32_t i) {
  WRNI2("itlpx", ITLPX, "cell no.", i);
  WRNI2("izstep", IZSTEP, "isweep", ISWEEP);
  WRTX40("specific heat is 0.0 in tmpval: no");
  WRTX40("temperature from the enthalpy; check CP");
  error_stop(1);
}

// The variable named `name`, or the one after it in phase 2; its slab, stopping when absent.
int32_t concentration(const char* name, const char* text) {
  const int32_t v = IVARNM(name);
  if (v <= 0 || !LSTORD(v)) store_missing(text);
  return L0F(v);
}

// The mixture fraction from the stored variables A and B: FA*A + FB*B in fluid cells.
void mixture_fraction_from_streams() {
  const int32_t va = IVARNM("A");
  const int32_t vb = IVARNM("B");
  if (va <= 0 || vb <= 0) {
    WRTX40("storage of A or B not provided");
    WRTX40("execution terminated");
    error_stop(2);
  }
  float fa = 0.0f;
  float fb = 0.0f;
  SPDGTR("SCRS", "FA", fa);
  SPDGTR("SCRS", "FB", fb);
  const int32_t la = L0F(va);
  const int32_t lb = L0F(vb);
  for (int32_t i = 1; i <= NXNYST; ++i)
    F[int64_t{LMIXF} + i] = LZSLD(i) ? 0.0f : fa * F[int64_t{la} + i] + fb * F[int64_t{lb} + i];
}

// The velocity table of the cell-centre functions takes the phase's own U, V and W (where
// stored), so that the speed is the phase's.
void phase_velocities(bool second) {
  const int32_t faces[] = {1, 3, 5};
  const int32_t own[] = {second ? stdvar::V2 : stdvar::V1, second ? stdvar::U2 : stdvar::U1,
                         second ? stdvar::W2 : stdvar::W1};
  for (int k = 0; k < 3; ++k) LVEL1[faces[k]] = LSTORD(own[k]) ? L0F(own[k]) : 0;
}

// Returns false when the extended simple chemistry sets the slab itself.
bool option_setup(int32_t iopt) {
  SETL0P();
  const bool second = IPHASE == 2;
  load_coefficients({TMP1A, TMP1B, TMP1C}, {TMP2A, TMP2B, TMP2C});
  const int32_t h = second ? stdvar::H2 : stdvar::H1;
  LH = LSTORD(h) ? L0F(h) : 0;
  LCONC = 0;
  LCP = L0F(second ? ISPH2 : ISPH1);
  const int32_t h0 = IVARNM(second ? "H0_2" : "H0_1");
  LH0 = L0F(h0 > 0 ? h0 : (second ? IH02 : IH01));
  if (iopt >= 2 && iopt != 5 && iopt <= 8 && LH == 0)
    store_missing(second ? "TMP2 option needs the enthalpy H2 stored" :
                           "TMP1 option needs the enthalpy H1 stored");
  switch (iopt) {
    case 3:
      LCONC = concentration(second ? "C4" : "C3", "TMPx=TLPX3 needs the C3 (C4) store");
      break;
    case 4:
      LCONC = concentration(second ? "C2" : "C1", "TMPx=TLPX4 needs the C1 (C2) store");
      break;
    case 5:
    case 6:
      phase_velocities(second);
      if (C != 0.0f) LCONC = concentration(second ? "C2" : "C1", "TMPx=TLPX5,6 needs C1 (C2)");
      break;
    case 7:
    case 8: {
      const int32_t mixf = IVARNM("MIXF");
      if (mixf <= 0) store_missing("TMPx=TLPX7,8 requires STORE(MIXF)");
      LMIXF = L0F(mixf);
      auto slab = [](const char* name) {
        const int32_t v = IVARNM(name);
        return v > 0 ? L0F(v) : 0;
      };
      LFUEL = slab("FUEL");
      LPROD = slab("PROD");
      LOXID = slab("OXID");
      if (iopt == 8 && LFUEL == 0) store_missing("TMPx=TLPX8 requires STORE(FUEL)");
      if (!NOX2 && !LSOLVD(mixf)) mixture_fraction_from_streams();
      break;
    }
    case 9:
    case 10:
      GXSCRI();
      return false;
    default:
      break;
  }
  return true;
}

// Options 7 and 8: the fuel, oxidant and product of the simple chemistry; returns the fuel.
float simple_chemistry(int32_t i) {
  const float st = TMP2A;
  const float f = std::clamp(F[int64_t{LMIXF} + i], 0.0f, 1.0f);
  float mfu = 0.0f;
  float mox = 0.0f;
  if (ITLPX == 7) {
    mfu = std::max((f - st) / (1.0f - st), 0.0f);
    mox = std::max(1.0f - f / st, 0.0f);
  } else {
    mfu = std::clamp(F[int64_t{LFUEL} + i], 0.0f, 1.0f);
    mox = (1.0f - st) * mfu / st + (1.0f - f / st);
  }
  const float mpr = std::max(1.0f - mox - mfu, 0.0f);
  put(LFUEL, i, mfu);
  put(LOXID, i, mox);
  put(LPROD, i, mpr);
  return mfu;
}

}  // namespace

void SLBTMP(int32_t iopt, bool ldbg) {
  // The seven-gas density sets the temperature itself.
  if (ISTLPN(7, RHO1)) {
    if (FLAG || ldbg) {
      BANNER(1, "SLBTMP", 0);
      BANNER(2, "slbtmp", 0);
    }
    return;
  }
  slab_entry("SLBTMP", FLAG || ldbg);
  if (ldbg) WRNI1("iopt", iopt);
  if (iopt == 0) {
    slab_user_routine(ldbg);
  } else {
    bool cells = true;
    ITLPX = iopt;
    // Options 5 and 6 point the velocity table at the phase's own components for this slab only.
    ScopedWord lv(LVEL1[1]), lu(LVEL1[3]), lw(LVEL1[5]);
    if (iopt != -1) cells = option_setup(iopt);
    if (cells) {
      ITLPX = iopt;
      CHKF1(0, "slbtmp");
      float* out = F + KPROP;
      for (int32_t i = 1; i <= NXNYST; ++i) out[i] = TMPVAL(i);
    }
  }
  slab_closing_calls(iopt);
  slab_exit("slbtmp", ldbg);
}

float TMPVAL(int32_t i) {
  if (ITLPX == -1) return PRPRTY;
  if (ITLPX == 1) return A;
  const float cp = cell_of(LCP, i);
  if (cp == 0.0f && ITLPX >= 2 && ITLPX <= 8) zero_specific_heat(i);
  const float h = cell_of(LH, i);
  switch (ITLPX) {
    case 2:
      put(LH0, i, -A * cp);
      return h / cp + A;
    case 3: {
      const float offset = A + C * cell_of(LCONC, i);
      put(LH0, i, -offset * cp);
      return h / cp + offset;
    }
    case 4: {
      const float offset = B * std::max(C + cell_of(LCONC, i), 0.0f);
      put(LH0, i, -offset * cp);
      return h / cp + offset;
    }
    case 5:
    case 6: {
      const float v2 = VSQCEL(i, prp::cyclic_slab, 0);
      put(LH0, i, 0.5f * v2);
      return ((ITLPX == 5 ? A : h) - 0.5f * v2) / cp;
    }
    case 7:
    case 8: {
      const float q = simple_chemistry(i) * TMP2B;
      put(LH0, i, q);
      return (h - q) / cp;
    }
    default:
      return PRPRTY;
  }
}

}  // namespace braxo
