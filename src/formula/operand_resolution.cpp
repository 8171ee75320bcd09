// OPRADR and OPRUNP.
#include "formula/operand_resolution.hpp"

#include <algorithm>

#include "control/setup_switches.hpp"
#include "formula/compiled_records.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/evaluator.hpp"
#include "formula/logical_intrinsics.hpp"
#include "formula/operand_table.hpp"
#include "formula/operations.hpp"
#include "formula/run_scalars.hpp"
#include "formula/statement_parser.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// How the slabs of an operand's store lie: a variable's current-slab store (NFM apart when every
// slab is held in F), its previous-time store (NJ*NXNY apart likewise), or a store of one slab
// (or of the whole field with its own offset) that no slab shift may move.
enum class Slabs { Current, PreviousTime, Fixed };

bool coefficient_code(int32_t c) {
  return c == OP_RESI || c == OP_CORR || (c >= OP_AECO && c <= OP_APCO);
}

// The store of a K-pointer word, or the no-storage stop of the operand.
int32_t k_store(int32_t pointer, std::string_view name) {
  if (pointer <= 0) operand_without_storage(name);
  return pointer;
}

// The whole-field store of a K-pointer word in the current domain.
int32_t domain_store(const int32_t& word, std::string_view name) {
  const int32_t pointer = NUMDMN > 1 ? KPTRDM[IDMN][layout::kword(word)] : word;
  return k_store(pointer, name);
}

// The neighbour and previous-time stores of the variable by the operation in front of it.
bool neighbour_store(int32_t c, int32_t v, int32_t& p, Slabs& slabs) {
  switch (c) {
    case OP_OLD: p = -LOLDF(v); break;
    case OP_NORTH: p = -LNEGN(v); break;
    case OP_NORTH + 1: p = -LNEGS(v); break;
    case OP_NORTH + 2: p = -LNEGE(v); break;
    case OP_NORTH + 3: p = -LNEGW(v); break;
    case OP_NORTH + 4: p = -LNEGH(v); break;
    case OP_LOW: p = -LNEGL(v); break;
    default: return false;  // slabs as they were
  }
  slabs = c == OP_OLD ? Slabs::PreviousTime : Slabs::Current;
  return true;
}

// p moved by `count` slabs of its store. A store that does not hold every slab in F stops the run
// naming the operand.
int32_t shifted(int32_t p, int64_t count, Slabs slabs, std::string_view name) {
  if (count == 0) return p;
  int64_t stride = 0;
  if (slabs == Slabs::Current && INCORM && !PARAB) stride = NFM;
  if (slabs == Slabs::PreviousTime && INCORJ && !PARAB) stride = static_cast<int64_t>(NJ) * NXNY;
  const int64_t moved = p + count * stride;
  if (stride == 0 || moved < 0 || moved + NXNY > NFDIM) {
    formula_list_line({"Zabquel operand ", trim_right(name), " has no store of the slab asked for"});
    FRMERR();
  }
  return static_cast<int32_t>(moved);
}

[[noreturn]] void incompatible_operands() {
  WRTX40("\"IF\" statement has incompatible operands");
  FRMERR();
}

}  // namespace

void OPRADR(std::string_view name, int32_t i) {
  const int32_t c = KINDOP[i] % 100;
  const int32_t v = IVARNM(name);
  if (v == 0) {
    SCLINT(name, i);
    return;
  }
  const bool whole = LSWHF(v);
  const bool first_phase = LTPHS1(v);
  int32_t p = 0;
  Slabs slabs = Slabs::Fixed;
  if (neighbour_store(c, v, p, slabs)) {
  } else if (c == OP_RESI) {
    p = whole ? domain_store(first_phase ? IPSU : IPSU2, name) : k_store(KSU, name);
  } else if (c == OP_CORR) {
    p = k_store(whole ? K3PHI : KD7, name);
  } else if (c >= OP_AECO && c <= OP_APCO) {
    static const int32_t* const phase1[] = {&IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL, &IPAP};
    static const int32_t* const phase2[] = {&IPAE2, &IPAW2, &IPAN2, &IPAS2,
                                            &IPAH2, &IPAL2, &IPAP2};
    static const int32_t* const slab[] = {&KAE, &KAW, &KAN, &KAS, &KAH, &KAL, &KAP};
    const int32_t k = c - OP_AECO;
    p = k_store(whole ? *(first_phase ? phase1 : phase2)[k] : *slab[k], name);
  } else if (c == OP_GAMM) {
    p = k_store(KGAM, name);
  } else if (c == OP_INDX && i > 1 && neighbour_store(KINDOP[i - 1] % 100, v, p, slabs)) {
  } else {
    slabs = Slabs::Current;
    p = L0F(v);
  }

  p = shifted(p, (SUMFLG ? static_cast<int64_t>(ZABQLZ) - IZSTEP : 0) + OLDSEL, slabs, name);
  if (ZWHOLE) {
    if (coefficient_code(c)) {
      p += (IZSTEP - 1) * NXNYST;
    } else if (ZSLOFF != 0) {
      // ZSLOFF counts slabs of NFM words; a store laid out otherwise moves by its own slabs.
      p = slabs == Slabs::Current && INCORM && !PARAB ? p + ZSLOFF
                                                       : shifted(p, ZSLOFF / std::max(NFM, 1),
                                                                 slabs, name);
    }
  }
  L0[i] = p;
}

