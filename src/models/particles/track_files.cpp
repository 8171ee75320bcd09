// WRPLOT, the listing and track-file set-up, the continuation file and the debug print-outs.
#include "models/particles/track_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "control/time_step_words.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/inlet_data.hpp"
#include "models/particles/start_records.hpp"
#include "models/particles/tracker_common.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// Writes the tracker's text output. A point of the current particle passes through WRPLOT to the
// common listing and, for selected tracks, to a listing and a geometry file of its own; GWRCON
// turns the start records into inlet lines. New files are made through GOPNEW, and the particle's
// state and the settings come from TRKCOM. GLSTHD has to run before the first listed point, since
// it sets the unit LUTRK. A negative label may create a per-track file, while later points only
// append to one that this run already holds.
constexpr std::string_view HEADING =
    "PR.No.  TIME         XPAR         YPAR         ZPAR         UCPAR        VCPAR        "
    "WCPAR        DIAM         TPAR         TGAS         SFRC";
constexpr std::string_view LISTING_FORMAT = "(I4,A,11(1P,E13.3))";
constexpr int32_t UNIT_LIMIT = 100;
constexpr int32_t NEW_FORMATTED_SEQUENTIAL = 17;

// A per-track file this run's tracker opened: its unit and the file the unit was connected to.
struct PerTrackFile {
  int32_t unit = 0;
  std::string file;
};
// Lives for the process: the files stay open from their first point on.
PerTrackFile per_track_listing[PER_TRACK_FILES + 1];
PerTrackFile per_track_geometry[PER_TRACK_FILES + 1];

// The unit number alone is not proof: the unit may have been closed and connected to another file
// since, so the connected file's name must still match as well.
bool ours(const PerTrackFile& f, int32_t unit) {
  return f.unit == unit && recio::unit_is_open(unit) && recio::unit_file(unit) == f.file;
}
// Some other file holds the unit: it is never written to.
bool held_by_other(const PerTrackFile& f, int32_t unit) {
  return !ours(f, unit) && (recio::unit_is_open(unit) || unit_flagged_open(unit));
}

bool create_per_track_file(PerTrackFile& f, int32_t ref, const std::string& name, int32_t unit) {
  // The entry is filled only after a successful opening. After a failure it does not count as
  // ours, and the next track start tries again.
  if (GOPNEW(ref, name, unit) != 0) return false;
  f.unit = unit;
  f.file = recio::unit_file(unit);
  return true;
}

// The listings hold the particle's state to single precision.
void listing_line(int32_t unit, int32_t label, float time, float x, float y, float z) {
  const TrackerCommon& t = TRKCOM;
  recio::write_formatted(
      unit, LISTING_FORMAT,
      {label, " ", time, x, y, z, static_cast<float>(t.UCPARN), static_cast<float>(t.VCPARN),
       static_cast<float>(t.WCPARN), static_cast<float>(t.DIPARN), static_cast<float>(t.TPARTN),
       t.TEMGAS, static_cast<float>(t.SOLFRN)});
}

void per_track_listing_point(int32_t k, int32_t m, int32_t label, float time, float x, float y,
                             float z) {
  TrackerCommon& t = TRKCOM;
  const int32_t unit = t.NUMAX + k;
  PerTrackFile& f = per_track_listing[k];
  if (held_by_other(f, unit)) return;
  // Only the first point of a track may create the file. If the same track starts again while the
  // file is still ours, its points are appended without a second heading.
  if (label < 0 && !ours(f, unit)) {
    if (!create_per_track_file(f, PER_TRACK_LISTING_REFERENCE,
                               per_track_file_name(t.GTLSW.view(), k), unit)) {
      return;
    }
    recio::write_line(unit, HEADING);
  }
  if (ours(f, unit)) listing_line(unit, m, time, x, y, z);
}

