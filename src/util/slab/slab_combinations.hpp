// Slab combination, division and transfer primitives: element-wise sums, differences, products,
// quotients, means, positive and negative parts and conditional updates of two or more slab
// stores, and transfers of amounts between a cell and its neighbour.
//
// The conventions are those of the slab primitives (slab_primitives.hpp): I = 1..NXNY, L the
// result store, A..G operand stores, X and Y REAL constants, N a count; element I of every
// operand is read before element I of any result is written.
//
// Divisions marked T (RDIVTNXY, MDVTNXY), DIVNXY, HARMNXY, WAVGNXY and the harmonic AVGNXY add
// TINY to the denominator after forming it: no absolute value, sign test or lower bound, so a
// denominator of -TINY still divides by zero. SBDVNXY, ADDDVNXY and RDIVNXY divide by the raw
// value. A division by zero gives the floating-point result; it raises no error.
#pragma once

#include <cstdint>

namespace braxo {

// ---- Sums and differences ----------------------------------------------------------------------
void ADDNXY(int32_t l, int32_t a);                        // L = L + A
void ADDN(int32_t l, int32_t a, int32_t n);
void ADDSTR(int32_t l, int32_t a, int32_t n, int32_t k);  // strided, N elements, stride K
void ADD2NXY(int32_t a, int32_t b, int32_t c, int32_t d);  // A += B, C += D
void ADD3NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g);
void ADD22NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g);  // A += B + C, D += E + G
void ADDABNXY(int32_t l, int32_t a, int32_t b);           // L = L + A + B
void PLUSNXY(int32_t l, int32_t a, int32_t b);            // L = A + B
void APBNXY(int32_t l, int32_t a, int32_t b);             // the same as PLUSNXY
void PLS3NXY(int32_t l, int32_t a, int32_t b, int32_t c);  // L = A + B + C
// Triples (R, P, Q): R = P + Q for each of the three.
void TRIPLS(int32_t r1, int32_t p1, int32_t q1, int32_t r2, int32_t p2, int32_t q2, int32_t r3,
            int32_t p3, int32_t q3);
void ADDCNXY(int32_t l, float x);                         // L = L + X
void ADDANXY(int32_t l, int32_t a);                       // L = L + ABS(A)
void ADIFNXY(int32_t l, int32_t a);                       // L = ABS(L - A)
void AXABNXY(int32_t l, int32_t a, float x);              // L = L + X*ABS(A)
void AXPYNXY(int32_t l, int32_t a, float x);              // L = L + X*A
// L = MAX(MIN(L + X*A, VMAX), VMIN); with FLAGS > 0 the cells whose flag word F(FLAGS+I) has
// the solid bit (13) keep their values.
void add_increments_clipped(int32_t l, int32_t a, float x, float vmin, float vmax, int32_t flags);
void ADDSCNXY(int32_t l, int32_t a, float x);             // L = X*(L + A)
void ADDMNXY(int32_t l, int32_t a, int32_t b);            // L = L + A*B
void ADDAMNXY(int32_t l, int32_t a, int32_t b);           // L = L + ABS(A*B)
void ADDM2NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g);  // A += B*C, D += E*G
void ADPMNXY(int32_t a, int32_t b, int32_t c, int32_t d);  // A += B, C += B*D
void ADDDFNXY(int32_t l, int32_t a, int32_t b, int32_t c);  // L = L + A*(B - C)
void ADDDF2NX(int32_t l, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);  // + D*(E - C)
void ADDDVNXY(int32_t l, int32_t a, int32_t b);           // L = L + A/B (no guard)
void ADDGENXY(int32_t l, int32_t b, float x, float y);    // L = L + Y where B >= X
void ADDLTNXY(int32_t l, int32_t b, float x, float y);    // L = L + Y where B < X
void ADDMLT(int32_t l, int32_t a, int32_t b, float x, float y);  // L = L + A*Y where B < X
// L = L + MAX(A, 0.0), I = 1..N; a negative pointer -A stands for the negated store at A.
void ADDPOSN(int32_t l, int32_t a, int32_t n);
void SUBNXY(int32_t l, int32_t a);                        // L = L - A
void DIFNXY(int32_t l, int32_t a, int32_t b);             // L = A - B
void SUBMNXY(int32_t l, int32_t a, int32_t b);            // L = L - A*B
void SBDVNXY(int32_t l, int32_t a, int32_t b, int32_t c);  // L = (A - B)/C (no guard)
void DFMLNXY(int32_t l, int32_t a, int32_t b, int32_t c);  // L = (B - C)*A
void DFMLINXY(int32_t l, int32_t a, int32_t b);           // L = (A - B)*L

