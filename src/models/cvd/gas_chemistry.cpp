// The gas-phase chemistry of the deposition module: the linearised chemistry sources of the
// species and the heat of reaction at the chemistry patches (names CHEM...), the relaxation patch
// "RELT    ", the closure of the stored species at the end of each slab and, with USOLVE, the
// implicit point-by-point solution of all gas species together.
//
// The per-cell sources are kept whole-field per species: CS_P and CS_N the production and
// consumption (kg/m3/s) of the last evaluation, CSTP and CSTN the same summed with the deposition
// surfaces' shares, for the relaxation. TEM1's call at the start of its assembly (group 19 section
// 9) clears the slab's four, its chemistry-patch value call fills them: TEM1 is assembled before
// the species.
#include <algorithm>
#include <cmath>
#include <string>

#include "control/run_state.hpp"
#include "models/cvd/cell_chemistry.hpp"
#include "models/cvd/deposition_module.hpp"
#include "models/cvd/gas_mixture.hpp"
#include "models/cvd/gas_rates.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/thermo_fits.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "solvers/solver_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo::cvd {

namespace {

constexpr float REFERENCE_T = 250.0f;  // K, the enthalpies of the heat of reaction
constexpr float NO_EQUATION = 1.0E10f;  // APKT of an excluded cell
constexpr int32_t NEWTON_ITERATIONS = 20;
constexpr float NEWTON_RTOL = 0.001f, NEWTON_ATOL = 1.0E-10f;  // the latter times c_k

// The stored variable named `prefix` and the two digits of n ("SP03"); 0 when none.
int32_t numbered_output(const char* prefix, int32_t n) {
  const std::string name = std::string(prefix) + (n < 10 ? "0" : "") + std::to_string(n);
  const int32_t v = IVARNM(name);
  return v > 0 && LSTORD(v) ? v : 0;
}

// x**n for the small whole stoichiometric coefficients.
float whole_power(float x, int32_t n) {
  float v = 1.0f;
  for (int32_t i = 0; i < n; ++i) v *= x;
  return v;
}

// The position of a variable among the gas species; 0 for any other.
int32_t gas_position(int32_t v) {
  const int32_t k = v >= 1 && v <= NPOSIT ? ISPPOS[v] : -999;
  return k >= 1 && k <= NGAS ? k : 0;
}

// The row pointers of one species in the slab IZ of the four source stores.
struct SourceRows {
  float* p;
  float* n;
  float* tp;
  float* tn;
  explicit SourceRows(int32_t k)
      : p(F + field_row(L0CSP, k, IZ)),
        n(F + field_row(L0CSN, k, IZ)),
        tp(F + field_row(L0CSTP, k, IZ)),
        tn(F + field_row(L0CSTN, k, IZ)) {}
};

// The cell's temperature (K), pressure (Pa), mass fractions (MAFR, the stored species completed
// by difference), mole fractions and molar concentrations.
struct CellGas {
  float t = 0.0f, p = 0.0f;
  float x[MAXLST + 1] = {}, c[MAXLST + 1] = {};
};

void cell_gas(int32_t i, float* mafr, CellGas& g) {
  const SlabPointers& s = slab_pointers;
  g.t = TEMP0 + F[int64_t{s.tem1} + i];
  g.p = PRESS0 + (s.p1 > 0 ? F[int64_t{s.p1} + i] : 0.0f);
  for (int32_t k = 1; k <= NGAS; ++k) mafr[k] = F[int64_t{s.y[k]} + i];
  MOLFRC(NGAS, mafr, &MOLW(0), g.x);
  const float rt = RGAS * g.t + TINY;
  for (int32_t k = 1; k <= NGAS; ++k) g.c[k] = g.p * g.x[k] / rt;
}

// The electron temperature and ionisation rate of the cell where both fields are stored; else
// the values last passed on.
void plasma_values(int32_t i) {
  if (fields.T0 <= 0 || fields.GION <= 0) return;
  module_state.te = F[int64_t{L0F(fields.T0)} + i];
  module_state.fe = F[int64_t{L0F(fields.GION)} + i];
}

// ---- TEM1 at the chemistry patch --------------------------------------------------------------

// The rows of the four source stores of every gas species in slab IZ, for the cell loops.
struct AllSourceRows {
  float* p[MAXLST + 1];
  float* n[MAXLST + 1];
  float* tp[MAXLST + 1];
  float* tn[MAXLST + 1];
  AllSourceRows() {
    for (int32_t k = 1; k <= NGAS; ++k) {
      const SourceRows r(k);
      p[k] = r.p, n[k] = r.n, tp[k] = r.tp, tn[k] = r.tn;
    }
  }
};

void energy_values() {
  const int32_t ncell = NX * NY;
  float* co = F + L0F(CO);
  float* val = F + L0F(VAL);
  const float tiny = TINY;
  const bool keep_constants = module_state.solution_mode == 1 && L0RF > 0 && L0RR > 0;
  const float* w = &MOLW(0);
  float h250[MAXLST + 1] = {};
  for (int32_t k = 1; k <= NGAS; ++k)
    h250[k] = H0(COEFA[k], COEFB[k], TLOW[k], TMID[k], THIGH[k], REFERENCE_T);
  float* mafr = F + L0MAFR;
  const int32_t nreac = NGREAC;
  const AllSourceRows rows;
  // The reverse rates: each species of a reversible reaction takes its Gibbs energy once a cell.
  bool reversible[MAXREA + 1] = {}, in_equilibrium[MAXLST + 1] = {};
  for (int32_t j = 1; j <= nreac; ++j) {
    reversible[j] = reversible_reaction(j, gas_reactions);
    for (int32_t k = 1; k <= NGAS && reversible[j]; ++k)
      if (NUG[j][k] != 0) in_equilibrium[k] = true;
  }
  for (int32_t i = 1; i <= ncell; ++i) {
    if (excluded_cell(i)) {
      co[i] = val[i] = tiny;
      continue;
    }
    CellGas g;
    cell_gas(i, mafr, g);
    plasma_values(i);
    const float te = module_state.te, fe = module_state.fe;
    float gibbs[MAXLST + 1] = {};
    for (int32_t k = 1; k <= NGAS; ++k)
      if (in_equilibrium[k])
        gibbs[k] = G0FIT(COEFA[k], COEFB[k], TLOW[k], TMID[k], THIGH[k], g.t) / (RGAS * g.t);
    float kf[MAXREA + 1] = {}, kr[MAXREA + 1] = {};
    for (int32_t j = 1; j <= nreac; ++j) {
      kf[j] = GASKF(j, g.t, g.p, te, fe, NGAS, g.c, gas_reactions);
      if (reversible[j])
        kr[j] = reverse_rate(j, kf[j], EQK_FROM_GIBBS(NUG[j], NGAS, gibbs), g.t, gas_reactions);
      if (keep_constants) {
        F[slab_row(L0RF, j) + i] = kf[j];
        F[slab_row(L0RR, j) + i] = kr[j];
      }
      for (int32_t k = 1; k <= NGAS; ++k) {
        const int32_t nu = NUG[j][k];
        if (nu < 0) kf[j] *= whole_power(g.c[k], -nu);
        if (nu > 0) kr[j] *= whole_power(g.c[k], nu);
      }
    }
    float heat = 0.0f;
    for (int32_t k = 1; k <= NGAS; ++k) {
      float prod = 0.0f, cons = 0.0f;
      for (int32_t j = 1; j <= nreac; ++j) {
        const int32_t nu = NUG[j][k];
        if (nu < 0) {
          prod -= static_cast<float>(nu) * kr[j];
          cons += static_cast<float>(nu) * kf[j];
        } else if (nu > 0) {
          prod += static_cast<float>(nu) * kf[j];
          cons -= static_cast<float>(nu) * kr[j];
        }
      }
      // Rate constants beyond the single-precision range would carry infinities and 0/0 into
      // every species' source and the fields.
      if (!std::isfinite(prod * w[k]) || !std::isfinite(cons * w[k]))
        not_finite_stop("Gas reaction rates not finite", CURPAT.view(), i);
      rows.p[k][i] = prod * w[k];
      rows.n[k][i] = cons * w[k];
      rows.tp[k][i] += prod * w[k];
      rows.tn[k][i] += cons * w[k];
      heat += (prod + cons) * w[k] * h250[k] / (tiny + w[k]);
    }
    // With the coefficient TINY the source is the heat of reaction -heat; a value beyond the
    // single-precision range is held at its edge, never passed on as an infinity.
    const double v = -static_cast<double>(heat) / tiny;
    val[i] = static_cast<float>(std::clamp(v, -3.0e38, 3.0e38));
  }
  if (!last_sweep()) return;
  for (int32_t k = 1; k <= NGAS; ++k) {
    if (const int32_t sp = numbered_output("SP", k))
      std::copy(rows.p[k] + 1, rows.p[k] + ncell + 1, F + L0F(sp) + 1);
    if (const int32_t sn = numbered_output("SN", k))
      std::copy(rows.n[k] + 1, rows.n[k] + ncell + 1, F + L0F(sn) + 1);
  }
}

}  // namespace

