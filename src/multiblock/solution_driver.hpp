// The per-variable solution of the unstructured method (SOLVUN, at group 8 section 14 in place of
// the standard solver) and the pointer selections of the phase being solved.
//
// SOLVUN decides which pieces act on the assembled coefficients, with which phase's stores, and
// what becomes of the correction that CRJLUN solves from zero. An ordinary variable leaves it in
// KSOL, the store from which its caller adds it to the field (K3PHI in a whole-field pass; KD7,
// which the slab solve adds, in a run of one slab, whose variables are solved slab by slab); the
// pressure, the Cartesian components, the members of a two-phase pair and the volume fractions
// are corrected by the method itself, which leaves KSOL cleared. A skipped variable (a converged
// component, the pressure before any component was solved, WC1 under z-lumping, the phase-1
// member of a pair) leaves KSOL all zero.
#pragma once

namespace braxo {

void SOLVUN();
// The coefficient and solution stores of phase 1 (true) or 2 into PHCOEF, KSOL and KRES.
void UNPHPT(bool first);
// K3SU..K3AS := the column of PHCOEF of the phase; the phase flag (mb_first_phase) follows, so
// that the link sums read that phase's sub-face coefficients.
void UNK3PT(bool first);
// The per-face pointer groups of the phase: its face fluxes, and with MBON where each face's
// records start in its sub-face stores.
void UNFCPT(bool first);

}  // namespace braxo