// ---- Products and quotients --------------------------------------------------------------------
void PRODNXY(int32_t l, int32_t a, int32_t b);            // L = A*B
void TIMESNXY(int32_t l, int32_t a, int32_t b);           // the same as PRODNXY
void PROD3NXY(int32_t l, int32_t a, int32_t b, int32_t c);
void PROD4NXY(int32_t l, int32_t a, int32_t b, int32_t c, int32_t d);
void MULNXY(int32_t l, int32_t a);                        // L = L*A
void MULN(int32_t l, int32_t a, int32_t n);
void MUL2NXY(int32_t a, int32_t b, int32_t c, int32_t d);
void MUL3NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g);
void MULANXY(int32_t l, int32_t a);                       // L = L*ABS(A)
void MULLTNXY(int32_t l, int32_t a, int32_t b, float x);  // L = L*A where B < X
void FILXMNXY(int32_t l, int32_t a, int32_t b, float x);  // L = X and A = X*B
// L = A/(B + TINY). With the debug switch TEST the result is checked by CHKBIG, which stops the
// run with a report naming DIVNXY when a quotient is too big.
void DIVNXY(int32_t l, int32_t a, int32_t b);
void RDIVNXY(int32_t l, float x, int32_t a);              // L = X/A (no guard)
void RDIVTNXY(int32_t l, int32_t a, float x);             // L = X/(A + TINY): constant third
void MDVTNXY(int32_t l, int32_t a, int32_t b, int32_t c);  // L = A*B/(C + TINY)

// ---- Means -------------------------------------------------------------------------------------
// L >= 0: L = (A + B)*0.5. L < 0: the store at -L receives 2*A*B/(A + B + TINY).
void AVGNXY(int32_t l, int32_t a, int32_t b);
void HARMNXY(int32_t l, int32_t a);                       // L = 2*L*A/(L + A + TINY)
void WAVGNXY(int32_t l, int32_t a, int32_t b, int32_t c, int32_t d);  // (A*C + B*D)/(A + B + TINY)

// ---- Positive and negative parts, selections ---------------------------------------------------
void POSNXY(int32_t l, int32_t a);   // L = MAX(A, 0.0); negative pointer: negated store
void NEGPNXY(int32_t l, int32_t a);  // L = MIN(A, 0.0); negative pointer: negated store
void POS2NXY(int32_t a, int32_t b, int32_t c, int32_t d);
void SELNXY(int32_t l, int32_t a, int32_t b, int32_t c);   // L = A where C >= 0.0, else B
void CPYLTNXY(int32_t l, int32_t a, int32_t b);            // L = A where B <= TINY
void CPYLT2NX(int32_t l, int32_t a, int32_t b, int32_t c);  // L = A where B, C <= TINY
void ZLT2NXY(int32_t a, int32_t b, int32_t c, int32_t d);  // A = 0 where B < TINY; C likewise D

// ---- Neighbours and transfers ------------------------------------------------------------------
void VMNBR(int32_t ndir, int32_t l, int32_t a);   // L = A - (A at the neighbour in NDIR)
void NBRMV(int32_t ndir, int32_t l, int32_t a);   // L = (A at the neighbour) - A
// Face mean of each value and its neighbour in NDIR (work store KDSTAG); harmonic when L < 0.
void FACAVG(int32_t ndir, int32_t l, int32_t a);
void XFERNXY(int32_t a, int32_t b, int32_t c);    // A = A + C, B = B - C
void SPLTPN(int32_t a, int32_t b, int32_t c);     // p = MAX(C, 0): A += p, B += p - C
// The amount in A moves from each cell to its neighbour in direction N (neighbour table of the
// layout): F(L+J) += F(A+I), then F(L+I) -= F(A+I). A cell that is its own neighbour keeps its
// value exactly.
void XFRLNK(int32_t n, int32_t l, int32_t a);
// As XFRLNK for the positive part p = MAX(a, 0): F(L+J) += p, then F(L+I) += p - a, the
// magnitude of a negative part staying at the cell.
void XFRLNKP(int32_t n, int32_t l, int32_t a);
// Over the NXNYST cells: A = the magnitude of the negative part of C; the positive part is
// assigned to the north (IDIR = 1) or east neighbour in B, cyclically over the slab.
void SPLTNB(int32_t idir, int32_t a, int32_t b, int32_t c);

}  // namespace braxo
