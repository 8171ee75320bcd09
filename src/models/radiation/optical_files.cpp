// RDOPTL, RDOPTC: the optical-property files and the spectral band structure.
#include "models/radiation/optical_files.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/radiation_stops.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "util/messages/messages.hpp"
#include "util/word_types.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

constexpr int32_t OPTICAL_UNIT = 2;
constexpr int32_t RESULT_UNIT = 14;
constexpr int32_t MAX_BLOCKS = 500;
constexpr std::string_view END_OF_DATA = "endofdata";
// T0 of the temperature window: 1.4388 * wavenumber / temperature = 0.49 at the window's lower
// end, 15.6 at its upper.
constexpr double WINDOW_T0 = 0.3668;

// What the two readers do differently.
struct Reader {
  std::string file;
  int32_t semitransparent_from;  // material numbers of semitransparent walls
  float counter_round;           // added to a counter before it is truncated
  int32_t jlmx;
  int32_t nint, maxmat, nmatno;
  const char* too_many;
  const char* too_many_bands;
  bool deposition;  // RDOPTC: its reports to the printed output and rad.dat
};

// ---- Reading -------------------------------------------------------------------------------------

// Unit 2 is the reader's while it reads: closed at every way out.
struct OpticalUnit {
  ~OpticalUnit() { recio::close_unit(OPTICAL_UNIT); }
};

// A fault of the file's content: the file, the line and what is wrong, then an error stop.
[[gnu::cold, noreturn]] void bad_file(const Reader& r, int32_t line, const std::string& what) {
  WRTX80("Optical data file " + r.file + ", line " + std::to_string(line) + ":");
  WRTX80(what);
  error_stop(1);
}

// The file's lines, counted. False at the end of the file.
struct Lines {
  const Reader& r;
  int32_t count = 0;
  std::string text;
  bool next() {
    if (recio::read_line(OPTICAL_UNIT, text) != recio::IO_OK) return false;
    ++count;
    return true;
  }
  // The next line, which must be there; false (after the stop) when the file ends.
  bool needed(const std::string& what) {
    if (next()) return true;
    bad_file(r, count + 1, "the file ends where " + what + " is expected.");
  }
};

// The nine numbers of an interval line. False (after the stop) when the line has fewer or a
// field that is no number.
bool interval_values(Lines& in, int32_t material, std::array<float, OPTAB_COLUMNS>& v) {
  if (!in.needed("an interval line of material " + std::to_string(material))) return false;
  if (recio::read_list_internal(in.text, {std::span<float>(v)}) != recio::IO_OK) {
    bad_file(in.r, in.count, "nine numbers of material " + std::to_string(material) +
                                 " expected, found \"" + in.text + "\".");
  }
  return true;
}

struct ReadState {
  int32_t nmat = 0;
  std::vector<bool> found;  // per material number: its block was read
};

// One used material of a spectral calculation: its lines into slot s, its counters added to the
// interval sums. False after a stop.
bool spectral_block(Lines& in, const Reader& r, int32_t m, int32_t s, const OpticalTable& t,
                    std::span<int32_t> iball, std::span<int32_t> ibst) {
  int32_t previous = 0;
  for (int32_t j = 1; j <= NSPECTRAL; ++j) {
    std::array<float, OPTAB_COLUMNS> v{};
    if (!interval_values(in, m, v)) return false;
    for (int32_t c = 1; c <= OPTAB_COLUMNS; ++c) t(s, j, c) = v[c - 1];
    const float counter = v[0] + r.counter_round;
    if (!(std::fabs(counter) < 1.0E6f)) {
      bad_file(r, in.count, "the band counter of material " + std::to_string(m) +
                                " is out of range.");
    }
    const auto n = static_cast<int32_t>(counter);
    if (j > 1 && n < previous) {
      // A band would begin before the one that precedes it: the bands would be numbered 0 or
      // less and index the band tables out of their bounds.
      bad_file(r, in.count, "the band counter of material " + std::to_string(m) +
                                " decreases; it may only stay or grow.");
    }
    previous = n;
    iball[j - 1] += n;
    if (m >= r.semitransparent_from) ibst[j - 1] += n;
  }
  return true;
}

