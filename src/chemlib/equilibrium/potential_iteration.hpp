// The element-potential iteration at fixed temperature and pressure.
//
// SJSOLV adjusts one element potential per independent atom (ELPOT) and the mols of each phase
// (PMOLS) until every species' mol fraction follows from the potentials, the atom populations are
// met and each phase's mol fractions sum to one. It works on the dual function
//   W = sum over phases of N_m * Z_m - sum over rows of ELPOT(k) * POPATM(KINDA(k)),
// minimised over the potentials and maximised over the phase mols, by four kinds of step:
// steepest descent of W on the potentials (mode 1), Newton-Raphson on the potentials (mode 2),
// full Newton-Raphson on potentials and phase mols (mode 3), and steepest ascent of W on the phase
// mols (the phase step). With KMON > 1 the problem, every pass and every step are printed on
// LUOUT.
//
// The phase error of a pass is the largest of |Z_m - 1| over the phases that take part and of
// Z_m - 1 over the phases that do not but whose mol fractions sum to 1 or more: a phase standing
// out of the iteration never hides the error of one in it.
//
// Kept between calls (for the run): the basis size of the last fresh start, the last W, the most
// recent descent step length and the last gradient lengths. Nothing is allocated.
#pragma once

#include <cstdint>

#include "chemlib/equilibrium/solver_layout.hpp"

namespace braxo {

// INIT non-zero: fresh start through SJINIT; zero: re-start from the potentials, phase mols and
// basis in the arrays (SJEPOT mode 1). KERR 0 converged; 1 non-positive curvature of a descent
// step, or a zero phase-mol gradient while the conditioned error is 1.0E-8 or more; 2 a pass
// beyond the 200th, or W rising in more than ten successive descent passes; other codes of
// SJINIT or SJEPOT as they come. KPASS counts the passes.
void SJSOLV(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMA,
            EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK, int32_t INIT);

// Repairs the all-zero rows among the first NB rows of AMAT (columns 1..N): such a row gets the
// basis species' atoms of the rows' types and 0 beyond column NB, with RHS 0.
void SJFIXR(int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMS,
            int32_t* IWORK, double* RWORK, int32_t N);

// After a phase appeared or vanished (KPHNEW): the species of a vanished phase are excluded, the
// others freed, and the basis chosen again by SJISMP mode 1. Accepted (KERR 0, BINV recomputed)
// when the number of independent atoms stays; refused (KERR non-zero) otherwise or when SJISMP
// fails, with NB, KINDA, KBASIS and the statuses put back as they were.
void SJPHCK(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMA,
            EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK);

}  // namespace braxo
