// GXCHKI at group 8 section 14, the solver call of a variable. The output maps' slab locations are
// refreshed; in the cell-by-cell mode (CHSOA = TLPX9) the species equations are not solved by the
// flow solver: each species' assembled source and centre coefficient are captured into CDOT and
// TAUD, and at the call of the last unknown (the temperature when energy is solved, else species
// KK-1) every cell's species and temperature are solved together with the chemistry inside
// (VQXTWO). The flow solver's correction store KD7 is cleared at each of these calls, so that its
// update leaves the fields as written here. With the interface's specific heat the solved
// temperature is stored as the one that carries the enthalpy its equation asked for.
#include <algorithm>
#include <array>
#include <cmath>

#include "assembly/sweep_verdicts.hpp"
#include "control/run_state.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/kinetics/library_calls.hpp"
#include "models/chemistry/kinetics/one_cell_problem.hpp"
#include "platform/recio/recio.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "solvers/solver_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"

namespace braxo::kinetics_parts {
namespace {

using namespace kinetics_interface_words;
namespace calls = kinetics_calls;
KineticsInterfaceState& S = kinetics_interface;
using Species = std::array<double, NDCMC>;

constexpr float BLOCKED = 1.0E10f;
constexpr int32_t RESULT_UNIT = 14;
// The property option of the interface's own properties (TLPX9).
constexpr int32_t INTERFACE_OPTION = 9;

bool map_used(int32_t first) { return ICKMC[first] != static_cast<int32_t>(std::lround(TLPX)); }

void refresh_output_maps() {
  const BufferLayout& b = S.buffers;
  if (map_used(b.rate_map))
    for (int32_t k = 0; k < S.KK; ++k) {
      const int32_t v = ICKMC[b.rate_map + k];
      ICKMC[b.rate_map + S.KK + k] = v > 0 ? L0F(v) : 0;
    }
  if (map_used(b.progress_map))
    for (int32_t r = 0; r < S.II; ++r) {
      const int32_t v = ICKMC[b.progress_map + r];
      ICKMC[b.progress_map + S.II + r] = v > 0 ? L0F(v) : 0;
    }
}

float material(int32_t i) { return S.lmaterial > 0 ? F[int64_t{S.lmaterial} + i] : 0.0f; }

void clear_correction() {
  for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{KD7} + i] = 0.0f;
}

void capture(int32_t k) {
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float m = material(i);
    const bool blocked = S.lmaterial > 0 && (m >= SOLPRP || m >= PORPRP);
    F[species_store(S.stores.CDOT, k, i)] = blocked ? 0.0f : F[int64_t{KSU} + i];
    F[species_store(S.stores.TAUD, k, i)] = blocked ? BLOCKED : F[int64_t{KAP} + i];
  }
}

// The variable of unknown j (0-based) of the one-cell problem with offset o.
int32_t unknown_variable(int32_t j, int32_t o) {
  return j < o ? S.temperature : S.species_variable(j - o + 1);
}

void failure_report(int32_t i, int32_t n, int32_t o, const double* soln, const double* ap,
                    const double* start) {
  WRBLNK();
  WRSTAR();
  to_both(" GXCHKI - VQXTWO reports a fatal error");
  WRNI1("INDVAR", INDVAR);
  WRNI4("  ISWEEP", ISWEEP, "   ITHYD", ITHYD, "  IZSTEP", IZSTEP, "   ICELL", i);
  WRTX40("     Solution for this cell is:");
  WRTX80(std::string(" Spec.       Value       VARMIN") + "      VARMAX         Ap       Res");
  for (int32_t j = 0; j < n; ++j) {
    const int32_t v = unknown_variable(j, o);
    const std::string name = j < o ? std::string("TEM1") : std::string(NAME[v].view());
    print_formatted("(1X,A4,3X,1P,5E12.3)",
                    {name, soln[j], static_cast<double>(VARMIN[v]),
                     static_cast<double>(VARMAX[v]), ap[j], start[j]});
  }
  WRBLNK();
  WRSTAR();
  WRBLNK();
  stop();
}

