// Patch-wise variables laid out per patch by INDPWV, MAKEPV and INDXPV, addressed by name
// through the access functions, and wall roughness filled into its store.
#include "rundata/patches/patchwise_tables.hpp"

#include <gtest/gtest.h>

#include "finegrid/domain_sizes.hpp"
#include "rundata/patches/patch_case.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_domain_blocks.hpp"
#include "rundata/patches/roughness.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {
namespace {

using PatchwiseTables = PatchCase;

// A turbulent two-phase run: two mass-flow patches (one of each phase), two walls (one rough),
// one ordinary patch.
BrxdatRun patchwise_run() {
  BrxdatRun run = new_run(5, 4, 3);
  run.set("ONEPHS", false).set("ENUT", 1.0e-3);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(9, "R1");
  run.variable(10, "R2");
  run.variable(12, "KE").set("ISLN", 6);
  run.variable(13, "EP").set("ISLN", 6);
  run.patch("IN1", "WEST", {.iyl = 4, .izl = 3});
  run.patch("IN2", "WEST", {.iyl = 2});
  run.patch("WALLA", "NWALL", {.ixl = 5, .iyf = 4, .iyl = 4, .izl = 3});
  run.patch("WALLB", "SWALL", {.ixl = 5, .izl = 3});
  run.patch("OTHER", "CELL", {.ixf = 2, .ixl = 3, .iyf = 2, .iyl = 3, .izf = 2, .izl = 3});
  run.coval("IN1", "R1", 1.0f, 1.0f);
  run.coval("IN2", "R2", 1.0f, 1.0f);
  run.coval("WALLA", "KE", static_cast<float>(kTlpx - 10), 0.0f);
  run.named_data("ROUGHNESS", "WALLA", 'R', "2.0E-3");
  run.named_data("ROUGHNESS", "WALLB", 'R', "0.0");
  return run;
}

TEST_F(PatchwiseTables, VariablesAreLaidOutPerPatchAndAddressedByName) {
  read_run(patchwise_run());
  INDPAT();
  ASSERT_EQ(IR1, 1);
  ASSERT_EQ(NMFPAT, 2);
  ASSERT_EQ(NMWALL, 2);
  const int32_t in1 = IRPAT("IN1"), in2 = IRPAT("IN2"), wa = IRPAT("WALLA"),
                wb = IRPAT("WALLB"), other = IRPAT("OTHER");
  bool rough = false;
  RGHPAT(rough);
  EXPECT_TRUE(rough);
  EXPECT_LT(PATW02(wa), 0);  // rough wall marked
  EXPECT_GT(PATW02(wb), 0);  // roughness 0.0 marks nothing

  INDPWV();
  EXPECT_EQ(NAMPWV[PV_ROGH], "ROGH");
  EXPECT_EQ(NAMPWV[27], "ST5");
  // INDPWV marks again (a mark, not a flip) and takes the mark off as it requests ROGH.
  EXPECT_EQ(PATW02(wa), 19);
  for (int32_t n : {PV_VMAS, PV_STAN, PV_YPLS, PV_TEMP, PV_MASK, PV_SP1}) EXPECT_EQ(L0PWV[n], 0) << n;
  // MASS for IN1 (its R1 COVAL), MAS2 for IN2; five wall stores for both walls, DISS for the
  // TLPX1 wall, ROGH for the rough one.
  EXPECT_EQ(pwv_requests, 1 + 1 + 5 * 2 + 1 + 1);

  IGR = 1;
  ISC = 1;
  MAKEPV(PV_SP1, other);
  MAKEPV(PV_SP1, other);  // asked twice, counted once
  EXPECT_EQ(pwv_requests, 15);
  IGR = 0;
  ISC = 0;

  INDXPV();
  EXPECT_TRUE(STORPV(PV_MASS, in1));
  EXPECT_FALSE(STORPV(PV_MASS, in2));
  EXPECT_TRUE(STORPV(PV_MAS2, in2));
  EXPECT_TRUE(STORPV(PV_DISS, wa));
  EXPECT_FALSE(STORPV(PV_DISS, wb));
  EXPECT_TRUE(STORPV(PV_ROGH, wa));
  EXPECT_FALSE(STORPV(PV_ROGH, wb));
  EXPECT_FALSE(STORPV(PV_GENR, in1));  // a wall variable on a mass-flow patch
  EXPECT_EQ(L0PVAR(PV_GENR, in1, 1), 0);
  EXPECT_TRUE(STORPV(PV_SP1, other));

  // Blocks: one per patch, (x cells)*(y cells) per slab from IZF on, zeroed, not overlapping.
  const int32_t mass = L0PVAR(PV_MASS, in1, 1);
  EXPECT_EQ(L0PVAR(PV_MASS, in1, 3), mass + 2 * 4);
  IZSTEP = 2;
  EXPECT_EQ(L0PVAR(PV_MASS, in1, 0), mass + 4);
  EXPECT_EQ(L0PVAR(PV_SP1, other, 3), L0PVAR(PV_SP1, other, 2) + 4);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(F[mass + k], 0.0f);
  PVFILL(PV_MASS, 7.0f);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(F[mass + k], 7.0f);
  EXPECT_EQ(F[mass + 13], 0.0f);

  RGHSTO();
  const int32_t rough_block = L0PVAR(PV_ROGH, wa, 1);
  for (int k = 1; k <= 5 * 3; ++k) EXPECT_EQ(F[rough_block + k], 2.0e-3f) << k;

  IZDB1 = 1;
  IZDB2 = 2;
  PWVPRT();
  EXPECT_TRUE(window_has(" Patch-Wise Variable SP1  is created for Patch OTHER"));
  EXPECT_TRUE(window_has(" and stored for IZ=   2 from F("));

  runs_left();
  EXPECT_THROW(L0PVAR(PV_STAN, wa, 1), RunStop);  // no STAN storage at all
  EXPECT_TRUE(window_has("Variable STAN for Patch WALLA"));
}

TEST_F(PatchwiseTables, MakepvRefusesWrongCallsAndPatches) {
  read_run(patchwise_run());
  INDPAT();
  INDPWV();
  struct Case {
    const char* what;
    int igr, ipv;
    const char* patch;
    const char* message;
  };
  const Case cases[] = {
      {"outside group 1 section 1", 19, PV_SP1, "OTHER", "MAKEPV may be called only from Group 1,"},
      {"wall variable on an inlet", 1, PV_GENR, "IN1", "t create WALL-type patch-wise"},
      {"mass-flow variable on a wall", 1, PV_MASS, "WALLA", "t create mass-flow patch-wise"},
      {"number beyond the table", 1, 31, "OTHER", "of this number !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IGR = c.igr;
    ISC = 1;
    runs_left();
    EXPECT_THROW(MAKEPV(c.ipv, IRPAT(c.patch)), RunStop);
    EXPECT_TRUE(window_has(c.message));
  }
}

TEST_F(PatchwiseTables, OnePhaseMakesMas2OnlyOnRequest) {
  BrxdatRun run = new_run(3, 3, 1);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(9, "R1");
  run.patch("IN1", "WEST", {.iyl = 3});
  run.coval("IN1", "R1", 1.0f, 1.0f);
  read_run(run);
  INDPAT();
  INDPWV();
  EXPECT_EQ(L0PWV[PV_MAS2], 0);
  IGR = ISC = 1;
  MAKEPV(PV_MAS2, 1);
  EXPECT_NE(L0PWV[PV_MAS2], 0);
  INDXPV();
  EXPECT_TRUE(STORPV(PV_MAS2, 1));
}

// A transient run with a plate on x = 2 of 4 x 3 x 2 cells and an embedded grid of ratio 2 in
// x, laid out up to INDPWV: box x 1..2 (interface east) reaches the plate, box x 4..4 (interface
// west, whose extra cells lie in parent cell 3) misses it.
class TransientPlate : public PatchCase {
 protected:
  void with_grid(bool reaches) {
    BrxdatRun run = new_run(4, 3, 2);
    run.set("STEADY", false).set("LSTEP", 3);
    run.variable(1, "P1").set("ISLN", 6);
    run.variable(3, "U1").set("ISLN", 6);
    run.patch("PLT*A", "EWALL", {.ixf = 2, .ixl = 2, .iyl = 3, .izl = 2});
    run.named_data("ROUGHNESS", "PLT*A", 'R', "1.0E-3");
    read_run(run);
    INDPAT();
    ASSERT_TRUE(LPLTPA);
    NUMDMN = NDOMFG = 2;
    EMBED[2] = true;
    PARDOM[2] = 1;
    const int32_t box[7] = {0, 3, 1, reaches ? 2 : 4, reaches ? 1 : 4, 2, 1};
    const int32_t ratio[7] = {0, 1, 1, 2, 2, 1, 1};
    for (int32_t f = 1; f <= 6; ++f) {
      IPLIM[2][f] = box[f], FINEF[2][f] = ratio[f];
      IDLIM[2][f] = f % 2 == 1 ? (box[f] - box[f + 1] + 1) * ratio[f] : 1;
    }
    LFLINK[2][reaches ? 3 : 4] = true;
    IDLIM[2][3] += 2;
    INDPWV();
    ASSERT_NE(L0PWV[PV_TEMO], 0);
  }
};

// The plate's temperatures of the step before live on the main grid only: where the plate
// reaches the embedded grid the layout stops naming it and the domain; where it misses the grid
// the blocks are laid out per domain, the plate's block in the grid empty.
TEST_F(TransientPlate, StopsWhereItReachesAnEmbeddedGrid) {
  with_grid(true);
  runs_left();
  EXPECT_THROW(INDXPV(), RunStop);
  EXPECT_TRUE(window_has("PLT*A"));
  EXPECT_TRUE(window_has("reaches domain 2"));
}

TEST_F(TransientPlate, MissingTheEmbeddedGridHasNoBlockThere) {
  with_grid(false);
  INDXPV();
  const int32_t plate = IRPAT("PLT*A");
  ASSERT_TRUE(has_domain_blocks(PV_TEMO, plate));
  EXPECT_EQ(domain_block_words(plate, 1), 3 * 2);
  EXPECT_EQ(domain_block_words(plate, 2), 0);
  EXPECT_TRUE(STORPV(PV_TEMO, plate));
}

}  // namespace
}  // namespace braxo::testing_support
