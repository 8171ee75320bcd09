// The readers of PREFIX, CONFIG and the reference file.
#include "control/env/settings_files.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/env/configuration_texts.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/settings_ini.hpp"
#include "util/messages/stop.hpp"
#include "control/version.hpp"
#include "platform/gui/message_box.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array_size.hpp"
#include "util/misc/comparisons.hpp"
#include "window/console/graphics_state.hpp"
#include "util/messages/text_window.hpp"
#include "window/console/window_title.hpp"

namespace braxo {

namespace {

// Reads the installation's settings from three files in turn, all through reference 1 and unit 7.
// PREFIX names CONFIG and can name the reference file; CONFIG supplies the path pieces, delimiter
// and record-length factors needed to find and parse that file, whose lines fill FREFTB and
// ALTNTB. CONFGZZ resets the shared tables and settings and then calls the readers in this order,
// which cannot be changed. Each line is squeezed by read_settings_line and passed to prefix_key,
// config_key or RDFREF. Bad values end in settings_stop, mostly by way of CFGERR, which adds the
// file and line.
constexpr int32_t SETTINGS_REF = 1;
constexpr int32_t SETTINGS_UNIT = 7;
constexpr int32_t MESSAGE_UNIT = 6;
constexpr std::size_t LINE_WIDTH = 80;
constexpr std::string_view NOTSET = "NOTSET";

// Error codes of CFGERR raised by the readers.
constexpr int32_t UNREADABLE_NUMBER = 7;
constexpr int32_t REFERENCE_OUT_OF_RANGE = 9;
constexpr int32_t BAD_RECORD_LENGTH = 13;
constexpr int32_t DOT_DELIMITER = 14;

// Indexed by error code, with entry 0 blank so that codes start at 1. The number opening a text is
// not its code: code 7 gives the text that begins with 991.
constexpr std::array<std::string_view, 15> CFGERR_MESSAGES = {
    "",
    "990 READ ERROR IN CONFIG OR PREFIX FILE.",
    "996 ARGUMENT OR DELIMITER MISSING.",
    "994 FILE NAME.GT. 48 CHARACTERS.",
    "998 LENREC ONLY VALID IN 7TH COLUMN.",
    "985 ILLEGAL USE OF N.M CONSTRUCT.",
    "986 . IN WRONG POSITION.",
    "991 ERROR IN INTERNAL READ.",
    "997 LU=7 RESERVED FOR CONFIG.",
    "989 IREF OUT OF RANGE.",
    "995 ARGUMENT MISSING.",
    "993 ARGUMENT OR DELIMITER MISSING.",
    "992 ARGUMENT OR DELIMITER MISSING.",
    "999 CHECK RHS OF NBYT OR LENREC.",
    "987 . IS AN ILLEGAL DELIMITER."};

// The physical line of the settings file being read, for the messages of its key values.
int32_t settings_line_number = 0;

// One line of a settings file: its first 80 characters (blank-padded), and the squeezed text S
// of its non-blank characters with length L.
struct SettingsLine {
  std::string raw;
  std::string S;
  // Equals the size of S after reading; the key routines take it as the end of the value.
  int32_t L = 0;
  // The asterisk counts in the first column only. raw is always filled to 80 characters after a
  // read, so front() has something to look at.
  bool skipped() const { return trim_right(raw).empty() || raw.front() == '*'; }
};

bool read_settings_line(SettingsLine& line) {
  std::string text;
  // A status other than OK ends the reading, not the end of the file alone.
  if (recio::read_line(SETTINGS_UNIT, text) != recio::IO_OK) return false;
  // Blank and comment lines are counted too, so the number in an error message matches the file.
  ++settings_line_number;
  line.raw.assign(text, 0, std::min(text.size(), LINE_WIDTH));
  line.raw.resize(LINE_WIDTH, ' ');
  // SQZTXT works in a buffer of the full width; the cut to L follows. "  NPLOT = 5" becomes
  // "NPLOT=5" with L = 7.
  line.S.assign(LINE_WIDTH, ' ');
  SQZTXT(line.raw, static_cast<int32_t>(LINE_WIDTH), line.S, line.L);
  line.S.resize(static_cast<std::size_t>(line.L));
  return true;
}

void echo_line(const SettingsLine& line) {
  if (prefix_settings.echo) recio::write_list(MESSAGE_UNIT, {trim_right(line.raw)});
}

// S from its character `from` (1-based) on.
std::string_view tail(std::string_view s, std::size_t from) {
  // from must be at least 1; a start past the end gives an empty text. In "CONFIG=abc" the value
  // starts at character 8, so tail(S, 8) is "abc".
  return from - 1 < s.size() ? s.substr(from - 1) : std::string_view();
}

bool has_code(std::string_view s, std::string_view code, std::string_view suffix) {
  // The length test must come first, because substr throws when its start lies past the end.
  return s.size() >= 6 && text_equal(s.substr(0, 3), code) && s.substr(3, 3) == suffix;
}

// A whole number read "(I10)" from at most the first ten characters of a field.
bool read_i10(std::string_view field, int32_t& value) {
  // A field that cannot be read leaves false as the result, and the callers turn that into a stop
  // with the line's number.
  value = 0;
  return recio::read_internal(field.substr(0, std::min<std::size_t>(field.size(), 10)), "(I10)",
                              {value}) == recio::IO_OK;
}

// A count of words written as decimal digits, or -1 for a text that is none (empty, a sign,
// other characters); a count beyond any work array's reads as the largest int64_t.
int64_t whole_word_count(std::string_view text) {
  if (text.empty()) return -1;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    // The limit is tested before multiplying, so value * 10 + 9 still fits. Once INT64_MAX is
    // reached it stays there, while later characters are still checked to be digits.
    value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + (c - '0');
  }
  return value;
}

// CONFGZZ sets settings_program before a reader runs and uses row 0 for a program number outside
// the table.
const ProgramRow& program_row() { return PROGRAM_TABLE[settings_program]; }

// ---- PREFIX --------------------------------------------------------------------------------
void prefix_key(const SettingsLine& line) {
  const std::string_view S = line.S;
  const int32_t L = line.L;
  PrefixSettings& p = prefix_settings;
  // Lines without an equals sign, and keys that match nothing below, are passed over without a
  // message.
  if (S.find('=') == std::string_view::npos) return;
  if (S.starts_with("CONFIG")) {
    // The key and its equals sign take seven characters, so the value starts at the eighth. The
    // other six-letter keys here work the same way.
    p.CONFIG = tail(S, 8);
    return;
  }
  // Replaces the default name of the reference file that CONFGZZ put in.
  if (has_code(S, program_row().upper.view(), "CON")) {
    p.reference_file = tail(S, 8);
    return;
  }
  if (S.starts_with("VDUNAM")) {
    p.VDUNAM = tail(S, 8);
    return;
  }
  if (S.starts_with("PLTNAM")) {
    p.PLTNAM = tail(S, 8);
    return;
  }
  if (S.starts_with("COLDAT")) {
    p.COLDAT = tail(S, 8);
    return;
  }
  // The equals sign is part of each key. It keeps "NPHI=" from matching an "NPHIDA=" line, and it
  // makes the key's size the offset at which KEYINT finds the value.
  const std::pair<std::string_view, int32_t*> integers[] = {
      {"NPLOT=", &p.NPLOT}, {"NTABLE=", &p.NTABLE}, {"NPHIDA=", &p.NPHIDA},
      {"NXYZDA=", &p.NXYZDA}, {"NPHI=", &p.NPHI},   {"NXYZ=", &p.NXYZ},
      {"NDF09=", &p.NDF09}, {"NDF12=", &p.NDF12}};
  for (const auto& [key, word] : integers) {
    if (S.starts_with(key)) {
      *word = KEYINT(S, L, static_cast<int32_t>(key.size()));
      return;
    }
  }
  const std::pair<std::string_view, bool*> logicals[] = {
      {"DBGFIL=", &p.DBGFIL}, {"DBGVGI=", &p.DBGVGI}, {"IPRE=", &p.IPRE},
      {"PHIDA=", &p.PHIDA},   {"XYZDA=", &p.XYZDA},   {"DF09US=", &p.DF09US},
      {"LPHI=", &p.LPHI},     {"LXYZ=", &p.LXYZ},     {"VQXHLP=", &p.VQXHLP}};
  for (const auto& [key, word] : logicals) {
    if (S.starts_with(key)) {
      *word = KEYLOG(S, L, static_cast<int32_t>(key.size()));
      return;
    }
  }
}

void read_prefix() {
  OPENRQ(SETTINGS_REF);
  settings_line_number = 0;
  SettingsLine line;
  while (read_settings_line(line)) {
    if (line.skipped()) continue;
    // Looked for in the unsqueezed line, so it must stand in lower case in the first column.
    // Echoing starts with the line after it and carries on through CONFIG.
    if (line.raw.starts_with("debug")) {
      prefix_settings.echo = true;
      recio::write_list(MESSAGE_UNIT, {"The following settings are made in PREFIX"});
      continue;
    }
    echo_line(line);
    prefix_key(line);
  }
  CLOSEF(SETTINGS_REF);
  // CONFGZZ puts NOTSET in both names before the reading; finding it still there means that no
  // line supplied the name.
  if (prefix_settings.CONFIG == NOTSET)
    settings_stop({" CONFIG file has not been designated in PREFIX"});
  if (prefix_settings.COLDAT == NOTSET)
    settings_stop({" COLDAT file has not been designated in PREFIX"});
}

// ---- CONFIG --------------------------------------------------------------------------------
void config_key(const SettingsLine& line, int32_t lineno) {
  const std::string_view S = line.S;
  const int32_t L = line.L;
  ConfigSettings& c = config_settings;
  if (S.find('=') == std::string_view::npos) return;
  // Only the running program's own prefix line is taken; those of other programs match no key and
  // are ignored.
  if (has_code(S, program_row().upper.view(), "PRE")) {
    c.program_prefix = tail(S, 8);
    return;
  }
  if (S.starts_with("DELIM=")) {
    // S holds no blanks, so a key with nothing after it leaves a blank as the delimiter.
    c.DELIM = S.size() > 6 ? S[6] : ' ';
    // RDFREF needs the point to split an alternative such as 12.3, so it cannot separate fields as
    // well.
    if (c.DELIM == '.') CFGERR(SETTINGS_REF, DOT_DELIMITER, lineno, line.raw, 0);
    return;
  }
  if (S.starts_with("LENREC=")) {
    c.LENREC = KEYINT(S, L, 7);
    return;
  }
  if (S.starts_with("NBYT=")) {
    c.NBYT = KEYINT(S, L, 5);
    return;
  }
  if (S.starts_with("NFDIM=")) {
    // The work array's ceiling may only be lowered here: F is reserved at the build's as the
    // program starts. The value is taken whole, so that a number beyond the integer range or
    // with text after it gets the same words as one outside the range.
    const std::string_view text = L > 6 ? S.substr(6, static_cast<std::size_t>(L - 6)) : "";
    const int64_t words = whole_word_count(text);
    // One range test serves for every bad value: a text that is no number arrives as -1, and an
    // oversized number arrives as INT64_MAX.
    if (words < NFDIM_SMALLEST || words > NFDIM_BUILD) {
      settings_stop({" NFDIM=" + std::string(text) + " on line " + std::to_string(lineno) +
                         " of the CONFIG file " + std::string(prefix_settings.CONFIG.trimmed()) +
                         ":",
                     " the work array's ceiling must be a whole number of words from " +
                         std::to_string(NFDIM_SMALLEST) + " to " + std::to_string(NFDIM_BUILD) +
                         ",",
                     " this build's (BRAXO_NFDIM)."});
    }
    c.NFDIM = static_cast<int32_t>(words);
    return;
  }
  // These keys are looked at for program 1 alone; under other programs such lines have no effect.
  if (settings_program == 1) {
    const std::pair<std::string_view, FixedText<80>*> texts[] = {
        {"VRGEOM", &c.VRGEOM}, {"VRPILC", &c.VRPILC}, {"VRPILM", &c.VRPILM},
        {"VRLIBC", &c.VRLIBC}, {"VRLIBM", &c.VRLIBM}, {"VQXASP", &c.VQXASP}};
    for (const auto& [key, word] : texts) {
      if (S.starts_with(key)) {
        *word = tail(S, 8);
        return;
      }
    }
    if (S.starts_with("BROWSER")) {
      // This key has seven letters, so its value starts one character later than those in the
      // table above.
      c.BROWSER = tail(S, 9);
      return;
    }
  }
  if (S.starts_with("CPOST=")) {
    // The third argument is the length of the key with its equals sign, the fourth the width of
    // the result: "CPOST=.dat" gives ".dat" filled to 40 characters.
    c.CPOST = KEYTXT(S, L, 6, 40);
  } else if (S.starts_with("LPRE=")) {
    c.LPRE = KEYTXT(S, L, 5, 80);
  } else if (S.starts_with("LPOST=")) {
    c.LPOST = KEYTXT(S, L, 6, 40);
  } else if (S.starts_with("SITE=")) {
    // The site name keeps its blanks: it is taken from the line itself.
    c.SITE = tail(line.raw, 6);
  }
}

// Takes over reference 1 from PREFIX, which read_prefix has closed. CONFIG is left open at the
// end; read_references closes it.
void read_config() {
  FREFTB[SETTINGS_REF].name = prefix_settings.CONFIG;
  // Kind 1 opens an existing file and stops when there is none, without the search for an
  // installation copy that kind 20 makes.
  FREFTB[SETTINGS_REF].IOPEN = 1;
  // Set before the open, because a missing file stops the program inside OPENRQ.
  settings_file_naming = {"config", "CONFIG"};
  OPENRQ(SETTINGS_REF);
  if (prefix_settings.echo)
    recio::write_list(MESSAGE_UNIT, {"The following settings are made in CONFIG"});
  SettingsLine line;
  settings_line_number = 0;
  while (read_settings_line(line)) {
    if (line.skipped()) continue;
    echo_line(line);
    config_key(line, settings_line_number);
  }
}

// ---- The reference file --------------------------------------------------------------------
void read_references(int32_t iprog) {
  // Unit 7 still holds CONFIG, so it is closed before the entry is given its new name.
  CLOSEF(SETTINGS_REF);
  FileReference& r = FREFTB[SETTINGS_REF];
  r.name = prefix_settings.reference_file;
  r.IOPEN = 1;
  r.ICLOSE = 1;
  // A missing reference file is blamed on the PREFIX entry that names it.
  settings_file_naming = {"reference", std::string(program_row().upper.trimmed()) + "CON"};
  OPENRQ(SETTINGS_REF);
  SettingsLine line;
  settings_line_number = 0;
  bool started = false;
  while (read_settings_line(line)) {
    if (line.skipped()) continue;
    // Lines down to and including the heading, the program's three-letter code followed by REF,
    // are passed over. One file can thus hold sections for several programs, each closed by a line
    // beginning with END.
    if (!started) {
      started = has_code(line.S, program_row().upper.view(), "REF");
      continue;
    }
    if (line.S.starts_with("END")) break;
    // The text goes on at its full width, with L marking where it really ends.
    line.S.resize(LINE_WIDTH, ' ');
    RDFREF(line.S, line.L, config_settings.DELIM, MAXREF, settings_line_number, iprog);
  }
}

// Program-specific choice between alternative references: true when the line is ignored.
bool ignored_for_program(int32_t program, int32_t iref) {
  const PrefixSettings& p = prefix_settings;
  // Each pair offers two references of which one is dropped: for program 1 with XYZDA set, the
  // line for 14 is ignored and that for 15 is read. An ignored line leaves the table entry as
  // CONFGZZ reset it.
  switch (program) {
    case 1:
      return (iref == 14 && p.XYZDA) || (iref == 15 && !p.XYZDA);
    case 2:
      return field_reference_unused(iref, p.PHIDA) ||
             (iref == TEXT_GEOMETRY_REF && p.XYZDA) || (iref == DIRECT_GEOMETRY_REF && !p.XYZDA);
    case 6:
      return (iref == 51 && p.PHIDA) || (iref == 52 && !p.PHIDA);
    default:
      return false;
  }
}

// The post-processor's references that its switches put out of use.
void unused_for_post_processor(FileReference& r, int32_t iref) {
  const PrefixSettings& p = prefix_settings;
  // One of 10 and 12, and one of 2, 4 and 8, stays in use. With DF09US set it is 4; without it, 2
  // when PHIDA is set and 8 when it is not.
  const bool out = (iref == 12 && p.XYZDA) || (iref == 10 && !p.XYZDA) ||
                   (iref == 4 && !p.DF09US) || (iref == 8 && (p.DF09US || p.PHIDA)) ||
                   (iref == 2 && (!p.PHIDA || p.DF09US));
  // A negative unit keeps the number readable while open_file refuses it and CLOSEF leaves it
  // alone. Taking the absolute value first keeps a unit that is already negative from turning
  // positive.
  if (out) r.LU = -std::abs(r.LU);
}

}  // namespace

