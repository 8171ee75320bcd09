// Kinetics symbols, reaction text and number text: CKSYME, CKSYM, CKSYMR, CKITXT, CKRTXT.
#include "chemlib/kinetics/kinetics_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/line_parsing.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using kinetics::word;

namespace {

constexpr char BLANK = ' ';
// Characters of the coefficient text inside a reaction text: every 32-bit integer fits.
constexpr size_t COEFFICIENT_TEXT = 16;
// Characters of a real's text without an exponent: sign, d.dd.
constexpr size_t MANTISSA_TEXT = 5;
// |R| beyond which, or (nonzero) below which, CKRTXT gives no text.
constexpr double LARGEST_TEXT_VALUE = 1.0E+300;
constexpr double SMALLEST_TEXT_VALUE = 1.0E-300;

// The length is kept because the callers' strings act as fixed-width fields: their size is the
// room available, and unused places hold blanks.
void blank(std::string& text) { text.assign(text.size(), BLANK); }

// The stored name without its trailing blanks.
std::string_view name_of(std::span<const std::string> CCKWRK, int32_t start, int32_t n) {
  // Both start and n are 1-based, hence the 2 taken off: with three elements the species names
  // start at word 4, and species 1 is CCKWRK[3]. The returned view points into CCKWRK and must not
  // outlive that string.
  const std::string& stored = CCKWRK[static_cast<size_t>(start + n - 2)];
  return std::string_view(stored).substr(0, static_cast<size_t>(CKLNBL(stored)));
}

// CKSYME and CKSYM: names start..start+count-1 of CCKWRK into `names`; `report` writes the
// message of a name that does not fit.
template <class Report>
void copy_names(std::span<const std::string> CCKWRK, int32_t start, int32_t count,
                std::span<std::string> names, bool& KERR, Report report) {
  KERR = false;
  // The shorter of the two lists sets the count, so surplus entries of `names` are left untouched
  // and surplus stored names are dropped without an error.
  const int64_t entries = std::min<int64_t>(count, static_cast<int64_t>(names.size()));
  for (int64_t n = 1; n <= entries; ++n) {
    std::string& entry = names[static_cast<size_t>(n - 1)];
    blank(entry);
    const std::string_view name = name_of(CCKWRK, start, static_cast<int32_t>(n));
    // A name that does not fit is never cut: its entry stays blank, the message is written for
    // each such name, and the loop goes on with the rest while KERR stays true.
    if (name.size() > entry.size()) {
      report();
      KERR = true;
    } else {
      entry.replace(0, name.size(), name);
    }
  }
}

// A reaction text built piece by piece, each piece right after the last non-blank character.
class ReactionText {
 public:
  // The caller's string is held by reference and blanked at once, so it must outlive this object
  // and its old content is lost even if nothing is appended.
  explicit ReactionText(std::string& line) : line_(line) { blank(line_); }

  bool fits(size_t length) const {
    return static_cast<size_t>(CKLNBL(line_)) + length <= line_.size();
  }
  // Appends the piece when it fits; false when it does not.
  bool append(std::string_view piece) {
    if (!fits(piece.size())) return false;
    // Exactly as many characters are replaced as are written, so the line keeps its length; the
    // check above guarantees they exist.
    line_.replace(static_cast<size_t>(CKLNBL(line_)), piece.size(), piece);
    return true;
  }
  bool holds(std::string_view piece) const { return line_.find(piece) != std::string::npos; }

