// GXPARA with its record writer PARREC, and GXPVAD.
#include "models/builtin/parabolic_output.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// The two field references and the two grid references are alternatives: set_up takes the direct
// pair when PHIDA_REF has a unit and the formatted pair otherwise.
constexpr int32_t FIELD_REF = 31, FIELD_DIRECT_REF = 35;
constexpr int32_t GRID_REF = 32, GRID_DIRECT_REF = 36;
constexpr int32_t SCRATCH_REF = 33;
constexpr int32_t PHIDA_REF = 23;  // the run's direct-access field file
constexpr float NO_POSITION = 0.9999f;
constexpr std::string_view VALUES_FORMAT = "(6(1PE13.6))";
constexpr std::string_view CORNERS_FORMAT = "(5(1PE13.6))";

// The modes exclude one another. set_up tests for expanding first, then marched_z, then
// region_list, and plain is what remains.
enum class Mode { plain, region_list, marched_z, expanding };

// The state GXPARA keeps from call to call; rebuilt by every set-up call. It lives for the
// process: it holds the files being written, which the next set-up gives up when a run stopped
// before its last slab.
struct ParabolicOutput {
  Mode mode = Mode::plain;
  bool direct = false;
  bool z_march = true;
  int32_t field_ref = FIELD_REF, grid_ref = GRID_REF;
  // Indices first..last of the march are covered, out of nlast. count begins as the length of that
  // range and is divided by stride during set-up; half is the place of the sampled slab within its
  // group, counted from 1.
  int32_t first = 1, last = 0, nlast = 0, count = 0, stride = 1, half = 0;
  int32_t nplanes = 0, planes_written = 0, corner_planes = 0;
  float zscale = 0.0f;
  // Each counter holds the last record used, not the next one, because the writers raise it before
  // they write. z_rec is the value field_rec had just before the z positions.
  int32_t field_rec = 0, grid_rec = 0, scratch_rec = 0, z_rec = 0;
  bool first_grid_block = true;
  // Offsets into F, with the first value at offset + 1. l_aux is shared: corner coordinates in
  // expanding mode, running heights in marched_z mode, and at the last slab the buffer for planes
  // read back.
  int32_t l_zort = 0, l_aux = 0;
  int32_t frac = 0;  // location of the fraction list
  // One entry for each variable 1..NPHI, kept at n - 1. Variables that are not written still have
  // a name in the file, and flags tells which ones have values.
  std::vector<std::string> names;
  std::vector<bool> flags;
  // The field and grid files are written whole; set from the first to the last slab.
  WholeFileWriting* field = nullptr;
  // Set in expanding mode only.
  WholeFileWriting* grid = nullptr;
  // Zero means that no scratch file is open, which is what give_up_files tests before closing it.
  int32_t scratch_unit = 0;
};
ParabolicOutput P;
// The position of the corner plane being written (PARREC's MODE 1 reads it).
float ZPOS = 0.0f;
const PerRun per_run{ZPOS};

// A steady run marches through slabs and a transient one through time steps, so the same range
// tests serve both.
int32_t current_index() { return P.z_march ? IZSTEP : ISTEP; }
// Rounds up, so a part-filled last record counts: with LENREC 10, 23 values need (23 + 9)/10 = 3
// records. Zero or fewer values need none.
int32_t record_count(int32_t n) { return n <= 0 ? 0 : (n + LENREC - 1) / LENREC; }

// Drops the writers without finishing them. The pointers and the scratch unit are cleared
// afterwards, so a second call does nothing.
void give_up_files() {
  delete P.field;
  delete P.grid;
  P.field = P.grid = nullptr;
  if (P.scratch_unit > 0) CLOSIF(SCRATCH_REF);
  P.scratch_unit = 0;
}

// Reports the file and the reason, then gives up the open files before stopping, because the stop
// does not return here to do it.
[[gnu::cold, noreturn]] void write_failed(int32_t unit, int status) {
  WRTX40("GXPARA: its output file is not written:");
  WRTX80(recio::unit_file(unit));
  WRTX80(recio::failure_reason(status));
  give_up_files();
  error_stop(1);
}

// Returns only when the status is IO_OK, so code after a checked transfer may rely on it having
// succeeded.
void check(int32_t unit, int status) {
  if (status != recio::IO_OK) write_failed(unit, status);
}