void geometry_point(int32_t k, int32_t label, float x, float y, float z) {
  TrackerCommon& t = TRKCOM;
  const int32_t unit = t.NUMAX + PER_TRACK_FILES + k;
  PerTrackFile& f = per_track_geometry[k];
  if (held_by_other(f, unit)) return;
  if (label < 0) {
    if (!ours(f, unit)) {
      const std::string name = per_track_file_name(t.GTRFSW.view(), k);
      if (!create_per_track_file(f, GEOMETRY_REFERENCE, name, unit)) return;
      // The track file announces a geometry file once, when it is created; later polylines in the
      // same file need no new entry.
      const int32_t track_unit = reference_unit(TRACK_FILE_REFERENCE);
      recio::write_formatted(track_unit, "(A)", {"GEOMETRY READ"});
      recio::write_formatted(track_unit, "(A)", {name});
    }
    // One colour per track, whenever one of its polylines begins.
    const int32_t span = std::max(t.ITRKL - t.ITRKF + 1, 1);
    // Spreads the colours 4 to 11 over the chosen tracks. With ITRKF 1, ITRKL 20 and ITRKE 1 the
    // span is 20: k = 1 gives 0.325, rounded to 0, colour 4; k = 20 gives 6.5, rounded to 7,
    // colour 11. With ITRKL 9999 every k up to 20 rounds to 0 and gets colour 4.
    t.PLCOLR = static_cast<int32_t>(std::lround(6.5 * k * t.ITRKE / span)) + 4;
    recio::write_formatted(unit, "(1X,A6,1X,6G11.3,1X,I1,1X,I2)",
                           {"PLINE ", x, y, z, x, y, z, t.PLSTYL, t.PLCOLR});
  } else if (ours(f, unit)) {
    recio::write_formatted(unit, "(A,3(1P,E13.4))", {"+ ", x, y, z});
  }
}

// ---- Continuation file ---------------------------------------------------------------------

std::string field_of(float v) { return recio::format_text("(1P,E11.3)", {v}); }

// The fields of record k in the item order of an inlet line.
void continuation_fields(int32_t k, std::vector<std::string>& fields) {
  TrackerCommon& t = TRKCOM;
  float* r = F + record_location(k);
  if (t.GPOLAR) {
    double angle = 0.0;
    double radius = 0.0;
    cartesian_to_polar(r[IXYZP + 1], r[IXYZP + 2], angle, radius);
    // Angle and radius replace x and y in the record itself, not in a copy. Whatever needs the
    // Cartesian position has to read it before this, and a second conversion of the same record
    // would take the angle for x.
    r[IXYZP + 1] = static_cast<float>(angle);
    r[IXYZP + 2] = static_cast<float>(radius);
  }
  fields.clear();
  // A direction with a single cell has no item, so a grid with NX = 1 writes only y and z.
  if (NX > 1) fields.push_back(field_of(r[IXYZP + 1]));
  if (NY > 1) fields.push_back(field_of(r[IXYZP + 2]));
  if (NZ > 1) fields.push_back(field_of(r[IXYZP + 3]));
  if (t.GPTYPE != 10) {
    // An axisymmetric grid keeps the first velocity component even with one cell in x, provided U1
    // is stored.
    if (NX > 1 || (t.AXISYM && LSTORD(stdvar::U1))) fields.push_back(field_of(r[INLVEL + 1]));
    if (NY > 1) fields.push_back(field_of(r[INLVEL + 2]));
    if (NZ > 1) fields.push_back(field_of(r[INLVEL + 3]));
  }
  const int32_t data_items = inlet_items() - 1;
  // The remaining items are the record words from the diameter on, until the line has its full
  // count or the record ends. Position and velocity fields already count towards data_items.
  for (int32_t w = INLDIA; static_cast<int32_t>(fields.size()) < data_items && w <= t.NWREC; ++w) {
    float v = r[w];
    if (w == INLNUM) {
      const float d = r[INLDIA];
      // Turns the number per time step into a mass flow: number times sphere mass, divided by DT.
      // For 1000 particles of diameter 1E-3 and density 1000, each has mass 5.24E-7; with DT = 0.1
      // the field becomes 5.24E-3.
      v = v * t.PI * d * d * d * r[INLIQD] / 6.0f / DT;
    }
    fields.push_back(field_of(v));
  }
}

}  // namespace

