// SRCZAB: a plain or linearised SOURCE statement into the source stores of the slab.
#include "formula/source_statements.hpp"

#include <algorithm>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "formula/cell_loop.hpp"
#include "formula/evaluator.hpp"
#include "formula/source_geometry.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_targets.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using formula::in_window;

// The variable's cells of the patch range hold the perturbed field while the guard lives; the
// saved field (KD11) goes back when it goes, also when a stop unwinds.
class PerturbedVariable {
 public:
  explicit PerturbedVariable(int64_t phi) : phi_(phi) {
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t k = int64_t{ix - 1} * NY + iy;
        const float value = F[phi_ + k];
        const float delta = value != 0.0f ? 0.1f * value : 1.0f;
        F[KD9 + k] = delta;
        F[KD11 + k] = value;
        F[KD7 + k] = value + delta;
        F[phi_ + k] = F[KD7 + k];
      }
    }
  }
  PerturbedVariable(const PerturbedVariable&) = delete;
  PerturbedVariable& operator=(const PerturbedVariable&) = delete;
  ~PerturbedVariable() {
    for (int32_t ix = IXF; ix <= IXL; ++ix)
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t k = int64_t{ix - 1} * NY + iy;
        F[phi_ + k] = F[KD11 + k];
      }
  }

 private:
  int64_t phi_;
};

// The high (5) or low (6) face of cell k of the slab above is closed.
bool shut_above(int64_t k, int32_t face) {
  const int32_t w = word_int(int64_t{L0FACZ} + NXNY + k);
  return BITTST(w, face) || BITTST(w, IBO[face]);
}

// A cell of the slab is solid.
bool solid(int64_t k) { return LZSLD(static_cast<int32_t>(k)); }

// The patch-wise mass store of patch IREG at slab iz; 0 when the patch has none (a patch that
// carries no mass flow of its own keeps no record of its formula mass sources).
int32_t mass_store(int32_t n, int32_t iz) {
  return STORPV(n, IREG) ? L0PVAR(n, IREG, iz) : 0;
}

struct MassStores {
  int32_t in = 0, out = 0, coefficient = 0;
};
MassStores mass_stores(int32_t v) {
  if (v == stdvar::P1 || v == stdvar::R1) return {KMIN1, KMOUT1, KCM1};
  return {KMIN2, KMOUT2, KCM2};
}

void print_changed_stores(int32_t v, bool after) {
  if (v == stdvar::P1 || v == stdvar::R1) {
    PRSLB3(KMIN1, after ? "min1" : "MIN1", KMOUT1, after ? "mou1" : "MOU1", KCM1,
           after ? "kcm1" : "KCM1");
  } else if (v == stdvar::P2 || v == stdvar::R2) {
    PRSLB3(KMIN2, after ? "min2" : "MIN2", KMOUT2, after ? "mou2" : "OUT2", KCM2,
           after ? "kcm2" : "KCM2");
  } else {
    PRSLB2(KAP, after ? "kap " : "KAP ", KSU, after ? "ksu " : "KSU ");
    const int32_t c = formula::velocity_coefficient_store(v);
    if (c > 0) PRSLBT(c, after ? "apdv" : "APDV");
  }
}

// The W-velocity share of a mass source s at cell k (running number n) of a mass-source patch.
struct WShare {
  bool below = false, one_slab = false, last = false;
  int32_t mass = 0, mass_above = 0;
  float operator()(float s, int64_t k, int32_t n) const {
    if (below) {
      const float m = F[int64_t{mass_above} + n];
      const float r = m != 0.0f ? s / m : 0.0f;
      const float h = shut_above(k, 5) ? m : 0.5f * m;
      return r * h;
    }
    const float m = F[int64_t{mass} + n];
    const float r = m != 0.0f ? s / m : 0.0f;
    float q = 0.0f;
    if (!last && !one_slab && mass_above > 0) q = r * F[int64_t{mass_above} + n];
    if (one_slab) return s;
    if (LZSHUT(static_cast<int32_t>(k), 5)) return 0.0f;
    if (LZSHUT(static_cast<int32_t>(k), 6)) return last ? s : s + 0.5f * q;
    if (last) return 0.5f * s;
    if (shut_above(k, 5)) return 0.5f * s + q;
    return 0.5f * (s + q);
  }
};

