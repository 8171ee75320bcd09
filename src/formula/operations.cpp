// PERFORM: one operation of a formula on the operand table.
#include "formula/operations.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "control/storage_requests.hpp"
#include "formula/condition_mask.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/evaluator.hpp"
#include "formula/field_intrinsics.hpp"
#include "formula/logical_intrinsics.hpp"
#include "formula/object_shapes.hpp"
#include "formula/operand_resolution.hpp"
#include "formula/operand_table.hpp"
#include "formula/pwlf_tables.hpp"
#include "formula/run_scalars.hpp"
#include "formula/scalar_kernels.hpp"
#include "formula/statement_parser.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// ---- Operand kinds -----------------------------------------------------------------------------
bool is_integer(int32_t k) { return KTYPE[k] == KIND_INTEGER; }
// An integer counts as a constant too, so code that treats two integers specially has to test
// is_integer first.
bool is_constant(int32_t k) { return KTYPE[k] == KIND_INTEGER || KTYPE[k] == KIND_REAL; }
bool is_field(int32_t k) { return KTYPE[k] == KIND_FIELD; }
bool is_logical(int32_t k) { return KTYPE[k] == KIND_LOGICAL; }
// The test is for 5 and above, not for 5 alone, since higher kinds at run time are condition bits
// as well.
bool is_bit(int32_t k) { return KTYPE[k] >= KIND_CONDITION_BIT; }
// The sign of L0 means this only for a field. For a condition bit L0 is a bit number, and for a
// constant it may be left over from earlier, so the kind has to be tested first.
bool is_temporary(int32_t k) { return L0[k] < 0; }
float real_of(int32_t k) { return is_integer(k) ? static_cast<float>(IVAL[k]) : RVAL[k]; }
int32_t source(int32_t k) { return field_storage_number(k); }

// Only the kind and the value change; L0 keeps what it held, which does no harm while readers
// check KTYPE before they use it.
void set_real(int32_t a, float v) {
  KTYPE[a] = KIND_REAL;
  RVAL[a] = v;
}
// The value arrives in 64 bits so that a sum, difference or product of two 32-bit integers is
// computed exactly before it is cut down to 32 bits.
void set_integer(int32_t a, int64_t v) {
  KTYPE[a] = KIND_INTEGER;
  IVAL[a] = static_cast<int32_t>(v);  // wraps as the machine's integers do
}
void set_logical(int32_t a, bool v) {
  KTYPE[a] = KIND_LOGICAL;
  LVAL[a] = v;
}
void set_bit(int32_t a, int32_t bit) {
  KTYPE[a] = KIND_CONDITION_BIT;
  L0[a] = bit;
}
// L0[a] is overwritten here. When entry a is also an operand, its storage number must be read
// before this call.
int32_t new_temporary(int32_t a) {
  FRMLIM(1, 0, L0[a]);
  return L0[a];
}

[[noreturn]] void incorrect_use(std::string_view line) {
  WRTX40(line);
  FRMERR();
}

// ---- Field patterns ----------------------------------------------------------------------------
// The field of entry f with a constant (or alone) into entry dest: in f's temporary, or in a new
// one when f is a stored field. fn(destination, source).
template <class Fn>
void field_into(int32_t dest, int32_t f, Fn fn) {
  // A temporary belongs to the formula, so it can be overwritten in place and passed on to dest. A
  // stored field must keep its values, so its result goes to a new temporary.
  if (is_temporary(f)) {
    fn(L0[f], L0[f]);
    L0[dest] = L0[f];
  } else {
    // The source is read first because dest and f may be the same entry, as in X+2, and
    // new_temporary would then replace the L0 that source still needs.
    const int32_t s = source(f);
    fn(new_temporary(dest), s);
  }
  // The kind is set last, after fn has run, so that dest may be the same entry as the operand.
  KTYPE[dest] = KIND_FIELD;
}

