// EQKEYI, EQUPCS.
#include "chemlib/equilibrium/keyword_input.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "chemlib/kinetics/kinetics_text.hpp"
#include "chemlib/kinetics/line_parsing.hpp"
#include "chemlib/kinetics/link_file.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

namespace {

// The two lengths mirror the (A4,A76) format that EQKEYI reads and echoes with, 4 + 76 = 80
// columns; a change to one needs the same change to the other.
constexpr size_t KEYWORD_LENGTH = 4, DATA_LENGTH = 76;

// The problem-type flags. They live for the process: a continued problem keeps them.
struct ProblemFlags {
  bool CONP = false, CONV = false, CONT = false, CONH = false, CONS = false, CONU = false,
       CHAP = false;
};
// One set of flags serves the whole process, so two problems cannot be read side by side.
// start_problem resets it; a continued call skips that reset and edits what the last problem left.
ProblemFlags flags;

void write_listed(int32_t LOUT, std::string_view first, std::string_view second = {}) {
  // An empty second item means there is none, so the record is written with one item instead of an
  // extra blank one.
  if (second.empty())
    recio::write_list(LOUT, {first});
  else
    recio::write_list(LOUT, {first, second});
}

// Blanks the data from the first "(" and from the first "!" on: remarks.
void blank_remarks(std::string& data) {
  // find gives npos, the largest size_t, when the character is absent, so the minimum is the
  // earlier of the two marks and is npos just when neither occurs. For "H2 1.0 ! a (b)" the cut
  // falls at "!", position 7.
  const size_t cut = std::min(data.find('('), data.find('!'));
  if (cut != std::string::npos)
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(cut), data.end(), ' ');
}

// The test of one type flag at END: the partners it may go with, the problem type each gives,
// and the two halves of its messages for more than one partner and for none.
struct PartnerTest {
  struct Partner {
    bool on;
    int32_t type;
  };
  // The list does not own its elements: the array behind it lasts until the end of the call in
  // which the braces stand. A PartnerTest may therefore be passed down but not stored.
  std::initializer_list<Partner> partners;
  std::string_view too_many_1, too_many_2, none_1, none_2;
};

// Sets NOP from each partner that is on (the last wins) and reports a count other than one.
void test_partners(int32_t LOUT, const PartnerTest& test, int32_t& NOP, bool& error) {
  int32_t on = 0;
  for (const PartnerTest::Partner& partner : test.partners) {
    if (!partner.on) continue;
    ++on;
    // The count and the type are gathered in one pass. With no partner on, NOP keeps the value it
    // came in with, but the error set below leads EQKEYI to stop before that value is used.
    NOP = partner.type;
  }
  if (on > 1) {
    write_listed(LOUT, test.too_many_1, test.too_many_2);
    error = true;
  } else if (on == 0) {
    write_listed(LOUT, test.none_1, test.none_2);
    error = true;
  }
}

