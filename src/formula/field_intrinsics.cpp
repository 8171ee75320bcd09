// The field intrinsics FNCON .. FNSMIN on the common loop of the formula language.
#include "formula/field_intrinsics.hpp"

#include <cmath>

#include "formula/cell_loop.hpp"
#include "formula/operand_table.hpp"
#include "formula/run_scalars.hpp"
#include "formula/scalar_kernels.hpp"
#include "formula/statement_parser.hpp"
#include "props/laminar_viscosity.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using formula::select_cells;

namespace {

// The members whose value may stop the run (range checks, power guards) or reads cell data
// through a routine: the value is computed in the selected cells only.
template <std::size_t N, class Formula>
void selected_cells_only(std::string_view name, const int32_t (&numbers)[N], Formula&& formula) {
  // The first storage number is the result and the rest are operands. f.l0 is the result's base,
  // and each offset leads from a result cell to the same cell of an operand.
  const fieldfn::Frame<N> f = fieldfn::frame(name, numbers);
  // Leaves before the selection is set up, so an empty patch range calls the formula for no cell
  // and writes nothing.
  if (fieldfn::range_is_empty()) return;
  const formula::Selection s = formula::selection(false);
  formula::each_cell([&](int64_t c, int32_t iy) {
    if (formula::selected(s, c, iy)) {
      const int64_t l = f.l0 + c + iy;
      // Expands the N - 1 operands into arguments. {r, a, b} gives K = 0, 1 and reads offsets 1
      // and 2; {r} alone gives an empty pack, so the formula receives just the cell number l -
      // f.l0, counted within the slab.
      [&]<std::size_t... K>(std::index_sequence<K...>) {
        F[l] = formula(l - f.l0, F[l + f.offset[K + 1]]...);
      }(std::make_index_sequence<N - 1>{});
    }
    // True keeps each_cell going; the members that need one cell return false to end the loop.
    return true;
  });
}

// The universal gas constant in J/(kmol K), so activation energies are per kmol and temperatures
// in kelvin.
constexpr float GAS_CONSTANT = 8314.31f;

}  // namespace

// ---- Placement --------------------------------------------------------------------------------
SLAB_KERNEL void FNCON(int32_t r, float c) {
  // True makes the object bit count as well as the condition bit; the arithmetic members below
  // pass false and follow the condition bit alone.
  select_cells("FNCON", {r}, true, [c]() { return c; });
}
SLAB_KERNEL void FNSHI(int32_t r, int32_t x) {
  select_cells("FNSHI", {r, x}, true, [](float v) { return v; });
}

