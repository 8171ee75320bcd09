// REDNUM, WRT1, RED3, WRT3, GEOLOC, GTIZYX and the corner accessors.
#include "bfc/geometry_access.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bfc/body_fitted_storage.hpp"
#include "bfc/geometry_records.hpp"
#include "bfc/grid_planes.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

int32_t geometry_unit() { return FREFTB[GEOMETRY_FILE_REF].LU; }

// First file record of slab record j of an item on the geometry file.
int64_t first_record(int32_t item, int32_t j) {
  // L0B is negative for an item on file, and its negation is the item's first file record. With
  // L0B = -11 and 3 file records to a slab record, j = 2 starts at 3 + 11 = 14.
  return int64_t{j - 1} * geometry_slab_records() - L0B[item];
}

// The words of slab record j in F, checked against the array.
float* in_place(int32_t item, int32_t j, int32_t num) {
  // The product is taken in 64 bits so that a large offset reaches the range check without
  // overflowing. With L0B = 1000, NXNYST = 20 and j = 3 the offset is 1040, and the returned
  // pointer addresses F[1041].
  const int64_t at = L0B[item] + int64_t{j - 1} * NXNYST;
  if (!words_in_work_array(at, num) || at < 0) {
    WRTX40("geometry item slab record outside F:");
    WRTX40("item " + std::string(BFCITM[item]));
    WRNI2("record", j, "location", L0B[item]);
    error_stop(1);
  }
  return &F[at + 1];
}

// Callers pass raw item numbers, so this test has to come before L0B is indexed.
bool valid_item(int32_t item) { return item >= 1 && item <= NGEOIX; }

void debug_transfer(bool read, int32_t item, int32_t num, int32_t l) {
  const std::string name(BFCITM[item]);
  if (read) {
    WRTX80("rednum is copying NUM values of.. " + name);
    WRTX80("from memory (if L0I.gt.0) or disk to RDN");
  } else {
    WRTX80("wrt1 is writing NUM values of .... " + name);
    WRTX80("to memory (if L0I.gt.0) or disk from WRN");
  }
  WRNI2("NUM", num, "L0I", L0B[item]);
  PRSLBT(l, read ? "RDN" : "WRN");
}

// The corner item's location in F for a point access, with the corner checked.
int64_t corner_word(int32_t item, int32_t ix, int32_t iy, int32_t iz) {
  if (L0B[item] == 0) {
    geometry_item_missing(item);
  }
  // Each direction has one more corner than cells. Without this check a bad index could still land
  // on a real word of the store: IY = NY+2 gives the word of IY = 1 in the next x row.
  if (ix < 1 || ix > NX + 1 || iy < 1 || iy > NY + 1 || iz < 1 || iz > NZ + 1) {
    WRTX40("corner outside the grid in the corner");
    WRTX40("access of item " + std::string(BFCITM[item]));
    WRNI3("IX", ix, "IY", iy, "IZ", iz);
    error_stop(1);
  }
  return L0B[item] + int64_t{CRNIDX(ix, iy, iz)};
}

// A current corner: from F, or from the grid file when the corner item was placed on file.
float corner(int32_t item, int32_t component, int32_t ix, int32_t iy, int32_t iz) {
  // This test comes before corner_word, which refuses only a zero location and would add the
  // corner index to a negative one.
  if (L0B[item] < 0) return grid_file_corner(component, ix, iy, iz);
  const int64_t w = corner_word(item, ix, iy, iz);
  return w >= 0 ? F[w] : 0.0f;
}

// An old corner: in F only.
float old_corner(int32_t item, int32_t ix, int32_t iy, int32_t iz) {
  // Old corners have no file to fall back on, so a negative location stops the run just as a zero
  // one does.
  if (L0B[item] <= 0) {
    geometry_item_missing(item);
  }
  const int64_t w = corner_word(item, ix, iy, iz);
  return w >= 0 ? F[w] : 0.0f;
}

}  // namespace

bool read_values(int32_t unit, int64_t first, float* to, int32_t n) {
  // Records count from 1 and the number is passed on as an int, so both ends are checked before
  // the cast below.
  if (LENREC < 1 || first < 1 || first > INT32_MAX) return false;
  // done stays a multiple of LENREC, which makes done / LENREC the exact record step. With LENREC
  // = 100 and n = 250, three records from first on give 100, 100 and 50 values.
  for (int32_t done = 0; done < n; done += LENREC) {
    const int32_t count = std::min(LENREC, n - done);
    const std::span<float> values(to + done, static_cast<size_t>(count));
    if (recio::read_record(unit, static_cast<int>(first + done / LENREC), {values}) != recio::IO_OK)
      return false;
  }
  return true;
}

bool write_values(int32_t unit, int64_t first, const float* from, int32_t n) {
  if (LENREC < 1 || first < 1 || first > INT32_MAX) return false;
  // Splits the values as read_values does, so the two must change together. A failure part-way
  // leaves the earlier records already written.
  for (int32_t done = 0; done < n; done += LENREC) {
    const int32_t count = std::min(LENREC, n - done);
    const std::span<const float> values(from + done, static_cast<size_t>(count));
    if (recio::write_record(unit, static_cast<int>(first + done / LENREC), {values}) != recio::IO_OK)
      return false;
  }
  return true;
}

