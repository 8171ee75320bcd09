// MFMGRF on the headless window: the bar colours, the dumps "FPD001", "FPD002" as the Python
// imaging library decodes them, and the data-change dialog driven from the event queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "models/multi_fluid/multi_fluid.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"
#include "support/test_readers.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/display/pillow.hpp"

namespace braxo::testing_support {
namespace {

TEST(PopulationColours, StepByTwoBelowEightFluids) {
  const int32_t five[] = {15, 13, 11, 9, 7};
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(mfm::fluid_colour(k, 5), five[k - 1]) << k;
  const int32_t ten[] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6};
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(mfm::fluid_colour(k, 10), ten[k - 1]) << k;
  // The colour wraps within 2..15.
  EXPECT_EQ(mfm::fluid_colour(15, 20), 15);
  EXPECT_EQ(mfm::fluid_colour(7, 7), 3);
}

class PopulationDisplay : public GraphicsTest {
 protected:
  static constexpr int32_t kF1 = 11;
  static constexpr int32_t kStores = 2000;

  void SetUp() override {
    GraphicsTest::SetUp();
    open_graphics(800, 600);
    std::fill(&F[1], &F[30001], 0.0f);
    NX = 4;
    NY = 3;
    NZ = 3;
    NXNY = 12;
    NFM = 40;
    IZ = IZSTEP = 2;
    NPHI = 40;
    NPHI2 = 80;
    NPHI3 = 120;
    NPHI4 = 160;
    TINY = 1.0E-30f;
    for (int32_t v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    L0IST = 100;
    L0ISL = 300;
    L0ST = 500;
    L0SL = 900;
    IXMON = 2;
    IYMON = 2;
    IZMON = 2;
    MFMON = true;
  }
  // n fluids in one row, fluid k holding k/10 at the monitor cell; the rate table at CHMR.
  void population(int32_t n) {
    static std::vector<std::string> names;
    names.clear();
    for (int32_t j = 1; j <= n; ++j) names.push_back("F" + std::to_string(j));
    std::vector<SlabVariable> v;
    for (int32_t j = 1; j <= n; ++j)
      v.push_back({kF1 + j - 1, names[j - 1].c_str(), kStores + 200 * j, true});
    lay_out_variables(v);
    mfm::NFLUIDS = n;
    mfm::NFLR = n;
    mfm::NFLF = 1;
    mfm::ONEDIM = true;
    mfm::MFPOP = true;
    mfm::IFLU1 = kF1;
    mfm::IFLUN = kF1 + n - 1;
    for (int32_t j = 1; j <= n; ++j) mfm::LBFLU[j] = kF1 + j - 1;
    mfm::stores.FRCS = 20000;
    mfm::stores.CHMR = 20200;
    const int32_t cell = IYMON + (IXMON - 1) * NY;
    for (int32_t j = 1; j <= n; ++j) F[L0F(kF1 + j - 1) + cell] = 0.1f * static_cast<float>(j);
    // The middle fluids largest, so that the spikes stay below the maximum.
    F[L0F(kF1) + cell] = 0.05f;
    F[L0F(kF1 + n - 1) + cell] = 0.05f;
  }
  static void show() { MFMGRF("        ", 8, mfm::stores.FRCS, mfm::CONREP, 0.0f, mfm::ONEDIM); }
  // The centre of a menu item at x, y with width w and height h.
  void press(float x, float y, float w, float h) {
    click(gui::Button::Left, x + w / 2, y + h / 2);
  }
  void ok() { press(0.35f, 0.20f, 0.12f, 0.05f); }
  void cancel() { press(0.50f, 0.20f, 0.14f, 0.05f); }
};

TEST_F(PopulationDisplay, DumpsThePictureWithTheNextNumber) {
  BRAXO_NEEDS_PILLOW();
  population(5);
  // The name field waits for a key before the picture is dumped.
  type("D ");
  type("d ");
  type("q");
  show();
  EXPECT_EQ(mfm::dump_counter, 2);
  ASSERT_TRUE(std::filesystem::exists("FPD001.gif"));
  ASSERT_TRUE(std::filesystem::exists("FPD002.gif"));
  // The display keeps the fluids' values in FRCS.
  EXPECT_FLOAT_EQ(F[mfm::stores.FRCS + 3], 0.3f);
  const PillowImage image = decode_with_pillow("FPD001.gif");
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.format, "GIF");
  // Bar 3 of 5 (the largest of the middle fluids: full height) in colour 11, in the left panel.
  MFMVPT(2);
  int px = 0, py = 0;
  pixel_of(0.5f, 0.5f, px, py);
  MFMVPT(1);
  ASSERT_LT(py * image.width + px, static_cast<int>(image.indices.size()));
  EXPECT_EQ(image.indices[static_cast<std::size_t>(py * image.width + px)], 11);
  // Bar 2 (0.2 of 0.3: two thirds high) is background above its top.
  MFMVPT(2);
  pixel_of(0.3f, 0.8f, px, py);
  MFMVPT(1);
  EXPECT_EQ(image.indices[static_cast<std::size_t>(py * image.width + px)], 0);
}

TEST_F(PopulationDisplay, DialogChangesTheSettings) {
  population(10);
  mfm::CONMIX = 1.0f;
  mfm::CONREA = 1.0f;
  mfm::RATEXP = 1.0f;
  F[mfm::stores.CHMR + 3] = -9.0f;  // a mark that a recomputed table overwrites
  // A read error keeps the value, a CONREA within 1E-4 recomputes nothing, OK takes the copies.
  type("C");
  type("A");
  type("abc\r");
  type("B");
  type("1.00005\r");
  type("F");
  type("2.5\r");
  ok();
  show();
  EXPECT_EQ(mfm::CONMIX, 1.0f);
  EXPECT_EQ(F[mfm::stores.CHMR + 3], -9.0f);
  EXPECT_EQ(mfm::POWER, 2.5f);
  // IXMON 999 is reduced to NX and the display drawn again; 0 becomes 1.
  type("C");
  type("C");
  type("999\r");
  type("C");
  type("D");
  type("0\r");
  type("q");
  show();
  EXPECT_EQ(IXMON, 4);
  EXPECT_EQ(IYMON, 1);
  // A CONREA that differs recomputes the table at once; CANCEL keeps CONMIX.
  type("C");
  type("B");
  type("2\r");
  type("A");
  type("7\r");
  cancel();
  show();
  EXPECT_EQ(mfm::CONREA, 2.0f);
  EXPECT_NE(F[mfm::stores.CHMR + 3], -9.0f);
  EXPECT_EQ(mfm::CONMIX, 1.0f);
}

}  // namespace
}  // namespace braxo::testing_support