// Two fields p op q into entry dest, in one of their temporaries when they have one.
// fn(destination, source p, source q).
template <class Fn>
void fields_into(int32_t dest, int32_t p, int32_t q, Fn fn) {
  // Two temporaries go in and one comes out: the result takes p's, and q's goes back through
  // FRMLIM with request 2. Without that step every such operation would keep one temporary more
  // than it needs.
  if (is_temporary(p) && is_temporary(q)) {
    fn(L0[p], L0[p], L0[q]);
    int32_t unused = 0;
    FRMLIM(2, L0[q], unused);
    L0[dest] = L0[p];
  } else if (is_temporary(p)) {
    fn(L0[p], L0[p], source(q));
    L0[dest] = L0[p];
  } else if (is_temporary(q)) {
    // The result lands in q's temporary, but p and q keep their order as sources, which matters
    // for subtraction, division and powers.
    fn(L0[q], source(p), L0[q]);
    L0[dest] = L0[q];
  } else {
    // Both storage numbers are taken before new_temporary, since dest is often p itself and its L0
    // is about to change.
    const int32_t sp = source(p), sq = source(q);
    fn(new_temporary(dest), sp, sq);
  }
  KTYPE[dest] = KIND_FIELD;
}

// ---- Arithmetic (codes 11..15) -----------------------------------------------------------------
void integer_arithmetic(int32_t code, int32_t a, int32_t b) {
  // Widening to 64 bits keeps the arithmetic defined for the extreme values: the lowest 32-bit
  // integer divided by -1 fits here and wraps only in set_integer.
  const int64_t p = IVAL[a], q = IVAL[b];
  switch (code) {
    case OP_ADD: set_integer(a, p + q); return;
    case OP_SUBTRACT: set_integer(a, p - q); return;
    case OP_MULTIPLY: set_integer(a, p * q); return;
    case OP_DIVIDE:
      // The check comes before the division, because dividing an integer by zero is undefined in
      // C++.
      if (q == 0) {
        WRTX40("Integer division by zero.");
        FRMERR();
      }
      // For example 7/2 gives 3 and -7/2 gives -3.
      set_integer(a, p / q);  // truncated towards zero
      return;
    // A power of two integers leaves a real, so 2^3 becomes a real entry and a division after it
    // is no longer an integer division.
    default: set_real(a, POWCK2(static_cast<float>(p), IVAL[b])); return;
  }
}

void real_arithmetic(int32_t code, int32_t a, int32_t b) {
  const float p = real_of(a), q = real_of(b);
  switch (code) {
    case OP_ADD: set_real(a, p + q); return;
    case OP_SUBTRACT: set_real(a, p - q); return;
    case OP_MULTIPLY: set_real(a, p * q); return;
    case OP_DIVIDE: set_real(a, p / q); return;
    // An integer exponent keeps its kind and goes to POWCK2; only a real exponent goes to POWCHK.
    default: set_real(a, is_integer(b) ? POWCK2(p, IVAL[b]) : POWCHK(p, q)); return;
  }
}

// The order of the tests decides the kind of the result. Two integers stay integers, so 7/2 is 3,
// while 7/2.0 falls through to the second test and gives 3.5. Logical operands and condition bits
// match none of the pairs and reach FRMERR at the end.
void arithmetic(int32_t code, int32_t a, int32_t b) {
  if (is_integer(a) && is_integer(b)) return integer_arithmetic(code, a, b);
  if (is_constant(a) && is_constant(b)) return real_arithmetic(code, a, b);
  if (is_field(a) && is_constant(b)) {
    const float c = real_of(b);
    // The lambda reads c, a copy taken before field_into touches entry a. Subtraction and division
    // by a constant are turned into adding -c and scaling by 1/c.
    return field_into(a, a, [&](int32_t r, int32_t x) {
      switch (code) {
        case OP_ADD: FNADDC(r, x, c); break;
        case OP_SUBTRACT: FNADDC(r, x, -c); break;
        case OP_MULTIPLY: FNSCAN(r, x, c); break;
        case OP_DIVIDE: FNSCAN(r, x, 1.0f / c); break;
        default: FNPOWC(r, x, c); break;
      }
    });
  }
  if (is_constant(a) && is_field(b)) {
    const float c = real_of(a);
    // Here the constant stands on the left, so subtraction, division and power need routines of
    // their own: 5-X is FNDECC with c = 5, not FNADDC with -5. The result goes to entry a,
    // although the field is in b.
    return field_into(a, b, [&](int32_t r, int32_t x) {
      switch (code) {
        case OP_ADD: FNADDC(r, x, c); break;
        case OP_SUBTRACT: FNDECC(r, x, c); break;
        case OP_MULTIPLY: FNSCAN(r, x, c); break;
        case OP_DIVIDE: FNCNDV(r, x, c); break;
        default: FNPOWV(r, x, c); break;
      }
    });
  }
  if (is_field(a) && is_field(b)) {
    return fields_into(a, a, b, [&](int32_t r, int32_t p, int32_t q) {
      switch (code) {
        case OP_ADD: FNADD2(r, p, q); break;
        case OP_SUBTRACT: FNDEC2(r, p, q); break;
        case OP_MULTIPLY: FNMULT(r, p, q); break;
        case OP_DIVIDE: FNDIV(r, p, q); break;
        default: FNEXPN(r, p, q); break;
      }
    });
  }
  FRMERR();
}

