// GXKEGB: the buoyancy terms of the k-e model.
#include "models/turbulence/ke_buoyancy.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/debug_window.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/turbulence/model_stops.hpp"
#include "multiblock/turbulence_hooks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "assembly/slab_gradients.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// Written by start_up and read by slab_generation and patch_terms, so the group 1 call must come
// first, then the group 19 call of a slab before its group 13 calls. Until start_up has run, genb
// and genb_work are both 0 and genb_slab would return F itself.
BuoyancyGeneration state;
const PerRun per_run{state};

// Gives 0 both for a name that is not in the run and for a variable that is not stored, so callers
// need only test for a number above 0.
int32_t stored(const char* name) {
  const int32_t n = IVARNM(name);
  return n > 0 && LSTORD(n) ? n : 0;
}

[[noreturn]] void stop_both(const char* line1, const char* line2) {
  WRTX40(line1);
  WRTXU6(line1);
  WRTX40(line2);
  WRTXU6(line2);
  error_stop(1);
}

// Builds the choices in a fresh local and copies it to state in one step at the end, so nothing
// chosen by an earlier call survives and a stop on the way leaves state as it was.
void start_up() {
  BuoyancyGeneration s;
  s.temperature_route = !ISTLPX(RHO1);
  // Stays H1 unless TEM1 is chosen below, so the enthalpy gradient and the density gradient both
  // use PRT of H1.
  int32_t prt_of = stdvar::H1;
  if (s.temperature_route) {
    // TEM1 wins when both TEM1 and H1 are solved, which spares slab_generation the division by Cp.
    if (ITEM1 > 0 && LSOLVD(ITEM1)) {
      s.gradient_variable = ITEM1;
      s.gradient_is_temperature = true;
      prt_of = ITEM1;
    } else if (LSOLVD(stdvar::H1)) {
      s.gradient_variable = stdvar::H1;
    } else {
      stop_both("GXKEGB requires TEM1 or H1 to be solved ",
                "for the current gravity &/or RHO1 models");
    }
  } else {
    if (!(DEN1 > 0 && LSTORD(DEN1))) {
      WRTXU6("GXKEGB requires the STORE(DEN1) in Q1!  ");
      error_stop(1);
    }
    s.gradient_variable = DEN1;
  }
  // A turbulent Prandtl number that is not positive would make the flux of density infinite.
  if (!(PRT[prt_of] > 0.0f))
    model_stop("GXKEGB: the turbulent Prandtl number PRT of " + trimmed_name(NAME[prt_of].view()) +
                   " is not positive",
               "set PRT of that variable above 0");
  // The test above is a negated comparison, so a PRT that is NaN stops the run as well. A PRT of
  // 0.5 gives 2.0 here.
  s.inverse_sigma = 1.0f / PRT[prt_of];
  s.drdx = stored("DRDX");
  s.drdy = stored("DRDY");
  s.drdz = stored("DRDZ");
  s.genb = stored("GENB");
  // Without a stored GENB one slab-sized work array takes its place. It is cleared so that a patch
  // call made before the first group 19 call reads no generation instead of old memory; cells
  // count from 1, hence the offsets.
  if (s.genb == 0) {
    GXMAKE(s.genb_work, NXNYST, "GENB");
    std::fill(F + s.genb_work + 1, F + s.genb_work + NXNYST + 1, 0.0f);
  }
  s.gceb = 1.0f;
  SPDGTR("KEBUOY", "GCEB", s.gceb);
  WRNR1("K-E GCEB", s.gceb);
  state = s;
}

// A work array is passed on as its negated location, the form in which L0F tells it from a
// variable number: no stored variable and scratch 500 give -500.
int32_t gradient_store(int32_t stored_variable, int32_t scratch) {
  return stored_variable > 0 ? stored_variable : -scratch;
}

// The pointer stands one word before the slab, so cells are indexed from 1. The work array holds
// one slab only, so on the unstored path it carries whichever slab slab_generation computed last.
float* genb_slab() {
  return state.genb > 0 ? F + L0F(state.genb) : F + state.genb_work;
}

