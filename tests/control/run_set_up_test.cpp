// The run set-up routines: run-state defaults, unit words and renamed files, the version texts,
// and the COVAL de-activation of the run driver.
#include <gtest/gtest.h>

#include <string>

#include "control/env/file_references.hpp"
#include "control/env/settings_files.hpp"
#include "control/main_program.hpp"
#include "control/run_defaults.hpp"
#include "control/run_driver.hpp"
#include "control/version.hpp"
#include "bfc/geometry_storage.hpp"
#include "objects/object_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"

namespace braxo::testing_support {
namespace {

// The run state sits in globals that outlive a test, so it is reset on both sides: a test neither
// inherits values from an earlier one nor leaves its own behind.
class RunSetUp : public ::testing::Test {
 protected:
  void SetUp() override { reset_global_state(); }
  void TearDown() override { reset_global_state(); }
};

TEST_F(RunSetUp, RunDefaultsFillFromTheRunData) {
  // The fill is the smaller of IDAT[34] and -1: the 0 set here becomes -1, while the -7 set below
  // is kept and then spreads through ISTATE.
  IDAT[34] = 0;
  RUNDEF(1);
  EXPECT_EQ(IDAT[34], -1) << "the integer fill is never above -1";
  IDAT[34] = -7;
  RDAT[60] = 2.5f;
  LDAT[53] = true;
  NPHI = 3;
  // These stand in for leftovers of an earlier run. Mode 2 has to bring them to zero or false, not
  // to the -7 that fills ISTATE, so each starts from a value that differs from both.
  M0F[5] = 99;
  KPTR[302] = 4;
  ISWEEP = 8;
  IRUN = 2;
  FLDRED[2] = true;
  NFTBFC = 5000;  // the previous run's body-fitted geometry block
  NBFCIN = 12;
  RUNDEF(2);
  EXPECT_EQ(IDAT[34], -7);
  EXPECT_EQ(ISTATE[1], -7);
  EXPECT_EQ(ISTATE[60], -7);
  EXPECT_EQ(M0F[5], 0);
  EXPECT_EQ(KPTR[302], 0);
  EXPECT_EQ(ISWEEP, 0);
  EXPECT_EQ(IRUN, 0);
  EXPECT_FALSE(FLDRED[2]);
  EXPECT_EQ(NFTBFC, 0);
  EXPECT_EQ(NBFCIN, 0);
  EXPECT_TRUE(IZEQNZ) << "the grid and slab flags take the logical fill";

  // F[4] is cleared first so that the sum also shows mode 3 writing over a word that already holds
  // a value. -90909 is 9 times -10101, small enough for a float to hold exactly, so the sum can be
  // compared for equality.
  F[4] = 0.0f;
  RUNDEF(3);
  float sum = 0.0f;
  for (int k = 1; k <= 9; ++k) sum += F[k];
  EXPECT_EQ(sum, -90909.0f);
}

TEST_F(RunSetUp, RunDefaultsInstallTheNameTables) {
  // Each entry is seeded with something other than its default, so an entry that RUNDEF skipped
  // would show up in the checks below.
  PATTYP[17] = "XXXXXX";
  OBJTYPL[16] = "APPLIC";
  NPNAM1 = 3;
  OBJNMT[2] = "somebody";
  LDEB[31] = true;
  IDEB[9] = 5;
  NHDAT[25] = "QELM";
  RUNDEF(5);  // any mode other than 2 and 3 acts as 1
  EXPECT_EQ(PATTYP[17], "EWALL");
  EXPECT_EQ(PATTYP[1], "CELL");
  EXPECT_EQ(PATTYP[31], "VIEW");
  EXPECT_EQ(OBJTYPL[1], "BLOCKAGE");
  EXPECT_EQ(OBJTYPL[14], "FINE_GRID_VOL");
  // Entry 15 is the last built-in type. From 16 on the table holds the user text, which also
  // replaces the APPLIC seeded above.
  EXPECT_EQ(OBJTYPL[15], "USER_DEFINED");
  EXPECT_EQ(OBJTYPL[16], "USER OBJECT");
  EXPECT_EQ(OBJTYPL[20], "USER OBJECT");
  EXPECT_EQ(builtin_object_types, 15);
  EXPECT_EQ(IDENTITY_TABLE[30], 30);
  EXPECT_EQ(OBJNMT[2], "NOTSET");
  EXPECT_EQ(moving_object_tables.names[60], "NOTSET");
  EXPECT_FALSE(LDEB[31]);
  EXPECT_EQ(IDEB[9], 0);
  // NHDEB[1] takes the text placed in NHDAT[25] before the call.
  EXPECT_EQ(NHDEB[1], "QELM");

  DEBUG = true;  // the debug settings of the run data survive
  LDEB[31] = true;
  IDEB[9] = 5;
  RUNDEF(1);
  EXPECT_TRUE(LDEB[31]);
  EXPECT_EQ(IDEB[9], 5);
}

TEST_F(RunSetUp, TextFillsPadAndCut) {
  FixedText<6> items[3];
  // The ten-character text is cut to the six that fit. The count covers two items, so the third
  // must stay blank; a count of 0 further down writes nothing.
  TXFILL(items, 2, "NOTSETTING");
  EXPECT_EQ(items[0], "NOTSET");
  EXPECT_EQ(items[1], "NOTSET");
  EXPECT_TRUE(items[2].is_blank());
  TXFILL(items, 0, "X");
  EXPECT_EQ(items[0], "NOTSET");
  FixedText<6> copy[2];
  TXCOPY(copy, items, 2);
  EXPECT_EQ(copy[1], "NOTSET");
}

TEST_F(RunSetUp, BrxsetCopiesTheUnitsAndRenamesTheFieldFiles) {
  reset_brxset();
  config_settings.LENREC = 128;
  FREFTB[6] = FileReference{"/dev/stdout", 6, 9, 1, 0};
  FREFTB[10] = FileReference{"brxdat", 10, 2, 1, 0};
  FREFTB[14] = FileReference{"result", 14, 3, 1, 0};
  FREFTB[20] = FileReference{"phi", 20, 2, 1, 0};
  FREFTB[22] = FileReference{"phi", 22, 3, 1, 0};
  FREFTB[13] = FileReference{"xyzda", 13, 7, 1, 100};
  // Reference 2 is the one entry here whose unit, 32, differs from its reference number. IDAT[14]
  // therefore shows that the unit is what gets copied.
  FREFTB[2] = FileReference{"scratch2", 32, 13, 2, 100};
  BRXSET(1);
  EXPECT_EQ(LUPRT, 6) << "the printed output goes to the window until the run data are read";
  EXPECT_EQ(IDAT[8], 10);
  EXPECT_EQ(IDAT[10], -20) << "the text restart file: a negative unit word";
  EXPECT_EQ(IDAT[14], 32);
  EXPECT_EQ(IDAT[101], 128);
  EXPECT_EQ(geometry_unit_word, 13) << "no text geometry file: the direct-access one";

  // The trailing blank of PH2 is dropped in the file name. QELM acts as no name given, so
  // reference 13 keeps its configured name.
  NAMFI = "PH2 ";
  NSAVE = "SAVE";
  NAMXYZ = "QELM";
  BRXSET(2);
  EXPECT_EQ(LUPRT, 14);
  EXPECT_EQ(FREFTB[20].name, "PH2");
  EXPECT_EQ(FREFTB[22].name, "SAVE");
  EXPECT_EQ(FREFTB[13].name, "xyzda");
  // By now FREFTB[20] itself holds PH2, so the configured name must have been kept elsewhere since
  // before the renaming.
  NAMFI = "QELM";  // a later run gets the configured name back
  BRXSET(2);
  EXPECT_EQ(FREFTB[20].name, "phi");

  // The run's geometry word equal to the one last used keeps the file's name.
  geometry_file_word = "GEO1";
  NAMXYZ = "GEO1";
  // A name that is neither the configured one nor GEO1 shows that BRXSET neither renames nor
  // restores the entry when the two words agree.
  FREFTB[13].name = "earlier";
  BRXSET(2);
  EXPECT_EQ(FREFTB[13].name, "earlier");

  // With the text file's entry emptied, reference 21 takes over. The dump lies two references
  // above the restart file, 21 to 23, just as 20 pairs with 22.
  FREFTB[20] = FileReference{};
  FREFTB[21] = FileReference{"phida", 21, 7, 1, 100};
  BRXSET(2);
  EXPECT_EQ(IDAT[10], 21) << "the direct-access restart file: a positive unit word";
  EXPECT_EQ(restart_file_reference(IDAT[10]), 21);
  EXPECT_EQ(dump_file_reference(IDAT[10]), 23);
}

TEST_F(RunSetUp, VersionTexts) {
  VERBAN(1);
  EXPECT_EQ(version_texts.banner.view(), "Version 3.5.0;  02 Apr 2002");
  EXPECT_EQ(version_texts.version.view(), "3.5.0");
}

// ---- COVAL de-activation -------------------------------------------------------------------
class CovalDeactivation : public RunSetUp {
 protected:
  // Patches at F(101..), COVAL entries of variable 1 at F(301..): one entry per patch 1..n.
  void lay_out(int32_t patches) {
    NPHI = 1;
    NX = 2;
    NY = 2;
    NZ = 1;
    NXNYST = 4;
    I0PAT = 100;
    NUMPAT = patches;
    for (int32_t p = 1; p <= patches; ++p) {
      // A patch record takes ten words from F[I0PAT + 1]: the first is the patch number and words
      // 3 to 8 are its limits. Patch 2 starts at F[111], so its IXL is F[114].
      F[I0PAT + 10 * (p - 1) + 1] = static_cast<float>(p);
      for (int k = 3; k <= 8; ++k) F[I0PAT + 10 * (p - 1) + k] = 1.0f;
      F[I0PAT + 10 * (p - 1) + 4] = 2.0f;  // IXL = 2: two cells
    }
    I0PHCV[1] = 300;
    // The length counts words, not entries, at four words an entry. Three patches give 12, and
    // entry 2 starts at F[305] with its value in F[307].
    I0PHCL[1] = 4 * patches;
    for (int32_t p = 1; p <= patches; ++p) {
      F[300 + 4 * (p - 1) + 1] = static_cast<float>(p);
      F[300 + 4 * (p - 1) + 3] = 10.0f * static_cast<float>(p);  // the value
    }
    // Cell flag words: cell 1 (IX 1, IY 1) solid, cell 3 (IX 2, IY 1) solid unless told.
    L0FACE = 500;
    for (int i = 1; i <= 4; ++i) set_word_int(500 + i, 0);
    // Bit 13 of a flag word marks a solid cell. Cells run along IY first, so IX 2, IY 1 is cell 1
    // + 2 * 1 = 3, and each patch covers exactly the two solid cells 1 and 3.
    set_word_int(501, 1 << 13);
    set_word_int(503, 1 << 13);
  }
  std::vector<int32_t> patches_with_covals() const {
    std::vector<int32_t> p;
    // The walk trusts I0PHCV and I0PHCL as they stand after the call, so a routine that moved
    // entries but left the length alone would fail the comparison.
    for (int64_t q = I0PHCV[1]; q < I0PHCV[1] + I0PHCL[1]; q += 4)
      p.push_back(static_cast<int32_t>(F[q + 1]));
    return p;
  }
};

TEST_F(CovalDeactivation, InitialValuePatchesLeaveTheLists) {
  lay_out(4);
  IR1 = 3;  // patches 1 and 2 are initial-value patches
  drop_initial_value_covals();
  EXPECT_EQ(patches_with_covals(), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(F[I0PHCV[1] + 3], 30.0f);
}

TEST_F(CovalDeactivation, SolidWallPatchesLoseTheirCovals) {
  struct Case {
    const char* name;
    bool solid;
    bool dropped;
  };
  // An entry goes when the name has text, a hyphen and an accepted direction before the W, and the
  // patch is solid. The other names each break one part: no hyphen, nothing ahead of it, or X as
  // the direction.
  const Case cases[] = {{"BLK-EW", true, true},  {"BLKEW", true, false}, {"BLK-EW", false, false},
                        {"B-EW", true, true},    {"-EW", true, false},   {"BLK-XW", true, false},
                        {"BLOCK-HW", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.solid ? " solid" : " open"));
    // The previous case may have shortened the list and renamed the patch, so each case is laid
    // out afresh.
    reset_global_state();
    lay_out(3);
    NAMPAT[2] = c.name;
    // Cell 1 stays solid here: one open cell in the patch is enough to keep its COVAL.
    if (!c.solid) set_word_int(503, 0);
    // The wall list has one entry, at F[IRWALL + 1], naming patch 2. Patches 1 and 3 are not in it
    // and must keep their entries.
    IRWALL = 800;
    NMWALL = 1;
    F[801] = 2.0f;
    drop_solid_wall_covals();
    const std::vector<int32_t> kept = c.dropped ? std::vector<int32_t>{1, 3}
                                                : std::vector<int32_t>{1, 2, 3};
    EXPECT_EQ(patches_with_covals(), kept);
    if (c.dropped) {
      EXPECT_EQ(F[I0PHCV[1] + 4 + 3], 30.0f) << "the rest of the list moved down";
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
