// The words of the collocated body-fitted method (GBFS): its switch and cycle words, the
// face-indexed tables, the per-variable scheme and solver choices, the locations of its
// whole-field stores, the block and link tables, the current-cell words and the shared corner
// and base-vector areas.
//
// Faces are numbered k = 1 north (+IY), 2 south, 3 east (+IX), 4 west, 5 high (+IZ), 6 low; every
// face table is indexed 1..6 (entry 0 unused). Two index forms address a cell (IX, IY, IZ):
//   K  = IY + (IX-1)*NY + (IZ-1)*NXNYST  the method's own stores and the geometry items;
//   K' = IY + (IX-1)*NY + (IZ-1)*NFM     the stored variables.
// A store location L0 is the word before the store's first value (cell K at F(L0 + K)); 0 means
// the store was not made. Everything here is per run: BFSTRT clears it at the run's first call.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/per_run.hpp"

namespace braxo {

inline constexpr int32_t GBFS_MAX_BLOCKS = 200;
inline constexpr int32_t GBFS_MAX_LINK_SIDES = 1200;
inline constexpr int32_t FACE_N = 1, FACE_S = 2, FACE_E = 3, FACE_W = 4, FACE_H = 5, FACE_L = 6;

// ---- Switch and cycle words ----------------------------------------------------------------------
struct GbfsSwitches {
  bool GBSLID = false;  // sliding interfaces
  bool GBSTRM = false;  // a stored variable named SF..: stream function at the last step
  bool GBSRCC = false;  // end-of-sweep source correction of variable 9
  bool GBPFRC = false;  // pressure forces at each step end
  bool GBNOSL = false;  // no step-start re-link of sliding interfaces
  bool GBGEOS = false;  // geometry refresh every sweep
  bool GBGEOT = false;  // geometry refresh once per time step
  bool GBVELS = false;  // a Cartesian velocity has been solved
  bool GBGDON = false;  // the once-per-step refresh is done
  bool GBCDON = false;  // density copied for this slab treatment
  bool GBDDON = false;  // exchange coefficient copied for this slab treatment
  bool GBCONV = false;  // some solved variable has the convection term
  bool GBRHOW = false;  // RHOW made
  bool GBGDIF = false;  // GDIF made
  bool GBRHOT = false;  // RHO1 is a TLPX special value
  bool GBSCHM = false;  // some variable has a GBFS convection scheme
  bool GBLINK = false;  // block-link patches were read
  // Copies of the special logicals LSG(1..16) (entries 1, 2, 4, 5, 6, 8, 9, 11, 12, 13 kept).
  std::array<bool, 17> lsg{};
  float GBRLX1 = 0.75f;  // relaxation of the Cartesian components
  float GBRSG2 = 0.0f;   // RSG(2)
  float GBRSGA = 0.0f;   // |RSG(2)|: the turning rate of sliding blocks
  float SLDANG = 0.0f;   // the angle of one cell of the first sliding link: the turn of a step
  // Grid copies kept by BFINIT.
  int32_t nx = 0, ny = 0, nz = 0, nxny = 0, nxnynz = 0;
};
inline GbfsSwitches gbfs;

// Variable numbers of UC1, VC1, WC1 (0 when absent).
inline int32_t IUC1 = 0;
inline int32_t IVC1 = 0;
inline int32_t IWC1 = 0;

// Per-variable GBFS convection scheme (1 CDS .. 8 SMART) and linear solver (1 MSIP, 2 LUDM).
inline std::array<int32_t, MAX_NPHI + 1> gbfs_scheme{};
inline std::array<int32_t, MAX_NPHI + 1> gbfs_solver{};

// ---- Face tables ----------------------------------------------------------------------------------
struct GbfsFaceTables {
  std::array<bool, 7> active{};           // the grid has more than one cell across the face
  std::array<int32_t, 7> sign_x{}, sign_y{}, sign_z{};  // outward sign of each component
  std::array<int32_t, 7> boundary{};      // NY, 1, NX, 1, NZ, 1
  std::array<int32_t, 7> shift_x{}, shift_y{}, shift_z{};  // index step to the neighbour
  std::array<int32_t, 7> offset_k{};      // neighbour offset in the K form
  std::array<int32_t, 7> offset_kp{};     // neighbour offset in the K' form
};
inline GbfsFaceTables gbfs_faces;

// ---- Whole-field stores (locations; 0 = not made) --------------------------------------------
struct GbfsStores {
  int32_t TTFG = 0, GDIF = 0, RHOW = 0, CLFN = 0, RUA = 0, RVA = 0, RWA = 0, INOU = 0;
  int32_t DFI1 = 0, DFJ1 = 0, DFK1 = 0, IROI = 0, IROJ = 0, IROK = 0;
  int32_t UDEN = 0, UAP = 0, DUDP = 0, DPDI = 0, SCRU = 0;
  int32_t VDEN = 0, VAP = 0, DVDP = 0, DPDJ = 0, SCRV = 0;
  int32_t WDEN = 0, WAP = 0, DWDP = 0, DPDK = 0, SCRW = 0;
  int32_t CIX = 0, CIY = 0, CIZ = 0, CJX = 0, CJY = 0, CJZ = 0, CKX = 0, CKY = 0, CKZ = 0;
  int32_t AIXC = 0, AIYC = 0, AIZC = 0, BIXC = 0, BIYC = 0, BIZC = 0;
  int32_t AJXC = 0, AJYC = 0, AJZC = 0, BJXC = 0, BJYC = 0, BJZC = 0;
  int32_t AKXC = 0, AKYC = 0, AKZC = 0, BKXC = 0, BKYC = 0, BKZC = 0;
  int32_t WFIM = 0, WFIP = 0, WFJM = 0, WFJP = 0, WFKM = 0, WFKP = 0;
  int32_t UCRO = 0, VCRO = 0, WCRO = 0;
  int32_t XCYC = 0, YCYC = 0, ZCYC = 0, XCYP = 0, YCYP = 0, ZCYP = 0;
  int32_t CIXC = 0, CIYC = 0, CIZC = 0, CJXC = 0, CJYC = 0, CJZC = 0, CKXC = 0, CKYC = 0,
          CKZC = 0;
  int32_t SLU1 = 0, SLV1 = 0, SLW1 = 0;
};
inline GbfsStores gbst;

// Face-indexed tables of store locations (entries 1, 2 north/south, 3, 4 east/west, 5, 6
// high/low, each pair the store of its direction unless said otherwise).
struct GbfsPointerTables {
  std::array<int32_t, 7> mass_flux{};         // RVA / RUA / RWA
  std::array<int32_t, 7> boundary_plane{};    // DFJ1 / DFI1 / DFK1
  std::array<int32_t, 7> source_fields{};     // IROJ / IROI / IROK
  std::array<int32_t, 7> pressure_derivative{};  // DPDJ / DPDI / DPDK
  std::array<int32_t, 7> velocity_correction{};  // SCRV / SCRU / SCRW
  std::array<int32_t, 7> saved_cartesian{};   // VCRO / UCRO / WCRO
  std::array<int32_t, 7> dir_x{}, dir_y{}, dir_z{};  // CJc / CIc / CKc
  std::array<int32_t, 7> a_x{}, a_y{}, a_z{};        // AJcC / AIcC / AKcC
  std::array<int32_t, 7> b_x{}, b_y{}, b_z{};        // BJcC / BIcC / BKcC
  std::array<int32_t, 7> cyc_x{}, cyc_y{}, cyc_z{};  // CJcC / CIcC / CKcC
  std::array<int32_t, 7> weight{};            // one per face: WFJM WFJP WFIM WFIP WFKM WFKP
  std::array<int32_t, 3> cyclic_centre{};     // XCYP, YCYP, ZCYP
  // Set by BFPRLM.
  std::array<int32_t, 7> area_item{};         // ASURFN .. ASURFL (geometry item numbers)
  std::array<int32_t, 7> projected_item{};    // APROJN / APROJE / APROJH
  std::array<int32_t, 7> thickness_item{};    // DHYPN / DHXPE / DHZPH
  std::array<int32_t, 7> distance_item{};     // DYGPN / DXGPE / DZGPH
  std::array<int32_t, 7> gradient_work{};     // the linear solver's work stores, per direction
  std::array<int32_t, 7> grid_velocity{};     // V1 / U1 / W1 (variable numbers)
  std::array<int32_t, 7> cartesian{};         // VC1 / UC1 / WC1
  std::array<int32_t, 7> resolute{};          // the staggered method's resolutes of the directions
  std::array<int32_t, 7> cartesian_field{};   // whole-field locations of VC1 / UC1 / WC1
  std::array<int32_t, 7> cartesian_item{};    // whole-field locations of VCRT / UCRT / WCRT
  std::array<int32_t, 7> porosity{};          // NPOR / EPOR / HPOR
  int32_t xp = 0, yp = 0, zp = 0, volume = 0;  // geometry item locations in F
  int32_t vpor = 0, prps = 0;                  // whole-field VPOR and PRPS (0: not stored)
  int32_t imb1 = 0, imbc = 0;                  // whole-field IMB1 and IMBC
};
inline GbfsPointerTables gbpt;

// IPHUN, the whole-field location of every stored variable, is in rundata/layout/layout_tables.hpp.

// ---- Blocks -------------------------------------------------------------------------------------
// extent[k][b]: block b's last cell towards N, E, H (k = 1, 3, 5) and first towards S, W, L
// (k = 2, 4, 6); solution[k][b] the same pulled in by one cell at each linked face; count[k][b]
// the block's cells along the direction of face k.
struct GbfsBlocks {
  int32_t NBLK = 0;
  int32_t NMBL = 0;
  int32_t extent[7][GBFS_MAX_BLOCKS + 1] = {};
  int32_t solution[7][GBFS_MAX_BLOCKS + 1] = {};
  int32_t count[7][GBFS_MAX_BLOCKS + 1] = {};
};
inline GbfsBlocks gbbl;

// ---- Link sides ---------------------------------------------------------------------------------
// Side s of a link (the two sides of link p are 2p-1 and 2p). ext: the patch range in face order
// (IYL, IYF, IXL, IXF, IZL, IZF); count: cells per direction (the same for both faces of a
// direction); map[k]: the partner's face matching face k (orientation codes T1 = map[1],
// T3 = map[3], T5 = map[5]); sign[k]: -1 when k and map[k] have the same parity. map1, map2:
// locations of the cell lists (whole-field and stored-field index of each source cell's target,
// as reals), one word per cell of the side's own patch.
struct LinkSide {
  int32_t patch = 0;
  int32_t block = 0;
  int32_t face = 0;
  int32_t partner = 0;
  std::array<int32_t, 7> ext{};
  std::array<int32_t, 7> count{};
  std::array<int32_t, 7> map{};
  std::array<int32_t, 7> sign{};
  int32_t map1 = 0, map2 = 0;
  bool sliding = false;
  bool transfer = false;
  int32_t first_x() const { return ext[4]; }
  int32_t first_y() const { return ext[2]; }
  int32_t first_z() const { return ext[6]; }
  int32_t nyl() const { return count[1]; }
  int32_t nxl() const { return count[3]; }
  int32_t nzl() const { return count[5]; }
};
inline std::array<LinkSide, GBFS_MAX_LINK_SIDES + 1> gblk;

// ---- Current cell and shared areas ---------------------------------------------------------------
// IY, IX, IZ of the cell being handled at entries 1, 3, 5.
inline std::array<int32_t, 7> gbfs_cell{};
// Corners 1..8 of the last cell loaded (BFCRNR): gbfs_corners[c][0..2] = x, y, z of corner c.
inline float gbfs_corners[9][3] = {};
// CI, CJ, CK of the last cell loaded (BFBASV): gbfs_base[0] CI, [1] CJ, [2] CK.
inline float gbfs_base[3][3] = {};
inline const PerRun gbfs_words_per_run{
    gbfs, IUC1, IVC1, IWC1, gbfs_scheme, gbfs_solver, gbfs_faces, gbst, gbpt, gbbl, gblk, gbfs_cell,
    gbfs_corners, gbfs_base};

// The display fields go to the post-processor (and U1, V1, W1 are not dumped) when the file-name
// settings NAMFI and NSAVE are both "QELM" or differ from each other.
inline bool gbfs_display_fields_wanted() {
  const std::string_view fi = NAMFI.view(), sv = NSAVE.view();
  return (fi == "QELM" && sv == "QELM") || fi != sv;
}

// Clears every word above for a new run.
void reset_gbfs_words();

// Index forms.
inline int32_t gbfs_k(int32_t ix, int32_t iy, int32_t iz) {
  return iy + (ix - 1) * NY + (iz - 1) * NXNYST;
}
inline int32_t gbfs_kp(int32_t ix, int32_t iy, int32_t iz) {
  return iy + (ix - 1) * NY + (iz - 1) * NFM;
}

}  // namespace braxo
