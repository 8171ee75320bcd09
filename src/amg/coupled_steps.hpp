// The steps of MIGGR at group 8 section 14 after the common part: the equation blocks that write
// the variable being solved into the coupled system, and the library call that follows the last
// equation of a solution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// The named-data item of setting `name` for solution k: the name and the two characters of k
// (a digit and a blank for k < 10): "SOLVED1 ", "RESFAC12".
std::string setting_item(std::string_view name, int32_t k);

// The whole-field coefficient stores of the variable being solved (F indices before them; 0 for
// a direction without neighbours): the neighbour links per axis (0 x, 1 y, 2 z), plus and minus
// side, the centre coefficient without the neighbour sum, and the source. They are rewritten in
// place.
struct EquationStores {
  int32_t plus[3] = {0, 0, 0};   // AE, AN, AH
  int32_t minus[3] = {0, 0, 0};  // AW, AS, AL
  int32_t ap = 0, su = 0;
};

// What the record of the current solution says.
struct SolutionShape {
  int32_t nv = 0, npts = 0, iar = 0, nc = 0, print_unit = 0;
  float linrlx = 0.0f, coeff = 0.0f;
};

// The cell counts of the grid and the step of the whole-field index per axis: cell c =
// IY + NY(IX-1) + NX NY(IZ-1).
struct CellGrid {
  int32_t n[3];
  int32_t stride[3];
  int32_t cells() const { return n[0] * n[1] * n[2]; }
};
CellGrid cell_grid();

// The momentum rows of axis `axis` (X, Y, Z momentum; Part of HYDRO), the continuity rows, the
// KE or EP row of a KEMODL pair (member 1 or 2), and a single variable's rows.
void assemble_momentum(int32_t axis, const EquationStores& s, const SolutionShape& shape);
void assemble_continuity(const EquationStores& s, const SolutionShape& shape);
void assemble_pair_member(int32_t member, const EquationStores& s, const SolutionShape& shape);
void assemble_single(const EquationStores& s, const SolutionShape& shape);

// The equations assembled since the last library call are not those of one solution (a
// variable handed to SOLVER out of turn, or its solver code changed): the message, then the stop.
[[noreturn]] void sequence_problem();

// After a block: when the solution of the current variable is complete, the sequence check, the
// operator output, the library call and the field update.
void complete_solution(const EquationStores& s, const SolutionShape& shape);

}  // namespace braxo
