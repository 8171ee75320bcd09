// The patch and COVAL tables of a run and the words derived from them.
//
// The patch area is one block of NPATCV words at I0PAT: NUMPAT records of 10 words, then the
// COVAL entries of 4 words. Record word k of patch IP is F(I0PAT + 10*(IP-1) + k): 1 the patch
// number, 2 the type code (1 CELL .. 31 VIEW), 3..8 IXF IXL IYF IYL IZF IZL, 9..10 ITF ITL. The
// signs of words 2..10 carry markers, so readers take magnitudes. An entry at pointer q holds
// F(q+1) the patch number, F(q+2) the coefficient, F(q+3) the value, F(q+4) a work word. The
// entries of variable v start at I0PHCV(v) and take I0PHCL(v) words once the table is built;
// while it is being built (read form) I0PHCL(v) is the pointer of v's last entry.
//
// After the sort the patches stand in five groups: initial-value patches 1..IR1-1, mass-flow
// patches IR1..IR1+NMFPAT-1, wall patches up to IR1+NMFPAT+NMWALL-1, the other patches of types
// 1..23 up to IR2, then the print-out patches.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t PATREC_WORDS = 10;
inline constexpr int32_t COVENT_WORDS = 4;
inline constexpr float NO_COVAL = -999.0f;  // coefficient of "no setting"

// ---- Patch types ------------------------------------------------------------------------------
inline constexpr int32_t NPATYP = 31;
inline constexpr std::array<FixedText<6>, NPATYP + 1> PATCH_TYPE_NAMES = {
    "",       "CELL",   "EAST",   "WEST",   "NORTH",  "SOUTH",  "HIGH",   "LOW",
    "VOLUME", "FREEE",  "FREEN",  "FREEH",  "FREEVL", "PHASEM", "RGRAD",  "OUTFLO",
    "BFCGRD", "EWALL",  "WWALL",  "NWALL",  "SWALL",  "HWALL",  "LWALL",  "INFLO",
    "PROFIL", "CONTUR", "INIVAL", "LINVLX", "LINVLY", "LINVLZ", "SPARE",  "VIEW"};
// The run's patch-type table: the built-in names, copied in again at the start of every run by
// the run-state defaults.
inline std::array<FixedText<6>, NPATYP + 1> PATTYP = PATCH_TYPE_NAMES;
inline constexpr int32_t TYPE_EAST = 2, TYPE_NORTH = 4, TYPE_HIGH = 6;
inline constexpr int32_t TYPE_EWALL = 17, TYPE_WWALL = 18, TYPE_NWALL = 19, TYPE_SWALL = 20,
                         TYPE_HWALL = 21, TYPE_LWALL = 22;
inline constexpr int32_t TYPE_PROFIL = 24, TYPE_CONTUR = 25;
inline bool is_wall_type(int32_t t) { return t >= TYPE_EWALL && t <= TYPE_LWALL; }
// The cell face (1 N, 2 S, 3 E, 4 W, 5 H, 6 L) that a face or wall patch of type t acts
// through; 0 for the other types. WEST, SOUTH and LOW follow EAST, NORTH and HIGH.
inline int32_t patch_type_face(int32_t t) {
  switch (t) {
    case TYPE_NORTH: case TYPE_NWALL: return 1;
    case TYPE_NORTH + 1: case TYPE_SWALL: return 2;
    case TYPE_EAST: case TYPE_EWALL: return 3;
    case TYPE_EAST + 1: case TYPE_WWALL: return 4;
    case TYPE_HIGH: case TYPE_HWALL: return 5;
    case TYPE_HIGH + 1: case TYPE_LWALL: return 6;
    default: return 0;
  }
}

// The printed name of type t; blanks for a code outside the table.
inline FixedText<6> patch_type_name(int32_t t) {
  return t >= 1 && t <= NPATYP ? PATTYP[t] : FixedText<6>();
}

// ---- Record words -----------------------------------------------------------------------------
inline int64_t patch_word_index(int32_t ip, int32_t k) {
  return static_cast<int64_t>(I0PAT) + static_cast<int64_t>(PATREC_WORDS) * (ip - 1) + k;
}
inline float& patch_word(int32_t ip, int32_t k) { return F[patch_word_index(ip, k)]; }
// NINT of the magnitude: words 1 and 3..10 read as extents and numbers.
inline int32_t patch_extent(int32_t ip, int32_t k) {
  return static_cast<int32_t>(std::lround(std::fabs(patch_word(ip, k))));
}
// The type code of a record as a magnitude (a roughness mark may have negated it).
inline int32_t patch_type(int32_t ip) { return patch_extent(ip, 2); }

