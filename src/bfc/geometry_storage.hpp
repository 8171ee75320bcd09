// Stand-in for the body-fitted geometry storage until it is built: the geometry index table with
// its counts of items in core and out of core, the geometry input unit, the direct-access
// grid-file unit word, the corner-plane work area, and the writers of one corner plane to a
// direct-access grid file, which write the plane's three blocks with WRTFIX.
#pragma once

#include <cstdint>

#include "control/env/file_references.hpp"
#include "rundata/fieldfile/direct_records.hpp"

namespace braxo {

// Pointers of the body-fitted geometry items: positive in core, negative out of core, 0 absent.
inline constexpr int32_t NGEOIX = 112;
inline int32_t geometry_index[NGEOIX + 1];
inline int32_t& XCORNR = geometry_index[12];
inline int32_t& YCORNR = geometry_index[14];
inline int32_t& ZCORNR = geometry_index[16];
inline int32_t& VOLUME = geometry_index[4];
// Distances from a cell's centre to the centres of its east, north and high neighbours.
inline int32_t& DXGPE = geometry_index[26];
inline int32_t& DYGPN = geometry_index[27];
inline int32_t& DZGPH = geometry_index[28];
// Distances from a cell's centre to the centres of its north .. low faces.
inline int32_t& CC2FCN = geometry_index[107];
inline int32_t& CC2FCS = geometry_index[108];
inline int32_t& CC2FCE = geometry_index[109];
inline int32_t& CC2FCW = geometry_index[110];
inline int32_t& CC2FCH = geometry_index[111];
inline int32_t& CC2FCL = geometry_index[112];

// Items of the table held in core and out of core, counted by the body-fitted storage start.
inline int32_t geometry_items_in_core = 0;
inline int32_t geometry_items_out_of_core = 0;

// Minus the unit of reference 12 (sequential grid file) or the unit of reference 13
// (direct-access grid file): where the run's geometry comes from.
inline int32_t geometry_input_unit = 0;
// The direct-access grid file the body-fitted module reads its corner planes from.
inline int32_t grid_file_unit = 0;
// Work area of one corner plane: 3·(NX+1)·(NY+1) words from F(corner_plane_work+1).
inline int32_t corner_plane_work = 0;

inline constexpr int32_t GRID_COPY_REF = 17;

// The x, y and z arrays of one corner plane (nn values each from F(xp+1), F(yp+1), F(zp+1)) as
// three consecutive blocks from record k+1 of `unit`.
inline void write_corner_plane(int32_t unit, int32_t k, int32_t xp, int32_t yp, int32_t zp,
                               int32_t nn) {
  const int32_t nb = record_blocks(nn);
  WRTFIX(unit, k, xp, nn);
  WRTFIX(unit, k + nb, yp, nn);
  WRTFIX(unit, k + 2 * nb, zp, nn);
}

// Corner plane iz of the grid file the run's geometry is read from: the copy made at the start
// (reference 17) when the geometry input is sequential, else the direct-access input itself.
inline void WRCOR3(int32_t iz, int32_t xp, int32_t yp, int32_t zp, int32_t nn) {
  const int32_t unit = geometry_input_unit <= 0 ? FREFTB[GRID_COPY_REF].LU : geometry_input_unit;
  write_corner_plane(unit, (3 * iz - 3) * record_blocks(nn) + 1, xp, yp, zp, nn);
}

}  // namespace braxo
