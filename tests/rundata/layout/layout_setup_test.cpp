// The layout's run set-up and fixed groups: the problem class, the variable tables after the
// guard words, the body-fitted switches, the restart file, the user block and the storage made at
// the first dispatcher call, CHKIND.
#include <gtest/gtest.h>

#include "bfc/geometry_storage.hpp"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "control/dispatcher.hpp"
#include "control/storage_requests.hpp"
#include "layout_case.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/files/file_opening.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::layout_run;

class LayoutSetup : public testing_support::LayoutCase {};

TEST_F(LayoutSetup, ProblemClassForcesDirectionsSteadinessAndPhases) {
  struct Case {
    int ioptn;
    bool bfc_in_file;
    bool bfc, onephs, steady, parab;
    int nx, ny, nz;
  };
  const Case cases[] = {
      // -11: body-fitted kept, two phases as read (11 > 10), NX = 1, steady, not parabolic.
      {-11, true, true, false, true, false, 1, 2, 2},
      // 10: one phase, NY = NZ = 1, not parabolic.
      {10, false, false, true, false, false, 3, 1, 1},
      // 3 with a body-fitted file: body-fitted switched off, NX = 1, not parabolic.
      {3, true, false, true, false, false, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ioptn);
    fresh_state();
    BrxdatRun run = layout_run(3, 2, 2, c.ioptn);
    run.set("ONEPHS", false).set("STEADY", false).set("PARAB", true).set("BFC", c.bfc_in_file);
    add_variable(run, 1, "P1", 6);
    lay_out(run);
    EXPECT_EQ(static_cast<bool>(BFC), c.bfc);
    EXPECT_EQ(static_cast<bool>(ONEPHS), c.onephs);
    EXPECT_EQ(static_cast<bool>(STEADY), c.steady);
    EXPECT_EQ(static_cast<bool>(PARAB), c.parab);
    EXPECT_EQ(NX, c.nx);
    EXPECT_EQ(NY, c.ny);
    EXPECT_EQ(NZ, c.nz);
    EXPECT_EQ(NXNYST, c.nx * c.ny);
    EXPECT_EQ(NXDM[1], c.nx);
  }
}

TEST_F(LayoutSetup, ClassZeroEndsTheRun) {
  BrxdatRun run = layout_run(2, 2, 2, 0);
  add_variable(run, 1, "P1", 6);
  read_run(run);
  runs_left();
  try {
    INDX();
    FAIL() << "the layout went on";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 2);
  }
}

TEST_F(LayoutSetup, VariableTablesOfOneOrTwoVariablesLeaveTheGuardWords) {
  for (int nphi : {1, 2}) {
    SCOPED_TRACE(nphi);
    fresh_state();
    BrxdatRun run = layout_run(2, 2, 1);
    add_variable(run, 1, "P1", 6);
    if (nphi == 2) add_variable(run, 2, "T1", 2);
    read_run(run);
    EXPECT_GT(scratch_variable_table(4), NGUARD);
    EXPECT_TRUE(guard_words_intact());
    INDX();
    EXPECT_TRUE(guard_words_intact());
    EXPECT_EQ(NSTO, nphi);
    EXPECT_EQ(NSTVAR(1), 1);
    EXPECT_EQ(ISTOF(1), 1);
    EXPECT_EQ(NSLVAR(1), 1);
    EXPECT_EQ(ISOLF(1), 1);
    if (nphi == 2) {
      EXPECT_EQ(NSTVAR(2), 2);
      EXPECT_EQ(ISTOF(2), 2);
      EXPECT_EQ(ISOLF(2), 0);
    }
    EXPECT_FALSE(WHOLEF);
    EXPECT_TRUE(SLAB);
    EXPECT_EQ(NHOLEF, 1);
  }
}

TEST_F(LayoutSetup, BodyFittedRunReadsItsStorageSwitchesAndKeepsItsAllowance) {
  BrxdatRun run = layout_run(1, 2, 2, -9);
  run.set("BFC", true).set("CARTES", false);
  run.bfc_switches({true, false, true, false, true, false, false, true, false, true, false, true,
                    true});
  add_variable(run, 1, "P1", 6);
  lay_out(run);
  ASSERT_NE(LSWEEP, -999);
  // The body-fitted storage start keeps every face area but on a Cartesian one-column grid.
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(STORSA[k]) << k;
  // Elements 1, 3 and 5 of STORWD say whether x, y and z have cells.
  const bool storwd[] = {false, false, true, true, true, true, true};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(static_cast<bool>(STORWD[k]), storwd[k]) << k;
  EXPECT_TRUE(STORSW);
  const auto words = printed_words(printed());
  // The allowance ends after the corner-plane buffer KUSER (2 x 3 points) and the passes' 29
  // work slabs of 2.
  EXPECT_EQ(words.at("NFTBFC"), KUSER + 29 * 2 + 2 * 3);
  EXPECT_EQ(bfc_work_block, KUSER + 2 * 3);
  // The geometry items follow the out-of-core mark.
  EXPECT_LT(NFBFCS, NFTOT);
  EXPECT_EQ(NFTBFC, NFTOT);
}

