// The terms of faces that lie on a block link: the mass fluxes of the phases through them
// (UNLKFL, UNLKFM), the coefficient of such a face for the equation being assembled (UNLKCF with
// UNLKNF, UNLKPC, UNLKCD) and the explicit heat exchange through it (UNLKEN).
//
// A link face is described by the stores of the cell for which it is a plus face: an odd face f
// of cell L by L's own stores (its link slots when it has several far cells); an even face by the
// far cell's stores of its face g, or by the slots of the far cell's own link at L's position
// when that link has several far cells. The inflow into L is -flux through an odd face and +flux
// through an even one. A face with several far cells has its coefficients written into the link
// slots of the variable being solved, and returns 0.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Flag words that the link-term callers set before asking for coefficients: the harmonic and
// built-in-source switches of the variable (LSHARM, LTSORC). Whether the variable is a
// temperature (ITEM1, ITEM2) the terms see from INDVAR.
inline bool link_harmonic = false;
inline bool link_source = false;
inline const PerRun link_face_terms_per_run{link_harmonic, link_source};

// The link-face mass fluxes of the phase of variable n (both phases for P1 in a two-phase run).
void UNLKFL(int32_t n);
// The cell's values that UNLKFM reads: the phase, its density and fraction, the LSG(4) weights of
// the three components and their stores.
struct LinkFluxCell {
  int32_t phase = 1;
  float rho = 0.0f, fraction = 1.0f;
  float weight[4] = {};       // CNO of the face direction for components x y z
  int32_t component[4] = {};  // whole-field stores of the Cartesian components x y z (0: absent)
  int32_t fraction_store = 0;
};
// The fluxes of link face f of cell (ix, iy, iz) = l into the phase's flux slots, one per far
// cell.
void UNLKFM(int32_t f, int32_t ix, int32_t iy, int32_t iz, int32_t l, const LinkFluxCell& cell);

// Coefficient of link face f of cell l: mode 0 the net flux (UNLKNF), 1 the pressure-correction
// coefficient (UNLKPC), other modes the convection-diffusion coefficient of INDVAR (UNLKCD).
float UNLKCF(int32_t f, int32_t ix, int32_t iy, int32_t iz, int32_t l, int32_t mode);
float UNLKNF(int32_t ix, int32_t iy, int32_t iz, int32_t l, int32_t f, int32_t g, int32_t a, int32_t b);
float UNLKPC(int32_t ix, int32_t iy, int32_t iz, int32_t l, int32_t f, int32_t g, int32_t a, int32_t b);
float UNLKCD(int32_t ix, int32_t iy, int32_t iz, int32_t l, int32_t f, int32_t g, int32_t a, int32_t b,
             float own_width);
// Heat exchange through link face f of cell l for the variable whose whole-field store is phi.
float UNLKEN(int32_t phi, int32_t f, int32_t l);

}  // namespace braxo
