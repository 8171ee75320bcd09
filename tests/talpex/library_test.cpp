// The built-in library DORE3: its routing by group, section, settings and patch-name prefix
// with the models' stand-ins recording their calls, its start of a run, its storage requests and
// its exit work; the TALPEX entry and its template.
#include "talpex/library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/constant_tables.hpp"
#include "control/dispatcher.hpp"
#include "control/geometry_requests.hpp"
#include "control/not_built.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/radiation/surface_radiation.hpp"
#include "rundata/echo/settings_echo.hpp"
#include "rundata/run_state.hpp"
#include "solvers/solver_driver.hpp"
#include "solvers/solver_fixture.hpp"
#include "solvers/solver_state.hpp"
#include "support/named_entries.hpp"
#include "support/slab_run.hpp"
#include "talpex/outline_file.hpp"
#include "talpex/print_threshold.hpp"
#include "talpex/talpex_entry.hpp"
#include "util/access/storage_access.hpp"
#include "window/monitor/monitor_state.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

class Library : public testing_support::SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    not_built_record_only = true;
    NAMTLX = "NONE";
    ONEPHS = true;
    NUMPAT = 0;
    LUSCRN = kPrintUnit;  // the screen unit's lines go to the recorded print unit
    outline_.install();
  }
  testing_support::OutlineFile outline_;
  // DORE3 at one call point; the stand-ins entered, in order.
  static std::vector<std::string> call(int32_t group, int32_t section) {
    not_built_calls.clear();
    IGR = group;
    ISC = section;
    DORE3();
    return not_built_calls;
  }
  static void patches(std::initializer_list<const char*> names) {
    NUMPAT = 0;
    for (const char* n : names) NAMPAT[++NUMPAT] = n;
  }
};

using Calls = std::vector<std::string>;

// ---- Group 13 ---------------------------------------------------------------------------------

TEST_F(Library, SourcePatchesReachTheirModelsFirstMatchWins) {
  struct Case {
    const char* patch;
    int32_t indvar;
    int32_t section;
    std::function<void()> set;
    Calls expected;
  };
  // The k-e models that are built (KESO, KEBU, RNGM, TSKE, EYAP, LESO, SHSO) have their routing
  // tested by their effects: tests/models/turbulence; so have the patch models (CLDA, NE, .POL,
  // PROF, RADI, ROTA, TIM, FDF, CHSO, fans and fires): tests/models/patches, and DENDIF for the
  // velocities: tests/models/builtin.
  const Case cases[] = {
      {"DENDIF", 1, 13, [] {}, {}},
      {"RNGMKE", 12, 13, [] {}, {}},
      // Built (tests/models/convection): no scheme for U1, so its VAL is cleared.
      {"HOCSU1", 3, 13, [] { KD10 = 10000; VAL = NPHI4 + static_cast<int32_t>(&KD10 - KPTR); }, {}},
      {"APOLAR", 3, 13, [] { CARTES = true; }, {}},
      // GXBFC's patch values of a variable without mass-flow stores: the Cartesian components
      // along the face's grid direction (BFCVCM is built, tests/multiblock).
      {"BFCIN", 12, 14, [] {}, {}},
      // GXCHKI is built; its patches are tested with the interface (tests/models/chemistry/kinetics);
      // so are GXFSQS and GXSCRI with theirs (tests/models/chemistry/scrs).
      // Two-phase prefixes are never dispatched in a one-phase run.
      {"LATG", 3, 13, [] {}, {}},
      {"KEDI", 3, 13, [] {}, {}},
      // GXLATG, GXIPST and GXDISP are built (tests/talpex/two_phase_sources_test.cpp).
      {"LATG", 3, 13, [] { ONEPHS = false; }, {}},
      {"IPST", 3, 13, [] { ONEPHS = false; }, {}},
      // GXINTP and GXLIFT are built (tests/models/two_phase).
      {"INTP", 3, 16, [] { ONEPHS = false; CPIP = 1.0f; }, {}},
      {"LIFT", 3, 16, [] { ONEPHS = false; CLIFT = 1.0f; }, {}},
      {"KEDI", 3, 13, [] { ONEPHS = false; }, {}},
  };
  for (const Case& c : cases) {
    ONEPHS = true;
    CARTES = true;
    ASAP = NOX1 = NOX2 = CHMKIN = false;
    NAMTLX = "NONE";
    IENUTA = 0;
    CURPAT = c.patch;
    INDVAR = c.indvar;
    c.set();
    EXPECT_EQ(call(13, c.section), c.expected) << c.patch << " INDVAR " << c.indvar;
  }
  CURPAT = "KEBUOY1";
  call(13, 7);
  EXPECT_EQ(NAMFUN, "G13S 7");
  EXPECT_EQ(NAMSUB, "dore3");
}

