/*
 * Tests RDDF10, which reads the run-data file record by record into the global blocks, against
 * files written by BrxdatLines. A test describes a run in a RunWords, add_run() turns it into
 * lines in file order, open() puts them on the BRXDAT unit and read_run() makes the calls: mode 1
 * for the settings, mode 2 for the patch block, mode 3 for one fraction array at a time. The calls
 * must keep this order, because the reader continues from its place in the file. A failure inside
 * a run sets LSWEEP to -999, leaves messages in the window and the result file, and blocks further
 * reading until restart_run_data_file().
 */
#include "rundata/input/run_data_reader.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/global_state.hpp"
#include "util/access/named_data.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

constexpr int BRXDAT_UNIT = 41;
constexpr int RESULT_UNIT = 42;

// ---- Lines of a fabricated BRXDAT, each kind in its own format ---------------------------------
class BrxdatLines {
 public:
  // The helpers below differ in the number of values on a line and in how one value is written;
  // group() does the splitting. Here 78 one-letter values fill a line, so 81 logicals take two
  // lines, of 78 and 3.
  void logicals(int record, const std::vector<bool>& v) {
    group(record, v.size(), 78, [&](std::size_t k) { return std::string(1, v[k] ? 'T' : 'F'); });
  }
  void integers(int record, const std::vector<int32_t>& v) {  // (7I10)
    group(record, v.size(), 7, [&](std::size_t k) { return printed("%10d", v[k]); });
  }
  void names(int record, const std::vector<std::string>& v) {  // (19A4)
    group(record, v.size(), 19, [&](std::size_t k) { return padded(v[k], 4); });
  }
  void reals(int record, const std::vector<float>& v) {  // (1P6E13.6)
    group(record, v.size(), 6, [&](std::size_t k) { return printed("%13.6E", v[k]); });
  }
  void patch_numbers(int record, const std::vector<float>& v) {  // (10F7.0)
    // Six columns for the digits and one for the point make the field of seven, so 12 is written
    // as "    12." and ten of them fill 70 columns.
    group(record, v.size(), 10, [&](std::size_t k) { return printed("%6.0f.", v[k]); });
  }
  void patch_names(int record, const std::vector<std::string>& v) {  // (9A8)
    group(record, v.size(), 9, [&](std::size_t k) { return padded(v[k], 8); });
  }
  void count(int record, int32_t n) {  // (I6)
    mark(record);
    lines_.push_back(printed("%6d", n));
  }
  void text(int record, const std::string& line) {  // (A)
    mark(record);
    lines_.push_back(line);
  }

  std::vector<std::string>& lines() { return lines_; }
  // Index of the first line of a record (of the first run that has it).
  std::size_t start_of(int record) const { return starts_.at(record); }

 private:
  template <typename Field>
  void group(int record, std::size_t n, std::size_t per_line, Field field) {
    mark(record);
    if (n == 0) lines_.emplace_back();  // a group with no values is one empty line
    // Steps through the values a line at a time; the last line holds what is left and is not
    // padded. With 85 reals at six to a line there are fourteen full lines and a fifteenth with
    // one value.
    for (std::size_t k = 0; k < n; k += per_line) {
      std::string line;
      for (std::size_t j = k; j < std::min(n, k + per_line); ++j) line += field(j);
      lines_.push_back(line);
    }
  }
  // emplace keeps an entry that is already there. A record written more than once, such as the
  // named-data entries or a second run's records, therefore keeps the place of its first line,
  // which is what start_of() promises.
  void mark(int record) { starts_.emplace(record, lines_.size()); }
  template <typename T>
  static std::string printed(const char* format, T value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
  }
  static std::string padded(std::string s, std::size_t width) {
    // Pads a short text and also cuts one longer than the field, so the columns after it stay in
    // place.
    s.resize(width, ' ');
    return s;
  }

  std::vector<std::string> lines_;
  std::map<int, std::size_t> starts_;
};

// ---- One run of the file ----------------------------------------------------------------------
// The data of variable n, of present special setting n and of present user entry n are made
// from n, so a value found in the wrong slot shows.
int32_t iterms_of(int n) { return 100 + n; }
int32_t liter_of(int n) { return 200 + n; }
int32_t i0phcv_of(int n) { return 300 + n; }
int32_t i0phcl_of(int n) { return 400 + n; }
int32_t isln_of(int n) { return 500 + n; }
int32_t iprn_of(int n) { return 600 + n; }
std::string name_of(int n) { return "V" + std::to_string(n); }
// The thousands name the array and the rest the variable: real_of(9, 3) is 9003. The numbers are
// small enough for the seven digits of a printed real, so they can be compared exactly after the
// round trip.
float real_of(int array, int n) { return static_cast<float>(1000 * array + n); }  // arrays 1..11
bool dbgphi_of(int n) { return n % 2 == 1; }
int32_t isg_of(int n) { return 1000 + n; }
std::string csg_of(int n) { return "C" + std::to_string(n); }
// Multiples of a half are exact in a float and in the printed field, so the tests may use
// equality; rg_of does the same with quarters.
float rsg_of(int n) { return 0.5f * static_cast<float>(n); }
int32_t ig_of(int n) { return 2000 + n; }
std::string cg_of(int n) { return "G" + std::to_string(n); }
float rg_of(int n) { return 0.25f * static_cast<float>(n); }

// What one run of the file is to contain. The masks give both the counts, by their size, and the
// entries present, by their true elements; add_run() makes the values themselves from the index.
struct RunWords {
  std::vector<bool> ldat = std::vector<bool>(NLDAT, false);  // ldat[k-1] is LDAT(k)
  std::map<int, int32_t> idat;                              // words other than the counts
  std::vector<bool> var_mask;
  std::vector<bool> lsg, isg_mask, csg_mask, rsg_mask;
  bool named_data = false;
  std::vector<std::string> spedat;
  std::vector<bool> lg, ig_mask, cg_mask, rg_mask;
  std::vector<std::string> patch_names;
  // Lets a test write a count that disagrees with the masks and lists. Key 0 is no IDAT word: it
  // replaces the named-data count of record 20.
  std::map<int, int32_t> count_override;  // IDAT words written instead of the counts above
  // Mode-2 and mode-3 records.
  std::vector<float> patch_records;
  // Two values belong to each entry of coval_patches, so coval_values must be twice as long.
  std::vector<float> coval_patches, coval_values;
  std::vector<std::vector<float>> fractions;

  // The settings are names for words inside LDAT, so the distance from LDAT gives the word's
  // number k, and the element is k - 1. The argument must be a word of LDAT itself, since a copy
  // would give a meaningless index.
  void set(Logical& word, bool value) { ldat[static_cast<std::size_t>(&word - LDAT) - 1] = value; }
  bool get(const Logical& word) const { return ldat[static_cast<std::size_t>(&word - LDAT) - 1]; }
};

int true_count(const std::vector<bool>& v) {
  return static_cast<int>(std::count(v.begin(), v.end(), true));
}
int size_of(const std::vector<bool>& v) { return static_cast<int>(v.size()); }

std::vector<int32_t> idat_words(const RunWords& run) {
  // One element more than needed, so that w[k] is IDAT(k); element 0 is dropped on return.
  std::vector<int32_t> w(NIDAT + 1, 0);
  w[4] = 0;  // LUPRT: the window
  w[22] = 9;  // NRUN
  w[27] = 50;  // LSWEEP
  w[72] = 40;  // NPATCV
  // The order of the steps decides who wins: the fixed words first, then the test's own words,
  // then the counts taken from the masks, and last the overrides. A count put in run.idat would be
  // overwritten, which is why count_override exists. An override with key 0 lands in w[0] and goes
  // no further.
  for (const auto& [k, v] : run.idat) w[k] = v;
  w[120] = size_of(run.var_mask);
  w[35] = size_of(run.lsg);
  w[36] = size_of(run.isg_mask);
  w[37] = size_of(run.rsg_mask);
  w[38] = size_of(run.csg_mask);
  w[93] = size_of(run.lg);
  w[94] = size_of(run.ig_mask);
  w[95] = size_of(run.rg_mask);
  w[96] = size_of(run.cg_mask);
  w[97] = 100;  // NPNAM1
  w[71] = static_cast<int32_t>(run.patch_names.size());
  for (const auto& [k, v] : run.count_override) w[k] = v;
  return std::vector<int32_t>(w.begin() + 1, w.end());
}

template <typename T, typename Value>
std::vector<T> present_values(const std::vector<bool>& mask, Value value) {
  std::vector<T> v;
  for (std::size_t k = 0; k < mask.size(); ++k) {
    // The mask counts from 0 and the entries from 1, hence the + 1. The mask false, true, false,
    // false, true with isg_of gives 1002 and 1005, the values of entries 2 and 5.
    if (mask[k]) v.push_back(value(static_cast<int>(k) + 1));
  }
  return v;
}

