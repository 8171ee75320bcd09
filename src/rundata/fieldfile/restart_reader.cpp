// The restart reader READFL with RDDOMH, the re-read RSTXPT and the start-up's restart of fields.
#include "rundata/fieldfile/restart_reader.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/field_file_hooks.hpp"
#include "rundata/fieldfile/number_compression.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

constexpr int32_t LIST_UNIT = 14;  // the list-directed line of a variable-count mismatch
constexpr float UNREADABLE_WORD = 1.0E18f;

// Stage markers, printed when a read of the header or a slab fails.
enum Marker : int32_t {
  DA_TITLE = 1, DA_NAMES = 2, DA_FLAGS = 3, TITLE = 6, OLD_LOGICALS = 7, OLD_INTEGERS = 8,
  OLD_REALS = 9, LOGICALS = 10, INTEGERS = 11, REALS = 12, NAMES = 13, FLAGS = 14, DA_SLAB = 16,
  SLAB = 17,
};

// A count kept as a real, rounded half away from zero; a value beyond the integers is cut to
// their range, so a damaged file cannot make the conversion undefined.
int32_t nint_word(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(std::round(static_cast<double>(v)), -2147483648.0, 2147483647.0));
}

// `after_read`: a read of the file failed, and the line after the message says where.
bool header_read_failed(bool after_read = false) {
  WRTX40("Error in reading RESTRT file; right one?");
  WRNI1("Marker  ", restart_header.marker);
  if (after_read) {
    const std::string place = latest_read_failure_line();
    if (!place.empty()) WRTX80(place);
  }
  error_stop(1);
}

bool read_ok(int status) { return status == recio::IO_OK || header_read_failed(true); }

int32_t domain_slab_records() {
  const RestartFileHeader& h = restart_header;
  return record_blocks(h.domain_nx * h.domain_ny);
}

int64_t domain_field_records() {
  return int64_t{NDMPD} * restart_header.domain_nz * domain_slab_records();
}

// A record number that PHIDA can hold.
bool record_number(int64_t k, int32_t& out) {
  if (k < 0 || k > std::numeric_limits<int32_t>::max() - 1) return header_read_failed();
  out = static_cast<int32_t>(k);
  return true;
}

// The restart file's name without its folder.
std::string file_name(int32_t unit) {
  return std::filesystem::path(recio::unit_file(std::abs(unit))).filename().string();
}

bool sizes_usable(int32_t nx, int32_t ny, int32_t nz) {
  return nx >= 1 && ny >= 1 && nz >= 1 && int64_t{nx} * ny <= NFDIM;
}

// The texts name Q1, where the grid is set up; a case may have none, so the file that the fields
// come from is named with both grids: the run's, or for a further domain `d` that domain's as
// its set-up made it. `unit` is the restart file's (its sign is its kind).
[[noreturn]] void grid_sizes_differ(int32_t unit, std::array<int32_t, 3> file, std::array<int32_t, 3> run,
                                    int32_t d = 1) {
  WRTX40(" Error reading PHI(DA) file:");
  WRTX40(" grid sizes in Q1 and PHI(DA) differ:");
  WRNI2("NX in Q1", run[0], "  in PHI", file[0]);
  WRNI2("NY in Q1", run[1], "  in PHI", file[1]);
  WRNI2("NZ in Q1", run[2], "  in PHI", file[2]);
  const auto grid = [](const std::array<int32_t, 3>& n) {
    return std::to_string(n[0]) + " x " + std::to_string(n[1]) + " x " + std::to_string(n[2]);
  };
  const std::string text =
      d > 1 ? " File " + file_name(unit) + " holds domain " + std::to_string(d) + " on " + grid(file) +
                  " cells, the run data on " + grid(run) + "."
            : " File " + file_name(unit) + " holds the fields of a " + grid(file) +
                  " grid, the run data give " + grid(run) + ".";
  for (const std::string& line : message_lines(text)) WRTX80(line);
  error_stop(1);
}

