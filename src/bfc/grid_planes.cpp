// RDGEOI, WRGEOI, GRDPOS, WRCOR3, WRCORA, WRDAFX, GRDPLN, PRCORN and PRCRNS.
#include "bfc/grid_planes.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "bfc/body_fitted_storage.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_records.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

int32_t plane_values() { return (NX + 1) * (NY + 1); }
// Each component plane takes whole records, the last one perhaps partly filled: 11 by 21 corners
// are 231 values, which need 3 records when LENREC is 100.
int32_t plane_records() { return ICEILD(plane_values(), LENREC); }
int32_t grid_unit() { return grid_alternative_unit > 0 ? grid_alternative_unit : grid_file_unit; }
// Must test the same condition as grid_unit, or the offset of one file would be applied to the
// other.
int64_t grid_offset() { return grid_alternative_unit > 0 ? grid_record_offset : 0; }

// First record of component c of plane iz.
int64_t plane_record(int32_t c, int32_t iz) {
  // With 3 records a plane and no offset, the z component of plane 2 starts at (3 + 2) * 3 + 2 =
  // 17. The product is formed in 64 bits.
  return (3 * int64_t{iz - 1} + (c - 1)) * plane_records() + 2 + grid_offset();
}

// The old-corner items give 0, as the grid file has no place for them.
int32_t component_of(int32_t item) {
  if (item == XCORNR) return 1;
  if (item == YCORNR) return 2;
  if (item == ZCORNR) return 3;
  return 0;
}

const char* const COMPONENT_NAME[4] = {"", "x", "y", "z"};

std::string plane_text(int32_t c, int32_t iz) {
  return std::string("corner plane ") + std::to_string(iz) + ", component " + COMPONENT_NAME[c];
}

// The plane's words in F, after the checks that the item, plane and words are sound.
float* plane_words(const char* routine, int32_t item, int32_t iz) {
  if (!corner_item(item) || iz < 1 || iz > NZ + 1) {
    WRTX40(std::string(routine) + ": no such corner plane");
    WRNI2("item", item, "IZ", iz);
    error_stop(1);
  }
  // The words of an item lie plane after plane. If the wanted ones are not inside the work array
  // the result is null, and RDGEOI, WRGEOI and PRCORN then return without doing anything.
  const int64_t at = int64_t{corner_location(item)} + int64_t{iz - 1} * plane_values();
  if (at <= 0 || !words_in_work_array(at, plane_values())) return nullptr;
  return &F[at + 1];
}

// Component c of plane iz into `to` (n values from the plane's first record); a short file stops.
bool read_plane(int32_t c, int32_t iz, float* to, int32_t n) {
  const int64_t first = plane_record(c, iz);
  if (read_values(grid_unit(), first, to, n)) return true;
  records_missing(GRID_COPY_REF, grid_unit(), "grid file " + plane_text(c, iz), first);
}

}  // namespace

void RDGEOI(int32_t ITEM, int32_t IZ) {
  // An item with no component is passed on as 0, so that the item check in plane_words deals with
  // it before any record number is formed.
  float* to = plane_words("RDGEOI", component_of(ITEM) > 0 ? ITEM : 0, IZ);
  if (to != nullptr) read_plane(component_of(ITEM), IZ, to, plane_values());
}

void WRGEOI(int32_t ITEM, int32_t IZ) {
  const float* from = plane_words("WRGEOI", component_of(ITEM) > 0 ? ITEM : 0, IZ);
  if (from == nullptr) return;
  const int32_t c = component_of(ITEM);
  const int64_t first = plane_record(c, IZ);
  if (!write_values(grid_unit(), first, from, plane_values())) {
    WRTX40("Grid file could not be written:");
    WRTX80(" " + plane_text(c, IZ));
    error_stop(1);
  }
}

void GRDPOS(int32_t& UNIT, int32_t& REC, int32_t IZ, int32_t LREC, int32_t N) {
  UNIT = grid_unit();
  // One less than the first record of the x plane, because WRTFIX is given the record before the
  // data. For plane 2 with 3 records a component REC is 10, and plane_record gives 11.
  REC = static_cast<int32_t>((3 * int64_t{IZ} - 3) * ICEILD(N, LREC) + 1 + grid_offset());
}

// N must be the full (NX+1)*(NY+1) values of a plane. Another count can change the records per
// component, and the planes would then not lie where read_plane looks for them.
void WRCOR3(int32_t IZ, int32_t LX, int32_t LY, int32_t LZ, int32_t N) {
  int32_t unit = 0, rec = 0;
  GRDPOS(unit, rec, IZ, LENREC, N);
  WRCORA(unit, rec, LX, LY, LZ, N);
}

void WRCORA(int32_t UNIT, int32_t REC, int32_t LX, int32_t LY, int32_t LZ, int32_t N) {
  // The components follow each other in steps of npl records: from REC 10 with npl 3, x fills
  // records 11 to 13, y 14 to 16 and z 17 to 19.
  const int32_t npl = ICEILD(N, LENREC);
  WRTFIX(UNIT, REC, LX, N);
  WRTFIX(UNIT, REC + npl, LY, N);
  WRTFIX(UNIT, REC + 2 * npl, LZ, N);
}

void WRDAFX(int32_t UNIT, int32_t REC, int32_t L, int32_t N) { WRTFIX(UNIT, REC, L, N); }

