// Words and stores of the Cartesian-velocity option (CCV): cell-centred Cartesian velocity
// components UC1, VC1, WC1 solved beside the staggered U1, V1, W1, whose face values the option
// rebuilds by momentum interpolation.
//
// Every store is a block of F made by PRELMN at group 1 section 3 under a four-character name
// (0 while not made). A whole-field store holds NZ slabs of NX*NY words, slab k at
// (k-1)*NX*NY; a slab store holds NX*NY words reused for every slab. Cell c = (IX-1)*NY + IY.
//
// The stores named "UCRT", "VCRT", "WCRT" here are the rebuilt cell gradient of the
// cross-diffusion source, blocks of F of their own: they are not the stored Cartesian velocity
// variables of the body-fitted geometry that carry the same names (NUCRT.. in
// bfc/geometry_storage.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "util/per_run.hpp"

namespace braxo {

// Direction index 0 x (east, grid direction 1), 1 y (north, 2), 2 z (high, 3).
inline constexpr int32_t CCV_X = 0, CCV_Y = 1, CCV_Z = 2;

// The stores of one Cartesian component (UC1: u, VC1: v, WC1: w).
struct CcvComponentStores {
  int32_t SP = 0;   // "SPu": linearised source coefficient (slab)
  int32_t SU = 0;   // "SUu": source value; later the interpolated face velocity (slab)
  int32_t H = 0;    // "Hu": pseudo-velocity (whole field)
  int32_t PGC = 0;  // "PGCu": pressure-gradient coefficient (whole field)
  int32_t CAR = 0;  // "ECAR", "NCAR", "HCAR": face area of its direction, grids not body-fitted
  int32_t S = 0;    // "Su": momentum source kept for smoothing (grids not body-fitted, SMS)
};

struct CcvStores {
  // "FE", "FN", "FH": weight of the east (north, high) neighbour in face interpolation.
  std::array<int32_t, 3> weight{};
  // mid_section[i][j]: component i (x, y, z) of the mid-section area vector normal to grid
  // direction j ("B1P1".."B3P3"; body-fitted grids, direction j active).
  std::array<std::array<int32_t, 3>, 3> mid_section{};
  // face_vector[j][i]: component i of the face vector of direction j: "B1E1" "B2E1" "B3E1",
  // "B1N2".., "B1H3".. (body-fitted grids, component j solved, direction i active).
  std::array<std::array<int32_t, 3>, 3> face_vector{};
  // "DP1P", "DP2P", "DP3P": pressure difference across the cell along grid direction 1, 2, 3.
  std::array<int32_t, 3> pressure_difference{};
  std::array<CcvComponentStores, 3> component{};
  int32_t DIFF = 0;  // sum of the face diffusion coefficients of each cell (UDIFF)
  int32_t DIFL = 0;  // high-face diffusion coefficient carried to the next slab (UDIFF, z)
  int32_t ADJw = 0;  // high-face interpolated velocity carried to the next slab
  // unit_vector[j][i]: component i of the unit vector from a centre towards its neighbour in
  // direction j: "IP2E" "JP2E" "KP2E", "IP2N".., "IP2H".. (SCCDIF).
  std::array<std::array<int32_t, 3>, 3> unit_vector{};
  // reciprocal[e][i]: component i of the reciprocal vector of octant edge e: "UCAU" "VCAU"
  // "WCAU", "UCAV".., "UCAW".. (SCCDIF, slab).
  std::array<std::array<int32_t, 3>, 3> reciprocal{};
  // face_product[f][i]: face f's product of the gradient component i with the face vector:
  // "LAEE" "LAEN" "LAEH", "LANE".., "LAHE".. (SCCDIF, slab; direction i active).
  std::array<std::array<int32_t, 3>, 3> face_product{};
  // "UCRT", "VCRT", "WCRT": the rebuilt cell-centre gradient (SCCDIF; see the file comment).
  std::array<int32_t, 3> gradient{};
  // "URES", "VRES", "WRES": directional derivatives times diffusivity (SCCDIF, direction active).
  std::array<int32_t, 3> derivative{};
  // Work slabs of the buoyancy source, "BYW1".."BYW3".
  std::array<int32_t, 3> buoyancy_work{};
  int32_t DUMM = 0;  // cross-diffusion carry-over: one slab per SCCDIF slot
};

struct CcvWords {
  // Variable numbers (0 when absent) of UC1, VC1, WC1 and of the face-area factors EPRP, NPRP,
  // HPRP.
  std::array<int32_t, 3> velocity{};
  std::array<int32_t, 3> area_factor{};
  int32_t slab_length = 0;   // NX*NY
  int32_t field_length = 0;  // NX*NY*NZ
  std::array<bool, 3> active{};  // NX > 1, NY > 1, NZ > 1
  bool SMS = false;              // CCVG: smoothing of the pressure source
  // CCVG wall velocities, for each wall side E, W, N, S, H, L the x, y, z velocity: UC1E VC1E
  // WC1E UC1W .. WC1L.
  std::array<float, 18> wall_velocity{};
  int32_t first_cartesian = 0;  // smallest of UC1, VC1, WC1 (50 when none), with UDIFF
  // The grid-shape flags: three-dimensional; x-y (NZ = 1); x-z (NY = 1); y-z (NX = 1).
  std::array<bool, 4> GSHAPE{};
  int32_t slab_offset = 0;  // (IZSTEP-1)*NX*NY, set at group 19 section 9
  // The first variable BPRSDF was called for: its calls form the slab's pressure differences.
  int32_t first_pressure_variable = 0;
  // DIFUSN: the (slab, sweep) of the sum in hand and the directions it holds (bit 0 north, 1
  // east, 2 high), and the low-face coefficients of that slab taken from "DIFL" at its first
  // high pass.
  struct DiffusionSums {
    int32_t slab = 0, sweep = 0;
    uint32_t directions = 0;
    int32_t low_slab = 0, low_sweep = 0;
    std::vector<float> low;
  } diffusion_sums;
  // SCCDIF slots of variables 1..50 in "DUMM" (0: none).
  std::array<int32_t, 51> sccdif_slot{};
  CcvStores store;
};
inline CcvWords ccv;

// Set once the run has a patch whose name begins "SCCDIF"; it makes PRELMN reserve the
// cross-diffusion stores and GEOPRM fill the unit vectors. It lives for the run: a later run
// without such a patch lays out no cross-diffusion stores.
inline bool ccv_sccdif_patches = false;
inline const PerRun cartesian_velocity_words_per_run{ccv, ccv_sccdif_patches};

// The highest variable number that can carry a cross-diffusion slot.
inline constexpr int32_t CCV_MAX_SLOT_VARIABLE = 50;

}  // namespace braxo
