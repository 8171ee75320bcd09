// The formula language's PROPERTY statements as the property routing applies them.
#pragma once

#include <cstdint>

namespace braxo {

// Applies, in list order, the PROPERTY statements of property code `iprop` to its store of the
// current slab (linslb true) or of the high slab (false; the codes without a high-slab store
// write their one store). Codes 7, 8, 9 and 23 take only the statements of variable INDVAR;
// code 9 takes those of code 8.
void PROPFO(int32_t iprop, bool linslb);

// True when a PROPERTY statement sets PRNDTL(v): v's laminar Prandtl number is then a field of
// the slab, the statement's value in its cells and the setting's elsewhere.
bool prandtl_statement(int32_t v);

}  // namespace braxo
