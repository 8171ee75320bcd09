/*
 * Checks the lookups that turn a name into a variable number, and the predicates that tell whether
 * a number is stored, solved or switched on. The tests change the run's global words (F, NAME,
 * KPTR, ISLN, ITERMS, IPRN) directly and then ask again, so the expected answers rest on what the
 * fixture laid out plus those changes. The switch predicates read a word indexed by variable
 * number and test it for a prime factor.
 */
#include "util/access/variable_lookup.hpp"

#include <gtest/gtest.h>

#include <string>

#include "access_fixture.hpp"

namespace braxo {
namespace {

class VariableLookup : public testing_support::AccessRun {};

TEST_F(VariableLookup, NameOfAStoredVariable) {
  EXPECT_EQ(IVARNM("U1"), 2);
  EXPECT_EQ(IVARNM("U1  "), 2);
  EXPECT_EQ(IVARNM("EP"), 5);
  EXPECT_EQ(IVARNM("KE"), 0);
  EXPECT_EQ(IVARNM("u1"), 0);  // case counts
  EXPECT_EQ(IVARNM("H1"), 0) << "named but not stored";
  EXPECT_EQ(IVARNM("U1X"), 0);

  // Two stored variables of one name: the earlier in stored order wins, not the lower number.
  F[L0ST + 1] = 5.0f;
  F[L0ST + 3] = 1.0f;
  NAME[1] = "EP";
  // Variables 1 and 5 now share the name EP, and a search by rising variable number would answer
  // 1.
  EXPECT_EQ(IVARNM("EP"), 5);
}

TEST_F(VariableLookup, P2StandsForVariableTwoUnlessStoredUnderThatName) {
  EXPECT_EQ(IVARNM("P2"), 0);
  EXPECT_EQ(IVARP2("P2"), 2);
  EXPECT_EQ(IVARP2("P2  "), 2);
  EXPECT_EQ(IVARP2("P3"), 0);
  EXPECT_EQ(IVARP2("U1"), 2);
  NAME[5] = "P2";
  EXPECT_EQ(IVARP2("P2"), 5);
}

TEST_F(VariableLookup, StoredAndSolved) {
  const int32_t nphi4 = 4 * kNphi;
  // Numbers above 4*kNphi are judged by KPTR at their distance from it, and neither a zero nor a
  // negative entry counts as stored.
  KPTR[7] = 0;
  KPTR[8] = -21;  // on a scratch file
  struct Case {
    int32_t n;
    bool stored;
  };
  const Case cases[] = {
      {-1, false},         {0, false},         {1, true},           {3, false},
      {5, true},           {kNphi + 1, true},  {kNphi + 2, false},  {nphi4, true},
      {nphi4 + 1, true},   {nphi4 + 7, false}, {nphi4 + 8, false},  {nphi4 + 302, true},
      {nphi4 + 303, false},
  };
  for (const Case& c : cases) EXPECT_EQ(LSTORD(c.n), c.stored) << "storage number " << c.n;

  EXPECT_TRUE(LSOLVD(1));
  EXPECT_FALSE(LSOLVD(2));   // stored, not solved
  EXPECT_FALSE(LSOLVD(5));   // negative solved number
  EXPECT_FALSE(LSOLVD(0));
  // A solved word planted just past the last variable must not count.
  F[L0ISL + kNphi + 1] = 1.0f;
  EXPECT_FALSE(LSOLVD(kNphi + 1));
}

TEST_F(VariableLookup, SwitchesArePrimeFactorsOfTheWord) {
  using Test = bool (*)(int32_t);
  struct SwitchTest {
    const char* name;
    Test test;
    int32_t* words;
    int32_t prime;
  };
  const SwitchTest tests[] = {
      {"LSWHF", LSWHF, ISLN, 5},     {"LSPBP", LSPBP, ISLN, 7},
      {"LSEXPL", LSEXPL, ISLN, 11},  {"LSHARM", LSHARM, ISLN, 13},
      {"LTSORC", LTSORC, ITERMS, 2}, {"LTCONV", LTCONV, ITERMS, 3},
      {"LTDIFF", LTDIFF, ITERMS, 5}, {"LTTRAN", LTTRAN, ITERMS, 7},
      {"LTPHS1", LTPHS1, ITERMS, 11}, {"LTIPT", LTIPT, ITERMS, 13},
      {"LOFLD", LOFLD, IPRN, 2},     {"LOCORM", LOCORM, IPRN, 3},
      {"LODUMP", LODUMP, IPRN, 5},   {"LOWFR", LOWFR, IPRN, 7},
      {"LOSPOT", LOSPOT, IPRN, 11},  {"LORTAB", LORTAB, IPRN, 13},
  };
  struct Word {
    int32_t word;
    std::string on;  // the primes whose switches are on
  };
  // A switch is on when its prime divides the word: 2730 = 2*3*5*7*13 lacks 11, and 0 is divisible
  // by all six primes.
  const Word words[] = {
      {6, "2 3"},
      {1, ""},
      {30030, "2 3 5 7 11 13"},
      {2730, "2 3 5 7 13"},
      {15015, "3 5 7 11 13"},
      {7, "7"},
      {0, "2 3 5 7 11 13"},
      {-10, "2 5"},
  };
  for (const Word& w : words) {
    // The blanks at both ends keep 3 from matching inside 13.
    const std::string on = " " + w.on + " ";
    for (const SwitchTest& t : tests) {
      ISLN[4] = ITERMS[4] = IPRN[4] = w.word;
      const bool expected = on.find(" " + std::to_string(t.prime) + " ") != std::string::npos;
      EXPECT_EQ(t.test(4), expected) << t.name << " of word " << w.word;
    }
  }
}

TEST_F(VariableLookup, SwitchesOfNumbersThatAreNoVariables) {
  // Every word is 0 here, which has every switch on for a variable.
  EXPECT_TRUE(LTSORC(kNphi));
  EXPECT_FALSE(LTSORC(0));
  EXPECT_FALSE(LTSORC(kNphi + 1));
  EXPECT_FALSE(LORTAB(-3));
}

}  // namespace
}  // namespace braxo
