// Bracket subscripts of a statement text: U1[i&j&k] is written INDX(U1&i&j&k) for the compiler.
#pragma once

#include <string>

namespace braxo {

// Rewrites every "operand[indices]" of the text (1000 characters) into INDX(operand&i&j&k), with
// missing or empty indices 0; stops the run when the text would grow beyond 1000 characters.
void INDXFN(std::string& text);

}  // namespace braxo