TEST_F(Library, SourceValuesOfTheLibraryItself) {
  // "KECH": 0.25*G^2*VIST^2/(KE + TINY) for EP at section 16.
  lay_out({{12, "KE", store(1), true}, {13, "EP", store(2), true}, {7, "W1", store(3), true},
           {5, "GEN1", store(4), false}, {6, "VIST", store(5), false}});
  GEN1 = 5;
  VIST = 6;
  fill(M0F[5], [](int i) { return 2.0f * static_cast<float>(i); });
  fill(M0F[6], [](int i) { return 0.1f * static_cast<float>(i); });
  fill(M0F[12], [](int i) { return 0.5f + static_cast<float>(i); });
  KD10 = 10000;
  VAL = NPHI4 + static_cast<int32_t>(&KD10 - KPTR);
  IXF = 1;
  IXL = kNx;
  IYF = 1;
  IYL = kNy;
  CURPAT = "KECHEN";
  INDVAR = 13;
  call(13, 16);
  for (int i = 1; i <= kNxny; ++i) {
    const double g = 2.0 * i, v = 0.1 * i, k = 0.5 + i;
    EXPECT_NEAR(F[KD10 + i], 0.25 * g * g * v * v / k, 1.0E-5) << i;
  }

  // "OUTL": -0.995*W*density of the upstream slab for P1 at section 13.
  DEN1 = -1;
  KRHO1 = 10100;
  KRHO1L = 10200;
  fill(KRHO1L, [](int i) { return 1.0f + 0.01f * static_cast<float>(i); });
  F[L0WF(7) + 0 * NFM + 4] = 3.0f;  // W1 of slab 1 (IZSTEP is 2)
  CURPAT = "OUTLET";
  INDVAR = 1;
  call(13, 13);
  EXPECT_NEAR(F[KD10 + 4], -0.995 * 3.0 * 1.04, 1.0E-5);
}

// ---- Group 1 ----------------------------------------------------------------------------------

TEST_F(Library, StartOfARun) {
  patches({"KEBUOY1", "RADIX", "HOCS1", "FSQSOX", "OTHER"});
  UWATCH = true;
  print_threshold = 1.0f;
  // TLPX10: the simple chemistry alone (TLPX9 also sets up GXCHKI, which needs its link files:
  // tests/models/chemistry/kinetics); with no species and no reaction (NRSYS 1) and no chemistry
  // data block its set-up only prints.
  TMP1 = TLPXN(10);
  TEMP0 = 273.0f;
  SPEDAT[++NSPDAT] = testing_support::spedat_entry("SCRS", "NRSYS", 'I', "1");
  // A solved radiation flux, so that the radiation patches' set-up finds its variable.
  lay_out({{1, "P1", store(1), true}, {3, "U1", store(2), true}});
  IRADX = 3;
  const Calls calls = call(1, 1);
  EXPECT_TRUE(library_state.kebuoy_found);
  EXPECT_TRUE(library_state.radi_found);
  EXPECT_TRUE(library_state.hocs_found);
  EXPECT_TRUE(library_state.fsqso_found);
  EXPECT_EQ(IXCUR, 1);
  EXPECT_EQ(IYCUR, 1);
  EXPECT_EQ(MONPOL, 10);
  EXPECT_EQ(print_threshold, 1.0E-11f);
  EXPECT_TRUE(library_state.mixture_fraction_chemistry);
  EXPECT_EQ(calls, Calls{});
  EXPECT_FALSE(library_state.special_work);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " VORTANEX EXTENDED SCRS -  Version 1.0")) << "GXSCRI set up";
  EXPECT_TRUE(has_line(lines, "DORE3 OF 050802 HAS BEEN CALLED"));
  EXPECT_TRUE(has_line(lines, "  NO   VARIABLE    SCHEME")) << "the scheme set-up ran";
}