// ---- Functions of one field --------------------------------------------------------------------
SLAB_KERNEL void FNEXP(int32_t r, int32_t x) {
  select_cells("FNEXP", {r, x}, false, [](float v) { return std::exp(v); });
}
SLAB_KERNEL void FNSQRT(int32_t r, int32_t x) {
  // The magnitude is taken first, so a negative cell gives a number and not a NaN: -9 gives 3.
  select_cells("FNSQRT", {r, x}, false, [](float v) { return std::sqrt(std::fabs(v)); });
}
SLAB_KERNEL void FNALOG(int32_t r, int32_t x) {
  const float tiny = TINY;
  // TINY is added before the magnitude is taken, so a zero cell gives ln |TINY| instead of minus
  // infinity.
  select_cells("FNALOG", {r, x}, false, [tiny](float v) { return std::log(std::fabs(v + tiny)); });
}
SLAB_KERNEL void FNLG10(int32_t r, int32_t x) {
  const float tiny = TINY;
  select_cells("FNALOG", {r, x}, false,
               [tiny](float v) { return std::log10(std::fabs(v + tiny)); });
}
SLAB_KERNEL void FNSIN(int32_t r, int32_t x) {
  select_cells("FNSIN", {r, x}, false, [](float v) { return std::sin(v); });
}
SLAB_KERNEL void FNCOS(int32_t r, int32_t x) {
  select_cells("FNCOS", {r, x}, false, [](float v) { return std::cos(v); });
}
SLAB_KERNEL void FNTAN(int32_t r, int32_t x) {
  select_cells("FNTAN", {r, x}, false, [](float v) { return std::tan(v); });
}
SLAB_KERNEL void FNATAN(int32_t r, int32_t x) {
  select_cells("FNATAN", {r, x}, false, [](float v) { return std::atan(v); });
}
void FNASIN(int32_t r, int32_t x) {
  // ASINCK stops the run on a bad argument, so it must not see unselected cells: a 2.0 outside the
  // condition has to pass unnoticed.
  selected_cells_only("FNATAN", {r, x}, [](int64_t, float v) { return ASINCK(v); });
}
void FNACOS(int32_t r, int32_t x) {
  selected_cells_only("FNATAN", {r, x}, [](int64_t, float v) { return ACOSCK(v); });
}
SLAB_KERNEL void FNABS(int32_t r, int32_t x) {
  select_cells("FNABS", {r, x}, false, [](float v) { return std::fabs(v); });
}
SLAB_KERNEL void FNSINH(int32_t r, int32_t x) {
  select_cells("FNSINH", {r, x}, false, [](float v) {
    const float ep = std::exp(v);
    const float em = std::exp(-v);
    // Above about v = 88.7 ep overflows to infinity while em goes to 0, so the result is infinite
    // but not NaN. No quotient is formed, hence no test as in tanh_of_exponentials.
    return 0.5f * (ep - em);
  });
}
SLAB_KERNEL void FNCOSH(int32_t r, int32_t x) {
  select_cells("FNCOSH", {r, x}, false, [](float v) {
    const float ep = std::exp(v);
    const float em = std::exp(-v);
    return 0.5f * (ep + em);
  });
}
SLAB_KERNEL void FNTANH(int32_t r, int32_t x) {
  select_cells("FNTANH", {r, x}, false, [](float v) { return tanh_of_exponentials(v); });
}

float tanh_of_exponentials(float x) {
  const float ep = std::exp(x);
  const float em = std::exp(-x);
  // Must come before the quotient, which would be inf/inf, a NaN. At x = 100 ep is infinite and
  // the limit 1 is returned; at x = 1 the quotient gives 2.350 / 3.086 = 0.762. A NaN argument
  // passes both tests and stays NaN.
  if (std::isinf(ep)) return 1.0f;
  if (std::isinf(em)) return -1.0f;
  return (ep - em) / (ep + em);
}

// ---- Field with field, field with constant -----------------------------------------------------
SLAB_KERNEL void FNAMAX(int32_t r, int32_t a, int32_t b) {
  // A comparison with NaN is false, so a NaN in either field selects B: a NaN in A is replaced,
  // one in B goes through.
  select_cells("FNAMAX", {r, a, b}, false, [](float p, float q) { return p >= q ? p : q; });
}
SLAB_KERNEL void FNAMIN(int32_t r, int32_t a, int32_t b) {
  select_cells("FNAMIN", {r, a, b}, false, [](float p, float q) { return p <= q ? p : q; });
}
SLAB_KERNEL void FNAMAC(int32_t r, int32_t x, float c) {
  // A NaN cell fails the comparison and becomes C.
  select_cells("FNAMAC", {r, x}, false, [c](float v) { return v >= c ? v : c; });
}
SLAB_KERNEL void FNAMIC(int32_t r, int32_t x, float c) {
  select_cells("FNAMIC", {r, x}, false, [c](float v) { return v <= c ? v : c; });
}
SLAB_KERNEL void FNADDC(int32_t r, int32_t x, float c) {
  select_cells("FNADDC", {r, x}, false, [c](float v) { return v + c; });
}
SLAB_KERNEL void FNDECC(int32_t r, int32_t x, float c) {
  // The constant is the minuend although it is the last argument: x = 2, c = 5 gives 3.
  select_cells("FNDECC", {r, x}, false, [c](float v) { return c - v; });
}
SLAB_KERNEL void FNSCAN(int32_t r, int32_t x, float c) {
  select_cells("FNSCAN", {r, x}, false, [c](float v) { return v * c; });
}
SLAB_KERNEL void FNCNDV(int32_t r, int32_t x, float c) {
  const float tiny = TINY;
  select_cells("FNCNDV", {r, x}, false, [c, tiny](float v) { return c / (v + tiny); });
}
SLAB_KERNEL void FNADD2(int32_t r, int32_t a, int32_t b) {
  select_cells("FNADD2", {r, a, b}, false, [](float p, float q) { return p + q; });
}
SLAB_KERNEL void FNDEC2(int32_t r, int32_t a, int32_t b) {
  select_cells("FNDEC2", {r, a, b}, false, [](float p, float q) { return p - q; });
}
SLAB_KERNEL void FNMULT(int32_t r, int32_t a, int32_t b) {
  select_cells("FNMULT", {r, a, b}, false, [](float p, float q) { return p * q; });
}
SLAB_KERNEL void FNDIV(int32_t r, int32_t a, int32_t b) {
  const float tiny = TINY;
  // TINY keeps a zero divisor from giving infinity or NaN: 0 / 0 comes out as 0. It is added with
  // its sign, not to the magnitude of q.
  select_cells("FNDIV", {r, a, b}, false, [tiny](float p, float q) { return p / (q + tiny); });
}
void FNPOWC(int32_t r, int32_t x, float c) {
  selected_cells_only("FNPOWC", {r, x}, [c](int64_t, float v) { return POWCHK(v, c); });
}
void FNPOWV(int32_t r, int32_t x, float c) {
  // The constant is POWCHK's first argument here and its second in FNPOWC, so the two members are
  // not interchangeable.
  selected_cells_only("FNPOWV", {r, x}, [c](int64_t, float v) { return POWCHK(c, v); });
}
void FNEXPN(int32_t r, int32_t a, int32_t b) {
  selected_cells_only("FNEXPN", {r, a, b}, [](int64_t, float p, float q) { return POWCHK(p, q); });
}

