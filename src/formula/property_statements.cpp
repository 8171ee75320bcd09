// PROPFO: the PROPERTY statements of one property code.
#include "formula/property_statements.hpp"

#include <array>
#include <string_view>

#include "formula/compiled_records.hpp"
#include "formula/evaluator.hpp"
#include "formula/statement_targets.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/trace.hpp"

namespace braxo {
namespace {

constexpr int32_t PRANDTL_CODE = 7;  // the property code of PRNDTL(v)

// Ties a property code to the storage of its result for both slabs and to the titles used in the
// debug prints. The stores are held as pointers because the table is built once, while the storage
// numbers are read afresh on each call.
struct PropertyStore {
  int32_t code;
  const int32_t* current;
  const int32_t* high;  // the current-slab store for codes without a high-slab store
  std::string_view title, after, high_title, high_after;
  // Set for the codes whose statements belong to one variable; PROPFO then applies a statement
  // only if its target is the current INDVAR.
  bool per_variable;
};

// The phase-2 temperature lives in KCP2H (its high slab in KT2H); the high slab of the phase-2
// specific heat in KT2L.
const std::array<PropertyStore, 22>& property_stores() {
  // Codes 18 to 20 have no row, so a row has to be found by its code and not by its position.
  static const std::array<PropertyStore, 22> table = {{
      {1, &KRHO1, &KRHO1H, "RHO1", "rho1", "RH1H", "rh1h", false},
      {2, &KDRH1, &KDRH1, "DR1P", "dr1p", "DR1P", "dr1p", false},
      {3, &KRHO2, &KRHO2H, "RHO2", "rho2", "RH2H", "rh2h", false},
      {4, &KDRH2, &KDRH2, "DR2P", "dr2p", "DR2P", "dr2p", false},
      {5, &KMU, &KMUH, "ENUT", "enut", "ENTH", "enth", false},
      {6, &KMULM, &KMULMH, "ENUL", "enul", "ENLH", "enlh", false},
      {7, &KD1, &KD1, "PRN ", "prn ", "PRN ", "prn ", true},
      {8, &KD1, &KD1, "PIN1", "pin1", "PIN1", "pin1", true},
      {9, &KD1, &KD1, "PIN2", "pin2", "PIN2", "pin2", true},
      {10, &KT1, &KT1H, "TMP1", "tmp1", "TM1H", "tm1h", false},
      {11, &KCP2H, &KT2H, "TMP2", "tmp2", "TM2H", "tm2h", false},
      {12, &KL1, &KL1H, "EL1 ", "el1 ", "EL1H", "el1h", false},
      {13, &KL2, &KL2H, "EL2 ", "el2 ", "EL2H", "el2h", false},
      {14, &KCP1, &KCP1H, "CP1 ", "cp1 ", "CP1H", "cp1h", false},
      {15, &KCP2, &KT2L, "CP2 ", "cp2 ", "CP2H", "cp2h", false},
      {16, &KDVO1, &KDVO1, "DV1T", "dv1t", "DV1T", "dv1t", false},
      {17, &KDVO2, &KDVO2, "DV2T", "dv2t", "DV2T", "dv2t", false},
      {21, &KS12, &KS12H, "CFIP", "cfip", "CFIH", "cfih", false},
      {22, &KMDOT, &KMDOTH, "CMDO", "cmdo", "CMDH", "cmdh", false},
      {23, &KD7, &KD7, "CIN1", "cin1", "CIN1", "cin1", true},
      {24, &KD8, &KD8, "CIN2", "cin2", "CIN2", "cin2", true},
      {25, &KD12, &KD12, "CVM ", "cvm ", "CVM ", "cvm ", false},
  }};
  return table;
}

}  // namespace

// Walks the linked list of statements and runs those of this property in list order, each on the
// same target, so a later statement works on what an earlier one left there.
void PROPFO(int32_t iprop, bool linslb) {
  if (!zabquel_present.PROPERTY) return;
  using formula::in_window;
  // The windows limit only the printing; the statements themselves are applied in every slab,
  // sweep and step.
  const bool ranges = in_window(IZSTEP, IZDB1, IZDB2) && in_window(ISWEEP, ISWDB1, ISWDB2) &&
                      in_window(ISTEP, ISTDB1, ISTDB2);
  const bool trace = ranges && (FLAG || zabquel_debug.DEBUG);
  const bool detail = ranges && zabquel_debug.DEBUG && zabquel_debug.PROPERTY;
  if (trace) BANNER(1, "propfo", 0);
  const PropertyStore* store = nullptr;
  for (const PropertyStore& s : property_stores())
    if (s.code == iprop) store = &s;
  // A property without its store (the layout gave it none) takes no statement.
  if (store != nullptr && (linslb ? *store->current : *store->high) > 0) {
    // Statements for code 9 are looked up under code 8, whereas the store and the titles still
    // come from the row of code 9.
    const int32_t code = iprop == 9 ? 8 : iprop;
    const int32_t target = linslb ? *store->current : *store->high;
    const std::string_view before = linslb ? store->title : store->high_title;
    const std::string_view after = linslb ? store->after : store->high_after;
    int32_t h = L0FRST;
    // The walk ends at a zero link or after NFORMS statements, so a damaged chain cannot make it
    // run forever.
    for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
      if (header_word(h, HW_KIND) != KIND_PROPERTY || header_word(h, HW_AUX) != code) continue;
      if (store->per_variable && header_word(h, HW_TARGET) != INDVAR) continue;
      // QFORM is not given the statement as an argument, so the current-statement pointer has to
      // be set before the call.
      L0FCUR = h;
      TGVAR = 0;
      if (detail) PRSLBT(target, before);
      QFORM(target, 0, detail);
      if (detail) PRSLBT(target, after);
    }
  }
  if (trace) BANNER(2, "propfo", 0);
}

// Walks the same list as PROPFO but runs nothing: it stops at the first statement with code 7
// whose target is v. Without PROPERTY statements it answers false before reading the list.
bool prandtl_statement(int32_t v) {
  if (!zabquel_present.PROPERTY) return false;
  int32_t h = L0FRST;
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) == KIND_PROPERTY && header_word(h, HW_AUX) == PRANDTL_CODE &&
        header_word(h, HW_TARGET) == v)
      return true;
  }
  return false;
}

}  // namespace braxo