// Header values that the file gives the run.
void take_header_values(const std::array<float, HEADER_REALS>& reals) {
  RestartFileHeader& h = restart_header;
  RINNER = reals[0];
  NPRPHI = nint_word(reals[1]);
  NFPWVL = nint_word(reals[2]);
  RSTPRP = reals[2] > 0.0f;
  NMATST = h.integers[13];
  NFPRPS = h.integers[14];
  h.nprphi = NPRPHI;
  h.nfprps = NFPRPS;
  h.nfmak2 = nint_word(reals[3]);
}

void zero_old_layout_values() {
  NMATST = NFPRPS = NPRPHI = NFPWVL = 0;
  restart_header.nprphi = restart_header.nfprps = restart_header.nfmak2 = 0;
}

// The made-storage words a file gives the run must describe tables that lie in F(1..NFMAX)
// before they are used to find anything: the material table of NMATST entries from NFPRPS, the
// property tables and the patch-wise storage. Counted in 64 bits, so that no sum of damaged
// words can wrap round into range.
bool counts_sound() {
  const RestartFileHeader& h = restart_header;
  const int64_t limit = NFMAX;
  const int64_t table_end = int64_t{h.nfprps} + int64_t{MATERIAL_ENTRY_WORDS} * NMATST;
  const int64_t patchwise = std::abs(int64_t{NFPWVL});
  if (NMATST >= 0 && h.nfprps >= 0 && h.nprphi >= 0 && table_end <= limit && h.nprphi <= limit &&
      patchwise <= limit)
    return true;
  WRTX40("Tables of the header do not fit in F:");
  WRTX80(recio::format_text("(1X,'NFPRPS=',I11,'  NMATST=',I11)", {h.nfprps, NMATST}));
  WRTX80(recio::format_text("(1X,'NPRPHI=',I11,'  NFPWVL=',I11)", {h.nprphi, NFPWVL}));
  return header_read_failed();
}

// The file's written flags, one logical word per variable.
recio::InItem file_flags(std::array<int32_t, MAX_NPHI>& flags) {
  return recio::InItem::logical_words(std::span<int32_t>(flags.data(), static_cast<size_t>(std::clamp(NPHI, 0, MAX_NPHI))));
}
void take_flags(const std::array<int32_t, MAX_NPHI>& flags) {
  for (int32_t n = 1; n <= NPHI; ++n) DMPIN[n] = Logical::from_word(flags[static_cast<size_t>(n - 1)]);
}

void names_from(std::span<const std::string> names) {
  for (int32_t n = 1; n <= NPHI; ++n) NAMIN[n] = names[static_cast<size_t>(n - 1)];
}

bool nphi_differs(int32_t file_nphi) {
  if (file_nphi == NPHI) return false;
  WRTX40("NPHI in BRXDAT differs from that in PHI.");
  recio::write_list(LIST_UNIT, {"Change NPHI in Q1 to", file_nphi, "and rerun."});
  error_stop(1);
}

std::array<std::string, HEADER_WORDS> empty_words() {
  std::array<std::string, HEADER_WORDS> w;
  for (std::string& s : w) s.assign(4, ' ');
  return w;
}

void keep_words(const std::array<std::string, HEADER_WORDS>& words) {
  for (int32_t i = 1; i <= HEADER_WORDS; ++i) restart_header.words[i] = words[static_cast<size_t>(i - 1)];
  OLDVER = restart_header.words[12] != NEW_FORMAT_MARK;
}