// ---- Writing blocks ------------------------------------------------------------------------------

int32_t field_unit() { return P.field->unit(); }

// n values of the field file, as lines of six or as records of LENREC from the next record.
void field_values(std::span<const float> values) {
  const int32_t unit = field_unit();
  if (!P.direct) {
    check(unit, recio::write_formatted(unit, VALUES_FORMAT, {values}));
    return;
  }
  // With LENREC 10, 23 values become records of 10, 10 and 3. A new call starts a new record, so
  // two blocks never share one.
  for (std::size_t at = 0; at < values.size(); at += static_cast<std::size_t>(LENREC)) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(LENREC), values.size() - at);
    check(unit, recio::write_record(unit, ++P.field_rec, {values.subspan(at, n)}));
  }
}

void field_constant_values(int32_t n, float value) {
  const std::vector<float> values(static_cast<std::size_t>(std::max(n, 0)), value);
  field_values(values);
}

// Logicals go out as words of -1 for true and 0 for false. In direct access all NPHI of them share
// one record, which the length test in open_files allows for.
void field_flags() {
  const int32_t unit = field_unit();
  std::vector<int32_t> words;
  for (bool b : P.flags) words.push_back(b ? -1 : 0);
  if (P.direct) {
    check(unit, recio::write_record(unit, ++P.field_rec, {recio::OutItem::logical_words(words)}));
  } else {
    check(unit, recio::write_formatted(unit, "(1X,79L1)", {recio::OutItem::logical_words(words)}));
  }
}

void write_header() {
  const int32_t unit = field_unit();
  std::vector<std::string> title;
  for (int w = 1; w <= 10; ++w) title.push_back(NHDAT[w].str());
  const bool expanding = P.mode == Mode::expanding;
  const std::vector<int32_t> logicals = {CARTES ? -1 : 0, ONEPHS ? -1 : 0, expanding ? -1 : 0,
                                         XCYCLE ? -1 : 0};
  // nplanes was fixed at set-up, so the header can be written before any plane exists. These
  // eleven integers are the 11 in the record-length test of open_files.
  const std::vector<int32_t> integers = {NX, NY, P.nplanes, NPHI, DEN1, DEN2, EPOR, NPOR, HPOR,
                                         VPOR, LENREC};
  // Expanding mode writes a zero inner radius; on a polar grid corner_coordinates has already
  // worked RINNER into the corner positions.
  const float rinner = expanding ? 0.0f : RINNER;
  if (P.direct) {
    check(unit, recio::write_record(unit, 1, {title}));
    check(unit, recio::write_record(unit, 2, {recio::OutItem::logical_words(logicals)}));
    check(unit, recio::write_record(unit, 3, {integers}));
    check(unit, recio::write_record(unit, 4, {rinner}));
    check(unit, recio::write_record(unit, 5, {P.names}));
    // The header records are addressed by number, so the counter is set by hand for field_values
    // to go on at record 6.
    P.field_rec = 5;
  } else {
    check(unit, recio::write_formatted(unit, "(1X,19A4)", {title}));
    check(unit, recio::write_formatted(unit, "(1X,79L1)", {recio::OutItem::logical_words(logicals)}));
    check(unit, recio::write_formatted(unit, "(1X,7I10)", {integers}));
    check(unit, recio::write_formatted(unit, "(1PE13.6)", {rinner}));
    check(unit, recio::write_formatted(unit, "(1X,19A4)", {P.names}));
  }
}

// ---- Set-up ------------------------------------------------------------------------------------

void output_names() {
  P.names.assign(static_cast<std::size_t>(NPHI), std::string(4, ' '));
  P.flags.assign(static_cast<std::size_t>(NPHI), false);
  for (int32_t n = 1; n <= NPHI; ++n) {
    const std::string name = NAME[n].str();
    P.names[static_cast<std::size_t>(n - 1)] = name;
    // A name such as "AB**" keeps its variable out of the file even when it is stored. substr
    // needs a name of at least two characters, or it throws.
    P.flags[static_cast<std::size_t>(n - 1)] = LSTORD(n) && name.substr(2, 2) != "**";
  }
  if (P.mode != Mode::expanding) return;
  const std::array<std::pair<int32_t, const char*>, 6> cartesian = {
      {{stdvar::U1, "UCRT"}, {stdvar::V1, "VCRT"}, {stdvar::W1, "WCRT"},
       {stdvar::U2, "U2CR"}, {stdvar::V2, "V2CR"}, {stdvar::W2, "W2CR"}}};
  // Variables that are not flagged keep their ordinary names.
  for (const auto& [n, name] : cartesian)
    if (n <= NPHI && P.flags[static_cast<std::size_t>(n - 1)]) P.names[static_cast<std::size_t>(n - 1)] = name;
}

