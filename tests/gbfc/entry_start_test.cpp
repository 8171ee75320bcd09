// The entry GXGBFS of the collocated body-fitted method with the stand-ins of later work recording
// their calls, its geometry-refresh rules, and the start checks BFSTRT and BFINIT: the switches
// they change, the lines they print, the stores they make and the stops on settings the method
// cannot run with.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>
#include <unistd.h>

#include "util/messages/stop.hpp"
#include "gbfc/collocated_entries.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/linear_solver.hpp"
#include "models/convection/higher_order_schemes.hpp"
#include "platform/recio/recio.hpp"
#include "solvers/solver_state.hpp"
#include "support/named_entries.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::box;

class GbfsEntry : public testing_support::Gbfs {
 protected:
  void SetUp() override {
    Gbfs::SetUp();
    set_up_run(2, 2, 2, box(1, 1, 1));
    not_built_calls.clear();
  }
  // The routines among `names` that a call traced on entry, in order (FLAG on, the printed
  // output in a file of its own).
  static std::vector<std::string> traced(int32_t igr, int32_t isc,
                                         std::initializer_list<const char*> names) {
    // One file per test process: ctest runs this fixture's tests side by side.
    const std::string path =
        ::testing::TempDir() + "entry_traces-" + std::to_string(::getpid()) + ".txt";
    const ScopedWord keep_unit(LUPRT);
    const ScopedWord keep_flag(FLAG);
    recio::OpenOptions o;
    o.file = path;
    o.status = recio::FileStatus::Replace;
    EXPECT_EQ(recio::open_unit(79, o), recio::IO_OK);
    LUPRT = 79;
    FLAG = true;
    call(igr, isc);
    FLAG = false;
    recio::close_unit(79);
    std::ifstream in(path);
    std::vector<std::string> ran;
    for (std::string line; std::getline(in, line);)
      for (const char* name : names)
        if (line.find(std::string("start of subroutine ") + name) != std::string::npos)
          ran.emplace_back(name);
    std::remove(path.c_str());
    return ran;
  }
  static std::vector<std::string> call(int32_t igr, int32_t isc) {
    not_built_calls.clear();
    IGR = igr;
    ISC = isc;
    GXGBFS();
    return not_built_calls;
  }
  using Calls = std::vector<std::string>;
};

// Group 1 in the run's order: sections 1 and 3 around the storage layout, then 2.
TEST_F(GbfsEntry, StartUpSectionsRunTheStartUpRoutines) {
  reset_gbfs_words();
  EXPECT_EQ(call(1, 1), Calls{});
  EXPECT_TRUE(gbfs_faces.active[FACE_E]);
  EXPECT_EQ(gbst.TTFG, 0);
  call(1, 3);
  EXPECT_NE(gbst.TTFG, 0);
  EXPECT_EQ(gbbl.NBLK, 0);
  EXPECT_EQ(call(1, 2), Calls{});
  EXPECT_EQ(gbbl.NBLK, 1);
  EXPECT_NE(gbls.KNGR, 0);  // the linear solver's store
  EXPECT_FLOAT_EQ(item_at(VOLUME, 2, 2, 2), 1.0f);
}

TEST_F(GbfsEntry, EquationAndSourcePointsCallTheirRoutines) {
  INDVAR = 3;
  IZSTEP = 1;
  EXPECT_EQ(call(8, 8), Calls{});  // U1 is neither convected here nor copied
  EXPECT_EQ(call(8, 9), Calls{});
  USER = false;
  EXPECT_EQ(call(8, 14), Calls{});  // SOLVBF marks U1 solved
  EXPECT_TRUE(USER);
  EXPECT_EQ(call(8, 13), Calls{});
  EXPECT_EQ(call(9, 1), Calls{});
  const struct {
    const char* patch;
    int32_t section;
    Calls calls;
  } kSources[] = {
      // BFC.. at section 15, BUOY.. and ROTA.. reach their routines: body_forces_test and
      // momentum_sources_test show what they write.
      {"BFCIN", 3, {}},
      {"ROT", 7, {}},
  };
  for (const auto& s : kSources) {
    CURPAT = s.patch;
    EXPECT_EQ(call(13, s.section), s.calls) << s.patch << " " << s.section;
  }
}