bool read_direct_header(int32_t unit) {
  RestartFileHeader& h = restart_header;
  std::string title(static_cast<size_t>(4 * HEADER_WORDS), ' ');
  if (!read_ok(recio::read_record(unit, 1, {title}))) return false;
  std::array<std::string, HEADER_WORDS> words = empty_words();
  for (size_t i = 0; i < words.size(); ++i) words[i] = title.substr(4 * i, 4);
  keep_words(words);
  h.marker = DA_TITLE;
  const int32_t count = OLDVER ? OLD_HEADER_INTEGERS : HEADER_INTEGERS;
  if (!read_ok(recio::read_record(unit, 3, {std::span<int32_t>(&h.integers[1], static_cast<size_t>(count))})))
    return false;
  if (OLDVER) {
    zero_old_layout_values();
  } else {
    std::array<float, HEADER_REALS> reals{};
    if (!read_ok(recio::read_record(unit, 4, {reals}))) return false;
    take_header_values(reals);
  }
  h.marker = DA_NAMES;
  if (!counts_sound() || nphi_differs(h.integers[4])) return false;
  // The block arithmetic of the file is that of its own record length.
  if (h.integers[11] != LENREC) {
    WRTX40(" Error reading PHI(DA) file:");
    WRTX40(" LENREC of the run and PHI(DA) differ:");
    WRNI2("LENREC  ", LENREC, "  in PHI", h.integers[11]);
    error_stop(1);
  }
  std::vector<std::string> names(static_cast<size_t>(NPHI), std::string(4, ' '));
  if (!read_ok(recio::read_record(unit, 5, {std::span<std::string>(names)}))) return false;
  names_from(names);
  h.marker = DA_FLAGS;
  if (sizes_usable(h.integers[1], h.integers[2], h.integers[3])) {
    int32_t flag_record = 0;
    if (!record_number(phida_flag_record(h.integers[1], h.integers[2], h.integers[3]), flag_record))
      return false;
    std::array<int32_t, MAX_NPHI> flags{};
    if (!read_ok(recio::read_record(unit, flag_record, {file_flags(flags)}))) return false;
    take_flags(flags);
    RECBAS = flag_record;
    RECDOM = 0;
  }
  return true;
}

bool read_formatted_header(int32_t unit) {
  RestartFileHeader& h = restart_header;
  h.marker = TITLE;
  std::array<std::string, HEADER_WORDS> words = empty_words();
  if (!read_ok(recio::read_formatted(unit, PHI_WORDS, {std::span<std::string>(words)}))) return false;
  keep_words(words);
  std::array<int32_t, HEADER_LOGICALS> logicals{};
  if (OLDVER) {
    h.marker = OLD_LOGICALS;
    if (!read_ok(recio::read_formatted(unit, PHI_LOGICALS, {recio::InItem::logical_words(std::span<int32_t>(logicals.data(), OLD_HEADER_LOGICALS))})))
      return false;
    h.marker = OLD_INTEGERS;
    if (!read_ok(recio::read_formatted(unit, PHI_INTEGERS,
                                       {std::span<int32_t>(&h.integers[1], OLD_HEADER_INTEGERS)})))
      return false;
    h.marker = OLD_REALS;
    float rinner = 0.0f;
    if (!read_ok(recio::read_formatted_as_written(unit, PHI_REALS, {rinner}))) return false;
    RINNER = rinner;
    zero_old_layout_values();
    h.compressed = false;
  } else {
    h.marker = LOGICALS;
    if (!read_ok(recio::read_formatted(unit, PHI_LOGICALS, {recio::InItem::logical_words(logicals)}))) return false;
    h.compressed = Logical::from_word(logicals[5]);
    h.marker = INTEGERS;
    if (!read_ok(recio::read_formatted(unit, PHI_INTEGERS, {std::span<int32_t>(&h.integers[1], HEADER_INTEGERS)})))
      return false;
    h.marker = REALS;
    std::array<float, HEADER_REALS> reals{};
    if (!read_ok(recio::read_formatted_as_written(unit, PHI_REALS, {reals}))) return false;
    take_header_values(reals);
  }
  // The grid arrays that follow are passed over by the file's sizes: a file of another run is
  // named for what it is before they are.
  if (nphi_differs(h.integers[4])) return false;
  if (h.integers[1] != NX || h.integers[2] != NY || h.integers[3] != NZ) {
    grid_sizes_differ(unit, {h.integers[1], h.integers[2], h.integers[3]}, {NX, NY, NZ});
  }
  if (!counts_sound()) return false;
  if (h.compressed && !CMPPHI) INICMP();
  CMPPHI = h.compressed;
  h.marker = NAMES;
  std::vector<std::string> names(static_cast<size_t>(NPHI), std::string(4, ' '));
  if (!read_ok(recio::read_formatted(unit, PHI_WORDS, {std::span<std::string>(names)}))) return false;
  names_from(names);
  for (const int32_t n : {h.integers[1], h.integers[2], h.integers[3], h.integers[3]}) RSTRD2(unit, n);
  h.marker = FLAGS;
  std::array<int32_t, MAX_NPHI> flags{};
  if (!read_ok(recio::read_formatted(unit, PHI_LOGICALS, {file_flags(flags)}))) return false;
  take_flags(flags);
  return true;
}