void add_run(BrxdatLines& file, const RunWords& run) {
  file.logicals(1, run.ldat);
  const std::vector<int32_t> idat = idat_words(run);
  file.integers(2, idat);
  // Element 26 is IDAT(27), LSWEEP. A run marked -999 consists of records 1 and 2 alone, so the
  // next run's first record follows at once.
  if (idat[26] == -999) return;
  std::vector<std::string> nhdat(NNHDAT, "    ");
  nhdat[0] = "TITL";
  file.names(3, nhdat);
  std::vector<float> rdat(NRDAT);
  for (int k = 1; k <= NRDAT; ++k) rdat[k - 1] = 0.5f * static_cast<float>(k);
  file.reals(4, rdat);

  file.logicals(5, run.var_mask);
  // The numbers of the variables present: the mask true, false, true gives 1 and 3. The records
  // after it carry values for these alone.
  const std::vector<int32_t> vars = present_values<int32_t>(run.var_mask, [](int n) { return n; });
  const int m = static_cast<int>(vars.size());
  // Makes one array's values for the variables present, with the element type taken from what the
  // function returns.
  const auto each = [&](auto value) {
    std::vector<decltype(value(1))> v;
    for (int n : vars) v.push_back(value(n));
    return v;
  };
  const auto concat = [](auto a, const auto& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // With no variable present there are no lines at all for records 6 to 10, not even empty ones.
  // This differs from records written with an empty list, which take one empty line.
  if (m > 0) {
    std::vector<int32_t> ints;
    // The arrays follow one another within the record, not the variables: for variables 1 and 3 it
    // starts 101, 103, 201, 203. The order of this list is the order the reader expects.
    for (auto f : {iterms_of, liter_of, i0phcv_of, i0phcl_of, isln_of, iprn_of}) {
      ints = concat(ints, each(f));
    }
    file.integers(6, ints);
    file.names(7, each(name_of));
    std::vector<float> reals;
    for (int a = 1; a <= 8; ++a) reals = concat(reals, each([a](int n) { return real_of(a, n); }));
    file.reals(8, reals);
    // PHINT and CINT are in the file when ASLP is set or the run has two phases, EX when DISTIL is
    // set. The reader must apply the same conditions, or it would take one record for the next.
    if (run.get(ASLP) || !run.get(ONEPHS)) {
      file.reals(9, concat(each([](int n) { return real_of(9, n); }),
                           each([](int n) { return real_of(10, n); })));
    }
    if (run.get(DISTIL)) file.reals(10, each([](int n) { return real_of(11, n); }));
  }
  if (run.get(DEBUG)) {
    std::vector<bool> ldeb(NLDEB);
    // Elements 1, 4, 7 and so on are true, counted from 1, which is why the full run expects
    // LDEB(1) true and LDEB(2) false.
    for (int k = 0; k < NLDEB; ++k) ldeb[k] = k % 3 == 0;
    file.logicals(11, ldeb);
    std::vector<int32_t> ideb(NIDEB);
    for (int k = 0; k < NIDEB; ++k) ideb[k] = 700 + k + 1;
    file.integers(12, ideb);
    file.names(13, {"DB1", "DB2", "DB3", "DB4", "DB5"});
    file.reals(14, {1, 2, 3, 4, 5, 6, 7});
    if (m > 0) file.logicals(15, each(dbgphi_of));
  }

  std::vector<bool> record16 = run.lsg;
  // The masks stand in the order ISG, CSG, RSG, although the counts in IDAT come as 36 for ISG, 37
  // for RSG and 38 for CSG. The LSG values go before them and the named-data flag after them, all
  // in one group that runs on across lines.
  for (const auto* part : {&run.isg_mask, &run.csg_mask, &run.rsg_mask}) {
    record16.insert(record16.end(), part->begin(), part->end());
  }
  record16.push_back(run.named_data);
  file.logicals(16, record16);
  // A mask without a true element has no value record, so the reader must count the true elements
  // before it tries to read one.
  if (true_count(run.isg_mask) > 0) {
    file.integers(17, present_values<int32_t>(run.isg_mask, isg_of));
  }
  if (true_count(run.csg_mask) > 0) {
    file.names(18, present_values<std::string>(run.csg_mask, csg_of));
  }
  if (true_count(run.rsg_mask) > 0) file.reals(19, present_values<float>(run.rsg_mask, rsg_of));
  if (run.named_data) {
    // Without an override the count is the number of entries. With one, the entries written stay
    // as they are, so count and entries can be made to disagree.
    const auto count = run.count_override.find(0);  // key 0: the named-data count
    file.count(20, count != run.count_override.end() ? count->second
                                                     : static_cast<int32_t>(run.spedat.size()));
    for (const std::string& e : run.spedat) file.text(21, e);
  }
  std::vector<bool> record22 = run.lg;
  for (const auto* part : {&run.ig_mask, &run.cg_mask, &run.rg_mask}) {
    record22.insert(record22.end(), part->begin(), part->end());
  }
  file.logicals(22, record22);
  if (true_count(run.ig_mask) > 0) file.integers(23, present_values<int32_t>(run.ig_mask, ig_of));
  if (true_count(run.cg_mask) > 0) file.names(24, present_values<std::string>(run.cg_mask, cg_of));
  if (true_count(run.rg_mask) > 0) file.reals(25, present_values<float>(run.rg_mask, rg_of));
  if (!run.patch_names.empty()) file.patch_names(26, run.patch_names);

  // Written without a condition: a run with no patches still has this record, as one empty line.
  // The two COVAL records after it are left out when there are no entries.
  file.patch_numbers(27, run.patch_records);
  if (!run.coval_patches.empty()) {
    file.patch_numbers(28, run.coval_patches);
    file.reals(29, run.coval_values);
  }
  // The groups take the record numbers 30 to 33. A steady run has three of them and a transient
  // run four.
  for (std::size_t g = 0; g < run.fractions.size(); ++g) {
    file.reals(30 + static_cast<int>(g), run.fractions[g]);
  }
}

// A run with no variable data, special settings, named data or patches; steady.
RunWords small_run(int32_t nx) {
  RunWords run;
  run.set(ONEPHS, true);
  run.set(STEADY, true);
  run.idat[1] = nx;
  // Two variables, both absent, so NPHI is 2 and the file holds no variable records.
  run.var_mask = {false, false};
  run.fractions = {{1.0f}, {1.0f}, {1.0f}};
  return run;
}

// A transient run that carries every record of the file.
RunWords full_run() {
  // STEADY is not set here, so it stays false and the fourth fraction group belongs to the run.
  RunWords run;
  run.set(ONEPHS, true);
  run.set(ASLP, true);
  run.set(DISTIL, true);
  run.set(DEBUG, true);
  run.set(CARTES, true);
  run.idat[1] = 5;
  run.var_mask = {true, false, true};
  run.lsg = {true, false};
  // The masks mix present and absent entries, and for ISG the last entry is present, so that a
  // shift by one slot shows.
  run.isg_mask = {false, true, false, false, true};
  run.csg_mask = {true};
  run.rsg_mask = {false, true};
  run.named_data = true;
  run.spedat = {"SETA      ITEMA          R  1.5", "SETB      ITEMB          I  7"};
  run.lg = {true};
  run.ig_mask = {true, false};
  run.cg_mask = {false, true};
  run.rg_mask = {true};
  run.patch_names = {"INLET", "OUTLET"};
  // Ten words for each of the two patches, numbered 1 to 20 so that their order can be checked.
  for (int k = 1; k <= 20; ++k) run.patch_records.push_back(static_cast<float>(k));
  run.coval_patches = {1.0f, 2.0f};
  run.coval_values = {1.5f, 2.5f, 3.5f, 4.5f};
  run.fractions = {{0.5f, 1.0f}, {1.0f}, {0.25f, 0.5f, 1.0f}, {1.0f}};
  return run;
}

// Where a test reads each run's patch block and fraction arrays.
constexpr int32_t PATCH_BLOCK_FIRST = 100;
constexpr int32_t FRACTIONS_FIRST = 500;

int32_t patch_block_last(const RunWords& run, int extra_words = 0) {
  // The block holds the patch records and four words per COVAL entry, and the last index is
  // inclusive: for the full run 100 + 20 + 4 * 2 - 1 = 127. The reader finds the number of entries
  // from this range, so a wrong range would make it read the wrong number of lines.
  return PATCH_BLOCK_FIRST + static_cast<int32_t>(run.patch_records.size()) +
         4 * static_cast<int32_t>(run.coval_patches.size()) + extra_words - 1;
}
int32_t fraction_first(std::size_t group) {
  // The arrays start at 500, 600, 700 and 800, so they stay apart as long as none is longer than
  // 100 words.
  return FRACTIONS_FIRST + 100 * static_cast<int32_t>(group);
}

// The calls of one run in the order of the run loop and the layout; stops after a failure.
void read_run(const RunWords& run, std::size_t fraction_groups) {
  RDDF10(1, 0, 0);
  // LSWEEP is -999 after a failure and also for a run the file marks as skipped; in both cases
  // there is nothing more of this run to read.
  if (LSWEEP == -999) return;
  RDDF10(2, PATCH_BLOCK_FIRST, patch_block_last(run));
  for (std::size_t g = 0; g < fraction_groups && LSWEEP != -999; ++g) {
    const int32_t first = fraction_first(g);
    // The range must have exactly the length of the group, since the file itself carries no count
    // for it.
    RDDF10(3, first, first + static_cast<int32_t>(run.fractions[g].size()) - 1);
  }
}

std::string wrtx40(std::string_view text) {
  // The text is set against the right edge of 40 columns, after one leading blank: the 27
  // characters of "RDDF10: Error reading LDATA" get 13 more in front. A text longer than 40 would
  // make the unsigned count wrap round.
  return " " + std::string(40 - text.size(), ' ') + std::string(text);
}

std::vector<std::string> window_lines() {
  std::vector<std::string> lines;
  for (int n = 1; n <= text_window.NWLINE; ++n) {
    // The window is a ring: line n is kept in slot (n - 1) % WINRNG_LINES + 1, while NWLINE goes
    // on counting. A test that prints more lines than the ring holds would see later lines in the
    // places of the first ones.
    lines.emplace_back(text_window.WINRNG[(n - 1) % WINRNG_LINES + 1].trimmed());
  }
  return lines;
}

const std::string POSITION_LOST = "RDDF10: BRXDAT position lost; not read";

// The run-data file on its unit, the result file on another; the printed output goes to the
// window, where the test reads it.
class RunDataReader : public ::testing::Test {
 protected:
  void SetUp() override { start_case(); }
  void TearDown() override { end_case(); }

  // Tables of cases start each case afresh.
  void start_case() {
    // Clearing up comes first, so a table of cases can call this repeatedly without a call of its
    // own to end the case before.
    end_case();
    restart_run_data_file();
    // A folder of the test's own, so that the file has the short name the messages are made for.
    folder_ = (std::filesystem::temp_directory_path() /
               ("braxo-brxdat-" + std::to_string(::getpid())))
                  .string();
    std::filesystem::create_directories(folder_);
    path_ = folder_ + "/brxdat";
    // The recorder and FREFTB[14] must name the same unit, or the result-file lines would not be
    // recorded.
    result_ = std::make_unique<RecordedUnit>(RESULT_UNIT);
    FREFTB[14].LU = RESULT_UNIT;
    FREFTB[10].LU = BRXDAT_UNIT;
  }
  void end_case() {
    // The unit is closed before the folder with its file is deleted. On the first call folder_ is
    // still empty and the deletion is skipped.
    recio::close_unit(BRXDAT_UNIT);
    result_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    // The reader keeps its place in the file between calls, so a case that failed inside a run
    // would otherwise make the next one report a lost position.
    restart_run_data_file();
    for (auto& e : SPEDAT) e = "";
    testing_support::reset_global_state();
  }

  void open(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    open_text(text);
  }
  void open(BrxdatLines& file) { open(file.lines()); }
  // The file as it stands, line ends included.
  void open_text(const std::string& text) {
    {
      // Binary mode writes the line ends just as given, which matters for the files that are cut
      // in the middle of a line.
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out << text;
    }
    // The stream has gone out of scope by now, so the text is written out in full before the file
    // is opened for reading.
    recio::OpenOptions options;
    options.file = path_;
    options.status = recio::FileStatus::Old;
    options.action = recio::FileAction::Read;
    ASSERT_EQ(recio::open_unit(BRXDAT_UNIT, options), recio::IO_OK);
  }

  std::vector<std::string> result_lines() { return result_->records(); }

  // A fresh case: full_run() with line `line` of record `record` edited, read as the run loop and
  // the layout read it. Returns the edited line's number.
  std::size_t read_full_run_edited(int record, std::size_t line,
                                   const std::function<void(std::string&)>& edit) {
    start_case();
    const RunWords run = full_run();
    BrxdatLines file;
    add_run(file, run);
    std::vector<std::string> lines = file.lines();
    // The sum counts from 0, while messages count lines from 1, hence the + 1 on return. With a
    // single run in the file, the place of the record's first line is the place in the file.
    const std::size_t at = file.start_of(record) + line;
    edit(lines[at]);
    open(lines);
    read_run(run, 4);
    return at + 1;
  }

  // The failure was reported the documented way and left the run marked to be skipped.
  void expect_failure(std::string_view message, std::string_view result_message = {}) {
    if (result_message.empty()) result_message = message;
    EXPECT_EQ(LSWEEP, -999);
    // The whole list is compared, so a second line, such as one saying where a read stopped, fails
    // the test. Refusals of counts and index ranges use this check; errors in reading a field use
    // the next one.
    EXPECT_EQ(window_lines(), std::vector<std::string>{wrtx40(message)});
    EXPECT_EQ(result_lines(), std::vector<std::string>{" " + std::string(result_message)});
  }
  // A read error: the same, each followed by the one line that says where the read failed, a
  // message line holding every one of `place`.
  void expect_read_failure(std::string_view message, std::string_view result_message,
                           const std::vector<std::string>& place) {
    EXPECT_EQ(LSWEEP, -999);
    const std::vector<std::string> shown = window_lines(), result = result_lines();
    // These assertions leave just this function, not the test that called it; they protect the
    // indexing below.
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
    ASSERT_EQ(result.size(), 2u) << ::testing::PrintToString(result);
    EXPECT_EQ(shown[0], wrtx40(message));
    EXPECT_EQ(result[0], " " + std::string(result_message));
    expect_place(shown[1], place);
    EXPECT_EQ(result[1], shown[1]);
  }
  static void expect_place(const std::string& line, const std::vector<std::string>& place) {
    // The parts are searched for separately, because the file's path and the value's name vary.
    // The line must still start as a message about a file and fit into 80 columns.
    EXPECT_EQ(line.rfind(" File ", 0), 0u) << line;
    EXPECT_LE(line.size(), 80u) << line;
    for (const std::string& part : place) EXPECT_NE(line.find(part), std::string::npos) << line;
  }

  std::string folder_, path_;
  std::unique_ptr<RecordedUnit> result_;
};

TEST_F(RunDataReader, AFullRunFillsEveryBlock) {
  const RunWords run = full_run();
  BrxdatLines file;
  add_run(file, run);
  open(file);
  // The run has five ISG entries. Slots 1, 3 and 4 are marked absent and must become 0, while slot
  // 6 lies beyond the count and must keep this -7.
  for (int n = 1; n <= MAX_NISG; ++n) ISG[n] = -7;

  read_run(run, 4);

  // The reader's own messages are shown when it failed, and the test ends here instead of listing
  // dozens of wrong values.
  ASSERT_NE(LSWEEP, -999) << ::testing::PrintToString(window_lines());
  EXPECT_TRUE(window_lines().empty());
  EXPECT_TRUE(CARTES);
  EXPECT_TRUE(DEBUG);
  EXPECT_FALSE(STEADY);
  EXPECT_EQ(NX, 5);
  EXPECT_EQ(NPHI, 3);
  EXPECT_EQ(NHDAT[1], "TITL");
  EXPECT_EQ(RDAT[1], 0.5f);
  // RDAT(k) is written as k / 2, so the last word, number 85, is 42.5.
  EXPECT_EQ(RDAT[NRDAT], 42.5f);

  // Variables 1 and 3 hold their own data; variable 2 was left out.
  for (int n : {1, 3}) {
    EXPECT_EQ(ITERMS[n], iterms_of(n));
    EXPECT_EQ(LITER[n], liter_of(n));
    EXPECT_EQ(I0PHCV[n], i0phcv_of(n));
    EXPECT_EQ(I0PHCL[n], i0phcl_of(n));
    EXPECT_EQ(ISLN[n], isln_of(n));
    EXPECT_EQ(IPRN[n], iprn_of(n));
    EXPECT_EQ(NAME[n], name_of(n));
    // The order matches the array numbers of add_run(): 1 to 8 are in record 8, 9 and 10 in record
    // 9, and 11 in record 10. Changing it here means changing it there.
    const float* reals[] = {DTFALS, RESREF, PRNDTL, PRT, ENDIT, VARMIN, VARMAX, FIINIT,
                            PHINT,  CINT,   EX};
    for (int a = 1; a <= 11; ++a) EXPECT_EQ(reals[a - 1][n], real_of(a, n)) << a;
    EXPECT_EQ(static_cast<bool>(DBGPHI[n]), dbgphi_of(n));
  }
  // The mask leaves variable 2 out, so nothing in the file belongs to it and the reader must fill
  // in the defaults.
  EXPECT_EQ(NAME[2], "nul ");
  EXPECT_EQ(ISLN[2], 1);
  EXPECT_EQ(ITERMS[2], 2730);
  EXPECT_EQ(LITER[2], 1);
  EXPECT_EQ(IPRN[2], 7);
  EXPECT_EQ(I0PHCV[2], 40);
  EXPECT_EQ(I0PHCL[2], 36);
  EXPECT_EQ(DTFALS[2], 1.0E9f);
  EXPECT_EQ(PHINT[2], -20220.0f);
  EXPECT_EQ(CINT[2], 1.0f);
  EXPECT_EQ(EX[2], 0.0f);
  EXPECT_FALSE(DBGPHI[2]);

  EXPECT_TRUE(LDEB[1]);
  EXPECT_FALSE(LDEB[2]);
  EXPECT_EQ(IDEB[16], 716);
  EXPECT_EQ(NHDEB[5], "DB5");
  EXPECT_EQ(RDEB[7], 7.0f);

  EXPECT_TRUE(LSG[1]);
  EXPECT_FALSE(LSG[2]);
  EXPECT_EQ(std::vector<int32_t>(ISG + 1, ISG + 7),
            (std::vector<int32_t>{0, isg_of(2), 0, 0, isg_of(5), -7}));
  EXPECT_EQ(CSG[1], csg_of(1));
  EXPECT_EQ(RSG[1], 0.0f);
  EXPECT_EQ(RSG[2], rsg_of(2));

  ASSERT_EQ(NSPDAT, 2);
  EXPECT_EQ(SPEDAT[1], run.spedat[0]);
  float r = 0.0f;
  // Going through the look-up shows that the entry is not just stored as text: its set, item and
  // value are found in their columns.
  SPDGTR("SETA", "ITEMA", r);
  EXPECT_EQ(r, 1.5f);

  EXPECT_TRUE(LG[1]);
  EXPECT_EQ(IG[1], ig_of(1));
  EXPECT_EQ(IG[2], 0);
  EXPECT_EQ(CG[1], "    ");
  EXPECT_EQ(CG[2], cg_of(2));
  EXPECT_EQ(RG[1], rg_of(1));
  EXPECT_EQ(NAMPAT[1], "INLET");
  EXPECT_EQ(NAMPAT[2], "OUTLET");

  // Patch records, then the COVAL entries: patch, coefficient, value, a zero work word.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(F[PATCH_BLOCK_FIRST + k], static_cast<float>(k + 1));
  // The file holds the patch numbers 1 and 2 in one record and the pairs 1.5, 2.5 and 3.5, 4.5 in
  // another. In F they are woven together, four words per entry.
  const float entries[] = {1.0f, 1.5f, 2.5f, 0.0f, 2.0f, 3.5f, 4.5f, 0.0f};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(F[PATCH_BLOCK_FIRST + 20 + k], entries[k]) << k;
  for (std::size_t g = 0; g < 4; ++g) {
    for (std::size_t k = 0; k < run.fractions[g].size(); ++k) {
      EXPECT_EQ(F[fraction_first(g) + static_cast<int32_t>(k)], run.fractions[g][k]);
    }
  }
}

TEST_F(RunDataReader, RunsFollowOneAnotherAndASkippedRunTakesTwoRecords) {
  for (const bool steady : {true, false}) {
    SCOPED_TRACE(steady ? "steady" : "transient");
    start_case();
    RunWords first = full_run();
    first.set(STEADY, steady);
    // A steady run has no fourth fraction array. If the reader took one more or one fewer than the
    // run holds, the record read next would not be the first of the next run.
    if (steady) first.fractions.pop_back();
    RunWords skipped = small_run(6);
    skipped.idat[27] = -999;
    const RunWords last = small_run(9);
    BrxdatLines file;
    add_run(file, first);
    add_run(file, skipped);
    add_run(file, last);
    open(file);

    read_run(first, first.fractions.size());
    EXPECT_EQ(NX, 5);
    EXPECT_EQ(LSWEEP, 50);
    // One call takes both records of the skipped run. NX becomes 6 because IDAT was read, and the
    // -999 comes from the file: no message is printed, and the call after it starts cleanly at the
    // last run.
    RDDF10(1, 0, 0);
    EXPECT_EQ(NX, 6);
    EXPECT_EQ(LSWEEP, -999);
    read_run(last, 3);
    EXPECT_EQ(NX, 9);
    EXPECT_EQ(LSWEEP, 50);
    EXPECT_EQ(F[fraction_first(2)], 1.0f);
    EXPECT_TRUE(window_lines().empty()) << ::testing::PrintToString(window_lines());
  }
}

TEST_F(RunDataReader, VariablesLeftOutTakeTheirDefaults) {
  struct Defaults {
    int n;
    int32_t iterms, liter;
    float dtfals, prt, varmin, varmax, fiinit;
  };
  // The rows stand on both sides of the places where a default changes: DTFALS between 2 and 3, 8
  // and 9, and 11 and 12, LITER between 11 and 12, ITERMS between 15 and 16. Variable 13 is here
  // for its own PRT of 1.314, and 150 is the last variable there can be.
  const Defaults table[] = {
      {1, 30030, 1, 1.0E9f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {2, 2730, 1, 1.0E9f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {3, 30030, 1, 1.0E4f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {8, 2730, 1, 1.0E4f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {9, 30030, 1, -0.4f, 1.0f, 1.0E-6f, 1.0f, 0.5f},
      {10, 2730, 1, -0.4f, 1.0f, 1.0E-6f, 1.0f, 0.5f},
      {11, 2730, 1, -0.4f, 1.0f, 1.0E-6f, 1.0f, 0.5f},
      {12, 30030, 20, 1.0E9f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {13, 2730, 20, 1.0E9f, 1.314f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {14, 30030, 20, 1.0E9f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {15, 2730, 20, 1.0E9f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {16, 15015, 20, 1.0E9f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {17, 1365, 20, 1.0E9f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
      {150, 15015, 20, 1.0E9f, 1.0f, -1.0E10f, 1.0E10f, 1.0E-10f},
  };
  // Without ASLP, DISTIL or DEBUG (and ONEPHS set) PHINT, CINT, EX and DBGPHI are not carried:
  // neither read nor defaulted. With them they are defaulted too.
  for (const bool carried : {false, true}) {
    SCOPED_TRACE(carried ? "optional arrays carried" : "optional arrays not carried");
    start_case();
    RunWords run = small_run(1);
    // With no variable present, add_run() writes none of the variable records, even when ASLP,
    // DISTIL and DEBUG are set. Whatever the arrays hold afterwards is therefore a default or the
    // value put there below.
    run.var_mask.assign(MAX_NPHI, false);
    run.set(ASLP, carried);
    run.set(DISTIL, carried);
    run.set(DEBUG, carried);
    BrxdatLines file;
    add_run(file, run);
    open(file);
    for (int n = 1; n <= MAX_NPHI; ++n) {
      // A value that is no default, so that arrays which were neither read nor filled in can be
      // told from those that were.
      PHINT[n] = CINT[n] = EX[n] = -3.0f;
      DBGPHI[n] = true;
    }

    read_run(run, 3);

    ASSERT_EQ(LSWEEP, 50) << ::testing::PrintToString(window_lines());
    for (const Defaults& d : table) {
      SCOPED_TRACE(d.n);
      EXPECT_EQ(NAME[d.n], "nul ");
      EXPECT_EQ(ISLN[d.n], 1);
      EXPECT_EQ(ITERMS[d.n], d.iterms);
      EXPECT_EQ(LITER[d.n], d.liter);
      EXPECT_EQ(IPRN[d.n], 7);
      EXPECT_EQ(I0PHCV[d.n], 40);
      EXPECT_EQ(I0PHCL[d.n], 36);
      EXPECT_EQ(DTFALS[d.n], d.dtfals);
      EXPECT_EQ(RESREF[d.n], 1.0E-8f);
      EXPECT_EQ(PRNDTL[d.n], 1.0f);
      EXPECT_EQ(PRT[d.n], d.prt);
      EXPECT_EQ(ENDIT[d.n], 1.0E-8f);
      EXPECT_EQ(VARMIN[d.n], d.varmin);
      EXPECT_EQ(VARMAX[d.n], d.varmax);
      EXPECT_EQ(FIINIT[d.n], d.fiinit);
      EXPECT_EQ(PHINT[d.n], carried ? -20220.0f : -3.0f);
      EXPECT_EQ(CINT[d.n], carried ? 1.0f : -3.0f);
      EXPECT_EQ(EX[d.n], carried ? 0.0f : -3.0f);
      // DBGPHI was set to true beforehand: it becomes false when DEBUG makes the reader fill in
      // the default, and stays true otherwise.
      EXPECT_EQ(static_cast<bool>(DBGPHI[d.n]), !carried);
    }
  }
}

TEST_F(RunDataReader, SparseSettingsGoToTheSlotsTheirMasksMark) {
  struct Case {
    const char* name;
    std::vector<bool> isg, csg, rsg, ig, cg, rg;
  };
  const Case cases[] = {
      {"some present", {false, true, false, false, true}, {false, true}, {true, false, true},
       {true, false}, {false, false, true}, {false, true}},
      {"none present", {false, false, false}, {false}, {false, false}, {false}, {false, false},
       {false}},
      {"no entries", {}, {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_case();
    RunWords run = small_run(1);
    run.isg_mask = c.isg;
    run.csg_mask = c.csg;
    run.rsg_mask = c.rsg;
    run.ig_mask = c.ig;
    run.cg_mask = c.cg;
    run.rg_mask = c.rg;
    BrxdatLines file;
    add_run(file, run);
    open(file);
    // Slots beyond a run's counts keep what they held.
    for (int n = 1; n <= MAX_NISG; ++n) ISG[n] = -7;
    for (int n = 1; n <= MAX_NCSG; ++n) CSG[n] = "????";
    for (int n = 1; n <= MAX_NRSG; ++n) RSG[n] = -7.0f;
    for (int n = 1; n <= MAX_NIG; ++n) IG[n] = -7;
    for (int n = 1; n <= MAX_NCG; ++n) CG[n] = "????";
    for (int n = 1; n <= MAX_NRG; ++n) RG[n] = -7.0f;

    read_run(run, 3);

    ASSERT_EQ(LSWEEP, 50) << ::testing::PrintToString(window_lines());
    // Goes one slot beyond the mask. Within it, a marked slot must hold its value and an unmarked
    // one the blank or zero; the slot after it must be as it was before the read. For an empty
    // mask that leaves the check that slot 1 was not touched.
    const auto check = [](const std::vector<bool>& mask, auto* block, auto value, auto absent,
                          auto untouched) {
      for (int n = 1; n <= static_cast<int>(mask.size()) + 1; ++n) {
        if (n > static_cast<int>(mask.size())) {
          EXPECT_EQ(block[n], untouched) << n;
        } else if (mask[static_cast<std::size_t>(n) - 1]) {
          EXPECT_EQ(block[n], value(n)) << n;
        } else {
          EXPECT_EQ(block[n], absent) << n;
        }
      }
    };
    check(c.isg, ISG, isg_of, 0, -7);
    check(c.csg, CSG, [](int n) { return Text4(csg_of(n)); }, Text4("    "), Text4("????"));
    check(c.rsg, RSG, rsg_of, 0.0f, -7.0f);
    check(c.ig, IG, ig_of, 0, -7);
    check(c.cg, CG, [](int n) { return Text4(cg_of(n)); }, Text4("    "), Text4("????"));
    check(c.rg, RG, rg_of, 0.0f, -7.0f);
  }
}

TEST_F(RunDataReader, LogicalGroupRunsOnToASecondLine) {
  // 60 LSG values, 20 mask entries and the named-data flag: 81 logicals, 78 and 3.
  RunWords run = small_run(1);
  run.lsg.assign(60, false);
  run.lsg[0] = run.lsg[59] = true;
  run.isg_mask.assign(10, false);
  run.csg_mask.assign(5, false);
  run.rsg_mask.assign(5, false);
  // The RSG mask takes places 76 to 80 of the group, so this entry and the named-data flag after
  // it both stand on the second line. Losing that line would lose RSG(5) and the named data.
  run.rsg_mask[4] = true;
  run.named_data = true;
  run.spedat = {"S         I              C  word"};
  BrxdatLines file;
  add_run(file, run);
  ASSERT_EQ(file.start_of(20) - file.start_of(16), 3u);  // two lines of record 16, record 19
  open(file);

  read_run(run, 3);

  ASSERT_EQ(LSWEEP, 50) << ::testing::PrintToString(window_lines());
  EXPECT_TRUE(LSG[1]);
  EXPECT_FALSE(LSG[2]);
  EXPECT_TRUE(LSG[60]);
  EXPECT_EQ(RSG[5], rsg_of(5));
  EXPECT_EQ(NSPDAT, 1);
  EXPECT_EQ(SPEDAT[1], run.spedat[0]);
}

TEST_F(RunDataReader, CovalEntriesFillWhatTheBlockHoldsBeyondThePatchRecords) {
  struct Case {
    int numpat;
    int extra_words;  // words of the block beyond 10 per patch
    int entries;
  };
  // The reader fits as many entries of four words as the range allows: 9 extra words give two
  // entries with one word over, 3 give none, 8 give exactly two. The third case is an empty block,
  // whose last index is one below its first and which is accepted.
  for (const Case& c : {Case{2, 9, 2}, Case{2, 3, 0}, Case{0, 0, 0}, Case{0, 8, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.numpat << " patches, " << c.extra_words << " words");
    start_case();
    RunWords run = small_run(1);
    for (int p = 1; p <= c.numpat; ++p) run.patch_names.push_back("P" + std::to_string(p));
    for (int k = 1; k <= 10 * c.numpat; ++k) run.patch_records.push_back(static_cast<float>(k));
    for (int e = 1; e <= c.entries; ++e) {
      run.coval_patches.push_back(static_cast<float>(e));
      run.coval_values.push_back(10.0f * static_cast<float>(e));
      run.coval_values.push_back(-10.0f * static_cast<float>(e));
    }
    BrxdatLines file;
    add_run(file, run);
    open(file);
    const int32_t first = PATCH_BLOCK_FIRST;
    const int32_t last = first + 10 * c.numpat + c.extra_words - 1;
    // Marks the block and the word after it, so that words the reader should not touch can be
    // recognised. In the first case the entries fill 120 to 127, and both 128, the word left over,
    // and 129, beyond the block, must keep the mark.
    for (int32_t k = first; k <= last + 1; ++k) F[k] = -5.0f;

    RDDF10(1, 0, 0);
    RDDF10(2, first, last);
    // The next group read is the first fraction array: nothing more and nothing less was read.
    RDDF10(3, fraction_first(0), fraction_first(0));

    ASSERT_EQ(LSWEEP, 50) << ::testing::PrintToString(window_lines());
    EXPECT_EQ(F[fraction_first(0)], 1.0f);
    for (int k = 0; k < 10 * c.numpat; ++k) EXPECT_EQ(F[first + k], static_cast<float>(k + 1));
    const int32_t base = first + 10 * c.numpat;
    for (int e = 0; e < c.entries; ++e) {
      EXPECT_EQ(F[base + 4 * e], static_cast<float>(e + 1));
      EXPECT_EQ(F[base + 4 * e + 1], 10.0f * static_cast<float>(e + 1));
      EXPECT_EQ(F[base + 4 * e + 2], -10.0f * static_cast<float>(e + 1));
      EXPECT_EQ(F[base + 4 * e + 3], 0.0f);
    }
    for (int32_t k = base + 4 * c.entries; k <= last + 1; ++k) EXPECT_EQ(F[k], -5.0f) << k;
  }
}

// Each record of a run cut off or spoiled in its first line: the record's message, to the
// window as a WRTX40 line and to the result file as a list-directed line.
TEST_F(RunDataReader, EachRecordsReadErrorHasItsMessage) {
  struct Case {
    int record;
    const char* message;
    const char* result_message;  // when it differs
    bool spoilable;              // names and text lines read whatever they hold
  };
  // The window and the result file word the COVAL and fraction errors differently, hence the extra
  // column. The four fraction records share one message.
  const Case cases[] = {
      {1, "RDDF10: Error reading LDATA", nullptr, true},
      {2, "RDDF10: Error reading IDATA", nullptr, true},
      {3, "RDDF10: Error reading NHDATA", nullptr, false},
      {4, "RDDF10: Error reading RDATA", nullptr, true},
      {5, "RDDF10: Error reading mask array (NPHI)", nullptr, true},
      {6, "RDDF10: Error reading ITERMS ... IPRN", nullptr, true},
      {7, "RDDF10: Error reading variable NAMEs", nullptr, false},
      {8, "RDDF10: Error reading DTFALS ... FIINIT", nullptr, true},
      {9, "RDDF10: Error reading PHINT ... CINT", nullptr, true},
      {10, "RDDF10: Error reading EX data (DISTIL=T)", nullptr, true},
      {11, "RDDF10: Error reading LDEB", nullptr, true},
      {12, "RDDF10: Error reading IDEB", nullptr, true},
      {13, "RDDF10: Error reading NHDEB", nullptr, false},
      {14, "RDDF10: Error reading RDEB", nullptr, true},
      {15, "RDDF10: Error reading DBGPHI", nullptr, true},
      {16, "RDDF10: Error reading mask array (xSGs)", nullptr, true},
      {17, "RDDF10: Error reading ISG", nullptr, true},
      {18, "RDDF10: Error reading CSG", nullptr, false},
      {19, "RDDF10: Error reading RSG", nullptr, true},
      {20, "RDDF10: Error reading SPEDAT count", nullptr, true},
      {21, "RDDF10: Error reading SPEDAT entries", nullptr, false},
      {22, "RDDF10: Error reading mask array (xGs)", nullptr, true},
      {23, "RDDF10: Error reading IG", nullptr, true},
      {24, "RDDF10: Error reading CG", nullptr, false},
      {25, "RDDF10: Error reading RG", nullptr, true},
      {26, "RDDF10: Error reading PATCH names", nullptr, false},
      {27, "RDDF10: Error reading PATCH data", nullptr, true},
      {28, "RDDF10: Error reading COVAL data (1)", "RDDF10: Error reading data (1)", true},
      {29, "RDDF10: Error reading COVAL data (2)", "RDDF10: Error reading data (2)", true},
      {30, "RDDF10: Error reading COVAL data (3)", "RDDF10: Error reading data (3)", true},
      {31, "RDDF10: Error reading COVAL data (3)", "RDDF10: Error reading data (3)", true},
      {32, "RDDF10: Error reading COVAL data (3)", "RDDF10: Error reading data (3)", true},
      {33, "RDDF10: Error reading COVAL data (3)", "RDDF10: Error reading data (3)", true},
  };
  // The full run is needed here because it has all 33 records, so that every row of the table
  // finds the line it is to damage.
  const RunWords run = full_run();
  for (const Case& c : cases) {
    for (const bool spoil : {false, true}) {
      if (spoil && !c.spoilable) continue;
      SCOPED_TRACE(::testing::Message() << "record " << c.record
                                        << (spoil ? " spoiled" : " cut off"));
      start_case();
      BrxdatLines file;
      add_run(file, run);
      std::vector<std::string> lines = file.lines();
      // There are this many lines before the record. Cutting the file to that length makes it end
      // just before the record, and for record 1 leaves an empty file.
      const std::size_t at = file.start_of(c.record);
      if (spoil) {
        lines[at] = "?";
      } else {
        lines.resize(at);
      }
      open(lines);

      read_run(run, 4);
      EXPECT_EQ(LSWEEP, -999);
      // The message, then where the read stopped: the spoiled line's first field, or the line
      // after which the file ends.
      const std::vector<std::string> shown = window_lines();
      ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
      EXPECT_EQ(shown[0], wrtx40(c.message));
      const std::string place = shown[1];
      if (spoil) {
        // The line's number, followed by its columns or the value's name.
        const std::string number = ", line " + std::to_string(at + 1);
        const std::size_t after = place.find(number) + number.size();
        ASSERT_LT(after, place.size()) << place;
        EXPECT_TRUE(place[after] == ',' || place[after] == ' ') << place;
        expect_place(place, {"\"?\" does not convert."});
      } else {
        expect_place(place, {at == 0 ? " is empty." : " ends after line " + std::to_string(at) + "."});
      }
      // The next call does not read on from inside the run; at the end of the file there is
      // nothing left to lose the place in.
      const bool at_end = c.record == 1 && !spoil;
      RDDF10(1, 0, 0);
      EXPECT_EQ(LSWEEP, -999);
      const std::string result = c.result_message != nullptr ? c.result_message : c.message;
      if (at_end) {
        EXPECT_EQ(window_lines().back(), place);
        EXPECT_EQ(result_lines(), (std::vector<std::string>{" " + result, place, " " + result, place}));
      } else {
        EXPECT_EQ(window_lines().back(), wrtx40(POSITION_LOST));
        EXPECT_EQ(result_lines(), (std::vector<std::string>{" " + result, place, " " + POSITION_LOST}));
      }
    }
  }
}

TEST_F(RunDataReader, CountsBeyondTheCompiledSizesStopTheRunWithTheDimensionReport) {
  struct Case {
    int word;  // IDAT word of the count
    int32_t value;
  };
  // Pairs of the IDAT word and the compiled size plus one: word 120 is NPHI with 150 places, word
  // 97 the patch names with 5000.
  const Case cases[] = {{120, 151}, {35, 101}, {36, 101}, {37, 151}, {38, 11},
                        {93, 101},  {94, 201}, {95, 201}, {96, 101}, {97, 5001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    start_case();
    RunWords run = small_run(1);
    run.var_mask.assign(3, false);
    // The count alone is too large; the masks stay short. The stop must come before the arrays are
    // read, so the rest of the file does not matter.
    run.count_override[c.word] = c.value;
    run.idat[22] = 2;  // NRUN: runs remain, so only this run ends
    BrxdatLines file;
    add_run(file, run);
    open(file);

    // Without an exception the code stays 0 and the check for 2 below fails, so no separate check
    // that a stop happened is needed.
    int32_t code = 0;
    try {
      RDDF10(1, 0, 0);
    } catch (const RunStop& stop) {
      code = stop.code;
    }
    EXPECT_EQ(code, 2);

    std::vector<int32_t> w = idat_words(run);
    // idat_words() returns the words without element 0; putting one in front makes w[k] the word
    // IDAT(k) again.
    w.insert(w.begin(), 0);
    char counts[2][80];
    std::snprintf(counts[0], 80, " NPHI:%4d NLSG:%4d NISG:%4d NRSG:%4d NCSG:%4d", w[120], w[35],
                  w[36], w[37], w[38]);
    std::snprintf(counts[1], 80, " NLG:%4d NIG:%4d NRG:%4d NCG:%4d NPNAM:%5d", w[93], w[94],
                  w[95], w[96], w[97]);
    EXPECT_EQ(window_lines(),
              (std::vector<std::string>{
                  wrtx40("DIMENSION OF A USER-DIMENSIONABLE ARRAY"),
                  wrtx40("IS SMALLER THAN THAT SET IN QUINTAREL"), wrtx40(" BRAXO:"),
                  " NPHI: 150 NLSG: 100 NISG: 100 NRSG: 150 NCSG:  10",
                  " NLG: 100 NIG: 200 NRG: 200 NCG: 100 NPNAM: 5000", wrtx40(" QUINTAREL:"),
                  counts[0], counts[1]}));

    RDDF10(1, 0, 0);
    // The stop came inside the run, so the reader's place is lost and a caller that carries on
    // after the exception gets no data from the middle of a run.
    EXPECT_EQ(window_lines().back(), wrtx40(POSITION_LOST));
    EXPECT_EQ(LSWEEP, -999);
  }
}

TEST_F(RunDataReader, CountsAtTheCompiledSizesAreRead) {
  RunWords run = small_run(1);
  run.var_mask.assign(MAX_NPHI, false);
  // Just the last entry is marked in this mask and in those below, so the one value in the record
  // must land in the last slot of its block. LSG and LG have no mask and are set throughout.
  run.var_mask.back() = true;
  run.lsg.assign(MAX_NLSG, true);
  run.isg_mask.assign(MAX_NISG, false);
  run.rsg_mask.assign(MAX_NRSG, false);
  run.csg_mask.assign(MAX_NCSG, false);
  run.isg_mask.back() = run.rsg_mask.back() = run.csg_mask.back() = true;
  run.lg.assign(MAX_NLG, true);
  run.ig_mask.assign(MAX_NIG, false);
  run.rg_mask.assign(MAX_NRG, false);
  run.cg_mask.assign(MAX_NCG, false);
  run.ig_mask.back() = run.rg_mask.back() = run.cg_mask.back() = true;
  run.count_override[97] = MAX_NPNAM;
  for (int p = 1; p <= MAX_NPNAM; ++p) run.patch_names.push_back("P" + std::to_string(p));
  // Ten words per patch make 50000 words, from F(100) to F(50099). The fraction arrays of
  // read_run() fall inside that range, so this test compares settings and names and not the patch
  // words.
  run.patch_records.assign(10 * MAX_NPNAM, 1.0f);
  BrxdatLines file;
  add_run(file, run);
  open(file);

  read_run(run, 3);

  ASSERT_EQ(LSWEEP, 50) << ::testing::PrintToString(window_lines());
  EXPECT_EQ(NAME[MAX_NPHI], name_of(MAX_NPHI));
  EXPECT_EQ(ISG[MAX_NISG], isg_of(MAX_NISG));
  EXPECT_EQ(RSG[MAX_NRSG], rsg_of(MAX_NRSG));
  EXPECT_EQ(CSG[MAX_NCSG], csg_of(MAX_NCSG));
  EXPECT_EQ(IG[MAX_NIG], ig_of(MAX_NIG));
  EXPECT_EQ(RG[MAX_NRG], rg_of(MAX_NRG));
  EXPECT_EQ(CG[MAX_NCG], cg_of(MAX_NCG));
  EXPECT_TRUE(LSG[MAX_NLSG]);
  EXPECT_TRUE(LG[MAX_NLG]);
  EXPECT_EQ(NAMPAT[MAX_NPNAM], "P5000");
}

TEST_F(RunDataReader, CorruptCountsAreRefusedBeforeAnyArrayIsRead) {
  struct Case {
    int word;
    int32_t value;
    const char* message;
  };
  const Case cases[] = {
      {120, -1, "RDDF10: Negative array count in IDATA"},
      {35, -1, "RDDF10: Negative array count in IDATA"},
      {36, -2, "RDDF10: Negative array count in IDATA"},
      {37, -1, "RDDF10: Negative array count in IDATA"},
      {38, -1, "RDDF10: Negative array count in IDATA"},
      {93, -1, "RDDF10: Negative array count in IDATA"},
      {94, -1, "RDDF10: Negative array count in IDATA"},
      {95, -1, "RDDF10: Negative array count in IDATA"},
      {96, -1, "RDDF10: Negative array count in IDATA"},
      {71, -1, "RDDF10: Negative array count in IDATA"},
      // The patch-name table holds 5000 names, whatever NPNAM1 says.
      {71, MAX_NPNAM + 1, "RDDF10: Too many patches (NUMPAT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "IDAT(" << c.word << ") = " << c.value);
    start_case();
    RunWords run = small_run(1);
    run.count_override[c.word] = c.value;
    run.count_override[97] = MAX_NPNAM;
    BrxdatLines file;
    add_run(file, run);
    open(file);
    // Marks the table so that a refusal made too late, after names were stored, would show.
    for (int n = 1; n <= MAX_NPNAM; ++n) NAMPAT[n] = "KEEP";

    RDDF10(1, 0, 0);

    // A refused count is not a failed read: there is one message and no line naming a place in the
    // file.
    expect_failure(c.message);
    EXPECT_EQ(NAMPAT[1], "KEEP");
    EXPECT_EQ(NAME[1], "");  // the variables were not reached
  }
}

TEST_F(RunDataReader, NamedDataBeyondTheTableCapacityIsReportedAndNotRead) {
  RunWords run = small_run(1);
  run.named_data = true;
  // The count is one more than the table holds, although a single entry follows. The refusal must
  // rest on the count, before the old entry in SPEDAT(1) is replaced.
  run.count_override[0] = NSPM + 1;
  run.spedat = {"NEW       ENTRY          I  1"};
  BrxdatLines file;
  add_run(file, run);
  open(file);
  SPEDAT[1] = "OLD";

  RDDF10(1, 0, 0);

  EXPECT_EQ(LSWEEP, -999);
  EXPECT_EQ(SPEDAT[1], "OLD");
  EXPECT_LE(NSPDAT, NSPM);
  EXPECT_EQ(window_lines(), (std::vector<std::string>{
                                wrtx40("RDDF10: Too many SPEDAT entries. Please"),
                                wrtx40("        increase NSPM in MAIN and"),
                                wrtx40("        rebuild BRAXO. Minimum size is:"),
                                "     NSPM=    5001"}));
  RDDF10(1, 0, 0);
  EXPECT_EQ(window_lines().back(), wrtx40(POSITION_LOST));
  // The result file gets the same report in its own form: the last line is spaced differently, and
  // the texts are not set to the right.
  EXPECT_EQ(result_lines(), (std::vector<std::string>{
                                " RDDF10: Too many SPEDAT entries. Please",
                                "         increase NSPM in MAIN and",
                                "         rebuild BRAXO. Minimum size is:",
                                " NSPM =         5001", " " + POSITION_LOST}));
}

TEST_F(RunDataReader, NegativeNamedDataCountIsRefused) {
  RunWords run = small_run(1);
  run.named_data = true;
  run.count_override[0] = -1;
  BrxdatLines file;
  add_run(file, run);
  open(file);
  // A number of entries from before, which a refused count must not replace.
  NSPDAT = 3;

  RDDF10(1, 0, 0);

  expect_failure("RDDF10: Bad SPEDAT count");
  EXPECT_EQ(NSPDAT, 3);
}

TEST_F(RunDataReader, IndexRangesOutsideTheWorkArrayAreRefused) {
  struct Case {
    int mode;
    int32_t first, last;
    const char* message;
  };
  // In mode 2 the lower limit also depends on the patches: 100 to 118 is 19 words, and two patches
  // need 20. In mode 3 a last index two below the first is refused, as is a first index of 9.
  const Case cases[] = {
      {2, 5, 40, "RDDF10: Bad F index range for PATCH data"},                // guard words
      {2, NFDIM - 5, NFDIM + 20, "RDDF10: Bad F index range for PATCH data"},  // beyond F
      {2, 100, 118, "RDDF10: Bad F index range for PATCH data"},  // 19 words, 20 needed
      {3, 9, 12, "RDDF10: Bad F index range for fractions"},
      {3, NFDIM, NFDIM + 1, "RDDF10: Bad F index range for fractions"},
      {3, 200, 198, "RDDF10: Bad F index range for fractions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " " << c.first << ".." << c.last);
    start_case();
    RunWords run = small_run(1);
    run.patch_names = {"A", "B"};
    run.patch_records.assign(20, 3.0f);
    BrxdatLines file;
    add_run(file, run);
    open(file);
    RDDF10(1, 0, 0);
    ASSERT_EQ(LSWEEP, 50);
    // The guard words and the last word of F are marked just before the call, so that a write
    // outside the permitted range shows afterwards.
    fill_guard_words();
    F[NFDIM] = -5.0f;

    // The patch block comes before the fractions in the file, so it must be read first; without it
    // the mode 3 call would meet the wrong record.
    if (c.mode == 3) RDDF10(2, PATCH_BLOCK_FIRST, patch_block_last(run));
    ASSERT_TRUE(window_lines().empty());
    RDDF10(c.mode, c.first, c.last);

    expect_failure(c.message);
    EXPECT_TRUE(guard_words_intact());
    for (int32_t k = 10; k <= 300; ++k) {
      // In the mode 3 cases the words 100 to 119 were filled by the patch block that was read in
      // good order, so they are left out of the check.
      if (c.mode == 2 || k < PATCH_BLOCK_FIRST || k >= PATCH_BLOCK_FIRST + 20) {
        EXPECT_EQ(F[k], 0.0f) << k;
      }
    }
    EXPECT_EQ(F[NFDIM], -5.0f);
  }
}

TEST_F(RunDataReader, AfterAFailureInsideARunNothingIsReadUntilTheFileIsStartedAfresh) {
  RunWords run = full_run();
  BrxdatLines file;
  add_run(file, run);
  std::vector<std::string> lines = file.lines();
  // Record 8 is read by the mode 1 call, so the run breaks off there with the patch and fraction
  // records still unread.
  lines[file.start_of(8)] = "?";
  open(lines);
  RDDF10(1, 0, 0);
  ASSERT_EQ(LSWEEP, -999);

  for (int mode : {2, 3, 1}) {
    // Cleared before each call, so that the -999 seen afterwards was set by the refused call and
    // not left from the failure.
    LSWEEP = 0;
    RDDF10(mode, PATCH_BLOCK_FIRST, patch_block_last(run));
    EXPECT_EQ(LSWEEP, -999);
    EXPECT_EQ(window_lines().back(), wrtx40(POSITION_LOST));
  }
  EXPECT_EQ(F[PATCH_BLOCK_FIRST], 0.0f);
  // The read error and the line saying where, then one line for each refused call.
  EXPECT_EQ(window_lines().size(), 5u);

  open(file);  // opened again: the first record
  // Both steps are needed: opening the file again brings it to its first record, and this call
  // makes the reader forget that it lost its place. The count of window lines stays at 5, so the
  // second reading was silent.
  restart_run_data_file();
  read_run(run, 4);
  EXPECT_EQ(LSWEEP, 50);
  EXPECT_EQ(F[PATCH_BLOCK_FIRST], 1.0f);
  EXPECT_EQ(window_lines().size(), 5u);
}

TEST_F(RunDataReader, NoFileOnTheUnitIsAReadErrorEachTime) {
  FREFTB[10].LU = 0;
  // The second call gives the same error and not the message about a lost position, because no
  // record was read and there was no place to lose.
  for (int call = 1; call <= 2; ++call) {
    LSWEEP = 0;
    RDDF10(1, 0, 0);
    EXPECT_EQ(LSWEEP, -999);
    EXPECT_EQ(window_lines().back(), wrtx40("RDDF10: Error reading LDATA")) << call;
  }
}

TEST_F(RunDataReader, BlanksBeyondTheLastFieldAreIgnoredAndShortLinesReadBlanks) {
  RunWords run = small_run(1);
  run.var_mask = {true};
  BrxdatLines file;
  add_run(file, run);
  std::vector<std::string>& lines = file.lines();
  // Blanks after the last field are harmless even when they make the line longer than the 78
  // columns of a full one.
  lines[file.start_of(5)] += std::string(90, ' ');
  // Record 6 with its trailing zero fields left off: the line ends after ITERMS..ISLN.
  std::string& ints = lines[file.start_of(6)];
  // One variable gives six fields of ten columns. The first 50 columns keep five of them, and
  // IPRN, the sixth, falls in the missing part and reads as 0.
  ints = ints.substr(0, 50) + "   ";
  // NAME record: a name shorter than its field.
  lines[file.start_of(7)] = "V1";
  open(lines);

  read_run(run, 3);

  ASSERT_EQ(LSWEEP, 50) << ::testing::PrintToString(window_lines());
  EXPECT_EQ(ISLN[1], isln_of(1));
  EXPECT_EQ(IPRN[1], 0);
  EXPECT_EQ(NAME[1], "V1  ");
}

// A file cut inside a record, at its last line or before it: the record's error, never values
// made of the blanks of missing columns. Only a last line that holds all its fields is read,
// with or without its line end.
TEST_F(RunDataReader, AFileCutInsideARecordIsTheRecordsError) {
  RunWords run = small_run(1);
  // Six values fill the first line and the seventh stands alone on the second, which is also the
  // last line of the file. That makes it the line to cut.
  run.fractions[2] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 123.4567f};  // two lines
  BrxdatLines file;
  add_run(file, run);
  const std::vector<std::string> whole = file.lines();
  // Makes sure of the layout the cases rely on: a single field of 13 columns ends the file.
  ASSERT_EQ(whole.back(), " 1.234567E+02");
  const std::size_t z_first = file.start_of(32);
  ASSERT_EQ(z_first + 2, whole.size());
  // The file's text with its last line as given, ended by a line end or not.
  const auto text = [&whole](std::string_view last, bool line_end) {
    std::string t;
    for (std::size_t k = 0; k + 1 < whole.size(); ++k) t += whole[k] + "\n";
    return t + std::string(last) + (line_end ? "\n" : "");
  };
  const std::string fractions = "RDDF10: Error reading COVAL data (3)";
  const std::string fractions_result = "RDDF10: Error reading data (3)";

  {
    SCOPED_TRACE("last line whole without its line end");
    open_text(text(whole.back(), false));
    read_run(run, 3);
    EXPECT_NE(LSWEEP, -999);
    EXPECT_TRUE(window_lines().empty());
    EXPECT_EQ(F[fraction_first(2) + 6], 123.4567f);
  }
  struct Case {
    const char* what;
    std::string file;
    std::string message;
    std::string result_message;
    std::vector<std::string> place;
  };
  std::string without_rdat_line;
  // RDAT has 85 values on fifteen lines; the file ends after the fourteenth, which is complete.
  // The error must come from the missing line and not from a damaged one.
  for (std::size_t k = 0; k < file.start_of(4) + 14; ++k) without_rdat_line += whole[k] + "\n";
  // Where the read stopped: the last line, its first field (the fraction's seventh value) and what
  // it holds; or the line after which the file ends.
  const std::string last = "line " + std::to_string(whole.size());
  const std::string cut_field = last + ", columns 1-13";
  const std::string rdat_end = "ends after line " + std::to_string(file.start_of(4) + 14) + ".";
  const std::string z_end = "ends after line " + std::to_string(whole.size() - 1) + ".";
  // A short line within the file reads as if blanks followed, but the last line does not: "
  // 1.2345" could be the front part of a longer number, so it is refused with or without a line
  // end. An absent last line is reported by the line after which the file ends.
  const Case cases[] = {
      {"last line cut inside its number", text(" 1.2345", true), fractions, fractions_result,
       {cut_field, "the file ends in \"1.2345\"."}},
      {"the same without the line end", text(" 1.2345", false), fractions, fractions_result,
       {cut_field, "the file ends in \"1.2345\"."}},
      {"last line cut after its sign", text(" ", false), fractions, fractions_result,
       {cut_field, "the file ends in \"\"."}},
      {"fractions without their last line", text("", false), fractions, fractions_result,
       {z_end}},
      {"RDAT without its last line", without_rdat_line, "RDDF10: Error reading RDATA",
       "RDDF10: Error reading RDATA", {rdat_end}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_case();
    open_text(c.file);
    read_run(run, 3);
    expect_read_failure(c.message, c.result_message, c.place);
  }
}

// A real field holds the number written in it: an exponent in any of its forms, or none, when
// the field takes neither the scale factor of 1P6E13.6 nor implied decimals. Text that is no
// number stops the run naming the field.
TEST_F(RunDataReader, ARealFieldIsTheNumberWrittenInIt) {
  struct Case {
    const char* field;
    float value;                     // when it reads
    std::vector<std::string> place;  // when it stops
  };
  // The exponent may be written with E, e or D, or with its sign alone, as in 1.000000-3. A number
  // without an exponent is taken as it stands: 12.3456 is not divided by ten, and a plain 1 is 1.0
  // and not 0.000001. A blank field is 0.
  const Case cases[] = {
      {" 1.000000E-03", 1.0E-3f, {}},
      {" 1.000000e-03", 1.0E-3f, {}},
      {" 1.000000D-03", 1.0E-3f, {}},
      {"   1.000000-3", 1.0E-3f, {}},
      {"-2.500000E+01", -25.0f, {}},
      {"1.5E+02      ", 150.0f, {}},
      {"         1E-3", 1.0E-3f, {}},
      {"          1.0", 1.0f, {}},
      {"   0.00842615", 0.00842615f, {}},
      {"      12.3456", 12.3456f, {}},
      {"            1", 1.0f, {}},
      {"           -1", -1.0f, {}},
      {"    300.     ", 300.0f, {}},
      {"             ", 0.0f, {}},
      {"      1.0.0  ", 0.0f, {"line 1, columns 1-13", "\"1.0.0\" does not convert."}},
      {"      1.0E+0x", 0.0f, {"line 1, columns 1-13", "\"1.0E+0x\" does not convert."}},
      {"\t1.0", 0.0f, {"line 1, column 1: a tab instead of blanks."}},
  };
  constexpr int32_t first = FRACTIONS_FIRST;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.field)));
    start_case();
    // The file is this one line. Mode 3 can be called on it directly, because start_case() left
    // the reader with no run begun.
    open(std::vector<std::string>{c.field});
    // Marks the word, so that the 0 expected from the blank field must have been written by the
    // reader.
    F[first] = -7.0f;
    RDDF10(3, first, first);
    if (c.place.empty()) {
      EXPECT_NE(LSWEEP, -999) << ::testing::PrintToString(window_lines());
      EXPECT_EQ(F[first], c.value);
    } else {
      expect_read_failure("RDDF10: Error reading COVAL data (3)", "RDDF10: Error reading data (3)",
                          c.place);
    }
  }
}

// A tab, a byte outside ASCII and a control character shift or hide the columns: each is refused
// where it stands, in every kind of line, with the record's message and the line, the column and
// the value whose field holds it.
TEST_F(RunDataReader, ATabOrAByteOutsideAsciiIsRefusedWhereItStands) {
  struct Case {
    const char* what;
    int record;
    std::size_t line;    // within the record
    std::size_t column;  // 0-based
    std::size_t width;   // of the text replaced
    std::string typed;
    const char* message;
    std::string place;  // after the line's number
  };
  const std::string tab = "a tab instead of blanks.";
  // Columns are given from 0 here and from 1 in the message, so 50 becomes column 51. Fields are
  // found by counting: the fourth line of record 2 starts with IDAT(22), and its sixth field, from
  // column 51, is IDAT(27). The degree sign is two bytes, of which the first is reported.
  const Case cases[] = {
      {"a tab in LSWEEP's field", 2, 3, 50, 10, "\t50", "RDDF10: Error reading IDATA",
       ", column 51 (IDAT(27) LSWEEP): " + tab},
      {"a tab before a real", 4, 0, 13, 13, "\t1.0", "RDDF10: Error reading RDATA",
       ", column 14 (RDAT(2) GREAT): " + tab},
      {"a degree sign in the title", 3, 0, 1, 1, "\xC2\xB0", "RDDF10: Error reading NHDATA",
       ", column 2 (NHDAT(1)): byte 0xC2 is not ASCII."},
      {"a tab in the title", 3, 0, 4, 1, "\t", "RDDF10: Error reading NHDATA",
       ", column 5 (NHDAT(2)): " + tab},
      {"a byte outside ASCII in an integer", 2, 0, 8, 1, "\xB2", "RDDF10: Error reading IDATA",
       ", column 9 (IDAT(1) NX): byte 0xB2 is not ASCII."},
      {"a byte outside ASCII in a real", 4, 0, 20, 1, "\xE9", "RDDF10: Error reading RDATA",
       ", column 21 (RDAT(2) GREAT): byte 0xE9 is not ASCII."},
      {"a form feed among the logicals", 1, 1, 3, 1, "\f", "RDDF10: Error reading LDATA",
       ", column 4 (LDAT(82) MOVBFC): control character 0x0C."},
      {"a tab in a patch record", 27, 1, 7, 7, "\t2.", "RDDF10: Error reading PATCH data",
       // The line names the value; the column makes it longer than a message line.
       " (patch 2 OUTLET, word 2): " + tab},
      {"a byte outside ASCII in a named-data value", 21, 0, 30, 1, "\xE9",
       "RDDF10: Error reading SPEDAT entries", ", column 31: byte 0xE9 is not ASCII."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t line = read_full_run_edited(c.record, c.line, [&c](std::string& l) {
      // The new text may be shorter than what it replaces and pull the rest of the line to the
      // left. The refusal must name the tab or byte itself and not the fields that moved.
      l.replace(c.column, c.width, c.typed);
    });
    expect_read_failure(c.message, c.message, {", line " + std::to_string(line) + c.place});
  }
}

// Text beyond a line's last field was dropped without a word: a named-data value longer than its
// 40 columns, or a line shifted right by a column, which reads every field wrong. Each is
// refused with the line and the column where the text begins.
TEST_F(RunDataReader, TextBeyondTheLastFieldOfALineIsRefused) {
  // One blank in front pushes the last character of a full line past its last column. With seven
  // integers of ten columns, the final digit moves from column 70 to 71 and is the text that gets
  // reported.
  const auto shifted = [](std::string& line) { line.insert(0, " "); };
  struct Case {
    const char* what;
    int record;
    std::size_t line;  // within the record
    std::function<void(std::string&)> edit;
    const char* message;
    std::string place;
  };
  // The limit is the end of the line's own last field, not the full width of its format: 6 columns
  // for the second line of logicals, 13 for the single last real, 26 for two fractions. Blanks
  // before the extra text are passed over, so the comment after the logicals is reported at column
  // 10.
  const Case cases[] = {
      {"a named-data value past its 40 columns", 21, 1,
       // A source of 40 columns, then "+5" that the value cannot hold.
       [](std::string& l) { l = "SETB      ITEMB          R10*XG+1.0+1.0+1.0+1.0+1.0+1.0+1.0+1.0+1.+5"; },
       "RDDF10: Error reading SPEDAT entries", "column 67: text beyond column 66: \"+5\"."},
      {"a line of integers shifted right", 2, 0, shifted, "RDDF10: Error reading IDATA",
       "column 71: text beyond column 70: \"0\"."},
      {"the one-value last line of the reals shifted right", 4, 14, shifted,
       "RDDF10: Error reading RDATA", "column 14: text beyond column 13: \"1\"."},
      {"a comment after the logicals", 1, 1, [](std::string& l) { l += "   ! the run's switches"; },
       "RDDF10: Error reading LDATA", "column 10: text beyond column 6: \"! the run's ...\"."},
      {"a patch record shifted right", 27, 0, shifted, "RDDF10: Error reading PATCH data",
       "column 71: text beyond column 70: \".\"."},
      {"a fraction line shifted right", 30, 0, shifted, "RDDF10: Error reading COVAL data (3)",
       "column 27: text beyond column 26: \"0\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t line = read_full_run_edited(c.record, c.line, c.edit);
    // Record 30 is a fraction array, whose message in the result file is worded differently from
    // the one in the window.
    const std::string result =
        c.record == 30 ? "RDDF10: Error reading data (3)" : std::string(c.message);
    expect_read_failure(c.message, result, {", line " + std::to_string(line) + ", " + c.place});
  }
}

}  // namespace
}  // namespace braxo
