// Groups of the layout on their own: the permanent arrays (INDXYZ), the current-domain switch
// (CELLRG, INDINI) and the conjugate-gradient store of the K group (INDK).
#include <gtest/gtest.h>

#include "assembly/grid_directions.hpp"
#include "layout_case.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "objects/object_domains.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/patches/neighbour_indexes.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::layout_run;

class LayoutGroups : public testing_support::LayoutCase {
 protected:
  // Domain 1 of nx*ny*nz cells, ready for INDXYZ.
  static void one_domain(int32_t nx, int32_t ny, int32_t nz) {
    NX = nx;
    NY = ny;
    NZ = nz;
    NXNYST = nx * ny;
    NUMDMN = 1;
    IDMN = 1;
    NXDM[1] = nx;
    NYDM[1] = ny;
    NZDM[1] = nz;
    NXNYDM[1] = nx * ny;
    NXYZDM[1] = nx * ny * nz;
    NZSTEP = nz;
    CARTES = true;
    start_layout();
  }
};

TEST_F(LayoutGroups, BlockageFactorsCoverSlabsZeroToNzPlusOne) {
  one_domain(2, 2, 4);
  VPOR = 3;  // a porosity field
  INDXYZ();
  // The word skipped before the store is slab 0's factor.
  EXPECT_EQ(KZBLK, KZD + 4 + 1);
  EXPECT_EQ(KZBLK + 5 - (KZD + 4), 6);
  for (int32_t k = 0; k <= 5; ++k) EXPECT_EQ(F[KZBLK + k], 1.0f) << k;
  EXPECT_EQ(KXYAH, KZBLK + 5);
  // One array serves both faces where only one is stored.
  EXPECT_EQ(KXYAL, KXYAH);
  EXPECT_EQ(KXYAW, KXYAE);
  EXPECT_EQ(KXYAS, KXYAN);
  EXPECT_EQ(KZXCY, 0);
  // Without model-editor objects the per-domain tables are not written.
  EXPECT_EQ(KPTRDM[1][layout::kword(KXDX)], 0);
  OBJPRS = true;
  INDXYZ();
  EXPECT_EQ(KPTRDM[1][layout::kword(KXDX)], KXDX);
  EXPECT_EQ(KPTRDM[1][layout::kword(KZBLK)], KZBLK);
}

TEST_F(LayoutGroups, XCyclicOffsetsAreReadOncePerLayout) {
  BrxdatRun run = layout_run(3, 2, 3);
  run.set("XCYCLE", true);
  run.xcyclic_offsets({0.5f, 1.5f, 2.5f});
  add_variable(run, 1, "P1", 6);
  lay_out(run);
  ASSERT_NE(LSWEEP, -999);
  ASSERT_NE(KZXCY, 0);
  EXPECT_EQ(F[KZXCY + 1], 0.5f);
  EXPECT_EQ(F[KZXCY + 3], 2.5f);
  EXPECT_EQ(KYZAE, KYZAW + 2 * 3);
  // A further pass does not read the run data again (the file has nothing more to read).
  INDXYZ();
  EXPECT_NE(LSWEEP, -999);
}

// What one run's layout leaves in the process does not reach the next once the state is fresh:
// an x-cyclic run is checked and laid out as in a process of its own, whatever was laid out, or
// stopped half-way, before it.
TEST_F(LayoutGroups, XCyclicRunTakesItsOwnPathWhateverCameBefore) {
  auto xcyclic = [](float offset) {
    BrxdatRun run = layout_run(3, 2, 3);
    run.set("XCYCLE", true);
    run.xcyclic_offsets({0.5f, offset, 2.5f});
    add_variable(run, 1, "P1", 6);
    return run;
  };
  BrxdatRun larger = layout_run(5, 4, 6);
  add_variable(larger, 1, "P1", 6);
  add_variable(larger, 3, "U1", 6);
  struct Outcome {
    bool stopped = false;
    int32_t kzxcy = 0, nftot = 0;
    std::vector<std::string> printed, screen;
    bool operator==(const Outcome&) const = default;
  };
  auto outcome = [&](const BrxdatRun& run) {
    fresh_state();
    read_run(run);
    runs_left();
    Outcome o;
    try {
      INDX();
    } catch (const RunStop&) {
      o.stopped = true;
    }
    o.kzxcy = KZXCY;
    o.nftot = NFTOT;
    o.printed = printed();
    o.screen = screen();
    return o;
  };
  const struct {
    const char* what;
    BrxdatRun run;
  } earlier[] = {{"an accepted x-cyclic run", xcyclic(1.5f)},
                 {"a refused x-cyclic run", xcyclic(-1.0f)},
                 {"a larger run, not x-cyclic", larger}};
  for (float offset : {1.5f, -1.0f}) {
    const Outcome alone = outcome(xcyclic(offset));
    EXPECT_EQ(alone.stopped, offset < 0.0f);
    EXPECT_EQ(has_line(alone.screen, "X-cyclic offsets (record 35) refused:") ||
                  has_line(alone.printed, "X-cyclic offsets (record 35) refused:"),
              offset < 0.0f);
    for (const auto& e : earlier) {
      outcome(e.run);
      EXPECT_TRUE(outcome(xcyclic(offset)) == alone) << "offset " << offset << " after " << e.what;
    }
  }
}

