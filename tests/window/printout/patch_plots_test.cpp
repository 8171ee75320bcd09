// Patch plots and monitor plots on a small laid-out run (4 x 3 x 3 cells, every slab in F):
// contour and profile patches with their PLOT entries, and the monitor stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "control/startup_words.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/loop_start_words.hpp"
#include "support/slab_run.hpp"
#include "window/monitor/monitor_settings.hpp"
#include "window/printout/patch_plots.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

class PatchPlots : public testing_support::SlabRun {
 protected:
  static constexpr int32_t kTem = 10;
  static constexpr int32_t kPatches = 6000;
  static constexpr int32_t kCoords = 5000;

  void SetUp() override {
    SlabRun::SetUp();
    lay_out({{kTem, "TEM1", store(1), true}});
    IPRN[kTem] = 2 * 11 * 13;
    ALLSLB = true;
    STEADY = true;
    NCOLCO = 9;
    NROWCO = 5;
    NCOLPF = 21;
    NXPRIN = NYPRIN = NZPRIN = 1;
    NTZPRF = 1;
    NUMCLS = 5;
    FSWEEP = 1;
    LSTEP = 1;
    ISTEP = 1;
    ABSIZ = ORSIZ = 0.2f;
    // Cell centres x = ix, y = iy, z = iz; the field T = x + 2y + 10z.
    KXXG = kCoords;
    KYYG = kCoords + 10;
    KZZG = kCoords + 20;
    for (int i = 1; i <= 4; ++i) F[KXXG + i] = static_cast<float>(i);
    for (int i = 1; i <= 3; ++i) F[KYYG + i] = F[KZZG + i] = static_cast<float>(i);
    for (int iz = 1; iz <= 3; ++iz)
      for (int ix = 1; ix <= 4; ++ix)
        for (int iy = 1; iy <= 3; ++iy)
          F[store(1) + (iz - 1) * NFM + iy + (ix - 1) * NY] = field(ix, iy, iz);
    KPLOT = 7000;
    NFTOT = 9000;
    IR2 = 0;
    I0PAT = kPatches;
  }
  static float field(int ix, int iy, int iz) { return static_cast<float>(ix + 2 * iy + 10 * iz); }

  struct Patch {
    const char* name;
    int type;
    int ixf, ixl, iyf, iyl, izf, izl, itf, itl;
    float coef, value;  // the PLOT entry of TEM1
  };
  // The plot patches and one PLOT entry each for TEM1.
  void patches(std::initializer_list<Patch> list) {
    NUMPAT = static_cast<int32_t>(list.size());
    int32_t ip = 0;
    for (const Patch& p : list) {
      ++ip;
      NAMPAT[ip] = p.name;
      const int32_t base = kPatches + 10 * (ip - 1);
      const int words[10] = {ip, p.type, p.ixf, p.ixl, p.iyf, p.iyl, p.izf, p.izl, p.itf, p.itl};
      for (int k = 0; k < 10; ++k) F[base + k + 1] = static_cast<float>(words[k]);
    }
    const int32_t coval = kPatches + 10 * NUMPAT;
    ip = 0;
    for (const Patch& p : list) {
      ++ip;
      const int32_t q = coval + 4 * (ip - 1);
      F[q + 1] = static_cast<float>(ip);
      F[q + 2] = p.coef;
      F[q + 3] = p.value;
      F[q + 4] = 0.0f;
    }
    NPATCV = 10 * NUMPAT + 4 * NUMPAT;
    for (int v = 1; v <= NPHI; ++v) {
      I0PHCV[v] = kPatches + NPATCV;
      I0PHCL[v] = 0;
    }
    I0PHCV[kTem] = coval;
    I0PHCL[kTem] = 4 * NUMPAT;
  }
};

