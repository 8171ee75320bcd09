// Radiative zones of surface-to-surface radiation: the zone block table, the zone patches and
// their ranges, the geometry of the cells beside a zone face, and the steps that the general zone
// routine GXS2SR and its deposition-module variant GXS2SR_CVD share.
//
// A zone is a patch whose name begins "@RI", of an area type (EAST 2, WEST 3, NORTH 4, SOUTH 5,
// HIGH 6, LOW 7: the face of its cells on which it lies). Zones are numbered 1..NZONE in patch
// order; RPNO(k) is the patch number of zone k. Each zone has one surface temperature AVTS(k);
// radiative terms use absolute temperatures (the stored ones plus TMP1A, or TEMP0 in the
// variant). The exchange matrix RFAC (NZONE by NZONE, column-major, row i forming the net
// radiative flux into zone i per unit area) is either in exchange-coefficient form (all entries
// non-negative) or in Gebhart form, marked by RFAC(1,1) < 0.
//
// Every block is requested by name through GXMAKE at group 1 section 1 and lives for the run
// (the field file carries it, which is how a restart gets RFAC and AVTS back). Per-zone blocks
// are indexed by zone number (1-based); whole-field blocks (COND, CP1, HTC, the face-area copies
// and the neighbour-slab shares) hold NX*NY words per slab, slab IZ from word (IZ-1)*NX*NY + 1,
// cell IY + (IX-1)*NY within it.
#pragma once

#include <cstdint>
#include <string_view>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- The zone block table -------------------------------------------------------------------
// Pointers L0 of the named blocks (data F(L0+1)..); 0 while not requested. Shared by both zone
// routines and the view-factor routines (only one zone routine runs in a run).
struct ZoneBlocks {
  // Both routines.
  int32_t RPNO = 0, AVRF = 0, AVTS = 0, AVSH = 0, RC = 0, CC = 0, CCF = 0, QFLX = 0, RFAC = 0,
          COND = 0, EXRD = 0, EXLN = 0, QEXT = 0, XCOF = 0, KDM = 0, NTS = 0;
  // Turbulent runs: paired walls and their heat-transfer coefficients, specific heats.
  int32_t WPNO = 0, CP1 = 0, HTC = 0;
  // The deposition-module variant.
  int32_t NETS = 0, ZONO = 0, QMET = 0, L0F0 = 0, SUP1 = 0, SUP2 = 0, APP1 = 0, APP2 = 0;
  // Whole-field copies of the slab face areas (not in body-fitted runs).
  int32_t AE = 0, AN = 0, AS = 0, AH = 0;
  // Shares of zone sources for cells of a neighbouring slab: source and diagonal parts, by far
  // cell, for HIGH faces (the next slab) and LOW faces (the previous slab).
  int32_t NBSH = 0, NBAH = 0, NBSL = 0, NBAL = 0;
};
inline ZoneBlocks zone_blocks;

// Number of zones of the run (from RADI.DAT when it exists, else the "@RI" patches).
inline int32_t NZONE = 0;
inline const PerRun surface_zones_per_run{with_fields, zone_blocks, NZONE};

inline float& zone_word(int32_t l0, int64_t k) { return F[int64_t{l0} + k]; }
inline float& RPNO(int32_t k) { return zone_word(zone_blocks.RPNO, k); }
inline float& AVRF(int32_t k) { return zone_word(zone_blocks.AVRF, k); }
inline float& AVTS(int32_t k) { return zone_word(zone_blocks.AVTS, k); }
inline float& AVSH(int32_t k) { return zone_word(zone_blocks.AVSH, k); }
inline float& RC(int32_t k) { return zone_word(zone_blocks.RC, k); }
inline float& CC(int32_t k) { return zone_word(zone_blocks.CC, k); }
inline float& CCF(int32_t k) { return zone_word(zone_blocks.CCF, k); }
inline float& QFLX(int32_t k) { return zone_word(zone_blocks.QFLX, k); }
inline float& EXRD(int32_t k) { return zone_word(zone_blocks.EXRD, k); }
inline float& EXLN(int32_t k) { return zone_word(zone_blocks.EXLN, k); }
inline float& QEXT(int32_t k) { return zone_word(zone_blocks.QEXT, k); }
inline float& XCOF(int32_t k) { return zone_word(zone_blocks.XCOF, k); }
inline float& KDM(int32_t k) { return zone_word(zone_blocks.KDM, k); }
inline float& NTS(int32_t k) { return zone_word(zone_blocks.NTS, k); }
inline float& WPNO(int32_t k) { return zone_word(zone_blocks.WPNO, k); }
inline float& NETS(int32_t k) { return zone_word(zone_blocks.NETS, k); }
inline float& ZONO(int32_t p) { return zone_word(zone_blocks.ZONO, p); }
inline float& QMET(int32_t k) { return zone_word(zone_blocks.QMET, k); }
inline float& L0F0(int32_t k) { return zone_word(zone_blocks.L0F0, k); }
// RFAC(i, j): element i + (j-1)*NZONE.
inline float& RFAC(int32_t i, int32_t j) {
  return zone_word(zone_blocks.RFAC, i + int64_t{j - 1} * NZONE);
}

// ---- What a zone routine keeps for the run ------------------------------------------------------
struct ZoneRunWords {
  bool radi_exists = false;    // RADI.DAT was found at set-up
  bool first_sweep = false;    // set at set-up, cleared by the zone initialisation
  bool turbulent = false;      // ENUT /= 0
  int32_t tem1 = 0, prps = 0;  // variable numbers (0: not stored)
  // Once-per-slab copies of the conductivities and specific heats, re-armed at each slab start.
  bool conductivity_copied = false, specific_heat_copied = false;
  int32_t htc_next = 0;  // next free word of HTC at the wall pairing
};

