// The two linear programs that give the element-potential solver its starting distributions, both
// solved by a revised simplex method on the work arrays.
#pragma once

#include <cstdint>

#include "chemlib/equilibrium/solver_layout.hpp"

namespace braxo {

// The distribution of the atoms among the species with the least cost sum c_j * n_j under the
// atom balances. Variables: the species 1..NS and one artificial variable per atom type, NS+1 ..
// NS+NA (their mols and statuses at those positions of SMOLS and KSTAT).
//   mode 0: c_j = GRT(j); phase 1 drives the artificial variables out and decides the independent
//           atoms (KINDA: the independent ones first, NB of them) and the basis KBASIS; phase 2
//           minimises the cost; the simplex multipliers become ELPOT.
//   mode 1: as mode 0 with c_j = GRT(j) - ln(mols of j's phase) (the smallest positive phase mols
//           for a phase without mols, HUGE when none has any); ELPOT is left alone.
//   mode 10 + j: one exchange that brings species j into the current basis, from the basis mols
//           BMOLS. When no basis variable limits the exchange, the basis, SMOLS of the basis and
//           ELPOT stay as they are and KERR is 0: the initializer then finds no new basis species
//           and keeps its best estimate.
// KERR 0; 1 after more than 2*(NA+NS) passes of a phase (" Too many passes in SJISMP" after a
// blank line when KMON > 0) or a species number outside 1..NS in mode 10 + j; 3 when a population
// cannot be formed from the species; SJLSOL's code for a singular basis.
void SJISMP(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, EquilibriumNames KNAMA,
            EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK, int32_t mode);

// Redistribution of the atoms towards target mol fractions. On entry the species to be brought in
// have status +-2 and their targets in XMOL; each basis species has status 1, or -1 when it is to
// leave (one for each species marked 2); BMOLS, BINV and PMOLS are current. The program maximises
// the mols brought in under the conditioned atom balances, then writes SMOLS (every species not
// listed gets 0), PMOLS, KBASIS and the statuses (1 for the new basis, 0 for the others listed).
// KERR 0; 1 when more species are listed than 2*NAMAX, when the positive statuses are not NB, or
// after 2*(listed) passes (" Too many passes in SJISRD" after a blank line when KMON > 0);
// SJLSOL's code for a singular system. After a failure SMOLS (and, on a second attempt, the
// statuses and PMOLS) are no distribution: the initializer puts SMOLS, KSTAT and KBASIS back.
void SJISRD(int32_t NAMAX, int32_t NIWORK, int32_t NRWORK, int32_t* IWORK, double* RWORK);

}  // namespace braxo
