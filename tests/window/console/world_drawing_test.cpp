// World coordinates and the drawing primitives: the mapping, clipped lines and polygons, text
// sizes and size classes, observed through what the graphics save file records of each call.
#include "window/console/world_drawing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/console/graphics_fixture.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/console/save_file.hpp"
#include "window/console/save_file_reader.hpp"

namespace braxo {
namespace {

using testing_support::read_save_file;
using testing_support::SaveItem;

constexpr int SAVE_UNIT = 47;

// Drawing calls are observed through the save file: a test draws, then calls recorded() and
// compares the items read back.
class WorldDrawing : public testing_support::GraphicsTest {
 protected:
  // Graphics open; world units equal device units; calls recorded in the save file.
  void SetUp() override {
    GraphicsTest::SetUp();
    open_graphics();
    // Mapping the device range onto itself lets the tests give coordinates and expected numbers in
    // the same whole units, which the file's codes keep exactly.
    SETXFM(0, 4096, 0, 3120, 0.0f, 4096.0f, 0.0f, 3120.0f);
    unit_ = std::make_unique<testing_support::RecordedUnit>(SAVE_UNIT);
    // Comes last, so the recording starts with the mapping in place and holds what the test itself
    // draws.
    SVOPEN(SAVE_UNIT, "world drawing");
  }
  // The drawing items recorded since SetUp (picture start and end left out).
  std::vector<SaveItem> recorded() {
    // The file has to be closed before it is read, which ends the recording. Call this once per
    // test, after the last drawing.
    SVCLOS();
    const testing_support::SaveFile f = read_save_file(unit_->records());
    EXPECT_TRUE(f.ok) << f.error;
    std::vector<SaveItem> drawn;
    for (const SaveItem& item : f.items)
      if (item.kind != 'F' && item.kind != 'E') drawn.push_back(item);
    return drawn;
  }
  // Sets the device clip window directly in the global state; it holds for later calls that ask
  // for clipping.
  static void clip_to(int x0, int x1, int y0, int y1) {
    graphics_device.IXCMIN = x0;
    graphics_device.IXCMAX = x1;
    graphics_device.IYCMIN = y0;
    graphics_device.IYCMAX = y1;
  }
  std::unique_ptr<testing_support::RecordedUnit> unit_;
};

TEST(WorldMapping, MapsTheWorldSquareOntoTheDeviceAndBack) {
  struct Case {
    int ix1, ix2, iy1, iy2;
    float x1, x2, y1, y2;
    float x, y, xd, yd;
  };
  // The third case has a device y range that falls from 3000 to 1000. World y = 1 is halfway
  // through 0 to 2 and lands on 2000, while x = 0, halfway through -1 to 1, lands on 200.
  for (const Case& c : {Case{0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f, 2048.0f, 1560.0f},
                        Case{0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 3120.0f},
                        Case{100, 300, 3000, 1000, -1.0f, 1.0f, 0.0f, 2.0f, 0.0f, 1.0f, 200.0f, 2000.0f}}) {
    SETXFM(c.ix1, c.ix2, c.iy1, c.iy2, c.x1, c.x2, c.y1, c.y2);
    float xd = 0.0f, yd = 0.0f, x = 0.0f, y = 0.0f;
    WTODEV(c.x, c.y, xd, yd);
    EXPECT_FLOAT_EQ(xd, c.xd);
    EXPECT_FLOAT_EQ(yd, c.yd);
    // The way back starts from the device values just computed, so it must return the original
    // world point.
    DEVTOW(xd, yd, x, y);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
  }
  // The mapping is global and this test has no fixture to restore it.
  world_mapping = WorldMapping{};
}

TEST_F(WorldDrawing, LinesAreCutAtTheClipWindow) {
  clip_to(1000, 3000, 1000, 2000);
  DRWLIN(900, 1500, 1100, 1500, 0, 1, true);    // starts outside on the left
  DRWLIN(1500, 2500, 2500, 2600, 0, 1, true);   // wholly above: nothing
  DRWLIN(1000, 1200, 1000, 1800, 0, 1, true);   // along the left edge: drawn as it is
  DRWLIN(500, 500, 3500, 2500, 0, 1, true);     // through two corners' sides, ends swapped
  DRWLIN(900, 1500, 1100, 1500, 0, 1, false);   // not clipped
  DRWLIN(3500, 1500, 3600, 1200, 0, 1, true);   // wholly right: nothing
  const std::vector<SaveItem> lines = recorded();
  // Two of the six lines lie wholly outside and leave no item, so the indexes below count the four
  // that were drawn.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].numbers, (std::vector<int>{1000, 1500, 1100, 1500}));
  EXPECT_EQ(lines[1].numbers, (std::vector<int>{1000, 1200, 1000, 1800}));
  // This line rises 2 for 3 across. From 500, 500 it reaches y = 1000 at x = 500 + 750 = 1250 and
  // y = 2000 at x = 500 + 2250 = 2750; the upper end is recorded first.
  EXPECT_EQ(lines[2].numbers, (std::vector<int>{2750, 2000, 1250, 1000}));
  EXPECT_EQ(lines[3].numbers, (std::vector<int>{900, 1500, 1100, 1500}));
}

TEST_F(WorldDrawing, APolygonPartlyOutsideGetsTheCrossingsAndItsNewCount) {
  clip_to(1000, 3000, 1000, 2000);
  const std::vector<float> x{2000, 4000, 2000};
  const std::vector<float> y{1200, 1200, 1600};
  int32_t iarr[4] = {3, 5, 1, 2};
  int32_t status = 0;
  DRWPLY(iarr, 4, x, y, 3, status, true);
  // The count is updated in the caller's array. The corner at 4000 is replaced by two crossings of
  // x = 3000: one at y = 1200, and one halfway along the slanted side at y = 1400. Three points
  // become four.
  EXPECT_EQ(iarr[0], 4);
  // Wholly outside: clipped to nothing, nothing is sent.
  const std::vector<float> far_x{3500, 3900, 3700};
  int32_t outside[4] = {3, 5, 1, 2};
  DRWPLY(outside, 4, far_x, y, 3, status, true);
  EXPECT_EQ(outside[0], 0);
  const std::vector<SaveItem> drawn = recorded();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, 'P');
  EXPECT_EQ(drawn[0].numbers, (std::vector<int>{4, 5, 1, 2, 2000, 1200, 3000, 1200, 3000, 1400,
                                                2000, 1600}));
}

TEST_F(WorldDrawing, PolygonsOverSixHundredPointsAreRefusedAndClippingHasRoom) {
  // 600 points zigzagging across the left edge: clipping adds a crossing on every side.
  std::vector<float> x, y;
  // Even points lie at x = 900, outside, and odd ones at 1100, inside. The 300 inside points and a
  // crossing on each of the 600 sides, the closing one included, make 900 points.
  for (int i = 0; i < 600; ++i) {
    x.push_back(i % 2 == 0 ? 900.0f : 1100.0f);
    y.push_back(1000.0f + static_cast<float>(i));
  }
  clip_to(1000, 3000, 0, 3120);
  int32_t iarr[4] = {600, 3, 0, 0};
  int32_t status = 0;
  DRWPLY(iarr, 4, x, y, 600, status, true);
  // The limit of 600 applies to the points passed in; the clipped polygon may exceed it, up to
  // MAX_CLIPPED_POLYGON_POINTS.
  EXPECT_GT(iarr[0], 600);
  EXPECT_LE(iarr[0], MAX_CLIPPED_POLYGON_POINTS);
  EXPECT_EQ(MAX_CLIPPED_POLYGON_POINTS, 3037);

  x.push_back(2000.0f);
  y.push_back(2000.0f);
  int32_t too_many[4] = {601, 3, 0, 0};
  status = 0;
  DRWPLY(too_many, 4, x, y, 601, status, true);
  // A refusal sets status to 1, leaves the count as it was and records nothing, so the one item
  // found below is the first polygon.
  EXPECT_EQ(status, 1);
  EXPECT_EQ(too_many[0], 601);
  const std::vector<SaveItem> drawn = recorded();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].numbers[0], iarr[0]);
}