TEST_F(GbfsEntry, StepSweepAndVariableStages) {
  // Step start: the sliding re-link only after the first step of a transient run.
  struct Relink {
    int32_t istep;
    bool slid, nosl, steady;
    Calls calls;
  };
  const Relink kRelinks[] = {{2, true, false, false, {"SLILNK"}}, {1, true, false, false, {}},
                             {2, false, false, false, {}},        {2, true, true, false, {}},
                             {2, true, false, true, {}}};
  const float guard[3] = {F[1], F[2], F[3]};
  for (const Relink& r : kRelinks) {
    ISTEP = r.istep;
    gbfs.GBSLID = r.slid;
    gbfs.GBNOSL = r.nosl;
    STEADY = r.steady;
    gbfs.GBGDON = true;
    EXPECT_EQ(traced(19, 1, {"SLILNK"}), r.calls);
    EXPECT_FALSE(gbfs.GBGDON);
  }
  // Without the fine-grid store TOTFG the step start writes nothing into F(1..NSOL).
  EXPECT_EQ(F[1], guard[0]);
  EXPECT_EQ(F[2], guard[1]);
  EXPECT_EQ(F[3], guard[2]);
  gbfs.GBSLID = false;
  // The sweep end's face densities (convection_correction_test shows what they are).
  gbfs.GBSRCC = true;
  EXPECT_EQ(traced(19, 7, {"BFSRCR"}), Calls{"BFSRCR"});
  gbfs.GBSRCC = false;
  EXPECT_EQ(traced(19, 7, {"BFSRCR"}), Calls{});
  gbfs.GBCDON = gbfs.GBDDON = true;
  call(19, 9);
  EXPECT_FALSE(gbfs.GBCDON);
  EXPECT_FALSE(gbfs.GBDDON);
  // Face velocities after a velocity's slab treatment, once a Cartesian component was solved.
  gbfs.GBVELS = true;
  INDVAR = 5;
  EXPECT_EQ(call(19, 10), Calls{});  // NPCVAL runs (face_velocities_test shows what it does)
  INDVAR = 9;
  EXPECT_EQ(call(19, 10), Calls{});
  gbfs.GBVELS = false;
  INDVAR = 5;
  EXPECT_EQ(call(19, 10), Calls{});
}

TEST_F(GbfsEntry, LastStepFieldsAndDisplayFiles) {
  gbfs.GBSTRM = gbfs.GBSLID = gbfs.GBPFRC = true;
  LSTEP = 3;
  const struct {
    int32_t istep;
    const char *fi, *save;
    Calls calls;
  } kCases[] = {
      {3, "QELM", "QELM", {"STRFN", "SVRCM", "PFRC", "LUMBX"}},
      {3, "ABCD", "ABCD", {"STRFN", "SVRCM", "PFRC"}},
      {3, "ABCD", "EFGH", {"STRFN", "SVRCM", "PFRC", "LUMBX"}},
      {2, "QELM", "QELM", {"PFRC"}},
  };
  for (const auto& c : kCases) {
    ISTEP = c.istep;
    NAMFI = c.fi;
    NSAVE = c.save;
    EXPECT_EQ(traced(19, 8, {"STRFN", "SVRCM", "PFRC", "LUMBX"}), c.calls)
        << c.istep << " " << c.fi << " " << c.save;
  }
}

