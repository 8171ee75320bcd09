// The numerical library's error-message package: XERROR, XERVAL and their helpers.
#include "chemlib/numeric/error_messages.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "chemlib/numeric/machine_constants.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

namespace {

// Characters of a message kept in the table and compared to tell messages apart.
constexpr std::size_t TABLE_TEXT_LENGTH = 20;
// XERTAB fills entries from the front and clears all of them together, so the entries in use form
// an unbroken run from the first. Its search and its summary loop both rely on that.
constexpr int TABLE_ENTRIES = 10;
// Characters of a message written on one line.
constexpr std::size_t LINE_PIECE = 72;

struct TableEntry {
  std::string text = std::string(TABLE_TEXT_LENGTH, ' ');
  int32_t NERR = 0;
  int32_t LEVEL = 0;
  int32_t COUNT = 0;  // 0: entry not in use
};

// Lives for the process: the summary table, the count of messages that found no entry, and the
// package's parameter words (1-based; word 0 unused).
struct MessagePackageState {
  std::array<TableEntry, TABLE_ENTRIES> table{};
  int32_t overflow = 0;
  std::array<int32_t, 10> words = {0, 0, 2, 0, 10, 1, 0, 0, 0, 0};
};

// The state is built on the first call, so a report made while another file's statics are being
// initialised still finds its table and parameter words ready.
MessagePackageState& package_state() {
  static MessagePackageState state;
  return state;
}

// The first 20 characters of a message, blank-padded.
std::string table_text(std::string_view messg) {
  std::string text(messg.substr(0, TABLE_TEXT_LENGTH));
  // Padding matters for messages under 20 characters: the stored text and the text compared with
  // it then have the same length.
  text.resize(TABLE_TEXT_LENGTH, ' ');
  return text;
}

// The output units with 0 replaced by the error-message unit.
int output_units(std::array<int32_t, 5>& units) {
  int32_t n = 0;
  XERUNT(units.data(), n);
  for (int k = 0; k < n; ++k)
    if (units[k] == 0) units[k] = I1MACH(4);
  // XERUNT keeps n within 0..5, which is why callers pass an array of five and loop to n without a
  // further check.
  return n;
}

// Widths of the value lines: the digits of the largest integer, and the decimal digits of a
// single-precision mantissa.
int integer_value_width() {
  // For a largest integer of 2147483647, log10 is about 9.33; adding 1 and truncating gives a
  // width of 10.
  return static_cast<int>(std::log10(static_cast<double>(I1MACH(9))) + 1.0);
}
int real_value_digits() {
  // Base 2 with 24 mantissa digits gives 2^24 = 16777216, whose log10 is about 7.22, so the result
  // is 8.
  return static_cast<int>(std::log10(std::pow(static_cast<double>(I1MACH(10)), I1MACH(11))) + 1.0);
}

// The lines after the message: its values and, in the long form, its error number.
void write_value_lines(int32_t NERR, int32_t NI, int32_t I1, int32_t I2, int32_t NR, float R1,
                       float R2, bool long_form) {
  const int isizei = integer_value_width();
  const int isizef = real_value_digits();
  const std::string integer_format =
      "(11X,'IN ABOVE MESSAGE, I',I1,'=',I" + std::to_string(isizei) + ")";
  // The ten extra columns hold the sign, leading zero, decimal point and exponent around the
  // digits: 8 digits give E18.8.
  const std::string real_format = "(11X,'IN ABOVE MESSAGE, R',I1,'=',E" +
                                  std::to_string(isizef + 10) + "." + std::to_string(isizef) + ")";
  const int32_t ints[2] = {I1, I2};
  const float reals[2] = {R1, R2};
  std::array<int32_t, 5> units{};
  const int n = output_units(units);
  for (int k = 0; k < n; ++k) {
    // The cap keeps the index inside the two-element array and the index field to one digit; a
    // zero or negative NI writes no value line.
    for (int i = 1; i <= std::min(NI, 2); ++i)
      recio::write_formatted(units[k], integer_format, {i, ints[i - 1]});
    for (int i = 1; i <= std::min(NR, 2); ++i)
      recio::write_formatted(units[k], real_format, {i, reals[i - 1]});
    if (long_form) recio::write_formatted(units[k], "(' ERROR NUMBER =',I10)", {NERR});
  }
}

// Writes through XERLIN instead of calling XERROR, so a rejected call neither re-enters XERVAL nor
// enters the table. Does not return, which XERVAL relies on after its argument test.
[[noreturn]] void invalid_input(int32_t lkntrl) {
  constexpr std::string_view text = "XERROR -- INVALID INPUT";
  if (lkntrl > 0) XERLIN("FATAL ERROR IN...", 17);
  XERLIN(text, static_cast<int32_t>(text.size()));
  if (lkntrl > 0) {
    XERDMP();
    XERLIN("JOB ABORT DUE TO FATAL ERROR.", 29);
    int32_t unused = 0;
    // A length of 0 selects the summary that also clears the counts, unlike the -1 passed by
    // XERVAL.
    XERTAB(" ", 0, 0, 0, unused);
  }
  XERSTP(text, static_cast<int32_t>(text.size()));
}

// Indexed by LEVEL + 1, so the order must follow the levels from -1 upwards.
constexpr std::array<std::string_view, 4> INTRODUCTIONS = {
    "WARNING MESSAGE...THIS MESSAGE WILL ONLY BE PRINTED ONCE.",  // level -1
    "WARNING IN...",                                              // level 0
    "RECOVERABLE ERROR IN...",                                    // level 1
    "FATAL ERROR IN...",                                          // level 2
};

}  // namespace

