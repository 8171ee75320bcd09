// Words shared by the linear-equation solvers: the flags of the variable being solved, the
// pointer words of the current equation set that the kernels read, and the quantities of the
// built-in iteration that SOLVER keeps between calls.
//
// An equation set is held in difference form: AP is the cell's own coefficient without the sum of
// its links, the links AE, AW, AN, AS, AH, AL are non-negative, and a cell satisfies
//   AP*X = sum over the neighbours of a_nb*(X_nb - X) + SU.
// The full diagonal AP + sum of the links is never stored and never formed by subtraction.
// Cell c of the solved range is IY + (IX-1)*NYA + (IZ-1)*NXA*NYA.
#pragma once

#include <cstdint>

#include "assembly/assembly_words.hpp"
#include "rundata/solver_iteration.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- Flags of the variable being solved ---------------------------------------------------------
// Set by SOLVER and CONGRD at entry; read by the other solvers and by group 8 section 14.
inline Logical SLBSOL;  // solved slab by slab
inline Logical SOL;     // not point-by-point
// UVLCTY (U1 or U2) and VVLCTY (V1 or V2) are the assembly's words, set here too.
inline Logical USER;    // the user-solver hook has solved the equations

// ---- The current equation set -------------------------------------------------------------------
// F-array locations before the first word of each array (0: absent). SOLVER fills them; the
// factorisation, sweep, residual and block-correction kernels and BPCOEF read them.
struct EquationSet {
  int32_t ap = 0, su = 0;
  int32_t ae = 0, aw = 0, an = 0, as = 0, ah = 0, al = 0;
  int32_t x = 0;  // solution (the correction)
  int32_t r = 0;  // residual; a negated word asks RESID3 for the first and last x-columns only
  int32_t d = 0;  // reciprocal pivots
  int32_t ue = 0, un = 0, uh = 0;  // scaled upper links: AE, AN, AH times the cell's D
  int32_t lw = 0, ls = 0, ll = 0;  // scaled lower links: AW, AS, AL times the neighbour's D

  int32_t nxa = 1, nya = 1, nza = 1;  // cells along x and y, slabs of the range
  int32_t nslab = 1;                  // cells of one slab of the range
  int32_t ncell = 1;                  // cells of the range
  int32_t iz0 = 0;                    // grid slab before the range's first slab
  bool whole = false;                 // whole-field call
  int32_t dim = 3;                    // 1, 2 or 3 (directions with more than one cell)

  // A two-dimensional problem is solved in the plane of its two directions with more than one
  // cell: direction 1 has unit stride (y, or x when NYA = 1), direction 2 the stride n1.
  int32_t lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;      // minus and plus links
  int32_t lo1d = 0, hi1d = 0, lo2d = 0, hi2d = 0;  // their scaled links
  int32_t n1 = 1, n2 = 1;
};
inline EquationSet solver_set;

// Variable number of the BLOK field of the user-set block correction; -999 once the correction
// has been refused for the run.
inline int32_t IFIBLK = 0;
inline const PerRun solver_state_per_run{SLBSOL, SOL, USER, solver_set, IFIBLK};

// The per-run state of the solvers back to its start (the run set-up calls it).
void reset_solver_run_state();

}  // namespace braxo
