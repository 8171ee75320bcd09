// The body-fitted geometry items and their storage words.
//
// Every cell's geometry of a body-fitted run (areas, volumes, distances, corners, unit vectors,
// metric ratios, link terms, Cartesian factors) lives in whole-field stores called geometry items,
// numbered 1..112 (geometry_items.def). The item-number words carry the items' own names
// (XCORNR is 12, VOLUME is 4): callers pass them, so numbers never appear as digits.
//
// L0B(k) is where item k lies:
//   L0B(k) > 0  in F: slab record j is F(L0B + (j-1)*NXNYST + 1 .. L0B + j*NXNYST); the corner
//               items (XCORNR, YCORNR, ZCORNR, XCORNO, YCORNO, ZCORNO) hold NZ+1 planes of
//               (NX+1)*(NY+1) values, corner (IX,IY,IZ) at (NY+1)*((NX+1)*(IZ-1) + IX-1) + IY;
//   L0B(k) < 0  on the geometry file BFCAXX: slab record j from file record (j-1)*nrec - L0B on,
//               nrec = ceil(NXNYST / LENREC) (at least 1);
//   L0B(k) = 0  not stored: readers leave their buffers alone.
// Most items hold NZ slab records; the double-length link items two per slab (2*IZ-1 the link to
// the lower neighbour, 2*IZ to the upper). Items are reached only through the access routines
// (geometry_access.hpp); the corners are always in F.
#pragma once

#include <cstdint>
#include <string_view>

#include "rundata/layout/body_fitted_words.hpp"
#include "util/per_run.hpp"

namespace braxo {

inline constexpr int32_t NGEOIX = 112;

// ---- Item numbers --------------------------------------------------------------------------------
#define BFC_ITEM(number, name) inline constexpr int32_t name = number;
#include "bfc/geometry_items.def"
#undef BFC_ITEM

// Location words of the items, 1..112 (word 0 unused); BINDEX mode 6 clears them for a run.
inline int32_t L0B[NGEOIX + 1];

// The 219 names: the 112 items in item order, then the 107 FBFC pointers.
inline constexpr int32_t NBFCITM = 219;
inline constexpr std::string_view BFCITM[NBFCITM + 1] = {
    "",
#define BFC_ITEM(number, name) #name,
#include "bfc/geometry_items.def"
#undef BFC_ITEM
#define BFC_POINTER(word, name) #name,
#include "bfc/fbfc_pointers.def"
#undef BFC_POINTER
};

// ---- The FBFC block: slab work stores of the body-fitted terms ----------------------------------
// FBFC, the corner-plane buffer KUSER and the work block, which the storage layout sizes, are in
// rundata/layout/body_fitted_words.hpp. The pointers live in namespace fbfc: several of their names
// (KZP, KXD, KAW, KCW ...) are also K-pointer words of the layout.
namespace fbfc {
#define BFC_POINTER(word, name) inline int32_t& name = FBFC[word];
#include "bfc/fbfc_pointers.def"
#undef BFC_POINTER
}  // namespace fbfc

// ---- Words set by BSTART -------------------------------------------------------------------------
// Variable numbers of the stored Cartesian-velocity variables (0 when absent), words 1..12:
// UCRT U2CR VCRT V2CR WCRT W2CR (x, y, z of phase 1 and 2), then UCMP U2CM VCMP V2CM WCMP W2CM.
inline int32_t bfc_cartesian_velocity[13];
inline int32_t& NUCRT = bfc_cartesian_velocity[1];
inline int32_t& NU2CR = bfc_cartesian_velocity[2];
inline int32_t& NVCRT = bfc_cartesian_velocity[3];
inline int32_t& NV2CR = bfc_cartesian_velocity[4];
inline int32_t& NWCRT = bfc_cartesian_velocity[5];
inline int32_t& NW2CR = bfc_cartesian_velocity[6];
inline int32_t& NUCMP = bfc_cartesian_velocity[7];
inline int32_t& NU2CM = bfc_cartesian_velocity[8];
inline int32_t& NVCMP = bfc_cartesian_velocity[9];
inline int32_t& NV2CM = bfc_cartesian_velocity[10];
inline int32_t& NWCMP = bfc_cartesian_velocity[11];
inline int32_t& NW2CM = bfc_cartesian_velocity[12];
// The two further velocity variables of a body-fitted run that the print-outs treat like U1/U2
// and like W1/W2 (0 while not set).
inline int32_t bfc_u_like[2] = {};
inline int32_t bfc_w_like[2] = {};

// The next free word of F after the last geometry item (the particle tracker reads it).
inline int32_t NFTBFC = 0;
// NX > 1 and some slab of the z-wise store KZXCY is marked x-cyclic.
inline bool BFXCYC = false;
// Items held in F and on BFCAXX, corners included.
inline int32_t NBFCIN = 0;
inline int32_t NBFCOU = 0;

// ---- The geometry file and the grid file ---------------------------------------------------------
inline constexpr int32_t GEOMETRY_FILE_REF = 16;  // BFCAXX, direct access
inline constexpr int32_t GRID_COPY_REF = 17;      // the grid file the corner planes come from
// The unit of the grid file (reference 17's unit, set when the grid is copied there).
inline int32_t grid_file_unit = 0;
// Per run of a multi-run the run control may point the grid-file routines at another unit: while
// grid_alternative_unit is positive they use it and add grid_record_offset to every record.
inline int32_t grid_alternative_unit = 0;
inline int32_t grid_record_offset = 0;
inline const PerRun geometry_storage_per_run{
    L0B, bfc_cartesian_velocity, bfc_u_like, bfc_w_like, NFTBFC, BFXCYC, NBFCIN, NBFCOU,
    grid_file_unit, grid_alternative_unit, grid_record_offset};

// Records of one slab record on BFCAXX: ceil(NXNYST / LENREC), at least 1.
int32_t geometry_slab_records();

}  // namespace braxo