void records_missing(int32_t ref, int32_t unit, std::string_view what, int64_t record) {
  WRTX40("Direct-access file short of records:");
  const FileReference* r = file_reference(ref);
  std::string file = recio::unit_file(unit);
  // The name the unit was opened with is preferred; the reference table serves only when the unit
  // yields none.
  if (file.empty() && r != nullptr) file = r->name.str();
  WRTX80(" file " + file);
  WRTX80(" " + std::string(what));
  WRNI2("unit", unit, "record", static_cast<int32_t>(std::min<int64_t>(record, INT32_MAX)));
  error_stop(1);
}

void geometry_item_missing(int32_t item) {
  WRTX40("failure in subroutine gtizyx through");
  WRTX40("attempt to read un-allocated geometrical");
  WRTX40("quantity when bfc=t. braxo error.");
  WRNI1("index", item);
  // GTIZYX, SETCRN and corner_location also come here with numbers outside the item range, for
  // which only the index is printed.
  if (valid_item(item)) WRTX40("item " + std::string(BFCITM[item]));
  error_stop(2);
}

bool read_item(int32_t item, int32_t j, float* to, int32_t num) {
  if (!item_stored(item) || num <= 0) return false;
  if (L0B[item] > 0) {
    const float* from = in_place(item, j, num);
    if (from == nullptr) return false;
    // A plain memcpy, so the target must not overlap the item's own record in F.
    std::memcpy(to, from, static_cast<size_t>(num) * sizeof(float));
    return true;
  }
  const int64_t first = first_record(item, j);
  if (!read_values(geometry_unit(), first, to, num)) {
    records_missing(GEOMETRY_FILE_REF, geometry_unit(),
                    "geometry item " + std::string(BFCITM[item]) + ", slab record " +
                        std::to_string(j),
                    first);
  }
  return true;
}

void write_item(int32_t item, int32_t j, const float* from) {
  if (!item_stored(item)) return;
  if (L0B[item] > 0) {
    float* to = in_place(item, j, NXNYST);
    // The source may be the record itself, for instance when GEOLOC has set L to it and WRT1 then
    // writes from L; nothing needs moving then. memmove allows for a source that partly overlaps
    // the record.
    if (to != nullptr && to != from) std::memmove(to, from, static_cast<size_t>(NXNYST) * sizeof(float));
    return;
  }
  const int64_t first = first_record(item, j);
  if (!write_values(geometry_unit(), first, from, NXNYST)) {
    WRTX40("Geometry file BFCAXX could not be written:");
    WRTX40("item " + std::string(BFCITM[item]));
    WRNI2("record", static_cast<int32_t>(std::min<int64_t>(first, INT32_MAX)), "unit",
          geometry_unit());
    error_stop(1);
  }
}

const float* item_slab(int32_t item, int32_t j, float* buffer) {
  if (!item_stored(item)) return nullptr;
  // The caller gets the stored values themselves, so a later write to the item shows through this
  // pointer. A result in the buffer instead lasts until the buffer is next filled.
  if (L0B[item] > 0) return in_place(item, j, NXNYST);
  return read_item(item, j, buffer, NXNYST) ? buffer : nullptr;
}

const float* item_cells(int32_t item, int32_t j, std::vector<float>& buffer) {
  // One extra element in front makes p - 1 a valid pointer for a record read from file: it is then
  // buffer.data(), and p[1] is the first cell. The resize may move the buffer, so pointers from an
  // earlier call with it must not be kept.
  buffer.resize(static_cast<size_t>(NXNYST) + 1);
  const float* p = item_slab(item, j, buffer.data() + 1);
  return p ? p - 1 : nullptr;
}

void REDNUM(int32_t ITEM, int32_t J, int32_t L, int32_t NUM) {
  // An item not stored returns before L is looked at, so callers may ask for optional items
  // without having a target ready.
  if (!valid_item(ITEM) || L0B[ITEM] == 0 || NUM <= 0) return;
  if (!words_in_work_array(L, NUM) || L < 0) {
    WRTX40("REDNUM: target store outside F");
    WRNI2("location", L, "values", NUM);
    error_stop(1);
  }
  read_item(ITEM, J, &F[int64_t{L} + 1], NUM);
  if (bfc_geometry_debug) debug_transfer(true, ITEM, NUM, L);
}

void WRT1(int32_t ITEM, int32_t J, int32_t L) {
  if (!valid_item(ITEM) || L0B[ITEM] == 0) return;
  // Whole slab records are written, so the source must have NXNYST values after L even if the
  // caller changed only some of them.
  if (!words_in_work_array(L, NXNYST) || L < 0) {
    WRTX40("WRT1: source store outside F");
    WRNI1("location", L);
    error_stop(1);
  }
  write_item(ITEM, J, &F[int64_t{L} + 1]);
  if (bfc_geometry_debug) debug_transfer(false, ITEM, NXNYST, L);
}