TEST_F(Library, ApplicationsAndTheirExitWork) {
  NAMTLX = "FURN";
  EXPECT_EQ(call(1, 1), Calls{});
  EXPECT_TRUE(library_state.special_work);
  // Every later call ends in the application, the surface radiation and the fine grids. The zone
  // routines show which of them ran by re-arming their own once-per-slab copies at a slab start.
  S2SR = true;
  CSG[3] = "FGEM";
  surface_zone_words.conductivity_copied = deposition_zone_words.conductivity_copied = true;
  EXPECT_EQ(call(19, 3), Calls{});  // the fine grids have nothing to do at a slab start
  EXPECT_FALSE(surface_zone_words.conductivity_copied);
  // The fine-grid solution runs: nothing of it is a stand-in.
  EXPECT_EQ(call(8, 14), Calls{});
  EXPECT_TRUE(deposition_zone_words.conductivity_copied);
  testing_support::add_named("CVD", "RADCVD", 'L', "T");
  // The deposition module is built: it records no call.
  NAMTLX = "CVD ";
  EXPECT_EQ(call(19, 3), (Calls{}));
  EXPECT_FALSE(deposition_zone_words.conductivity_copied);
  // A property call of the Prandtl number reaches the radiation for TEM1 only.
  lay_out({{7, "TEM1", store(1), true}});
  INDVAR = 3;
  EXPECT_EQ(call(9, 7), (Calls{}));
  EXPECT_FALSE(deposition_zone_words.conductivity_copied);
  INDVAR = 7;
  call(9, 7);
  EXPECT_TRUE(deposition_zone_words.conductivity_copied);
  EXPECT_TRUE(has_line(printed(), "Special TALPEX FURN is in use"));
}

TEST_F(Library, UnknownApplicationCodesStopTheRun) {
  for (const char* code : {"ABCD", "    "}) {
    SCOPED_TRACE(code);
    NAMTLX = code;
    WALPRN = true;  // the exit work asked for otherwise does not excuse the code
    runs_left();
    EXPECT_THROW(call(1, 1), RunStop);
  }
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "Stop because ABCD is not known to DORE3"));
  EXPECT_TRUE(has_line(lines, "Stop because      is not known to DORE3"));
}

TEST_F(Library, StorageRequestsOfSection3) {
  SETIDX();
  const int32_t marked = truncated_tlpx();
  // The mask letters read here: tests/models/builtin.
  patches({"AB%#C", "%XD"});
  BFC = true;
  not_built_calls.clear();
  IGR = 1;
  ISC = 3;
  DORE3();
  for (int k : {1, 2, 3, 4, 7}) EXPECT_EQ(LB[221 + k], marked) << "LXYEA " << k;
  EXPECT_NE(LB[221 + 5], marked);
  EXPECT_EQ(IREG, NUMPAT + 1);

  BFC = false;
  DUDX = true;
  NPHI = 20;
  F[L0ISL + 14] = 1.0f;  // H1 solved, its temperature the static one of a total enthalpy
  TMP1 = TLPXN(5);
  call(1, 3);
  for (int k = 5; k <= 9; ++k) EXPECT_EQ(LB[221 + k], marked) << "LXYEA " << k;
  EXPECT_EQ(NCRT, 1);
}

// ADJEPR asks for DYG at the storage requests; after the layout DYG is again the storage number
// of the distances between cell centres across y, and each step starts with the current slab of
// the east-area porosity scaling them.
TEST_F(Library, AdjustedPorosityScalesTheDistancesAcrossY) {
  SETIDX();
  ADJEPR = true;
  call(1, 3);
  EXPECT_EQ(DYG, truncated_tlpx()) << "DYG marked for the layout";
  SETIDX();  // after the layout
  constexpr int32_t kEpor = 7;
  testing_support::lay_out_variables({{kEpor, "EPOR", store(1), false}});
  EPOR = kEpor;
  KXYDYG = store(2);
  fill(KXYDYG, [](int i) { return 0.5f * static_cast<float>(i); });
  fill(L0F(EPOR), [](int i) { return i % 3 == 0 ? 0.0f : 0.25f * static_cast<float>(i % 4); });
  EXPECT_EQ(L0F(DYG), KXYDYG);
  call(19, 1);
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_FLOAT_EQ(F[KXYDYG + i], 0.5f * static_cast<float>(i) * F[L0F(EPOR) + i]) << i;
  EXPECT_TRUE(sentinels_intact(KXYDYG)) << "one slab, no further";
}

TEST_F(Library, SettingsEchoAndTheZGrid) {
  ECHO = false;
  call(20, 1);
  EXPECT_EQ(echo_group_switches()[0], 1);
  EXPECT_EQ(echo_group_switches()[1], 0);
  ECHO = true;
  call(20, 1);
  for (int32_t s : echo_group_switches()) EXPECT_EQ(s, 1);

  AZDZ = TLPXN(2);
  YVLAST = 2.0f;
  DZW1 = 0.25f;
  KXYDZ = 10000;
  IXF = 1;
  IXL = kNx;
  IYF = 1;
  IYL = kNy;
  call(5, 1);
  EXPECT_EQ(DZ, 0.5f);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[KXYDZ + i], 0.5f);
}