// The fraction list read as (count, increment) pairs into ZorT; false when the counts add up to
// more positions than the march has.
bool fill_region_list() {
  float* zort = F + P.l_zort;
  const float* frac = F + P.frac;
  int32_t m = 0;
  // Pair k sits in frac[2k-1] and frac[2k]. With nlast 5, the pairs (-2, 0.1) and (3, 0.2) give
  // 0.1, 0.2, 0.4, 0.6, 0.8. Reading stops once nlast positions are filled.
  for (int32_t k = 1; k <= P.nlast / 2 && m < P.nlast; ++k) {
    // The sign of a count only marks the list as a region list, so it is dropped; rounding
    // recovers the integer from its real storage.
    const int32_t n = std::abs(static_cast<int32_t>(std::lround(frac[2 * k - 1])));
    const float d = frac[2 * k];
    // Tested before the positions are filled in, because ZorT has room for nlast values only.
    if (m + n > P.nlast) return false;
    for (int32_t i = m + 1; i <= m + n; ++i) zort[i] = (i == 1 ? 0.0f : zort[i - 1]) + d;
    m += n;
  }
  return true;
}

void set_up() {
  // Must come before P is replaced, since the pointers to files left open by a stopped run would
  // be lost with the old state.
  give_up_files();
  const bool z = STEADY;
  P = ParabolicOutput{};
  P.z_march = z;
  P.nlast = z ? (NZSTEP > 0 ? NZSTEP : NZ) : LSTEP;
  P.frac = z ? ZFRAC : TFRAC;
  P.zscale = z ? ZWLAST : TLAST;
  P.direct = reference_unit(PHIDA_REF) != 0;
  P.field_ref = P.direct ? FIELD_DIRECT_REF : FIELD_REF;
  P.grid_ref = P.direct ? GRID_DIRECT_REF : GRID_REF;
  P.first = std::max(IDISPB, 1);
  // When first lies beyond last the count becomes 0, and per_slab then finds no index in range and
  // opens no file.
  P.last = IDISPC > 0 && IDISPC < P.nlast ? IDISPC : P.nlast;
  P.count = std::max(P.last - P.first + 1, 0);
  GXMAKE(P.l_zort, std::max(P.nlast, 1), "ZorT");
  // Sized before count is divided by the stride, because marched_z mode stores a height for every
  // slab in the range, not one for each plane. The corner count also leaves room for the NX*NY
  // values of a plane read back.
  GXMAKE(P.l_aux, std::max(P.count, (NX + 1) * (NY + 1)), "IAUXZorT");
  // The order of these tests settles which mode wins when several settings are present: a non-zero
  // AZXU or AZYV overrides AZDZ, and either overrides a negative first fraction.
  if (AZXU != 0.0f || AZYV != 0.0f) {
    P.mode = Mode::expanding;
  } else if (AZDZ != 0.0f) {
    P.mode = Mode::marched_z;
  } else if (F[int64_t{P.frac} + 1] < 0.0f) {
    P.mode = Mode::region_list;
    if (!fill_region_list()) {
      WRTX40("GXPARA: the fraction list counts more");
      WRTX40(P.z_march ? "positions than the slabs of the march;" : "positions than the time steps;");
      WRTX40(P.z_march ? "correct the z-fraction list ZFRAC." : "correct the time-fraction list TFRAC.");
      WRNI1("NLAST", P.nlast);
      error_stop(1);
    }
  }
  if (IDISPA < 2) {
    P.stride = 1;
  } else {
    // IDISPA 4 and 5 both give stride 5 and half 3, the middle of five slabs. An odd stride is
    // what gives the group a middle slab.
    P.half = IDISPA / 2 + 1;
    P.stride = IDISPA % 2 == 0 ? IDISPA + 1 : IDISPA;
    P.planes_written = 0;
    // Integer division drops an incomplete last group: 12 slabs with stride 5 give 2 planes, and
    // the last 2 slabs are not sampled.
    P.count /= P.stride;
  }
  P.nplanes = P.count;
  output_names();
}

