// Operand resolution at evaluation time: the name of a field operand into a work-array pointer for
// the slab being evaluated, and the IF part of the current statement into its cell selection.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Resolves operand i (kind 3) named `name` into L0(i): a variable's store (by the operation in
// front of it: previous-time copy, neighbour, residual, correction, coefficient, exchange
// coefficient) for the slab evaluated; any other name through SCLINT.
void OPRADR(std::string_view name, int32_t i);

// Evaluates the IF part of the current statement for the current slab and patch range into the
// statement's selection bit; IFNODO when no cell stays selected.
void OPRUNP(bool debug);

// The debug lines of the operand entries 1..n ("number of operand=" before those of entry n).
void print_operand_entries(int32_t n);

// Entries j..j+c-1 of the n entries removed after the operation at j, c by the operation's
// code; n and every OPLINK(1..m) above j follow.
void remove_consumed_entries(int32_t j, int32_t& n, int32_t m);

}  // namespace braxo