void XERROR(std::string_view MESSG, int32_t NMESSG, int32_t NERR, int32_t LEVEL) {
  XERVAL(MESSG, NMESSG, NERR, LEVEL, 0, 0, 0, 0, 0.0f, 0.0f);
}

void XERVAL(std::string_view MESSG, int32_t NMESSG, int32_t NERR, int32_t LEVEL, int32_t NI,
            int32_t I1, int32_t I2, int32_t NR, float R1, float R2) {
  int32_t LKNTRL = XERPAR(2, 0, false);
  const int32_t MAXMES = XERPAR(4, 0, false);
  // Must come before the rest: LEVEL later indexes INTRODUCTIONS, and a length of 0 or less would
  // make XERTAB print the summary instead of recording the message.
  if (NMESSG <= 0 || NERR == 0 || LEVEL < -1 || LEVEL > 2) invalid_input(LKNTRL);

  XERPAR(1, NERR, true);
  int32_t KOUNT = 0;
  // KOUNT includes the present occurrence, so it is 1 the first time. It is counted even if the
  // message is then not printed.
  XERTAB(MESSG, NMESSG, NERR, LEVEL, KOUNT);

  // The hook sees copies; whatever it does to them, the caller's message is what is printed.
  {
    const std::string copy = table_text(MESSG);
    XERUSR(copy, NMESSG, NERR, LEVEL, LKNTRL);
  }
  // Clamped after the hook because the hook receives LKNTRL by reference. It is a local copy, so
  // parameter word 2 keeps its value for later messages.
  LKNTRL = std::clamp(LKNTRL, -2, 2);
  const int32_t MKNTRL = std::abs(LKNTRL);

  // With MAXMES = 10, a level 0 message is printed for counts 1 to 10 and dropped from the 11th;
  // level -1 stops after min(1, 10) = 1. A level 1 message is limited only when MKNTRL is 1, and
  // max(1, MAXMES) lets the first fatal message through even if MAXMES is 0.
  const bool printed_enough =
      (LEVEL == -1 && KOUNT > std::min(1, MAXMES)) || (LEVEL == 0 && KOUNT > MAXMES) ||
      (LEVEL == 1 && KOUNT > MAXMES && MKNTRL == 1) || (LEVEL == 2 && KOUNT > std::max(1, MAXMES));
  // A control value of 0 silences levels below 2; a fatal message still appears, but in the short
  // form.
  const bool quiet = LEVEL < 2 && LKNTRL == 0;
  if (!quiet && !printed_enough) {
    if (LKNTRL > 0) {
      XERLIN(" ", 1);
      const std::string_view intro = INTRODUCTIONS[LEVEL + 1];
      XERLIN(intro, static_cast<int32_t>(intro.size()));
    }
    XERLIN(MESSG, NMESSG);
    write_value_lines(NERR, NI, I1, I2, NR, R1, R2, LKNTRL > 0);
    if (LKNTRL > 0) XERDMP();
  }

  const bool fatal = LEVEL == 2 || (LEVEL == 1 && MKNTRL == 2);
  if (!fatal) return;
  // Suppressing the print does not prevent the stop: past the limit the closing line and summary
  // are skipped, yet XERSTP is still reached.
  if (LKNTRL > 0 && KOUNT <= std::max(1, MAXMES)) {
    if (LEVEL == 1)
      XERLIN("JOB ABORT DUE TO UNRECOVERED ERROR.", 35);
    else
      XERLIN("JOB ABORT DUE TO FATAL ERROR.", 29);
    int32_t unused = 0;
    XERTAB(" ", -1, 0, 0, unused);
  }
  XERSTP(MESSG, NMESSG);
}

