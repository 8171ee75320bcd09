// Slab vector primitives: copy, fill, zero, scale, negate, sum, bound, relax and spread slab
// stores of the work array, given their storage pointers.
//
// A store with pointer L occupies F(L+1), F(L+2), ... . Members ending in NXY run over
// I = 1..NXNY (the current block length of the storage-state block, normally NX*NY but set to
// other lengths by the storage routines); members ending in N take the count N; STR members
// run over N elements with stride K. A count of 0 or less does nothing (a sum is then 0.0).
// The stored slab layout is NXST columns of NYST cells, cell I = IY + (IX-1)*NYST.
//
// Copies, fills, zeroing and selections move the 32-bit word unchanged, so they serve integer
// and bit-pattern words too. Arithmetic is single precision, one result per element; sums
// accumulate in their REAL result in increasing index order. In the element-wise members the
// result store may be an operand store: element I of every operand is read before element I of
// the result is written. Pointers are not checked: a pointer of 0 addresses the guard words.
#pragma once

#include <cstdint>

namespace braxo {

// The value that marks blocked cells in slabs prepared for print-out; the value checks and the
// extreme-value searches skip it, the print-outs show it as dots.
inline constexpr float SOLID_MARKER = -1.234E-11f;

// ---- Copies (word copies) ----------------------------------------------------------------------
void CPYNXY(int32_t l, int32_t a);
void COPYN(int32_t l, int32_t a, int32_t n);
void CPY2NXY(int32_t a, int32_t b, int32_t c, int32_t d);
void CPY3NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g);
void COPY3N(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g, int32_t n);
void CPY4NXY(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t g, int32_t h,
             int32_t o);
void CPYSTR(int32_t l, int32_t a, int32_t n, int32_t k);

// ---- Fills and zeroing -------------------------------------------------------------------------
void FILLNXY(int32_t l, float x);
void FILLN(int32_t l, float x, int32_t n);
void ZERNXY(int32_t l);
void ZERON(int32_t l, int32_t n);
void ZER2NXY(int32_t a, int32_t b);
void ZER3NXY(int32_t a, int32_t b, int32_t c);
void ZERO3N(int32_t a, int32_t b, int32_t c, int32_t n);
void ZER4NXY(int32_t a, int32_t b, int32_t c, int32_t d);
void ZERSTR(int32_t l, int32_t n, int32_t k);
// The first cell of every column of the block: L+1, L+1+NYST, ... up to L+NXNY.
void ZERIY1(int32_t l);
void ZR2IY1(int32_t a, int32_t b);

// ---- Scaling, negation, powers -----------------------------------------------------------------
void SCLNXY(int32_t l, float x);
void SCALN(int32_t l, float x, int32_t n);
void SCLNZ(int32_t l, float x);  // SCLNXY when the pointer is not 0
void SCL2NXY(int32_t a, int32_t b, float x);
void SCL3NXY(int32_t a, int32_t b, int32_t c, float x);
void SCL4NXY(int32_t a, int32_t b, int32_t c, int32_t d, float x);
void CMULNXY(int32_t l, int32_t a, float x);  // L = A*X
void XMULNXY(int32_t l, int32_t a, float x);  // the same operation under a second name
void MUL2CNXY(int32_t l, int32_t a, int32_t b, float x);  // L = X*(A*B)
void CADDNXY(int32_t l, int32_t a, float x);  // L = A + X
void NEGNXY(int32_t l, int32_t a);            // L = -A
void ABSNXY(int32_t l);
void PWRNXY(int32_t l, float x);              // L = ABS(L)**X
void RSBINXY(int32_t l, float x);             // L = X - L
void RSUBNXY(int32_t l, float x, int32_t a);  // L = X - A
void RSUBN(int32_t l, float x, int32_t a, int32_t n);

// ---- Sums (the stores are not changed) ---------------------------------------------------------
void SUMNXY(float& s, int32_t a);
void SUMN(float& s, int32_t a, int32_t n);
void SABSNXY(float& s, int32_t a);
void SABSN(float& s, int32_t a, int32_t n);
void SUM2NXY(float& s, int32_t a, float& t, int32_t b);
void SUMSANXY(float& s, float& t, int32_t a);        // S = sum A; T = sum ABS(A)
void SUMDMNXY(float& s, int32_t a, int32_t b, int32_t c);  // S = sum A*(B - C)
void SABLTNXY(float& s, int32_t a, int32_t b, float x);    // sum ABS(A) where B < X
void SABGTNXY(float& s, int32_t a, int32_t b, float x);    // sum ABS(A) where B > X
// Sums over the cells whose solid flag (current slab) is clear.
void SUMFLNXY(float& s, int32_t a);
void SUMFLN(float& s, int32_t a, int32_t n);
// L = 0.0 in the cells whose solid flag is set.
void ZSOLNXY(int32_t l);

// ---- Slabs from profiles (IX = 1..NXST outer, IY = 1..NYST inner) -----------------------------
void YPRNXY(int32_t l, int32_t a);            // F(L+I) = F(A+IY)
void XPRNXY(int32_t l, int32_t a);            // F(L+I) = F(A+IX)
void SINXPR(int32_t l, int32_t a, float x);   // F(L+I) = SIN(F(A+IX) - X)
void COSXPR(int32_t l, int32_t a, float x);   // F(L+I) = COS(F(A+IX) - X)

// ---- Bounds and relaxation ---------------------------------------------------------------------
// A lower bound is active when VMIN > -1E10, an upper one when VMAX < 1E10. With both, a value
// above VMAX becomes VMAX, otherwise one below VMIN becomes VMIN.
void CLIPNXY(int32_t l, float vmin, float vmax);
// R = 0: L = LP. Otherwise L = L + (LP - L)*(1 - R), then LP = L.
void RLXNXY(int32_t l, int32_t lp, float r);
// VMIN >= -1E10: bounds L, then (LP > 0) copies it into LP when R is 1.0, else relaxes.
// VMIN < -1E10: VMAX limits the change from LP; no relaxation, LP untouched.
void LIMRLX(int32_t l, int32_t lp, float vmin, float vmax, float r);
// With TINY <= 1E-20, values of magnitude below TINY become 0.0; otherwise nothing.
void ZTINNXY(int32_t l);
// Values of magnitude below TINY become 0.0, whatever TINY is (the solve step flushes with it
// when TINY > 1E-20, the opposite range of ZTINNXY).
void flush_below_tiny(int32_t l);
// L = V (word copy) where B <= 0.0 and L < 2E10.
void SETNPV(int32_t l, int32_t b, float v);
void ZERNP(int32_t l, int32_t b);

// ---- Integer helpers ---------------------------------------------------------------------------
// IA(L+J) = IA(L+J) + INC for J = 1..N wherever IA(L+J) is not 0 (ia is a 1-based table such as
// M0F, not F).
void ISHFNZ(int32_t l, int32_t* ia, int32_t n, int32_t inc);
constexpr int32_t LIN2D(int32_t i, int32_t ni, int32_t j) { return i + ni * (j - 1); }
constexpr int32_t LIN3D(int32_t i, int32_t ni, int32_t j, int32_t nj, int32_t k) {
  return i + ni * ((j - 1) + nj * (k - 1));
}
constexpr int32_t LIN4D(int32_t i, int32_t ni, int32_t j, int32_t nj, int32_t k, int32_t nk,
                        int32_t m) {
  return i + ni * ((j - 1) + nj * ((k - 1) + nk * (m - 1)));
}

}  // namespace braxo
