// Grid and geometry files: GRIDSV, GRIDCK, BFCGEO.
#include "bfc/grid_files.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/grid_planes.hpp"
#include "control/main_program.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

constexpr int32_t GRID_INPUT_REF = 12;     // the pre-processor's sequential grid file
constexpr int32_t GRID_DIRECT_REF = 15;    // direct-access grid file written
constexpr int32_t GEOMETRY_SAVE_REF = 19;
constexpr int32_t GRID_SEQUENTIAL_REF = 24;  // sequential grid file written
constexpr std::string_view SIZE_FORMAT = "(3I5)";
constexpr std::string_view PLANE_FORMAT = "(1P5E13.6)";
constexpr std::string_view COUNT_FORMAT = "(4I8)";
constexpr std::string_view BLOCK_FORMAT = "(1P6E13.6)";

struct CornerGrid {
  int32_t nxg, nyg, nzg, nn;
};
CornerGrid corner_grid() {
  const int32_t nxg = NX + 1, nyg = NY + 1;
  return {nxg, nyg, NZ + 1, nxg * nyg};
}

std::span<const float> words(int32_t l0, int32_t n) {
  return {&F[l0 + 1], static_cast<size_t>(std::max(n, 0))};
}
std::span<float> words_out(int32_t l0, int32_t n) {
  return {&F[l0 + 1], static_cast<size_t>(std::max(n, 0))};
}

bool write_ok(int32_t unit, int status) {
  if (status == recio::IO_OK) return true;
  field_file_write_failed(unit, status);
}
bool read_ok(int32_t unit, int status) {
  if (status == recio::IO_OK) return true;
  field_file_read_failed(unit, status);
}

// A file written whole takes its name once complete; otherwise the failure is reported.
bool put_in_place(WholeFileWriting& file) {
  poll_interrupt();
  const int status = file.finish();
  if (status == recio::IO_OK) return true;
  field_file_not_written(file.file(), status);
}

// Location of the in-core geometry block and its length: the items held in F form one stretch,
// from the corners (laid out first) to the next free word after the last item.
struct GeometryBlock {
  int64_t base, length;
};
GeometryBlock geometry_block() {
  int64_t base = NFTBFC;
  for (int32_t w = 1; w <= NGEOIX; ++w) {
    if (L0B[w] > 0) base = std::min<int64_t>(base, L0B[w]);
  }
  return {base, std::max<int64_t>(0, int64_t{NFTBFC} - base)};
}

}  // namespace

void GRIDSV() {
  if (!BFC) return;
  const CornerGrid g = corner_grid();
  // The planes are taken from F: corner items held out of core would have to come from the
  // geometry scratch file, so no grid file is written for them rather than a wrong one.
  if (L0B[XCORNR] <= 0 || L0B[YCORNR] <= 0 || L0B[ZCORNR] <= 0) {
    WRTX40("Grid data not saved: the corner");
    WRTX40("coordinates are not held in core.");
    return;
  }
  for (const int32_t corner : {L0B[XCORNR], L0B[YCORNR], L0B[ZCORNR]})
    if (!block_in_f(corner, int64_t{g.nzg} * g.nn)) return;
  auto plane = [&](int32_t item, int32_t k) { return L0B[item] + (k - 1) * g.nn; };
  // The old grid file stays until the new one is complete; an interrupt between the planes
  // gives the new one up.
  if (FREFTB[GRID_INPUT_REF].LU == 0) {
    WholeFileWriting file(GRID_DIRECT_REF);
    const int32_t unit = file.unit();
    if (!write_ok(unit, recio::write_record(unit, 1, {g.nxg, g.nyg, g.nzg}))) return;
    const int32_t nb = record_blocks(g.nn);
    for (int32_t k = 1; k <= g.nzg; ++k) {
      poll_interrupt();
      WRCORA(unit, 1 + 3 * (k - 1) * nb, plane(XCORNR, k), plane(YCORNR, k), plane(ZCORNR, k),
             g.nn);
    }
    if (!put_in_place(file)) return;
    FILREP("Grid data saved on dir. access disk file", GRID_DIRECT_REF);
    return;
  }
  WholeFileWriting file(GRID_SEQUENTIAL_REF);
  const int32_t unit = file.unit();
  if (!write_ok(unit, recio::write_formatted(unit, SIZE_FORMAT, {g.nxg, g.nyg, g.nzg}))) return;
  for (int32_t k = 1; k <= g.nzg; ++k) {
    poll_interrupt();
    for (const int32_t corner : {XCORNR, YCORNR, ZCORNR})
      if (!write_ok(unit, recio::write_formatted(unit, PLANE_FORMAT, {words(plane(corner, k), g.nn)})))
        return;
  }
  if (!put_in_place(file)) return;
  FILREP("Grid data saved on sequential disk file", GRID_SEQUENTIAL_REF);
}

