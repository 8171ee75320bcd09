// Run-time re-read of Q1 settings.
#include "rundata/input/q1_reread.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/input/turbulence_constants.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {

namespace {

// The storage layout keeps U2 as the standard variable 4.
constexpr int32_t U2_VARIABLE = 4;

// The kind selects the cast that apply makes on the untyped target. The compiler cannot check the
// pair, so a wrong kind in the table would write a value of the wrong type into the setting.
enum class Kind { Integer, Real, Logical, Name };

// One keyword of the table: a single setting (size 0) or an array of `size()` elements, 1-based.
struct Keyword {
  std::string_view word;
  Kind kind;
  void* target;  // the setting, or element 0 of the array
  // A function rather than a number, because the table is built before the run's NPHI is known.
  // The address of single also serves as the mark of a setting without an index.
  int32_t (*size)();
};

int32_t single() { return 0; }
// The clamp keeps an accepted index within the arrays of MAX_NPHI variables. With NPHI = 0 every
// index is refused.
int32_t variables() { return std::clamp<int32_t>(NPHI, 0, MAX_NPHI); }
template <int N>
int32_t fixed() {
  return N;
}

// NAME(U2) is one word, as brackets do not separate words, and sets element 4 of NAME without an
// index. An equals sign does not separate words either, so a line must read LSWEEP 10, not
// LSWEEP=10.
const Keyword KEYWORDS[] = {
    {"LSWEEP", Kind::Integer, &LSWEEP, single},
    {"LSTEP", Kind::Integer, &LSTEP, single},
    {"ISOLX", Kind::Integer, &ISOLX, single},
    {"ISOLY", Kind::Integer, &ISOLY, single},
    {"ISOLZ", Kind::Integer, &ISOLZ, single},
    {"ISOLBK", Kind::Integer, &ISOLBK, single},
    {"LITER", Kind::Integer, LITER, variables},
    {"ITERMS", Kind::Integer, ITERMS, variables},
    {"ISLN", Kind::Integer, ISLN, variables},
    {"IPRN", Kind::Integer, IPRN, variables},
    {"IDAT", Kind::Integer, IDAT, fixed<NIDAT>},
    {"IG", Kind::Integer, IG, fixed<MAX_NIG>},
    {"IDEB", Kind::Integer, IDEB, fixed<NIDEB>},
    {"CMU", Kind::Real, &CMU, single},
    {"CD", Kind::Real, &CD, single},
    {"C1E", Kind::Real, &C1E, single},
    {"C2E", Kind::Real, &C2E, single},
    {"AK", Kind::Real, &AK, single},
    {"EWAL", Kind::Real, &EWAL, single},
    {"RHO1", Kind::Real, &RHO1, single},
    {"RHO2", Kind::Real, &RHO2, single},
    {"ENUL", Kind::Real, &ENUL, single},
    {"ENUT", Kind::Real, &ENUT, single},
    {"CFIPS", Kind::Real, &CFIPS, single},
    {"CMDOT", Kind::Real, &CMDOT, single},
    {"DTFALS", Kind::Real, DTFALS, variables},
    {"PRNDTL", Kind::Real, PRNDTL, variables},
    {"PRT", Kind::Real, PRT, variables},
    {"ENDIT", Kind::Real, ENDIT, variables},
    {"FIINIT", Kind::Real, FIINIT, variables},
    {"PHINT", Kind::Real, PHINT, variables},
    {"CINT", Kind::Real, CINT, variables},
    {"VARMIN", Kind::Real, VARMIN, variables},
    {"VARMAX", Kind::Real, VARMAX, variables},
    {"RESREF", Kind::Real, RESREF, variables},
    {"RDAT", Kind::Real, RDAT, fixed<NRDAT>},
    {"RDEB", Kind::Real, RDEB, fixed<NRDEB>},
    {"RG", Kind::Real, RG, fixed<MAX_NRG>},
    {"STEADY", Kind::Logical, &STEADY, single},
    {"CARTES", Kind::Logical, &CARTES, single},
    {"NONORT", Kind::Logical, &NONORT, single},
    {"DEBUG", Kind::Logical, &DEBUG, single},
    {"FLAG", Kind::Logical, &FLAG, single},
    {"DBGPHI", Kind::Logical, DBGPHI, variables},
    {"LDAT", Kind::Logical, LDAT, fixed<NLDAT>},
    {"LDEB", Kind::Logical, LDEB, fixed<NLDEB>},
    {"LG", Kind::Logical, LG, fixed<MAX_NLG>},
    {"STORSA", Kind::Logical, STORSA, fixed<6>},
    {"STORWD", Kind::Logical, STORWD, fixed<6>},
    {"NAME(U2)", Kind::Name, &NAME[U2_VARIABLE], single},
    {"NAME", Kind::Name, NAME, variables},
    {"CG", Kind::Name, CG, fixed<MAX_NCG>},
};

// A message to the screen that names a refused element index.
void refuse_index(std::string_view keyword, int32_t index, int32_t size) {
  WRTXU6(recio::format_text("('!!! ',A,' index ',I0,' outside 1..',I0)", {keyword, index, size}));
}

// Sets the setting of `k` from the words of the current line (word 2 on, or word 3 on after the
// index). False when a word did not convert: the setting is left as it was.
bool apply(const Keyword& k) {
  // For PRNDTL 3 0.7 the index is 3 and the value is taken from word 3, giving PRNDTL[3] = 0.7.
  // For LSWEEP 10 the index stays 0, and element 0 of the target is the setting itself.
  int32_t word = 2;
  int32_t index = 0;
  if (k.size != single) {
    index = WRDINT(2);
    // The word count is tested as well, so that a line ending before its index is refused whatever
    // the conversion reports.
    if (WRDERR() != 0 || WRDTAB.NCMDWD < 2) return false;
    if (index < 1 || index > k.size()) {
      refuse_index(k.word, index, k.size());
      // True although nothing was set: refuse_index has already reported the line, and false would
      // add the general failure message.
      return true;
    }
    word = 3;
  }
  if (WRDTAB.NCMDWD < word) return false;
  switch (k.kind) {
    case Kind::Integer: {
      const int32_t v = WRDINT(word);
      if (WRDERR() != 0) return false;
      // The three arrays are recognised by their address; their values are stored through
      // switch_part, other integers as read.
      const bool switches = k.target == ITERMS || k.target == ISLN || k.target == IPRN;
      static_cast<int32_t*>(k.target)[index] = switches ? switch_part(v) : v;
      return true;
    }
    case Kind::Real: {
      const float v = WRDREA(word);
      if (WRDERR() != 0) return false;
      static_cast<float*>(k.target)[index] = v;
      return true;
    }
    case Kind::Logical:
      // Any word but T sets false, TRUE included, and is not reported as a failure.
      static_cast<Logical*>(k.target)[index] = WRDEQ(word, "T");
      return true;
    case Kind::Name:
      // The words come from the upper-cased line, so a name entered in small letters is stored in
      // capitals, cut to four characters.
      static_cast<Text4*>(k.target)[index] = WRDTAB.CMDWRD[word].view().substr(0, 4);
      return true;
  }
  return true;
}

}  // namespace