 private:
  std::string& line_;
};

enum class Side { Reactants, Products };

// The pieces of one side of reaction I; false when one does not fit (`coefficient_error` tells
// a failed coefficient text).
bool append_side(ReactionText& text, Side side, int32_t I, const int32_t* ICKWRK,
                 const double* RCKWRK, std::span<const std::string> CCKWRK,
                 bool& coefficient_error) {
  const KineticsPointers& p = CKPTRS;
  int32_t participants = 0;
  for (int32_t n = 1; n <= p.MXSPR; ++n) {
    const int32_t nu = *word(ICKWRK, p.JINU + (I - 1) * p.MXSPR + n - 1);
    const int32_t k = *word(ICKWRK, p.JIKSP + (I - 1) * p.MXSPR + n - 1);
    // Slots are skipped when empty or when the sign belongs to the other side; a zero coefficient
    // shows on neither side.
    if (k == 0 || (side == Side::Reactants ? nu >= 0 : nu <= 0)) continue;
    if (participants > 0 && !text.append("+")) return false;
    const int64_t magnitude = std::llabs(static_cast<int64_t>(nu));
    // A coefficient of one is left out, so -2 of H2 reads "2H2" among the reactants and -1 reads
    // "H2".
    if (magnitude > 1) {
      std::string digits(COEFFICIENT_TEXT, BLANK);
      int32_t length = 0;
      // The magnitude of the most negative coefficient has no integer text of its own.
      if (magnitude > INT32_MAX) digits.clear();
      // Sixteen characters hold the ten digits of 2147483647, so this call fails only for the
      // string emptied above, and that failure becomes the coefficient error.
      CKITXT(static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX)), digits, length,
             coefficient_error);
      if (coefficient_error) return false;
      if (!text.append(std::string_view(digits).substr(0, static_cast<size_t>(length))))
        return false;
    }
    if (!text.append(name_of(CCKWRK, p.JCSPEC, k))) return false;
    ++participants;
  }
  // The fall-off entries are scanned for both sides, so the piece appears among the reactants and
  // again among the products.
  for (int32_t n = 1; n <= p.NFOFF; ++n) {
    if (*word(ICKWRK, p.JIFOR + n - 1) != I) continue;
    const int32_t bath = *word(ICKWRK, p.JIFOSP + n - 1);
    const std::string piece =
        bath == 0 ? std::string("(+M)") : "(+" + std::string(name_of(CCKWRK, p.JCSPEC, bath)) + ")";
    if (!text.append(piece)) return false;
  }
  for (int32_t n = 1; n <= p.NTBR; ++n) {
    // The search covers the whole line built so far. A fall-off reaction with a named bath species
    // has no "(+M)" and still gets "+M" if it is listed here.
    if (*word(ICKWRK, p.JITBR + n - 1) != I || text.holds("(+M)")) continue;
    if (!text.append("+M")) return false;
  }
  for (int32_t n = 1; n <= p.NWLR; ++n) {
    if (*word(ICKWRK, p.JIWLR + n - 1) != I) continue;
    constexpr std::string_view RADIATION = "+HV";
    // Room for the piece is required before the sign of the wavelength is looked at, so a line too
    // short fails on either side. The append below therefore cannot fail, and its result is not
    // tested.
    if (!text.fits(RADIATION.size())) return false;
    const double wavelength = *word(RCKWRK, p.JRWL + n - 1);
    const bool on_this_side = side == Side::Reactants ? wavelength < 0.0 : wavelength > 0.0;
    if (on_this_side) text.append(RADIATION);
  }
  return true;
}

}  // namespace

void CKSYME(std::span<const std::string> CCKWRK, int32_t LOUT, std::span<std::string> ENAME,
            bool& KERR) {
  copy_names(CCKWRK, CKPTRS.JCELEM, CKPTRS.MM, ENAME, KERR, [LOUT] {
    recio::write_line(LOUT, " Error in CKSYME...character string length too small ");
  });
}

void CKSYM(std::span<const std::string> CCKWRK, int32_t LOUT, std::span<std::string> KNAME,
           bool& KERR) {
  copy_names(CCKWRK, CKPTRS.JCSPEC, CKPTRS.KK, KNAME, KERR, [LOUT] {
    recio::write_list(LOUT, {" Error in CKSYM...character string length too small "});
  });
}

void CKSYMR(int32_t I, int32_t LOUT, const int32_t* ICKWRK, const double* RCKWRK,
            std::span<const std::string> CCKWRK, int32_t& LT, std::string& LINE, bool& IERR) {
  IERR = false;
  LT = 0;
  ReactionText text(LINE);
  // The number is checked before any table is read, since it indexes them directly; LINE is
  // already blank and LT zero at this point.
  if (I < 1 || I > CKPTRS.II) {
    IERR = true;
    return;
  }
  bool coefficient_error = false;
  // The pieces go in from left to right, and the first one that does not fit ends the building.
  const bool built = [&] {
    if (!append_side(text, Side::Reactants, I, ICKWRK, RCKWRK, CCKWRK, coefficient_error))
      return false;
    const bool irreversible = *word(ICKWRK, CKPTRS.JINSPR + I - 1) < 0;
    if (!text.append(irreversible ? "=>" : "<=>")) return false;
    return append_side(text, Side::Products, I, ICKWRK, RCKWRK, CCKWRK, coefficient_error);
  }();
  if (!built) {
    // A partly built text is never handed back: the line is blanked and LT keeps its zero.
    blank(LINE);
    IERR = true;
    if (coefficient_error) {
      recio::write_list(LOUT, {" Syntax error in CKSYMR..."});
    } else {
      recio::write_line(LOUT, " Error in CKSYMR...character string length too small");
    }
    return;
  }
  LT = CKLNBL(LINE);
}

