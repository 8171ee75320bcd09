// Per-run words of the storage layout beside its pointer tables: the counts and classes of the
// variables, the in-core switches, the domain tables with their per-domain copies of the
// K-pointers and of M0F, the made-storage marks and the body-fitted storage switches.
//
// The layout sets them once per run (INDX); the economy cuts may clear the in-core switches and
// change the solver switches; the current-domain switch CELLRG copies a domain's entries into the
// current words.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- Variables -----------------------------------------------------------------------------------
inline int32_t NSOL = 0;  // number of solved variables (NSTO: stored ones)
inline Logical WHOLEF;    // some solved variable is solved whole-field
inline Logical SLAB;      // some solved variable is solved slab by slab
inline Logical GETCON;    // some solved variable has the convection term

// ---- Stores in core (true at the start of each layout, cleared by the economy cuts) --------------
inline Logical INCORJ;  // previous-time stores
inline Logical INCORP;  // whole-field coefficient stores (never cleared)
inline Logical INCORQ;  // d(vel)/dp stores
// (INCORM, the dependent-variable slab stores, stands with the pointer tables.)

// Set during a layout by a solver that works on the whole field at once (the coupled multigrid
// solver of a three-dimensional run): it reads every slab of its variables' fields and their
// whole-field coefficient stores, so the economy may neither keep the variables' slabs out of
// core nor make a variable slab-wise.
inline bool whole_field_solution_kept = false;

// How many slabs on either side of the current one the run reads of its stored variables: 1, or
// 2 where a model reaches two slabs along z (the deferred correction of a higher-order scheme).
// Where the fields lie on the scratch file, the work array holds that many slab sets below and
// above the current one (DSKVAR moves them on). Set by the models at the layout's GR(1,1); INDX
// resets it to 1 before.
inline int32_t SLABS_BESIDE = 1;
// The slab sets the work array holds of the fields on the scratch file: the current one and
// SLABS_BESIDE on either side.
inline int32_t slab_window() { return 2 * SLABS_BESIDE + 1; }

// ---- Domains ---------------------------------------------------------------------------------------
// Domain 1 is the main grid; IDMN the domain being laid out or made current.
inline int32_t IDMN = 1;
inline int32_t NXDMAX = 0, NYDMAX = 0, NZDMAX = 0;  // largest domain sizes
inline int32_t NXYDMX = 0;  // NXDMAX*NYDMAX: slab stores that serve every domain
inline int32_t NXYZMX = 0;  // NXYDMX*NZDMAX: whole-field stores that serve every domain

// Per domain d = 1..MAX_DOMAINS (entry 0 unused).
inline int32_t NXDM[MAX_DOMAINS + 1], NYDM[MAX_DOMAINS + 1], NZDM[MAX_DOMAINS + 1];
inline int32_t NXNYDM[MAX_DOMAINS + 1];  // slab length
inline int32_t NXYZDM[MAX_DOMAINS + 1];  // whole-field length
inline int32_t L0FCDM[MAX_DOMAINS + 1];  // face-flag store
inline int32_t NFMDM[MAX_DOMAINS + 1];   // words of one slab set of the stored variables
inline int32_t NJDM[MAX_DOMAINS + 1];    // previous-time stores in one slab set
inline int32_t NMDM[MAX_DOMAINS + 1];    // stores in one slab set
inline int32_t M0FRDM[MAX_DOMAINS + 1];  // first current-slab store
inline int32_t JOFRDM[MAX_DOMAINS + 1];  // first previous-time store

// The per-domain copy of M0F (four sections of NPHI: current, low, high, previous-time).
inline int32_t M0FDM[MAX_DOMAINS + 1][M0F_SIZE + 1];

// The field watch's WATCH_COPIES copies of each solved variable's field, per domain: the values at
// the watch's last visit of each slab, the change of that visit, the values at the start of the
// watch's span and the last whole span's displacement, each of WATCH_SLABS[d] slabs
// (the domain's NZ where the fields are held whole, one in a parabolic march, none where they lie
// on the scratch file). 0: no copies of the variable.
inline constexpr int32_t WATCH_COPIES = 4;
inline int32_t L0WATCH[MAX_DOMAINS + 1][MAX_NPHI + 1];
inline int32_t WATCH_SLABS[MAX_DOMAINS + 1];
// Where the fields lie on the scratch file, the watch keeps its copies on a scratch file of its own
// and takes them a slab at a time into a workspace of WATCH_COPIES slabs (0: none).
inline bool WATCH_ON_SCRATCH = false;
inline int32_t L0WATCH_WORK = 0;

// The per-domain entries of the K-pointer words of per-domain stores, indexed like the K-pointer
// block: the permanent x-, y-, z-, xy- and yz-wise arrays, the whole-field convection, inflow,
// phase-diffusion and d(vel)/dp stores and the whole-field coefficient stores.
inline int32_t KPTRDM[MAX_DOMAINS + 1][NKPTR + 1];

// ---- Made storage ---------------------------------------------------------------------------------
// NFMAK1..NFMAK2 (storage-state words 39, 40) bracket what the field file carries as data blocks.
inline int32_t NPRPHI = 0;  // length of the property tables
inline int32_t NFPWVL = 0;  // length of the patch-wise tables
inline int32_t L0GMAK = 0;  // start of the storage made at the first dispatcher call (0: none)
inline int32_t NFGMAK = 0;  // its length
inline Logical RSTFLD;      // the run restarts fields from a field file

// ---- Body-fitted storage switches, read from the run data in a body-fitted run --------------------
inline Logical STORSA[7];
inline Logical STORWD[7];
inline Logical STORSW;  // the further logical of their record

// ---- Densities of constant 1.0: the phase mass store can be the volume store ---------------------
inline Logical RH1ONE, RH2ONE;

}  // namespace braxo
