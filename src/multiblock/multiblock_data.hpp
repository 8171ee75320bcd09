// The common data of the multi-block method: domains and link slots read from the "MB" patches,
// the sliding-link words, the method's switches, and the pointers of its whole-field stores.
//
// Cells are numbered by the linear index L = (IZ-1)*NXNYST + (IX-1)*NY + IY (IY fastest); every
// per-cell store of the method is read at that index, a stored variable at its whole-field
// storage index (IZ-1)*NFM + (IX-1)*NY + IY. Faces d = 1..6 are N (+y), S (-y), E (+x), W (-x),
// H (+z), L (-z). Everything here is set per run by MBSTRT, MBINDX, MBWORK and DCLINK and lives to
// the end of the run; clear_multiblock_data() puts the start-of-program values back (tests).
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/per_run.hpp"

namespace braxo {

// ---- Build limits ------------------------------------------------------------------------------
inline constexpr int32_t NDM = 10;   // domains
inline constexpr int32_t NDMB = 5;   // link slots per domain

// ---- Domains and link slots (UNPATR) -------------------------------------------------------------
inline int32_t NUMDOM = 1;
inline int32_t NLKFAC = 0;   // link faces counted from the link patches
inline int32_t NLKRUN = 0;   // pairs of the sub-face run-length table
inline int32_t NDIMS = 3;
inline int32_t IDIR2D = 0;   // the missing direction of a two-dimensional grid: 1 z, 2 y, 3 x

// DOMBOX_MB[n] (the method's DOMBOX; the objects own the plain name)[1..6]: IXF IXL IYF IYL IZF IZL of domain n (all 0 until its MBD patch is read).
inline int32_t DOMBOX_MB[NDM + 1][7];

// One link slot: the partner domain (0 = free), the patch's first cell and its extents.
struct LinkSlot {
  int32_t partner = 0, ixf = 0, iyf = 0, izf = 0, nx = 0, ny = 0, nz = 0;
  // A face link's face by its patch's type (1 N, 2 S, 3 E, 4 W, 5 H, 6 L), 0 for a volume link:
  // a block one cell thick has its first and its last plane in one, and only the patch tells
  // which of its two faces the link is on.
  int32_t face = 0;
};
// Slot k of domain D at (D-1)*NDMB + k.
inline LinkSlot LNKSLT[NDM * NDMB + 1];
inline LinkSlot& link_slot(int32_t d, int32_t k) { return LNKSLT[(d - 1) * NDMB + k]; }
// The patch number that filled each slot, for the messages about it.
inline int32_t slot_patch[NDM * NDMB + 1] = {};

// ---- Sliding and rotating blocks -----------------------------------------------------------------
inline bool SLIDE = false;
inline int32_t SLDPAT[3] = {0, 0, 0};
inline int32_t RGNBOX[7] = {};
inline float SLDSPD = 0.0f;
inline bool sliding_shift = false;  // SLIDE and not ROTON
inline int32_t SLDDIR = 3;
inline int32_t SLDSGN = 1;
inline float sliding_edge = 0.0f;   // the edge length SLDSET measured (one cell per step)

// ---- Switches (MBSTRT, MBINDX) -------------------------------------------------------------------
inline bool MBON = false;
inline bool LAMIN = false;
inline bool ROTON = false;
inline bool SCHON = false;
// Set once the method has solved a Cartesian velocity component; it stays set for the run.
inline bool ccm_velocity_solved = false;
inline bool& CARTSV = ccm_velocity_solved;
inline bool LDIR[7] = {};                 // active face directions N S E W H L
inline bool mb_lsg[51] = {};              // the method's copies of LSG(1..50)
inline bool mb_lsg12 = false;             // (LSG(10) or LSG(8)) and LSG(12)
inline bool mb_lsg6 = false;              // LSG(6), or a polar grid
inline float mb_velocity_relaxation = 0.5f;
inline float mb_false_step_factor = 0.25f;
inline int32_t mb_option = 0;             // ISG(1)
inline bool mb_buoyancy = false;
inline int32_t mb_buoyancy_law = 1;
inline bool mb_coriolis = false;
inline bool mb_body_forces = false;
inline bool mb_pot = false;
inline float OMEGA[4] = {};
inline bool FIRST1 = false, FIRST2 = false;
// The solution driver's phase flag: a first-phase variable is being solved, so the link sums read
// the phase-1 sub-face coefficient store.
inline bool mb_first_phase = true;
inline bool mb_convection_a = false, mb_convection_b = false;
inline bool mb_convective_variables = false;
inline int32_t ISCHM[MAX_NPHI + 1] = {};
inline float mb_saved_relaxation[MAX_NPHI + 1] = {};
// The cell-centred velocity components of phase 1 and 2 along x, y, z (0 when absent), and the
// names the method gives them.
inline int32_t ccm_velocity_variables[2][3] = {};
inline int32_t& NUC1 = ccm_velocity_variables[0][0];
inline int32_t& NVC1 = ccm_velocity_variables[0][1];
inline int32_t& NWC1 = ccm_velocity_variables[0][2];
inline int32_t& NUC2 = ccm_velocity_variables[1][0];
inline int32_t& NVC2 = ccm_velocity_variables[1][1];
inline int32_t& NWC2 = ccm_velocity_variables[1][2];

// ---- Stores of MBINDX (pointers before the first word; 0 = not made) -----------------------------
inline int32_t KGAMMA = 0;      // whole-field exchange coefficient
inline int32_t KDEN1 = 0, KDEN2 = 0;
inline int32_t KCPWF = 0;       // whole-field specific heat
inline int32_t KIMBC = 0, KIMBS = 0;
inline int32_t KBPRIM = 0;      // boundary primes, filled with 1.0
inline int32_t KCTYP = 0;       // cell-type codes, then the link table (NXYZ + 4*NLKFAC)
inline int32_t KRUNLN = 0;      // sub-face run-length pairs (2*NLKRUN)
// Sub-face stores of NLKFAC words: 0 and 1 the two phase-1 stores, 2 the phase-2 store, 3..5 the
// phase-1 and 6..8 the phase-2 Cartesian-velocity stores.
inline constexpr int32_t NSUBST = 9;
inline int32_t KSUBF[NSUBST] = {};
// The slots of a face with several far cells that the link-face fluxes fill: the sub-face area
// (store 0) and the face mass flux of each phase (the third velocity store of the phase).
inline constexpr int32_t SUBFACE_AREA = 0;
inline constexpr int32_t SUBFACE_FLUX_PHASE1 = 5, SUBFACE_FLUX_PHASE2 = 8;
// Per component UC1 UC2 VC1 VC2 WC1 WC2 (1..6).
inline int32_t KSUFV[7] = {};
inline int32_t KDFACE[7] = {};
inline int32_t CNO[4][4] = {};                // non-orthogonality stores, [face direction][component]
inline int32_t KPH2P[5] = {};                  // two-phase: IPCOF1 IPCOF2 IPVAL1 IPVAL2 (two_phase_pairs.hpp)
inline int32_t KXCYC[4] = {};                  // x-cyclic ghost corners X, Y, Z ((2NY+2)(NZ+1) each)
inline bool mb_density_made[3] = {};
inline bool mb_cp_made = false;
// Whole-field convection-flux pointers N E H of phase 1 and 2, each kept twice.
inline int32_t mb_flux[2][2][4] = {};

// ---- Link table (LNKPAK) -------------------------------------------------------------------------
inline int32_t LNKPTR[7] = {};           // entry j of face d at LNKPTR(d)+4j+1..+4j+4
inline bool link_face_present[7] = {};
inline int32_t LSUBPT[NSUBST][7] = {};   // where face d's records start in each sub-face store
inline int32_t LRUNPT[7] = {};           // where face d's run-length pairs start
inline int32_t link_entries[7] = {};     // entries of face d (bounds every search)
inline int32_t run_pairs[7] = {};        // run-length pairs of face d
// Link build stores LNKA(d), LNKB(d), whole field, zero = no link yet.
inline int32_t LNKA[7] = {}, LNKB[7] = {};

// ---- Pointer words of DCLINK and MBWORK -----------------------------------------------------------
inline int32_t mb_prps = 0, mb_epor = 0, mb_npor = 0, mb_hpor = 0;
inline int32_t mb_vel[9] = {};            // whole-field stores of variables 3..8 (index = variable)
inline int32_t mb_r1 = 0, mb_r2 = 0;
inline bool mb_partial_porosity[4] = {};  // east, north, high
inline int32_t mb_den_variable[3] = {};
inline int32_t mb_imb1 = 0, mb_imbc = 0, mb_imbs = 0;
inline bool mb_solid_present = false;
inline bool mb_links_done = false;        // DCLINK has run
// Body-fitted geometry pointers (MBGPTR): volume, corners, and per face WIDTH, AREA, DIST.
inline int32_t mb_volume = 0, mb_xc = 0, mb_yc = 0, mb_zc = 0;
inline int32_t WIDTH[7] = {}, AREA[7] = {}, DIST[7] = {};
// Cartesian targets of CARGRD, phase 1 and 2, x y z; phase 1 is the face routines' velocity.
inline int32_t mb_cartesian[2][3] = {};
inline int32_t mb_velocity_vector[3] = {};
// Solver work stores of MBWORK.
inline int32_t KSOL = 0;  // the solution (correction) store of the method's solver
inline int32_t KRES = 0;  // its residual store
inline int32_t K3SU = 0, K3AP = 0;
inline int32_t K3AN = 0, K3AS = 0, K3AE = 0, K3AW = 0, K3AH = 0, K3AL = 0;
// The solver's work stores: the residual before the trial increment, the search direction p,
// q = -(operator) p, the preconditioned residual z, M^-1 q, and the diagonal.
inline int32_t RESOLD_MB = 0;
inline int32_t PDIR = 0;
inline int32_t QDIR = 0;
inline int32_t ZINC = 0;
inline int32_t MQDIR = 0;
inline int32_t DIAG = 0;
inline int32_t DIFX = 0, DIFY = 0, DIFZ = 0, JWORK = 0;
inline int32_t LUFAC[15] = {};
// Uniform-spacing switches x y z and the k-e option switch (GRDUNI).
inline bool mb_uniform[4] = {};
inline bool mb_ke_option = false;

// ---- The solution driver (SOLVUN) ---------------------------------------------------------------
// Flags of the variable being solved, set on entry to SOLVUN.
inline bool CARTON = false;          // a Cartesian velocity component (UC with NX > 1, VC, WC)
inline bool mb_diffusion = false, mb_convection = false, mb_harmonic = false;
inline bool mb_temperature_variable = false;  // ITEM1 or ITEM2
inline bool mb_enthalpy = false;              // IDAT(45) or IDAT(46)
inline bool mb_pair = false;         // solved with its partner of the other phase
inline bool mb_first_flag = false;   // FIRST1 or FIRST2 of the phase, as SOLVUN last took it
// PHCOEF[row][phase]: the coefficient stores of each phase, rows 1..8 SU AP AE AW AH AL AN AS,
// phases 1 and 2.
enum PhcoefRow : int32_t { PH_SU = 1, PH_AP, PH_AE, PH_AW, PH_AH, PH_AL, PH_AN, PH_AS };
inline int32_t PHCOEF[9][3] = {};
// The per-face pointer groups of the phase being solved (UNFCPT), faces 1..6 (a pair of faces
// shares its store): the face mass fluxes, and with MBON where each face's records start in the
// phase's sub-face stores of link coefficients, face velocities, face coefficients D and fluxes.
inline int32_t FFLUX[7] = {};
inline int32_t LKCOEF[7] = {}, LKVEL[7] = {}, LKDF[7] = {}, LKFLUX[7] = {};
// The pass counter of the LTLS passes of the last solution.
inline int32_t ONEPAS = 1;
// SU saved by the LTLS passes when the run has neither UC1 nor VC1 to lend it their store.
inline int32_t mb_ltls_source = 0;
// What UNZLMP found and UNZSPR puts back: the dimension words and the last IZ of domain 1.
struct LumpedSwitches {
  int32_t ndims = 3, idir2d = 0, last_iz = 1;
  bool held = false;
};
inline LumpedSwitches mb_lumped;
inline const PerRun multiblock_data_per_run{
    NUMDOM, NLKFAC, NLKRUN, NDIMS, IDIR2D, DOMBOX_MB, LNKSLT, slot_patch, SLIDE, SLDPAT, RGNBOX,
    SLDSPD, sliding_shift, SLDDIR, SLDSGN, sliding_edge, MBON, LAMIN, ROTON, SCHON,
    ccm_velocity_solved, LDIR, mb_lsg, mb_lsg12, mb_lsg6, mb_velocity_relaxation,
    mb_false_step_factor, mb_option, mb_buoyancy, mb_buoyancy_law, mb_coriolis, mb_body_forces,
    mb_pot, OMEGA, FIRST1, FIRST2, mb_first_phase, mb_convection_a, mb_convection_b,
    mb_convective_variables, ISCHM, mb_saved_relaxation, ccm_velocity_variables, KGAMMA, KDEN1,
    KDEN2, KCPWF, KIMBC, KIMBS, KBPRIM, KCTYP, KRUNLN, KSUBF, KSUFV, KDFACE, CNO, KPH2P, KXCYC,
    mb_density_made, mb_cp_made, mb_flux, LNKPTR, link_face_present, LSUBPT, LRUNPT, link_entries,
    run_pairs, LNKA, LNKB, mb_epor, mb_hpor, mb_npor, mb_prps, mb_vel, mb_r1, mb_r2,
    mb_partial_porosity, mb_den_variable, mb_imb1, mb_imbc, mb_imbs, mb_solid_present,
    mb_links_done, mb_xc, mb_yc, mb_zc, mb_volume, AREA, DIST, WIDTH, mb_cartesian,
    mb_velocity_vector, KSOL, KRES, K3AP, K3SU, K3AE, K3AH, K3AL, K3AN, K3AS, K3AW, RESOLD_MB, PDIR,
    QDIR, ZINC, MQDIR, DIAG, DIFX, DIFY, DIFZ, JWORK, LUFAC, mb_uniform, mb_ke_option, CARTON,
    mb_harmonic, mb_diffusion, mb_convection, mb_temperature_variable, mb_enthalpy, mb_pair,
    mb_first_flag, PHCOEF, FFLUX, LKDF, LKVEL, LKCOEF, LKFLUX, ONEPAS, mb_ltls_source, mb_lumped};

// ---- Direction tables (MBPRIM) -------------------------------------------------------------------
inline constexpr int32_t LINK_PRIME[7] = {0, 2, 3, 5, 7, 11, 13};
inline constexpr int32_t REVERSAL_PRIME[7] = {0, 17, 19, 23, 29, 31, 37};
inline constexpr int32_t CELL_FLAG_BIT[7] = {0, 19, 20, 17, 18, 21, 22};
inline constexpr int32_t FACE_PATCH_TYPE[7] = {0, 4, 5, 2, 3, 6, 7};
inline constexpr int32_t OPPOSITE_FACE[7] = {0, 2, 1, 4, 3, 6, 5};
inline constexpr float EXCLUDED_CELL = 101.0f;
inline constexpr float SLIDING_ROW_PRIME = 41.0f;
inline constexpr float MANY_NEIGHBOURS = 303030.0f;  // PRARIN's cosine of a one-to-many face
inline constexpr float WEST_MARKER = 505050.0f;

// Linear cell index and the whole-field storage index.
inline int32_t cell_index(int32_t ix, int32_t iy, int32_t iz) {
  return (iz - 1) * NXNYST + (ix - 1) * NY + iy;
}
inline int64_t storage_index(int32_t ix, int32_t iy, int32_t iz) {
  return int64_t{iz - 1} * NFM + (ix - 1) * NY + iy;
}

// The start-of-program values (tests; the run set-up sets them again per run).
void clear_multiblock_data();

}  // namespace braxo