void GRDPLN(int32_t ICOMP, int32_t IZ, std::span<float> A, int32_t LDA) {
  const int64_t needed = int64_t{LDA} * (NX + 1);
  if (ICOMP < 1 || ICOMP > 3 || IZ < 1 || IZ > NZ + 1 || LDA < NY + 1 ||
      static_cast<int64_t>(A.size()) < needed || KUSER <= 0) {
    WRTX40("GRDPLN: component, plane or array out");
    WRTX40("of range (LDA must be at least NY+1)");
    WRNI3("ICOMP", ICOMP, "IZ", IZ, "LDA", LDA);
    WRNI2("NY+1", NY + 1, "size", static_cast<int32_t>(std::min<size_t>(A.size(), INT32_MAX)));
    error_stop(1);
  }
  // The file holds the plane packed with NY+1 values a column, while A may have longer columns, so
  // it is read into F after KUSER first. That overwrites (NX+1)*(NY+1) words there.
  if (!read_plane(ICOMP, IZ, &F[int64_t{KUSER} + 1], plane_values())) return;
  for (int32_t ix = 1; ix <= NX + 1; ++ix) {
    for (int32_t iy = 1; iy <= NY + 1; ++iy) {
      // With NY 3 and LDA 6, corner IX = 2, IY = 1 comes from F[KUSER + 5] and goes to A[6].
      // Elements of A beyond NY+1 in a column are left as they were.
      A[static_cast<size_t>(int64_t{ix - 1} * LDA + iy - 1)] =
          F[int64_t{KUSER} + (NY + 1) * (ix - 1) + iy];
    }
  }
}

float grid_file_corner(int32_t c, int32_t IX, int32_t IY, int32_t IZ) {
  if (c < 1 || c > 3 || IX < 1 || IX > NX + 1 || IY < 1 || IY > NY + 1 || IZ < 1 || IZ > NZ + 1) {
    WRTX40("corner outside the grid in the corner");
    WRTX40("access of the grid file");
    WRNI3("IX", IX, "IY", IY, "IZ", IZ);
    error_stop(1);
  }
  // Only the records up to the wanted element are read.
  const int32_t n = (NY + 1) * (IX - 1) + IY;
  // Kept between calls to save allocating for each corner, which also means that two threads must
  // not be in this function together.
  static std::vector<float> buffer;
  buffer.resize(static_cast<size_t>(n));
  if (!read_plane(c, IZ, buffer.data(), n)) return 0.0f;
  return buffer[static_cast<size_t>(n - 1)];
}

void PRCORN(int32_t ITEM, int32_t IZ) {
  if (L0B[ITEM] <= 0) {
    WRTX40("CORNER COORDINATES: XCORNR");
    WRTX40("prcorn inactive for out-of-core geometry");
    return;
  }
  // Fetched before NX and NY are raised below, because the position of the plane is worked out
  // from NX+1 and NY+1. The item goes in unchanged, so old corners can be printed too.
  const float* plane = plane_words("PRCORN", ITEM, IZ);
  if (plane == nullptr) return;
  WRBLNK();
  WRNI1("Ksurface", IZ);
  const char* title = ITEM == XCORNR   ? "CORNER COORDINATES: XCORNR"
                      : ITEM == YCORNR ? "CORNER COORDINATES: YCORNR"
                      : ITEM == ZCORNR ? "CORNER COORDINATES: ZCORNR"
                      : ITEM == XCORNO ? "OLD CORNER COORDINATES: XCORNO"
                      : ITEM == YCORNO ? "OLD CORNER COORDINATES: YCORNO"
                      : ITEM == ZCORNO ? "OLD CORNER COORDINATES: ZCORNO"
                                       : nullptr;
  if (title != nullptr) WRTX40(title);
  // The plane prints as a slab one cell larger each way; every raised word goes back.
  const ScopedWord keep_nx(NX, NX + 1), keep_ny(NY, NY + 1);
  // These use NX and NY as already raised, so they must follow the line above: a grid of 10 by 20
  // cells gives NXNY 231 and NYP1 22 for the print.
  const ScopedWord keep_nxny(NXNY, NX * NY), keep_nyp1(NYP1, NY + 1);
  const ScopedWord keep_ixprl(IXPRL, IXPRL + 1), keep_iyprl(IYPRL, IYPRL + 1);
  const ScopedWord keep_ixl(IXL, IXL + 1), keep_iyl(IYL, IYL + 1);
  // Turns the pointer back into the location before the first word, the form in which positions in
  // F are passed on.
  PRSLBT(static_cast<int32_t>(plane - F) - 1, "INDX");
}

void PRCRNS(int32_t ICOMP) {
  static int32_t item = XCORNR;
  static const PerRun item_per_run{item};
  if (ICOMP == 1) item = XCORNR;
  if (ICOMP == 2) item = YCORNR;
  if (ICOMP == 3) item = ZCORNR;
  // Corner planes are one more than cell planes, hence the + 1 that adds the far side of the last
  // slab. With IZPRF 0, IZPRL 99 and NZ 10, planes 1 to 11 are printed.
  for (int32_t iz = std::max(IZPRF, 1); iz <= std::min(IZPRL, NZ) + 1; ++iz) PRCORN(item, iz);
}

}  // namespace braxo