void read_header(int32_t unit) {
  RestartFileHeader& h = restart_header;
  h = RestartFileHeader{};
  std::fill(std::begin(DMPIN), std::end(DMPIN), Logical(false));
  const bool ok = unit < 0 ? read_formatted_header(-unit) : read_direct_header(unit);
  if (!ok) return;
  NDMPD = 0;
  for (int32_t n = 1; n <= NPHI; ++n) NDMPD += DMPIN[n] ? 1 : 0;
  const int32_t fnx = h.integers[1], fny = h.integers[2], fnz = h.integers[3];
  if (fnz != NZ || fnx != NX || fny != NY) return grid_sizes_differ(unit, {fnx, fny, fnz}, {NX, NY, NZ});
  h.domain_nx = fnx;
  h.domain_ny = fny;
  h.domain_nz = fnz;
  const int32_t expected = NUMDMN > 1 ? NUMDMN : NUMBLK;
  if (h.integers[12] != expected) {
    WRTX40(" Error reading PHI(DA) file:");
    WRTX40(" NUMBLK in Q1 file and PHI(DA) differ:");
    WRNI2("   in Q1", expected, "  in PHI", h.integers[12]);
    error_stop(1);
  }
  IMAT1 = NFPRPS + 1;
  IMAT2 = NFPRPS + 8 * NMATST - 7;
}

void read_slab(int32_t l0, int32_t mphi, int32_t iz, int32_t unit) {
  RestartFileHeader& h = restart_header;
  if (mphi > NPHI || !DMPIN[mphi] || iz < 1) {
    WRTX40("READFL: no such slab in PHI(DA):");
    WRNI2("MPHI", mphi, "IZ", iz);
    error_stop(1);
  }
  if (unit < 0) {
    h.marker = SLAB;
    RSTRD1(-unit, l0, NXNY);
    return;
  }
  h.marker = DA_SLAB;
  int32_t before = 0;
  for (int32_t n = 1; n < mphi; ++n) before += DMPIN[n] ? 1 : 0;
  int32_t k = 0;
  if (!record_number(int64_t{RECBAS} + RECDOM + (int64_t{iz - 1} * NDMPD + before) * record_blocks(NXNY), k))
    return;
  REDFIX(unit, k, l0, NXNY);
}

// ---- Grid lines of a further domain --------------------------------------------------------------
// The cell centres and widths of a domain along x, y and z (empty where the domain has none).
using DomainLines = std::array<std::vector<float>, DOMAIN_GRID_LINES>;

DomainLines domain_lines(int32_t d, const int32_t (&lengths)[DOMAIN_GRID_LINES]) {
  DomainLines lines;
  for (int32_t a = 0; a < DOMAIN_GRID_LINES; ++a) {
    const int32_t at = domain_grid_line(d, a + 1);
    if (at != 0) lines[a].assign(&F[int64_t{at} + 1], &F[int64_t{at} + 1 + lengths[a]]);
  }
  return lines;
}

