// Storage access: from a storage number to a location of the work array, and the small
// functions around it.
//
// A storage number is one of
//   1..NPHI4                a variable number or one of its copies (low, high, previous-time),
//                           found through the slab pointer table M0F;
//   NPHI4+1..NPHI4+302      word k = number - NPHI4 of the K-pointer block;
//   -24..-1                 a property code (the selector words DEN1, IDRH1, ... hold them);
//   below -24               a negated location -L, handed back as L.
// L0F(number) is the location L0 just before the array's first word: cell I of the current
// slab is F[L0+I], cell (IX, IY) is F[L0 + (IX-1)*NY + IY]. A storage number that has no
// storage is reported with a dump of the state and ends the run with an error stop.
#pragma once

#include <cstdint>

namespace braxo {

// ---- Storage numbers and locations -------------------------------------------------------------
int32_t L0F(int32_t n);

int32_t ISTOF(int32_t n);   // stored-variable number of variable n (0: not stored)
int32_t ISOLF(int32_t n);   // solved-variable number of variable n (0: not solved)
int32_t NSTVAR(int32_t k);  // variable number of the k-th stored variable
int32_t NSLVAR(int32_t k);  // variable number of the k-th solved variable
int32_t L0WF(int32_t n);    // location of the whole-field store of stored variable n
int32_t L0WFZ(int32_t n, int32_t k);  // location of slab k of that store
float STRSOF(int32_t n);    // the solver's residual-table values of solved variable n
float TTRSOF(int32_t n);
inline int32_t IVALF(int32_t i) { return i; }

// ---- One cell of a stored array (NY cells per column) ------------------------------------------
float FVALXY(int32_t n, int32_t iy, int32_t ix);
int32_t LOCXY(int32_t n, int32_t iy, int32_t ix);
float FVALI(int32_t n, int32_t i);
int32_t LOCI(int32_t n, int32_t i);
float FVALC(int32_t n);     // at the current cell of the user's routine
int32_t LOCC(int32_t n);

// ---- Negated locations: results that can be passed wherever a storage number is expected -------
int32_t LNEG(int32_t n);
int32_t LNEGN(int32_t n);             // one cell north (IY+1)
int32_t LNEGS(int32_t n);             // one cell south (IY-1)
int32_t LNEGE(int32_t n);             // one column east (IX+1)
int32_t LNEGW(int32_t n);             // one column west (IX-1)
int32_t LNEGK(int32_t n, int32_t k);  // slab k of a whole-field array
int32_t LNEGK2(int32_t n, int32_t k);
int32_t LOCSLB(int32_t n, int32_t k); // slab k of a whole-field array, not negated
// The next (high) and previous (low) slab, and slab iz relative to the current slab IZSTEP. An
// argument in -M0F(NPHI4)..-1 is taken as a negated location and moved by NJ*NXNY words per slab;
// any other argument is a storage number.
int32_t LNEGH(int32_t n);
int32_t LNEGL(int32_t n);
int32_t LNEGZ(int32_t n, int32_t iz);
// Previous-time-step value of variable n; a variable without the transient term is an error.
int32_t LOLDF(int32_t n);

// Withdrawn: reports that it is and stops the run.
[[noreturn]] void ONLYIF(int32_t a, int32_t b, int32_t c);

}  // namespace braxo