// The geometry is refreshed when a stage puts back a spoilt cell centre.
TEST_F(GbfsEntry, GeometryRefreshRules) {
  const int32_t xp = L0B[XP] + gbfs_k(1, 1, 1);
  auto refreshed = [&](int32_t istep, int32_t isweep) {
    ISTEP = istep;
    ISWEEP = isweep;
    F[xp] = -99.0f;
    call(19, 2);
    return F[xp] == 0.5f;
  };
  const struct {
    bool per_step, per_sweep;
    std::vector<bool> step1;  // sweeps 1, 2, 3 of step 1
    bool step2_sweep1;
  } kRules[] = {
      {true, false, {false, true, false}, true},
      {false, true, {true, true, true}, true},
      {true, true, {false, true, true}, true},
      {false, false, {false, false, false}, false},
  };
  for (const auto& r : kRules) {
    SCOPED_TRACE(testing::Message() << r.per_step << r.per_sweep);
    gbfs.GBGEOT = r.per_step;
    gbfs.GBGEOS = r.per_sweep;
    ISTEP = 1;
    call(19, 1);
    for (int32_t s = 1; s <= 3; ++s) EXPECT_EQ(refreshed(1, s), r.step1[s - 1]) << "sweep " << s;
    ISTEP = 2;
    call(19, 1);
    EXPECT_EQ(refreshed(2, 1), r.step2_sweep1);
  }
}

// ---- Start checks -------------------------------------------------------------------------------

class GbfsStart : public testing_support::Gbfs {};

TEST_F(GbfsStart, SwitchesAndSettingsOfTheRun) {
  grid_with(3, 2, 2, box(1, 1, 1));
  variables({{1, "P1", true}, {3, "U1", false}, {5, "V1", true}, {7, "W1", true},
             {9, "H1", true}, {11, "UC1", true}, {12, "VC1", true}, {13, "WC1", true},
             {14, "KE", false}});
  ISLN[14] = 3 * 5;  // already whole-field: unchanged
  RESFAC = 0.01f;
  NAMFI = "ABCD";
  NSAVE = "ABCD";
  BFSTRT();
  EXPECT_EQ(ISLN[3], 1 * 21);  // U1 stored but not solved: solved point by point
  EXPECT_TRUE(shown("U1  have to be solved, if UC1 is solved."));
  EXPECT_TRUE(shown("Solution for U1 is allowed."));
  EXPECT_EQ(ISLN[1], 15);  // P1 and H1 become whole-field, the velocities keep their mode
  EXPECT_EQ(ISLN[9], 15);
  EXPECT_EQ(ISLN[5], 3);
  EXPECT_EQ(ISLN[14], 15);
  EXPECT_TRUE(shown(" All variables should be solved in the"));
  EXPECT_TRUE(shown("Whole-Field solution allowed for H1"));
  EXPECT_TRUE(WHOLEP);
  EXPECT_EQ(ITERMS[5], 11);
  EXPECT_EQ(ITERMS[7], 11);
  EXPECT_EQ(IPRN[3], 10);  // equal file names other than QELM: print and dump
  EXPECT_FLOAT_EQ(RESFAC, 0.001f);
  EXPECT_TRUE(UCONV && UDIFF && USOLVE && SELREF);
  EXPECT_FALSE(NONORT);
  EXPECT_EQ(IUC1, 11);
  EXPECT_EQ(IVC1, 12);
  EXPECT_EQ(IWC1, 13);
  // One slab deep: nothing becomes whole-field, a small residual factor stays.
  grid_with(3, 2, 1, box(1, 1, 1));
  variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {9, "H1", true}});
  RESFAC = 0.0001f;
  WHOLEP = false;
  BFSTRT();
  EXPECT_EQ(ISLN[9], 3);
  EXPECT_FALSE(WHOLEP);
  EXPECT_FLOAT_EQ(RESFAC, 0.0001f);
}

