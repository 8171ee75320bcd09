// The fresh start of the element-potential iteration and the estimates it shares with the
// iteration: the basis inversion, phase mols and mol fractions from species mols, the
// element-potential estimate with its partner search, and the initializer's settling test.
//
// All arguments are as everywhere in the solver: array bounds (NAMAX, NSMAX, NIWORK, NRWORK) that
// only dimension, the name arrays, and IWORK/RWORK laid out by the last SJSET. Results are items
// of the arrays, with the status in KERR.
#pragma once

#include <cstdint>

#include "chemlib/equilibrium/solver_layout.hpp"

namespace braxo {

// Fresh-start initialization: excludes the species of absent atom types (not of the electron
// "E-"), chooses a basis by SJISMP, then estimates element potentials and brings species into the
// distribution until it settles (SJEPOT, SJISMP one exchange, SJISRD). KERR 0 with a basis (NB,
// KINDA, KBASIS, KSTAT), BINV, BMOLS, SMOLS, PMOLS, XMOL and ELPOT; 3 when no atom is independent;
// otherwise the code of a failing SJISMP, SJBINV or SJEPOT. Giving up a redistribution (x >= 1,
// redistribution failed, too many) is no failure: the iteration starts from the distribution
// reached.
void SJINIT(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMA,
            EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK);

// BINV, the transpose of the inverse of the basis composition matrix A(k, j) = atoms of row j's
// type in basis species k, and BMOLS = BINV * populations (cleaned). FLAG < 1 forces the work;
// FLAG >= 1 skips it when KBASIS equals KBASPR in all NB rows. KERR 0, or 1 when A is singular.
void SJBINV(int32_t NIWORK, int32_t NRWORK, int32_t* IWORK, double* RWORK, int32_t FLAG);

// PMOLS from SMOLS phase by phase, XMOL = SMOLS / PMOLS (0 in a phase without mols); with KMON > 1
// the estimated distribution is printed.
void SJPMX(int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMS, int32_t* IWORK,
           double* RWORK);

// Element potentials. MODE 0: the estimate with partner search, repeated while partners change
// (at most NB+1 passes); VBEST and JBEST name the best species to bring in (JBEST 0: none). MODE 1:
// the potentials that reproduce the present mol fractions of the basis species, one solve.
// KERR 0; 4 when a basis species of a row without mols has no partner (it is excluded); 1 when a
// system is singular.
void SJEPOT(int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMS, int32_t* IWORK,
            double* RWORK, int32_t MODE, double& VBEST, int32_t& JBEST);

// Partner search for basis row K: JNEG, the free species of negative conditioned coefficient CK
// with the largest potential gain; JPOS, the species of a phase with mols with the largest gain,
// VPOS its gain over the basis species (JPOS 0 and VPOS -HUGE when none; JPOS 0 when VPOS <= 0).
void SJPART(int32_t NIWORK, int32_t NRWORK, int32_t* IWORK, double* RWORK, int32_t K,
            int32_t& JNEG, double& CK, int32_t& JPOS, double& VPOS);

// True when the initializer's distribution has settled: no species changed class (status 0 or 4
// against any other) since KSTSV3, and every species being brought in (status 2) has a mol
// fraction within 0.8..1.2 of XMSV.
bool SJDCNV(int32_t NIWORK, int32_t NRWORK, int32_t* IWORK, double* RWORK);

}  // namespace braxo
