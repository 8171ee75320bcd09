// The run-data reader: the records of one run of BRXDAT, in file order, into the settings blocks,
// the per-variable arrays, the named-data table, the patch-name table and words of F.
#include "rundata/input/run_data_reader.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"

namespace braxo {

namespace {

constexpr int32_t RUN_SKIPPED = -999;  // LSWEEP of a run that is not to be carried out
constexpr int32_t FIRST_BLOCK_WORD = NGUARD + 1;
constexpr int PATCH_RECORD_WORDS = 10;
constexpr int COVAL_ENTRY_WORDS = 4;

// One presence mask serves the variables (record 5), the special settings (16) and the user's
// arrays (22): as large as the largest of them.
constexpr int MASK_CAPACITY = std::max({MAX_NPHI, MAX_NISG + MAX_NCSG + MAX_NRSG,
                                        MAX_NIG + MAX_NCG + MAX_NRG});
constexpr int LOGICAL_BUFFER_WORDS = std::max({NLDAT, NLDEB, MAX_NPHI, MAX_NLSG, MAX_NLG});

using namespace brxdat_format;

// ---- Reader state ------------------------------------------------------------------------------
// Per process: the named-data flag of the latest record 16, kept from one call to the next.
bool named_data_follow = false;
// Per opening of the file: a failure stopped inside a run's records, so the next record is no
// run's first; reading on would take one run's data for another's.
bool position_lost = false;

int data_unit = 0;                                // the unit of reference 10, for this call
int32_t mask[MASK_CAPACITY + 1];                  // 1-based presence mask
int32_t logical_buffer[LOGICAL_BUFFER_WORDS];     // logical blocks on their way to Logical words
std::vector<std::string> text_buffer;             // names on their way to FixedText blocks
std::vector<float> coval_buffer;                  // COVAL words before they are spread
std::string spedat_line(SPEDAT_ENTRY_LENGTH, ' ');

// Per run: the first line of each settings record as the file holds it, and the compact slot of
// each variable the file carries (0: the variable takes its defaults), for the lines that name a
// setting's place.
struct SettingsRecords {
  std::string file;
  int64_t ldat = 0, idat = 0, nhdat = 0, rdat = 0, variable_integers = 0, variable_reals = 0;
  int carried = 0;  // m, the variables the file carries
  std::vector<int> slot = std::vector<int>(MAX_NPHI + 1, 0);
} settings_records;

int64_t next_line() { return run_data_next_line(data_unit); }

bool is_true(int32_t word) { return (word & 1) != 0; }

int count_true(const int32_t* part, int count) {
  int c = 0;
  for (int n = 1; n <= count; ++n) c += is_true(part[n]) ? 1 : 0;
  return c;
}

// ---- Failures ----------------------------------------------------------------------------------
// The message to the printed output, the same text as one list-directed line of the result file,
// then, for a read error, the line saying where it failed (in both); the run marked to be skipped.
void report_failure(std::string_view printed, std::string_view result_line,
                    std::string_view place = {}) {
  begin_stop_message();
  WRTX40(printed);
  const int32_t result_unit = FREFTB[RESULT_REF].LU;
  if (result_unit > 0) recio::write_list(result_unit, {trim_right(result_line)});
  if (!place.empty()) {
    WRTX80(place);
    // A list-directed line gives its text the leading blank itself.
    if (result_unit > 0 && result_unit != LUPRT)
      recio::write_list(result_unit, {place.substr(std::min(place.size(), place.find_first_not_of(' ')))});
  }
  LSWEEP = RUN_SKIPPED;
  // The error stop of the run comes after the layout: it shows this message, not the layout's.
  hold_stop_message();
}

// A failure inside a run's records: the rest of the run is left unread.
void fail(std::string_view printed, std::string_view result_line) {
  report_failure(printed, result_line);
  position_lost = true;
}
void fail(std::string_view message) { fail(message, message); }

// A read of the file failed: the failure, and where in the file it happened.
void fail_read(std::string_view printed, std::string_view result_line, ValueName name = nullptr) {
  report_failure(printed, result_line, run_data_failure_line(data_unit, name));
  position_lost = true;
}
void fail_read(std::string_view message, ValueName name = nullptr) {
  fail_read(message, message, name);
}

// A word of a settings block by its index and, where it has one, its name: "IDAT(2) NY".
template <const char* Block>
std::string block_word(int index) {
  std::string text = std::string(Block) + "(" + std::to_string(index) + ")";
  const std::string_view name = word_name(Block, index);
  return name.empty() ? text : text + " " + std::string(name);
}
constexpr char LDAT_BLOCK[] = "LDAT";
constexpr char IDAT_BLOCK[] = "IDAT";
constexpr char NHDAT_BLOCK[] = "NHDAT";
constexpr char RDAT_BLOCK[] = "RDAT";

// Word w of the record of patch p: "patch 3 INLET, word 5".
std::string patch_word_name(int item) {
  const int patch = (item - 1) / PATCH_RECORD_WORDS + 1;
  const int word = (item - 1) % PATCH_RECORD_WORDS + 1;
  const std::string name(patch <= NUMPAT ? NAMPAT[patch].trimmed() : std::string_view());
  return "patch " + std::to_string(patch) + (name.empty() ? "" : " " + name) + ", word " +
         std::to_string(word);
}
std::string coval_patch_name(int item) { return "COVAL entry " + std::to_string(item); }
std::string coval_value_name(int item) {
  return std::string(item % 2 == 1 ? "coefficient" : "value") + " of COVAL entry " +
         std::to_string((item + 1) / 2);
}

// ---- Groups ------------------------------------------------------------------------------------
int read_group(std::string_view format, recio::InList items) {
  return read_run_data_group(data_unit, format, items);
}

// Per run, from its mode-1 read: the reals of RDAT and of the latest array of mode 3 as written.
RealsAsWritten written_reals;
// A group of reals read as read_group reads it, each field also kept as written.
int read_reals_as_written(int32_t unit, recio::InList items, std::vector<double>& written);

// A logical block goes through integer words (true = -1) and is copied back whole, so a read
// that fails part-way leaves the block as a direct read would have.
int read_logical_block(Logical* first, int n, std::string_view format) {
  for (int k = 0; k < n; ++k) logical_buffer[k] = first[k].word;
  const int status =
      read_group(format, {recio::InItem::logical_words(std::span<int32_t>(logical_buffer, n))});
  for (int k = 0; k < n; ++k) first[k] = Logical::from_word(logical_buffer[k]);
  return status;
}

template <std::size_t W>
int read_text_block(FixedText<W>* first, int n, std::string_view format) {
  text_buffer.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) text_buffer[k].assign(first[k].view());
  const std::span<std::string> texts(text_buffer.data(), static_cast<std::size_t>(n));
  const int status = read_group(format, {texts});
  for (int k = 0; k < n; ++k) first[k] = text_buffer[k];
  return status;
}

// ---- Per-variable arrays -----------------------------------------------------------------------
int32_t default_iterms(int n) {
  if (n <= stdvar::R2) return n % 2 == 1 ? 30030 : 2730;
  if (n == stdvar::KE || n == stdvar::H1) return 30030;
  if (n <= stdvar::H2) return 2730;
  return n % 2 == 0 ? 15015 : 1365;
}

bool is_phase_fraction(int n) { return n >= stdvar::R1 && n <= stdvar::RS; }

float default_dtfals(int n) {
  if (n >= stdvar::U1 && n <= stdvar::W2) return 1.0E4f;
  if (is_phase_fraction(n)) return -0.4f;
  return 1.0E9f;
}

void set_variable_defaults(int n, bool with_phint, bool with_ex, bool with_dbgphi) {
  ISLN[n] = 1;
  ITERMS[n] = default_iterms(n);
  LITER[n] = n <= stdvar::RS ? 1 : 20;
  IPRN[n] = 7;
  I0PHCV[n] = NPATCV;
  I0PHCL[n] = NPATCV - 4;
  NAME[n] = "nul ";
  DTFALS[n] = default_dtfals(n);
  RESREF[n] = 1.0E-8f;
  PRNDTL[n] = 1.0f;
  PRT[n] = n == stdvar::EP ? 1.314f : 1.0f;
  ENDIT[n] = DEFAULT_ENDIT;
  VARMIN[n] = is_phase_fraction(n) ? 1.0E-6f : -BOUND_OFF;
  VARMAX[n] = is_phase_fraction(n) ? 1.0f : BOUND_OFF;
  FIINIT[n] = is_phase_fraction(n) ? 0.5f : 1.0E-10f;
  if (with_phint) {
    PHINT[n] = -20220.0f;
    CINT[n] = 1.0f;
  }
  if (with_ex) EX[n] = 0.0f;
  if (with_dbgphi) DBGPHI[n] = false;
}

void move_variable(int from, int to, bool with_phint, bool with_ex, bool with_dbgphi) {
  ISLN[to] = ISLN[from];
  ITERMS[to] = ITERMS[from];
  LITER[to] = LITER[from];
  IPRN[to] = IPRN[from];
  I0PHCV[to] = I0PHCV[from];
  I0PHCL[to] = I0PHCL[from];
  NAME[to] = NAME[from];
  DTFALS[to] = DTFALS[from];
  RESREF[to] = RESREF[from];
  PRNDTL[to] = PRNDTL[from];
  PRT[to] = PRT[from];
  ENDIT[to] = ENDIT[from];
  VARMIN[to] = VARMIN[from];
  VARMAX[to] = VARMAX[from];
  FIINIT[to] = FIINIT[from];
  if (with_phint) {
    PHINT[to] = PHINT[from];
    CINT[to] = CINT[from];
  }
  if (with_ex) EX[to] = EX[from];
  if (with_dbgphi) DBGPHI[to] = DBGPHI[from];
}

// The variables' data stand compactly in slots 1..m; each goes to the slot of its variable, the
// others take their defaults. Downwards, so a compact slot j <= n is moved before it is reused.
void spread_variables(int nphi, int m, bool with_phint, bool with_ex, bool with_dbgphi) {
  int j = m;
  for (int n = nphi; n >= 1; --n) {
    if (is_true(mask[n])) {
      move_variable(j, n, with_phint, with_ex, with_dbgphi);
      --j;
    } else {
      set_variable_defaults(n, with_phint, with_ex, with_dbgphi);
    }
  }
}

// Records 6 to 10 and, with DEBUG, 15: the data of the m masked variables, compactly.
bool read_compact_variables(int m, bool with_phint) {
  const auto slots = [m](auto* block) {
    return std::span(block + 1, static_cast<std::size_t>(m));
  };
  settings_records.variable_integers = next_line();
  if (read_group(INTEGERS, {slots(ITERMS), slots(LITER), slots(I0PHCV), slots(I0PHCL),
                            slots(ISLN), slots(IPRN)}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading ITERMS ... IPRN");
    return false;
  }
  if (read_text_block(NAME + 1, m, NAMES) != recio::IO_OK) {
    fail_read("RDDF10: Error reading variable NAMEs");
    return false;
  }
  settings_records.variable_reals = next_line();
  if (read_group(REALS, {slots(DTFALS), slots(RESREF), slots(PRNDTL), slots(PRT), slots(ENDIT),
                         slots(VARMIN), slots(VARMAX), slots(FIINIT)}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading DTFALS ... FIINIT");
    return false;
  }
  if (with_phint && read_group(REALS, {slots(PHINT), slots(CINT)}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading PHINT ... CINT");
    return false;
  }
  if (DISTIL && read_group(REALS, {slots(EX)}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading EX data (DISTIL=T)");
    return false;
  }
  return true;
}

bool read_debug_blocks(int m) {
  if (read_logical_block(LDEB + 1, NLDEB, LOGICALS) != recio::IO_OK) {
    fail_read("RDDF10: Error reading LDEB");
    return false;
  }
  if (read_group(INTEGERS, {std::span<int32_t>(IDEB + 1, NIDEB)}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading IDEB");
    return false;
  }
  if (read_text_block(NHDEB + 1, NNHDEB, NAMES) != recio::IO_OK) {
    fail_read("RDDF10: Error reading NHDEB");
    return false;
  }
  if (read_group(REALS, {std::span<float>(RDEB + 1, NRDEB)}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading RDEB");
    return false;
  }
  if (m > 0 && read_logical_block(DBGPHI + 1, m, LOGICALS) != recio::IO_OK) {
    fail_read("RDDF10: Error reading DBGPHI");
    return false;
  }
  return true;
}

// ---- Special settings and the user's arrays ----------------------------------------------------
// The present values stand in slots 1..present; each goes to the slot its mask entry marks, the
// others take `absent`. Downwards, for the same reason as the variables.
template <typename T>
void spread_present(T* block, const int32_t* part, int count, int present, const T& absent) {
  int j = present;
  for (int n = count; n >= 1; --n) {
    if (is_true(part[n])) {
      block[n] = block[j];
      --j;
    } else {
      block[n] = absent;
    }
  }
}

// One array of a sparse group: `part` is its stretch of the mask (part[1] its first entry). An
// array whose count is 0 or less is left as it is.
template <typename T, typename ReadPresent>
bool read_sparse(T* block, const int32_t* part, int count, const T& absent,
                 ReadPresent read_present, std::string_view message) {
  if (count <= 0) return true;
  const int present = count_true(part, count);
  if (present > 0 && read_present(block + 1, present) != recio::IO_OK) {
    fail_read(message);
    return false;
  }
  spread_present(block, part, count, present, absent);
  return true;
}

int read_present_integers(int32_t* first, int n) {
  return read_group(INTEGERS, {std::span<int32_t>(first, static_cast<std::size_t>(n))});
}
int read_present_names(Text4* first, int n) { return read_text_block(first, n, NAMES); }
int read_present_reals(float* first, int n) {
  return read_group(REALS, {std::span<float>(first, static_cast<std::size_t>(n))});
}

// Integer, character and real arrays after a mask of nint + nchar + nreal entries.
bool read_sparse_arrays(int32_t* ints, int nint, Text4* chars, int nchar, float* reals,
                        int nreal, const char* int_message, const char* char_message,
                        const char* real_message) {
  return read_sparse(ints, mask, nint, int32_t{0}, read_present_integers, int_message) &&
         read_sparse(chars, mask + nint, nchar, Text4("    "), read_present_names, char_message) &&
         read_sparse(reals, mask + nint + nchar, nreal, 0.0f, read_present_reals, real_message);
}

// Record 16 or 22: a logical array whole, then the presence mask of `mask_entries` entries,
// then (record 16 only) the named-data flag.
int read_logicals_and_mask(Logical* logicals, int nlogical, int mask_entries, int32_t* flag) {
  for (int k = 0; k < nlogical; ++k) logical_buffer[k] = logicals[k + 1].word;
  const std::span<int32_t> logical_words(logical_buffer, static_cast<std::size_t>(nlogical));
  const std::span<int32_t> mask_words(mask + 1, static_cast<std::size_t>(mask_entries));
  const int status =
      flag != nullptr
          ? read_group(LOGICALS, {recio::InItem::logical_words(logical_words),
                                  recio::InItem::logical_words(mask_words),
                                  recio::InItem::logical_word(*flag)})
          : read_group(LOGICALS, {recio::InItem::logical_words(logical_words),
                                  recio::InItem::logical_words(mask_words)});
  for (int k = 0; k < nlogical; ++k) logicals[k + 1] = Logical::from_word(logical_buffer[k]);
  return status;
}

// ---- Named data --------------------------------------------------------------------------------
void report_named_data_overflow(int32_t count) {
  static constexpr std::string_view lines[] = {"RDDF10: Too many SPEDAT entries. Please",
                                                "        increase NSPM in MAIN and",
                                                "        rebuild BRAXO. Minimum size is:"};
  begin_stop_message();
  for (std::string_view line : lines) WRTX40(line);
  WRNI1("    NSPM", count);
  const int32_t result_unit = FREFTB[RESULT_REF].LU;
  if (result_unit > 0) {
    for (std::string_view line : lines) recio::write_list(result_unit, {line});
    recio::write_list(result_unit, {"NSPM = ", count});
  }
  LSWEEP = RUN_SKIPPED;
  position_lost = true;
  hold_stop_message();
}

// An entry typed R or I whose value does not read would be taken as missing, and its setting
// dropped without a word: the first one stops the run (the records that follow are still read,
// so that a multi-run keeps its place).
void refuse_unreadable_numbers(int32_t count) {
  for (int32_t n = 1; n <= count; ++n) {
    const char type = SPEDAT[n].view()[spedat_columns::TYPE_POSITION];
    const std::string_view value = trim_right(named_data_value(n));
    float r = 0.0f;
    int32_t i = 0;
    if (type == 'R' && read_named_value(value, r)) continue;
    if (type == 'I' && read_named_value(value, i)) continue;
    if (type != 'R' && type != 'I') continue;
    const std::string what = value.empty() ? std::string("no value")
                                           : "\"" + std::string(value) + "\" is no " +
                                                 (type == 'I' ? "integer" : "real");
    report_failure("RDDF10: Named-data value refused", "RDDF10: Named-data value refused",
                   named_data_value_place(n, what));
    return;
  }
}

bool read_named_data() {
  named_data_source = {};
  forget_named_data_reads();
  if (!named_data_follow) {
    NSPDAT = 0;
    return true;
  }
  int32_t count = 0;
  if (read_group(COUNT, {count}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading SPEDAT count");
    return false;
  }
  if (count > NSPM) {
    // NSPDAT keeps its value: a count beyond the table would send the look-up past its end.
    report_named_data_overflow(count);
    return false;
  }
  if (count < 0) {
    fail("RDDF10: Bad SPEDAT count");
    return false;
  }
  NSPDAT = count;
  // The entries' lines, for the messages that name an entry.
  named_data_source = {recio::unit_file(data_unit), next_line(), count};
  for (int n = 1; n <= count; ++n) {
    spedat_line.assign(SPEDAT_ENTRY_LENGTH, ' ');
    if (read_group(TEXT_LINE, {spedat_line}) != recio::IO_OK) {
      fail_read("RDDF10: Error reading SPEDAT entries");
      return false;
    }
    SPEDAT[n] = spedat_line;
  }
  refuse_unreadable_numbers(count);
  return true;
}

// ---- File counts against the compiled sizes ----------------------------------------------------
constexpr ArrayCounts CAPACITIES = {MAX_NPHI, MAX_NLSG, MAX_NISG, MAX_NRSG, MAX_NCSG,
                                    MAX_NLG,  MAX_NIG,  MAX_NRG,  MAX_NCG,  MAX_NPNAM};

// The limits in force: the stored ones, never above the arrays' capacities.
ArrayCounts limits_in_force() {
  const ArrayCounts& l = run_data_limits;
  const ArrayCounts& c = CAPACITIES;
  return {std::min(l.nphi, c.nphi), std::min(l.nlsg, c.nlsg), std::min(l.nisg, c.nisg),
          std::min(l.nrsg, c.nrsg), std::min(l.ncsg, c.ncsg), std::min(l.nlg, c.nlg),
          std::min(l.nig, c.nig),   std::min(l.nrg, c.nrg),   std::min(l.ncg, c.ncg),
          std::min(l.npnam, c.npnam)};
}

ArrayCounts file_counts() {
  return {NPHI, NLSG, NISG, NRSG, NCSG, NLG1, NIG1, NRG1, NCG1, NPNAM1};
}

bool exceeds(const ArrayCounts& c, const ArrayCounts& limit) {
  return c.nphi > limit.nphi || c.nlsg > limit.nlsg || c.nisg > limit.nisg ||
         c.nrsg > limit.nrsg || c.ncsg > limit.ncsg || c.nlg > limit.nlg || c.nig > limit.nig ||
         c.nrg > limit.nrg || c.ncg > limit.ncg || c.npnam > limit.npnam;
}

// Through the message sink, so that the counts stand between the report's other lines wherever
// the printed output goes.
void write_counts(const ArrayCounts& c) {
  WRLINE(recio::format_text("(' NPHI:',I4,' NLSG:',I4,' NISG:',I4,' NRSG:',I4,' NCSG:',I4)",
                            {c.nphi, c.nlsg, c.nisg, c.nrsg, c.ncsg}));
  WRLINE(recio::format_text("(' NLG:',I4,' NIG:',I4,' NRG:',I4,' NCG:',I4,' NPNAM:',I5)",
                            {c.nlg, c.nig, c.nrg, c.ncg, c.npnam}));
}

// The file asks for larger arrays than this build has: the run cannot be carried out.
void report_dimensions(const ArrayCounts& file) {
  WRTX40("DIMENSION OF A USER-DIMENSIONABLE ARRAY");
  WRTX40("IS SMALLER THAN THAT SET IN QUINTAREL");
  WRTX40(" BRAXO:");
  write_counts(limits_in_force());
  WRTX40(" QUINTAREL:");
  write_counts(file);
}

// A negative count would put the parts of a mask out of place and index before the arrays'
// first slots; a corrupt file, not a small build.
bool any_negative(const ArrayCounts& c) {
  return c.nphi < 0 || c.nlsg < 0 || c.nisg < 0 || c.nrsg < 0 || c.ncsg < 0 || c.nlg < 0 ||
         c.nig < 0 || c.nrg < 0 || c.ncg < 0 || NUMPAT < 0;
}

// The patch names and the patch records are sized by NUMPAT, which the file's own declared
// table length NPNAM1 does not bound: check it against the name table itself.
bool patch_count_fits() {
  if (NUMPAT < 0) {
    fail("RDDF10: Negative array count in IDATA");
    return false;
  }
  if (NUMPAT > MAX_NPNAM) {
    fail("RDDF10: Too many patches (NUMPAT)");
    return false;
  }
  return true;
}

// ---- Mode 1 ------------------------------------------------------------------------------------
// Each step reads its records and says whether the run's records go on; a step that fails has
// reported it.

// LDAT, IDAT, NHDAT and RDAT. A run marked skipped in its IDAT has no further records.
bool read_settings_blocks() {
  settings_records = SettingsRecords{};
  settings_records.file = recio::unit_file(data_unit);
  settings_records.ldat = next_line();
  const int ldat_status = read_logical_block(LDAT + 1, NLDAT, LOGICALS);
  if (ldat_status != recio::IO_OK) {
    fail_read("RDDF10: Error reading LDATA", block_word<LDAT_BLOCK>);
    // Nothing was taken from the file (its end, or no file on the unit): no place to lose.
    if (ldat_status == recio::IO_END_OF_FILE || ldat_status == recio::IO_UNIT_NOT_OPEN ||
        ldat_status == recio::IO_BAD_ARGUMENT) {
      position_lost = false;
    }
    return false;
  }
  // The printed output and the window output stay where the run driver pointed them: the unit
  // words the file carries are replaced by the configured ones once the run's data are read, and
  // the reader's own messages must not follow the file's words to a unit that is not open.
  const int32_t printed_unit = LUPRT;
  const int32_t window_unit = LUSCRN;
  settings_records.idat = next_line();
  const int idat_status = read_group(INTEGERS, {std::span<int32_t>(IDAT + 1, NIDAT)});
  LUPRT = printed_unit;
  LUSCRN = window_unit;
  if (idat_status != recio::IO_OK) {
    fail_read("RDDF10: Error reading IDATA", block_word<IDAT_BLOCK>);
    return false;
  }
  if (LSWEEP == RUN_SKIPPED) return false;
  settings_records.nhdat = next_line();
  if (read_text_block(NHDAT + 1, NNHDAT, NAMES) != recio::IO_OK) {
    fail_read("RDDF10: Error reading NHDATA", block_word<NHDAT_BLOCK>);
    return false;
  }
  settings_records.rdat = next_line();
  std::vector<double> rdat_written;
  if (read_reals_as_written(data_unit, {std::span<float>(RDAT + 1, NRDAT)}, rdat_written) !=
      recio::IO_OK) {
    fail_read("RDDF10: Error reading RDATA", block_word<RDAT_BLOCK>);
    return false;
  }
  for (int k = 1; k <= NRDAT; ++k)
    written_reals.rdat[static_cast<std::size_t>(k)] =
        static_cast<std::size_t>(k) <= rdat_written.size() ? rdat_written[static_cast<std::size_t>(k) - 1]
                                                          : std::numeric_limits<double>::quiet_NaN();
  return true;
}

// The array counts of IDAT against the build's limits; counts beyond them end the program.
bool array_counts_fit() {
  const ArrayCounts counts = file_counts();
  if (exceeds(counts, limits_in_force())) {
    report_dimensions(counts);
    position_lost = true;
    error_stop(2);
  }
  if (any_negative(counts)) {
    fail("RDDF10: Negative array count in IDATA");
    return false;
  }
  return patch_count_fits();
}

// The mask of the variables the file carries and their settings, spread to every variable.
bool read_variable_settings() {
  const int nphi = NPHI;
  if (read_group(LOGICALS, {recio::InItem::logical_words(
                               std::span<int32_t>(mask + 1, static_cast<std::size_t>(nphi)))}) !=
      recio::IO_OK) {
    fail_read("RDDF10: Error reading mask array (NPHI)");
    return false;
  }
  const int m = count_true(mask, nphi);
  settings_records.carried = m;
  for (int n = 1, j = 0; n <= nphi; ++n) settings_records.slot[n] = is_true(mask[n]) ? ++j : 0;
  const bool with_phint = ASLP || !ONEPHS;
  if (m > 0 && !read_compact_variables(m, with_phint)) return false;
  if (DEBUG && !read_debug_blocks(m)) return false;
  spread_variables(nphi, m, with_phint, DISTIL, DEBUG);
  for (int n = 1; n <= nphi; ++n) {
    ISLN[n] = switch_part(ISLN[n]);
    ITERMS[n] = switch_part(ITERMS[n]);
    IPRN[n] = switch_part(IPRN[n]);
  }
  return true;
}

// LSG and the sparse ISG, CSG and RSG, then the named data their flag word announces.
bool read_special_settings() {
  if (NISG + NRSG + NCSG > MASK_CAPACITY) {
    fail("RDDF10: Too many xSG variables");
    return false;
  }
  int32_t flag_word = named_data_follow ? -1 : 0;
  const int status16 = read_logicals_and_mask(LSG, NLSG, NISG + NCSG + NRSG, &flag_word);
  named_data_follow = is_true(flag_word);
  if (status16 != recio::IO_OK) {
    fail_read("RDDF10: Error reading mask array (xSGs)");
    return false;
  }
  if (!read_sparse_arrays(ISG, NISG, CSG, NCSG, RSG, NRSG, "RDDF10: Error reading ISG",
                          "RDDF10: Error reading CSG", "RDDF10: Error reading RSG")) {
    return false;
  }
  return read_named_data();
}

// LG and the sparse IG, CG and RG.
bool read_user_settings() {
  if (NIG1 + NRG1 + NCG1 > MASK_CAPACITY) {
    fail("RDDF10: Too many xG variables");
    return false;
  }
  if (read_logicals_and_mask(LG, NLG1, NIG1 + NCG1 + NRG1, nullptr) != recio::IO_OK) {
    fail_read("RDDF10: Error reading mask array (xGs)");
    return false;
  }
  return read_sparse_arrays(IG, NIG1, CG, NCG1, RG, NRG1, "RDDF10: Error reading IG",
                            "RDDF10: Error reading CG", "RDDF10: Error reading RG");
}

void read_patch_names() {
  if (NUMPAT >= 1 && read_text_block(NAMPAT.entries(1, NUMPAT), NUMPAT, PATCH_NAMES) != recio::IO_OK) {
    fail_read("RDDF10: Error reading PATCH names");
  }
}

void read_run_settings() {
  if (read_settings_blocks() && array_counts_fit() && read_variable_settings() &&
      read_special_settings() && read_user_settings()) {
    read_patch_names();
  }
}

// ---- Mode 2 ------------------------------------------------------------------------------------
// The patch block F[first]..F[last]: NUMPAT records of 10 words, then as many 4-word COVAL
// entries as fit into the rest.
void read_patch_block(int32_t first, int32_t last) {
  if (!patch_count_fits()) return;
  const int64_t s = first;
  const int64_t e = last;
  const int64_t record_words = int64_t{PATCH_RECORD_WORDS} * NUMPAT;
  // The range comes from the layout, the counts from the file: a block that starts in the guard
  // words, runs past F or cannot hold the patch records would be written out of bounds.
  if (s < FIRST_BLOCK_WORD || e > NFDIM || s + record_words - 1 > e) {
    fail("RDDF10: Bad F index range for PATCH data");
    return;
  }
  if (read_group(PATCH_NUMBERS,
                 {std::span<float>(F + s, static_cast<std::size_t>(record_words))}) !=
      recio::IO_OK) {
    fail_read("RDDF10: Error reading PATCH data", patch_word_name);
    return;
  }
  const int64_t entries = (e - s - record_words + 1) / COVAL_ENTRY_WORDS;
  if (entries < 1) return;
  const int64_t base = s + record_words;
  const std::size_t n = static_cast<std::size_t>(entries);

  coval_buffer.resize(2 * n);
  if (read_group(PATCH_NUMBERS, {std::span<float>(coval_buffer.data(), n)}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading COVAL data (1)", "RDDF10: Error reading data (1)",
              coval_patch_name);
    return;
  }
  for (std::size_t k = 0; k < n; ++k) {
    F[base + COVAL_ENTRY_WORDS * static_cast<int64_t>(k)] = coval_buffer[k];
  }
  if (read_group(REALS, {std::span<float>(coval_buffer.data(), 2 * n)}) != recio::IO_OK) {
    fail_read("RDDF10: Error reading COVAL data (2)", "RDDF10: Error reading data (2)",
              coval_value_name);
    return;
  }
  for (std::size_t k = 0; k < n; ++k) {
    float* entry = F + base + COVAL_ENTRY_WORDS * static_cast<int64_t>(k);
    entry[1] = coval_buffer[2 * k];
    entry[2] = coval_buffer[2 * k + 1];
    entry[3] = 0.0f;
  }
}

// ---- Mode 3 ------------------------------------------------------------------------------------
// A record of reals read with the extent of its lines noted (real_record_extent); the notes of
// the records read since the last mode 1 are kept.
int read_real_record(int32_t unit, recio::InList items, std::vector<double>* written);
void forget_real_records();

void read_real_array(int32_t first, int32_t last) {
  const int64_t s = first;
  const int64_t e = last;
  // As for the patch block: never into the guard words or past F, and no reversed range.
  if (s < FIRST_BLOCK_WORD || e > NFDIM || s > e + 1) {
    fail("RDDF10: Bad F index range for fractions");
    return;
  }
  if (read_real_record(data_unit, {std::span<float>(F + s, static_cast<std::size_t>(e - s + 1))},
                       &written_reals.last_array) != recio::IO_OK) {
    fail_read("RDDF10: Error reading COVAL data (3)", "RDDF10: Error reading data (3)");
  }
}

}  // namespace

void RDDF10(int32_t mode, int32_t first, int32_t last) {
  data_unit = FREFTB[RUN_DATA_REFERENCE].LU;
  if (position_lost) {
    const std::string_view message = "RDDF10: BRXDAT position lost; not read";
    report_failure(message, message);
    return;
  }
  switch (mode) {
    case 1:
      forget_real_records();
      written_reals.rdat.fill(std::numeric_limits<double>::quiet_NaN());
      written_reals.last_array.clear();
      read_run_settings();
      break;
    case 2:
      read_patch_block(first, last);
      break;
    case 3:
      read_real_array(first, last);
      break;
    default:
      // A caller's mistake, not the file's: nothing was read, the place in the file is kept.
      report_failure("RDDF10: Unknown mode", "RDDF10: Unknown mode");
      break;
  }
}

void restart_run_data_file() { position_lost = false; }

namespace {

// How the lines of each kind are read: the format, the columns of one field and the fields of a
// full line; a line's last column follows from the values left for it. The reals are read as
// written (recio::read_formatted_as_written): "1.0" in a 1PE13.6 field is one.
struct LineKind {
  std::string_view format;
  int width;
  int per_line;
};
constexpr LineKind LINE_KINDS[] = {
    {LOGICALS, 1, 78},
    {INTEGERS, 10, 7},
    {NAMES, 4, 19},
    {REALS, 13, 6},
    {PATCH_NUMBERS, 7, 10},
    {PATCH_NAMES, 8, 9},
    {COUNT, 6, 1},
    // A named-data entry: set, item, type letter and the 40 columns of the value, to column 66.
    {TEXT_LINE, 66, 1},
    {BFC_SWITCHES, 1, 13},
    {XCYCLIC_OFFSETS, 13, 6},
};

const LineKind* line_kind(std::string_view format) {
  for (const LineKind& kind : LINE_KINDS) {
    if (kind.format == format) return &kind;
  }
  return nullptr;
}

// Per process, until the next group read: what the line check of the latest group read refused,
// for the line that says where.
struct Refusal {
  int32_t unit = 0;  // 0: the latest group read refused nothing
  int column = 0;
  int item = 0;      // the value whose field holds the column; 0 beyond the last field
  std::string what;
} refusal;

std::string character_verdict(unsigned char c) {
  if (c == '\t') return "a tab instead of blanks";
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(c));
  if (c >= 0x80) return std::string("byte ") + code + " is not ASCII";
  return std::string("control character ") + code;
}

// Text found beyond a line's last column, as the message shows it: quoted, a long one cut (the
// line and the column find it).
constexpr std::size_t SHOWN_TEXT = 12;
std::string beyond_verdict(std::size_t last_column, std::string_view text) {
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  const std::string shown = text.size() > SHOWN_TEXT
                                ? std::string(text.substr(0, SHOWN_TEXT)) + "..."
                                : std::string(text);
  return "text beyond column " + std::to_string(last_column) + ": \"" + shown + "\"";
}

// The check of one line of a group: `index` is its place in the group, `values` the group's count.
int check_line(const LineKind& kind, std::size_t values, int32_t unit, std::string_view line,
               int index) {
  const std::size_t before = static_cast<std::size_t>(index) * kind.per_line;
  const std::size_t fields =
      values > before ? std::min<std::size_t>(kind.per_line, values - before) : 0;
  const std::size_t last_column = fields * static_cast<std::size_t>(kind.width);
  const auto refuse = [&](std::size_t at, std::string what) {
    const bool in_field = at < last_column;
    refusal = {unit, static_cast<int>(at + 1),
               in_field ? static_cast<int>(before + at / kind.width + 1) : 0, std::move(what)};
    return recio::IO_BAD_INPUT;
  };
  for (std::size_t at = 0; at < line.size(); ++at) {
    const auto c = static_cast<unsigned char>(line[at]);
    if (c < 0x20 || c > 0x7E) return refuse(at, character_verdict(c));
  }
  const std::size_t beyond = line.find_first_not_of(' ', last_column);
  if (last_column < line.size() && beyond != std::string_view::npos) {
    return refuse(beyond, beyond_verdict(last_column, line.substr(beyond)));
  }
  return recio::IO_OK;
}

}  // namespace

namespace {

// Per process, for the message on a count word that disagrees with its record: the records of
// reals that mode 3 read since the last mode 1, with the values their lines hold, counted as the
// lines passed the line check.
struct RealRecord {
  int32_t unit = 0;
  int64_t first = 0;  // the line the record began on
  int64_t count = 0;  // its count word
  bool ended = false;
  RecordExtent extent;
};
std::vector<RealRecord> real_records;

// Counts the fields of one line of the record as the writer lays a record out: lines of six
// fields, the last one shorter. A full line holds no end mark, so the record also ends at the
// full line that brings it to its count or more: the lines after it may be the next record's.
void count_real_fields(RealRecord& record, std::string_view line, int index) {
  if (record.ended) return;
  const LineKind& kind = *line_kind(REALS);
  int fields = 0;
  while (fields < kind.per_line &&
         line.find_first_not_of(' ', static_cast<std::size_t>(fields) * kind.width) <
             static_cast<std::size_t>(fields + 1) * kind.width) {
    ++fields;
  }
  if (fields == 0) {
    record.ended = true;
    return;
  }
  record.extent.values += fields;
  record.extent.last_line = record.first + index;
  record.ended = fields < kind.per_line || record.extent.values >= record.count;
}

// The fields of one line of a group of reals (`index` its place, `values` the group's count),
// each read as a double as written; NaN for a field that does not read so.
void keep_fields_as_written(const LineKind& kind, std::size_t values, std::string_view line,
                            int index, std::vector<double>& written) {
  const std::size_t before = static_cast<std::size_t>(index) * kind.per_line;
  const std::size_t fields =
      values > before ? std::min<std::size_t>(kind.per_line, values - before) : 0;
  for (std::size_t j = 0; j < fields; ++j) {
    const std::size_t at = j * static_cast<std::size_t>(kind.width);
    double v = std::numeric_limits<double>::quiet_NaN();
    if (at < line.size() &&
        recio::read_field_as_written(line.substr(at, static_cast<std::size_t>(kind.width)), v) !=
            recio::IO_OK) {
      v = std::numeric_limits<double>::quiet_NaN();
    }
    written.push_back(v);
  }
}

int read_lines(int32_t unit, std::string_view format, recio::InList items,
               RealRecord* record = nullptr, std::vector<double>* written = nullptr) {
  refusal.unit = 0;
  const LineKind* kind = line_kind(format);
  if (kind == nullptr) return recio::IO_BAD_FORMAT;
  std::size_t values = 0;
  for (const recio::InItem& item : items) values += item.count();
  if (written != nullptr) written->clear();
  const recio::RecordCheck check = [kind, values, unit, record, written](std::string_view line,
                                                                         int index) {
    if (record != nullptr) count_real_fields(*record, line, index);
    if (written != nullptr) keep_fields_as_written(*kind, values, line, index, *written);
    return check_line(*kind, values, unit, line, index);
  };
  return recio::read_formatted_as_written(
      unit, kind->format, std::span<const recio::InItem>(items.begin(), items.size()),
      recio::LastRecord::Whole, check);
}

int read_real_record(int32_t unit, recio::InList items, std::vector<double>* written) {
  std::size_t values = 0;
  for (const recio::InItem& item : items) values += item.count();
  RealRecord& record = real_records.emplace_back();
  record.unit = unit;
  record.first = run_data_next_line(unit);
  record.count = static_cast<int64_t>(values);
  return read_lines(unit, REALS, items, &record, written);
}

void forget_real_records() { real_records.clear(); }

int read_reals_as_written(int32_t unit, recio::InList items, std::vector<double>& written) {
  return read_lines(unit, REALS, items, nullptr, &written);
}

}  // namespace

int read_run_data_group(int32_t unit, std::string_view format, recio::InList items) {
  return read_lines(unit, format, items);
}

namespace {

// Value k (1-based) of a group that began on line `first` of `file`, in the line format
// `format`.
std::string group_value_place(std::string_view file, int64_t first, std::string_view format,
                              int64_t k, std::string_view name, std::string_view what) {
  const LineKind* kind = line_kind(format);
  if (first <= 0 || kind == nullptr || k < 1) return {};
  const int64_t line = (k - 1) / kind->per_line;
  const int field = static_cast<int>((k - 1) % kind->per_line);
  return field_place(file, first + line, field * kind->width + 1, (field + 1) * kind->width,
                     name, what);
}
std::string group_value_place(int64_t first, std::string_view format, int64_t k,
                              std::string_view name, std::string_view what) {
  return group_value_place(settings_records.file, first, format, k, name, what);
}

}  // namespace

const RealsAsWritten& reals_as_written() { return written_reals; }

RecordExtent real_record_extent(int32_t unit, int64_t first) {
  for (auto record = real_records.rbegin(); record != real_records.rend(); ++record) {
    if (record->unit == unit && record->first == first) return record->extent;
  }
  return {};
}

std::string run_data_value_place(int32_t unit, int64_t first, std::string_view format, int64_t k,
                                 std::string_view name, std::string_view what) {
  return group_value_place(recio::unit_file(unit), first, format, k, name, what);
}

std::string setting_place(std::string_view block, int index, std::string_view what) {
  const SettingsRecords& r = settings_records;
  struct Record {
    std::string_view block;
    int64_t first;
    std::string_view format;
    int words;
  };
  const Record records[] = {{LDAT_BLOCK, r.ldat, LOGICALS, NLDAT},
                            {IDAT_BLOCK, r.idat, INTEGERS, NIDAT},
                            {NHDAT_BLOCK, r.nhdat, NAMES, NNHDAT},
                            {RDAT_BLOCK, r.rdat, REALS, NRDAT}};
  for (const Record& record : records) {
    if (record.block != block || index < 1 || index > record.words) continue;
    const std::string_view name = word_name(block, index);
    std::string shown = std::string(block) + "(" + std::to_string(index) + ")";
    if (!name.empty()) shown += " " + std::string(name);
    return group_value_place(record.first, record.format, index, shown, what);
  }
  return {};
}

std::string variable_setting_place(std::string_view array, int v, std::string_view what) {
  const SettingsRecords& r = settings_records;
  if (v < 1 || v > MAX_NPHI || r.slot[static_cast<std::size_t>(v)] == 0) return {};
  static constexpr std::string_view integers[] = {"ITERMS", "LITER", "I0PHCV", "I0PHCL", "ISLN",
                                                  "IPRN"};
  static constexpr std::string_view reals[] = {"DTFALS", "RESREF", "PRNDTL", "PRT",
                                               "ENDIT",  "VARMIN", "VARMAX", "FIINIT"};
  const int j = r.slot[static_cast<std::size_t>(v)];
  const std::string shown = std::string(array) + "(" + std::to_string(v) + ") " +
                            std::string(NAME[v].trimmed());
  for (int a = 0; a < 6; ++a)
    if (integers[a] == array)
      return group_value_place(r.variable_integers, INTEGERS, a * r.carried + j, shown, what);
  for (int a = 0; a < 8; ++a)
    if (reals[a] == array)
      return group_value_place(r.variable_reals, REALS, a * r.carried + j, shown, what);
  return {};
}

std::string run_data_failure_line(int32_t unit, ValueName name) {
  if (refusal.unit != 0 && refusal.unit == unit) {
    const std::string value = name != nullptr && refusal.item > 0 ? name(refusal.item) : "";
    return column_place(unit, refusal.column, value, refusal.what);
  }
  const int item = recio::last_read_failure().item;
  return read_failure_line(unit, name != nullptr && item > 0 ? name(item) : "");
}

}  // namespace braxo