// This is the one operation that works on entry 1 itself, since no entry stands in front of it to
// take the result.
void leading_minus() {
  if (is_integer(1)) return set_integer(1, -int64_t{IVAL[1]});
  if (KTYPE[1] == KIND_REAL) return set_real(1, -RVAL[1]);
  // The field is negated as the constant 0 minus the field, by the same routine that arithmetic
  // uses for a constant minus a field.
  if (is_field(1)) return field_into(1, 1, [](int32_t r, int32_t x) { FNDECC(r, x, 0.0f); });
  FRMERR();
}

// ---- Functions of one argument -----------------------------------------------------------------
struct OneArgument {
  int32_t code;
  float (*constant)(float);
  void (*field)(int32_t, int32_t);
};
// Returns null for a code that is not in the table. PERFORM relies on this to go on to its later
// branches, so a code listed here is taken before any of those. The square root and the logarithms
// use the absolute value of a constant, so SQRT(-4) gives 2.
const OneArgument* one_argument(int32_t code) {
  static const OneArgument table[] = {
      {16, [](float x) { return std::exp(x); }, FNEXP},
      {17, [](float x) { return std::sqrt(std::fabs(x)); }, FNSQRT},
      {18, [](float x) { return std::log(std::fabs(x)); }, FNALOG},
      {31, [](float x) { return std::log10(std::fabs(x)); }, FNLG10},
      {19, [](float x) { return std::sin(x); }, FNSIN},
      {20, [](float x) { return std::cos(x); }, FNCOS},
      {21, [](float x) { return std::tan(x); }, FNTAN},
      {45, [](float x) { return std::atan(x); }, FNATAN},
      {46, ASINCK, FNASIN},
      {47, ACOSCK, FNACOS},
      {22, [](float x) { return std::fabs(x); }, FNABS},
      {53, [](float x) { return (std::exp(x) - std::exp(-x)) * 0.5f; }, FNSINH},
      {54, [](float x) { return (std::exp(x) + std::exp(-x)) * 0.5f; }, FNCOSH},
      {55, tanh_of_exponentials, FNTANH},
  };
  for (const OneArgument& f : table) {
    if (f.code == code) return &f;
  }
  return nullptr;
}

void function_of_one(const OneArgument& f, int32_t a, int32_t b) {
  if (is_constant(b)) return set_real(a, f.constant(real_of(b)));
  if (is_field(b)) return field_into(a, b, f.field);
  FRMERR();
}

// ---- MAX( and MIN( -------------------------------------------------------------------------------
void extreme(int32_t code, int32_t a, int32_t p, int32_t q) {
  const bool max = code == OP_MAX;
  if (is_integer(p) && is_integer(q)) {
    return set_integer(a, max ? std::max(IVAL[p], IVAL[q]) : std::min(IVAL[p], IVAL[q]));
  }
  if (is_constant(p) && is_constant(q)) {
    const float x = real_of(p), y = real_of(q);
    return set_real(a, max ? (x >= y ? x : y) : (x <= y ? x : y));
  }
  auto with_constant = [max](int32_t r, int32_t x, float c) {
    if (max) {
      FNAMAC(r, x, c);
    } else {
      FNAMIC(r, x, c);
    }
  };
  if (is_field(p) && is_constant(q)) {
    const float c = real_of(q);
    return field_into(a, p, [&](int32_t r, int32_t x) { with_constant(r, x, c); });
  }
  if (is_constant(p) && is_field(q)) {
    const float c = real_of(p);
    return field_into(a, q, [&](int32_t r, int32_t x) { with_constant(r, x, c); });
  }
  if (is_field(p) && is_field(q)) {
    return fields_into(a, p, q, max ? FNAMAX : FNAMIN);
  }
  FRMERR();
}