// The problem type from the flags at END (each test that applies sets it; the last wins).
void form_problem_type(int32_t LOUT, int32_t& NOP, bool& error) {
  // Each pair is tested from both sides and both tables must give the same type: CONT with CONP is
  // 1 in the CONT test and 1 again in the CONP test. With CONP, CONV and CONT all on, each of the
  // three tests finds two partners and reports it.
  const ProblemFlags& f = flags;
  if (f.CONT)
    test_partners(LOUT,
                  {{{f.CONP, 1}, {f.CONV, 2}, {f.CONS, 3}},
                   " Error...must use only one of CONP, CONV, or CONS in",
                   " conjunction with CONT...",
                   " Error...must use one of CONP, CONV, or CONS in",
                   " conjunction with CONT..."},
                  NOP, error);
  if (f.CONP)
    test_partners(LOUT,
                  {{{f.CONT, 1}, {f.CONV, 4}, {f.CONH, 5}, {f.CONS, 6}},
                   " Error...must use only one of CONT, CONV, CONH or",
                   " CONS in conjunction with CONP...",
                   " Error...must use one of CONT, CONV, CONH or",
                   " CONS in conjunction with CONP..."},
                  NOP, error);
  if (f.CONV)
    test_partners(LOUT,
                  {{{f.CONT, 2}, {f.CONP, 4}, {f.CONU, 7}, {f.CONH, 8}, {f.CONS, 9}},
                   " Error...must use only one of CONT, CONU, CONH or",
                   " CONS in conjunction with CONV...",
                   " Error...must use one of CONT, CONU, CONH or",
                   " CONS in conjunction with CONV..."},
                  NOP, error);
  // The keyword CONU clears every flag but CONV, and CONT, CONP, CONH, CONS and CHAP each clear
  // CONU, so CONV is the one partner left to look for.
  if (f.CONU) {
    if (f.CONV) {
      NOP = 7;
    } else {
      write_listed(LOUT, " Error...must use CONV in conjunction", " with CONU...");
      error = true;
    }
  }
  if (f.CONH)
    test_partners(LOUT,
                  {{{f.CONP, 5}, {f.CONV, 8}},
                   " Error...must use only one of CONP or CONV in",
                   " conjunction with CONH...",
                   " Error...must use one of CONP or CONV in",
                   " conjunction with CONH..."},
                  NOP, error);
  if (f.CONS)
    test_partners(LOUT,
                  {{{f.CONT, 3}, {f.CONP, 6}, {f.CONV, 9}},
                   " Error...must use only one of CONT, CONP or CONV in",
                   " conjunction with CONS...",
                   " Error...must use one of CONT, CONP, or CONV in",
                   " conjunction with CONS..."},
                  NOP, error);
  // CHAP stands alone: its keyword clears the other six flags and each of theirs clears CHAP, so
  // no partner test has run when this applies.
  if (f.CHAP) NOP = 10;
}

constexpr std::string_view PROBLEM_DESCRIPTIONS[] = {
    " Constant temperature and pressure problem: ", " Constant temperature and volume problem: ",
    " Constant temperature and entropy problem: ",  " Constant pressure and volume problem: ",
    " Constant pressure and enthalpy problem: ",    " Constant pressure and entropy problem: ",
    " Constant volume and energy problem: ",        " Constant volume and enthalpy problem: ",
    " Constant volume and entropy problem: ",       " Chapman=Jouguet detonation: "};

// A fresh problem: every output and flag reset, the mechanism loaded and its names fetched.
void start_problem(int32_t LOUT, int32_t LINKCK, int32_t LENICK, int32_t LENRCK, int32_t LENCCK,
                   int32_t MDIM, int32_t KDIM, int32_t* ICKWRK, double* RCKWRK,
                   std::span<std::string> CCKWRK, int32_t& MM, int32_t& KK,
                   std::span<std::string> ENAME, std::span<std::string> KNAME, int32_t& NOP,
                   int32_t& KMON, double* X, double& T, double& TEST, double& P, double& PEST,
                   int32_t& NFIX) {
  std::fill(X, X + std::max(KDIM, 0), 0.0);
  T = TEST = P = PEST = 0.0;
  flags = ProblemFlags{};
  NFIX = NOP = KMON = 0;
  // The link file has to be loaded first, because CKSIZE and the two name calls take their data
  // from the work arrays it fills.
  CKLKRD(LENICK, LENRCK, LENCCK, LINKCK, LOUT, ICKWRK, RCKWRK, CCKWRK);
  int32_t II = 0, NFIT = 0;
  CKSIZE(ICKWRK, RCKWRK, MM, KK, II, NFIT);
  // The name arrays hold no more names than they have entries, whatever the dimensions say.
  if (std::min<int64_t>(KDIM, static_cast<int64_t>(KNAME.size())) < KK) {
    recio::write_list(LOUT, {" ERROR...SPECIES DIMENSION MUST BE AT LEAST ", KK});
    immediate_stop();
  }
  bool KERR = false;
  CKSYM(CCKWRK, LOUT, KNAME, KERR);
  if (std::min<int64_t>(MDIM, static_cast<int64_t>(ENAME.size())) < MM)
    recio::write_list(LOUT, {" ERROR...ELEMENT DIMENSION MUST BE AT LEAST ", MM});
  else
    CKSYME(CCKWRK, LOUT, ENAME, KERR);
}