// Cells of one slab of the patch's range, and of the block that a patch-wise variable keeps for
// it: every slab of its z range, or one slab in a parabolic run.
inline int32_t patch_slab_cells(int32_t ip) {
  return (patch_extent(ip, 4) - patch_extent(ip, 3) + 1) *
         (patch_extent(ip, 6) - patch_extent(ip, 5) + 1);
}
inline int32_t patch_block_cells(int32_t ip) {
  const int32_t slab = patch_slab_cells(ip);
  return PARAB ? slab : slab * (patch_extent(ip, 8) - patch_extent(ip, 7) + 1);
}

// The patch number that a table word carries: its magnitude truncated; -1 for a word that is
// no number of the table's range (too large, or not a number).
inline int32_t truncated_patch_number(float w) {
  const float a = std::fabs(w);
  return a < 2.0e9f ? static_cast<int32_t>(a) : -1;
}

// Names: patch IP's name begins with `prefix`.
inline bool name_begins(const Text8& name, std::string_view prefix) {
  return name.view().substr(0, prefix.size()) == prefix;
}

// ---- Words derived from the patches -------------------------------------------------------------
inline int32_t NMWALL = 0;  // wall patches (types 17..22) that are not mass-flow patches
inline int32_t NMFPAT = 0;  // mass-flow patches
inline int32_t IRWALL = 0;  // wall list: F(IRWALL+k) the k-th wall patch, negated for TLPX3 walls
inline int32_t NDSKN = 0;   // bit set of the walls whose skin friction is calculated
inline int32_t L0SRCP = 0;  // per stored variable and patch: source bookkeeping of FN112

// Group-12 term switches, and switches keyed to patch names.
inline Logical G12CON, G12DIF, G12SOR, G12CNN, G12CNE, G12CNH, G12DFN, G12DFE, G12DFH;
inline Logical LBUOYP;  // a patch named BUOY... exists
inline Logical LRADZP;  // a patch named @R... exists
inline Logical LWFOPT;  // a wall of a turbulent run selects a wall option by its KE COVAL

// ---- Thin plates --------------------------------------------------------------------------------
// (The plates-present and porous-plate switches are LPLTPA and LPLTVL of the flag-word tests.)
inline Logical LPLTX, LPLTY, LPLTZ;        // plates normal to x, y, z exist
inline int32_t plate_partner = 0;          // partner patch of the plate being treated
inline int32_t plate_pressure_drop = 0;    // its pressure-drop patch; 0 when none
inline float plate_normal_coefficient = 0; // COVAL coefficient of the velocity normal to it

// ---- Patch-wise variables -------------------------------------------------------------------------
inline constexpr int32_t NPVMX = 30;
enum PatchwiseVariable : int32_t {
  PV_MASS = 1, PV_VMAS, PV_URES, PV_VRES, PV_WRES, PV_MAS2, PV_VMS2, PV_URS2, PV_VRS2, PV_WRS2,
  PV_GENR, PV_DISS, PV_SKIN, PV_RLVL, PV_STRS, PV_RCDS, PV_STAN, PV_YPLS, PV_ROGH, PV_TEMP,
  PV_TEMO, PV_MASK, PV_SP1
};
inline constexpr FixedText<4> PWV_NAMES[NPVMX + 1] = {
    "",     "MASS", "VMAS", "URES", "VRES", "WRES", "MAS2", "VMS2", "URS2", "VRS2", "WRS2",
    "GENR", "DISS", "SKIN", "RLVL", "STRS", "RCDS", "STAN", "YPLS", "ROGH", "TEMP", "TEMO",
    "MASK", "SP1",  "SP2",  "SP3",  "SP4",  "ST5",  "SP6",  "SP7",  "SP8"};
inline bool is_mass_flow_variable(int32_t n) { return n >= PV_MASS && n <= PV_WRS2; }
inline bool is_wall_variable(int32_t n) { return n >= PV_GENR && n <= PV_TEMO; }

inline Text4 NAMPWV[NPVMX + 1];
// Per patch-wise variable the location of its table (0: no storage). An entry is 0 (no storage
// for the patch), the special value TLPX (storage requested) or, once the blocks are laid out,
// the exact-integer location of the patch's block.
inline int32_t L0PWV[NPVMX + 1];
inline int32_t pwv_requests = 0;  // entries set to TLPX, read by the storage layout
// Group bounds: mass-flow patches pwv_h0+1..pwv_h1, wall patches pwv_h1+1..pwv_h2.
inline int32_t pwv_h0 = 0, pwv_h1 = 0, pwv_h2 = 0;
inline const PerRun patch_tables_per_run{
    NMFPAT, IRWALL, NDSKN, L0SRCP, G12CNE, G12CNH, G12CNN, G12CON, G12DFE, G12DFH, G12DFN, G12DIF,
    G12SOR, LBUOYP, LRADZP, LWFOPT, LPLTX, LPLTY, LPLTZ, plate_partner, plate_pressure_drop,
    plate_normal_coefficient, NAMPWV, L0PWV, pwv_requests, pwv_h0, pwv_h1, pwv_h2};

// Clears every word above (a new run's layout starts from nothing).
void clear_patch_tables();

}  // namespace braxo
