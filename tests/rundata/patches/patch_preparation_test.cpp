// The second phase of the patch storage: markers, name switches, extents, the wall list with its
// bit set and wall options, and the print-out stores.
#include "rundata/patches/patch_preparation.hpp"

#include <gtest/gtest.h>

#include "control/env/system_routines.hpp"
#include "objects/object_setup.hpp"
#include "rundata/patches/patch_case.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {
namespace {

using PatchPreparation = PatchCase;

float coefficient(const char* patch, int32_t v) {
  float coef = 0.0f, val = 0.0f;
  GETCOV(IRPAT(patch), v, coef, val);
  return coef;
}

// A transient two-phase run whose patch names set switches and markers.
BrxdatRun named_patches_run(int ntzprf) {
  BrxdatRun run = new_run(4, 3, 2);
  run.set("ONEPHS", false).set("STEADY", false).set("LSTEP", 5).set("NTZPRF", ntzprf);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(9, "R1");
  run.variable(10, "R2");
  run.variable(14, "H1").set("ISLN", 2);
  run.patch("GP12CON", "CELL");
  run.patch("&DFH", "CELL");
  run.patch("GP12XYZ", "CELL");
  run.patch("BUOYX", "CELL");
  run.patch("@RAD", "CELL");
  run.patch("TIMER", "CELL", {.itf = 2, .itl = 9});
  run.patch("XRADI", "CELL");
  run.patch("PLAIN", "CELL");
  run.patch("SRC2", "CELL");
  run.patch("FORM", "CELL");
  run.patch("LINKA", "CELL", {.itf = 7, .itl = 9});
  run.patch("PRB", "PROFIL", {.ixf = 2, .ixl = 2, .iyf = 2, .iyl = 2, .itf = 2, .itl = 9});
  run.patch("PDAB0305", "CONTUR", {.ixl = 4, .iyl = 3});
  run.coval("SRC2", "R2", static_cast<float>(kFixflu), 1.0f);
  run.coval("FORM", "H1", -0.123456f, 5.0f);
  run.coval("PRB", "P1", 1.0f, 0.0f);
  run.coval("PRB", "H1", 1.0f, 0.0f);
  return run;
}

TEST_F(PatchPreparation, NamesSetSwitchesAndMarkers) {
  read_run(named_patches_run(2));
  ITEM1 = 14;  // the run has a temperature
  INDPAT();

  EXPECT_TRUE(G12CON);
  EXPECT_TRUE(G12DFH);
  EXPECT_FALSE(G12DIF);
  EXPECT_TRUE(LBUOYP);
  EXPECT_TRUE(LRADZP);
  // Word 3 marks the special names; a GP12 name with an unknown code is special all the same.
  for (const char* special : {"GP12CON", "&DFH", "GP12XYZ", "TIMER", "XRADI"}) {
    EXPECT_LT(PATIXF(IRPAT(special)), 0) << special;
  }
  EXPECT_GT(PATIXF(IRPAT("PLAIN")), 0);
  EXPECT_GT(PATIXF(IRPAT("BUOYX")), 0);

  // Phase-2 mass source at FIXFLU: words 6 and 8, not 5 and 7.
  const int32_t src = IRPAT("SRC2");
  EXPECT_GT(PATIYF(src), 0);
  EXPECT_LT(PATIYL(src), 0);
  EXPECT_GT(PATIZF(src), 0);
  EXPECT_LT(PATIZL(src), 0);

  EXPECT_EQ(coefficient("FORM", 14), 0.0f);  // formula source
  EXPECT_EQ(PATITL(IRPAT("TIMER")), 5);       // time range clipped to LSTEP
  EXPECT_EQ(PATITF(IRPAT("LINKA")), 7);       // a link keeps its own
  EXPECT_EQ(PATITL(IRPAT("LINKA")), 9);
}

TEST_F(PatchPreparation, PrintOutStoresAreSizedByTheirPatches) {
  struct Case {
    int ntzprf;
    int profile_words;
  };
  // PRB: one cell, steps 2..5 after clipping, COVALs of two stored variables.
  for (const Case c : {Case{2, 2 * 2}, Case{0, 4 * 2}}) {
    SCOPED_TRACE(c.ntzprf);
    SetUp();
    read_run(named_patches_run(c.ntzprf));
    INDPAT();
    ASSERT_NE(KTZPRF, 0);
    EXPECT_EQ(KPLOT - KTZPRF, c.profile_words);
    // PD..0305: 3 x 5 = 15 pictures, 3 + 15 + 5 = 23 words, more than a slab of 12.
    EXPECT_EQ(L0SRCP - KPLOT, 23);
    EXPECT_EQ(NFTOT - L0SRCP, NSTO * NUMPAT);
    for (int32_t k = 1; k <= NSTO * NUMPAT; ++k) ASSERT_EQ(F[L0SRCP + k], 0.0f);
    TearDown();
  }
}

TEST_F(PatchPreparation, SteadyRunsHaveNoProfileStoreAndContourStoresAtLeastASlab) {
  BrxdatRun run = new_run(4, 3, 2);
  run.variable(1, "P1").set("ISLN", 6);
  run.patch("PRB", "PROFIL", {.ixf = 2, .ixl = 2, .iyf = 2, .iyl = 2});
  run.patch("CON", "CONTUR", {.ixl = 4, .iyl = 3});
  run.coval("PRB", "P1", 1.0f, 0.0f);
  read_run(run);
  INDPAT();
  EXPECT_EQ(KTZPRF, 0);
  EXPECT_EQ(L0SRCP - KPLOT, NXNYST);
}

// The same walls in a turbulent and a laminar run.
BrxdatRun walls_run(bool turbulent) {
  BrxdatRun run = new_run(4, 3, 2);
  if (turbulent) run.set("ENUT", 1.0e-3);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(3, "U1").set("ISLN", 6);
  run.variable(9, "R1");
  run.variable(12, "KE").set("ISLN", 6);
  run.variable(13, "EP").set("ISLN", 6);
  run.variable(14, "H1").set("ISLN", 6);
  run.patch("INLET", "WEST", {.iyl = 3, .izl = 2});
  run.patch("WALLA", "NWALL", {.ixl = 4, .iyf = 3, .iyl = 3, .izl = 2});
  run.patch("WALLB", "SWALL", {.ixl = 4, .izl = 2});
  const float tlpx1 = static_cast<float>(kTlpx - 10), tlpx2 = static_cast<float>(kTlpx - 20),
              tlpx3 = static_cast<float>(kTlpx - 30);
  run.coval("INLET", "R1", 1.0f, 1.0f);
  run.coval("INLET", "U1", 1.0f, 1.0f);
  run.coval("WALLA", "U1", tlpx1, 0.0f);
  run.coval("WALLA", "KE", tlpx3, 0.0f);
  run.coval("WALLA", "EP", tlpx2, 0.0f);
  run.coval("WALLA", "H1", tlpx1, 0.0f);
  return run;
}

TEST_F(PatchPreparation, TurbulentWallsTakeTheirKeOption) {
  read_run(walls_run(true));
  INDPAT();
  const int32_t a = IRPAT("WALLA"), b = IRPAT("WALLB");
  ASSERT_EQ(NMWALL, 2);
  EXPECT_EQ(F[IRWALL + 1], -static_cast<float>(a));  // TLPX3 wall
  EXPECT_EQ(F[IRWALL + 2], static_cast<float>(b));
  EXPECT_TRUE(LWFOPT);
  EXPECT_EQ(coefficient("WALLA", 3), TLPX3);
  EXPECT_EQ(coefficient("WALLA", 14), TLPX3);
  EXPECT_EQ(coefficient("WALLA", 13), TLPX2);  // EP keeps its own
  EXPECT_TRUE(PBTEST(a));
  EXPECT_TRUE(PBTEST(b));
  EXPECT_FALSE(PBTEST(IRPAT("INLET")));
  PBPRNT();
  EXPECT_TRUE(window_has("  Skin friction is calculated for patch: WALLA"));
}

TEST_F(PatchPreparation, LaminarWallsTurnWallOptionsIntoOne) {
  read_run(walls_run(false));
  INDPAT();
  for (int32_t v : {3, 12, 13, 14}) EXPECT_EQ(coefficient("WALLA", v), 1.0f) << v;
  EXPECT_FALSE(LWFOPT);
  EXPECT_EQ(F[IRWALL + 1], static_cast<float>(IRPAT("WALLA")));
  EXPECT_FALSE(PBTEST(IRPAT("WALLA")));
}

TEST_F(PatchPreparation, WholeDomainPatchesAndMaskPatches) {
  const PatchExtent whole{.ixf = 0, .ixl = 0, .iyf = 0, .iyl = 0, .izf = 0, .izl = 0};
  BrxdatRun run = new_run(4, 3, 2);
  run.set("ASAP", true);
  run.patch("ALL", "VOLUME", whole);
  run.patch("^MASK", "VOLUME", whole);
  read_run(run);
  NZSTEP = 1;  // the slabs of one sweep, fewer than NZ
  INDPAT();
  // The object set-up marked the object patch and took the "^" off its name.
  EXPECT_EQ(PATIZL(IRPAT("ALL")), 1);  // up to NZSTEP, and so the whole domain of a sweep
  EXPECT_LT(PATITF(IRPAT("ALL")), 0);
  EXPECT_EQ(PATIZL(IRPAT("MASK")), 2);  // completed only in the second loop: up to NZ
  EXPECT_GT(PATITF(IRPAT("MASK")), 0);
  PATPRT(true);
  EXPECT_TRUE(window_has("MASKPT=    T"));
  EXPECT_TRUE(window_has_line(" PATCH Name= MASK    ; Number=    2; Type= VOLUME."));
}

}  // namespace
}  // namespace braxo::testing_support