void add_sources(const formula::SourceCells& cells, bool linearised, int32_t dv, float& total);
void apply_cell_by_cell(const formula::SourceCells& cells, int32_t v, bool mass_equation,
                        bool linearised, int32_t dv, int32_t mass, const WShare& w, int32_t d,
                        float& total);

}  // namespace

void SRCZAB(std::string_view /*text*/, int32_t v, float& total, bool linearised) {
  // GETDVL is the assembly's own word for the variable (set by its classification): the source
  // geometry averages faces only when the d coefficient of this velocity is being built.
  const int32_t dv = formula::velocity_coefficient_store(v);
  const bool trace = in_window(IZSTEP, IZDB1, IZDB2) && in_window(ISWEEP, ISWDB1, ISWDB2) &&
                     in_window(ISTEP, ISTDB1, ISTDB2) && (FLAG || zabquel_debug.DEBUG);
  const bool source_detail = trace && zabquel_debug.DEBUG && zabquel_debug.SOURCE;
  const bool detail = source_detail && zabquel_debug.LINE;
  if (trace) BANNER(1, "srczab", 0);

  formula::require_source_stores(v, linearised);
  // S1: the formula at the current field.
  FN1(-KD12, 0.0f);
  QFORM(KD12, 0, source_detail);
  if (detail) {
    formula_list_line({"this is S1"});
    PRSLBT(KD12, "kd12");
  }
  if (IFNODO) return;
  if (detail) {
    print_changed_stores(v, false);
    PRSLBT(KD12, "FRM1");
  }
  const formula::SourceCells cells = formula::source_cells();
  const bool mass_equation =
      v == stdvar::P1 || v == stdvar::P2 || v == stdvar::R1 || v == stdvar::R2;
  const int32_t mass_variable = LTPHS1(v) ? PV_MASS : PV_MAS2;
  int32_t mass = 0;
  WShare w;
  int32_t d = 0;
  if (mass_equation) {
    mass_source_flag = true;
    mass = mass_store(mass_variable, IZSTEP);
  } else if (ZSRCFL) {
    linearised = false;
    if (WVLCTY) {
      int32_t first = 0, last = 0;
      PATRNZ(IREG, first, last);
      w.one_slab = first == last;
      w.below = IZSTEP == first - 1;
      w.last = IZSTEP == last;
      if (IZSTEP + 1 <= last) w.mass_above = mass_store(mass_variable, IZSTEP + 1);
    }
    if (!w.below) mass = mass_store(mass_variable, IZSTEP);
    w.mass = mass;
    const int32_t itype = static_cast<int32_t>(PATWD2(IREG) + 0.1f);
    if (itype != 13) {
      if (UVLCTY && NX > 1) d = NY;
      else if (VVLCTY && NY > 1) d = 1;
    }
  }
  const int32_t itype = static_cast<int32_t>(PATWD2(IREG) + 0.1f);
  SRCGEO(KD12, v, itype);
  if (detail) {
    formula_list_line({"this is ", "type values", " 1"});
    PRSLBT(KD12, "frm4");
  }

  // S2: the formula at the perturbed field.
  if (linearised) {
    const int64_t phi = L0F(v);
    const PerturbedVariable perturbed(phi);
    if (detail) PRSLB3(KD9, "DelP", KD11, "phi1", KD7, "phi2");
    FN1(-KD8, 0.0f);
    QFORM(KD8, 0, source_detail);
    if (detail) {
      formula_list_line({"this is S2"});
      PRSLBT(KD8, "FRM5");
    }
    SRCGEO(KD8, v, itype);
    if (detail) {
      formula_list_line({"this is ", "type values", " 2"});
      PRSLBT(KD8, "frm6");
    }
  }

  if (!mass_equation && !ZSRCFL && cells.mask == 0) {
    add_sources(cells, linearised, dv, total);
  } else {
    apply_cell_by_cell(cells, v, mass_equation, linearised, dv, mass, w, d, total);
  }
  if (detail) {
    print_changed_stores(v, true);
    formula_list_line({"sumsourc", total});
  }
  if (trace) BANNER(2, "srczab", 0);
}

