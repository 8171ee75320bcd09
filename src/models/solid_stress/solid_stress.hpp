// The solid-stress model. In cells flagged solid (bit SLD of the cell flag word) U1, V1 and W1
// are the x, y and z displacements of the solid and the continuity equation becomes a volumetric
// relation between the displacement fluxes, the thermal strain and P1; with the solid's exchange
// coefficient 1 (or the DRH1 field with NUSTRA) these are Navier's equations, P1 being the mean
// stress term divided by the shear stiffness. The model solves no variable of its own: it changes
// the coefficients the assembly builds in and next to solid cells, and turns the displacements
// into strains and stresses at the end of every slab.
//
// A staggered velocity cell lies between two scalar cells (U1(I) between I and I+NY, V1(I)
// between I and I+1, W1(I) between cell I of this slab and of the next); it is a displacement
// cell when either of them is solid, a fluid cell otherwise. A wall link of v at cell I ties the
// cell to a neighbour at rest: AP(I) += v, SU(I) -= v*phi(I) (the equations are in correction
// form). A cell of a slab beyond the last counts as fluid.
//
// Every routine works on the current slab and on the assembly's stores of the variable being
// assembled (KAP, KSU, KD6, KAH, KDRH, MVAR); store arguments are F locations L (cells at
// F(L+1..L+NXNY)). Stores of the model that the user did not ask for are skipped.
#pragma once

#include <cstdint>

namespace braxo {

// The model's entry from GR: at group 1 the PRPS check, at group 1 section 1 the set-up (stored
// fields, named data of set "STRAIN", the expansion option, F1 and F2, the print-out block), at
// group 19 section 6 STRCAL when CALSTR is set.
void GXSTRA();

// Strains, thermal strain and normal stresses of the solid cells of the current slab into the
// stored fields EPSX, EPSY, EPSZ, EPST, STRX, STRY, STRZ.
void STRCAL();
// Linear thermal-expansion coefficient of slab cell i at temperature t: the DVO1 field when
// stored, else by the expansion option IEXCOL.
float STREXP(float t, int32_t i);

// Convection coefficients conp, conm (locations) of the face pass of variable mphi set to 0 at
// every displacement cell.
void STRZCN(int32_t mphi, int32_t conp, int32_t conm, int32_t ny, int32_t nxny, bool dbg);
// The slab la (and lb when positive) set to 1E-20 at every displacement cell of variable mphi:
// no transient term, AP or false time step there.
void STRAPD(int32_t mphi, int32_t la, int32_t lb, int32_t nx, int32_t ny, int32_t nxny, bool dbg);

// The continuity slabs ap12, su12, mn12 (locations) of the current slab: the volumetric relation
// of the solid cells, or with LSG57 P1 fixed from the thermal strain and DILA stored.
void STRFLX(int32_t ap12, int32_t su12, int32_t mn12);

// High/low coefficients of the velocity being assembled at solid faces (z-links of the solid,
// zero displacement below the domain, cut links between fluid and displacement cells).
void STRAHL(bool dbg);
// The stiffness-variation hook: its terms carry the weight 0, so it only prints under dbg.
void STRSTF(int32_t mphi, bool dbg);

// Cross-face and in-line coefficients DIFP of the face pass NDIREC of U1, V1, W1 next to solid.
void STRANU(bool dbg);
void STRANV(bool dbg);
void STRANW(bool dbg);

}  // namespace braxo