// The blocks of the file. False after a stop.
bool read_blocks(const Reader& r, std::span<const int32_t> matslt, bool spectr, ReadState& st,
                 const OpticalTable& t, std::span<int32_t> iball, std::span<int32_t> ibst) {
  Lines in{r, 0, {}};
  for (int32_t block = 1; block <= MAX_BLOCKS; ++block) {
    if (!in.next()) break;
    if (in.text.substr(0, END_OF_DATA.size()) == END_OF_DATA) break;
    if (!in.needed("the material line of a block")) return false;
    int32_t m = 0;
    float grey_emissivity = 0.0f, grey_reflectivity = 0.0f;
    if (recio::read_list_internal(in.text, {m, grey_emissivity, grey_reflectivity}) !=
        recio::IO_OK) {
      bad_file(r, in.count, "material number, grey emissivity and grey reflectivity expected, "
                            "found \"" + in.text + "\".");
    }
    const bool used = m >= 1 && m <= r.nmatno && matslt[static_cast<size_t>(m - 1)] != 0;
    if (!used) {
      for (int32_t j = 1; j <= NSPECTRAL; ++j)
        if (!in.needed("an interval line of material " + std::to_string(m))) return false;
      continue;
    }
    const int32_t s = matslt[static_cast<size_t>(m - 1)];
    if (s < 1 || s > r.maxmat) {
      bad_file(r, in.count, "material " + std::to_string(m) + " has slot " + std::to_string(s) +
                                ", outside 1.." + std::to_string(r.maxmat) + ".");
    }
    st.found[static_cast<size_t>(m - 1)] = true;
    if (spectr) {
      if (++st.nmat > r.maxmat) radiation_program_stop(r.too_many);
      if (!spectral_block(in, r, m, s, t, iball, ibst)) return false;
    } else {
      t(s, 1, 1) = grey_emissivity;
      t(s, 1, 2) = grey_reflectivity;
      for (int32_t j = 1; j <= NSPECTRAL; ++j)
        if (!in.needed("an interval line of material " + std::to_string(m))) return false;
    }
  }
  // A used material without data would leave its slot unset (and its optics undefined).
  for (int32_t m = 1; m <= r.nmatno; ++m) {
    if (matslt[static_cast<size_t>(m - 1)] == 0 || st.found[static_cast<size_t>(m - 1)]) continue;
    bad_file(r, in.count, "material " + std::to_string(m) +
                              " is used by a radiating surface but has no block in the file.");
  }
  return true;
}

// ---- The temperature window and the bands ------------------------------------------------------

// The integer part (towards zero) of 20 (log10(t / T0) - offset) + round, held within reach.
int32_t window_index(float t, double offset, float round) {
  const double x = 20.0 * (std::log10(static_cast<double>(t) / WINDOW_T0) - offset) + round;
  if (!(x > -1000.0)) return -1000;
  return static_cast<int32_t>(std::min(x, 1000.0));
}

struct Window {
  int32_t imin = 1, imax = 1;
};

void report_limit(const Reader& r, bool lower, float t) {
  if (r.deposition) {
    recio::write_list(LUPRT, {lower ? "MINIMUM TEMPERATURE=" : "MAXIMUM TEMPERATURE=", t});
    recio::write_list(LUPRT, {lower ? "WARNING, MINIMUM TEMPERATURE BELOW LIMIT"
                                    : "WARNING, MAXIMUM TEMPERATURE ABOVE LIMIT"});
    return;
  }
  WINLIN(recio::format_text("(A,1X,1PE10.3)",
                            {lower ? "MINIMAL TEMPERATURE=" : "MAXIMAL TEMPERATURE=", t}),
         false);
  WINLIN(lower ? "WARNING, MINIMAL TEMPERATURE BELOW LIMIT"
               : "WARNING, MAXIMAL TEMPERATURE ABOVE LIMIT",
         true);
}

// The intervals of the window; beyond interval 60 it ends at 60.
Window temperature_window(const Reader& r, float tmin, float tmax) {
  Window w;
  const int32_t imin = window_index(tmin, 2.9, r.counter_round);
  if (imin < 0) report_limit(r, true, tmin);
  const int32_t imax = window_index(tmax, 1.4, r.counter_round);
  if (imax > NSPECTRAL - 1) report_limit(r, false, tmax);
  w.imin = std::min(std::max(imin, 0) + 1, NSPECTRAL);
  w.imax = std::max(std::min(std::max(imax, 0) + 1, NSPECTRAL), w.imin);
  return w;
}

// b (1-based through b[j-1]) holds the summed counters on entry, the band of every interval on
// return: band 1 at imin, one more after every change of the sum, 0 outside the window.
void band_structure(std::span<int32_t> b, const Window& w) {
  auto at = [&](int32_t j) -> int32_t& { return b[static_cast<size_t>(j - 1)]; };
  for (int32_t j = 1; j < NSPECTRAL; ++j)
    at(j) = w.imin <= j && j <= w.imax - 1 ? std::min(at(j + 1) - at(j), 1) : 0;
  at(NSPECTRAL) = 0;
  for (int32_t m = w.imax; m >= w.imin + 1; --m) at(m) = at(m - 1);
  at(w.imin) = 1;
  for (int32_t m = w.imin + 1; m <= w.imax; ++m) at(m) += at(m - 1);
}

// ---- The summary ---------------------------------------------------------------------------------

