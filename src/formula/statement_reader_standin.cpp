// Stand-in for the formula front end until it is built: no statement is read or compiled, and no
// INITIAL statement acts; a case without formulas is unaffected.
#include "formula/initial_values.hpp"
#include "formula/statement_reader.hpp"

namespace braxo {

void PREZAB() {}
void INITFO() {}

}  // namespace braxo