void CKITXT(int32_t N, std::string& STR, int32_t& L, bool& KERR) {
  KERR = false;
  L = 0;
  blank(STR);
  if (STR.empty()) {
    KERR = true;
    return;
  }
  if (N == 0) {
    STR[0] = '0';
    L = 1;
    return;
  }
  if (N < 0) STR[0] = '-';
  // Widening before taking the magnitude lets -2147483648 become 2147483648, which an int32_t
  // cannot hold.
  const std::string digits = std::to_string(std::llabs(static_cast<int64_t>(N)));
  for (const char digit : digits) {
    // The next place follows the last non-blank character, so the first digit lands after a minus
    // sign if there is one. A string one character long thus fails for -5, and the sign is blanked
    // again.
    const auto next = static_cast<size_t>(CKLNBL(STR));
    if (next >= STR.size()) {
      blank(STR);
      KERR = true;
      return;
    }
    STR[next] = digit;
  }
  L = CKLNBL(STR);
}

void CKRTXT(double R, std::string& STR, int32_t& L, bool& KERR) {
  KERR = false;
  L = 0;
  blank(STR);
  if (STR.size() < MANTISSA_TEXT) {
    KERR = true;
    return;
  }
  // Zero is handled apart because its logarithm is not finite. The leading blank is the sign place
  // and counts in L, which is 5.
  if (R == 0.0) {
    STR.replace(0, MANTISSA_TEXT, " 0.00");
    L = static_cast<int32_t>(MANTISSA_TEXT);
    return;
  }
  const double A = std::fabs(R);
  // The negated comparison also refuses a NaN, which fails every ordering test. The bounds keep
  // the powers of ten below within the range of a double.
  if (!(A <= LARGEST_TEXT_VALUE) || A < SMALLEST_TEXT_VALUE) {
    KERR = true;
    return;
  }
  // The exponent E with 100 <= A*10^(2-E) < 1000; a decade or two of adjustment at most.
  auto E = static_cast<int32_t>(std::trunc(std::log10(A)));
  double scaled = A * std::pow(10.0, 2 - E);
  // Truncation goes toward zero, so values below one usually start a decade high: 0.05 gives E =
  // -1 and scaled 50, then E = -2 and 500, and the text " 5.00E-02".
  for (int step = 0; step < 4 && (scaled < 100.0 || scaled >= 1000.0); ++step) {
    E += scaled < 100.0 ? -1 : 1;
    scaled = A * std::pow(10.0, 2 - E);
  }
  long mantissa = std::lround(scaled);
  // Rounding can reach the next decade: 9.996 scales to 999.6 and rounds to 1000, which becomes
  // 100 with E = 1, giving " 1.00E+01".
  if (mantissa == 1000) {
    mantissa = 100;
    ++E;
  }
  std::string exponent_digits = std::to_string(std::abs(E));
  if (exponent_digits.size() < 2) exponent_digits.insert(0, 1, '0');
  // The exponent takes two characters for "E" and its sign plus at least two digits, so the text
  // is 5, 9 or 10 characters long. The size is tested before STR is written, so a failure leaves
  // it blank.
  const size_t needed = MANTISSA_TEXT + (E != 0 ? 2 + exponent_digits.size() : 0);
  if (STR.size() < needed) {
    KERR = true;
    return;
  }
  const std::string digits = std::to_string(mantissa);
  std::string text = std::string(1, R < 0.0 ? '-' : BLANK) + digits[0] + "." + digits.substr(1, 2);
  if (E != 0) text += (E > 0 ? "E+" : "E-") + exponent_digits;
  STR.replace(0, text.size(), text);
  L = CKLNBL(STR);
}

}  // namespace braxo