// ---- The first slab ------------------------------------------------------------------------------

// ZorT at the plane positions: the high face of the last slab of each group, from the low face of
// slab FIRST.
void plane_positions(std::vector<float>& z) {
  float* zort = F + P.l_zort;
  const float* frac = F + P.frac;
  // The last slab of group j: with first 3 and stride 5, b(1) is 7, the end of slabs 3..7.
  auto b = [](int32_t j) { return P.first - 1 + P.stride * j; };
  // A region list has already filled ZorT during set-up. In plain mode only the entries read below
  // are copied from the fraction list.
  if (P.mode == Mode::plain) {
    for (int32_t j = 1; j <= P.nplanes; ++j) zort[b(j)] = frac[b(j)];
    if (P.first > 1) zort[P.first - 1] = frac[P.first - 1];
  }
  // The high face of the slab before the range, subtracted so that positions are measured from
  // where the output starts.
  const float origin = P.first > 1 ? zort[P.first - 1] : 0.0f;
  z.clear();
  for (int32_t j = 1; j <= P.nplanes; ++j) z.push_back(P.zscale * (zort[b(j)] - origin));
}

void grid_counts() {
  const int32_t unit = P.grid->unit();
  // Corners outnumber cells by one in each direction, and the planes of corners likewise.
  const std::vector<int32_t> counts = {NX + 1, NY + 1, P.nplanes + 1};
  if (P.direct) {
    check(unit, recio::write_record(unit, 1, {counts}));
  } else {
    check(unit, recio::write_formatted(unit, "(3I5)", {counts}));
  }
  // Record 1 holds the counts, so the first corner block, which PARREC starts one further on,
  // begins at record 2.
  P.grid_rec = 1;
  P.first_grid_block = true;
}

void open_files() {
  if (DEBUG) WRNI1("open  fl", P.field_ref);
  P.field = new WholeFileWriting(P.field_ref);
  if (P.mode == Mode::expanding) P.grid = new WholeFileWriting(P.grid_ref);
  // Planes are parked because the z positions precede them in the field file but are not known
  // until the march ends.
  if (P.mode == Mode::marched_z) {
    OPENRQ(SCRATCH_REF);
    P.scratch_unit = reference_unit(SCRATCH_REF);
    P.scratch_rec = 0;
  }
  // A record must hold the longest of the eleven header integers, the NPHI names or flags, and a
  // block of LENREC values, at four bytes a word. With NPHI 50 and LENREC 100 that is 400.
  if (P.direct && FREFTB[P.field_ref].LREC < 4 * std::max({11, NPHI, LENREC})) {
    WRTX40("GXPARA: the direct-access records are");
    WRTX40("too short for the header and the names.");
    WRNI2("LREC", FREFTB[P.field_ref].LREC, "needed", 4 * std::max({11, NPHI, LENREC}));
    give_up_files();
    error_stop(1);
  }
  if (P.mode == Mode::expanding) grid_counts();
  write_header();
  // The grid block: x from the east faces of the first row, y from the north faces of the first
  // column, z the plane positions.
  std::vector<float> x, y, z;
  const float* xu = F + KXYXU;
  const float* yv = F + KXYYV;
  // The first row of column ix is at (ix-1)*NY + 1: with NY 10, column 3 starts at 21.
  for (int32_t ix = 1; ix <= NX; ++ix) x.push_back(xu[int64_t{ix - 1} * NY + 1]);
  for (int32_t iy = 1; iy <= NY; ++iy) y.push_back(yv[iy]);
  // The x and y blocks keep their length but carry the filler value, because the real corners move
  // from plane to plane and go to the grid file.
  if (P.mode == Mode::expanding) {
    std::fill(x.begin(), x.end(), NO_POSITION);
    std::fill(y.begin(), y.end(), NO_POSITION);
  }
  field_values(x);
  field_values(y);
  if (P.mode == Mode::marched_z) {
    // The positions are known only at the end of the march: their records are kept free.
    P.z_rec = P.field_rec;
    // Room for the z records is skipped in direct access. A formatted file needs no gap: nothing
    // more is written to it until copy_parked_planes goes on from here with z, the filler block
    // and the flags.
    if (P.direct) P.field_rec += record_count(P.nplanes);
    return;
  }
  if (P.mode == Mode::expanding) {
    z.assign(static_cast<std::size_t>(P.nplanes), NO_POSITION);
  } else {
    plane_positions(z);
  }
  field_values(z);
  field_constant_values(P.nplanes, NO_POSITION);
  field_flags();
}