TEST_F(GbfsStart, StoresMadeByTheirConditions) {
  struct Case {
    const char* what;
    int32_t nx, ny, nz;
    bool cartesian;
    std::function<void()> settings;
    std::vector<std::pair<const char*, int32_t GbfsStores::*>> made, absent;
  };
  const Case kCases[] = {
      {"3-D, plain", 3, 2, 2, false, [] {},
       {{"GDIF", &GbfsStores::GDIF}, {"RHOW", &GbfsStores::RHOW}, {"CLFN", &GbfsStores::CLFN},
        {"RUA", &GbfsStores::RUA}, {"RVA", &GbfsStores::RVA}, {"RWA", &GbfsStores::RWA},
        {"CIX", &GbfsStores::CIX}, {"AKZC", &GbfsStores::AKZC}, {"UCRO", &GbfsStores::UCRO}},
       {{"UDEN", &GbfsStores::UDEN}, {"WFIM", &GbfsStores::WFIM}, {"XCYC", &GbfsStores::XCYC},
        {"DFI1", &GbfsStores::DFI1}, {"IROI", &GbfsStores::IROI}, {"INOU", &GbfsStores::INOU}}},
      {"one slab", 3, 2, 1, false, [] {},
       {{"CLFN", &GbfsStores::CLFN}, {"AIXC", &GbfsStores::AIXC}},
       {{"GDIF", &GbfsStores::GDIF}, {"RHOW", &GbfsStores::RHOW}, {"RUA", &GbfsStores::RUA},
        {"AKXC", &GbfsStores::AKXC}, {"WCRO", &GbfsStores::WCRO}}},
      {"density stored, slab diffusion", 3, 2, 2, false, [] { DEN1 = 14; LSG[4] = true; },
       {}, {{"GDIF", &GbfsStores::GDIF}, {"RHOW", &GbfsStores::RHOW}}},
      {"single column with LSG(6)", 1, 2, 2, false, [] { LSG[4] = true; LSG[6] = true; },
       {{"GDIF", &GbfsStores::GDIF}}, {{"RUA", &GbfsStores::RUA}, {"AIXC", &GbfsStores::AIXC}}},
      {"Cartesian components", 3, 2, 2, true, [] { LSG[2] = true; },
       {{"UDEN", &GbfsStores::UDEN}, {"UAP", &GbfsStores::UAP}, {"SCRU", &GbfsStores::SCRU},
        {"DPDK", &GbfsStores::DPDK}, {"WDEN", &GbfsStores::WDEN}},
       {}},
      {"no central coefficients", 3, 2, 2, true, [] { LSG[1] = true; },
       {{"DUDP", &GbfsStores::DUDP}}, {{"UAP", &GbfsStores::UAP}, {"SCRV", &GbfsStores::SCRV}}},
      {"weights and cyclic planes", 3, 2, 2, false, [] { LSG[5] = true; XCYCLE = true; },
       {{"WFIM", &GbfsStores::WFIM}, {"WFKP", &GbfsStores::WFKP}, {"XCYC", &GbfsStores::XCYC},
        {"CKZC", &GbfsStores::CKZC}},
       {}},
      {"convection scheme and TLPX density", 3, 2, 2, false,
       [] {
         add_named("GCVSCH", "R1", 'C', "SMART");
         RHO1 = TLPX;
       },
       {{"DFI1", &GbfsStores::DFI1}, {"IROI", &GbfsStores::IROI}, {"IROK", &GbfsStores::IROK}},
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    reset_gbfs_words();
    std::fill(std::begin(LSG), std::end(LSG), Logical(false));
    XCYCLE = false;
    DEN1 = 0;
    testing_support::set_special_values();
    RHO1 = 1.0f;
    NSPDAT = 0;
    grid_with(c.nx, c.ny, c.nz, box(1, 1, 1));
    if (c.cartesian) flow_variables(true);
    else variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {7, "W1", true}, {9, "R1", true}});
    c.settings();
    BFSTRT();
    BFINIT();
    for (const auto& [name, member] : c.made) EXPECT_NE(gbst.*member, 0) << name;
    for (const auto& [name, member] : c.absent) EXPECT_EQ(gbst.*member, 0) << name;
    for (int32_t k = 1; k <= NSOL; ++k) EXPECT_FLOAT_EQ(F[gbst.TTFG + k], 1.1f);
  }
}

