// Fuzz target: the grid files of a body-fitted run that a pre-processor or a user writes: the
// sequential grid file xyz, checked against the run's grid and copied plane by plane into the
// direct-access file the run reads (GRIDCK), and the direct-access grid file xyzda, whose planes
// the run reads in place (RDGEOI). The first byte chooses the file, the rest is its content. The
// run's grid is the one the sequential file's first line names, when it is a plausible one, so
// that the examples' grid files are read to their end; else 10 x 5 x 3 cells. Records hold 20
// words.
// Seeds: examples/*/xyz and fuzz/seeds/grid_file (each behind its choosing byte).
#include <cstdio>
#include <string>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/grid_files.hpp"
#include "bfc/grid_planes.hpp"
#include "control/main_program.hpp"
#include "fuzz_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace {
constexpr int32_t kCorners = 4000;  // the x, y and z corner stores follow one another
constexpr int64_t kMostCornerWords = 300000;
constexpr int32_t kSequentialReference = 12, kCopyReference = 17, kDirectUnit = 13;
constexpr int32_t kRecordWords = 20;

// The corners of the grid the first line (3I5) of a sequential file names, when plausible.
void grid_of(const std::string& text, int32_t& nxg, int32_t& nyg, int32_t& nzg) {
  nxg = 11, nyg = 6, nzg = 4;
  int a = 0, b = 0, c = 0;
  if (std::sscanf(text.substr(0, 15).c_str(), "%5d%5d%5d", &a, &b, &c) != 3) return;
  if (a < 2 || b < 2 || c < 2 || int64_t{a} * b * c > kMostCornerWords) return;
  nxg = a, nyg = b, nzg = c;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  if (size < 1) return 0;
  fuzz::fresh_state();
  const bool direct = (data[0] & 1) != 0;
  fuzz::write_input(direct ? "xyzda" : "xyz", data + 1, size - 1);
  int32_t nxg = 0, nyg = 0, nzg = 0;
  grid_of(direct ? std::string() : fuzz::input_text(data + 1, size - 1), nxg, nyg, nzg);
  const int32_t item_words = nxg * nyg * nzg;
  BFC = true;
  NX = nxg - 1;
  NY = nyg - 1;
  NZ = nzg - 1;
  LENREC = kRecordWords;
  L0B[XCORNR] = kCorners;
  L0B[YCORNR] = kCorners + item_words;
  L0B[ZCORNR] = kCorners + 2 * item_words;
  NFTOT = kCorners + 3 * item_words;
  NFMAX = 2000000;
  grid_file_unit = 0;
  grid_alternative_unit = 0;
  grid_record_offset = 0;
  geometry_unit_word = 0;
  fuzz::run([direct] {
    if (direct) {
      if (recio::open_unit(kDirectUnit, {.file = "xyzda",
                                         .status = recio::FileStatus::Old,
                                         .form = recio::FileForm::Unformatted,
                                         .access = recio::FileAccess::Direct,
                                         .recl = 4 * kRecordWords}) != recio::IO_OK)
        return;
      grid_alternative_unit = kDirectUnit;
      for (const int32_t item : {XCORNR, YCORNR, ZCORNR})
        for (int32_t iz = 1; iz <= NZ + 1; ++iz) RDGEOI(item, iz);
      return;
    }
    FREFTB[kSequentialReference] = {.name = "xyz", .LU = kSequentialReference, .IOPEN = 2,
                                    .ICLOSE = 1};
    FREFTB[kCopyReference] = {.name = "gridcopy", .LU = kCopyReference, .IOPEN = 6,
                              .ICLOSE = 2, .LREC = 4 * kRecordWords};
    if (recio::open_unit(kSequentialReference, {.file = "xyz", .status = recio::FileStatus::Old}) !=
        recio::IO_OK)
      return;
    geometry_unit_word = -kSequentialReference;
    GRIDCK();
  });
  L0B[XCORNR] = L0B[YCORNR] = L0B[ZCORNR] = 0;
  grid_file_unit = grid_alternative_unit = geometry_unit_word = 0;
  return 0;
}