void RED3(int32_t L1, int32_t L2, int32_t L3, int32_t J, int32_t ITEM) {
  // The three components must have consecutive item numbers. Each is tested on its own, so one
  // that is not stored leaves its own target as it was while the others are read.
  REDNUM(ITEM, J, L1, NXNYST);
  REDNUM(ITEM + 1, J, L2, NXNYST);
  REDNUM(ITEM + 2, J, L3, NXNYST);
}

void WRT3(int32_t L1, int32_t L2, int32_t L3, int32_t J, int32_t ITEM) {
  WRT1(ITEM, J, L1);
  WRT1(ITEM + 1, J, L2);
  WRT1(ITEM + 2, J, L3);
}

void GEOLOC(int32_t ITEM, int32_t J, int32_t& L) {
  if (!valid_item(ITEM) || L0B[ITEM] == 0) return;
  if (L0B[ITEM] > 0) {
    // L is both input and output. Once it points into an item, passing it on for an item on file
    // would read over that stored record, so callers set it back to their buffer between items.
    L = L0B[ITEM] + (J - 1) * NXNYST;
    return;
  }
  REDNUM(ITEM, J, L, NXNYST);
}

void GTIZYX(int32_t ITEM, int32_t IZ, std::span<float> array, int32_t ndim) {
  if (!valid_item(ITEM) || L0B[ITEM] == 0) return geometry_item_missing(ITEM);
  if (IZ < 1 || IZ > NZ || KUSER <= 0) {
    WRTX40("GTIZYX: slab outside the grid or no");
    WRTX40("corner-plane buffer KUSER");
    WRNI2("IZ", IZ, "KUSER", KUSER);
    error_stop(1);
  }
  const bool width = ITEM == DHXPE || ITEM == DHYPN || ITEM == DHZPH;
  int32_t l = KUSER;
  // The widths are copied to KUSER even when they lie in F, because halving them in place would
  // change the stored item for every later reader.
  if (L0B[ITEM] < 0 || width) {
    REDNUM(ITEM, IZ, KUSER, NXNYST);
    if (width) {
      for (int32_t i = 1; i <= NXNYST; ++i) F[KUSER + i] *= 0.5f;
    }
  } else {
    l = L0B[ITEM] + (IZ - 1) * NXNYST;
  }
  GETWHF(-l, array, ndim);
}

int32_t CRNIDX(int32_t IX, int32_t IY, int32_t IZ) {
  // y runs fastest, then x, then z, and corner (1,1,1) gives 1. With NX = 3 and NY = 2, corner
  // (2,1,2) gives 3*(4*1 + 1) + 1 = 16.
  return (NY + 1) * ((NX + 1) * (IZ - 1) + IX - 1) + IY;
}

// The component number has to match the item, since it is what picks the coordinate when the
// corner comes from the grid file.
float CORNX(int32_t IX, int32_t IY, int32_t IZ) { return corner(XCORNR, 1, IX, IY, IZ); }
float CORNY(int32_t IX, int32_t IY, int32_t IZ) { return corner(YCORNR, 2, IX, IY, IZ); }
float CORNZ(int32_t IX, int32_t IY, int32_t IZ) { return corner(ZCORNR, 3, IX, IY, IZ); }
float CORNXO(int32_t IX, int32_t IY, int32_t IZ) { return old_corner(XCORNO, IX, IY, IZ); }
float CORNYO(int32_t IX, int32_t IY, int32_t IZ) { return old_corner(YCORNO, IX, IY, IZ); }
float CORNZO(int32_t IX, int32_t IY, int32_t IZ) { return old_corner(ZCORNO, IX, IY, IZ); }

void CORXYZ(int32_t IX, int32_t IY, int32_t IZ, float& X, float& Y, float& Z) {
  X = CORNX(IX, IY, IZ);
  Y = CORNY(IX, IY, IZ);
  Z = CORNZ(IX, IY, IZ);
}

void SETCRN(int32_t ITEM, int32_t IX, int32_t IY, int32_t IZ, float VALUE) {
  // Other items are laid out by slab records, so a CRNIDX offset would hit an unrelated value in
  // them; they are refused here.
  if (!valid_item(ITEM) || !corner_item(ITEM) || L0B[ITEM] <= 0) return geometry_item_missing(ITEM);
  const int64_t w = corner_word(ITEM, IX, IY, IZ);
  if (w >= 0) F[w] = VALUE;
}

void SETXYZ(int32_t IXI, int32_t IYI, int32_t IZI, int32_t IX, int32_t IY, int32_t IZ, float X,
            float Y, float Z) {
  // Each call checks its own item, so a stop at the second or third leaves the earlier coordinates
  // already changed.
  SETCRN(IXI, IX, IY, IZ, X);
  SETCRN(IYI, IX, IY, IZ, Y);
  SETCRN(IZI, IX, IY, IZ, Z);
}

int32_t corner_location(int32_t item) {
  // Callers add offsets to the result without testing it, so a zero or negative location must not
  // get past this point.
  if (!valid_item(item) || L0B[item] <= 0) {
    geometry_item_missing(item);
  }
  return L0B[item];
}

}  // namespace braxo
