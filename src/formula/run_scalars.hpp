// Run scalars and geometry by name: the vocabulary of names a formula may read that are not
// stored variables (settings, run-state words, per-slab tables, geometry stores, the velocity of
// formula-driven moving objects, MAKE stores), and the names a statement may assign.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Loads operand entry k from the name: a real or integer constant, or a field (L0); stops the
// run for a name that is in no row and no MAKE entry.
void SCLINT(std::string_view name, int32_t k);

// The name reads one value whatever the slab: a run setting or run-state word, or a MAKE scalar
// (not a stored variable, a per-slab table, a geometry store or a MAKE block).
bool names_one_value(std::string_view name);

// Assigns the scalar in entry 1 to the MAKE scalar SCLLOC or to the target named TGNAME.
void SCLREA();

// Folds the maximum (mode 1) or minimum (other) of the statement's field result (entry 1) over
// the selected cells of slab IZSTEP into the target, which a slab without a selected cell leaves
// as it is. The range's first slab starts afresh and each later slab goes on from the target's
// value: the target ends with the extreme over every selected cell of the range, joined by its
// value before the statement when the range's first slab selects no cell.
void SCLNAM(int32_t mode);

// Fills the slab at p with the velocity that the joints of the current formula object give its
// cells (the target's component, averaged over the object's joints); 0.0 elsewhere.
void SETVLI(int32_t p);

// The no-storage stop of an operand name; `unknown` when no store of any kind has that name,
// which the stop then says.
[[noreturn]] void operand_without_storage(std::string_view name, bool unknown = false);

// The storage number of the field of entry i: a temporary's negated pointer as it stands, a
// stored field's pointer negated.
int32_t field_storage_number(int32_t i);

}  // namespace braxo
