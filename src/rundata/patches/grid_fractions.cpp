// INDFRC: the grid fractions.
#include "rundata/patches/grid_fractions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/work_array_limits.hpp"
#include "rundata/time_step_words.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/text_window.hpp"
#include "util/messages/trace.hpp"

namespace braxo {
namespace {

constexpr int32_t RUN_SKIPPED = -999;
constexpr int32_t WINDOW_UNIT = 6;

struct FractionTable {
  int32_t& count;
  int32_t& pointer;
  const char* trace;
  const char* what;  // the record, for the line on a count that disagrees with its values
  const char* count_name;
};

// A fraction record that failed to read: the first record read so far whose count word
// disagrees with the values it holds in the file (a count too large takes the next record's
// values, one too small leaves values for the next read), named with both counts. `first` holds
// the line each record began on.
void name_fraction_count(const FractionTable* tables, const int64_t* first, int read) {
  const int32_t unit = FREFTB[RUN_DATA_REFERENCE].LU;
  for (int a = 0; a < read; ++a) {
    const RecordExtent extent = real_record_extent(unit, first[a]);
    if (extent.values == 0 || extent.values == tables[a].count) continue;
    const std::string lines = extent.last_line > first[a]
                                  ? "lines " + std::to_string(first[a]) + "-" +
                                        std::to_string(extent.last_line)
                                  : "line " + std::to_string(first[a]);
    resume_stop_message();  // the line belongs to the reader's message
    WRTX80(" " + std::string(tables[a].what) + ": " + tables[a].count_name + " is " +
           std::to_string(tables[a].count) + ", the record holds " +
           std::to_string(extent.values) + " values (" + lines + ").");
    hold_stop_message();
    return;
  }
}

[[gnu::cold, noreturn]] void stop_negative_count() {
  WRTX40("Negative count of grid fractions:");
  WRNI4("NXFR1", NXFR1, "NYFR1", NYFR1, "NZFR1", NZFR1, "NTFR1", NTFR1);
  error_stop(1);
}

// One direction of the grid: its cells, its face list (the grid fractions) and its extent.
struct GridDirection {
  bool unchecked;  // one cell wide by the problem class, or marched: its list is the file's
  const char* axis;
  const char* cells_name;
  int32_t cells;
  const char* list_name;
  const char* count_name;
  int32_t count;
  int32_t pointer;  // the list is F(pointer+1)..F(pointer+count)
  const char* extent_name;
  float extent;
};

// How far the last face may lie from the extent, as a fraction of it: the fractions carry seven
// digits, and a list of pairs adds its rounding once per pair.
constexpr float FACE_AT_EXTENT = 1.0E-4f;

// The cell faces that a face list places, and where its last face lies as a fraction of the
// extent, the way the grid set-up (GRDINT) reads the list: cumulative fractions, one face per
// entry up to the first zero (zeros after the last face pad a list, as the settings echo
// shows); or, when the first entry is negative, whole pairs (count, size as a fraction of the
// extent) of count faces each.
struct FaceList {
  int64_t faces = 0;
  double last = 0.0;
};
FaceList faces_of(const GridDirection& d) {
  const float* frac = F + d.pointer;  // frac[j] is FRAC(j)
  FaceList list;
  if (d.count < 1) return list;
  if (frac[1] >= 0.0f) {
    while (list.faces < d.count && frac[list.faces + 1] != 0.0f) ++list.faces;
    if (list.faces > 0) list.last = frac[list.faces];
    return list;
  }
  for (int32_t pair = 1; pair + 1 <= d.count; pair += 2) {
    const float count_word = pair == 1 ? std::fabs(frac[1]) : frac[pair];
    const int64_t n = std::max<int64_t>(0, static_cast<int64_t>(count_word + 0.5f));
    list.faces += n;
    list.last += static_cast<double>(n) * frac[pair + 1];
  }
  return list;
}

// Cells, face lists and extents that disagree would give a grid other than the one the run data
// describe: the grid set-up repeats the last cell size beyond the end of a list, and a list that
// ends short of the extent or beyond it moves the domain's far boundary. Each disagreement is
// named with the direction; true when all three directions agree.
bool grid_directions_agree() {
  const OneCellDirections one = directions_of_one_cell();
  // A parabolic run holds one slab, and its z list gives the steps of the march (the grid set-up
  // repeats the last one beyond the list's end): that list has no cell count to agree with.
  const bool z_by_march = PARAB;
  const GridDirection directions[3] = {
      {one.x, "x", "NX", NX, "XFRAC", "NXFR1", NXFR1, XFRAC, "XULAST", XULAST},
      {one.y, "y", "NY", NY, "YFRAC", "NYFR1", NYFR1, YFRAC, "YVLAST", YVLAST},
      {one.z || z_by_march, "z", "NZ", NZ, "ZFRAC", "NZFR1", NZFR1, ZFRAC, "ZWLAST", ZWLAST}};
  bool agree = true;
  for (const GridDirection& d : directions) {
    if (d.unchecked) continue;
    const FaceList list = faces_of(d);
    const bool same_count = list.faces == d.cells;
    const bool at_extent = std::fabs(list.last - 1.0) <= FACE_AT_EXTENT;
    if (same_count && at_extent) continue;
    if (agree) {
      begin_stop_message();  // the stop shows these lines, not what the run wrote before
      WRTX40("Grid cells and cell faces disagree:");
    }
    agree = false;
    if (!same_count) {
      WRTX80(recio::format_text(
          "(1X,A,'-direction:',I7,' cells (',A,'),',I8,' cell faces (',A,', ',A,' =',I7,')')",
          {d.axis, d.cells, d.cells_name, static_cast<long long>(list.faces), d.list_name,
           d.count_name, d.count}));
    } else {
      // The extent as the grid set-up takes it.
      const float extent = std::fabs(d.extent);
      WRTX80(recio::format_text(
          "(1X,A,'-direction: last cell face at',1PE12.4,', extent ',A,' =',1PE12.4)",
          {d.axis, static_cast<float>(list.last * extent), d.extent_name, extent}));
    }
  }
  return agree;
}

// The time fractions of a transient run give the end of each step, measured from TFIRST, as a
// fraction of TLAST - TFIRST: a list of such ends (its first entry not negative) must grow from
// step to step over the steps the run takes (FSTEP..LSTEP). The first that does not is named
// where it stands in the file (six fields of 13 columns a line from `first_line`); true when
// all grow.
bool time_fractions_grow(int64_t first_line) {
  if (STEADY || !(TLAST > 0.0f) || NTFR1 < 1 || TFRAC <= 0) return true;
  const float* frac = F + TFRAC;  // frac[k] is TFRAC(k)
  if (frac[1] < 0.0f) return true;  // pairs of count and size: each size is a step of its own
  const int32_t steps = LSTEP > 0 ? std::min(NTFR1, LSTEP) : NTFR1;
  for (int32_t k = std::max(FSTEP, 1); k <= steps; ++k) {
    const float before = k == 1 ? 0.0f : frac[k - 1];
    // Compared as written: two fractions may differ in digits a float does not keep.
    if (time_fraction(k) > (k == 1 ? 0.0 : time_fraction(k - 1))) continue;
    const std::string entry = "TFRAC(" + std::to_string(k) + ")";
    const std::string prior = k == 1 ? std::string("0") : "TFRAC(" + std::to_string(k - 1) + ")";
    begin_stop_message();
    WRTX80("Time fractions (record 33): each is the end of its step measured from");
    WRTX80("TFIRST, over TLAST - TFIRST, and must exceed the one before (the first, 0).");
    WRTX80(entry + " =" + CVTX13(frac[k]) + (k == 1 ? std::string() : ", " + prior + " =" +
                                                                         CVTX13(before)));
    const std::string place =
        run_data_value_place(FREFTB[RUN_DATA_REFERENCE].LU, first_line, brxdat_format::REALS, k,
                             entry, "not above " + prior);
    if (!place.empty()) WRTX80(place);
    return false;
  }
  return true;
}

void announce_run_data_read() {
  const std::string line = recio::format_text(
      "(A,I3,A,I4)", {" BRXDAT has been read for IRUN=", IRUNN, " LIBREF=", LIBREF});
  const int32_t screen = LUSCRN;
  if (IGRFON > 0 && screen == WINDOW_UNIT) {
    WINLIN(line, true);
  } else {
    recio::write_line(screen, line);
  }
}

}  // namespace

void INDFRC() {
  if (DBINDX) BANNER(1, "INDFRC", 0);
  if (NXFR1 < 0 || NYFR1 < 0 || NZFR1 < 0 || NTFR1 < 0) {
    stop_negative_count();
  }
  const int64_t needed = int64_t{NFTOT} + NXFR1 + NYFR1 + NZFR1 + NTFR1;
  if (needed >= NFMAX) {
    WRTX40("Insufficient space in F-array for");
    WRTX40("storage of XFRACS, YFRACS, ZFRACS and");
    WRTX40("tfracs.");
    WRNI3("NFTOT", NFTOT, "NXFR1", NXFR1, "NZFR1", NZFR1);
    WRNI1("NTFR1", NTFR1);
    FTOOSM(needed, NFMAX);
    return;
  }
  const FractionTable tables[4] = {
      {NXFR1, XFRAC, "NFTT XFR", "x fractions (record 30)", "NXFR1"},
      {NYFR1, YFRAC, "NFTT YFR", "y fractions (record 31)", "NYFR1"},
      {NZFR1, ZFRAC, "NFTT ZFR", "z fractions (record 32)", "NZFR1"},
      {NTFR1, TFRAC, "NFTT TFR", "time fractions (record 33)", "NTFR1"}};
  int64_t first_line[4] = {};
  TFRAC = 0;
  time_fraction_record = {};
  for (int a = 0; a < (STEADY ? 3 : 4); ++a) {
    const FractionTable& t = tables[a];
    allocate_words(t.pointer, t.count);
    if (DBINDX) WRNI1(t.trace, NFTOT);
    if (DBGEOM && a == 0) WRTX40("Special debug of geom info from index");
    first_line[a] = run_data_next_line(FREFTB[RUN_DATA_REFERENCE].LU);
    RDDF10(3, t.pointer + 1, NFTOT);
    if (LSWEEP == RUN_SKIPPED) {
      name_fraction_count(tables, first_line, a + 1);
      break;  // the run is skipped: the rest is not read
    }
    if (DBGEOM && a < 3) PRFIDX(t.pointer, t.count);
    if (a == 3) time_fraction_record = {reals_as_written().last_array, first_line[3]};
  }
  if (LSWEEP != RUN_SKIPPED && !grid_directions_agree()) {
    error_stop(1);
  }
  if (LSWEEP != RUN_SKIPPED && !time_fractions_grow(first_line[3])) {
    error_stop(1);
  }
  if (DBINDX) WRNI1("NFT FRAC", NFTOT);
  announce_run_data_read();
  NXNY = NXNYST;
  if (DBINDX) BANNER(2, "INDFRC", 0);
}

}  // namespace braxo