TEST_F(WorldDrawing, TextsTakeTheirSizeClassHeldToOneToFour) {
  for (int s = 1; s <= 4; ++s) {
    // Each class gets sizes of its own, so the recorded width and height tell which class was
    // used. The .7 shows that fractions are dropped: class 1 is 11.7 wide and is recorded as 11.
    graphics_device.char_width[s] = 10.0f + static_cast<float>(s) + 0.7f;
    graphics_device.char_height[s] = 20.0f + static_cast<float>(s) + 0.7f;
  }
  DRWTXT("zero", 100, 200, 0, 0, 3, 0);
  DRWTXT("seven", 100, 300, 7, 0, 3, 0);
  DRWTXT("three  ", 100, 400, 3, 0, 4, 0);
  // A text's colour holds for that text alone; afterwards the current colour is the default again.
  EXPECT_EQ(graphics_device.current_colour, graphics_device.default_colour);
  const std::vector<SaveItem> texts = recorded();
  ASSERT_EQ(texts.size(), 3u);
  struct Want {
    std::string text;
    int size, width, height, colour;
  };
  // Size 0 is held to class 1 and size 7 to class 4, and the blanks after "three" are dropped.
  const Want want[3] = {{"zero", 1, 11, 21, 3}, {"seven", 4, 14, 24, 3}, {"three", 3, 13, 23, 4}};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(texts[k].text, want[k].text);
    EXPECT_EQ(texts[k].size, want[k].size) << want[k].text;
    EXPECT_EQ(texts[k].width, want[k].width) << want[k].text;
    EXPECT_EQ(texts[k].height, want[k].height) << want[k].text;
    EXPECT_EQ(texts[k].colour, want[k].colour) << want[k].text;
  }
}