namespace {

// The common case, column by column with the pointers taken once and no branch per cell: the
// formula's values into SU and, linearised, its coefficient into AP (and the velocity store) in
// the selected cells. The applied total is summed in eight partial sums, so that the loop
// vectorises.
void add_sources(const formula::SourceCells& cells, bool linearised, int32_t dv, float& total) {
  constexpr int32_t LANES = 8;
  const float* s1 = F + KD12;
  const float* s2 = F + KD8;
  const float* delta = F + KD9;
  float* su = F + KSU;
  float* ap = F + KAP;
  float* vc = dv > 0 ? F + dv : nullptr;
  const uint32_t cbit = cells.condition_bit;
  const uint32_t obit = cells.object != 0 ? cells.object_bit : 0;
  float part[LANES] = {};
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    const int64_t c = int64_t{ix - 1} * NY;
    const float* cond = F + cells.condition + c;
    const float* obj = F + (cells.object != 0 ? cells.object : cells.condition) + c;
    const int32_t iyf = IYF, iyl = IYL;
    if (!linearised) {
      for (int32_t iy = iyf; iy <= iyl; ++iy) {
        const bool on = (formula::bits_of(cond[iy]) & cbit) != 0 &&
                        (obit == 0 || (formula::bits_of(obj[iy]) & obit) != 0);
        const float s = on ? s1[c + iy] : 0.0f;
        su[c + iy] += s;
        part[iy % LANES] += s;
      }
      continue;
    }
    for (int32_t iy = iyf; iy <= iyl; ++iy) {
      const int64_t k = c + iy;
      const bool on = (formula::bits_of(cond[iy]) & cbit) != 0 &&
                      (obit == 0 || (formula::bits_of(obj[iy]) & obit) != 0);
      if (!on) continue;
      const float s = s1[k];
      const float coefficient = std::max(0.0f, (s - s2[k]) / delta[k]);
      ap[k] += coefficient;
      if (vc != nullptr) vc[k] = coefficient;
      su[k] += s;
      part[iy % LANES] += s;
    }
  }
  for (float p : part) total += p;
}

void apply_cell_by_cell(const formula::SourceCells& cells, int32_t v, bool mass_equation,
                        bool linearised, int32_t dv, int32_t mass, const WShare& w, int32_t d,
                        float& total) {
  const MassStores ms = mass_stores(v);
  const float* s1 = F + KD12;
  const float* s2 = F + KD8;
  const float* delta = F + KD9;
  int32_t n = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t k = int64_t{ix - 1} * NY + iy;
      ++n;
      if (!cells(k, n)) continue;
      const float s = s1[k];
      if (mass_equation) {
        if (linearised) F[ms.coefficient + k] = std::max(0.0f, (s - s2[k]) / delta[k]);
        if (s < 0.0f) {
          F[ms.out + k] -= s;
        } else {
          F[ms.in + k] += s;
        }
        if (mass > 0) F[int64_t{mass} + n] = s;
        total += s;
      } else if (!ZSRCFL) {
        if (linearised) {
          const float c = std::max(0.0f, (s - s2[k]) / delta[k]);
          F[KAP + k] += c;
          if (dv > 0) F[dv + k] = c;
        }
        F[KSU + k] += s;
        total += s;
      } else if (WVLCTY) {
        if (solid(k)) continue;
        const float share = w(s, k, n);
        F[KSU + k] += share;
        total += share;
      } else {
        if (solid(k)) continue;
        int64_t a = k, b = k;  // the whole of s to a, or half to each of a and b
        if (d == 0) {
        } else if (d == 1) {
          if (iy == 1 || solid(k - 1)) {
          } else if (iy == NY || solid(k + 1)) {
            a = b = k - 1;
          } else {
            b = k - 1;
          }
        } else if (!XCYCLE) {
          if (ix == 1 || solid(k - NY)) {
          } else if (ix == NX || solid(k + NY)) {
            a = b = k - NY;
          } else {
            b = k - NY;
          }
        } else {
          const int64_t west = ix == 1 ? k - NY + int64_t{NX} * NY : k - NY;
          if (ix == 1 && solid(west)) {
          } else if (ix == NX && solid(k + NY - int64_t{NX} * NY)) {
            a = b = k - NY;
          } else {
            b = west;
          }
        }
        if (a == b) {
          F[KSU + a] += s;
        } else {
          F[KSU + a] += 0.5f * s;
          F[KSU + b] += 0.5f * s;
        }
        total += s;
      }
    }
  }
}

}  // namespace
}  // namespace braxo