std::string_view listing_heading() { return HEADING; }

std::string per_track_file_name(std::string_view switch_word, int32_t k) {
  std::string name = std::string(1, switch_word.empty() ? ' ' : switch_word.front()) + "00000";
  // The digits overwrite the tail of the zeros, so the name keeps six characters: for a word
  // starting with T, k = 7 gives T00007 and k = 12 gives T00012.
  if (k >= 10) {
    name.replace(4, 2, recio::format_text("(I2)", {k}));
  } else {
    name.replace(5, 1, recio::format_text("(I1)", {k}));
  }
  return name;
}

// Only the entries are cleared; no unit is closed here. A unit still open afterwards counts as
// held by another file and is passed over, so the old units must be closed for a new run to write
// its own files.
void forget_per_track_files() {
  for (PerTrackFile& f : per_track_listing) f = PerTrackFile{};
  for (PerTrackFile& f : per_track_geometry) f = PerTrackFile{};
}

int32_t GOPNEW(int32_t REF, std::string_view NAME, int32_t UNIT) {
  FileReference* r = file_reference(REF);
  if (r == nullptr) return STATUS_NOT_CONFIGURED;
  // A name or unit given here stays in the file reference after the return; a blank name or a unit
  // of 0 keeps what the reference had.
  if (!trim_right(NAME).empty()) r->name = NAME;
  if (UNIT > 0) r->LU = UNIT;
  // Opened and closed with deletion, so that no old file of the name is continued.
  int32_t status = -1;
  OPENF(REF, status);
  if (r->LU > 0) recio::close_unit(r->LU, recio::CloseDisposal::Delete);
  // Set only now: the first opening ran with the mode the reference already had. The status of
  // that opening is dropped, and the second one decides the result.
  const ScopedWord kind(r->IOPEN, NEW_FORMATTED_SEQUENTIAL);
  status = 0;
  OPENF(REF, status);
  return status;
}

void GLSTHD() {
  TrackerCommon& t = TRKCOM;
  if (t.GLSTFN == "NONE") return;
  GOPNEW(LISTING_REFERENCE, t.GLSTFN.view(), 0);
  t.LUTRK = reference_unit(LISTING_REFERENCE);
  recio::write_line(t.LUTRK, HEADING);
}

void WRPLOT(int32_t N, float T, int32_t LABEL) {
  TrackerCommon& t = TRKCOM;
  // In a transient run T counts from the start of the time step and TIM is taken as its end: TIM =
  // 2.0, DT = 0.5 and T = 0.1 give 1.6.
  const float time = STEADY ? T : TIM + T - DT;
  // A GOUTFR below 1 turns off all points, and testing it first keeps the remainder from dividing
  // by zero. N = 0 always passes. A track's first point must pass here too, or its negative label
  // never reaches the per-track files.
  if (t.GOUTFR >= 1 && N % t.GOUTFR == 0) {
    // Polar grids: the axis at the origin.
    const double axis = t.GPOLAR ? t.YEXT : 0.0f;
    const float x = static_cast<float>(t.XCPARN - axis);
    const float y = static_cast<float>(t.YCPARN - axis);
    const float z = static_cast<float>(t.ZCPARN);
    // Transient runs list points here only on grids with more than one cell in all three
    // directions.
    if (!(t.GLSTFN == "NONE") && (STEADY || (NX > 1 && NY > 1 && NZ > 1))) {
      listing_line(t.LUTRK, LABEL, time, x, y, z);
    }
    const int32_t m = std::abs(LABEL);
    if (t.ITRKE > 0 && m >= t.ITRKF && m <= t.ITRKL && (m - t.ITRKF + 1) % t.ITRKE == 0) {
      // With ITRKF = 5 and ITRKE = 3, track 7 gets k = 1 and track 10 gets k = 2; tracks 5 and 6
      // have no file.
      const int32_t k = (m - t.ITRKF + 1) / t.ITRKE;
      if (k >= 1 && k <= PER_TRACK_FILES) {
        if (!(t.GTLSW == "NONE") && t.NUMAX + k < UNIT_LIMIT) {
          per_track_listing_point(k, m, LABEL, time, x, y, z);
        }
        // Geometry units lie above the 20 listing units. With NUMAX = 60 the listings use 61 to 80
        // and the geometry files 81 to 99; k = 20 would need unit 100 and gets no geometry file.
        if (!(t.GTRFSW == "NONE") && t.NUMAX + PER_TRACK_FILES + k < UNIT_LIMIT) {
          geometry_point(k, LABEL, x, y, z);
        }
      }
    }
  }
  if (t.PDEBUG) {
    WRTX40("WRPLOT..");
    WRNR1("TIME=", time);
  }
}