void XERTAB(std::string_view MESSG, int32_t NMESSG, int32_t NERR, int32_t LEVEL, int32_t& ICOUNT) {
  MessagePackageState& state = package_state();
  if (NMESSG > 0) {
    const std::string text = table_text(MESSG);
    for (TableEntry& entry : state.table) {
      // Testing for a free entry before comparing is sound because no used entry lies beyond a
      // free one. It also keeps text left over from a cleared table from matching.
      if (entry.COUNT == 0) {
        entry.text = text;
        entry.NERR = NERR;
        entry.LEVEL = LEVEL;
        entry.COUNT = 1;
        ICOUNT = 1;
        return;
      }
      // Messages that differ only after their 20th character share one count if NERR and LEVEL
      // agree.
      if (entry.text == text && entry.NERR == NERR && entry.LEVEL == LEVEL) {
        ICOUNT = ++entry.COUNT;
        return;
      }
    }
    // Reached when all ten entries are taken by other messages. The count of 1 makes each such
    // occurrence look like a first one to XERVAL's print limit.
    ++state.overflow;
    ICOUNT = 1;
    return;
  }

  // The first entry alone shows whether the table is empty, and overflow can be non-zero only when
  // the table is full. ICOUNT is left unchanged on the summary path.
  if (state.table[0].COUNT == 0) return;
  std::array<int32_t, 5> units{};
  const int n = output_units(units);
  for (int k = 0; k < n; ++k) {
    recio::write_line(units[k], "0          ERROR MESSAGE SUMMARY");
    recio::write_line(units[k], " MESSAGE START             NERR     LEVEL     COUNT");
    for (const TableEntry& entry : state.table) {
      if (entry.COUNT == 0) break;
      recio::write_formatted(units[k], "(1X,A20,3I10)",
                             {entry.text, entry.NERR, entry.LEVEL, entry.COUNT});
    }
    if (state.overflow != 0)
      recio::write_formatted(units[k], "('0OTHER ERRORS NOT INDIVIDUALLY TABULATED=',I10)",
                             {state.overflow});
    recio::write_line(units[k], " ");
  }
  // Clearing waits until the unit loop has finished, so each unit receives the same summary.
  if (NMESSG == 0) {
    for (TableEntry& entry : state.table) entry.COUNT = 0;
    state.overflow = 0;
  }
}

void XERLIN(std::string_view MESSG, int32_t /*NMESSG*/) {
  if (MESSG.empty()) return;
  std::array<int32_t, 5> units{};
  const int n = output_units(units);
  for (int k = 0; k < n; ++k) {
    // A text of 100 characters gives lines of 72 and 28; substr shortens the last piece by itself.
    for (std::size_t first = 0; first < MESSG.size(); first += LINE_PIECE) {
      std::string line = " ";
      line += MESSG.substr(first, LINE_PIECE);
      recio::write_line(units[k], line);
    }
  }
}

void XERUNT(int32_t* IUNITA, int32_t& N) {
  N = std::clamp(XERPAR(5, 0, false), 0, 5);
  if (N >= 1) IUNITA[0] = XERPAR(3, 0, false);
  // The second unit (k = 2) comes from word 6 and the fifth from word 9, the last word XERPAR
  // accepts.
  for (int32_t k = 2; k <= N; ++k) IUNITA[k - 1] = XERPAR(k + 4, 0, false);
}

int32_t XERPAR(int32_t IWHICH, int32_t IVALUE, bool ISET) {
  if (IWHICH < 1 || IWHICH > 9) return 0;
  int32_t& word = package_state().words[IWHICH];
  // Copied before the store, so a setting call returns the previous value.
  const int32_t value = word;
  if (ISET) word = IVALUE;
  return value;
}

void XERSTP(std::string_view /*MESSG*/, int32_t /*NMESSG*/) { immediate_stop(); }

void XERDMP() {}

void XERUSR(std::string_view /*MESSG*/, int32_t /*NMESSG*/, int32_t /*NERR*/, int32_t /*LEVEL*/,
            int32_t& /*KONTRL*/) {}

}  // namespace braxo