// ---- Zone patches -------------------------------------------------------------------------------
inline constexpr int32_t ZONE_EAST = 2, ZONE_WEST = 3, ZONE_NORTH = 4, ZONE_SOUTH = 5,
                         ZONE_HIGH = 6, ZONE_LOW = 7;
inline bool is_area_type(int32_t t) { return t >= ZONE_EAST && t <= ZONE_LOW; }

// The type and the cell range of a patch: the type code, and each bound rounded (0.1 added,
// truncated); a patch given over the whole domain (all bounds 0) has the whole grid.
struct ZoneRange {
  int32_t type = 0, ixf = 1, ixl = 1, iyf = 1, iyl = 1, izf = 1, izl = 1;
  int32_t cells_per_slab() const { return (ixl - ixf + 1) * (iyl - iyf + 1); }
  int32_t cells() const { return cells_per_slab() * (izl - izf + 1); }
};
ZoneRange patch_range(int32_t ip);
inline int32_t zone_patch(int32_t k) { return static_cast<int32_t>(RPNO(k) + 0.1f); }

// Patches whose names begin "@RI".
int32_t count_zone_patches();
// RPNO(k) := patch number of the k-th "@RI" patch; with the variant's ZONO, ZONO(p) := zone of
// patch p (0.0 for other patches). Returns the number found.
int32_t number_zone_patches(bool with_zono);
// The zone count given by RADI.DAT differs from the patches found: the count message, error stop.
[[noreturn]] void zone_count_mismatch(int32_t given, int32_t found);
// Every zone patch has an area type; the first that has not stops the run with the zone-type
// message. Its range lies in the grid, else the same message.
bool check_zone_types();
// A patch that must be of an area type is not: the message naming the call point, what the patch
// is (" radiating surface", " external heat transfer surface") and the patch; error stop.
[[noreturn]] void area_type_message(int32_t ip, std::string_view surface);

// The COVAL entry of a zone patch for TEM1: its pointer q (F(q+1..q+4): patch number,
// coefficient, value, spare word; 0 when the patch has none) and its coefficient and value (the
// absent entry's -999.0 and 0.0).
struct ZoneEntry {
  int64_t q = 0;
  float c = -999.0f, v = 0.0f;
};
ZoneEntry zone_entry(int32_t ip, int32_t tem1);

// ---- Cells beside a zone face ------------------------------------------------------------------
// Whole-field place of cell i of slab iz in the zone routines' whole-field blocks.
inline int64_t whole_field_cell(int32_t iz, int64_t i) { return int64_t{iz - 1} * NX * NY + i; }
// Cell index iy + (ix-1)*NY of a slab.
inline int64_t slab_cell(int32_t ix, int32_t iy) { return iy + int64_t{ix - 1} * NY; }

// The neighbour across a face of type t: whether it exists (the face is not on the domain
// boundary), its cell offset within the slab and its slab step (+1 HIGH, -1 LOW).
bool far_cell_exists(int32_t t, int32_t ix, int32_t iy, int32_t iz);
int64_t far_cell_offset(int32_t t);
int32_t far_slab_step(int32_t t);
// The opposite face type: EAST-WEST, NORTH-SOUTH, HIGH-LOW.
inline int32_t opposite_type(int32_t t) { return t % 2 == 0 ? t + 1 : t - 1; }

// Width across a face of type t of cell i of slab iz: KXYDX (EAST, WEST), KXYDY (NORTH, SOUTH),
// the slab thickness KZDZ (HIGH, LOW); on a body-fitted grid the width item of the direction
// (DHXPE, DHYPN, DHZPH), or the volume over the face area where that is not kept.
float zone_cell_width(int32_t t, int32_t iz, int64_t i);
// Face area of type t at cell i of slab iz, from the whole-field area copies: AE for EAST and
// WEST, AN for NORTH, AS for SOUTH, AH for HIGH and LOW; on a body-fitted grid the face's area
// item (ASURFE .. ASURFL), or the projected area of its direction where those are not kept.
float zone_face_area(int32_t t, int32_t iz, int64_t i);
// Volume of cell i for the fluid-temperature zones: the cell-volume store IVOL, on a body-fitted
// grid the item VOLUME.
float zone_cell_volume(int32_t iz, int64_t i);

// The one loop over the cells of a zone range: slab by slab (slab(iz) first, where the caller
// resolves its slab pointers), within a slab IX outer and IY inner; cell(iz, ix, iy, c, n) with c
// the cell's slab index and n its place in the walk, from 1.
template <class Slab, class Cell>
void zone_cells(const ZoneRange& r, Slab slab, Cell cell) {
  int64_t n = 0;
  for (int32_t iz = r.izf; iz <= r.izl; ++iz) {
    slab(iz);
    for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
      for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) cell(iz, ix, iy, slab_cell(ix, iy), ++n);
  }
}

// The material of a cell is solid when its PRPS value exceeds 99.0.
inline bool solid_material(float prps) { return prps > 99.0f; }

// ---- Steps of both routines ---------------------------------------------------------------------
// AVRF and RC of every zone: the exchange-coefficient form sums RFAC(i,j)*(Ta_j^4 - Ta_i^4), the
// Gebhart form RFAC(i,j)*Ta_j^4; Ta = AVTS + offset.
void zone_radiation_terms(float offset);
// Every zone whose TEM1 entry has coefficient 0.0 and value TLPX1 takes the volume mean of TEM1
// over its cells.
void fluid_temperature_zones(int32_t tem1);
// The zone's number as the patch name gives it (format (3X,I3) on its first six characters);
// a name that does not read so, or a number that is not this patch's zone, stops the run with
// the zone-name message.
int32_t zone_number_from_name(int32_t ip);

}  // namespace braxo