// The solved state of cell i into the fields and the outputs.
void store_back(int32_t i, int32_t o, const double* soln, double qheat, double p) {
  float sum = 0.0f;
  for (int32_t k = 1; k < S.KK; ++k) {
    const float y = static_cast<float>(soln[o + k - 1]);
    F[int64_t{species_slab(k)} + i] = y;
    sum += y;
  }
  F[int64_t{species_slab(S.KK)} + i] = 1.0f - sum;
  if (o == 1) F[int64_t{S.ltem} + i] = static_cast<float>(soln[0]);
  if (S.lqdot > 0) F[int64_t{S.lqdot} + i] = static_cast<float>(qheat);
  const BufferLayout& b = S.buffers;
  const bool rates = map_used(b.rate_map), progress = map_used(b.progress_map);
  if (!rates && !progress) return;
  Species y{};
  for (int32_t k = 1; k <= S.KK; ++k) y[k - 1] = F[int64_t{species_slab(k)} + i];
  const double t = o == 1 ? S.TEMP0 + soln[0]
                          : S.TEMP0 + (S.temperature_field_used() ? F[int64_t{S.ltem} + i] : 0.0);
  if (rates) {
    Species w{};
    calls::production_rates(p, t, y.data(), w.data());
    for (int32_t k = 0; k < S.KK; ++k) {
      const int32_t l = ICKMC[b.rate_map + S.KK + k];
      if (ICKMC[b.rate_map + k] > 0 && l > 0) F[int64_t{l} + i] = static_cast<float>(WT(k + 1) * w[k]);
    }
  }
  if (progress) {
    double* q = &RCKMC[b.progress];
    calls::progress_rates(p, t, y.data(), q);
    for (int32_t r = 0; r < S.II; ++r) {
      const int32_t l = ICKMC[b.progress_map + S.II + r];
      if (ICKMC[b.progress_map + r] > 0 && l > 0) F[int64_t{l} + i] = static_cast<float>(q[r]);
    }
  }
}

// The mass fractions of the one-cell unknowns v (temperature first): species 1..KK-1 as they
// stand, species KK 1 minus their sum.
Species fractions_of(const double* v) {
  Species y{};
  double sum = 0.0;
  for (int32_t k = 1; k < S.KK; ++k) sum += y[k - 1] = v[k];
  y[S.KK - 1] = 1.0 - sum;
  return y;
}

// H = sum Y(k) (h(k)(T) - h273(k)), the sensible enthalpy above TEMP0 of fractions Y at T.
double sensible_enthalpy(double T, const Species& y) {
  Species h{};
  calls::species_enthalpies(T, h.data());
  double H = 0.0;
  for (int32_t k = 1; k <= S.KK; ++k) H += y[k - 1] * (h[k - 1] - H273(k));
  return H;
}

// The solved temperature (relative to TEMP0) of a cell whose equation was solved from `present`
// to `soln` (temperature first), made to carry the enthalpy that equation asked for. With the
// interface's specific heat cp' = H/(T - TEMP0) the equation's centre coefficient is rho V cp'/dt,
// so cp' times the solved change of temperature stands for the change of H; taken as a change of
// temperature alone it leaves out (T - TEMP0) times the change of cp' that the change of
// composition brings, and a closed cell at constant pressure does not keep its enthalpy
// (stoichiometric H2-air burnt in one cell ended 33 K above its adiabatic equilibrium). The
// temperature is found where H of the solved fractions meets H(present) + cp' x change, by
// Newton steps with the mixture cp; at a steady state (no change) it is the solved one. Where
// the present value is 0 cp' has no meaning and the mixture cp stands for it, as in the property.
double enthalpy_consistent_temperature(const Species& present, const double* soln) {
  const Species y0 = fractions_of(present.data()), y = fractions_of(soln);
  const double t0 = S.TEMP0 + present[0];
  const double H0 = sensible_enthalpy(t0, y0);
  const double cp0 =
      present[0] != 0.0 ? H0 / present[0] : calls::mixture_heat_capacity(t0, y0.data());
  const double target = H0 + cp0 * (soln[0] - present[0]);
  double t = S.TEMP0 + soln[0];
  // A few steps reach the rounding of the fits; where their ranges meet, H jumps by a hair's
  // breadth of temperature and the steps stop within it.
  for (int step = 0; step < 8; ++step) {
    const double change =
        (target - sensible_enthalpy(t, y)) / calls::mixture_heat_capacity(t, y.data());
    t += change;
    if (!(std::fabs(change) > 1.0E-9 * t)) break;
  }
  return std::isfinite(t) ? t - S.TEMP0 : soln[0];
}

