// Storage requests of models: GXMAKE within NFMAX, MAKE only at group 1 sections 1 and 3,
// FTOOSM with its factor.
#include "control/storage_requests.hpp"

#include <gtest/gtest.h>

#include <string>

#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/global_state.hpp"
#include "window/console/text_window.hpp"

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

}  // namespace
}  // namespace braxo