// The file's centres and widths of direction a (0..2) are the run's when each lies within a
// thousandth of the run's cell width, or within the seven digits of the text file. Lines without
// a width are of a mesh not yet built: the file's are taken. (A grid that has slid through its
// parent is elsewhere too: the run places it where its data put it, not where the file has it.)
bool same_lines(int32_t a, const DomainLines& own, const DomainLines& file) {
  const std::vector<float>& width = own[a + 3];
  if (std::all_of(width.begin(), width.end(), [](float w) { return w == 0.0f; })) return true;
  const auto near = [&](const std::vector<float>& x, const std::vector<float>& y) {
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
      const double w = i < width.size() ? std::fabs(double{width[i]}) : 0.0;
      if (std::fabs(double{x[i]} - y[i]) > 1.0e-3 * w + 1.0e-6 * std::fabs(double{x[i]})) return false;
    }
    return true;
  };
  return near(own[a], file[a]) && near(own[a + 3], file[a + 3]);
}

// The low and high faces of direction a (0..2): the first centre less half its width, the last
// one plus half its width.
std::pair<float, float> extent(const DomainLines& lines, int32_t a) {
  const std::vector<float>& c = lines[a];
  const std::vector<float>& w = lines[a + 3];
  if (c.empty() || w.size() != c.size()) return {0.0f, 0.0f};
  return {c.front() - 0.5f * w.front(), c.back() + 0.5f * w.back()};
}

// A domain of the sizes of the run's but at other grid lines lies elsewhere in its parent: its
// fields, and the made storage after them, belong to other cells.
void domain_lines_differ(int32_t unit, int32_t d, const DomainLines& own, const DomainLines& file) {
  bool same = true;
  for (int32_t a = 0; a < 3; ++a) same = same && same_lines(a, own, file);
  if (same) return;
  WRTX40(" Error reading PHI(DA) file:");
  WRTX40(" domain grids in Q1 and PHI(DA) differ:");
  static constexpr const char* directions[3] = {"x", "y", "z"};
  for (int32_t a = 0; a < 3; ++a) {
    const auto [run_low, run_high] = extent(own, a);
    const auto [file_low, file_high] = extent(file, a);
    WRTX80(recio::format_text("(1X,A1,' in Q1=',1PE11.4,' to',E11.4,'   in PHI=',E11.4,' to',E11.4)",
                              {directions[a], run_low, run_high, file_low, file_high}));
  }
  for (const std::string& line : message_lines(" File " + file_name(unit) + " holds domain " + std::to_string(d) +
                                               " on other grid lines than the run data."))
    WRTX80(line);
  error_stop(1);
}

// ---- Tail of made storage ------------------------------------------------------------------------
// The reader of the tail's blocks, at the file's position: lines of PHI, or PHIDA records after k.
class TailReader {
 public:
  TailReader(int32_t unit, int32_t k) : unit_(unit < 0 ? -unit : unit), direct_(unit > 0), k_(k) {}
  void read(int32_t l0, int32_t n) {
    if (direct_) {
      REDFIX(unit_, k_, l0, n);
      k_ += record_blocks(n);
    } else {
      RSTRD1(unit_, l0, n);
    }
  }
  // Passes over a block of n values (n > 0).
  void pass(int32_t n) {
    if (n <= 0) return;
    if (direct_) {
      k_ += record_blocks(n);
    } else {
      RSTRD2(unit_, n);
    }
  }
  bool counts(std::array<int32_t, 3>& c) {
    const int status = direct_ ? recio::read_record(unit_, ++k_, {std::span<int32_t>(c)})
                               : recio::read_formatted(unit_, PHI_INTEGERS, {std::span<int32_t>(c)});
    return status == recio::IO_OK;
  }
  bool direct() const { return direct_; }

 private:
  int32_t unit_;
  bool direct_;
  int32_t k_;
};

