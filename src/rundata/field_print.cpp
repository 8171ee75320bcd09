// PRDATM: which cells of a printed field are blanked because they lie in solid, porous or empty
// material, and from which material number on.
#include "rundata/field_print.hpp"

#include <initializer_list>

#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo {
namespace {

bool named(int32_t n, std::initializer_list<const char*> names) {
  for (const char* s : names) {
    if (NAME[n] == s) return true;
  }
  return false;
}

// A variable number word that names n (such words hold 0 or a property code when unset).
bool is(int32_t word, int32_t n) { return word > 0 && word == n; }

}  // namespace

MaterialBlanking material_blanking(int32_t n) {
  MaterialBlanking b{true, SOLPRP};
  if (n < stdvar::R1) {
    // Pressures and velocities: blanked only while the solid-stress model does not solve in
    // the solid.
    b.marked = !STRAIN;
  } else if (n > MAX_NPHI || named(n, {"EMIS", "BLOK"}) || is(HPOR, n) || is(NPOR, n) ||
             is(EPOR, n) || is(VPOR, n) || is(IPRPS, n)) {
    b.marked = false;
  } else if (named(n, {"T3", "TEM1", "TEM2", "SPH1", "SPH2", "KOND"}) || n == stdvar::H1 ||
             n == stdvar::H2 || is(DEN1, n) || is(DEN2, n) || is(IPRL, n)) {
    // Heat flows in solids and porous material: only empty cells are blanked.
    b.threshold = PORPRP - 0.1f;
  } else if (named(n, {"TMP1"})) {
    b.threshold = VACPRP - 0.1f;
  } else if (STRAIN) {
    b.threshold = PORPRP - 0.1f;
    if (named(n, {"IMB1", "PCOR"}) || NAME[n].view().substr(0, 3) == "EPS" ||
        NAME[n].view().substr(0, 3) == "STR") {
      b.marked = false;
    }
  }
  return b;
}

void PRDATM(int32_t n) {
  const MaterialBlanking b = material_blanking(n);
  print_mark_flag = b.marked;
  saved_solid_threshold = SOLPRP;
  SOLPRP = b.threshold;
}

}  // namespace braxo
