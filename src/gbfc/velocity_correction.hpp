// Pressure-velocity coupling of the collocated body-fitted method: the Cartesian velocities kept
// at the pressure turn (STRCRO), the pressure update and the face-velocity correction after the
// pressure-correction solve (BFVCOR, ADSLWH, ADCRR), and the increment of a solved Cartesian
// component with its inverse central coefficients (DUVWDP).
//
// The pressure correction p' and the increments are whole-field arrays in the K form; the
// variables are read and written in the K' form through IPHUN.
#pragma once

#include <array>
#include <cstdint>

#include "rundata/blocks.hpp"

namespace braxo {

// UCRO, VCRO, WCRO := UCRT, VCRT, WCRT over every block's extents (stores that exist).
void STRCRO();
// Pressure update, face-velocity correction across every open face, LSG(9)'s Cartesian
// correction; LP (p') is cleared at the end.
void BFVCOR(int32_t LP);
// P1 += factor * p' over every block's extents, then the link exchange of P1.
void ADSLWH(const std::array<int32_t, MAX_NPHI + 1>& iphun, int32_t LP, float factor);
void ADCRR();
// phi_n += delta at flow cells (0.0 at blocked ones), cDEN := 1/a, cAP := 1/((1-alpha) a + AP)
// when LSG(1) is off; delta (LD) is cleared.
void DUVWDP(int32_t n, int32_t LD);
// The pressure's relaxation factor used by BFVCOR: |DTFALS(1)| when it is at most 1, else 1 (the
// default 1.0E9 means "not relaxed", never a factor).
float pressure_relaxation();

}  // namespace braxo