// Settings change in the order of the lines, so the last of several lines for one setting holds.
// Without Q1 or its READQ1_BEGIN line nothing changes. No close is needed here: Q1FIND closes the
// file when its search fails, and Q1LINE at the end line, the end of the file or a read error.
// Without READQ1_END the rest of Q1 is taken as settings.
void GXRDQ1() {
  NAMSUB = "GXRDQ1";
  int32_t status = 0;
  Q1FIND("READQ1_BEGIN", status);
  if (status == 0) {
    WRTXU6("Q1 opened for reading of data");
    WRBLNK();
    WRTX40(">>> Data read in from the Q1BRX file <<<<");
    WRBLNK();
    const int32_t result_unit = FREFTB[RESULT_REF].LU;
    for (;;) {
      Q1LINE("READQ1_END", status);
      if (status != 0) break;
      if (result_unit > 0) recio::write_list(result_unit, {q1_line.view()});
      WINLIN(q1_line.view(), true);
      bool read = true;
      for (const Keyword& k : KEYWORDS) {
        // The call of apply stands left of && so that it runs even after a failure on the same
        // line. A first word that matches no keyword is passed over without a message.
        if (WRDEQ(1, k.word)) read = apply(k) && read;
      }
      // Only this line's conversions count: a failure of an earlier line is not reported again.
      if (!read) WRTXU6("!!! DORE3 failed to read data from Q1 !!");
    }
  }
  // Printed whether or not the block was found, so this line alone does not show that settings
  // were read.
  if (!NULLPR) WRTX40(">>>>>> End of data reading from Q1 <<<<<");
  NAMSUB = "gxrdq1";
}

}  // namespace braxo
