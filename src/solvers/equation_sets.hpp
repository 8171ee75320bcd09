// Choosing and preparing the equation set of a solution: the stores of a slab-wise or
// whole-field set, the boundary links of the range, the minus links rebuilt from the plus links
// (RECIP), and the direct solutions of a point or a single line of cells. SOLVER, CONGRD,
// GXCGGR and GXCRGR share these steps.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "solvers/solver_state.hpp"

namespace braxo {

// Sizes of the range into e; a slab call is slab IZSTEP of the grid.
void set_range(EquationSet& e, int32_t nxa, int32_t nya, int32_t nza, bool whole);
// AP, SU and the links: the slab set (KAP..., no z links) or the whole-field set of the phase
// (IPAP... for a first-phase variable, else IPAP2...).
void select_coefficients(EquationSet& e, bool whole, bool first_phase);

// Whether the range has z links: a whole-field call with more than one slab, PARAB off.
bool has_z_links(const EquationSet& e);

// Boundary links of every slab of the range: without the x-cyclic stores the west links of the
// first and the east links of the last x-column are zeroed (and AP of the last column of a
// U-velocity set to 1.0); the south links of row 1 and the north links of the last row; with z
// links the low links of the first slab and the high links of the range's last slab. With RECIP
// the minus links are then rebuilt from the plus links, the first x-column of every slab taking
// AE of its own last column when the x-cyclic stores exist.
void prepare_links(const EquationSet& e, int32_t n);

// X := SU/(TINY + AP) over the first `cells` cells of the set.
void point_solution(const EquationSet& e, int32_t cells);
// A slab of one row (along_x) or one column solved directly over `length` cells: TRISLV with the
// plus links and the minus links (the plus links shifted by one cell with RECIP); a line of one
// cell by division over the whole slab.
void line_solution(const EquationSet& e, bool along_x, int32_t length);

// The slab's x-cyclic mark (0 when the run has no mark store).
float x_cyclic_mark(int32_t iz);

// Stops the run with a clear message when one of the named stores has no words: the layout left
// no room for it. `routine` names the solver in the message.
struct NamedStore {
  std::string_view name;
  int32_t l0;
};
void require_stores(std::string_view routine, std::initializer_list<NamedStore> stores);
// Stops the run when `words` words after l0 reach beyond `room_end`.
void require_room(std::string_view routine, int32_t l0, int64_t words, int32_t room_end);

}  // namespace braxo