void summary(const Reader& r, bool spectr, int32_t nmat, int32_t nbst, int32_t nball,
             std::span<const int32_t> iball, std::span<const int32_t> ibst) {
  const std::span<const int32_t> st = ibst.first(NSPECTRAL), all = iball.first(NSPECTRAL);
  if (r.deposition) {
    auto report = [](int status) {
      if (status != recio::IO_OK) field_file_write_failed(RAD_DAT_UNIT, status);
    };
    const int32_t u = RAD_DAT_UNIT;
    report(recio::write_list(u, {"Output from the spectral calculations:", " Spectral dependence=",
                                 spectr}));
    report(recio::write_list(u, {nmat, " different material(s) in this calculation"}));
    report(recio::write_list(u, {nbst, " band(s) for semitransparent materials"}));
    report(recio::write_list(u, {nball, " band(s) for all materials"}));
    report(recio::write_list(u, {"The band-structure for semitransparent materials is:"}));
    report(recio::write_formatted(u, "(20I3)", {st}));
    report(recio::write_list(u, {"The band-structure for all materials is:"}));
    report(recio::write_formatted(u, "(20I3)", {all}));
    report(recio::write_list(u, {"-------------------------------------------------"}));
    return;
  }
  if (NULLPR) return;
  const int32_t u = RESULT_UNIT;
  recio::write_list(u, {"&&&&&& output from the spectral calculations &&&&&&",
                        " SPECTRAL DEPENDENCE=", spectr});
  recio::write_list(u, {nmat, " different materials in this calcul.n"});
  recio::write_list(u, {nbst, " bands for str. materials"});
  recio::write_list(u, {nball, " bands for all materials"});
  recio::write_list(u, {"the band-structure for str. materials is:"});
  recio::write_list(u, {st});
  recio::write_list(u, {"the band-structure for all materials is:"});
  recio::write_list(u, {all});
}

void read_optical_file(const Reader& r, int32_t& nbst, int32_t& nball, std::span<int32_t> iball,
                       std::span<int32_t> ibst, std::span<const int32_t> matslt, bool spectr,
                       int32_t& nmat, float tmin, float tmax, std::span<float> optab) {
  recio::OpenOptions o;
  o.file = r.file;
  o.status = recio::FileStatus::Old;
  if (recio::open_unit(OPTICAL_UNIT, o) != recio::IO_OK) {
    WRTX40(r.deposition ? "Unable to access file OPTICDAT: please  "
                        : "Unable to access file optical.data:     ");
    WRTX40("check that it is in the local directory ");
    error_stop(1);
  }
  ReadState st;
  {
    const OpticalUnit unit;
    std::fill(iball.begin(), iball.begin() + NSPECTRAL, 0);
    std::fill(ibst.begin(), ibst.begin() + NSPECTRAL, 0);
    nmat = 0;
    st.found.assign(static_cast<size_t>(r.nmatno), false);
    const OpticalTable t{optab, r.maxmat, r.nint};
    if (!read_blocks(r, matslt, spectr, st, t, iball, ibst)) return;
    nmat = st.nmat;
  }
  const Window w = temperature_window(r, tmin, tmax);
  if (spectr) {
    band_structure(iball, w);
    band_structure(ibst, w);
  } else {
    std::fill(iball.begin(), iball.begin() + NSPECTRAL, 1);
    std::fill(ibst.begin(), ibst.begin() + NSPECTRAL, 1);
  }
  nbst = ibst[static_cast<size_t>(w.imax - 1)];
  nball = iball[static_cast<size_t>(w.imax - 1)];
  if (nbst > r.jlmx) radiation_program_stop(r.too_many_bands);
  summary(r, spectr, nmat, nbst, nball, iball, ibst);
}

}  // namespace

void RDOPTL(int32_t& nbst, int32_t& nball, std::span<int32_t> iball, std::span<int32_t> ibst,
            std::span<const int32_t> matslt, bool spectr, int32_t& nmat, float tmin, float tmax,
            std::span<float> optab) {
  const Reader r{"optical.data", 400, 0.0f, JLMX_VIEW2D, NSPECTRAL, MAXMAT_OPTICAL,
                 NMATNO_OPTICAL, "too many materials!",
                 "increase JLMX to allow more viewfactormatrices", false};
  read_optical_file(r, nbst, nball, iball, ibst, matslt, spectr, nmat, tmin, tmax, optab);
}

void RDOPTC(std::string_view filnam, int32_t len, int32_t& nbst, int32_t& nball,
            std::span<int32_t> iball, std::span<int32_t> ibst, std::span<const int32_t> matslt,
            bool spectr, int32_t& nmat, float tmin, float tmax, std::span<float> optab,
            int32_t jlmx, int32_t nint, int32_t maxmat, int32_t nmatno) {
  // The caller's tables must hold the file's 60 intervals and its materials.
  if (nint < NSPECTRAL || maxmat < 1 ||
      optab.size() < static_cast<size_t>(maxmat) * static_cast<size_t>(nint) * OPTAB_COLUMNS ||
      iball.size() < NSPECTRAL || ibst.size() < NSPECTRAL) {
    radiation_program_stop("RDOPTC: optical tables smaller than the 60 intervals of the file");
  }
  nmatno = std::min(nmatno, static_cast<int32_t>(matslt.size()));
  const std::string_view name =
      trim_right(filnam.substr(0, static_cast<size_t>(std::clamp<int32_t>(len, 0, 80))));
  const Reader r{std::string(name), 200, 0.1f, jlmx, nint, maxmat, nmatno,
                 "Too many materials!", "Increase JLMX to allow more viewfactor matrices", true};
  read_optical_file(r, nbst, nball, iball, ibst, matslt, spectr, nmat, tmin, tmax, optab);
}

}  // namespace braxo