void GWRCON() {
  TrackerCommon& t = TRKCOM;
  if (t.NTRACK <= 0 || t.GCONFN == "NONE") return;
  // When the file cannot be opened the records stay untouched, because the polar conversion
  // happens only while the lines are built.
  if (GOPNEW(CONTINUATION_REFERENCE, t.GCONFN.view(), 0) != 0) return;
  const int32_t unit = reference_unit(CONTINUATION_REFERENCE);
  std::vector<std::string> fields;
  std::vector<recio::OutItem> items;
  for (int32_t k = 1; k <= t.NTRACK; ++k) {
    continuation_fields(k, fields);
    items.assign(fields.begin(), fields.end());
    // The item count depends on the grid and the particle type, so the format is built from the
    // fields at hand.
    const std::string format = "(" + std::to_string(fields.size()) + "A)";
    recio::write_formatted(unit, format, items);
  }
  CLOSEF(CONTINUATION_REFERENCE);
}

void debug_print_integers(std::string_view name, std::span<const int32_t> values, int32_t i1,
                          int32_t i2) {
  const std::string header =
      recio::format_text("(A,A,'(',I2,':',I2,')')", {"(DBG) ", trim_right(name), i1, i2});
  print_record(header);
  const std::string indent(header.size(), ' ');
  std::string line = indent;
  // The slice is clipped to the elements that exist, with element 0 left out, while the header
  // shows the bounds as asked.
  for (int32_t i = std::max(i1, 1); i <= i2 && i < static_cast<int32_t>(values.size()); ++i) {
    line += recio::format_text("(2X,I6)", {values[static_cast<std::size_t>(i)]});
    // Each value takes 8 columns, and a line is printed once another value would pass column 132.
    // Under a 15-character header that happens after 14 values, at column 127.
    if (line.size() + 8 > 132) {
      print_record(line);
      line = indent;
    }
  }
  if (line.size() > indent.size()) print_record(line);
}

void debug_print_reals(std::string_view name, std::span<const float> values, int32_t i1,
                       int32_t i2) {
  print_record(
      recio::format_text("(A,A,'(',I6,':',I6,')')", {"(DBG) ", trim_right(name), i1, i2}));
  std::vector<float> slice;
  for (int32_t i = std::max(i1, 1); i <= i2 && i < static_cast<int32_t>(values.size()); ++i)
    slice.push_back(values[static_cast<std::size_t>(i)]);
  // An empty slice leaves just the header.
  if (!slice.empty()) print_formatted("(6X,5(2X,1P,E10.3))", {recio::OutItem(slice)});
}

void debug_print_text(std::string_view text) {
  print_record("(DBG) " + std::string(trim_right(text)));
}

}  // namespace braxo