// One number of a TEMP, TEST, PRES or PEST line into `value`.
void read_number(std::string_view data, int32_t LOUT, double& value, bool& error) {
  // The number is read into a copy, so a line that fails to parse leaves the earlier value
  // untouched and just marks the error.
  double read = value;
  int32_t NVAL = 0;
  bool KERR = false;
  CKXNUM(data, 1, LOUT, NVAL, &read, KERR);
  if (KERR)
    error = true;
  else
    value = read;
}

}  // namespace

void EQUPCS(std::string& STRING, int32_t LENGTH) {
  // A negative LENGTH counts as 0 and one beyond the end is cut to the string's size, so the loop
  // stays inside the string.
  const size_t n = std::min(STRING.size(), static_cast<size_t>(std::max(LENGTH, 0)));
  for (size_t i = 0; i < n; ++i)
    if (STRING[i] >= 'a' && STRING[i] <= 'z') STRING[i] = static_cast<char>(STRING[i] - 'a' + 'A');
}

void EQKEYI(int32_t LIN, int32_t LOUT, int32_t LINKCK, int32_t LENICK, int32_t LENRCK,
            int32_t LENCCK, int32_t MDIM, int32_t KDIM, int32_t* ICKWRK, double* RCKWRK,
            std::span<std::string> CCKWRK, int32_t& MM, int32_t& KK, std::span<std::string> ENAME,
            std::span<std::string> KNAME, int32_t& NOP, int32_t& KMON, double* X, double& T,
            double& TEST, double& P, double& PEST, bool& LCNTUE, int32_t& NFIX, int32_t* KFIX,
            double* XFIX) {
  if (!LCNTUE)
    start_problem(LOUT, LINKCK, LENICK, LENRCK, LENCCK, MDIM, KDIM, ICKWRK, RCKWRK, CCKWRK, MM, KK,
                  ENAME, KNAME, NOP, KMON, X, T, TEST, P, PEST, NFIX);
  // The flag has done its work on entry. Clearing it here means that it returns true just when
  // this problem has its own CNTN line.
  LCNTUE = false;
  recio::write_line(LOUT, "");
  recio::write_line(LOUT, "           KEYWORD INPUT ");
  recio::write_line(LOUT, "");

  // The span covers the KK names in use, so that CKSNUM does not match against spare entries at
  // the end of KNAME. On a continued call KK and KNAME are those the caller kept from before.
  const std::span<const std::string> species(KNAME.data(), static_cast<size_t>(std::max(KK, 0)));
  // Errors are collected here, not acted on line by line, so that one run lists them together
  // before the stop after END.
  bool error = false;
  ProblemFlags& f = flags;
  for (;;) {
    std::string key(KEYWORD_LENGTH, ' '), data(DATA_LENGTH, ' ');
    const int status = recio::read_formatted(LIN, "(A4,A76)", {key, data});
    // The input ends where the caller meant END: no defaults are made up for the rest.
    if (status != recio::IO_OK) {
      recio::write_line(
          LOUT, " Error...keyword input on unit " + std::to_string(LIN) + " ended before END...");
      immediate_stop();
    }
    // The echo comes before the remarks are blanked and the keyword is capitalised, so the listing
    // shows the line as it was typed, comment lines included.
    recio::write_formatted(LOUT, "(1X,A4,A76)", {key, data});
    if (key[0] == '!' || key[0] == '.' || key[0] == '/') continue;
    blank_remarks(data);
    EQUPCS(key, static_cast<int32_t>(KEYWORD_LENGTH));

    // Each type keyword switches its own flag on and off those it cannot pair with, leaving
    // possible partners alone. If a continued problem holds CONP and CONH (type 5), a CONT line
    // clears CONH, and CONT with CONP then gives type 1.
    if (key == "CONP") {
      f.CONP = true;
      f.CONU = f.CHAP = false;
    } else if (key == "CONV") {
      f.CONV = true;
      f.CHAP = false;
    } else if (key == "CONT") {
      f.CONT = true;
      f.CONH = f.CONU = f.CHAP = false;
    } else if (key == "CONH") {
      f.CONH = true;
      f.CONT = f.CONS = f.CONU = f.CHAP = false;
    } else if (key == "CONS") {
      f.CONS = true;
      f.CONU = f.CONH = f.CHAP = false;
    } else if (key == "CONU") {
      f.CONU = true;
      f.CONT = f.CONP = f.CONH = f.CONS = f.CHAP = false;
    } else if (key == "CHAP") {
      f.CHAP = true;
      f.CONT = f.CONP = f.CONH = f.CONS = f.CONU = f.CONV = false;
    } else if (key == "CONX" || key == "REAC") {
      const bool fixed = key == "CONX";
      // The count rises before the line is parsed, so a bad CONX line uses up a place too; its
      // error stops the run at END. On a continued call the count goes on from the previous
      // problem's NFIX.
      if (fixed) ++NFIX;
      int32_t KNUM = 0, NVAL = 0;
      double value = 0.0;
      bool KERR = false;
      CKSNUM(data, 1, LOUT, species, KK, KNUM, NVAL, &value, KERR);
      if (KERR || KNUM == 0) {
        recio::write_line(LOUT, " ERROR READING DATA FOR KEYWORD " + key);
        error = true;
      } else if (!fixed) {
        X[KNUM - 1] = value;
      } else if (NFIX > KK - MM) {
        recio::write_formatted(LOUT, "(A,I3,A)",
                               {" ERROR, CAN HAVE NO MORE THAN ", KK - MM, " SPECIES"});
        error = true;
      } else {
        KFIX[NFIX - 1] = KNUM;
        XFIX[NFIX - 1] = value;
      }
    } else if (key == "TEMP") {
      read_number(data, LOUT, T, error);
    } else if (key == "TEST") {
      read_number(data, LOUT, TEST, error);
    } else if (key == "PRES") {
      read_number(data, LOUT, P, error);
    } else if (key == "PEST") {
      read_number(data, LOUT, PEST, error);
    } else if (key == "DIAG") {
      KMON = 2;
    } else if (key == "CNTN") {
      LCNTUE = true;
    } else if (key == "END ") {
      break;
    } else {
      // An unknown keyword is reported but does not set the error flag, so the problem still runs
      // without that line.
      write_listed(LOUT, " Unrecognized input...", key);
    }
  }

  form_problem_type(LOUT, NOP, error);
  // Written as a negation so that a NaN fails as well. A fresh problem starts from 0, which makes
  // a missing TEMP show up here, while a continued one may rely on its earlier T.
  if (!(T > 0.0)) {
    write_listed(LOUT, " Error...no TEMP provided...");
    error = true;
  }
  if (!(P > 0.0)) {
    write_listed(LOUT, " Error...no PRES provided...");
    error = true;
  }
  // These defaults depend on NOP, so they must follow form_problem_type. A type 7 problem with P =
  // 2 and T = 1500 and no estimates gets PEST = 2 and TEST = 1500.
  if (!(PEST > 0.0) && (NOP == 2 || NOP == 3 || NOP == 7 || NOP == 8 || NOP == 9)) PEST = P;
  if (NOP > 3 && !(TEST > 0.0)) TEST = T;
  if (error) {
    write_listed(LOUT, " STOP due to errors in input..");
    immediate_stop();
  }
  recio::write_line(LOUT, "");
  // Types count from 1 and the table from 0, so type 7 prints entry 6, volume and energy. The
  // range check guards against NOP 0, which remains when no type flag is on.
  if (NOP >= 1 && NOP <= 10) write_listed(LOUT, PROBLEM_DESCRIPTIONS[NOP - 1]);
}

}  // namespace braxo
