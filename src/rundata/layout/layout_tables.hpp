// Pointer tables of the storage layout outside the storage-state and K-pointer blocks.
//
// The storage layout fills them once per run; the storage-access functions read them. Every
// pointer is an F-array location L0 (the block's words are F[L0+1]..), 0 while the block does
// not exist.
#pragma once

#include <array>
#include <cstdint>

#include "rundata/blocks.hpp"
#include "util/per_run.hpp"

namespace braxo {

inline constexpr int32_t M0F_SIZE = 4 * MAX_NPHI;

// Slab pointer table, 1..NPHI4 in four sections of NPHI: current slab, low slab, high slab and
// previous-time store of each variable (0 = not stored). Set by the storage layout.
inline int32_t M0F[M0F_SIZE + 1];

// Number of stored variables. Set by the storage layout.
inline int32_t NSTO = 0;

// Stored and solved variable tables; all set by the storage layout.
inline int32_t L0IST = 0;   // stored-variable number of each variable
inline int32_t L0ISL = 0;   // solved-variable number of each variable (sign may be negative)
inline int32_t L0ST = 0;    // variable number of each stored variable, then its whole-field store
inline int32_t L0SL = 0;    // variable number of each solved variable
inline int32_t L0STRS = 0;  // per solved variable: residual table of the solver
inline int32_t L0TTRS = 0;  // per solved variable: second residual table of the solver
// Whole-field location of every stored variable (0 when not stored): filled by the set-up of the
// multi-block or of the collocated body-fitted method, whichever the run uses.
inline std::array<int32_t, MAX_NPHI + 1> IPHUN{};
inline int32_t L0TTFL = 0;  // per solved variable: total of absolute source contributions
inline int32_t L0TTLS = 0;  // per solved variable: smoothed residual

// The user-reserved block of F (NFUSER words, IDAT(40)). Set by the storage layout.
inline int32_t L0USER = 0;

// Room of the solvers' work arrays: the last F-array positions that the conjugate-residual
// solvers may use for arrays laid out one after another behind the K3BB store (whole-field
// calls: the end of the whole-field solver stores) and from KD8 on (slab calls: the end of the
// KDSTAG block). Set by the storage layout; 0 means no room.
inline int32_t solver_room_end_whole = 0;
inline int32_t solver_room_end_slab = 0;

// The BLOK field of the user-set block correction lies in the work array (false when the layout
// placed it on disk). Set by the storage layout.
inline bool blok_field_in_core = true;

// The whole-field cell-volume store of a body-fitted run: the volume of cell I of slab K is
// F(L0VLBF + (K-1)*NXNY + I): the geometry item VOLUME, which the collocated body-fitted method
// fills. Cleared by the storage layout of each run, set by BFPRLM; 0 in any other run.
inline int32_t L0VLBF = 0;

// Storage word that the multi-block index settings (MBINDX) set, the cell-type code store; the
// layout clears it before the call.
inline int32_t multiblock_storage = 0;

// Cell flag words: whole field and current slab. Set by the storage layout (the current-slab
// pointer is advanced slab by slab by the main loop).
inline int32_t L0FACE = 0;
inline int32_t L0FACZ = 0;

// The dependent variables' slab stores are held in F (all slabs); cleared by the economy cuts of
// the layout, which then keep them on a scratch file. Set by the storage layout.
inline Logical INCORM;

// Property stores that have no word in the K-pointer block. Set by the storage layout.
inline int32_t KEMISS = 0;  // emissivity
inline int32_t KSCATT = 0;  // scattering coefficient
inline int32_t KH01 = 0;    // phase-1 property H0_1, current slab
inline int32_t KH01H = 0;   // ... high slab
inline int32_t KH01L = 0;   // ... low slab
inline int32_t KH02 = 0;    // phase-2 property H0_2, current slab
inline int32_t KH02H = 0;   // ... high slab
inline int32_t KH02L = 0;   // ... low slab

// Per variable 1..NPHI: the low-face flux store and the low-face diffusion-coefficient store of
// the K group (0 where there is none).
inline int32_t LOFLUX[MAX_NPHI + 1];
inline int32_t LODFCO[MAX_NPHI + 1];

// Slab store of the thin-plate and radiation-temperature sources, written at one slab and read
// at the next (0 when not laid out).
inline int32_t L0PLTZ = 0;

// Work stores of the length-scale equations: wall distance and gap width (0 when a stored
// variable WDIS or WGAP holds them, or when the length-scale variable LTLS is not stored).
inline int32_t L0WDIS = 0;
inline int32_t L0WGAP = 0;
inline const PerRun layout_tables_per_run{
    NSTO, L0IST, L0ISL, L0ST, L0SL, L0STRS, L0TTRS, IPHUN, L0TTFL, L0TTLS, L0USER,
    solver_room_end_whole, solver_room_end_slab, blok_field_in_core, L0VLBF, multiblock_storage,
    L0FACE, L0FACZ, INCORM, KEMISS, KSCATT, KH01, KH01H, KH01L, KH02, KH02H, KH02L, LOFLUX, LODFCO,
    L0PLTZ, L0WDIS, L0WGAP};

}  // namespace braxo
