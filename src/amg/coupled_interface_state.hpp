// The state of the coupled-solver interface MIGGR between its calls, and the stores it makes.
//
// Solution records, store PMIGL: 23 words per solution k at 23(k-1)+1 .. 23k: word 1 LINRLX,
// words 2..23 the control words MGSOLV receives (NX, NY, NZ, NV, NPTS, +-LUPRT, ICYCLE, NBGRID,
// LITER, NBRELAX, 1.0, IGMRES, IPRECO, IAR, ISM, RESFAC, RELAX, COEFF, NBPRER, idbgop, ITYPE,
// IGMS). Variable lists, store LBMIGL: 10 words per solution holding variable numbers, the
// solution's own first, then 0 (a HYDRO list ends with R1 when the run has R1).
//
// Coupled stores shared by every solution, each as long as the largest solution needs (N =
// NX NY NZ cells): AMGL the operator A(NC, NPTS, cells), XMGL the solution X(NV, cells) (scratch
// during the assembly), SMGL the right-hand side, RMGL the residual (between library calls it
// also holds the face-area fields DUDP, DVDP, DWDP, N words each), WMGL the library's work
// array (scratch during the assembly).
#pragma once

#include <cstdint>

#include "rundata/layout/work_array.hpp"

namespace braxo {

// Reset at group 1 section 0 of every run; the stores live for the run.
struct CoupledSolverState {
  bool hydro = false, kemodl = false;  // a HYDRO / KEMODL solution exists
  int32_t NMIGSL = 0;                  // solution records 1..NMIGSL
  // F indices before the stores; 0 while not made.
  int32_t pmigl = 0, lbmigl = 0, amgl = 0, xmgl = 0, smgl = 0, rmgl = 0, wmgl = 0;
  int32_t dudp = 0, dvdp = 0, dwdp = 0;
  int32_t work_length = 0;  // length of WMGL
  // Debug settings of the named-data set RARUR.
  bool dbgmgl = false, dbgalgo = false;
  int32_t iprtop = 0, idbgop = 0;
  // Equations assembled since the last library call (momentum counts 2).
  int32_t NEQSEQ = 0;
  // The current call: the solution and the position of INDVAR in its list (both from 1).
  int32_t ISOL = 0, position = 0;
  // The cell whose pressure ties the level of a closed domain (0: an open domain, whose fixed
  // pressures hold the level), found when the continuity rows are assembled.
  int64_t level_cell = 0;
};
inline CoupledSolverState coupled_solver;

inline constexpr int32_t RECORD_WORDS = 23, LIST_WORDS = 10;

// Word w (1..23) of solution record k.
inline float& solution_word(int32_t k, int32_t w) {
  return F[coupled_solver.pmigl + RECORD_WORDS * (k - 1) + w];
}
// Position p (1..10) of the variable list of solution k.
inline float& list_word(int32_t k, int32_t p) {
  return F[coupled_solver.lbmigl + LIST_WORDS * (k - 1) + p];
}

}  // namespace braxo