// ---- SUM( and SSUM( ----------------------------------------------------------------------------
void sum(int32_t a, int32_t b) {
  float s = 0.0f;
  if (is_constant(b)) {
    FNSUM0(real_of(b), s);
  } else if (is_field(b)) {
    FNSUM(source(b), s);
  } else {
    FRMERR();
  }
  // The entry receives the running total and not just this slab's share. SUMACC is not cleared
  // here, so whoever starts a new sum has to reset it first.
  SUMACC += s;
  set_real(a, SUMACC);
}

// ---- Polynomials and curves ----------------------------------------------------------------------
void curve(int32_t code, int32_t a, int32_t b) {
  // The first of the entries is the argument, the rest are coefficients: POL2( has 4 entries and
  // so 3 coefficients, SPL5( has 11 and so 10.
  const int32_t count = operation_code(code).entries - 1;
  // Every coefficient or break point must be a constant, checked before any work.
  for (int32_t k = b + 1; k <= b + count; ++k) {
    if (!is_constant(k)) FRMERR();
    // Integers are turned into reals in place, because c below reads RVAL directly and would miss
    // a value that is held only in IVAL.
    if (is_integer(k)) set_real(k, static_cast<float>(IVAL[k]));
  }
  // After this line a constant argument is a real in either case, so the single test for KIND_REAL
  // covers both kinds.
  if (is_integer(b)) set_real(b, static_cast<float>(IVAL[b]));
  const float* c = &RVAL[b + 1];
  if (KTYPE[b] == KIND_REAL) {
    const float x = RVAL[b];
    float v = 0.0f;
    switch (code) {
      case OP_POL2: v = POL2S(x, c[0], c[1], c[2]); break;
      case OP_POL3: v = POL3S(x, c[0], c[1], c[2], c[3]); break;
      case OP_POL4: v = POL4S(x, c[0], c[1], c[2], c[3], c[4]); break;
      case OP_POL5: v = POL5S(x, c[0], c[1], c[2], c[3], c[4], c[5]); break;
      case OP_POL6: v = POL6S(x, c[0], c[1], c[2], c[3], c[4], c[5], c[6]); break;
      case OP_PWL3: v = PWL3S(x, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]); break;
      default: v = SPL5S(x, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9]); break;
    }
    return set_real(a, v);
  }
  if (!is_field(b)) FRMERR();
  // Ten places are enough for the longest list, that of SPL5(; an operation with more coefficients
  // would need a larger array here.
  std::array<float, 10> k{};
  std::copy(c, c + count, k.begin());
  field_into(a, b, [&](int32_t r, int32_t x) {
    switch (code) {
      case OP_POL2: POL2V(r, x, k[0], k[1], k[2]); break;
      case OP_POL3: POL3V(r, x, k[0], k[1], k[2], k[3]); break;
      case OP_POL4: POL4V(r, x, k[0], k[1], k[2], k[3], k[4]); break;
      case OP_POL5: POL5V(r, x, k[0], k[1], k[2], k[3], k[4], k[5]); break;
      case OP_POL6: POL6V(r, x, k[0], k[1], k[2], k[3], k[4], k[5], k[6]); break;
      case OP_PWL3: PWL3V(r, x, k.data()); break;
      default: SPL5V(r, x, k.data()); break;
    }
  });
}

void pwlf(int32_t a, int32_t b) {
  // The first argument has to be written as an integer, since it selects the table; a real such as
  // 20.0 stops the run.
  if (!is_integer(b)) FRMERR();
  const int32_t unit = IVAL[b];
  const int32_t x = b + 1;
  if (is_field(x)) return field_into(a, x, [unit](int32_t r, int32_t s) { PWLFV(unit, r, s); });
  if (is_constant(x)) return set_real(a, PWLFDT(unit, real_of(x)));
  FRMERR();
}