void bottom_not_read() {
  WRTX40("BRAXO can not read in information stored");
  WRTX40("      at the bottom of PHI(DA) file!");
}

// The file's patch-wise storage, read into the free space after NFTOT, against the run's own:
// every word rounded, shifted by the moves of the property tables, must give the run's word.
bool patchwise_storage_matches(TailReader& in, int32_t file_nfpwvl) {
  // Neither holds any: nothing to compare, and the made storage after it still belongs to the
  // run (refusing it would drop what the models stored and warn of storage neither has).
  if (NFPWVL == 0 && file_nfpwvl == 0) return true;
  if (NFPWVL <= 0 || NFPWVL != file_nfpwvl || int64_t{NFTOT} + NFPWVL >= NFMAX) {
    in.pass(file_nfpwvl);
    return false;
  }
  in.read(NFTOT, NFPWVL);
  const RestartFileHeader& h = restart_header;
  const int64_t shift = int64_t{NFPRPS} - h.nfprps;
  const int64_t tables = int64_t{NPRPHI} - h.nprphi;
  const int32_t own = NFPRPS + NPRPHI;
  for (int32_t i = 1; i <= NFPWVL; ++i) {
    const float w = F[NFTOT + i];
    const float r = F[own + i];
    if (r > UNREADABLE_WORD) return false;
    const int64_t expected = std::llround(static_cast<double>(w)) + (w != 0.0f ? shift : 0) + tables;
    if (expected != std::llround(static_cast<double>(r))) return false;
  }
  return true;
}

void read_segment(TailReader& in, int32_t l0, int32_t length, int32_t file_length,
                  std::string_view refusal) {
  if (l0 != 0 && length == file_length) {
    if (length > 0) in.read(l0, length);
    return;
  }
  if (l0 != 0) WRTX40(refusal);
  in.pass(file_length);
}

void read_tail(int32_t unit) {
  if (RSTPRP) return bottom_not_read();
  const RestartFileHeader& h = restart_header;
  int32_t k = 0;
  if (unit > 0 && !record_number(int64_t{RECBAS} + RECDOM + domain_field_records(), k)) return;
  TailReader in(unit, k);
  in.pass(h.nprphi);
  std::array<int32_t, 3> counts{};
  // Lengths of blocks that F could not hold are no lengths of this file's blocks.
  const auto length = [](int32_t n) { return n >= 0 && n <= NFMAX; };
  if (!in.counts(counts) || !length(counts[0]) || !length(counts[1]) || !length(counts[2]))
    return bottom_not_read();
  const auto [file_nfpwvl, file_nfuser, file_nfgmak] = counts;

  bool taken = patchwise_storage_matches(in, file_nfpwvl);
  read_segment(in, L0USER, NFUSER, file_nfuser, "BRAXO can not read in NFUSER segment!");
  read_segment(in, L0GMAK, NFGMAK, file_nfgmak, "BRAXO can not read in NFGMAK segment!");

  // The remainder is taken only when it is as long in the file as in the run.
  const int32_t start = NFMAK1 + NPRPHI + NFPWVL + NFUSER + NFGMAK;
  const int32_t remainder = NFMAK2 - start;
  const int64_t file_remainder =
      int64_t{h.nfmak2} - h.nfprps - h.nprphi - file_nfpwvl - file_nfuser - file_nfgmak;
  if (taken && std::max<int64_t>(remainder, 0) != std::max<int64_t>(file_remainder, 0)) taken = false;
  if (taken) {
    if (remainder > 0) in.read(start, remainder);
    if (!in.direct()) take_hook(field_file_hooks.masks_from_dump_codes);
    return;
  }
  WRTX40("BRAXO can not read in Patch-Wise storage");
  WRTX40("      from PHI(DA) file!");
  if (ASAP) RSTPRP = true;
}

}  // namespace

