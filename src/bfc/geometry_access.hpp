// Access to the body-fitted geometry items, wherever they are stored.
//
// Every reader and writer of an item goes through these routines (item numbers and locations:
// geometry_storage.hpp), so none needs to know whether the item is in F or on the geometry file
// BFCAXX. Slab record J is the J-th NXNYST-long record of an item (J = IZ, or 2*IZ-1 and 2*IZ for
// the double-length links). An item that is not stored is left alone: readers keep their buffer,
// writers write nothing; only the user-coding services (GTIZYX, the corner functions) stop on it.
// A record that the geometry file does not hold stops the run naming the file and the item: a
// kept geometry file of another grid never reads as zeros.
//
// Corners: corner (IX, IY, IZ), IX 1..NX+1, IY 1..NY+1, IZ 1..NZ+1, of a corner item lies CRNIDX
// words after its location; the corners of a body-fitted run are always in F.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "util/per_run.hpp"

namespace braxo {

// On while the geometry passes debug a slab (DBGEOM within IZDB1..IZDB2): REDNUM and WRT1 print
// each transfer.
inline bool bfc_geometry_debug = false;
inline const PerRun geometry_access_per_run{bfc_geometry_debug};

// ---- Slab records, by F location ---------------------------------------------------------------
// F(L+1..L+NUM) := the first NUM values of slab record J of ITEM.
void REDNUM(int32_t ITEM, int32_t J, int32_t L, int32_t NUM);
// Slab record J of ITEM := F(L+1..L+NXNYST).
void WRT1(int32_t ITEM, int32_t J, int32_t L);
// REDNUM / WRT1 of ITEM, ITEM+1, ITEM+2 (NXNYST values each) at L1, L2, L3.
void RED3(int32_t L1, int32_t L2, int32_t L3, int32_t J, int32_t ITEM);
void WRT3(int32_t L1, int32_t L2, int32_t L3, int32_t J, int32_t ITEM);
// ITEM in F: L := L0B + (J-1)*NXNYST, the record read in place. Otherwise the record is read into
// the caller's buffer at L (nothing for an item not stored) and L is left as it was.
void GEOLOC(int32_t ITEM, int32_t J, int32_t& L);
// User coding: slab IZ of ITEM (the width items DHXPE, DHYPN, DHZPH halved) handed to GETWHF
// with the caller's array and its first dimension. An item not stored, or IZ outside 1..NZ,
// stops the run.
void GTIZYX(int32_t ITEM, int32_t IZ, std::span<float> array, int32_t ndim);

// ---- Slab records, by pointer (the geometry passes' own work slabs) ----------------------------
// to[0..num-1] := the first num values of slab record j; false (to untouched) when not stored.
bool read_item(int32_t item, int32_t j, float* to, int32_t num);
// Slab record j := from[0..NXNYST-1]; nothing when not stored.
void write_item(int32_t item, int32_t j, const float* from);
// Slab record j in place when the item is in F, else read into `buffer` (NXNYST values) and
// `buffer` returned; nullptr when the item is not stored.
const float* item_slab(int32_t item, int32_t j, float* buffer);
// As item_slab, 1-based (p[i] is cell i of the record), with a buffer of the caller's that is
// sized here; nullptr when not stored.
const float* item_cells(int32_t item, int32_t j, std::vector<float>& buffer);
// The item is stored (in F or on the file).
inline bool item_stored(int32_t item);

// ---- Corners -------------------------------------------------------------------------------------
// (NY+1)*((NX+1)*(IZ-1) + IX-1) + IY.
int32_t CRNIDX(int32_t IX, int32_t IY, int32_t IZ);
// x, y, z of corner (IX, IY, IZ) from XCORNR, YCORNR, ZCORNR (a corner item on file is read from
// the grid file); the old corners XCORNO, YCORNO, ZCORNO (in F only). A corner item not stored,
// or a corner outside the grid, stops the run naming it.
float CORNX(int32_t IX, int32_t IY, int32_t IZ);
float CORNY(int32_t IX, int32_t IY, int32_t IZ);
float CORNZ(int32_t IX, int32_t IY, int32_t IZ);
float CORNXO(int32_t IX, int32_t IY, int32_t IZ);
float CORNYO(int32_t IX, int32_t IY, int32_t IZ);
float CORNZO(int32_t IX, int32_t IY, int32_t IZ);
void CORXYZ(int32_t IX, int32_t IY, int32_t IZ, float& X, float& Y, float& Z);
// Corner (IX, IY, IZ) of corner item ITEM := VALUE (in F); SETXYZ does it for three items.
void SETCRN(int32_t ITEM, int32_t IX, int32_t IY, int32_t IZ, float VALUE);
void SETXYZ(int32_t IXI, int32_t IYI, int32_t IZI, int32_t IX, int32_t IY, int32_t IZ, float X,
            float Y, float Z);
// The location of a corner item in F (its corner (IX,IY,IZ) is at + CRNIDX); stops the run, naming
// the item, when it is not in F.
int32_t corner_location(int32_t item);

// For the whole-field readers that address an item in place across slabs: its location when it
// is held in F; 0 when it is not stored or lies on the geometry file (such a reader then falls
// back on the corners or reports the item missing).
inline int32_t geometry_location(int32_t item);

// The stop of an item not stored: the user-coding message naming the item, then an error stop.
[[noreturn]] void geometry_item_missing(int32_t item);

}  // namespace braxo

#include "bfc/geometry_storage.hpp"

namespace braxo {
inline bool item_stored(int32_t item) { return item >= 1 && item <= NGEOIX && L0B[item] != 0; }
inline int32_t geometry_location(int32_t item) {
  return item >= 1 && item <= NGEOIX && L0B[item] > 0 ? L0B[item] : 0;
}
}  // namespace braxo
