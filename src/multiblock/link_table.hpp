// The cell-type codes and the link table of the multi-block method.
//
// The code of a cell is a product of primes kept as a real in the first NX*NY*NZ words of KCTYP:
// 1.0 a cell of a block, 101.0 an excluded cell, times the link prime of each linked face, times
// the reversal prime of a reversed link, times 41 on a sliding-link patch's first row. LNKSET
// records, per cell and face, the signed first and last far cells A, B in LNKA(d), LNKB(d) (the
// first link found for a face is kept); LNKPAK compacts them into four-word entries after the
// codes and lays out the sub-face stores and their run-length pairs for faces with more than one
// far cell (nsub words per face, one per far cell in the walk IZ, IX, IY).
#pragma once

#include <cstdint>

namespace braxo {

void MBPRIM();
// First domain whose box holds the cell (inside true), else 0 (inside false).
void FNDDOM(int32_t ix, int32_t iy, int32_t iz, int32_t& idom, bool& inside);
// The cell lies in the region of a partial volume link of domain idom.
bool INVOLK(int32_t idom, int32_t ix, int32_t iy, int32_t iz);
// Partner domain and slot of slot k of domain d; a partner that names no slot back stops the run
// naming the patch.
void LNKPRT(int32_t d, int32_t k, int32_t& dp, int32_t& kp);
// Refinement ratios and the mapped cell of a volume link (flag false: d is the fine domain).
void LNKMAP(bool flag, int32_t ix, int32_t iy, int32_t iz, int32_t d, int32_t k, int32_t& r1,
            int32_t& r2, int32_t& r3, int32_t& idx);
// Records the link of face |code| of cell l unless that face has one.
void LNKPUT(int32_t l, int32_t code, int32_t a, int32_t b);
// The links of one cell of domain d: face links (pass false) or volume links (pass true).
void LNKSET(int32_t d, int32_t ix, int32_t iy, int32_t iz, bool pass);
// Compacts LNKA/LNKB into the link table and lays out the sub-face stores.
void LNKPAK();

}  // namespace braxo