void print_operand_entries(int32_t n) {
  for (int32_t i = 1; i <= n; ++i) {
    if (i == n) formula_list_line({"number of operand=", n});
    formula_list_line({"kindop(", i, ") =", KINDOP[i]});
    formula_list_line({"ktype(", i, ") =", KTYPE[i]});
    switch (KTYPE[i]) {
      case KIND_INTEGER: formula_list_line({"ival(", i, ") =", IVAL[i]}); break;
      case KIND_REAL: formula_list_line({"rval(", i, ") =", RVAL[i]}); break;
      case KIND_LOGICAL: formula_list_line({"lval(", i, ") =", LVAL[i]}); break;
      default: formula_list_line({"l0(", i, ") =", L0[i]}); break;
    }
  }
}

void remove_consumed_entries(int32_t j, int32_t& n, int32_t m) {
  const int32_t c = std::clamp(operation_code(KINDOP[j] % 100).entries, 1, std::max(n - j + 1, 1));
  for (int32_t k = j; k + c <= n; ++k) {
    KINDOP[k] = KINDOP[k + c];
    KTYPE[k] = KTYPE[k + c];
    IVAL[k] = IVAL[k + c];
    RVAL[k] = RVAL[k + c];
    LVAL[k] = LVAL[k + c];
    L0[k] = L0[k + c];
    LABSIX[k] = LABSIX[k + c];
  }
  n -= c;
  for (int32_t k = 1; k <= m; ++k) {
    if (OPLINK[k] > j) OPLINK[k] -= c;
  }
}

void OPRUNP(bool debug) {
  int32_t unused = 0;
  FRMLIM(0, 0, unused);
  const int32_t h = L0FCUR;
  const int32_t p = header_word(h, HW_IF_RECORDS);
  int32_t n = std::clamp(header_word(h, HW_IF_OPERANDS), 0, NOPRND);
  const int32_t m = std::clamp(header_word(h, HW_IF_OPERATIONS), 0, n);
  for (int32_t i = 1; i <= n; ++i) {
    unpack_record(p, i, true);
    if (KTYPE[i] != KIND_FIELD) continue;
    if (NAMIDX[i] < 1 || NAMIDX[i] > std::min(NCNAM, MAX_OPERAND_NAMES)) FRMERR();
    OPRADR(CNAMOP[NAMIDX[i]].view(), i);
  }
  if (debug) print_operand_entries(n);

  // An IF part of one operand and no operation stands in entry 1.
  int32_t result = 1;
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t j = OPLINK[k];
    if (j < 1 || j > n) FRMERR();
    if (j == 1 && KINDOP[1] != OP_SUBTRACT) continue;
    const int32_t code = KINDOP[j] % 100;
    if (!operation_code(code).in_condition) incompatible_operands();
    PERFORM(j, debug);
    result = std::max(j - 1, 1);
    if (j != 1) remove_consumed_entries(j, n, m);
  }
  if (KTYPE[result] < KIND_LOGICAL) incompatible_operands();
  if (KTYPE[result] == KIND_LOGICAL) {
    FNLCON(LVAL[result]);
  } else {
    FNLSHI(L0[result]);
  }
  if (debug) formula_list_line({"ifnodo=", IFNODO});
}

}  // namespace braxo