// ---- Stops ---------------------------------------------------------------------------------
std::string_view cfgerr_message(int32_t code) {
  // An unknown code gives an empty text, so CFGERR can still report the file and line.
  return code >= 1 && code < static_cast<int32_t>(CFGERR_MESSAGES.size()) ? CFGERR_MESSAGES[code]
                                                                           : std::string_view();
}

void CFGERR(int32_t REF, int32_t CODE, int32_t LINENO, std::string_view LINE, int32_t IPASS) {
  // The file as it was opened (the working directory's or the installation's copy).
  std::string file = recio::unit_file(FREFTB[REF].LU);
  if (file.empty()) file = FNDFIL(FREFTB[REF].name.view());
  // Closed only now, because the question for the unit's file needs it still connected.
  CLOSEF(REF);
  std::string line(LINE.substr(0, std::min(LINE.size(), LINE_WIDTH)));
  line.resize(LINE_WIDTH, ' ');
  std::string message(cfgerr_message(CODE));
  message.resize(40, ' ');
  settings_stop(
      {recio::format_text("(1X,'ERROR ON LINE ',I4,' OF ',A,' FILE.')", {LINENO, file}),
       " " + line, recio::format_text("(1X,'IPASS=',I2)", {IPASS}), message});
}

// ---- Values of key lines -------------------------------------------------------------------
std::string KEYTXT(std::string_view S, int32_t L, int32_t C, std::size_t width) {
  std::string value;
  // C is both the length of the key and the zero-based start of the value, which runs to L. With
  // nothing after the key the result is all blanks; a longer value is cut to width.
  if (L > C) value.assign(S.substr(static_cast<std::size_t>(C), static_cast<std::size_t>(L - C)));
  value.resize(width, ' ');
  return value;
}