TEST_F(PatchPlots, ContourPatchOfAZPlane) {
  patches({{"CON1", 25, 1, 4, 1, 3, 2, 2, 1, 1, 0.0f, 10.0f}});
  SETPLT(5, 1);
  const std::vector<std::string> l = printed();
  EXPECT_TRUE(has_line(l, " PATCH(CON1    ,CONTUR,   1,   4,   1,   3,   2,   2,   1,   1)"));
  EXPECT_TRUE(has_line(l, " PLOT(CON1    ,TEM1, 0.000E+00, 0.100E+02)"));
  EXPECT_TRUE(has_line(l, " Contour plot of TEM1"));
  EXPECT_TRUE(has_line(l, "  Z-plane; X horizontal, Y vertical"));
  // T = x + 2y + 20 on the plane: 23..30 in 10 intervals; the top row, y = 3, at x = 1, 1.375,
  // .. 4: levels INT((x + 3) * 10 / 7), the maximum 30 in the top band 9.
  EXPECT_TRUE(has_line(l, "  0 NNNNNNNNNNN"));
  EXPECT_TRUE(has_line(l, "  1 W566778899E"));
  EXPECT_EQ(IXF, 1);
  EXPECT_EQ(IXL, NX);
}

TEST_F(PatchPlots, ContourPatchesThatCannotBeDrawn) {
  patches({{"CON3", 25, 1, 4, 1, 3, 1, 3, 1, 1, 0.0f, 10.0f},
           {"PDxxAB03", 25, 1, 1, 1, 1, 1, 1, 1, 1, 0.0f, 10.0f},
           {"PD  9999", 25, 1, 1, 1, 1, 1, 1, 1, 1, 0.0f, 10.0f},
           {"CONX", 25, 2, 2, 1, 3, 1, 3, 1, 1, -999.0f, 10.0f}});
  SETPLT(5, 1);
  const std::vector<std::string> l = printed();
  EXPECT_TRUE(has_line(l, " Contour plot impossible for 1d patch"));
  EXPECT_TRUE(has_line(l, " Contour patch PDxxAB03: no table size"));
  EXPECT_TRUE(has_line(l, " Contour table reads past the F-array"));
  EXPECT_FALSE(has_line(l, " PATCH(CONX    ,CONTUR,   2,   2,   1,   3,   1,   3,   1,   1)"));
}

// An x-profile at iy = 2, iz = 3 line by line: each value is x + 4 + 30.
TEST_F(PatchPlots, ProfileLineByLineFollowsTheField) {
  patches({{"PRO1", 24, 1, 4, 2, 2, 3, 3, 1, 1, 30.0f, 40.0f}});
  IPROF = 0;
  SETPLT(5, 1);
  const std::vector<std::string> l = printed();
  EXPECT_TRUE(has_line(l, " PROFILE PLOT OF TEM1 MIN= 0.300E+02 MAX= 0.400E+02"));
  EXPECT_TRUE(has_line(l, " index:   value-------------- :-"));
  for (int ix = 1; ix <= 4; ++ix) {
    const std::string head = recio::format_text("(1X,I4,1X,E10.3)", {ix, field(ix, 2, 3)});
    bool found = false;
    for (const std::string& s : l) found = found || s.rfind(head, 0) == 0;
    EXPECT_TRUE(found) << head;
  }
}

TEST_F(PatchPlots, ProfileTabulatedAndOnDisc) {
  patches({{"PRO1", 24, 1, 1, 1, 3, 2, 2, 1, 1, 0.0f, 0.0f}});
  IPROF = 2;
  SETPLT(5, 1);
  ALLSLB = false;
  SETPLT(5, 1);
  const std::vector<std::string> l = printed();
  EXPECT_TRUE(has_line(l, " Tabulation of abscissa and ordinates..."));
  EXPECT_TRUE(has_line(l, "   0.100E+01  0.230E+02"));  // y = 1: 1 + 2 + 20
  EXPECT_TRUE(has_line(l, "   0.300E+01  0.270E+02"));
  EXPECT_TRUE(has_line(l, " profile plot inactive for disc storage."));
}

TEST_F(PatchPlots, ChosenPatchThatDoesNotExist) {
  patches({{"CON1", 25, 1, 4, 1, 3, 2, 2, 1, 1, 0.0f, 10.0f}});
  FREFTB[6].LU = kPrintUnit;
  NAMPLT = "NOSUCH";
  ISWEEP = 3;
  SETPLT(-5, 3);
  NAMPLT = "        ";
  SETPLT(-5, 3);  // no patch chosen: nothing at all
  const std::vector<std::string> l = printed();
  const std::string line = recio::list_text({"patch name", "NOSUCH  ", "not found"});
  int count = 0;
  for (const std::string& s : l) count += s == line;
  EXPECT_EQ(count, 20);
  EXPECT_EQ(l.size(), 20u);
}