// ---- Polynomials and curves --------------------------------------------------------------------
SLAB_KERNEL void POL2V(int32_t r, int32_t x, float a0, float a1, float a2) {
  // Nested form, coefficients in ascending powers: 1, 2, 3 at v = 2 gives 1 + 2 * (2 + 2 * 3) =
  // 17. The higher degrees below only nest deeper.
  select_cells("POL2V", {r, x}, false, [=](float v) { return a0 + v * (a1 + v * a2); });
}
SLAB_KERNEL void POL3V(int32_t r, int32_t x, float a0, float a1, float a2, float a3) {
  select_cells("POL3V", {r, x}, false,
               [=](float v) { return a0 + v * (a1 + v * (a2 + v * a3)); });
}
SLAB_KERNEL void POL4V(int32_t r, int32_t x, float a0, float a1, float a2, float a3, float a4) {
  select_cells("POL4V", {r, x}, false,
               [=](float v) { return a0 + v * (a1 + v * (a2 + v * (a3 + v * a4))); });
}
SLAB_KERNEL void POL5V(int32_t r, int32_t x, float a0, float a1, float a2, float a3, float a4,
                       float a5) {
  select_cells("POL5V", {r, x}, false, [=](float v) {
    return a0 + v * (a1 + v * (a2 + v * (a3 + v * (a4 + v * a5))));
  });
}
SLAB_KERNEL void POL6V(int32_t r, int32_t x, float a0, float a1, float a2, float a3, float a4,
                       float a5, float a6) {
  select_cells("POL6V", {r, x}, false, [=](float v) {
    return a0 + v * (a1 + v * (a2 + v * (a3 + v * (a4 + v * (a5 + v * a6)))));
  });
}
void PWL3V(int32_t r, int32_t x, const float* p) {
  // All eight values are read before any cell is written, so the curve stays fixed during the loop
  // even if p points into storage that the loop changes.
  const float q[8] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
  select_cells("PWL3V", {r, x}, false, [&q](float v) {
    return PWL3S(v, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]);
  });
}
void SPL5V(int32_t r, int32_t x, const float* p) {
  // Five x, y pairs; the caller's array must hold all ten values.
  const float q[10] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]};
  select_cells("PWL3V", {r, x}, false, [&q](float v) {
    return SPL5S(v, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8], q[9]);
  });
}