void reset_chemistry_sources() {
  if (L0CSP <= 0) return;
  const int32_t ncell = NX * NY;
  for (int32_t k = 1; k <= NGAS; ++k) {
    const SourceRows r(k);
    std::fill(r.p + 1, r.p + ncell + 1, 0.0f);
    std::fill(r.n + 1, r.n + ncell + 1, 0.0f);
    std::fill(r.tp + 1, r.tp + ncell + 1, 0.0f);
    std::fill(r.tn + 1, r.tn + ncell + 1, 0.0f);
  }
}

void chemistry_coefficients() {
  float* co = F + L0F(CO);
  const float tiny = TINY;
  const bool relaxation = CURPAT == "RELT    ";
  if (!relaxation && INDVAR == fields.TEM1) {
    for (int32_t i = 1; i <= NX * NY; ++i) co[i] = tiny;
    return;
  }
  const int32_t k = gas_position(INDVAR);
  if (k == 0) return;
  const SourceRows r(k);
  const float* y = F + slab_pointers.y[k];
  const float* rho = F + slab_pointers.den1;
  const bool first = ISWEEP == FSWEEP;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      if (excluded_cell(i)) {
        co[i] = 0.0f;
      } else if (relaxation) {
        // A pull towards the patch's value with the chemical time scale stretched by CHMRLX.
        if (first) {
          co[i] = GREAT;
        } else {
          const float ry = rho[i] * y[i];
          const float tau = std::min(std::fabs(ry / (tiny + r.tp[i])), std::fabs(ry / (r.tn[i] - tiny)));
          co[i] = 1.0f / (CHMRLX * tau + tiny);
        }
      } else if (module_state.solution_mode == 1) {
        co[i] = FIXFLU;
      } else {
        co[i] = -(r.n[i] - tiny) / (tiny + y[i]);
      }
    }
  }
}