int32_t KEYINT(std::string_view S, int32_t L, int32_t C) {
  std::string field;
  if (L > C) field.assign(S.substr(static_cast<std::size_t>(C), static_cast<std::size_t>(L - C)));
  field.resize(10, ' ');
  int32_t value = 0;
  // The message uses the shared line count, so this must be called while the line in question is
  // the last one read.
  if (!read_i10(field, value)) CFGERR(SETTINGS_REF, UNREADABLE_NUMBER, settings_line_number, S, 0);
  return value;
}

// One T in either place is enough, which accepts "T", "tr" and the ".T" of ".TRUE."; "F" and ".F"
// are false.
bool CFGTRU(std::string_view two) { return two.find_first_of("Tt") != std::string_view::npos; }

bool KEYLOG(std::string_view S, int32_t L, int32_t C) {
  // A key with no value is false.
  if (L <= C) return false;
  return CFGTRU(S.substr(static_cast<std::size_t>(C),
                         std::min<std::size_t>(2, static_cast<std::size_t>(L - C))));
}

// Points reference 1 at "prefix" on unit 7 and blanks the pieces that FNDFIL adds, since CONFIG
// has not supplied them yet. CONFGZZ sets the open and close kinds afterwards.
void PRFDEF() {
  FileReference& r = FREFTB[SETTINGS_REF];
  r.name = "prefix";
  r.LU = SETTINGS_UNIT;
  config_settings.program_prefix = "";
  config_settings.CPOST = "";
  config_settings.LPRE = "";
  config_settings.LPOST = "";
}