void slab_generation() {
  const int32_t sx = gradient_store(state.drdx, KD1);
  const int32_t sy = gradient_store(state.drdy, KD2);
  const int32_t sz = gradient_store(state.drdz, KD3);
  float* dx = F + L0F(sx);
  float* dy = F + L0F(sy);
  float* dz = F + L0F(sz);
  // Directions that are one cell wide, and z in a parabolic run, get no gradient call below.
  // Clearing first makes them add nothing to the dot product; otherwise the scratch slabs would
  // supply whatever was left in them.
  std::fill(dx + 1, dx + NXNYST + 1, 0.0f);
  std::fill(dy + 1, dy + NXNYST + 1, 0.0f);
  std::fill(dz + 1, dz + NXNYST + 1, 0.0f);
  const int32_t v = state.gradient_variable;
  if (NX > 1) FNDSDX(sx, v);
  if (NY > 1) FNDSDY(sy, v);
  if (NZ > 1 && !PARAB) FNDSDZ(sz, v);
  float* g = genb_slab();
  // Here the three gradients are combined directly with the gravity components, with no rotation.
  if (CARTES || BFC) {
    for (int32_t i = 1; i <= NXNYST; ++i) g[i] = BUOYA * dx[i] + BUOYB * dy[i] + BUOYC * dz[i];
  } else {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      // The x and y gradients are turned through the angle of the column before they meet BUOYA
      // and BUOYB. At angle 0 this is the Cartesian sum; at a quarter turn it becomes BUOYA*dy -
      // BUOYB*dx + BUOYC*dz.
      const float theta = F[int64_t{KXXG} + ix];
      const float c = std::cos(theta), s = std::sin(theta);
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t i = int64_t{ix - 1} * NY + iy;
        g[i] = BUOYA * (dx[i] * c + dy[i] * s) + BUOYB * (dy[i] * c - dx[i] * s) + BUOYC * dz[i];
      }
    }
  }
  const float* nut = F + L0F(VIST);
  // From here g is no longer the dot product but the density-route flux, still to be divided by
  // the density.
  for (int32_t i = 1; i <= NXNYST; ++i) g[i] = -nut[i] * g[i] * state.inverse_sigma;
  if (state.temperature_route) {
    const float* beta = F + KDVO1;
    // The second minus cancels the first. With BUOYC -9.81, a temperature rising by 2 per unit
    // height, viscosity 0.01, inverse_sigma 1 and beta 0.003, the dot product is -19.62, the line
    // above gives 0.1962 and this one -0.0005886: a loss, as expected with warm fluid on top.
    for (int32_t i = 1; i <= NXNYST; ++i) g[i] = -g[i] * beta[i];
    // An enthalpy gradient becomes a temperature gradient only after division by the specific
    // heat; a TEM1 gradient must skip this.
    if (!state.gradient_is_temperature) {
      const float* cp = F + KCP1;
      for (int32_t i = 1; i <= NXNYST; ++i) g[i] /= cp[i] + TINY;
    }
  } else {
    const float* rho = F + L0F(state.gradient_variable);
    for (int32_t i = 1; i <= NXNYST; ++i) g[i] /= rho[i] + TINY;
  }
}

void patch_terms() {
  // EPKE is looked up only for the EP call in value section 4. In the other calls the null pointer
  // tells buoyancy_source_terms that there is no such field to work on.
  const int32_t n_epke =
      INDVAR == stdvar::EP && ISC == source_value_section(4) ? stored("EPKE") : 0;
  buoyancy_source_terms(genb_slab(), state.gceb, n_epke > 0 ? F + L0F(n_epke) : nullptr);
}

}  // namespace

const BuoyancyGeneration& buoyancy_generation() { return state; }

void GXKEGB() {
  NAMSUB = "GXKEGB";
  const bool window = in_debug_window();
  if (FLAG || window) BANNER(1, "GXKEGB", 221101);
  CHKF1(1, "GXKEGB");
  // With CCM on, UNKEGB takes the call whatever the group, so start_up does not run from here and
  // state is not filled.
  if (CCM) {
    UNKEGB();
  } else if (IGR == GROUP_START && ISC == START_AFTER_ECHO) {
    start_up();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_ITERATION_START) {
    slab_generation();
  } else if (IGR == GROUP_SOURCES) {
    // The section is not tested in this branch: buoyancy_source_terms is called for whatever ISC
    // the group 13 call carries.
    patch_terms();
  }
  if (FLAG || (DEBUG && window)) BANNER(2, "GXKEGB", 221101);
  NAMSUB = "gxkegb";
}

}  // namespace braxo
