// Field intrinsics of the formula language: one member per operation and operand form. Every
// member works on the current slab IZSTEP over the current patch range and writes only the cells
// that the statement has selected (bit CNDBIT of CNDMSK; the members marked "object" also bit
// ZOBBIT of ZOBMSK while a formula object is current); every other cell keeps its value.
//
// R, N, X, A, B are storage numbers (for L0F): the evaluator passes minus a work-array pointer for
// every field. C, E and the coefficients are constants.
#pragma once

#include <cstdint>

namespace braxo {

// ---- Placement (object) ------------------------------------------------------------------------
void FNCON(int32_t r, float c);    // R := C
void FNSHI(int32_t r, int32_t x);  // R := X

// ---- Functions of one field --------------------------------------------------------------------
void FNEXP(int32_t r, int32_t x);
void FNSQRT(int32_t r, int32_t x);   // square root of |X|
void FNALOG(int32_t r, int32_t x);   // ln |X + TINY|
void FNLG10(int32_t r, int32_t x);   // log10 |X + TINY|
void FNSIN(int32_t r, int32_t x);
void FNCOS(int32_t r, int32_t x);
void FNTAN(int32_t r, int32_t x);
void FNATAN(int32_t r, int32_t x);
void FNASIN(int32_t r, int32_t x);   // ASINCK in every selected cell
void FNACOS(int32_t r, int32_t x);
void FNABS(int32_t r, int32_t x);
void FNSINH(int32_t r, int32_t x);
void FNCOSH(int32_t r, int32_t x);
void FNTANH(int32_t r, int32_t x);   // +-1 where e^X or e^-X is beyond the real range

// ---- Field with field, field with constant -----------------------------------------------------
void FNAMAX(int32_t r, int32_t a, int32_t b);  // A when A >= B, else B
void FNAMIN(int32_t r, int32_t a, int32_t b);  // A when A <= B, else B
void FNAMAC(int32_t r, int32_t x, float c);    // X when X >= C, else C
void FNAMIC(int32_t r, int32_t x, float c);    // X when X <= C, else C
void FNADDC(int32_t r, int32_t x, float c);    // X + C
void FNDECC(int32_t r, int32_t x, float c);    // C - X
void FNSCAN(int32_t r, int32_t x, float c);    // X * C
void FNCNDV(int32_t r, int32_t x, float c);    // C / (X + TINY)
void FNADD2(int32_t r, int32_t a, int32_t b);  // A + B
void FNDEC2(int32_t r, int32_t a, int32_t b);  // A - B
void FNMULT(int32_t r, int32_t a, int32_t b);  // A * B
void FNDIV(int32_t r, int32_t a, int32_t b);   // A / (B + TINY)
void FNPOWC(int32_t r, int32_t x, float c);    // POWCHK(X, C)
void FNPOWV(int32_t r, int32_t x, float c);    // POWCHK(C, X)
void FNEXPN(int32_t r, int32_t a, int32_t b);  // POWCHK(A, B)

// ---- Polynomials and curves of a field ---------------------------------------------------------
void POL2V(int32_t r, int32_t x, float a0, float a1, float a2);
void POL3V(int32_t r, int32_t x, float a0, float a1, float a2, float a3);
void POL4V(int32_t r, int32_t x, float a0, float a1, float a2, float a3, float a4);
void POL5V(int32_t r, int32_t x, float a0, float a1, float a2, float a3, float a4, float a5);
void POL6V(int32_t r, int32_t x, float a0, float a1, float a2, float a3, float a4, float a5,
           float a6);
// Break points in pairs x1, y1, x2, y2, ...: 8 values for PWL3V, 10 for SPL5V.
void PWL3V(int32_t r, int32_t x, const float* points);
void SPL5V(int32_t r, int32_t x, const float* points);

// ---- Arrhenius factor exp(-E / (8314.31 T)), T the cell's absolute temperature ----------------
void FNARRC(int32_t r, float e);
void FNARR(int32_t r, int32_t e);

// ---- Reductions (object; the sums test the object bit of slab ZABQLZ) -------------------------
void FNSUM(int32_t n, float& s);   // S := S + N, once per selected cell
void FNSUM0(float c, float& s);    // S := S + C, once per selected cell
void FNCON2();                     // SCLREA once, at the first selected cell
void FNSHI2(int32_t n);            // entry 1 := N at the first selected cell, then SCLREA
void FNSMAX(int32_t n);            // RVAL(1) := max(RVAL(1), N over the selected cells)
void FNSMIN(int32_t n);

// arcsin x, arccos x for -1 <= x <= 1; outside, "Argument to ASIN out-of-range." (ACOS) and the
// fatal formula error.
float ASINCK(float x);
float ACOSCK(float x);

// (e^x - e^-x) / (e^x + e^-x) of single-precision exponentials; +-1 where one of them is beyond
// the range of a real (the quotient would be inf/inf).
float tanh_of_exponentials(float x);

}  // namespace braxo