TEST_F(PatchPlots, MonitorPlotsOfStoredSweeps) {
  patches({});
  IPLTF = 1;
  IPLTL = 5;
  NPLT = 1;
  KABS = 7500;
  KOR1 = 7600;
  KOR2 = 7700;
  for (int i = 1; i <= 5; ++i) F[KABS + i] = static_cast<float>(i);
  IXMON = 1;
  IYMON = 1;
  L0TTRS = 7800;
  ITABL = 3;
  SETPLT(4, 0);  // before the first stored sweep: nothing
  for (int s = 1; s <= 3; ++s) {
    F[store(1) + (IZ - 1) * NFM + 1] = static_cast<float>(10 * s);
    F[L0TTRS + 1] = 1.0f / static_cast<float>(10 * s);
    SETPLT(2, s);
    SETPLT(3, s);
  }
  EXPECT_EQ(F[KOR1 + 2], 20.0f);
  EXPECT_EQ(F[KOR2 + 3], 1.0f / 30.0f);
  SETPLT(4, 3);
  SETPLT(4, 3);  // logarithms never reach the store: the same plot again
  NPLT = 0;
  SETPLT(4, 3);
  const std::vector<std::string> l = printed();
  EXPECT_TRUE(has_line(l, " spot values vs sweep or iteration number"));
  EXPECT_TRUE(has_line(l, " residuals vs sweep or iteration number"));
  EXPECT_TRUE(has_line(l, " in next plot, ordinates are logarithmic"));
  EXPECT_TRUE(has_line(l, "     3  0.300E+02"));
  EXPECT_TRUE(has_line(l, " NPLT is not positive: no monitor plots"));
  EXPECT_EQ(F[KOR2 + 1], 0.1f);
  std::size_t first = 0, second = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l[i] != " spot values vs sweep or iteration number") continue;
    (first == 0 ? first : second) = i;
  }
  ASSERT_GT(second, first);
  // The same lines, up to the closing blank and asterisks of the first.
  for (std::size_t i = 0; first + i + 2 < second; ++i) EXPECT_EQ(l[first + i], l[second + i]) << i;
}

// The spot-value plot's title goes by the run's own copy of the screen unit: a print-out on the
// screen has no title, nor the blank and asterisks before it.
TEST_F(PatchPlots, SpotValueTitleOnlyOffTheScreen) {
  patches({});
  IPLTF = 1;
  IPLTL = 2;
  NPLT = 1;
  KABS = 7500;
  KOR1 = 7600;
  for (int i = 1; i <= 2; ++i) F[KABS + i] = static_cast<float>(i);
  IXMON = IYMON = 1;
  for (int s = 1; s <= 2; ++s) SETPLT(2, s);
  const std::string title = " spot values vs sweep or iteration number";
  LUSCRN = LUPRT + 1;
  SETPLT(4, 2);
  EXPECT_TRUE(has_line(printed(), title));
  LUSCRN = LUPRT;
  const std::size_t before = printed().size();
  SETPLT(4, 2);
  const std::vector<std::string> l = printed();
  EXPECT_FALSE(has_line(std::vector<std::string>(l.begin() + static_cast<std::ptrdiff_t>(before),
                                                 l.end()),
                        title));
}

// A point profile's history in a transient run keeps to the steps the time-step loop began with,
// which the layout sized it by: an LSTEP raised during the run writes no step beyond them.
TEST_F(PatchPlots, HistoryKeepsToTheStepsTheLoopBeganWith) {
  STEADY = false;
  patches({{"POINT", 24, 2, 2, 2, 2, 1, 1, 1, 10, 0.0f, 1.0f}});
  KTZPRF = 8000;
  F[KTZPRF + 5] = -77.0f;  // the word after the history of 4 steps
  lstep_at_loop_start = 4;
  LSTEP = 8;
  for (ISTEP = 1; ISTEP <= 8; ++ISTEP) SETPLT(6, ISTEP);
  for (int step = 1; step <= 4; ++step) EXPECT_EQ(F[KTZPRF + step], field(2, 2, 1)) << step;
  EXPECT_EQ(F[KTZPRF + 5], -77.0f);
  lstep_at_loop_start = 0;
}

}  // namespace
}  // namespace braxo