// The result is a field even for a constant argument, so that case has to ask for a temporary
// itself instead of going through field_into.
void arrhenius(int32_t a, int32_t b) {
  if (is_constant(b)) {
    const float e = real_of(b);
    FNARRC(new_temporary(a), e);
    KTYPE[a] = KIND_FIELD;
    return;
  }
  if (is_field(b)) return field_into(a, b, FNARR);
  FRMERR();
}

// ---- Shape functions -----------------------------------------------------------------------------
void shape(int32_t code, int32_t a, int32_t b) {
  // Looks at the operator in front of the whole function, which the placeholder entry carries. The
  // remainder drops any bracket depth: 212 and 12 both mean a minus sign. It is set before every
  // shape, so an earlier function leaves nothing behind.
  CMPLFL = KINDOP[a] % 100 == OP_SUBTRACT;
  if (code == OP_ALL) return ALLOBJ();
  if (code == OP_FACET) {
    if (KTYPE[b] > KIND_REAL) FRMERR();
    // A real argument is cut to a whole number in place, so 2.7 becomes 2.0.
    if (KTYPE[b] == KIND_REAL) RVAL[b] = std::trunc(RVAL[b]);
    return FACETF(b);
  }
  // All entries are arguments here, so the count is used without taking one off: 4 for SPHERE( and
  // 9 for BOX(. Fields are accepted as well as constants, and integers become reals.
  const int32_t count = operation_code(code).entries;
  for (int32_t k = b; k < b + count; ++k) {
    if (KTYPE[k] > KIND_FIELD) FRMERR();
    if (is_integer(k)) set_real(k, static_cast<float>(IVAL[k]));
  }
  if (code == OP_SPHERE) {
    SPHERF(b);
  } else {
    BOXFN(b);
  }
}

// ---- Stores chosen at unpacking ------------------------------------------------------------------
// HIGH( at the last slab and LOW( at the first would read beyond the field's slabs: they read the
// slab itself, the nearest slab of the grid.
void neighbour_slab_at_edge(int32_t code, int32_t b) {
  // With NZ = 10, HIGH( counts as beyond the grid from slab 10 on, and LOW( from slab 1 down.
  // OP_NORTH + 4 is code 41, HIGH(.
  const int32_t slab = (SUMFLG ? ZABQLZ : IZSTEP) + OLDSEL;
  const bool beyond = (code == OP_NORTH + 4 && slab >= NZ) || (code == OP_LOW && slab <= 1);
  // The name index is checked against both the names in use and the size of the table before it is
  // used; an entry without a valid name keeps the L0 it has.
  if (!beyond || NAMIDX[b] < 1 || NAMIDX[b] > std::min(NCNAM, MAX_OPERAND_NAMES)) return;
  const int32_t kept = KINDOP[b];
  // The code is cleared while OPRADR looks up the name, so that the name is resolved as a plain
  // operand and not as the neighbour. It has to be put back afterwards, because the table entry
  // still belongs to the same operation.
  KINDOP[b] = 0;
  OPRADR(CNAMOP[NAMIDX[b]].view(), b);
  KINDOP[b] = kept;
}

void stored_function(int32_t code, int32_t a, int32_t b) {
  static const char* const neighbour_lines[] = {
      "Incorrect use of \"OLD\" VORTANEX function", "Incorrect use of NORTH VORTANEX function",
      "Incorrect use of SOUTH VORTANEX function", "Incorrect use of EAST  VORTANEX function",
      "Incorrect use of WEST  VORTANEX function", "Incorrect use of HIGH  VORTANEX function",
      "Incorrect use of \"LOW\" VORTANEX function"};
  if (code >= OP_OLD && code <= OP_LOW) {
    // The message is picked by code - 36, so the lines must stay in the order of the codes from
    // OLD( to LOW(.
    if (!is_field(b) || L0[b] == 0) incorrect_use(neighbour_lines[code - OP_OLD]);
    neighbour_slab_at_edge(code, b);
  } else if (!is_field(b) || L0[b] <= 0) {
    static const std::pair<int32_t, const char*> names[] = {
        {51, "RESI"}, {52, "CORR"}, {56, "AECO"}, {57, "AWCO"}, {58, "ANCO"},
        {59, "ASCO"}, {60, "AHCO"}, {61, "ALCO"}, {62, "APCO"}, {63, "GAMM"}};
    for (const auto& [c, name] : names) {
      if (c == code) incorrect_use(std::string("Incorrect use of ") + name + " Zabquel function");
    }
    FRMERR();
  }
  // No values are copied: entry a now points to the same storage as b. A positive L0 marks it as a
  // stored field, so later operations write their results elsewhere.
  L0[a] = L0[b];
  KTYPE[a] = KIND_FIELD;
}