TEST_F(LayoutSetup, RestartFileOpenedWhenAStoredVariableIsReadFromIt) {
  // A short name: a file name of the reference table holds 48 characters.
  const std::string restart = "/tmp/bx-phida-" + std::to_string(::getpid());
  std::ofstream(restart) << "restart\n";
  for (bool from_file : {false, true}) {
    SCOPED_TRACE(from_file);
    fresh_state();
    BrxdatRun run = layout_run(2, 2, 1);
    add_variable(run, 1, "P1", 6);
    add_variable(run, 3, "U1", 6);
    if (from_file) run.variable("U1").set("FIINIT", run.get_real("READFI"));
    read_run(run);
    IDAT[10] = 55;  // the direct-access file's unit
    FREFTB[21].name = restart;
    FREFTB[21].LU = 55;
    FREFTB[21].IOPEN = 2;
    if (from_file) {
      // Opened and read: a file that is no field file stops the run at its first record.
      runs_left();
      EXPECT_THROW(INDX(), RunStop);
      EXPECT_TRUE(has_line(printed(), "Error in reading RESTRT file; right one?"));
    } else {
      INDX();
    }
    EXPECT_EQ(static_cast<bool>(RSTFLD), from_file);
    EXPECT_EQ(recio::unit_is_open(55), from_file);
    CLOSIF(21);
  }
  std::remove(restart.c_str());
}

// The collocated method's start checks make every solved variable but the velocities
// whole-field on a grid of several slabs, leaving the solved set as it was: the slab and
// whole-field switches and the count of whole-field passes follow them.
TEST_F(LayoutSetup, StartChecksThatMakeVariablesWholeFieldSetTheWholeFieldSwitches) {
  BrxdatRun run = layout_run(2, 2, 2, -6);
  run.set("BFC", true).set_word("LSG", 64, true);
  add_variable(run, 1, "P1", 6);
  add_variable(run, 14, "H1", 6);
  lay_out(run);
  ASSERT_NE(LSWEEP, -999);
  EXPECT_EQ(NSOL, 2);
  EXPECT_TRUE(LSWHF(1) && LSWHF(14));
  EXPECT_TRUE(WHOLEF);
  EXPECT_TRUE(WHOLEP);
  EXPECT_FALSE(SLAB);
  EXPECT_EQ(NHOLEF, 2);
}

// The user's routine asks for storage at the first dispatcher call and for an optional xy-wise
// store by its LB entry.
void request_model_storage() {
  if (IGR == 1 && ISC == 1) {
    int32_t l0 = 0;
    GXMAKE(l0, 50, "MODL");
    MAKE(LB[149]);  // KXYGR1
  }
}

TEST_F(LayoutSetup, UserBlockAndModelStorageLieInTheMadeStorage) {
  BrxdatRun run = layout_run(4, 3, 1);
  run.set("NFUSER", 30).set("USETLX", true);
  add_variable(run, 1, "P1", 6);
  add_variable(run, 3, "U1", 6);
  read_run(run);
  talpex_entry = request_model_storage;
  INDX();
  EXPECT_EQ(L0USER, NFMAK1 + NFPWVL);
  EXPECT_EQ(L0GMAK, L0USER + 30);
  EXPECT_EQ(NFGMAK, 50);
  EXPECT_EQ(NFMAK2, L0GMAK + 50);
  EXPECT_EQ(KXDX, NFMAK2);  // the loop starts at the end of the made storage
  EXPECT_EQ(KXYGR1, KXYDYG + NXNYST);
  EXPECT_EQ(KXYGR2, 0);
}

TEST_F(LayoutSetup, NoMadeStorageMeansNoMarks) {
  BrxdatRun run = layout_run(4, 3, 1);
  add_variable(run, 1, "P1", 6);
  lay_out(run);
  EXPECT_EQ(L0USER, 0);
  EXPECT_EQ(L0GMAK, 0);
  EXPECT_EQ(NFGMAK, 0);
  EXPECT_EQ(NFMAK2, NFMAK1 + NFPWVL);
}

TEST_F(LayoutSetup, ChkindGivesWallPatchesAndStopsOutsideTheList) {
  LUPRT = kPrintUnit;
  NMWALL = 2;
  IRWALL = 100;
  F[101] = 7.0f;
  F[102] = -4.0f;  // a wall marked by its sign
  EXPECT_EQ(CHKIND(1), 7);
  EXPECT_EQ(CHKIND(2), 4);
  runs_left();
  try {
    CHKIND(3);
    FAIL() << "CHKIND went on";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 2);
  }
  EXPECT_TRUE(has_line(printed(), "IW in IRWALL is > NMWALL !!!"));
}

}  // namespace
}  // namespace braxo
