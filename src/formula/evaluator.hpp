// The formula evaluator: QFORM runs one compiled statement at one call point of the solution
// cycle; FRMLIM keeps the pool of its ten temporary slabs; FNLMT clips a result to the target
// variable's limits.
#pragma once

#include <cstdint>

namespace braxo {

// Evaluates the current statement L0FCUR into its target over the selected cells of its patch:
// target 0 the run scalar TGNAME, < 0 variable -target, > 0 the one-slab store at that pointer.
// slabsel <= 0 evaluates the operands -slabsel slabs above (OLDSEL); a positive value acts as 0.
// The patch range comes back as it was, also when a stop unwinds.
void QFORM(int32_t target, int32_t slabsel, bool debug);

// mode 0: every temporary free; mode 1: out := minus the pointer of a free temporary, an
// eleventh at once stops the run ("Very compound formula."); mode 2: the temporary whose negated
// pointer is `slot` is free again.
void FRMLIM(int32_t mode, int32_t slot, int32_t& out);

// Clips field n over the current patch range to lo..hi; a limit at or beyond 1.0E10 in
// magnitude is unset.
void FNLMT(int32_t n, float lo, float hi);

}  // namespace braxo