// ---- Relations and logic -------------------------------------------------------------------------
using ConstantRelation = void (*)(int32_t, int32_t, float);
using FieldRelation = void (*)(int32_t, int32_t, int32_t);

void relation(int32_t code, int32_t a, int32_t b) {
  // Turns codes 5 to 10 into 0 to 5. The value lists and the three routine tables below all rely
  // on the order EQ, NE, GT, GE, LT, LE.
  const int32_t k = code - OP_EQ;
  if (is_integer(a) && is_integer(b)) {
    // Integers are compared as integers because a float cannot hold all of them: 16777217 and
    // 16777216 would become equal as reals.
    const int32_t p = IVAL[a], q = IVAL[b];
    const bool v[] = {p == q, p != q, p > q, p >= q, p < q, p <= q};
    return set_logical(a, v[k]);
  }
  if (is_constant(a) && is_constant(b)) {
    const float p = real_of(a), q = real_of(b);
    const bool v[] = {p == q, p != q, p > q, p >= q, p < q, p <= q};
    return set_logical(a, v[k]);
  }
  static const ConstantRelation with_constant[] = {FNLEQC, FNLNEC, FNLGTC,
                                                   FNLGEC, FNLLTC, FNLLEC};
  // Used when the constant stands on the left, where the sides have to be swapped: 3.LT.X is the
  // same as X.GT.3, so the place of LT holds FNLGTC. EQ and NE do not change.
  static const ConstantRelation mirrored[] = {FNLEQC, FNLNEC, FNLLTC, FNLLEC, FNLGTC, FNLGEC};
  static const FieldRelation with_field[] = {FNLEQV, FNLNEV, FNLGTV, FNLGEV, FNLLTV, FNLLEV};
  int32_t bit = 0;
  if (is_field(a) && is_constant(b)) {
    FRMLM2(1, 0, bit);
    with_constant[k](bit, source(a), real_of(b));
  } else if (is_constant(a) && is_field(b)) {
    FRMLM2(1, 0, bit);
    mirrored[k](bit, source(b), real_of(a));
  } else if (is_field(a) && is_field(b)) {
    FRMLM2(1, 0, bit);
    with_field[k](bit, source(a), source(b));
  } else {
    FRMERR();
  }
  // Entry a becomes a condition bit only now, since its field storage or its constant was still
  // needed by the comparison above.
  set_bit(a, bit);
}

void logical_not(int32_t a, int32_t b) {
  if (is_logical(b)) return set_logical(a, !LVAL[b]);
  if (is_bit(b) && L0[b] >= 0) {
    // The bit is inverted where it stands and its number then moves to entry a, so no second bit
    // is requested.
    FNLNOV(L0[b]);
    return set_bit(a, L0[b]);
  }
  FRMERR();
}

void logical_pair(int32_t code, int32_t a, int32_t b) {
  const bool is_and = code == OP_AND;
  if (is_logical(a) && is_logical(b)) {
    return set_logical(a, is_and ? (LVAL[a] && LVAL[b]) : (LVAL[a] || LVAL[b]));
  }
  // A negative bit number is refused before any work. The kind is tested along with it, because L0
  // of a plain logical has no meaning here.
  if ((is_bit(a) && L0[a] < 0) || (is_bit(b) && L0[b] < 0)) FRMERR();
  if (is_bit(a) && is_logical(b)) {
    // The result stays in a's own bit, so neither the kind nor L0 of entry a has to change.
    return is_and ? FNLANC(L0[a], LVAL[b]) : FNLORC(L0[a], LVAL[b]);
  }
  if (is_logical(a) && is_bit(b)) {
    if (is_and) {
      FNLANC(L0[b], LVAL[a]);
    } else {
      FNLORC(L0[b], LVAL[a]);
    }
    // The result was formed in b's bit, so entry a has to take over that number and change from a
    // logical to a condition bit.
    return set_bit(a, L0[b]);
  }
  if (is_bit(a) && is_bit(b)) {
    if (is_and) {
      FNLANV(L0[a], L0[b]);
    } else {
      FNLORV(L0[a], L0[b]);
    }
    int32_t unused = 0;
    // The combined result is in a's bit; b's is no longer needed and goes back through FRMLM2 with
    // request 2.
    FRMLM2(2, L0[b], unused);
    return;
  }
  FRMERR();
}

