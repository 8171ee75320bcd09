// The chemistry data block: what a written block gives, its named-file form, and a table of cut
// and malformed blocks with their messages; the range polynomials it feeds (continuity, dh/dT =
// cp, the temperature from the enthalpy).
#include <cmath>
#include <string>
#include <vector>

#include "models/chemistry/scrs/chemistry_block.hpp"
#include "models/chemistry/scrs/range_polynomials.hpp"
#include "models/chemistry/scrs/scrs_fixture.hpp"

namespace braxo::testing_support {
namespace {

// The reader's results for up to 3 species and 3 reactions.
struct Read {
  int32_t nspecies = 0, nreactions = 0;
  Text4 names[3];
  float wmol[3] = {};
  float blocks[3 * 21] = {};
  int32_t counts[3] = {};
  int32_t nusto[3 * 3] = {};
  float gas = 0.0f, press0 = 0.0f;
};

class ChemistryBlock : public ScrsTest {
 protected:
  // Reads `text` as Q1; false after an error stop.
  bool read(const std::string& text, Read& r) {
    q1(text);
    try {
      GXCHDA(3, 3, r.nspecies, r.nreactions, r.names, r.wmol, r.blocks, 7, 3, r.counts, r.nusto,
             r.gas, r.press0);
    } catch (const RunStop&) {
      return false;
    }
    return true;
  }
};

double h_first(double T) { return -4.5E6 + 1000.0 * (T - 298.0) + 0.25 * (T * T - 298.0 * 298.0); }

TEST_F(ChemistryBlock, AWrittenBlockGivesSpeciesRangesAndReactions) {
  Read r;
  ASSERT_TRUE(read("TITLE\n"
                   "chembegin\n"
                   "* a comment, then SI units twice\n"
                   "SIUNIT\n"
                   "SIUNIT ignored words\n"
                   "SPECIES\n"
                   "FUEL 16.0 OXID 32.0\n"
                   "PRODUCT 44.0\n"
                   "END\n"
                   "THERM\n"
                   "FUEL 300 1000 -4.5E6\n"
                   "1000.0 0.5\n"
                   "* the second range inherits H298\n"
                   "FUEL 900 3000\n"
                   "1200.0\n"
                   "OXID 200 3000 0.0\n"
                   "900.0 0.0 0.0 100.0\n"
                   "END\n"
                   "REACT FUEL -1 OXID -2 PRODUCT 1\n"
                   "REACT FUEL -1 OXIDX -2 PRODUCT 1\n"
                   "RADIAT\n"
                   "CHEMEND\n"
                   "SPECIES after the end is not read\n",
                   r));
  EXPECT_EQ(r.nspecies, 3);
  EXPECT_EQ(r.nreactions, 2);
  EXPECT_EQ(r.names[2].view(), "PROD") << "a name keeps its first four characters";
  EXPECT_FLOAT_EQ(r.wmol[2], 44.0f);
  EXPECT_FLOAT_EQ(r.gas, 0.8314f);
  EXPECT_FLOAT_EQ(r.press0, 10132.5f);
  EXPECT_EQ(r.counts[0], 2);
  EXPECT_EQ(r.counts[1], 1);
  EXPECT_EQ(r.counts[2], 0);
  // "PRODUCT" is not the stored "PROD"; "OXIDX" is misspelt: each keeps the pairs before it.
  EXPECT_EQ((std::vector<int32_t>(r.nusto, r.nusto + 6)), (std::vector<int32_t>{-1, -2, 0, -1, 0, 0}));
  // h(T) of the first range, cp(600) = 1300.
  chemistry_block_sizes.species = 3;
  for (const float T : {300.0f, 600.0f, 850.0f}) {
    float h = 0.0f;
    GXHMSK(T, 1, r.blocks, h);
    EXPECT_NEAR(h, h_first(T), 1.0) << T;
  }
  float cp = 0.0f;
  GXCMSK(600.0f, 1, r.blocks, cp);
  EXPECT_FLOAT_EQ(cp, 1300.0f);
  // Both ranges meet H298 at 298 K; so does the a3 range of OXID.
  EXPECT_NEAR(r.blocks[7 + 2] + 1200.0 * 298.0, -4.5E6, 1.0);
  float h_ox = 0.0f;
  GXHMSK(298.0f, 1, r.blocks + 21, h_ox);
  EXPECT_NEAR(h_ox, 0.0, 0.05);
  const auto printed_lines = lines();
  EXPECT_TRUE(has_line(printed_lines, ">>>> Data read in from Q1 file <<<<"));
  EXPECT_TRUE(has_line(printed_lines, "* THE SECOND RANGE INHERITS H298")) << "echoed upper-cased";
  EXPECT_TRUE(has_line(printed_lines, " GXCHDA: (REACT) SPECIES UNRECOGNISED"));
  EXPECT_TRUE(has_line(printed_lines, " GXCHDA: (RADIAT) NOT IMPLEMENTED"));
  EXPECT_TRUE(has_line(printed_lines, " GXCHDA: NO DATA THERMODYNAMIC DATA FOR"));
  EXPECT_TRUE(has_line(printed_lines, " SPECIES=       3"));
  EXPECT_TRUE(has_line(printed_lines, ">>>>>> End of data input from Q1 <<<<<"));
}

TEST_F(ChemistryBlock, ANamedFileStandsInForQ1AndQ1KeepsItsName) {
  const std::string dir = std::filesystem::temp_directory_path() /
                          ("bxscrs-dir-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream("MINECHEM") << "CHEMBEGIN\nSPECIES\nA 2.0\nEND\nCHEMEND\n";
  q1("no block here\n");
  const FixedText<48> q1_name = FREFTB[Q1_REFERENCE].name;
  CSG[4] = "MINE";
  Read r;
  try {
    GXCHDA(3, 3, r.nspecies, r.nreactions, r.names, r.wmol, r.blocks, 7, 3, r.counts, r.nusto,
           r.gas, r.press0);
  } catch (const RunStop&) {
    ADD_FAILURE() << "stopped";
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.nspecies, 1);
  EXPECT_EQ(FREFTB[Q1_REFERENCE].name, q1_name);
  const auto printed_lines = lines();
  EXPECT_TRUE(has_line(printed_lines, ">>> Data read in from file MINE <<<"));
  EXPECT_TRUE(has_line(printed_lines, ">>>> End of data input from MINE <<<<"));
}

// A block that cannot be read stops with its reason in the printed output (which the stop shows
// on the screen), then the line that the section failed and the file and line it failed at (Q1
// line 1 is CHEMBEGIN); a value that does not read is named with its species.
TEST_F(ChemistryBlock, CutAndMalformedBlocksStopOrReportWithTheirMessages) {
  struct Case {
    const char* body;  // between CHEMBEGIN and CHEMEND
    bool stops;
    const char* message;
    const char* place = "";  // the end of the stop's line " File <Q1>, line ..."
  };
  const Case cases[] = {
      {"SPECIES\nA 2.0 B\nEND\n", true, " GXCHDA: SPECIES DATA FORMAT IS WRONG", ", line 3."},
      {"SPECIES\nA 2.0 B 3.0\nC 1.0 D 1.0\nEND\n", true,
       " GXCHDA: TRIED TO READ TOO MANY SPECIES", ", line 4."},
      {"SPECIES\nA TWO\nEND\n", true, " GXCHDA: failed to read species data",
       ", line 3: value TWO of A not read."},
      {"THERM\nA 300 1000 0\n1.0\nEND\n", true, " GXCHDA: (THERM) NO SPECIES!!", ", line 3."},
      {"SPECIES\nA 2.0\nEND\nTHERM\nA 300 1000\n", true, " GXCHDA: THERMO. DATA FORMAT IS WRONG",
       ", line 6."},
      {"SPECIES\nA 2.0\nEND\nTHERM\nB 300 1000 0\n1.0\nEND\n", true,
       " GXCHDA: (THERM) SPECIES UNRECOGNISED", ", line 6."},
      {"SPECIES\nA 2.0\nEND\nTHERM\nA 1000 300 0\n1.0\nEND\n", true,
       " GXCHDA: (THERM) T2 < T1 IS DISALLOWED", ", line 6."},
      {"SPECIES\nA 2.0\nEND\nTHERM\nA 300 1000 0\n1 2 3 4 5\nEND\n", true,
       " GXCHDA: (THERM) NO SPACE FOR CP COEFF.S", ", line 7."},
      {"SPECIES\nA 2.0\nEND\nTHERM\nA 300 1000 0\n1.0 X\nEND\n", true,
       " GXCHDA: failed to read thermodyn. data", ", line 7: value X of A not read."},
      {"SPECIES\nA 2.0\nEND\nTHERM\nA 300 1000 0\n1\nA 300 1000\n1\nA 300 1000\n1\nA 300 1000\n1\nEND\n",
       true, " GXCHDA: (THERM) TOO MANY PATCHES", ", line 12."},
      {"SPECIES\nA 2.0\nEND\nTHERM\nA 300 1000 X\n1.0\nEND\n", true,
       " GXCHDA: failed to read thermodyn. data", ", line 6: value X of A not read."},
      {"SPECIES\nA 2.0\nEND\nTHERM\nA 300 1000 0\n", false, ">>>>>> End of data input from Q1 <<<<<"},
      {"SPECIES\nA 2.0\n", false, ">>>>>> End of data input from Q1 <<<<<"},
      {"TRANSP\nTHERMO\n", true, " GXCHDA: INCORRECT DATA-TYPE KEYWORD"},
      {"SPECIES\nA 2.0\nEND\nREACT A -1 A\n", false, " GXCHDA: (REACT) INCORRECT DATA FORMAT"},
      {"SPECIES\nA 2.0\nEND\nREACT A -1\nREACT A -1\nREACT A -1\nREACT A -1\n", false,
       " GXCHDA: (REACT) TOO MANY REACTIONS"},
      {"SPECIES\nA 2.0\nEND\nREACT A X\n", false, " GXCHDA: failed to read data from file"},
  };
  auto trimmed = [](const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
  };
  for (const Case& c : cases) {
    Read r;
    EXPECT_EQ(!read("CHEMBEGIN\n" + std::string(c.body) + "CHEMEND\n", r), c.stops) << c.body;
    const auto printed_lines = lines();
    // A stop's reason is printed; the reaction line's notice goes to the screen.
    EXPECT_TRUE(has_line(printed_lines, c.message) || (!c.stops && window_has(c.message)))
        << c.body << joined(printed_lines);
    EXPECT_FALSE(UOPEN[58]) << "Q1 closed after " << c.body;
    const std::string place = c.place;
    if (place.empty()) continue;
    // The stop's lines before its " error stop": the section's failure, then the file and line.
    ASSERT_GE(printed_lines.size(), 3u) << c.body;
    const size_t end = printed_lines.size() - 1;
    ASSERT_EQ(trimmed(printed_lines[end]), "error stop") << c.body << joined(printed_lines);
    const std::string failed = trimmed(printed_lines[end - 2]);
    EXPECT_TRUE(failed == "GXCHDA: failed to read species data" ||
                failed == "GXCHDA: failed to read thermodyn. data")
        << c.body << joined(printed_lines);
    const std::string& at = printed_lines[end - 1];
    EXPECT_TRUE(at.starts_with(" File ") && at.ends_with(place)) << c.body << at;
    EXPECT_NE(at.find("bxscrs-"), std::string::npos) << "names Q1's file: " << at;
  }
  // Without a block: nothing read; the lines naming the block that is absent, then the closing
  // line (the model's start stops on the species count that follows).
  Read r;
  ASSERT_TRUE(read("SPECIES\nA 1\nEND\n", r));
  EXPECT_EQ(r.nspecies, 0);
  const std::vector<std::string> without = lines();
  ASSERT_EQ(without.size(), 3u) << joined(without);
  EXPECT_EQ(without[0],
            " GXSCRS takes its settings from the block CHEM of Q1 (CHEMBEGIN ... CHEMEND),");
  EXPECT_EQ(without[1].rfind(" and Q1 (file ", 0), 0u) << without[1];
  EXPECT_TRUE(without[1].ends_with(") has no line CHEMBEGIN.")) << without[1];
  EXPECT_EQ(without[2], "   >>>>>> End of data input from Q1 <<<<<");
}

// ---- Range polynomials -------------------------------------------------------------------------

// Species 1: [300, 1000] and [900, 3000] with a3 terms; species 2: one range.
struct TwoSpecies {
  float blocks[2 * 21] = {};
  int32_t counts[2] = {2, 1};
  TwoSpecies(bool high_first) {
    const float low[7] = {300, 1000, 0, 900, 0.3f, -1.0E-4f, 400.0f};
    const float high[7] = {900, 3000, 0, 1100, 0.1f, 0.0f, -300.0f};
    const float* first = high_first ? high : low;
    const float* second = high_first ? low : high;
    std::copy(first, first + 7, blocks);
    std::copy(second, second + 7, blocks + 7);
    const float other[7] = {200, 3000, 0, 1000, 0, 0, 0};
    std::copy(other, other + 7, blocks + 21);
    chemistry_block_sizes = ChemistryBlockSizes{2, 0, 7, 3};
    for (int s = 0; s < 2; ++s)
      for (int j = 0; j < counts[s]; ++j) blocks[s * 21 + j * 7 + 2] = -1.0E5f * (s + 1);
    GXHREF(298.0f, 2, blocks);
    GXHREF(298.0f, 1, blocks + 21);
  }
  double h(double T) const {
    float v = 0.0f;
    GXHMSK(static_cast<float>(T), 2, blocks, v);
    return v;
  }
  double cp(double T) const {
    float v = 0.0f;
    GXCMSK(static_cast<float>(T), 2, blocks, v);
    return v;
  }
};

double single(const float* r, double T, bool enthalpy) {
  return enthalpy ? r[2] + r[3] * T + r[4] * T * T / 2 + r[5] * T * T * T / 3 + 2 * r[6] * std::sqrt(T)
                  : r[3] + r[4] * T + r[5] * T * T + r[6] / std::sqrt(T);
}

TEST_F(ScrsTest, RangePolynomialsAreContinuousAndTheirEnthalpyIntegratesTheirSpecificHeat) {
  for (const bool high_first : {false, true}) {
    const TwoSpecies s(high_first);
    const float* low = s.blocks + (high_first ? 7 : 0);
    const float* high = s.blocks + (high_first ? 0 : 7);
    EXPECT_NEAR(s.h(298.0), -1.0E5, 0.05) << "H298 in both ranges";
    // The overlap's ends meet the single ranges, in either order.
    for (const bool enthalpy : {true, false}) {
      const auto value = [&](double T) { return enthalpy ? s.h(T) : s.cp(T); };
      EXPECT_NEAR(value(900.0), single(low, 900.0, enthalpy), 1.0E-3 * std::fabs(value(900.0)));
      EXPECT_NEAR(value(1000.0), single(high, 1000.0, enthalpy), 1.0E-3 * std::fabs(value(1000.0)));
      EXPECT_NEAR(value(950.0),
                  0.5 * (single(low, 950.0, enthalpy) + single(high, 950.0, enthalpy)),
                  1.0E-3 * std::fabs(value(950.0)));
    }
    // dh/dT = cp in each range (a3 terms included), by central differences.
    for (const double T : {400.0, 700.0, 1500.0, 2500.0}) {
      const double d = 1.0E-4 * T;
      const double dhdt = (s.h(T + d) - s.h(T - d)) / (2 * d);
      EXPECT_NEAR(dhdt, s.cp(T), 2.0E-3 * s.cp(T)) << T << " high first " << high_first;
    }
  }
}

TEST_F(ScrsTest, TemperaturesInNoRangeOrInThreeHaveADefinedValue) {
  chemistry_block_sizes = ChemistryBlockSizes{1, 0, 7, 3};
  float blocks[21] = {300, 1000, 0, 1000, 0, 0, 0, 500, 2000, 0, 2000, 0, 0, 0,
                      600, 3000, 0, 3000, 0, 0, 0};
  float cp = -1.0f;
  GXCMSK(4000.0f, 3, blocks, cp);
  EXPECT_FLOAT_EQ(cp, 3000.0f) << "nearest range";
  GXCMSK(100.0f, 3, blocks, cp);
  EXPECT_FLOAT_EQ(cp, 1000.0f);
  GXCMSK(700.0f, 3, blocks, cp);  // in all three: the first two, blended
  const float w = (700.0f - 500.0f) / (1000.0f - 500.0f);
  EXPECT_NEAR(cp, w * 2000.0f + (1.0f - w) * 1000.0f, 0.01f);
  EXPECT_TRUE(has_line(lines(), " GXCMSK: TEMP. FALLS IN TOO MANY PATCHES"));
  GXCMSK(700.0f, 0, blocks, cp);
  EXPECT_EQ(cp, 0.0f) << "no ranges";
}

TEST_F(ScrsTest, TemperatureFromEnthalpyOfAConstantSpecificHeatMixture) {
  chemistry_block_sizes = ChemistryBlockSizes{2, 0, 7, 3};
  float blocks[42] = {200, 3000, 5.0E4f, 1000, 0, 0, 0};
  std::copy(blocks, blocks + 7, blocks + 21);
  int32_t counts[2] = {1, 1};
  const float Y[2] = {0.4f, 0.6f};
  float T = 27.0f, H = 123.0f, CP = 0.0f;
  int32_t N = -7, fail = 0;
  GXTHPO(Y, T, 273.0f, blocks, counts, H, N, CP, fail);
  EXPECT_EQ(N, -1);
  EXPECT_FLOAT_EQ(H, 5.0E4f + 1000.0f * 300.0f);
  EXPECT_FLOAT_EQ(CP, 1000.0f);
  EXPECT_FLOAT_EQ(T, 27.0f);
  // From 1000 K higher: converges to TEMP0 + T + 1000 within a few passes, also from T = 0.
  for (const float start : {27.0f, 0.0f, 500.0f}) {
    T = start;
    H = 5.0E4f + 1000.0f * (273.0f + 1027.0f);
    N = 5;
    GXTHPO(Y, T, 273.0f, blocks, counts, H, N, CP, fail);
    EXPECT_EQ(fail, 0) << start;
    EXPECT_NEAR(T, 1027.0f, 1.0E-3f) << start;
  }
  // One pass cannot reach a far temperature of a varying cp: FAIL, T and H unchanged.
  blocks[4] = blocks[25] = 2.0f;
  T = 0.0f;
  H = 1.0E7f;
  N = 1;
  GXTHPO(Y, T, 273.0f, blocks, counts, H, N, CP, fail);
  EXPECT_EQ(fail, -1);
  EXPECT_EQ(T, 0.0f);
  EXPECT_EQ(H, 1.0E7f);
}

}  // namespace
}  // namespace braxo::testing_support
