// Kinetics symbols, reaction text and number text: tables of the edge cases.
#include "chemlib/kinetics/kinetics_text.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/written_lines.hpp"

namespace braxo {
namespace {

using namespace kinetics_testing;

// Checks how reactions, species and element names, and numbers are turned into fixed-length,
// blank-padded text, and what is left behind when the text does not fit. The symbol tests load a
// small mechanism built for its texts, while the number tests call their routines directly from
// tables of cases. Messages are captured from one output unit, so a routine whose messages are
// checked must be given that same unit. Outputs are filled with marker characters or impossible
// lengths beforehand, which makes anything left unwritten visible.
constexpr int32_t LOUT = 48;

std::vector<std::string> lines_of(const std::function<void()>& action) {
  return kinetics_testing::lines_written(LOUT, action);
}

// H, O2, H2O2, HO2, N2 and reactions whose texts show each rule.
Mechanism text_mechanism() {
  // Species are numbered by their place in this list, H = 1 to N2 = 5, not by the fixtures' enum,
  // where H is 4; hence the plain numbers in the reactions and the bath species 5 below.
  Mechanism m;
  m.elements = {{"H", 1.00797}, {"O", 15.9994}, {"N", 14.0067}};
  m.species = {{"H", {1, 0, 0}, 1.00797, H_FIT},
               {"O2", {0, 2, 0}, 31.9988, O2_FIT},
               {"H2O2", {2, 2, 0}, 34.01474, H2O2_FIT},
               {"HO2", {1, 2, 0}, 33.00677, HO2_FIT},
               {"N2", {0, 0, 2}, 28.0134, N2_FIT}};
  const std::array<double, 3> k = {1.0e13, 0.0, 0.0};
  m.reactions = {reaction(3, k, {{-2, 1}, {-1, 2}}, {{1, 3}}),   // fall-off, mixture
                 reaction(3, k, {{-1, 1}, {-1, 2}}, {{1, 4}}),   // third body
                 reaction(-3, k, {{-1, 1}, {-1, 2}}, {{1, 4}}),  // third body, irreversible
                 reaction(3, k, {{-1, 1}, {-1, 2}}, {{1, 4}}),   // fall-off N2 and third body
                 reaction(3, k, {{-1, 1}, {-1, 2}}, {{1, 4}}),   // radiation among reactants
                 reaction(3, k, {{-1, 1}, {-1, 2}}, {{1, 4}}),   // radiation among products
                 reaction(3, k, {{-1, 3}}, {{2, 4}}),            // fall-off and third body, (+M)
                 reaction(3, k, {{-1, 4}, {-1, 4}}, {{1, 3}, {1, 2}})};
  // Bath 0 gives (+M), while bath 5 names N2. Reactions 4 and 7 are also in the third-body list:
  // with a named bath the text shows both (+N2) and +M, but with the mixture as bath (+M) stands
  // alone.
  m.fall_off = {{1, 1, 0, {1.0e16, 0, 0}}, {4, 1, 5, {1.0e16, 0, 0}}, {7, 1, 0, {1.0e16, 0, 0}}};
  m.third_body = {{2, {}}, {3, {}}, {4, {}}, {7, {}}};
  // The sign of the wavelength picks the side: negative puts HV among the reactants, positive
  // among the products.
  m.wavelengths = {{5, -2.5e-5}, {6, 3.0e-5}};
  return m;
}

TEST(KineticsText, ReactionTexts) {
  Loaded w = load(text_mechanism());
  // A coefficient is printed from its own slot and equal species are not merged: one slot of -2
  // gives 2H, but two slots of -1 give HO2+HO2.
  const std::vector<std::string> texts = {
      "2H+O2(+M)<=>H2O2(+M)", "H+O2+M<=>HO2+M", "H+O2+M=>HO2+M",       "H+O2(+N2)+M<=>HO2(+N2)+M",
      "H+O2+HV<=>HO2",        "H+O2<=>HO2+HV",  "H2O2(+M)<=>2HO2(+M)", "HO2+HO2<=>H2O2+O2"};
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string line(40, '#');
    int32_t length = -1;
    bool ierr = true;
    CKSYMR(static_cast<int32_t>(i + 1), LOUT, w.ick(), w.rck(), w.C, length, line, ierr);
    EXPECT_FALSE(ierr) << i + 1;
    EXPECT_EQ(length, static_cast<int32_t>(texts[i].size())) << i + 1;
    EXPECT_EQ(line, texts[i] + std::string(40 - texts[i].size(), ' ')) << i + 1;
  }
  // Exactly long enough, one character short, a reaction number outside the mechanism.
  struct Case {
    int32_t reaction;
    size_t length;
    bool error;
    std::vector<std::string> messages;
  };
  const std::vector<std::string> too_short = {
      " Error in CKSYMR...character string length too small"};
  // Text 1 has 20 characters and text 6 has 13, so 19 and 12 are each one short; the latter runs
  // out in the closing +HV. Numbers 0 and 9 lie just outside the eight reactions and give an error
  // without a message.
  for (const Case& c : std::vector<Case>{{1, 20, false, {}},
                                         {1, 19, true, too_short},
                                         {6, 12, true, too_short},
                                         {0, 40, true, {}},
                                         {9, 40, true, {}}}) {
    std::string line(c.length, '#');
    int32_t length = -1;
    // Starts as the opposite of the expected flag, so the routine has to set it in both
    // directions.
    bool ierr = !c.error;
    const auto messages =
        lines_of([&] { CKSYMR(c.reaction, LOUT, w.ick(), w.rck(), w.C, length, line, ierr); });
    EXPECT_EQ(ierr, c.error) << c.reaction << "/" << c.length;
    EXPECT_EQ(messages, c.messages) << c.reaction << "/" << c.length;
    if (c.error) {
      EXPECT_EQ(line, std::string(c.length, ' '));
      EXPECT_EQ(length, 0);
    }
  }
}

TEST(KineticsText, NamesIntoShortEntries) {
  Loaded w = load(text_mechanism());
  std::vector<std::string> species(5, "##");
  bool kerr = false;
  const auto messages = lines_of([&] { CKSYM(w.C, LOUT, species, kerr); });
  EXPECT_TRUE(kerr);
  // Two characters hold H, O2 and N2 but not H2O2 or HO2. Each of those leaves a blank entry and
  // one message, and the copying goes on to N2.
  EXPECT_EQ(species, std::vector<std::string>({"H ", "O2", "  ", "  ", "N2"}));
  EXPECT_EQ(messages,
            std::vector<std::string>(2, "  Error in CKSYM...character string length too small "));
  std::vector<std::string> elements(3, std::string(16, '#'));
  // The flag is still true from the call above, so this also checks that success clears it.
  const auto none = lines_of([&] { CKSYME(w.C, LOUT, elements, kerr); });
  EXPECT_FALSE(kerr);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(elements[2], "N" + std::string(15, ' '));
  std::vector<std::string> narrow(3, "");
  const auto all = lines_of([&] { CKSYME(w.C, LOUT, narrow, kerr); });
  EXPECT_EQ(all,
            std::vector<std::string>(3, " Error in CKSYME...character string length too small "));
}

// A number text routine on a text of `length` characters: `expected` unpadded, empty for an error.
template <class Value>
void expect_text(void (*routine)(Value, std::string&, int32_t&, bool&), Value value, size_t length,
                 const std::string& expected) {
  std::string text(length, '#');
  int32_t written = -1;
  bool kerr = false;
  routine(value, text, written, kerr);
  EXPECT_EQ(kerr, expected.empty()) << value;
  EXPECT_EQ(written, static_cast<int32_t>(expected.size())) << value;
  std::string padded = expected;
  padded.resize(length, ' ');
  EXPECT_EQ(text, padded) << value;
}

TEST(KineticsText, IntegerTexts) {
  struct Case {
    int32_t n;
    size_t length;
    std::string text;  // empty: an error
  };
  // 16777217 is 2^24 + 1, the first whole number that single precision cannot hold, so a detour
  // through it would print 16777216. INT_MIN has no positive counterpart in 32 bits, so its digits
  // cannot come from simply negating it.
  const std::vector<Case> cases = {{0, 4, "0"},
                                   {-305, 4, "-305"},
                                   {-305, 3, ""},
                                   {7, 0, ""},
                                   {-1, 1, ""},
                                   {16777217, 10, "16777217"},
                                   {2147483647, 10, "2147483647"},
                                   {INT_MIN, 11, "-2147483648"},
                                   {123456789, 8, ""}};
  for (const Case& c : cases) expect_text(CKITXT, c.n, c.length, c.text);
}

TEST(KineticsText, RealTexts) {
  struct Case {
    double r;
    size_t length;
    std::string text;  // empty: an error
  };
  // Nonnegative values keep a leading blank in the sign's place, so 12.3 needs nine characters and
  // fails in eight. The exponent is chosen after rounding to three digits: 0.9996 becomes 1.00
  // with no exponent, and 99.96 becomes 1.00E+02 rather than 10.00E+01. Magnitudes of 1.0E-301 and
  // 2.0E300 are refused however long the text, while 1.5E-300 and 1.0E300 still pass.
  const std::vector<Case> cases = {
      {0.0, 5, " 0.00"},     {12.3, 9, " 1.23E+01"},      {-0.000456, 12, "-4.56E-04"},
      {5.0, 12, " 5.00"},    {0.9996, 12, " 1.00"},       {99.96, 12, " 1.00E+02"},
      {1.0E-301, 12, ""},    {-1.0E-301, 12, ""},         {12.3, 8, ""},
      {5.0, 4, ""},          {1.0E300, 12, " 1.00E+300"}, {1.5E-300, 12, " 1.50E-300"},
      {-2.0E300, 12, ""},    {6.02E23, 12, " 6.02E+23"},  {-1.0E-37, 12, "-1.00E-37"},
      {std::nan(""), 12, ""}};
  for (const Case& c : cases) expect_text(CKRTXT, c.r, c.length, c.text);
}

}  // namespace
}  // namespace braxo