// ---- Arrhenius factor --------------------------------------------------------------------------
void FNARRC(int32_t r, float e) {
  // The minus sign of the exponent is folded into the constant once: e = 8.31431e6 gives c =
  // -1000, and a cell at 500 K then gets exp(-2) = 0.135.
  const float c = e / -GAS_CONSTANT;
  selected_cells_only("FNARRC", {r}, [c](int64_t cell) {
    return std::exp(c / ABSTMP(static_cast<int32_t>(cell)));
  });
}
void FNARR(int32_t r, int32_t e) {
  selected_cells_only("FNARR", {r, e}, [](int64_t cell, float v) {
    // E varies from cell to cell here, so nothing can be prepared before the loop and the minus
    // sign goes with the divisor.
    return std::exp(v / (ABSTMP(static_cast<int32_t>(cell)) * -GAS_CONSTANT));
  });
}

// ---- Reductions --------------------------------------------------------------------------------
void FNSUM(int32_t n, float& s) {
  const fieldfn::Frame<1> f = fieldfn::frame("FNSUM", {n});
  const formula::Selection sel = formula::selection(true, ZABQLZ);
  // Starts from the caller's total, so successive calls accumulate: s = 10 with selected cells 1
  // and 2 gives 13. The caller sets the starting value; with no selected cell s is unchanged.
  float sum = s;
  formula::each_cell([&](int64_t c, int32_t iy) {
    if (formula::selected(sel, c, iy)) sum += F[f.l0 + c + iy];
    return true;
  });
  s = sum;
}

void FNSUM0(float c, float& s) {
  // No field is involved, so there is no frame and the function name is recorded directly.
  NAMFUN = "FNSUM0";
  const formula::Selection sel = formula::selection(true, ZABQLZ);
  float sum = s;
  formula::each_cell([&](int64_t col, int32_t iy) {
    if (formula::selected(sel, col, iy)) sum += c;
    return true;
  });
  s = sum;
}

void FNCON2() {
  NAMFUN = "FNCON2";
  const formula::Selection sel = formula::selection(true);
  formula::each_cell([&](int64_t c, int32_t iy) {
    // An unselected cell only moves the search on. If no cell is selected, SCLREA is never called.
    if (!formula::selected(sel, c, iy)) return true;
    SCLREA();
    return false;
  });
}

void FNSHI2(int32_t n) {
  const fieldfn::Frame<1> f = fieldfn::frame("FNSHI2", {n});
  const formula::Selection sel = formula::selection(true);
  formula::each_cell([&](int64_t c, int32_t iy) {
    if (!formula::selected(sel, c, iy)) return true;
    // Type and value of entry 1 are both set before SCLREA runs.
    KTYPE[1] = KIND_REAL;
    RVAL[1] = F[f.l0 + c + iy];
    SCLREA();
    return false;
  });
}

namespace {
// Shared by maximum and minimum: better(v, m) says whether cell value v replaces the running value
// m. The comparisons are strict, so ties keep m and a NaN cell is never taken.
template <class Better>
void fold(int32_t n, Better better) {
  const fieldfn::Frame<1> f = fieldfn::frame("FNSMAX", {n});
  const formula::Selection sel = formula::selection(true);
  // The running value starts from entry 1, which must therefore hold a number beforehand. This
  // carries an extreme from one call to the next, and an empty selection leaves it as it was.
  float m = RVAL[1];
  formula::each_cell([&](int64_t c, int32_t iy) {
    if (formula::selected(sel, c, iy) && better(F[f.l0 + c + iy], m)) m = F[f.l0 + c + iy];
    return true;
  });
  RVAL[1] = m;
}
}  // namespace

// With entry 1 at 5 and selected cells 3 and 7, 3 is passed over and 7 ends in entry 1.
void FNSMAX(int32_t n) { fold(n, [](float v, float m) { return m < v; }); }
void FNSMIN(int32_t n) { fold(n, [](float v, float m) { return m > v; }); }

// ---- Range checks ------------------------------------------------------------------------------
float ASINCK(float x) {
  // Both limits are allowed. A NaN fails both comparisons and so returns as NaN without stopping
  // the run.
  if (x < -1.0f || x > 1.0f) {
    WRTX40("Argument to ASIN out-of-range.");
    FRMERR();
  }
  return std::asin(x);
}
float ACOSCK(float x) {
  if (x < -1.0f || x > 1.0f) {
    // Written before FRMERR, which ends the run, so that the listing shows the cause.
    WRTX40("Argument to ACOS out-of-range.");
    FRMERR();
  }
  return std::acos(x);
}

}  // namespace braxo