int READFL(int32_t l0, int32_t mphi, int32_t iz, int32_t unit) {
  if (mphi < 0) {
    read_header(unit);
  } else if (mphi > 0) {
    read_slab(l0, mphi, iz, unit);
  } else {
    read_tail(unit);
  }
  return 0;
}

void RDDOMH(int32_t unit, bool flag) {
  RestartFileHeader& h = restart_header;
  const int32_t d = IDMN;
  if (d < 2 || d > MAX_DOMAINS) {
    WRTX40("RDDOMH: not a further domain:");
    WRNI1("IDMN", d);
    error_stop(1);
  }
  std::array<int32_t, 3> sizes{};
  const bool direct = unit > 0;
  const int32_t u = direct ? unit : -unit;
  int32_t header_record = 0;
  if (direct) {
    if (!record_number(int64_t{RECBAS} + RECDOM + domain_field_records() + 1, header_record)) return;
    if (!read_ok(recio::read_record(u, header_record, {std::span<int32_t>(sizes)}))) return;
  } else if (!read_ok(recio::read_formatted(u, PHI_INTEGERS, {std::span<int32_t>(sizes)}))) {
    return;
  }
  const auto [nx, ny, nz] = sizes;
  if (!sizes_usable(nx, ny, nz)) return (void)header_read_failed();
  if (flag && NXDM[d] > 0 && (nx != NXDM[d] || ny != NYDM[d] || nz != NZDM[d]))
    return grid_sizes_differ(unit, sizes, {NXDM[d], NYDM[d], NZDM[d]}, d);
  const int32_t lengths[DOMAIN_GRID_LINES] = {nx, ny, nz, nx, ny, nz};
  // The grid lines of a domain that the run has set up, against which the file's are held.
  const DomainLines own = flag && NXDM[d] > 0 ? domain_lines(d, lengths) : DomainLines{};
  if (direct) {
    int32_t k = header_record + 1;
    for (int32_t a = 0; a < DOMAIN_GRID_LINES; ++a) {
      if (flag && domain_grid_line(d, a + 1) != 0) REDFIX(u, k, domain_grid_line(d, a + 1), lengths[a]);
      k += record_blocks(lengths[a]);
    }
    std::array<int32_t, DOMAIN_GRID_LINES> flags{};
    if (flag && read_ok(recio::read_record(u, k + 1, {recio::InItem::logical_words(flags)})))
      for (int32_t a = 0; a < DOMAIN_GRID_LINES; ++a) domain_flag(d, a + 1) = Logical::from_word(flags[static_cast<size_t>(a)]);
    RECDOM += static_cast<int32_t>(domain_field_records() + phida_domain_header_records(nx, ny, nz));
  } else {
    for (int32_t a = 0; a < DOMAIN_GRID_LINES; ++a) {
      if (flag && domain_grid_line(d, a + 1) != 0) {
        RSTRD1(u, domain_grid_line(d, a + 1), lengths[a]);
      } else {
        RSTRD2(u, lengths[a]);
      }
    }
    std::array<int32_t, DOMAIN_GRID_LINES> flags{};
    if (!read_ok(recio::read_formatted(u, PHI_LOGICALS, {recio::InItem::logical_words(flags)}))) return;
    if (flag)
      for (int32_t a = 0; a < DOMAIN_GRID_LINES; ++a) domain_flag(d, a + 1) = Logical::from_word(flags[static_cast<size_t>(a)]);
  }
  if (flag) {
    domain_lines_differ(unit, d, own, domain_lines(d, lengths));
    NXDM[d] = nx;
    NYDM[d] = ny;
    NZDM[d] = nz;
  }
  h.domain_nx = nx;
  h.domain_ny = ny;
  h.domain_nz = nz;
}

