// The simple chemistry on the kinetics library (TMP1 = TLPX9): the species count check, the
// temperature from the library enthalpy, the equilibrium branch against the equilibrium package,
// and one mixture through the library and through the data block with equal constant-cp fits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chemlib/equilibrium/package_driver.hpp"
#include "chemlib/equilibrium/package_layout.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "models/chemistry/kinetics/kinetics_interface_fixture.hpp"
#include "models/chemistry/scrs/kinetics_data.hpp"
#include "models/chemistry/scrs/scrs_fixture.hpp"
#include "models/chemistry/scrs/scrs_model.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "rundata/input/q1_readers.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {
namespace {

using namespace kinetics_interface_words;
constexpr int32_t kF = 18;

// Each test lays out the variables, installs a mechanism, adds the settings and calls set_up()
// before it sets TMP1 and calls scri(1, 1). A Q1 file is written just by the test that needs a
// data block.
class KineticsSide : public KineticsInterfaceTest {
 protected:
  // q1_ stays empty in a test that wrote no file, so nothing is removed then. The file reference
  // is reset either way, so no later test opens a deleted path.
  void TearDown() override {
    if (!q1_.empty()) std::filesystem::remove(q1_);
    FREFTB[Q1_REFERENCE] = FileReference{};
    KineticsInterfaceTest::TearDown();
  }
  // H2 fuel, air oxidant on the four species H2, O2, H2O, N2.
  static void settings(const char* nspec = "4") {
    // The digit in a YFU or YOX name is the species number, so YOX2 and YOX4 are O2 and N2, and
    // 0.233 + 0.767 makes 1. An entry that a test adds before this call wins over the one here.
    for (const auto& [item, type, value] :
         {std::tuple<const char*, char, const char*>{"NSPEC", 'I', nspec}, {"NELEM", 'I', "5"},
          {"NREAC", 'I', "1"}, {"NRSYS", 'I', "2"}, {"CFUEL", 'C', "H2"}, {"COXID", 'C', "O2"},
          {"CFP1", 'C', "H2O"}, {"TEMPFU", 'R', "27.0"}, {"TEMPOX", 'R', "27.0"},
          {"YFU1", 'R', "1.0"}, {"YOX2", 'R', "0.233"}, {"YOX4", 'R', "0.767"},
          {"IREACT", 'I', "1"}})
      add_named("SCRS", item, type, value);
    add_named("CHEM", "SIUNIT", 'L', "T");
  }
  void lay_out() {
    lay_out_species(4, {{kF, "F", store(10), true}, {20, "MMWT", store(11), false}});
    NPHI = 30;
    DEN1 = 17;
    TEMP1 = 16;
  }
  static bool scri(int32_t group, int32_t section) { return scri_call(group, section); }
  // The process id in the name keeps test processes that run side by side apart. A second call in
  // one test overwrites the same file.
  void q1(const std::string& text) {
    q1_ = (std::filesystem::temp_directory_path() / ("bxscrs-q1-" + std::to_string(::getpid())))
              .string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(q1_) << text;
    FREFTB[Q1_REFERENCE] = FileReference{FixedText<48>(q1_), 58, 2, 1, 0};
  }
  std::string q1_;
};

// Counts the layout cannot hold stop before the library's data are written.
TEST_F(KineticsSide, CountsOtherThanTheLayoutsStop) {
  struct Case {
    const char* item;
    const char* value;
    const char* message;
  };
  // The other tests set up with 4 species, 1 reaction and 5 elements, so each case has one wrong
  // count. The species count stops even when it is too large, here 5 against 4.
  for (const Case& c : {Case{"NSPEC", "5", "GXCKIN: NO. OF SPECIES IS INCORRECT"},
                        Case{"NREAC", "0", "GXCKIN: MORE REACTIONS IN THE LIBRARY"},
                        Case{"NELEM", "4", "GXCKIN: MORE ELEMENTS IN THE LIBRARY"}}) {
    // The cases share one test body. Entries left from the case before would be found first and
    // would hide this case's count.
    for (int32_t n = 1; n <= NSPDAT; ++n) SPEDAT[n] = "";
    NSPDAT = 0;
    scrs_settings = ScrsSettings{};
    add_named("SCRS", c.item, 'I', c.value);  // the first entry of an item is the one read
    lay_out();
    use_kinetics(one_reaction());
    settings();
    ASSERT_TRUE(set_up());
    TMP1 = TLPXN(9);
    // The filler is not zero, so the zeros found after the stop prove that set-up cleared the
    // array and then wrote no library data into it.
    std::fill(std::begin(IGSC), std::end(IGSC), -7);
    EXPECT_FALSE(scri(1, 1)) << c.item;
    EXPECT_TRUE(has_line(lines(), c.message)) << c.item;
    EXPECT_TRUE(std::all_of(std::begin(IGSC), std::end(IGSC), [](int32_t w) { return w == 0; }))
        << "nothing written past the cleared layout";
  }
}

// GXTHKL is tried in both directions: a negative N gives the enthalpy of a known temperature, a
// positive N gives the temperature of a known enthalpy. The inlet value is then compared with a
// direct library call.
TEST_F(KineticsSide, TemperatureFromTheLibraryEnthalpyAndItsInletValue) {
  lay_out();
  use_kinetics(one_reaction());
  settings();
  ASSERT_TRUE(set_up());
  TMP1 = TLPXN(9);
  ASSERT_TRUE(scri(1, 1)) << ::testing::PrintToString(lines());
  EXPECT_EQ(scrs_run.KFUEL, 1);
  // Mass of oxidant per unit mass of fuel for 2 H2 + O2: 31.9988 / 4.03188 is about 7.94.
  EXPECT_FLOAT_EQ(scrs_run.OM1, static_cast<float>(31.9988 / (2 * 2.01594)));
  const float Y[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  // N = -1 at T = 25 above TEMP0 273: the library enthalpy at 298 K.
  double y[4] = {0.1f, 0.2f, 0.3f, 0.4f}, h298 = 0.0, h1500 = 0.0;
  CKHMIX(298.0, y, ICKWRK(), RCKWRK(), h298);
  CKHMIX(1500.0, y, ICKWRK(), RCKWRK(), h1500);
  // H starts at an arbitrary 7, so a call that left it alone would fail the comparison below.
  float T = 25.0f, H = 7.0f, CP = 0.0f;
  int32_t N = -3, fail = 0;
  GXTHKL(Y, T, 273.0f, H, N, CP, fail);
  EXPECT_EQ(N, -1);
  EXPECT_FLOAT_EQ(H, static_cast<float>(h298));
  EXPECT_FLOAT_EQ(T, 25.0f);
  // With the 273 offset the starts are 1373, 1500 and 1773 K, so the solution at 1500 K is
  // approached from below, from the answer itself and from above.
  for (const float start : {1100.0f, 1227.0f, 1500.0f}) {
    T = start;
    H = static_cast<float>(h1500);
    N = 5;
    GXTHKL(Y, T, 273.0f, H, N, CP, fail);
    EXPECT_EQ(fail, 0) << start;
    EXPECT_NEAR(T + 273.0f, 1500.0f, 0.05f) << start;
  }
  // The enthalpy of a fuel inlet: the library's at TEMP0 + TEMPFU, scaled to J/kg.
  std::vector<double> fuel = {1.0, 0.0, 0.0, 0.0};
  double h_fuel = 0.0;
  CKHMIX(300.0, fuel.data(), ICKWRK(), RCKWRK(), h_fuel);
  CURPAT = "SCRSFUEL";
  INDVAR = 14;
  NUMPAT = 0;
  IXF = IYF = 1;
  IXL = NX;
  IYL = NY;
  constexpr int32_t kVal = 16000;
  // A negative VAL is an offset into F: the value for cell i is at F[kVal + i], so cell 1 is at
  // F[16001].
  VAL = -kVal;
  ASSERT_TRUE(scri(13, 13));
  // The library works in erg/g. One erg is 1E-7 J and one gram 1E-3 kg, which gives the factor
  // 1E-4.
  EXPECT_FLOAT_EQ(F[kVal + 1], static_cast<float>(h_fuel) * 1.0E-4f);
}

TEST_F(KineticsSide, TheEquilibriumBranchIsThePackagesAnswer) {
  lay_out();
  use_kinetics(one_reaction());
  settings();
  // The switch must be on before scri(1, 1), which reserves the package's work space. The
  // assertion on real_length checks that it did.
  LSG[33] = true;
  ASSERT_TRUE(set_up());
  TMP1 = TLPXN(9);
  ASSERT_TRUE(scri(1, 1)) << ::testing::PrintToString(lines());
  ASSERT_GT(scrs_equilibrium_space.real_length, 0);
  // A lean mixture burnt to completion at 300 K (fast chemistry), then brought to equilibrium.
  float Y[4] = {0.0f, 0.15f, 0.1f, 0.75f};
  float T = 27.0f, W = 0.0f;
  GXEQLB(LUPRT, false, Y, T, 273.0f, PRESS0, W);
  // The package run directly on the same state.
  int32_t LENIEQ = 0, LENREQ = 0;
  // The lengths come back from this call, so it has to run before the two work arrays are sized.
  EQSIZE(kinetics_interface.MM, kinetics_interface.KK, 0, LENIEQ, LENREQ);
  std::vector<int32_t> ieq(static_cast<size_t>(LENIEQ));
  std::vector<double> req(static_cast<size_t>(LENREQ));
  std::vector<std::string> enames, knames;
  for (int32_t m = 0; m < kinetics_interface.MM; ++m)
    enames.push_back(CCKMC[kinetics_interface.buffers.element_names + m]);
  for (int32_t k = 0; k < kinetics_interface.KK; ++k)
    knames.push_back(CCKMC[kinetics_interface.buffers.species_names + k]);
  // The package takes mole fractions, so the mass fractions are converted with the mean weight w =
  // 1 / sum(Y / W), here about 27.0. That gives roughly 0.127 O2, 0.150 H2O and 0.723 N2.
  const double w = 1.0 / (0.15 / WT(2) + 0.1 / WT(3) + 0.75 / WT(4));
  const std::vector<double> x = {0.0, 0.15 * w / WT(2), 0.1 * w / WT(3), 0.75 * w / WT(4)};
  bool initialised = false;
  // The temperature and pressure arguments must describe the same state that GXEQLB got through T,
  // the 273 offset and PRESS0, because the two answers are compared directly.
  EQDRVR(LUPRT, false, 0, initialised, false, ICKWRK(), RCKWRK(), LENIEQ, ieq.data(), LENREQ,
         req.data(), kinetics_interface.MM, kinetics_interface.KK, enames, knames, 5, 0, x.data(),
         300.0, 300.0, 1.0, 1.0, 0, nullptr, nullptr);
  std::vector<double> xeq(4), yeq(4);
  double teq = 0, peq = 0, heq = 0, veq = 0, seq = 0, weq = 0, ceq = 0, cdet = 0;
  EQGETR(4, req.data(), xeq.data(), yeq.data(), teq, peq, heq, veq, seq, weq, ceq, cdet);
  EXPECT_NEAR(T + 273.0, teq, 1.0E-3 * teq);
  EXPECT_NEAR(W, weq, 1.0E-5 * weq);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(Y[k], xeq[k], 1.0E-6) << "mole fractions left in Y";
}

// The water's heat of formation over R (K) of the constant-cp fits.
constexpr double WATER_A6 = -29084.0;

// A data block of the same constant-cp fits as the library's: cp_k = 3.5 R / W_k,
// h_k = R / W_k (3.5 T + a6_k).
std::string equal_block() {
  // WT and RU must already hold the library's values when this runs. The THERM entry gives the
  // enthalpy at 298 K and then cp. For water the enthalpy is (3.5 * 298 - 29084) R / W, that is
  // -28041 R / W.
  std::string s = "CHEMBEGIN\nSIUNIT\nSPECIES\n";
  const char* names[] = {"H2", "O2", "H2O", "N2"};
  char line[160];
  for (int32_t k = 1; k <= 4; ++k) {
    std::snprintf(line, sizeof line, "%s %.9g\n", names[k - 1], WT(k));
    s += line;
  }
  s += "END\nTHERM\n";
  for (int32_t k = 1; k <= 4; ++k) {
    const double cp = 3.5 * kinetics_interface.RU / WT(k);
    const double a6 = k == 3 ? WATER_A6 : 0.0;
    std::snprintf(line, sizeof line, "%s 200 3000 %.9g\n%.9g\n", names[k - 1],
                  cp * 298.0 + a6 * kinetics_interface.RU / WT(k), cp);
    s += line;
  }
  // Reactants carry negative coefficients and products positive ones: 2 H2 + O2 -> 2 H2O.
  return s + "END\nREACT H2 -2 O2 -1 H2O 2\nCHEMEND\n";
}

TEST_F(KineticsSide, OneMixtureThroughTheLibraryAndThroughTheDataBlock) {
  lay_out();
  kt::Mechanism m = one_reaction();
  for (kt::SpeciesData& s : m.species) {
    const double a6 = s.name == "H2O" ? WATER_A6 : 0.0;
    // Both temperature ranges get the same coefficients, so cp and enthalpy have no step where the
    // ranges meet, and the single range of the data block can match them.
    s.fit = {{3.5, 0, 0, 0, 0, a6, 0}, {3.5, 0, 0, 0, 0, a6, 0}};
  }
  use_kinetics(m);
  settings();
  ASSERT_TRUE(set_up());
  struct Result {
    std::vector<float> T, rho, cp, w;
  };
  auto run = [&](float tmp1) {
    TMP1 = tmp1;
    // A fresh state keeps results of the library run from carrying over into the data block run.
    scrs_run = ScrsRun{};
    EXPECT_TRUE(scri(1, 1)) << ::testing::PrintToString(lines());
    // Over twelve cells F rises evenly from 0, pure oxidant, to 1, pure fuel, so lean and rich
    // mixtures are both covered.
    for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{M0F[kF]} + i] = (i - 1) / 11.0f;
    EXPECT_TRUE(scri(9, 10));
    Result r;
    for (int32_t i = 1; i <= NXNY; ++i) {
      r.T.push_back(F[int64_t{M0F[16]} + i]);
      // SDEN and SCPM are offsets of whole fields, so the slabs before IZ are skipped by hand. The
      // M0F offsets are used without that step.
      r.rho.push_back(F[scrs_run.SDEN + (IZ - 1) * NXNY + i]);
      r.cp.push_back(F[scrs_run.SCPM + (IZ - 1) * NXNY + i]);
      r.w.push_back(F[int64_t{M0F[20]} + i]);
    }
    return r;
  };
  const Result library = run(TLPXN(9));
  // Saved now because the next run() replaces scrs_run.
  const float enthalpy_library = scrs_run.ENTHOX;
  q1(equal_block());
  const Result block = run(TLPXN(10));
  EXPECT_NEAR(scrs_run.ENTHOX, enthalpy_library, 1.0E-5f * std::fabs(enthalpy_library));
  for (int32_t i = 0; i < NXNY; ++i) {
    EXPECT_NEAR(block.T[i], library.T[i], 1.0E-5f * library.T[i]) << i;
    EXPECT_NEAR(block.rho[i], library.rho[i], 1.0E-5f * library.rho[i]) << i;
    EXPECT_NEAR(block.cp[i], library.cp[i], 1.0E-5f * library.cp[i]) << i;
    EXPECT_NEAR(block.w[i], library.w[i], 1.0E-5f * library.w[i]) << i;
  }
  // Cell 2 has F = 1/11, richer than the stoichiometric 0.233 / (0.233 + 7.94), about 0.029, so it
  // must be hot. Without this check two unburnt results would also agree.
  EXPECT_GT(library.T[1], library.T[0] + 500.0f) << "the flame burns";
}

}  // namespace
}  // namespace braxo::testing_support