// ---- The reference lines -------------------------------------------------------------------
int RDFREF(std::string_view S, int32_t L, char DELIM, int32_t MAXREF_, int32_t LINENO,
           int32_t IPROG) {
  // The fields are reference, name, free text, LU, IOPEN, ICLOSE and record length. With a comma
  // as delimiter, "12,data/a,text,20,5,1,80" gives reference 12 the name data/a, unit 20, open
  // kind 5, close kind 1 and record length 80. The cut at L drops the blank filling.
  const std::string_view s = S.substr(0, std::min<std::size_t>(S.size(), static_cast<std::size_t>(std::max(L, 0))));
  const auto next_delim = [&](std::size_t from) {
    // A search may start one past the last character, after a closing delimiter, but not further.
    return from <= s.size() ? s.find(DELIM, from) : std::string_view::npos;
  };
  const auto number = [&](std::string_view field) {
    int32_t value = 0;
    // A number field that is no whole number ends the program with the line it is on.
    if (!read_i10(field, value)) CFGERR(SETTINGS_REF, UNREADABLE_NUMBER, LINENO, S, 0);
    return value;
  };

  const std::size_t d1 = next_delim(0);
  if (d1 == std::string_view::npos || d1 == 0) return 0;
  const std::string_view field1 = s.substr(0, d1);

  // The point is looked for in the first field alone, so points in file names do no harm. "12.3"
  // is alternative 3 of reference 12, which OPENF is asked for as 312.
  if (const std::size_t point = field1.find('.'); point != std::string_view::npos) {
    const std::string_view m_field = field1.substr(point + 1);
    if (m_field.empty()) return 0;
    const int32_t n = number(field1.substr(0, point));
    const int32_t m = number(m_field);
    if (m < 1) return 0;  // alternatives are numbered from 1
    // OPENF makes the same call with false when it looks an alternative up. A slot below 1 drops
    // the line.
    const int32_t slot = UNITSL(n, m, true);
    if (slot < 1) return 0;
    const std::size_t d2 = next_delim(d1 + 1);
    // The name counts only when a delimiter ends it; otherwise the slot gets a blank name.
    ALTNTB[slot].name =
        d2 == std::string_view::npos ? std::string_view() : s.substr(d1 + 1, d2 - d1 - 1);
    return 0;
  }

  const int32_t iref = number(field1);
  // Reference 1 is the file being read at this moment, and a line for it would overwrite the entry
  // in use.
  if (iref == 1) return 0;
  // The caller's limit and the table's own are both tested, because iref indexes FREFTB below.
  // Zero and negative numbers are refused too.
  if (iref < 1 || iref > MAXREF_ || iref > MAXREF) {
    CFGERR(SETTINGS_REF, REFERENCE_OUT_OF_RANGE, LINENO, S, 0);
  }
  const int32_t program = std::abs(IPROG);
  if (ignored_for_program(program, iref)) return 0;
  FileReference& r = FREFTB[iref];

  const std::size_t d2 = next_delim(d1 + 1);
  // Without a name the entry is left untouched. From here on, a line that breaks off keeps the
  // parts already stored.
  if (d2 == std::string_view::npos || d2 == d1 + 1) return 0;
  r.name = s.substr(d1 + 1, d2 - d1 - 1);

  const std::size_t d3 = next_delim(d2 + 1);  // field 3 is free text
  if (d3 == std::string_view::npos) return 0;
  std::size_t start = d3 + 1;
  int32_t* const words[] = {&r.LU, &r.IOPEN, &r.ICLOSE};
  for (int32_t* word : words) {
    const std::size_t end = next_delim(start);
    // Each of the three numbers needs a delimiter after it. In "12,a,t,20,,1," only the unit is
    // stored; both kinds and the record length stay as they were.
    if (end == std::string_view::npos || end == start) return 0;
    *word = number(s.substr(start, end - start));
    start = end + 1;
  }
  const std::string_view field7 = start <= s.size() ? s.substr(start) : std::string_view();
  // With LENREC 256 and NBYT 4 in CONFIG, "LENREC*NBYT" gives 1024 and "LENREC" alone gives 256.
  // This is why CONFIG must be read before the reference file.
  if (const std::size_t at = field7.find("LENREC"); at != std::string_view::npos) {
    // Counted wide: LENREC and NBYT are whatever the file says, and their product must be a
    // record length the record layer can take.
    const int64_t length = field7.substr(at + 6).starts_with("*NBYT")
                               ? int64_t{config_settings.LENREC} * config_settings.NBYT
                               : int64_t{config_settings.LENREC};
    if (length < 0 || length > INT32_MAX) CFGERR(SETTINGS_REF, BAD_RECORD_LENGTH, LINENO, S, 0);
    r.LREC = static_cast<int32_t>(length);
  } else {
    r.LREC = field7.empty() ? 0 : number(field7);
  }
  // Comes after the unit has been read, since it changes the sign of r.LU.
  if (program == 4) unused_for_post_processor(r, iref);
  return 0;
}