// ---- Planes ------------------------------------------------------------------------------------

// The values of variable n for the file: in expanding-grid mode on a polar grid of NX > 1 the U
// velocities times cos(XU) and the V velocities times cos(XG).
std::span<const float> plane_values(int32_t n, std::vector<float>& buffer) {
  const float* v = F + L0F(n) + 1;
  const std::span<const float> plain(v, static_cast<std::size_t>(NXNY));
  // The result points either into F or into the caller's buffer, so it must be used before the
  // next call with the same buffer.
  if (P.mode != Mode::expanding || CARTES || NX <= 1) return plain;
  const bool u = n == stdvar::U1 || n == stdvar::U2;
  const bool vv = n == stdvar::V1 || n == stdvar::V2;
  if (!u && !vv) return plain;
  const int32_t angle_store = u ? KXYXU : KXYXG;
  buffer.resize(static_cast<std::size_t>(NXNY));
  for (int32_t i = 0; i < NXNY; ++i) buffer[static_cast<std::size_t>(i)] = v[i] * std::cos(F[angle_store + 1 + i]);
  return buffer;
}

// Splits a variable into records just as copy_parked_planes reads them back; the two must keep the
// same record length and order.
void scratch_values(std::span<const float> values) {
  const int32_t unit = P.scratch_unit;
  for (std::size_t at = 0; at < values.size(); at += static_cast<std::size_t>(LENREC)) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(LENREC), values.size() - at);
    check(unit, recio::write_record(unit, ++P.scratch_rec, {values.subspan(at, n)}));
  }
}

void write_plane() {
  std::vector<float> buffer;
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (!P.flags[static_cast<std::size_t>(n - 1)]) continue;
    const std::span<const float> values = plane_values(n, buffer);
    if (P.mode == Mode::marched_z) {
      scratch_values(values);
    } else {
      field_values(values);
    }
  }
  // per_slab works out the next slab to sample, and the next corner plane due, from this count.
  ++P.planes_written;
}

// ---- Corner planes of the expanding grid --------------------------------------------------------

void grid_block(int32_t l0) {
  const int32_t ntot = (NX + 1) * (NY + 1);
  const int32_t unit = P.grid->unit();
  // l0 above zero points to corner values in F; zero asks for a block filled with ZPOS.
  if (!P.direct) {
    if (l0 > 0) {
      check(unit, recio::write_formatted(unit, CORNERS_FORMAT,
                                         {std::span<const float>(F + l0 + 1, static_cast<std::size_t>(ntot))}));
    } else {
      const std::vector<float> z(static_cast<std::size_t>(ntot), ZPOS);
      check(unit, recio::write_formatted(unit, CORNERS_FORMAT, {z}));
    }
    return;
  }
  const int32_t nrec = record_count(ntot);
  // The post-processor finds every block after the first (records per block - 1) records after
  // the end of the one before it.
  if (!P.first_grid_block) P.grid_rec += nrec - 1;
  P.first_grid_block = false;
  PARREC(LENREC, nrec, P.grid_rec, l0 > 0 ? 0 : 1, unit, ntot, l0);
}

// The x (component 0) or y (1) coordinates of every corner of the plane into IAUXZorT.
void corner_coordinates(int component) {
  float* out = F + P.l_aux;
  const float* xu = F + KXYXU;
  const float* yv = F + KXYYV;
  const float* rv = KXYRV > 0 ? F + KXYRV : nullptr;
  const bool polar = !CARTES && rv != nullptr;
  for (int32_t ix = 0; ix <= NX; ++ix) {
    for (int32_t iy = 0; iy <= NY; ++iy) {
      float v = 0.0f;
      // Index 0 stands for the low edge, which has no cell of its own, so it borrows the row or
      // column of index 1.
      const int64_t first_row = int64_t{std::max(ix, 1) - 1} * NY + 1;
      const int64_t cell = int64_t{std::max(ix, 1) - 1} * NY + std::max(iy, 1);
      if (!polar) {
        if (component == 0) v = ix == 0 ? 0.0f : xu[first_row];
        else v = iy == 0 ? 0.0f : yv[iy];
      } else if (ix == 0) {
        // The line ix 0 is at angle zero, where x is 0 and y equals the radius.
        v = component == 0 ? 0.0f : (iy == 0 ? RINNER : rv[iy]);
      } else {
        const float angle = iy == 0 ? xu[first_row] : xu[cell];
        const float radius = iy == 0 ? RINNER : rv[cell];
        // The angle is measured from the y axis: x is radius times sine and y radius times cosine,
        // which agrees with the ix 0 line at angle zero.
        v = (component == 0 ? std::sin(angle) : std::cos(angle)) * radius;
      }
      // y runs fastest: with NY 4, corner (2, 3) is stored at 2*5 + 3 + 1 = 14.
      out[ix * (NY + 1) + iy + 1] = v;
    }
  }
}

