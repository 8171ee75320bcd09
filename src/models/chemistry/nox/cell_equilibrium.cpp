// GXCREK and its helpers: the enthalpy-pressure equilibrium of one cell.
#include "models/chemistry/nox/cell_equilibrium.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "control/run_state.hpp"
#include "models/chemistry/nox/equilibrium_block.hpp"
#include "models/chemistry/nox/result_file.hpp"

namespace braxo {
namespace {

CrkBlock& C = CRKBLK;

constexpr float SWITCH_TEMPERATURE = 1000.0f;  // the two coefficient sets meet here
constexpr float ONE_ATMOSPHERE = 101325.0f;
// Mole numbers are floored at 1.0E-20, whose logarithm is LN_FLOOR.
constexpr float FLOOR = 1.0E-20f;
constexpr float LN_FLOOR = -46.0517f;
// A species below this mole fraction is a trace species: its increase is limited so that it
// does not pass mole fraction 1.0E-4 (-ln 1.0E-4 = LN_TRACE_CEILING) in one step.
constexpr float TRACE_FRACTION = 1.0E-8f;
constexpr float LN_TRACE_CEILING = 9.21034f;
constexpr int32_t MAX_NEWTON_STEPS = 70;
constexpr int32_t MAX_SHORT_STEPS = 10;     // steps in a row below 1 that do not double
constexpr int32_t MAX_STEP_DECREASES = 6;
constexpr float CONVERGED_TEMPERATURE_CHANGE = 0.5f;  // K
constexpr float CONVERGED_CORRECTION = 0.01f;
constexpr int32_t MAX_TEMPERATURE_STEPS = 10;
constexpr float TEMPERATURE_TOLERANCE = 1.0f;  // K
constexpr float FROZEN_START = 1000.0f;
constexpr float ESTIMATE_START = 1500.0f;
constexpr float LAST_START = 3800.0f;
constexpr float LAST_START_MOLES = 0.1f;
constexpr float ESTIMATE_TRACE = 1.0E-6f;
constexpr float NO_START_TEMPERATURE = 1.0E-6f;

// Total atoms of the elements with symbol `symbol` in GS1.
float element_total(char symbol) {
  float total = 0.0f;
  for (int32_t j = 1; j <= C.NELCRK; ++j) {
    if (C.ELSYM[j] != symbol) continue;
    for (int32_t k = 1; k <= C.NSPCRK; ++k) total += C.ELMCRK[j][k] * C.GS1[k];
  }
  return total;
}

float total_moles() {
  float total = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) total += C.GS2[k];
  return total;
}

// Newton steps on H(T) = Hsub0 at the fixed composition GS2, from `start`; false (and a
// message to the result file) when 10 steps do not bring the change below 1 K. The last
// temperature stays in TCRK either way.
bool temperature_iteration(float start) {
  C.TCRK = start;
  C.HMODE = 1;
  float change = 0.0f;
  for (int32_t step = 1; step <= MAX_TEMPERATURE_STEPS; ++step) {
    HCPS();
    const float t = C.TCRK;
    float h = 0.0f;
    for (int32_t k = 1; k <= C.NSPCRK; ++k) h += C.GH0[k] * C.GS2[k];
    const float t_new = t * (1.0f + (C.Hsub0 / (C.RGCRK * t) - h) / C.CPCRK);
    change = std::fabs(t_new - t);
    C.TCRK = t_new;
    if (change < TEMPERATURE_TOLERANCE) return true;
  }
  result_file_formatted("(/,10X,'MIXTURE TEMPERATURE FAILED TO CONVERGE IN  ',I2,"
                        "' ITERATIONS     TEMP DIFFERENCES =',1P,E12.3,/)",
                        {MAX_TEMPERATURE_STEPS, change});
  return false;
}

// A start for the Newton solve: the products of complete combustion at the equivalence ratio
// PHICRK (CO2, H2O and O2 when lean; CO and H2 as the mixture gets richer), at the temperature
// their enthalpy gives.
void complete_combustion_estimate() {
  const float c = element_total('C');
  const float h = element_total('H');
  for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GS2[k] = ESTIMATE_TRACE;
  if (C.IN2 != 0) C.GS2[C.IN2] = C.GS1[C.IN2];
  auto set = [](int32_t k, float moles) {
    if (k != 0) C.GS2[k] = moles;
  };
  const float phi = C.PHICRK;
  if (phi <= 1.0f) {
    set(C.ICO2, phi * c);
    set(C.IH2O, phi * h / 2.0f);
    set(C.IO2, (1.0f - phi) * (c + h / 4.0f));
  } else if (phi < (h + 4.0f * c) / (h + 2.0f * c)) {
    set(C.ICO2, (2.0f - phi) * c + (1.0f - phi) * h / 2.0f);
    set(C.IH2O, phi * h / 2.0f);
    set(C.ICO, 2.0f * (phi - 1.0f) * (c + h / 4.0f));
  } else if (phi < 2.0f + h / (2.0f * c + 1.0E-20f)) {
    set(C.IH2O, (2.0f - phi) * c + h / 2.0f);
    set(C.ICO, phi * c);
    set(C.IH2, (phi - 2.0f) * c + (phi - 1.0f) * h / 2.0f);
  } else {
    set(C.ICO, 2.0f * (c + h / 4.0f));
    // Guarded like the bound above: without carbon (and then without hydrogen, or this row is
    // never reached) the share is 0, not 0/0.
    set(C.IH2, h * (1.0f + h / (4.0f * c + 1.0E-20f)));
  }
  C.TOTMOL = total_moles();
  temperature_iteration(ESTIMATE_START);
}

void save_state() {
  C.TSAVE = C.TCRK;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GSSAVE[k] = C.GS2[k];
}

void restore_state() {
  C.TCRK = C.TSAVE;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GS2[k] = C.GSSAVE[k];
}

// The Newton system of CALC, solved in place: rows exchanged once so that the total-moles
// equation, whose diagonal vanishes at convergence, is not a pivot; then Gaussian elimination
// without further pivoting, a zero pivot taken as 1.0E-10.
void solve_newton_system(int32_t order) {
  const int32_t rhs = order + 1;
  for (int32_t p = 1; p <= order; ++p) {
    float pivot = C.AMAT[p][p];
    if (pivot == 0.0f) pivot = 1.0E-10f;
    for (int32_t c = p; c <= rhs; ++c) C.AMAT[p][c] /= pivot;
    for (int32_t q = p + 1; q <= order; ++q) {
      const float m = C.AMAT[q][p];
      if (m == 0.0f) continue;
      for (int32_t c = p; c <= rhs; ++c) C.AMAT[q][c] -= m * C.AMAT[p][c];
    }
  }
  for (int32_t p = order; p >= 1; --p) {
    float x = C.AMAT[p][rhs];
    for (int32_t c = p + 1; c <= order; ++c) x -= C.AMAT[p][c] * C.DELTA[c];
    C.DELTA[p] = x;
  }
}

}  // namespace

