// Storage and field requests of models: GXMAKE within NFMAX, MAKE only at group 1 sections 1
// and 3, FTOOSM with its factor and the words needed; GETONE, GETZ, GETWHF and PRN on a slab store, refusing what lies
// outside the slab, F or the caller's array.
#include "control/storage_requests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

class StorageRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    IMAIN = 1;
    NRUN = 2;  // runs left: a stop unwinds to the run loop
    NXNY = 12;
    NXNYST = 12;
  }
  static bool window_has(std::string_view text) {
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      if (text_window.WINRNG[n].view().find(text) != std::string_view::npos) return true;
    return false;
  }
};

TEST_F(StorageRequests, GxmakeHandsOutUpToTheLimit) {
  NFMAX = 109;
  int32_t l0 = 0;
  GXMAKE(l0, 0, "NONE");
  EXPECT_EQ(l0, 9);
  EXPECT_EQ(NFTOT, 9);
  GXMAKE(l0, 100, "FITS");
  EXPECT_EQ(l0, 9);
  EXPECT_EQ(NFTOT, 109);
  EXPECT_EQ(NXNY, 12);  // the block length is given back

  EXPECT_THROW(GXMAKE(l0, 1, "MORE"), RunStop);
  EXPECT_EQ(NFTOT, 109);
  EXPECT_EQ(NXNY, 12);
  EXPECT_TRUE(window_has("F-array too small. If your computer has"));
  EXPECT_TRUE(window_has("  factor= 1.009174E+00"));
}

TEST_F(StorageRequests, MakeMarksAStoreOnlyAtGroupOneSectionsOneAndThree) {
  TLPX = -10110.7f;
  for (int32_t section : {1, 3}) {
    IGR = 1;
    ISC = section;
    int32_t k = 0;
    MAKE(k);
    EXPECT_EQ(k, -10110);  // truncated, not rounded
  }
  ISC = 2;
  int32_t k = 5;
  EXPECT_THROW(MAKE(k), RunStop);
  EXPECT_EQ(k, 5);
  EXPECT_TRUE(window_has("Please call MAKE only from sections"));
  EXPECT_TRUE(window_has("1 or 3 of Group 1 of TALPEX."));
}

TEST_F(StorageRequests, GxmakeOneWordOverTheLimitHandsOutNothing) {
  NFMAX = 100;
  NFTOT = 99;
  int32_t l0 = 7;
  EXPECT_THROW(GXMAKE(l0, 2, "OVER"), RunStop);
  EXPECT_EQ(NFTOT, 99);
  EXPECT_EQ(l0, 7);  // nothing handed out
  EXPECT_TRUE(window_has("  factor= 1.010000E+00"));
  EXPECT_TRUE(window_has("   nfdim=     100"));
  // The build would hold the block: the run's own limit ran out.
  EXPECT_TRUE(window_has(" Needs 101 words of the " + std::to_string(NFDIM) +
                         " in F: the run's NFMAX is the limit"));
}

// A limit of more than eight digits (the array under a memory limit of a few GB) is printed whole.
TEST_F(StorageRequests, TheReportPrintsALargeLimitWhole) {
  NFMAX = 262144000;
  NFTOT = NFMAX - 1;
  int32_t l0 = 0;
  EXPECT_THROW(GXMAKE(l0, 2, "OVER"), RunStop);
  EXPECT_TRUE(window_has("   nfdim=262144000"));
}