TEST_F(GbfsStart, SchemesSolversAndFactorsFromTheSettings) {
  grid_with(2, 2, 2, box(1, 1, 1));
  variables({{1, "P1", true}, {3, "U1", true}, {9, "H1", true}, {10, "C1", true},
             {11, "C2", true}, {12, "C3", true}});
  add_named("GCVSCH", "H1", 'C', "SUPERBEE");
  add_named("GCVSCH", "C1", 'C', "CDS");
  add_named("GCVSCH", "C2", 'C', "BOGUS");
  add_named("GCVSCH", "C3", 'C', "QUICK");
  add_named("GCVSOL", "H1", 'C', "LUDM");
  add_named("GCVSOL", "C1", 'C', "MSIP");
  higher_order_schemes.NSCHEM[12] = 4;  // a main-solver scheme wins
  const float kRelax[][2] = {{0.0f, 0.75f}, {1.5f, 0.75f}, {1.0f, 1.0f}, {0.4f, 0.4f}};
  for (const auto& r : kRelax) {
    RSG[1] = r[0];
    RSG[2] = -0.3f;
    BFSTRT();
    BFINIT();
    EXPECT_FLOAT_EQ(gbfs.GBRLX1, r[1]) << r[0];
  }
  higher_order_schemes.NSCHEM[12] = 0;
  EXPECT_FLOAT_EQ(gbfs.GBRSGA, 0.3f);
  EXPECT_EQ(gbfs_scheme[9], 7);
  EXPECT_EQ(gbfs_scheme[10], 1);
  EXPECT_EQ(gbfs_scheme[11], 0);
  EXPECT_EQ(gbfs_scheme[12], 0);
  EXPECT_EQ(gbfs_solver[9], 2);
  EXPECT_EQ(gbfs_solver[10], 1);
  EXPECT_EQ(gbfs_solver[11], 0);
  EXPECT_TRUE(gbfs.GBSCHM);
  EXPECT_EQ(NCRT, LSWEEP + 2);
}

TEST_F(GbfsStart, SettingsTheMethodCannotRunWithEndTheProgram) {
  struct Case {
    const char* what;
    int32_t nx, ny;
    bool bfc;
    std::vector<testing_support::GbfsVariable> vars;
    const char* line;  // empty: the run passes
  };
  const Case kCases[] = {
      {"BFC off", 2, 2, false, {{1, "P1", true}}, "BFC must be TRUE !!! Check Q1 file."},
      {"UC1 without U1", 2, 2, true, {{1, "P1", true}, {11, "UC1", true}},
       "U1  have to be stored, if UC1 is stored."},
      {"UC1 without U1, one column", 1, 2, true, {{1, "P1", true}, {11, "UC1", true}}, ""},
      {"VC1 without V1, one row", 2, 1, true, {{1, "P1", true}, {12, "VC1", true}},
       "V1 have to be stored, if VC1 is stored"},
      {"WC1 without W1", 2, 2, true, {{1, "P1", true}, {13, "WC1", true}},
       "W1 has to be stored, if WC1 is stored."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    grid_with(c.nx, c.ny, 2, box(1, 1, 1));
    BFC = c.bfc;
    variables(std::span<const testing_support::GbfsVariable>(c.vars));
    if (*c.line == '\0') {
      EXPECT_NO_THROW(BFSTRT());
      continue;
    }
    try {
      BFSTRT();
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& s) {
      EXPECT_EQ(s.code, 1);
    }
    EXPECT_TRUE(shown(c.line)) << shown_lines();
    EXPECT_TRUE(shown("RUN terminated !!!"));
  }
}

}  // namespace
}  // namespace braxo