void HCPS() {
  NAMSUB = "HCPS";
  const float t = C.TCRK;
  const int32_t base = t >= SWITCH_TEMPERATURE ? 0 : 7;
  const float t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  C.RTEMP = 1.0f / (t + 1.0E-20f);
  const bool entropies = C.HMODE != 1;
  float cp = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) {
    const float a1 = C.THCRK[base + 1][k], a2 = C.THCRK[base + 2][k], a3 = C.THCRK[base + 3][k];
    const float a4 = C.THCRK[base + 4][k], a5 = C.THCRK[base + 5][k], a6 = C.THCRK[base + 6][k];
    cp += C.GS2[k] * (a1 + a2 * t + a3 * t2 + a4 * t3 + a5 * t4);
    C.GH0[k] = a1 + a2 * t / 2.0f + a3 * t2 / 3.0f + a4 * t3 / 4.0f + a5 * t4 / 5.0f + a6 * C.RTEMP;
    if (entropies) {
      const float a7 = C.THCRK[base + 7][k];
      C.SRCRK[k] = a1 * C.ALNT + a2 * t + a3 * t2 / 2.0f + a4 * t3 / 3.0f + a5 * t4 / 4.0f + a7;
    }
  }
  C.CPCRK = cp;
}

void SPCPHI() {
  float reducing = 0.0f, oxidising = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) {
    if (!(C.GS1[k] > 1.0E-20f)) continue;
    for (int32_t j = 1; j <= C.NELCRK; ++j) {
      if (C.ELMCRK[j][k] == 0.0f) continue;
      const float share = C.ELMCRK[j][k] * C.ELVAL[j] * C.GS1[k];
      if (C.ELVAL[j] > 0.0f) {
        reducing += share;
      } else {
        oxidising += share;
      }
    }
  }
  if (-oxidising < 1.0E-20f) {
    C.PHICRK = 1.0E6f;
  } else if (reducing < 1.0E-20f) {
    C.PHICRK = 0.0f;
  } else {
    C.PHICRK = reducing / -oxidising;
  }
}