TEST_F(Library, TermsDevicesAndInitialValues) {
  // GXPVAD at sections 1 to 4: tests/models/builtin.
  FDFSOL = true;
  CHMKIN = true;
  EXPECT_EQ(call(8, 12), Calls{}) << "the duct flow acts only for W1";
  // Compressible faces of U1 towards the east.
  lay_out({{1, "P1", store(1), true}});
  COMPRS = true;
  INDVAR = 3;
  NDIREC = 3;
  KD11 = 10000;
  KD12 = 10100;
  PRESS0 = 1.0E5f;
  IXF = IYF = 1;
  IXL = kNx;
  IYL = kNy;
  F[KD11 + 1] = 2.0f;
  F[M0F[1] + 1] = 1000.0f;  // a higher pressure in the first cell than east of it
  EXPECT_EQ(call(8, 8), Calls{});
  EXPECT_GT(F[KD11 + 1], 2.0f) << "the compressibility correction scaled the east coefficient";
  NDIREC = 1;
  EXPECT_EQ(call(8, 8), Calls{});

  CHMKIN = false;
  CURPAT = "IBFCA";
  // GXBFC's initial values along the grid direction (BFCVCM, built): without corners every cell
  // is degenerate and its component 0, never a division by zero.
  KD10 = 10000;
  VAL = NPHI4 + static_cast<int32_t>(&KD10 - KPTR);
  F[KD10 + 1] = 7.0f;
  EXPECT_EQ(call(11, 3), Calls{});
  EXPECT_EQ(F[KD10 + 1], 0.0f);
  CURPAT = "INIPOL";
  INDVAR = 5;  // V1: the radial velocity of a stream of speed 2 along angle 0
  FIINIT[5] = 2.0f;
  FIINIT[3] = 0.0f;
  KD10 = 10000;
  VAL = NPHI4 + static_cast<int32_t>(&KD10 - KPTR);
  KXYXG = 10200;
  EXPECT_EQ(call(11, 1), Calls{});
  EXPECT_EQ(F[KD10 + 1], 2.0f);
  call(25, 2);
  EXPECT_TRUE(outline_.written()) << "a group outside 1..24 runs group 1";
}

// ---- Group 8 section 14: the library's solvers hand their solution back ---------------------

class LibrarySolvers : public testing_support::SolverRun {};

TEST_F(LibrarySolvers, SolverWordsHandBackTheirSolution) {
  using testing_support::Kind;
  static bool user_after_library = false;
  for (const char* word : {"GAUS", "    "}) {
    SCOPED_TRACE(word);
    lay_out(5, 4, 3);
    const testing_support::ManufacturedSet m = testing_support::make_set(Kind::Diffusion, 5, 4, 3, false, 3);
    load(m, true);
    set_whole_field(kVar);
    RESREF[kVar] = 0.0f;
    LITER[kVar] = 1000;
    USOLVE = true;
    USEGRX = true;
    USETLX = true;
    NAMTLX = "NONE";
    CSG[3] = word;
    user_after_library = false;
    talpex_entry = [] { user_after_library = USER; };
    SOLVER(kVar, 5, 4, 3);
    EXPECT_EQ(user_after_library, std::string(word) == "GAUS");
    double e = 0.0;
    for (int32_t c = 1; c <= m.cells(); ++c) e = std::max(e, std::fabs(F[K3PHI + c] - m.xstar[c]));
    EXPECT_LE(e, 1.0E-3);
  }
}

// ---- TALPEX ---------------------------------------------------------------------------------

TEST_F(Library, TalpexTemplateShowsItsStampAtTheStartOnly) {
  IXL = -4;
  IGR = 1;
  ISC = 1;
  TALPEX();
  EXPECT_EQ(IXL, 4);
  IXL = -4;
  IGR = 13;
  TALPEX();
  EXPECT_EQ(IXL, 4);
  IGR = 1;
  ISC = 3;
  TALPEX();
  const auto lines = printed();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("TALPEX file is TALPEX   of:    240802") !=
                                   std::string::npos;
                          }),
            1);
}

TEST_F(Library, InstalledTalpexReplacesTheTemplate) {
  static int calls = 0;
  calls = 0;
  talpex_entry = [] { ++calls; };
  USETLX = true;
  USEGRX = true;
  GR(1, 2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(IGR, 1);
}

}  // namespace
}  // namespace braxo