void advance_zpos(bool first_slab) { ZPOS = first_slab ? 0.0f : ZPOS + DZ; }

// x and y use the same store, so each must be written before the next is worked out. ZPOS is moved
// on before the z block because that block reads it.
void corner_plane(bool first_slab) {
  corner_coordinates(0);
  grid_block(P.l_aux);
  corner_coordinates(1);
  grid_block(P.l_aux);
  advance_zpos(first_slab);
  grid_block(0);
  ++P.corner_planes;
}

// ---- The last slab -------------------------------------------------------------------------------

void copy_parked_planes() {
  const float* s = F + P.l_aux;
  std::vector<float> z;
  // Entry stride*j is the height at the end of group j, so with stride 3 plane 2 takes s[6]. The
  // positions must be collected before the same store is reused as the read buffer below.
  for (int32_t j = 1; j <= P.nplanes; ++j) z.push_back(s[P.stride * j]);
  {
    // The z records kept free at the first slab.
    const ScopedWord<int32_t> at(P.field_rec, P.z_rec);
    field_values(z);
  }
  field_constant_values(P.nplanes, NO_POSITION);
  field_flags();
  int32_t rec = 0;
  float* buffer = F + P.l_aux;
  for (int32_t j = 1; j <= P.nplanes; ++j) {
    for (int32_t n = 1; n <= NPHI; ++n) {
      if (!P.flags[static_cast<std::size_t>(n - 1)]) continue;
      // Reads in the order write_plane parked: plane, then flagged variable, then chunks of LENREC
      // with a shorter last one.
      for (int32_t at = 0; at < NXNY; at += LENREC) {
        const int32_t m = std::min(LENREC, NXNY - at);
        check(P.scratch_unit, recio::read_record(P.scratch_unit, ++rec,
                                                 {std::span<float>(buffer + 1 + at, static_cast<std::size_t>(m))}));
      }
      field_values(std::span<const float>(buffer + 1, static_cast<std::size_t>(NXNY)));
    }
  }
  CLOSIF(SCRATCH_REF);
  // Cleared so that give_up_files does not close the scratch file again.
  P.scratch_unit = 0;
}

void finish_file(WholeFileWriting*& w) {
  // The unit is fetched while the writer still exists, and the pointer is cleared before a failure
  // is reported, because write_failed deletes whatever writers remain.
  const int32_t unit = w->unit();
  const int status = w->finish();
  delete w;
  w = nullptr;
  if (status != recio::IO_OK) write_failed(unit, status);
}

void last_slab() {
  // The parked planes must reach the field file before it is finished below.
  if (P.mode == Mode::marched_z) copy_parked_planes();
  if (P.mode == Mode::expanding) {
    // The closing plane, which brings the total to one more than the field planes.
    corner_plane(false);
    finish_file(P.grid);
  }
  if (DEBUG) WRNI1("close fl", P.field_ref);
  finish_file(P.field);
}