void CALC() {
  NAMSUB = "CALC";
  C.HMODE = 2;
  HCPS();
  const int32_t n = C.NELCRK;
  const int32_t e = n + 1, f = n + 2, rhs = n + 3;
  for (int32_t i = 1; i <= f; ++i)
    for (int32_t j = 1; j <= rhs; ++j) C.AMAT[i][j] = 0.0f;
  for (int32_t i = 1; i <= n; ++i) C.B0[i] = 0.0f;

  float hs = 0.0f, ns = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) {
    const float moles = C.GS2[k], h = C.GH0[k];
    const float mu = h - C.SRCRK[k] + C.LNGS[k] - C.LNTOT + C.LNPRES;
    for (int32_t i = 1; i <= n; ++i) {
      const float ai = C.ELMCRK[i][k];
      if (ai == 0.0f) continue;
      for (int32_t j = i; j <= n; ++j) {
        const float aj = C.ELMCRK[j][k];
        if (aj != 0.0f) C.AMAT[i][j] += ai * aj * moles;
      }
      C.AMAT[i][e] += ai * moles;
      C.AMAT[i][f] += ai * moles * h;
      C.AMAT[i][rhs] += ai * moles * mu;
      C.B0[i] += ai * C.GS1[k];
    }
    C.AMAT[e][rhs] += moles * mu;
    C.AMAT[f][f] += moles * h * h;
    C.AMAT[f][rhs] += moles * h * mu;
    hs += moles * h;
    ns += moles;
  }
  C.AMAT[e][e] = ns - C.TOTMOL;
  C.AMAT[e][rhs] -= ns - C.TOTMOL;
  C.AMAT[e][f] = hs;
  C.AMAT[f][f] += C.CPCRK;
  C.AMAT[f][rhs] += C.Hsub0 / (C.RGCRK * C.TCRK) - hs;
  for (int32_t i = 1; i <= n; ++i) C.AMAT[i][rhs] += C.B0[i] - C.AMAT[i][e];
  for (int32_t i = 2; i <= f; ++i)
    for (int32_t j = 1; j < i; ++j) C.AMAT[i][j] = C.AMAT[j][i];

  if (n >= 1) {
    int32_t largest = 1;
    for (int32_t i = 2; i <= n; ++i)
      if (C.AMAT[i][e] >= C.AMAT[largest][e]) largest = i;
    for (int32_t j = 1; j <= rhs; ++j) std::swap(C.AMAT[largest][j], C.AMAT[e][j]);
  }
  solve_newton_system(f);
  C.HSUM = hs;
}