// ---- Indexed reference (code 64) -----------------------------------------------------------------
void index_kind_stop(int32_t entry, std::string_view line) {
  WRNI2("ktype(", entry, ")", KTYPE[entry]);
  WRTX40(line);
  FRMERR();
}

// Entry b is the name and the three entries after it are the x, y and z indices. An index is a
// position in the grid if LABSIX is set, otherwise an offset from the current cell; 0 means the
// current position in both cases.
void indexed(int32_t a, int32_t b) {
  if (!is_field(b)) index_kind_stop(b, "Invalid type of name index operand:");
  static const char* const lines[] = {"Invalid type of x index operand:",
                                      "Invalid type of y index operand:",
                                      "Invalid type of z index operand:"};
  for (int32_t t = 0; t < 3; ++t) {
    const int32_t e = b + 1 + t;
    // Real indices are cut towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
    if (KTYPE[e] == KIND_REAL) set_integer(e, static_cast<int64_t>(std::trunc(RVAL[e])));
    if (!is_integer(e)) index_kind_stop(e, lines[t]);
  }
  const int32_t ix = IVAL[b + 1], iy = IVAL[b + 2], iz = IVAL[b + 3];
  const bool abs_x = LABSIX[b + 1], abs_y = LABSIX[b + 2], abs_z = LABSIX[b + 3];
  const int32_t slab = SUMFLG ? ZABQLZ : IZSTEP;
  // Indices outside the grid read the nearest cell inside it.
  auto inside = [](int64_t v, int32_t n) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, n)); };
  // With NZ = 10 and current slab 4, an offset of 2 gives slab 6, an offset of 9 gives 13 and is
  // held at 10. The sum is formed in 64 bits so that a huge offset cannot overflow before it is
  // clamped.
  const int32_t to_slab = iz == 0 ? slab : inside(abs_z ? int64_t{iz} : int64_t{slab} + iz, NZ);
  const int32_t store = L0[b];
  const int32_t t = new_temporary(a);
  KTYPE[a] = KIND_FIELD;
  if (store < 0) {
    // A table of one value per slab, by its storage number.
    const int32_t table = -store;
    // Only the z index matters here; the x and y indices have been checked for their kind but
    // select nothing.
    FN1(t, F[int64_t{L0F(table)} + to_slab]);
    return;
  }
  int64_t s = store;
  if (to_slab != slab) {
    // Another slab can be reached only when INCORM is set and PARAB is not; otherwise the run
    // stops with the operand's name in the message.
    if (!INCORM || PARAB) {
      formula_list_line({"INDX( of ", CNAMOP[std::clamp(NAMIDX[b], 1, MAX_OPERAND_NAMES)].trimmed(),
                         " asks for a slab that is not held"});
      FRMERR();
    }
    // The same field in the next slab lies NFM words further on, so moving two slabs down
    // subtracts 2*NFM.
    s += int64_t{to_slab - slab} * NFM;
  }
  const fieldfn::Frame<1> f = fieldfn::frame("PERFOR", {t});
  if (fieldfn::range_is_empty()) return;
  // The two offsets bound what the loop may read, counted from the cell being written. With NY = 5
  // and a window that starts at x = 2, y = 2, the lower one is -6, which leads from cell 7 back to
  // cell 1. The upper one leads from the window's last cell to the slab's last.
  fieldfn::require_shifted_cells("PERFOR", s, int64_t{1 - IXF} * NY + 1 - IYF,
                                 int64_t{NX - IXL} * NY + NY - IYL);
  const int32_t nx = NX, ny = NY;
  for (int32_t x = IXF; x <= IXL; ++x) {
    const int32_t cx = ix == 0 ? x : inside(abs_x ? int64_t{ix} : int64_t{x} + ix, nx);
    for (int32_t y = IYF; y <= IYL; ++y) {
      const int32_t cy = iy == 0 ? y : inside(abs_y ? int64_t{iy} : int64_t{y} + iy, ny);
      // Cells are stored with y running fastest, so cell (x, y) is number (x-1)*NY + y. Writing to
      // a temporary keeps the source intact, which matters because one source cell may be read for
      // many targets.
      F[int64_t{f.l0} + int64_t{x - 1} * ny + y] = F[s + int64_t{cx - 1} * ny + cy];
    }
  }
}