void GRIDCK() {
  const int32_t input = geometry_unit_word < 0 ? -geometry_unit_word : geometry_unit_word;
  OPENRQ(GRID_COPY_REF);
  grid_file_unit = FREFTB[GRID_COPY_REF].LU;

  int32_t nxg = 0, nyg = 0, nzg = 0;
  int status = recio::read_formatted(input, SIZE_FORMAT, {nxg, nyg, nzg});
  // A later run of the file reads the grid after the previous run's; a file that holds no
  // further grid gives its one grid again (an empty file still ends at its start).
  if (status == recio::IO_END_OF_FILE && recio::rewind_unit(input) == recio::IO_OK)
    status = recio::read_formatted(input, SIZE_FORMAT, {nxg, nyg, nzg});
  if (!read_ok(input, status)) return;
  const CornerGrid g = corner_grid();
  if (nzg != g.nzg || nxg != g.nxg || nyg != g.nyg) {
    WRTX80(" grid file does not match nx,ny,nz settings. Check data");
    error_stop(1, StopScope::program);
  }
  // Each plane passes through its own place in the corner stores, which the start-up reads
  // back from the copy.
  for (const int32_t item : {XCORNR, YCORNR, ZCORNR})
    if (!block_in_f(corner_location(item), int64_t{g.nzg} * g.nn)) return;
  if (!write_ok(grid_file_unit, recio::write_record(grid_file_unit, 1, {nxg, nyg, nzg}))) return;
  // A grid file may be written by hand or by another program: its reals read as written.
  for (int32_t k = 1; k <= g.nzg; ++k) {
    const int32_t xp = L0B[XCORNR] + (k - 1) * g.nn, yp = L0B[YCORNR] + (k - 1) * g.nn,
                  zp = L0B[ZCORNR] + (k - 1) * g.nn;
    for (const int32_t l0 : {xp, yp, zp})
      if (!read_ok(input,
                   recio::read_formatted_as_written(input, PLANE_FORMAT, {words_out(l0, g.nn)})))
        return;
    WRCOR3(k, xp, yp, zp, g.nn);
  }
}

void BFCGEO(int32_t ref) {
  const GeometryBlock b = geometry_block();
  if (b.base + b.length > NFDIM) {
    WRTX40("BFC geometry block lies beyond F:");
    WRNI2("base", static_cast<int32_t>(b.base), "length", static_cast<int32_t>(std::min<int64_t>(b.length, NFDIM)));
    error_stop(1);
  }
  const int32_t base = static_cast<int32_t>(b.base), length = static_cast<int32_t>(b.length);
  if (ref == GEOMETRY_SAVE_REF) {
    // The old geometry file stays until the new one is complete.
    WholeFileWriting file(ref);
    const int32_t unit = file.unit();
    if (!write_ok(unit, recio::write_formatted(unit, COUNT_FORMAT,
                                               {NBFCIN, NBFCOU, NX, NY})))
      return;
    if (length > 0 && !write_ok(unit, recio::write_formatted(unit, BLOCK_FORMAT, {words(base, length)})))
      return;
    if (!put_in_place(file)) return;
    if (TSTSWP < 10000) FILREP("BFC geometry data saved on disk file", ref);
    return;
  }
  OPENRQ(ref);
  const int32_t unit = FREFTB[ref % 100].LU;
  int32_t in_core = 0, out_of_core = 0, nx = 0, ny = 0;
  if (!read_ok(unit, recio::read_formatted(unit, COUNT_FORMAT, {in_core, out_of_core, nx, ny}))) return;
  if (ny != NY || nx != NX ||
      int64_t{in_core} + out_of_core != int64_t{NBFCIN} + NBFCOU) {
    WRTX40("Geometry re-start dis-allowed, because");
    WRTX40("quintarel changes have implied");
    WRTX40("geometrical alterations. Run stopped.");
    error_stop(1);
  }
  if (length > 0 && !read_ok(unit, recio::read_formatted_as_written(unit, BLOCK_FORMAT,
                                                                    {words_out(base, length)})))
    return;
  FILREP("BFC geometry data read from disk file", ref);
  CLOSIF(ref);
}

}  // namespace braxo