void SPECE() {
  NAMSUB = "SPECE";
  C.CONVRG = false;
  const int32_t n = C.NELCRK;
  float total = 0.0f;
  for (int32_t k = 1; k <= C.NSPCRK; ++k) {
    if (C.GS2[k] > FLOOR) {
      total += C.GS2[k];
      C.LNGS[k] = std::log(C.GS2[k]);
    } else {
      C.GS2[k] = FLOOR;
      C.LNGS[k] = LN_FLOOR;
    }
  }
  C.TOTMOL = total;
  C.RTEMP = 1.0f / C.TCRK;
  C.ALNT = std::log(C.TCRK);
  C.LNTOT = std::log(C.TOTMOL);
  C.LNTEMP = C.ALNT;
  C.RTOTML = 1.0f / C.TOTMOL;

  int32_t short_steps = 0, decreases = 0;
  float lambda_before = 1.0f;
  for (int32_t step = 1; step <= MAX_NEWTON_STEPS; ++step) {
    const float t_before = C.TCRK;
    CALC();
    const float dn = C.DELTA[n + 1], dt = C.DELTA[n + 2];

    float largest = std::max(std::fabs(dn), std::fabs(dt));
    float lambda_trace = 1.0f;
    bool trace = false;
    for (int32_t k = 1; k <= C.NSPCRK; ++k) {
      float d = C.GH0[k] * dt - (C.GH0[k] - C.SRCRK[k] + C.LNGS[k] - C.LNTOT + C.LNPRES) + dn;
      for (int32_t j = 1; j <= n; ++j) d += C.ELMCRK[j][k] * C.DELTA[j];
      C.DLNGS[k] = d;
      if (!(d > 0.0f)) continue;
      const float fraction = C.GS2[k] / C.TOTMOL;
      if (fraction > TRACE_FRACTION) {
        largest = std::max(largest, d);
      } else {
        const float limit = std::fabs((-std::log(fraction) - LN_TRACE_CEILING) / (d - dn));
        lambda_trace = trace ? std::min(lambda_trace, limit) : limit;
        trace = true;
      }
    }
    const float lambda_major = largest > 2.0f ? 2.0f / largest : 1.0f;
    const float lambda = std::min(lambda_major, lambda_trace);

    // A step that stays short without doubling, or keeps getting shorter, is a stall.
    short_steps = (lambda == 1.0f || lambda >= 2.0f * lambda_before) ? 0 : short_steps + 1;
    if (short_steps > MAX_SHORT_STEPS) return;
    if (lambda < lambda_before) {
      if (++decreases > MAX_STEP_DECREASES) return;
    }
    lambda_before = lambda;

    bool small = true;
    for (int32_t k = 1; k <= C.NSPCRK; ++k) {
      C.LNGS[k] += lambda * C.DLNGS[k];
      if (C.LNGS[k] < LN_FLOOR) {
        C.LNGS[k] = LN_FLOOR;
        C.GS2[k] = FLOOR;
        C.DLNGS[k] = 0.0f;
      } else {
        C.GS2[k] = std::exp(C.LNGS[k]);
      }
      if (std::fabs(C.DLNGS[k]) > CONVERGED_CORRECTION) small = false;
    }
    C.LNTOT += lambda * dn;
    C.TOTMOL = std::exp(C.LNTOT);
    C.LNTEMP += lambda * dt;
    C.TCRK = std::exp(C.LNTEMP);
    C.ALNT = C.LNTEMP;
    C.RTEMP = 1.0f / C.TCRK;
    C.RTOTML = 1.0f / C.TOTMOL;

    if (lambda >= 1.0f && std::fabs(t_before - C.TCRK) <= CONVERGED_TEMPERATURE_CHANGE && small) {
      C.Hsub0 = C.RGCRK * C.TCRK * C.HSUM;
      C.CONVRG = true;
      return;
    }
  }
}

bool GXCREK() {
  NAMSUB = "GXCREK";
  bool found = false;
  if (C.NSPCRK < 1) {
    // No species: nothing to solve for.
  } else if (!C.LEQUIL) {
    for (int32_t k = 1; k <= C.NSPCRK; ++k) C.GS2[k] = C.GS1[k];
    C.TOTMOL = total_moles();
    found = temperature_iteration(FROZEN_START);
  } else {
    SPCPHI();
    C.LNPRES = std::log(C.PCRK / ONE_ATMOSPHERE);
    save_state();
    if (C.TCRK >= NO_START_TEMPERATURE) {
      SPECE();
      found = C.CONVRG;
    }
    if (!found && C.ICO2 != 0) {
      complete_combustion_estimate();
      SPECE();
      found = C.CONVRG;
    }
    if (!found) {
      C.TCRK = LAST_START;
      for (int32_t k = 1; k <= C.NSPCRK; ++k)
        C.GS2[k] = LAST_START_MOLES / static_cast<float>(C.NSPCRK);
      C.TOTMOL = LAST_START_MOLES;
      SPECE();
      found = C.CONVRG;
    }
    if (!found) restore_state();
  }
  NAMSUB = "gxcrek";
  return found;
}

}  // namespace braxo