void per_slab() {
  const int32_t index = current_index();
  if (index < P.first || index > P.last) return;
  const bool first_slab = index == P.first;
  if (first_slab) {
    open_files();
    if (P.field == nullptr) return;
    P.scratch_rec = 0;
  }
  if (P.field == nullptr) return;  // the range began before this run's set-up
  // With first 1, stride 5 and half 3, the planes are taken at indices 3, 8, 13 and so on, each
  // the middle of its group.
  const bool sample = P.stride == 1 || index == P.stride * P.planes_written + P.half + P.first - 1;
  // The second test keeps slabs left over after the last whole group out of the file, whose header
  // has already promised nplanes.
  if (sample && P.planes_written < P.nplanes) write_plane();
  if (P.mode == Mode::marched_z) {
    const int32_t k = index - P.first + 1;
    float* s = F + P.l_aux;
    // The first slab starts the sum afresh, because s[0] is not part of the stored values.
    s[k] = k == 1 ? DZ : s[k - 1] + DZ;
  }
  if (P.mode == Mode::expanding) {
    // A corner plane falls on the first slab of each group. With first 1 and stride 5 that is
    // index 1, then 6, since the plane sampled at 3 has raised planes_written to 1.
    const bool due = P.stride == 1 || index == P.first + P.stride * P.planes_written;
    // One corner plane for each field plane; the last slab adds the closing one.
    if (due && P.corner_planes < P.nplanes) {
      corner_plane(first_slab);
    } else {
      // A slab without a corner plane still adds its DZ, so the next corner plane's position takes
      // in the slabs passed over.
      advance_zpos(first_slab);
    }
  }
  // Must stay last: finishing needs this slab's plane, height and corner plane to be in place.
  if (index == P.last) last_slab();
}

}  // namespace

void PARREC(int32_t NVAL, int32_t NREC, int32_t& IREC, int32_t MODE, int32_t IUNIT, int32_t NTOT,
            int32_t L0) {
  std::vector<float> values;
  for (int32_t r = 1; r <= NREC; ++r) {
    ++IREC;
    // The record number has already been raised, so an unknown MODE leaves a gap of NREC records.
    if (MODE != 0 && MODE != 1) continue;
    const int32_t from = (r - 1) * NVAL + 1;
    // The last record may be short: with NVAL 10 and NTOT 23, record 3 holds values 21..23.
    const int32_t to = std::min(r * NVAL, NTOT);
    values.clear();
    for (int32_t i = from; i <= to; ++i) values.push_back(MODE == 0 ? F[int64_t{L0} + i] : ZPOS);
    check(IUNIT, recio::write_record(IUNIT, IREC, {values}));
  }
}

void GXPARA() {
  NAMFUN = "GXPARA";
  NAMSUB = "GXPARA";
  // The output has one plane direction, which a transient run uses for time, so it has no room for
  // several slabs. Clearing IDISPA leaves the request switched off.
  if (!STEADY && NZ > 1) {
    list_line_to_print_unit({"GXPARA cannot be used for transients if"});
    list_line_to_print_unit({"NZ exceeds 1. IDISPA has been set = 0  "});
    IDISPA = 0;
    return;
  }
  if (IGR == GROUP_START) {
    set_up();
  } else if (IGR == GROUP_STAGES) {
    per_slab();
  }
  NAMFUN = "gxpara";
  NAMSUB = "gxpara";
}

void parabolic_output_end_of_run() {
  // The writer exists only from the first slab of the range until finish_file, so a completed
  // range, or one never reached, reports nothing.
  if (P.field == nullptr) return;
  WRTX40("GXPARA: the run ended before the last");
  WRTX40("plane of the march; its field file is");
  WRTX40("not written.");
  WRNI2("last", P.last, "reached", current_index());
  give_up_files();
}

void GXPVAD(float SLAST, float RAT, int32_t IX, int32_t IW, char DIR) {
  NAMSUB = "GXPVAD";
  // The last column (row) has no grid line beyond it to move; the caller's range comes back.
  const bool x = DIR == 'X' || DIR == 'x';
  // Both limits are restored on leaving, though only one of them is changed below.
  const ScopedWord keep_ixl(IXL), keep_iyl(IYL);
  if (x) {
    IXL = NX - 1;
  } else {
    IYL = NY - 1;
  }
  (void)SLAST;  // the extent cancels: the speed is a fraction of the position
  // With RAT 2 and DZ 0.1 this is -(1 - 0.5)/0.1 = -5, and RAT 1 gives no grid motion. RAT and DZ
  // must not be zero.
  const float c = -(1.0f - 1.0f / RAT) / DZ;
  const float* pos = F + L0F(IX);
  const float* w = F + L0F(IW);
  float* add = F + KD9;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t i = iy + int64_t{ix - 1} * NY;
      // The value replaces what the store held; cells outside the loop limits are left as they
      // were.
      add[i] = c * pos[i] * w[i];
    }
  }
  NAMSUB = "gxpvad";
}

}  // namespace braxo