// ---- Debug trace ---------------------------------------------------------------------------------
void print_entry(int32_t k) {
  switch (KTYPE[k]) {
    case KIND_INTEGER: WRNI1("ival", IVAL[k]); break;
    case KIND_REAL: WRNR1("rval", RVAL[k]); break;
    case KIND_LOGICAL: WRNL1("lval", LVAL[k]); break;
    case KIND_FIELD:
      WRNI1("l0", L0[k]);
      // A field without storage has L0 = 0; only its number is printed, since there are no values
      // to show.
      if (L0[k] != 0) PRN("l0", source(k));
      break;
    default:
      WRNI1("l0", L0[k]);
      PRNBIT(CNDMSK, L0[k]);
      break;
  }
}

}  // namespace

void PERFORM(int32_t j, bool debug) {
  // The remainder removes a bracket depth that may still be in KINDOP, so that 313 is read as code
  // 13, multiplication.
  const int32_t code = KINDOP[j] % 100;
  const int32_t a = j - 1, b = j;
  if (debug) {
    WRTX40(std::string(60, '*'));
    WRTX40("in perform with:");
    WRNI1("kindop", code);
    if (j == 1) {
      WRTX40("  operand:");
      print_entry(1);
    } else {
      WRTX40("  first operand:");
      // For MAX( and MIN( the entry in front is just the placeholder, so the trace shows the two
      // arguments after it.
      print_entry(code == OP_MAX || code == OP_MIN ? b : a);
      WRTX40(" second operand:");
      print_entry(code == OP_MAX || code == OP_MIN ? b + 1 : b);
    }
  }
  if (j == 1) {
    // At entry 1 any code other than minus does nothing, and the operand stays as it is. This test
    // has to come first, because the branches below use entry j-1, and entry 0 is not used.
    if (code == OP_SUBTRACT) leading_minus();
  } else if (code >= OP_ADD && code <= OP_POWER) {
    arithmetic(code, a, b);
  } else if (const OneArgument* f = one_argument(code)) {
    function_of_one(*f, a, b);
  } else if (code == OP_MAX || code == OP_MIN) {
    extreme(code, a, b, b + 1);
  } else if (code == OP_SUM || code == OP_SSUM) {
    sum(a, b);
  } else if ((code >= OP_POL2 && code <= OP_POL6) || code == OP_PWL3 || code == OP_SPL5) {
    curve(code, a, b);
  } else if (code == OP_PWLF) {
    pwlf(a, b);
  } else if (code == 50) {
    arrhenius(a, b);
  } else if (code == OP_SPHERE || code == OP_BOX || code == OP_ALL || code == OP_FACET) {
    shape(code, a, b);
  } else if ((code >= OP_OLD && code <= OP_LOW) || code == OP_RESI || code == OP_CORR ||
             (code >= OP_AECO && code <= OP_GAMM)) {
    stored_function(code, a, b);
  } else if (code >= OP_EQ && code <= OP_LE) {
    relation(code, a, b);
  } else if (code == OP_NOT) {
    logical_not(a, b);
  } else if (code == OP_AND || code == OP_OR) {
    logical_pair(code, a, b);
  } else if (code == OP_INDX) {
    // A code that no branch takes, such as the separator 0, leaves the table unchanged and raises
    // no error.
    indexed(a, b);
  }
  if (debug) {
    WRTX40(std::string(60, '*'));
    WRTX40("out perform with:");
    print_entry(j == 1 ? 1 : a);
    WRTX40(std::string(60, '*'));
  }
}

}  // namespace braxo