void chemistry_values() {
  if (INDVAR != 0 && INDVAR == fields.TEM1) {
    energy_values();
    return;
  }
  const int32_t k = gas_position(INDVAR);
  if (k == 0) return;
  float* co = F + L0F(CO);
  float* val = F + L0F(VAL);
  const float tiny = TINY;
  const SourceRows r(k), stored(1);
  const float* y = F + slab_pointers.y[k];
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      if (excluded_cell(i)) {
        co[i] = val[i] = 0.0f;
        r.p[i] = r.n[i] = stored.p[i] = stored.n[i] = 0.0f;
      } else if (module_state.solution_mode == 1) {
        // The species is not solved by the linear solvers in this mode; the value is the source
        // over the coefficient FIXFLU of the coefficient call.
        val[i] = (r.p[i] + r.n[i]) / FIXFLU;
      } else {
        // Production explicit, consumption proportional to Y.
        val[i] = -(tiny + y[i]) * r.p[i] / (r.n[i] - tiny);
      }
    }
  }
}

// ---- Point by point ---------------------------------------------------------------------------

void user_solution_flag() {
  USER = false;
  if (module_state.solution_mode != 1 || KLASTG < 1) return;
  if (INDVAR < ISPVAR[1] || INDVAR > ISPVAR[KLASTG]) return;
  USER = true;
  std::fill(F + KD7 + 1, F + KD7 + NX * NY + 1, 0.0f);
}