void RSTXPT() {
  const int32_t unit = IDAT[10];
  const int32_t ref = restart_file_reference(unit);
  OPENRQ(ref);
  WRTX40("PHI(DA) is opened by EXPERT for RESTART!");
  WRTXU6("PHI(DA) is opened by EXPERT for RESTART!");
  {
    // The header read gives the run the file's made-storage words; this run's own stay.
    const ScopedWord keep_rinner(RINNER, RINNER);
    const ScopedWord keep_nprphi(NPRPHI, NPRPHI);
    const ScopedWord keep_nfpwvl(NFPWVL, NFPWVL);
    const ScopedWord keep_rstprp(RSTPRP, RSTPRP);
    const ScopedWord keep_oldver(OLDVER, OLDVER);
    const ScopedWord keep_nmatst(NMATST, NMATST);
    const ScopedWord keep_nfprps(NFPRPS, NFPRPS);
    const ScopedWord keep_imat1(IMAT1, IMAT1);
    const ScopedWord keep_imat2(IMAT2, IMAT2);
    READFL(0, -1, 0, unit);
  }
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (LSTORD(n) && !DMPIN[n]) {
      WRTX40("RSTXPT needs every stored variable in");
      WRTX40("PHI(DA); it lacks " + NAME[n].str());
      error_stop(1);
    }
  }
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    int32_t stored = 0;
    for (int32_t n = 1; n <= NPHI; ++n) {
      if (!LSTORD(n)) continue;
      // Out of core, slab iz passes through the in-core slab set on its way to the scratch file.
      READFL(INCORM ? in_core_slab(1, n, iz) : M0FRST + stored * NXNY, n, iz, unit);
      ++stored;
    }
    if (!INCORM) WRTSLB(-IDAT[DEPENDENT_SCRATCH_UNIT_WORD], iz, M0FRST, NM);
  }
  CLOSIF(ref);
}

void read_restart_fields() {
  const int32_t unit = IDAT[10];
  const int32_t ref = restart_file_reference(unit);
  bool reported = false;
  for (int32_t d = 1; d <= std::max(NUMDMN, 1); ++d) {
    if (NUMDMN > 1) {
      IDMN = d;
      CELLRG();
    }
    if (d > 1) RDDOMH(unit, true);
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t n = 1; n <= NPHI; ++n) {
        if (!DMPIN[n]) continue;
        READFL(KD1, n, iz, unit);
        if (field_file_hooks.restart_slab_read != nullptr)
          field_file_hooks.restart_slab_read(NAMIN[n].trimmed(), d, iz, KD1);
        for (int32_t m = 1; m <= NPHI; ++m) {
          if (NAME[m] != NAMIN[n] || FIINIT[m] != READFI || !LSTORD(m)) continue;
          const int32_t store = INCORM ? in_core_slab(d, m, iz) : M0FDM[d][m];
          CPYNXY(store, KD1);
          FLDRED[m] = true;
          if (!reported) FILRPS("Initial fields read from", ref);
          reported = true;
          break;
        }
      }
      for (int32_t m = 1; m <= NPHI; ++m) {
        if (FIINIT[m] != READFI || FLDRED[m] || !LSTORD(m) || NAME[m][0] == '#') continue;
        const int32_t store = INCORM ? in_core_slab(d, m, iz) : M0FDM[d][m];
        FILLNXY(store, TINY);
        if (d == 1 && iz == 1) {
          const std::string warning = "WARNING! At RESTART variable " + NAME[m].str();
          WRTX40(warning);
          WRTXU6(warning);
          WRTX40(" is not found in PHI(DA)! Set to TINY.");
          WRTXU6(" is not found in PHI(DA)! Set to TINY.");
        }
      }
      if (!INCORM) WRTSLB(-IDAT[DEPENDENT_SCRATCH_UNIT_WORD], iz, M0FRST, NM);
    }
  }
  if (NUMDMN > 1) {
    IDMN = 1;
    CELLRG();
  }
  if (field_file_hooks.restart_fields_read != nullptr) field_file_hooks.restart_fields_read(unit);
  if (!OLDVER) READFL(NFMAK1, 0, 0, unit);
  CLOSIF(ref);
}

}  // namespace braxo