TEST_F(WorldDrawing, UnderlineRunsUnderTheTextFromASixthOfACharacterBefore) {
  graphics_device.char_width[2] = 60.0f;
  graphics_device.char_height[2] = 100.0f;
  DRWTXT("abc", 600, 1000, 2, 0, 4, 1);
  const std::vector<SaveItem> drawn = recorded();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].kind, 'L');
  // The line starts at 600 - 60 / 6 = 590 and runs for three characters of 60, to 770. It lies 0.4
  // of the height 100 below the text position, at 960.
  EXPECT_EQ(drawn[1].numbers, (std::vector<int>{590, 960, 770, 960}));
  EXPECT_EQ(drawn[1].colour, 4);
}

TEST(TextExtent, IsTheCharactersWidthAndHeightInWorldUnits) {
  SETXFM(0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f);
  graphics_device.char_width[1] = 40.0f;
  graphics_device.char_height[1] = 70.0f;
  graphics_device.char_width[2] = 50.0f;
  graphics_device.char_height[2] = 90.0f;
  struct Case {
    std::string text;
    int nch, size;
    float w, h;
  };
  // A count above 0 is used as given, so 10 characters of 50 make 500 even for an empty text. With
  // 0 the text is counted without trailing blanks: "abc  " gives 3 * 50 = 150. Size 9 takes the
  // values of class 2 and size 0 those of class 1.
  for (const Case& c : {Case{"", 10, 2, 500.0f / 4096.0f, 90.0f / 3120.0f},
                        Case{"abc  ", 0, 9, 150.0f / 4096.0f, 90.0f / 3120.0f},
                        Case{"abcd", 0, 0, 160.0f / 4096.0f, 70.0f / 3120.0f}}) {
    float w = 0.0f, h = 0.0f;
    TXTEXT(c.text, c.nch, c.size, w, h);
    EXPECT_FLOAT_EQ(w, c.w) << c.text;
    EXPECT_FLOAT_EQ(h, c.h) << c.text;
  }
  // Both globals were changed without a fixture, so they are put back to their initial values for
  // the tests that follow.
  graphics_device = GraphicsDeviceState{};
  world_mapping = WorldMapping{};
}

}  // namespace
}  // namespace braxo
