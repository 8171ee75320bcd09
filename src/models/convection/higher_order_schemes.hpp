// Higher-order convection schemes by deferred correction: GXHOCS with its face sweeps GXHOEN
// (x- and y-faces of the current slab) and GXHOHL (the z-faces touching it).
//
// The assembly keeps its upwind coefficients. For each interior face of a HOCS patch whose
// four-cell stencil (far-upwind, upwind, downwind, far-downwind) lies in the patch, the
// difference C = FLX*(phi_face - phi_up) between the higher-order and the upwind flux is taken
// out of VAL(P) and put into VAL(E): VAL holds the net correction rate per cell, which the
// patch's COVAL hands to the assembly as a fixed source. Section 12 (COVAL value TLPX) takes the
// limited schemes 6..17, section 13 (TLPX1) the kappa schemes 1..5; a scheme that does not
// match its section, or no scheme, leaves VAL = 0.
//
// The scheme of variable I is the integer named-data item INLCS<I as three digits> of set
// SCHEME, read at group 1 section 1. Slab cell index IY + (IX-1)*NY; the variable's slab copies
// lie NFM words apart, the whole-field flux and flag stores NXNY words a slab.
//
// A staggered velocity's convection reaches its neighbours only through the source (its
// convection coefficients go to AP), so a sweep of a steady run moves it like an explicit step
// in time; the limited schemes' correction, explicit as well and anti-diffusive where the limiter
// leans downwind, then feeds back within the sweep and the sweeps settle into a cycle instead of
// the steady field. In a steady (not parabolic) run the correction of such a velocity is relaxed:
// each patch call hands on the correction it kept from the call before plus
// CORRECTION_RELAXATION of the change, the first sweep the new correction whole. The steady
// field, where the kept and the new corrections agree, is the scheme's own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The share of the change of a relaxed correction that one patch call takes.
inline constexpr float CORRECTION_RELAXATION = 0.05f;

// The relaxed correction of one velocity on one HOCS patch, over the patch's cells (IY fastest,
// then IX, then IZ) in a block of F made at group 1 section 1.
struct KeptCorrection {
  Text8 patch;
  int32_t variable = 0;
  int32_t l0 = 0;                             // the block: cell k at F[l0 + k]
  int32_t ixf = 0, iyf = 0, izf = 0, izl = 0;  // the patch's first cells and last slab
  int32_t ny = 0, nxny = 0;                   // its rows and cells per slab
  int32_t first_sweep = 0;  // the sweep of its first call (0 before it): taken whole then
};

// Kept for the run from group 1 section 1.
struct HigherOrderSchemes {
  std::array<int32_t, MAX_NPHI + 1> NSCHEM{};  // scheme number per variable; 0 none
  std::array<float, MAX_NPHI + 1> HOWDN{};     // (1 + kappa)/2, schemes 1..5 only
  std::array<float, MAX_NPHI + 1> HOWUP{};     // (1 - kappa)/2
  bool conv = false;  // the CONV library convects the velocities: their own fluxes are stored
  std::vector<KeptCorrection> kept;  // the relaxed corrections of the run
};
inline HigherOrderSchemes higher_order_schemes;

// The entry of the library: the set-up at group 1 section 1 and the patch call in group 13 for a
// patch whose name begins with HOCS; any other call does nothing.
void GXHOCS();

// The stores one group-13 call works on (locations L0: cell I of the slab at L0+I), gathered by
// GXHOCS before the sweeps. Velocities, densities and fractions are those of the variable's
// phase; `fraction` is 0 with one phase. In the body-fitted velocity variant `cartesian` and
// `centre` hold the Cartesian velocity components and the cell-centre coordinates.
struct HigherOrderCall {
  int32_t phi = 0;                     // the variable, current slab (slab copies NFM apart)
  int32_t val = 0;                     // VAL of the patch
  std::array<int32_t, 3> flux{};       // east, north, high face mass fluxes of the current slab
  std::array<int32_t, 3> velocity{};   // flux velocities u, v, w of the phase, current slab
  int32_t density = 0, density_high = 0;
  int32_t fraction = 0;                // volume fraction (slab copies NFM apart), 0 one phase
  bool lx = false, ly = false, lz = false;  // the variable is the phase's U, V or W
  bool body_fitted_velocity = false;   // BFC, NONORT and a velocity
  std::array<int32_t, 3> cartesian{};  // UCRT, VCRT, WCRT (or the phase-2 ones), current slab
  std::array<int32_t, 3> centre{};     // XP, YP, ZP items at the current slab (NXNY a slab)
  int32_t slab = 0;                    // slab number of P's slab for the z-pass
};
inline HigherOrderCall higher_order_call;
inline const PerRun higher_order_schemes_per_run{higher_order_schemes, higher_order_call};

// One sweep over the x- (K 3) or y-faces (K 1) of the current slab over IXF..IXL, IYF..IYL.
// DG, DW, AREA, DG2: locations of the node distances, cell widths and face areas of the sweep's
// direction and of the node distances of the other in-plane direction; LN: the variable is the
// velocity normal to these faces; LT: the in-plane velocity of the other direction; D: cell
// stride of the sweep's direction; E: of the other in-plane direction.
void GXHOEN(int32_t ISC, int32_t DG, int32_t DW, int32_t AREA, int32_t DG2, bool LN, bool LT,
            int32_t D, int32_t E, int32_t K);
// The z-faces touching the current slab: K 5 its high face (P the current slab), K 6 its low
// face (the call's stores moved back one slab, the current slab the high side). DZW and DZG
// locations of the per-slab cell widths and node distances (on body-fitted grids whole-field
// items addressed at the current slab); AHIGH the high-face areas of the current slab.
void GXHOHL(int32_t K, int32_t ISC, int32_t DZW, int32_t DZG, int32_t AHIGH);

}  // namespace braxo