void point_by_point_solution() {
  if (module_state.solution_mode != 1 || KLASTG < 1 || ISWEEP <= FSWEEP) return;
  const int32_t v = INDVAR;
  const int32_t position = gas_position(v);
  if (position == 0 || v < ISPVAR[1] || v > ISPVAR[KLASTG]) return;
  const int32_t ncell = NX * NY;
  const float* su = F + KSU;
  const float* ap = F + KAP;
  if (v < ISPVAR[KLASTG]) {
    float* sukt = F + slab_row(L0SUKT, position);
    float* apkt = F + slab_row(L0APKT, position);
    for (int32_t i = 1; i <= ncell; ++i) {
      const bool none = excluded_cell(i);
      sukt[i] = none ? 0.0f : su[i];
      apkt[i] = none ? NO_EQUATION : ap[i];
    }
    return;
  }
  // The species solved last: the Newton solution of every gas species of each cell.
  const SlabPointers& s = slab_pointers;
  const int32_t n = NGAS, m = NGREAC;
  float* mafr = F + L0MAFR;
  const float* w = &MOLW(0);
  const float* volume = F + KXYVOL;
  const float* rho = F + s.den1;
  for (int32_t i = 1; i <= ncell; ++i) {
    if (excluded_cell(i)) continue;
    CellGas g;
    cell_gas(i, mafr, g);
    plasma_values(i);
    float a[MAXLST + 1] = {}, b[MAXLST + 1] = {}, e[MAXLST + 1] = {}, r[MAXLST + 1] = {};
    float old[MAXLST + 1] = {};
    for (int32_t k = 1; k <= n; ++k) {
      old[k] = F[int64_t{s.y[k]} + i];
      e[k] = NEWTON_ATOL * g.c[k];
      r[k] = NEWTON_RTOL;
      if (k < n) {
        a[k] = F[slab_row(L0APKT, k) + i];
        b[k] = F[slab_row(L0SUKT, k) + i];
      }
    }
    a[n] = ap[i];
    b[n] = su[i];
    float kf[MAXREA + 1] = {}, kb[MAXREA + 1] = {};
    for (int32_t j = 1; j <= m; ++j) {
      kf[j] = F[slab_row(L0RF, j) + i];
      kb[j] = F[slab_row(L0RR, j) + i];
    }
    int32_t it = 0;
    const float root = module_state.root_precision;
    const int32_t status = NLCELL(NEWTON_ITERATIONS, mafr, n, e, r, it, m, a, b, kf, kb, NUG,
                                  volume[i], w, rho[i], root, root, ANJAC);
    bool finite = status != NLCELL_NOT_FINITE && status != NLCELL_BAD_SIZE;
    for (int32_t k = 1; k <= n && finite; ++k) finite = std::isfinite(mafr[k]);
    if (!finite) continue;  // the cell keeps its values
    float others = 0.0f;
    for (int32_t k = 2; k <= n; ++k) {
      const int32_t var = ISPVAR[k];
      const float y = std::clamp(mafr[k], VARMIN[var], VARMAX[var]);
      others += y;
      F[int64_t{s.y[k]} + i] = 0.5f * old[k] + 0.5f * y;
    }
    F[int64_t{s.y[1]} + i] = 0.5f * old[1] + 0.5f * (1.0f - others);
  }
}

void close_stored_species() {
  if (NGAS < 1) return;
  const SlabPointers& s = slab_pointers;
  const int32_t ncell = NX * NY;
  float* y1 = F + s.y[1];
  for (int32_t i = 1; i <= ncell; ++i) {
    if (excluded_cell(i)) {
      for (int32_t k = 1; k <= NGAS; ++k) F[int64_t{s.y[k]} + i] = 0.0f;
      continue;
    }
    float others = 0.0f;
    for (int32_t k = 2; k <= NGAS; ++k) others += F[int64_t{s.y[k]} + i];
    y1[i] = std::max(0.0f, 1.0f - others);
  }
  if (!last_sweep()) return;
  const float tiny = TINY;
  const float* w = &MOLW(0);
  float* molf = &MOLF(0);
  float* out[MAXLST + 1] = {};
  for (int32_t k = 1; k <= NGAS; ++k) {
    const int32_t fr = numbered_output("FR", k);
    if (fr > 0) out[k] = F + L0F(fr);
  }
  for (int32_t i = 1; i <= ncell; ++i) {
    float sum = 0.0f;
    for (int32_t k = 1; k <= NGAS; ++k) sum += F[int64_t{s.y[k]} + i] / (w[k] + tiny);
    for (int32_t k = 1; k <= NGAS; ++k) {
      molf[k] = (F[int64_t{s.y[k]} + i] / w[k]) / (sum + tiny);
      if (out[k] != nullptr) out[k][i] = molf[k];
    }
  }
  if (fields.SPHT > 0 && s.cp > 0) std::copy(F + s.cp + 1, F + s.cp + ncell + 1, F + L0F(fields.SPHT) + 1);
}

}  // namespace braxo::cvd