// ---- The whole reading ---------------------------------------------------------------------
int CONFGZZ(int32_t IPROG) {
  SETTXW(0.05f, 0.1f, 0.9f, 0.8f, 24, 0, 1, 1);
  VERBAN(1);

  // Starting from fresh settings keeps values of an earlier reading from surviving where the files
  // no longer give them.
  prefix_settings = PrefixSettings{};
  config_settings = ConfigSettings{};
  const int32_t program = std::abs(IPROG);
  // A number outside the table selects row 0, so program_row() always has a row to give.
  settings_program = program >= 1 && program <= NPROGRAMS ? program : 0;
  bool pause = false;
  float real_value = 0.0f;
  int32_t integer_value = 0;
  std::string text_value;
  // INIRD takes a variable for each kind of value; only pause is used afterwards.
  INIRD(3, "[Monitor]", "Pause", real_value, integer_value, pause, text_value);
  monitor_pause = pause;
  SETTTL(program_row().name.view());

  PRFDEF();
  // The default when PREFIX names no reference file. The asterisk makes FNDFIL add program_prefix
  // and CPOST, which CONFIG fills in before this name is used.
  prefix_settings.reference_file = "*" + std::string(program_row().lower.trimmed()) + "con";

  // Starts at 2 because PRFDEF has just filled reference 1.
  for (int32_t ref = 2; ref <= MAXREF; ++ref) FREFTB[ref] = FileReference{};
  std::fill(std::begin(ALTNTB), std::end(ALTNTB), AlternativeName{});
  std::fill(std::begin(UOPEN), std::end(UOPEN), false);
  FileReference& settings = FREFTB[SETTINGS_REF];
  // Kind 20 lets OPENF fall back on the installation's copy of PREFIX and remember its folder for
  // the two files after it.
  settings.IOPEN = 20;
  settings.ICLOSE = 1;
  settings.LREC = 80;
  prefix_settings.CONFIG = NOTSET;
  prefix_settings.COLDAT = NOTSET;

  read_prefix();
  read_config();
  read_references(IPROG);
  CLOSEF(SETTINGS_REF);
  // Set once all three readers have come back, so it is not raised by a reading that stopped on an
  // error.
  configuration_texts.read = true;
  return 0;
}

}  // namespace braxo