// What the report adds after the factor: the words needed and how F gets them, by what set its
// ceiling: a round size at or above them for the build's command or the settings' NFDIM=, more
// memory under a memory limit; the build's command where the settings may not go so high.
TEST(WorkArrayNeed, TheLineNamesTheNeedAndHowTheCeilingHoldsIt) {
  struct Case {
    int64_t need;
    WorkArrayCeiling ceiling;
    std::string line;
  };
  const WorkArrayCeiling build{30000000, WorkArrayBound::Build, ""};
  const WorkArrayCeiling settings{1000000, WorkArrayBound::Settings, "config"};
  const WorkArrayCeiling limit{25000000, WorkArrayBound::MemoryLimit, "config"};
  const Case cases[] = {
      {30000000, build, " Needs 30000000 words of the 30000000 in F: the run's NFMAX is the limit"},
      {30000001, build, " Needs 30000001 words: cmake -DBRAXO_NFDIM=31000000 build/release; make"},
      {1999000001, build,
       " Needs 1999000001 words: cmake -DBRAXO_NFDIM=2000000000 build/release; make"},
      {2000000000, build,
       " Needs 2000000000 words: cmake -DBRAXO_NFDIM=2000000000 build/release; make"},
      {2000000001, build,
       " Needs 2000000001 words, more than any build's F holds (at most 2000000000)"},
      {int64_t{5} << 32, build,
       " Needs 21474836480 words, more than any build's F holds (at most 2000000000)"},
      {999999, settings, " Needs 999999 words of the 1000000 in F: the run's NFMAX is the limit"},
      {1000001, settings, " Needs 1000001 words: NFDIM=2000000 in the settings file config"},
      {25000001, limit,
       " Needs 25000001 words (100 MB): allow the program more memory (ulimit -v)"},
      {2000000001, limit,
       " Needs 2000000001 words, more than any build's F holds (at most 2000000000)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(work_array_need_line(c.need, c.ceiling), c.line) << c.need;
    EXPECT_LE(c.line.size(), 80u);  // one message line
  }
  // Past this build's ceiling the settings cannot help, nor more memory: the build's command.
  if (NFDIM_BUILD < NFDIM_LARGEST) {
    const std::string head = " Needs " + std::to_string(NFDIM_BUILD + 1LL) + " words: cmake";
    for (const WorkArrayCeiling& c : {settings, limit})
      EXPECT_EQ(work_array_need_line(NFDIM_BUILD + 1LL, c).substr(0, head.size()), head);
  }
}

// A 3 x 2 slab store (NY = 2) of a stored variable, with sentinels around it.
class FieldRequests : public StorageRequests {
 protected:
  static constexpr int32_t kStore = 1000;
  void SetUp() override {
    StorageRequests::SetUp();
    NX = 3;
    NY = 2;
    NPHI = 4;
    NPHI4 = 16;
    M0F[3] = kStore;
    L0IST = 500;
    F[L0IST + 3] = 1.0f;  // variable 3 is stored
    for (int32_t i = 0; i <= 7; ++i) F[kStore + i] = 10.0f * static_cast<float>(i);
  }
};

TEST_F(FieldRequests, CopyCellsColumnsAndRuns) {
  float v = 0.0f;
  GETONE(3, v, 2, 3);  // IY 2, IX 3: cell 6
  EXPECT_EQ(v, 60.0f);
  EXPECT_EQ(NAMFUN, "GETONE");
  IXL = -3;  // GETONE and GETZ work whatever IXL holds
  std::vector<float> z(4, -1.0f);
  GETZ(3, z, 3);
  EXPECT_EQ(z, (std::vector<float>{10.0f, 20.0f, 30.0f, -1.0f}));
  EXPECT_EQ(NAMFUN, "GETZ");

  // GETWHF and PRN do nothing while IXL is negative.
  std::vector<float> whole(12, -1.0f);
  GETWHF(3, whole, 4);
  PRN("U1  ", 3);
  EXPECT_EQ(whole, std::vector<float>(12, -1.0f));
  EXPECT_EQ(NAMFUN, "GETZ");
  IXL = 3;
  PRN("U1  ", 3);
  EXPECT_EQ(NAMFUN, "PRN");
  GETWHF(3, whole, 4);  // first dimension 4: column IX at (IX-1)*4
  EXPECT_EQ(whole, (std::vector<float>{10, 20, -1, -1, 30, 40, -1, -1, 50, 60, -1, -1}));
}

TEST_F(FieldRequests, RequestsOutsideTheSlabFOrTheArrayAreRefused) {
  struct Case {
    const char* what;
    void (*request)(std::vector<float>&);
    const char* line;
  };
  const Case cases[] = {
      {"row past NY", [](std::vector<float>&) { float v = 0; GETONE(3, v, 3, 1); },
       "GETONE refused: cell outside the slab"},
      {"column 0", [](std::vector<float>&) { float v = 0; GETONE(3, v, 1, 0); },
       "GETONE refused: cell outside the slab"},
      {"count past the array", [](std::vector<float>& a) { GETZ(3, a, 5); },
       "GETZ refused: nval beyond the array"},
      {"negative count", [](std::vector<float>& a) { GETZ(3, a, -1); },
       "GETZ refused: nval beyond the array"},
      {"count past F", [](std::vector<float>& a) { GETZ(-(NFDIM - 2), a, 4); },
       "GETZ refused: values outside F"},
      {"first dimension below NY", [](std::vector<float>& a) { GETWHF(3, a, 1); },
       "GETWHF refused: ndim below ny"},
      {"array too small", [](std::vector<float>& a) { GETWHF(3, a, 2); },
       "GETWHF refused: array too small"},
  };
  for (const Case& c : cases) {
    std::vector<float> array(4, -1.0f);
    const std::vector<float> before(&F[kStore - 1], &F[kStore + 9]);
    text_window.NWLINE = 0;
    EXPECT_THROW(c.request(array), RunStop) << c.what;
    EXPECT_TRUE(window_has(c.line)) << c.what;
    EXPECT_EQ(array, std::vector<float>(4, -1.0f)) << c.what;
    EXPECT_EQ(std::vector<float>(&F[kStore - 1], &F[kStore + 9]), before) << c.what;
  }
  // In the last run the program ends with the error status.
  IMAIN = NRUN = 1;
  try {
    float v = 0.0f;
    GETONE(3, v, 0, 1);
    ADD_FAILURE() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_status, 1);
  }
}

}  // namespace
}  // namespace braxo