TEST_F(LayoutGroups, CurrentDomainTakesItsSizesPointersAndNeighbours) {
  ONEPHS = true;
  STEADY = true;
  NPHI = 2;
  NPHI2 = 4;
  NPHI3 = 6;
  NXDM[2] = 3;
  NYDM[2] = 4;
  NZDM[2] = 2;
  NFMDM[2] = 24;
  NJDM[2] = 0;
  NMDM[2] = 2;
  M0FRDM[2] = 500;
  L0FCDM[2] = 900;
  KPTRDM[2][layout::kword(KXDX)] = 1000;
  KPTRDM[2][layout::kword(KXYGR3)] = 1100;
  KPTRDM[2][layout::kword(I1E)] = 1200;
  KPTRDM[2][layout::kword(I2E)] = 1300;
  KPTRDM[2][layout::kword(IPAP)] = 1400;
  M0FDM[2][1] = 500;       // current
  M0FDM[2][2 + 1] = 476;   // low
  M0FDM[2][4 + 1] = 524;   // high
  M0FDM[2][6 + 1] = 9999;  // previous-time: kept in a steady run
  M0F[6 + 1] = 77;
  I2E = 5;
  INN = 2000;
  INS = 2100;
  INE = 2200;
  INW = 2300;
  INH = 0;  // not reserved: left alone
  INL = 2400;
  F[2024 + 1] = 3.0f;
  IDMN = 2;
  CELLRG();

  EXPECT_EQ(NX, 3);
  EXPECT_EQ(NY, 4);
  EXPECT_EQ(NZ, 2);
  EXPECT_EQ(NXNYST, 12);
  EXPECT_EQ(NXNY, 12);
  EXPECT_EQ(NXM1NY, 8);
  EXPECT_EQ(NXNYNZ, 24);
  EXPECT_EQ(NZSTEP, 2);
  EXPECT_EQ(NFM, 24);
  EXPECT_EQ(M0FRST, 500);
  EXPECT_FALSE(NOXDIR);
  EXPECT_TRUE(ZEXIST);
  EXPECT_EQ(NCRNXY, 4 * 5);
  EXPECT_EQ(IOFFWF[3], 4);
  EXPECT_EQ(IOFFWF[6], -12);
  EXPECT_EQ(IOFFNB[5], 24);
  EXPECT_EQ(KXDX, 1000);
  EXPECT_EQ(KXYGR3, 1100);
  EXPECT_EQ(I1E, 1200);
  EXPECT_EQ(I2E, 5);  // a one-phase run keeps the phase-2 pointers
  EXPECT_EQ(IPAP, 1400);
  EXPECT_EQ(L0FACE, 900);
  EXPECT_EQ(M0F[1], 500);
  EXPECT_EQ(M0F[3], 476);
  EXPECT_EQ(M0F[5], 524);
  EXPECT_EQ(M0F[7], 77);
  // Cell 9 (IX = 3, IY = 1): east wraps to 1, south to 12.
  EXPECT_EQ(word_int(INE + 9), 1);
  EXPECT_EQ(word_int(INS + 9), 12);
  EXPECT_EQ(word_int(INN + 9), 10);
  EXPECT_EQ(word_int(INW + 9), 5);
  EXPECT_EQ(word_int(INL + 9), 9 - 24);
  EXPECT_EQ(F[2024 + 1], 3.0f);

  // A single cell: every direction missing.
  NXDM[3] = NYDM[3] = NZDM[3] = 1;
  IDMN = 3;
  INN = INS = INE = INW = INL = 0;
  CELLRG();
  EXPECT_EQ(NXM1, 0);
  EXPECT_EQ(NYM1, 0);
  EXPECT_EQ(NZM1, 0);
  EXPECT_EQ(NXM1NY, 0);
  EXPECT_TRUE(NOXDIR && NOYDIR && NOZDIR);
  EXPECT_TRUE(XONLY && YONLY && ZONLY);
}

TEST_F(LayoutGroups, DomainOneMadeCurrentForTheLayout) {
  NUMDMN = 1;
  KXDX = 10;
  L0FCDM[1] = 300;
  KPTRDM[1][layout::kword(KXDX)] = 99;
  for (const int32_t* w : {&I1E, &I1N, &I1H, &I2E, &I2N, &I2H, &IMIN1, &IMIN2, &IPHDE, &IPHDN,
                           &IPHDH})
    KPTRDM[1][layout::kword(*w)] = 400 + layout::kword(*w);
  INDINI();
  EXPECT_EQ(L0FACE, 300);
  EXPECT_EQ(I1E, 400 + layout::kword(I1E));
  EXPECT_EQ(IPHDH, 400 + layout::kword(IPHDH));
  EXPECT_EQ(KXDX, 10);  // one domain: the permanent arrays are current already
}

TEST_F(LayoutGroups, ConjugateGradientStoreWithTheTlpx2Solver) {
  NPHI = 1;
  NZ = 1;
  ONEZ = true;
  NXYDMX = 10;
  NXDMAX = 10;
  NYDMAX = 1;
  ONEPHS = true;
  CGSOLV = true;
  JACOB = true;
  TLPX = -10110.0f;
  TLPXN(2) = -10130.0f;
  ENDIT[1] = -10130.0f;
  VARL2 = true;
  VARRH2 = true;
  start_layout();
  INDK();
  EXPECT_FALSE(JACOB);
  EXPECT_EQ(KDSTAG, KD12 + 10);
  EXPECT_EQ(NFTOT - KDSTAG, 9 * 10);
  EXPECT_EQ(solver_room_end_slab, NFTOT);
  EXPECT_EQ(NXNY, 10);
  // A one-phase run clears the phase-2 property switches; no low face without z.
  EXPECT_FALSE(VARL2);
  EXPECT_FALSE(VARRH2);
  EXPECT_EQ(KAH, 0);
  EXPECT_EQ(KATMP, 0);
  EXPECT_EQ(LOFLUX[1], 0);
}

}  // namespace
}  // namespace braxo