float& residual_entry(int32_t table, int32_t v) {
  return F[int64_t{table} + std::abs(ISOLF(v))];
}

void coupled_solve(bool temperature_call) {
  const BufferLayout& b = S.buffers;
  const ChemSettings& Q = S.settings;
  const int32_t n = temperature_call ? S.KK : S.KK - 1;
  const int32_t o = temperature_call ? 1 : 0;
  for (int32_t j = 0; j < n; ++j) {
    const int32_t v = unknown_variable(j, o);
    residual_entry(L0STRS, v) = 0.0f;
    if (IZSTEP == 1) residual_entry(L0TTRS, v) = 0.0f;
  }
  USER = true;
  clear_correction();
  S.DT0 = DTFALS[S.species_variable(1)] / (Q.UFAC - 1.0);

  double* soln = &RCKMC[b.solution];
  double* prev = &RCKMC[b.previous];
  double* su = &RCKMC[b.captured_su];
  double* ap = &RCKMC[b.captured_ap];
  const double* start = &RCKMC[b.residual_work + 2 * S.KK];
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float m = material(i);
    const bool solid = S.lmaterial > 0 && m >= SOLPRP;
    const bool porous = S.lmaterial > 0 && m >= PORPRP;
    float& t = S.ltem > 0 ? F[int64_t{S.ltem} + i] : F[0];
    const double present_t = S.ltem > 0 ? t : 0.0;
    if (solid || porous) {
      if (solid && temperature_call) t += F[int64_t{KSU} + i] / F[int64_t{KAP} + i];
      continue;
    }
    bool fixed = false;
    if (temperature_call && F[int64_t{KAP} + i] >= FIXVAL) {
      t += F[int64_t{KSU} + i] / F[int64_t{KAP} + i];
      fixed = true;
    }
    for (int32_t k = 1; k < S.KK; ++k) {
      const float a = F[species_store(S.stores.TAUD, k, i)];
      if (a < FIXVAL) continue;
      F[int64_t{species_slab(k)} + i] += F[species_store(S.stores.CDOT, k, i)] / a;
      fixed = true;
    }
    if (fixed) continue;

    if (o == 1) {
      soln[0] = prev[0] = present_t;
      su[0] = F[int64_t{KSU} + i];
      ap[0] = F[int64_t{KAP} + i];
    }
    for (int32_t k = 1; k < S.KK; ++k) {
      soln[o + k - 1] = prev[o + k - 1] = F[int64_t{species_slab(k)} + i];
      su[o + k - 1] = F[species_store(S.stores.CDOT, k, i)];
      ap[o + k - 1] = F[species_store(S.stores.TAUD, k, i)];
    }
    Species present{};
    std::copy(soln, soln + n, present.begin());
    double p = PRESS0;
    if (Q.VARPRS && S.lp1 > 0) p += F[int64_t{S.lp1} + i];

    VqxtwoArguments a;
    a.LOUT = LUPRT;
    a.KK = S.KK;
    a.N = n;
    a.ENERGY = temperature_call;
    a.RLEN = b.solver_work_length;
    a.LEVEL = Q.LEVEL;
    a.ACTIVE = &LCKMC[1];
    a.ICKWRK = ICKWRK();
    a.RCKWRK = RCKWRK();
    a.V = IVOL > 0 ? F[int64_t{IVOL} + i] : 1.0;
    a.WT = &WT(1);
    a.ATIN = Q.ATIN;
    a.RTIM = Q.RTIM;
    a.ATOL = Q.ATOL;
    a.RTOL = Q.RTOL;
    a.ABSPRT = a.RELPRT = S.perturbation;
    a.UPPER = &RCKMC[b.upper];
    a.LOWER = &RCKMC[b.lower];
    a.XFER = &RCKMC[b.exchange];
    a.RWORK = &RCKMC[b.solver_work];
    a.IPVT = &ICKMC[b.pivots];
    a.RESWRK = &RCKMC[b.residual_work];
    a.SOLN = soln;
    a.PREV = prev;
    a.RESID = &RCKMC[b.residual];
    a.WORK = &RCKMC[b.factor_work];
    a.JAC = &RCKMC[b.jacobian];
    a.SU = su;
    a.AP = ap;
    a.H273 = &H273(1);
    a.UFAC = Q.UFAC;
    a.DFAC = Q.DFAC;
    a.P = p;
    a.T0 = S.temperature_field_used() ? present_t : 0.0;
    a.NINIT = Q.NINIT;
    a.NJAC = Q.NJAC;
    a.ITJAC = Q.ITJAC;
    a.IRETIR = Q.IRETIR;
    a.NUMDT = Q.NUMDT;
    a.DT0 = S.DT0;
    a.DTMIN = Q.DTMIN;
    a.DTMAX = Q.DTMAX;
    a.CALL1 = Q.CALL1;
    a.TEMP0 = S.TEMP0;
    a.TRACE = S.debug_window && DBTLPX;
    a.TPSEM = Q.TPSEM;
    VQXTWO(a);
    S.DT0 = a.DT0;
    if (a.FAILED) {
      if (!Q.BYPASS) {
        failure_report(i, n, o, soln, ap, start);
        return;
      }
      if (Q.TPSEM) {
        WRBLNK();
        WRSTAR();
        to_both(" GXCHKI - VQXTWO failed to converge at");
        WRNI4("  ISWEEP", ISWEEP, "   ITHYD", ITHYD, "  IZSTEP", IZSTEP, "   ICELL", i);
      }
    }
    // A value that is not finite is never stored: the cell keeps its present state.
    bool finite = std::isfinite(a.QHEAT);
    for (int32_t j = 0; j < n; ++j) finite = finite && std::isfinite(soln[j]);
    if (!finite) std::copy(present.begin(), present.begin() + n, soln);
    if (finite && o == 1 && property_option(CP1) == INTERFACE_OPTION)
      soln[0] = enthalpy_consistent_temperature(present, soln);
    store_back(i, o, soln, finite ? a.QHEAT : 0.0, p);

    for (int32_t j = 0; j < n; ++j) {
      const int32_t v = unknown_variable(j, o);
      const double q = std::fabs(start[j]) / (std::fabs(RESREF[v]) + TINY);
      // A cell that has not converged holds the sweep back; the verdicts of the other variables
      // stand as the sweep test gave them.
      if (RESREF[v] < 0.0f && !(q < 1.0)) hold_sweep_back();
      const double change = std::fabs(soln[j] - present[j]);
      if (!(change < std::fabs(ENDIT[v]) * (1.0 + (Q.RTOL / Q.ATOL) * soln[j]))) hold_sweep_back();
      float& e1 = residual_entry(L0STRS, v);
      float& e2 = residual_entry(L0TTRS, v);
      e1 = std::max(e1, static_cast<float>(q));
      e2 = std::max(e2, static_cast<float>(q));
    }
  }
  if (S.debug_window) {
    recio::write_list(RESULT_UNIT, {"isweep", ISWEEP, "iz", IZ, "indvar", INDVAR});
    for (int32_t j = 0; j < n; ++j) {
      const int32_t v = unknown_variable(j, o);
      recio::write_list(RESULT_UNIT, {NAME[v].view(), residual_entry(L0STRS, v)});
    }
  }
}

}  // namespace

void solver_call() {
  USER = false;
  if (S.species_on_variables()) refresh_output_maps();
  if (S.ICHSRC != 1) return;
  const int32_t k = S.species_of(INDVAR);
  const bool temperature_call = S.energy_solved && INDVAR == S.temperature;
  const bool last_species = !S.energy_solved && k == S.KK - 1;
  if (k >= 1 && k < S.KK) {
    USER = true;
    clear_correction();
    capture(k);
  }
  if (temperature_call || last_species) coupled_solve(temperature_call);
}

}  // namespace braxo::kinetics_parts
