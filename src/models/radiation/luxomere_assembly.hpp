// The LUXOMERE model's terms of the coefficient assembly (COMP), slab by slab.
//
// Exchange coefficient of T3 (GAMMT3, LXMDIF): in a fluid cell the radiative conductivity
// 4 SIGMA T^3 W / (0.75 (a + s) W + 1), W the gap width WGAP, a and s the absorption and
// scattering coefficients (16 SIGMA T^3 / (3 (a + s)) in a thick medium, 4 SIGMA T^3 W in a
// transparent one); in a solid cell half the conductivity property (the energy equation conducts
// the other half); in vacant and porous cells 0 when the slab holds solids.
//
// Emission and absorption (LXMLD(0,0,0) for T3, LXMTEM for the gas energy): per fluid cell the
// exchange coefficient K = 4 SIGMA V a (Ta^2 + T3a^2)(T3a + Ta), V the cell volume times the
// phase's volume fraction when stored, enters both equations as the explicit source K (T3a - Ta)
// with opposite signs; TLINK keeps K of phase 1 (fluid cells) or T3a - Ta (solid cells) for the
// point-coupled solution of T3 with TEM1 or H1.
//
// Solid-fluid links of T3 (LXMLD(1/3/5, KA, KXYD)): the fluid half-cell resistance 0.5 G/Gamma is
// replaced by the grey-surface resistance (1/eps + 0.5 G/AWGAP - 1) / (SIGMA S3), with eps the
// EMIS value of the solid cell, AWGAP = W/(0.75 (a+s) W + 1), G the width of the fluid cell and
// S3 = (TSLD^2 + TGAS^2)(TSLD + TGAS); KA(I) receives the difference, which the face-coefficient
// routine subtracts from the link resistance. An emissivity of 1E-7 or less closes the link.
//
// All temperatures are the stored ones plus TEMP0. Slab stores hold NX*NY cells, I = IY +
// (IX-1)*NY; stored variables reach their high slab NFM words further on.
#pragma once

#include <cstdint>

namespace braxo {

// The exchange coefficients of T3 into KGAM and (below the last slab, unless parabolic) KGAMH,
// through KGMLM, KGMLMH and KD12; KD1 is scratch. Leaves IGSH at 0 and L0FACZ as it found it.
void GAMMT3();
// The T3 exchange coefficient over the slab at location l (read: the conductivity property;
// written: the coefficient). WGAP, T3, EMIS and SCAT of the slab that the storage access
// addresses (the high slab while IGSH is set; one-slab property stores are the current slab's).
void LXMDIF(int32_t l);
// The absorption coefficient of cell i of the current slab for material number imat: the stored
// EMIS, else (with RADIA = TLPX1) the named-data item of set "ABSORPTION" named by imat's
// decimal text, else 0.
float GXABSR(int32_t i, int32_t imat);

// idir 0: the emission-absorption sink of T3 into KSU and TLINK (ka, kxyd unused). idir 1
// (north), 3 (east), 5 (high): the solid-fluid link corrections into the slab at ka, widths from
// the slab at kxyd (high: the widths of the high cells are formed in KD7).
void LXMLD(int32_t idir, int32_t ka, int32_t kxyd);
// The emission-absorption source of the gas energy of phase iphas (1 or 2) into KSU; phase 1 also
// into TLINK. Nothing when T3 is solved alone (T3ONLY).
void LXMTEM(int32_t iphas);

}  // namespace braxo
