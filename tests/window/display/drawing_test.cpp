// The drawing primitives, the palette, saved areas and the picture's title, on a window of
// 32 by 32 pixels.
#include "window/display/drawing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "window/display/palette.hpp"
#include "window/display/window_fixture.hpp"

namespace braxo {
namespace {

// Each test starts with a new 32 by 32 window whose drawing goes into the picture, so results are
// read with picture() and no ShowBitmapF is needed.
class Drawing : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    open_window(32, 32);
    draw_into_picture();
  }
  // Counts the pixels of value v in the box from (x0, y0) up to but not including (x1, y1). The
  // default box is the whole picture and must follow the size given to open_window.
  int count_of(uint8_t v, int x0 = 0, int y0 = 0, int x1 = 32, int y1 = 32) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += picture().at(x, y) == v;
    return n;
  }
};

TEST_F(Drawing, ARectangleLeavesItsRightAndBottomEdges) {
  FillRectF(0, 0, 10, 10, 3);
  EXPECT_EQ(count_of(3), 100);
  // The same count as for the whole picture: no pixel lies outside columns and rows 0 to 9.
  EXPECT_EQ(count_of(3, 0, 0, 10, 10), 100);
  FillRectF(5, 5, 5, 20, 4);  // no width: nothing
  // Both pairs of edges are reversed. Were they put in order, columns and rows 20 to 31 would be
  // painted, 12 * 12 = 144 pixels.
  FillRectF(40, 40, 20, 20, 4);
  EXPECT_EQ(count_of(4), 0);
}

TEST_F(Drawing, AHatchedPolygonThenASolidRectangleOfTheSameColour) {
  const std::vector<int32_t> xs{2, 18, 18, 2};
  const std::vector<int32_t> ys{2, 2, 18, 18};
  DrawPolygonF(xs, ys, 4, 5, 5);
  // An outlined polygon keeps its right and bottom edges, unlike a rectangle: 2 to 18 is 17 pixels
  // each way, and 19 is count_of's excluded end.
  EXPECT_EQ(count_of(5, 2, 2, 19, 19), 17 * 17);  // filled and outlined
  FillRectF(0, 0, 32, 32, 1);
  // An outline colour of -1 asks for the hatched form. The test below also holds left of the
  // diagonal: at (3, 11), x - y = -8 and the remainder is 0.
  DrawPolygonF(xs, ys, 4, 5, -1);
  // Hatched: inside, only the pixels with (x - y) mod 8 = 0; the outline in the fill's colour.
  for (int y = 3; y < 18; ++y)
    for (int x = 3; x < 18; ++x)
      EXPECT_EQ(picture().at(x, y), (x - y) % 8 == 0 ? 5 : 1) << x << "," << y;
  for (int k = 2; k <= 18; ++k) {
    EXPECT_EQ(picture().at(k, 2), 5);
    EXPECT_EQ(picture().at(2, k), 5);
    EXPECT_EQ(picture().at(18, k), 5);
  }
  // The brush of the same colour is made solid again for a rectangle.
  FillRectF(20, 20, 24, 24, 5);
  // A brush still hatched would set only the diagonal x = y of this box, 4 pixels and not 16.
  EXPECT_EQ(count_of(5, 20, 20, 24, 24), 16);
}

TEST_F(Drawing, AnInvertingLineTwiceRestoresThePixels) {
  FillRectF(0, 0, 32, 32, 40);
  FillRectF(0, 10, 32, 20, 7);
  const gui::Surface before = picture();
  // Inverting turns v into 255 - v, so a second pass over the same pixels gives 255 - (255 - v) =
  // v. Both calls need the same end points to meet the same pixels.
  DrawLineF(0, 5, 31, 25, INVERTING_COLOUR);
  EXPECT_EQ(picture().at(0, 5), 255 - 40);
  const std::vector<int32_t> xs{20, 30, 25};
  const std::vector<int32_t> ys{0, 0, 8};
  DrawPolygonF(xs, ys, 3, 9, 9);  // between the two lines, away from them
  DrawLineF(0, 5, 31, 25, INVERTING_COLOUR);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // The value 9 marks the triangle alone: the backgrounds are 40 and 7, and their inverses 215
      // and 248.
      const bool in_triangle = picture().at(x, y) == 9;
      if (!in_triangle) {
        EXPECT_EQ(picture().at(x, y), before.at(x, y)) << x << "," << y;
      }
    }
}

TEST_F(Drawing, SavedAreasComeBackOutOfOrderAndTheirSlotsAreUsedAgain) {
  FillRectF(0, 0, 32, 32, 20);
  FillRectF(0, 0, 4, 4, 3);
  int32_t a = 0, b = 0;
  // Both corners belong to a saved area, so 0 to 3 gives 4 by 4 pixels, the 16 counted after the
  // restore.
  SaveAreaF(0, 0, 3, 3, a);  // slot 0
  FillRectF(10, 10, 12, 12, 4);
  SaveAreaF(10, 10, 11, 11, b);  // slot 1
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(window.slots_in_use, 2);
  FillRectF(0, 0, 32, 32, 1);
  RestoreAreaF(20, 20, a);  // the slot below the top
  EXPECT_EQ(count_of(3, 20, 20, 24, 24), 16);
  // Restoring frees slot 0 but the count stays 2, because slot 1 above it is still held. The count
  // falls only when the top slot goes.
  EXPECT_EQ(window.slots_in_use, 2);
  EXPECT_EQ(window.slots[0].handle, 0);
  int32_t c = 0;
  SaveAreaF(0, 0, 0, 0, c);
  EXPECT_EQ(window.slots[0].handle, c);  // slot 0 again
  EXPECT_EQ(window.slots_in_use, 2);

  // A handle that no live slot holds restores nothing: neither a deleted one nor a stranger.
  FillRectF(0, 0, 32, 32, 1);
  RestoreAreaF(0, 0, a);
  RestoreAreaF(0, 0, 12345);
  EXPECT_EQ(count_of(1), 32 * 32);
  EXPECT_EQ(window.slots_in_use, 2);
  RestoreAreaF(5, 5, b);  // the top slot
  EXPECT_EQ(count_of(4), 4);
  EXPECT_EQ(window.slots_in_use, 1);
}

TEST_F(Drawing, AFiftySeventhAreaIsRefused) {
  int32_t h = 0;
  for (int k = 0; k < MAX_SAVED_AREAS; ++k) {
    SaveAreaF(0, 0, 1, 1, h);
    ASSERT_NE(h, 0) << k;
  }
  FillRectF(0, 0, 32, 32, 6);
  ::testing::internal::CaptureStderr();
  // h still holds the last good handle here, so the 0 expected below must be written by the
  // refused call.
  SaveAreaF(0, 0, 1, 1, h);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: No more than 56 screen areas can be saved\n");
  EXPECT_EQ(h, 0);
  EXPECT_EQ(window.slots_in_use, MAX_SAVED_AREAS);
  ::testing::internal::CaptureStderr();
  // With both ends included, 5 to 4 is 4 - 5 + 1 = 0 columns. The slots are still full, yet the
  // message is about this area.
  SaveAreaF(5, 5, 4, 9, h);  // no width
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
  EXPECT_EQ(count_of(6), 32 * 32);
}

TEST_F(Drawing, PolygonsOutsideTheirPointLimitsAreRefused) {
  FillRectF(0, 0, 32, 32, 1);
  std::vector<int32_t> xs(1001, 5), ys(1001, 5);
  for (int32_t n : {0, -3, 1001}) {
    ::testing::internal::CaptureStderr();
    DrawPolygonF(xs, ys, n, 2, 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: Polygon of " + std::to_string(n) + " points not drawn\n");
  }
  ::testing::internal::CaptureStderr();
  // N says 4 but xs holds 3 values, so the call must compare N with the spans before it reads the
  // points.
  DrawPolygonF(std::span<const int32_t>(xs).first(3), ys, 4, 2, 2);  // fewer points than N
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  EXPECT_EQ(count_of(1), 32 * 32);
  // The points are all (5, 5), so the polygon shrinks to one pixel, which is enough to show that
  // it was drawn.
  DrawPolygonF(xs, ys, 1000, 2, 2);  // 1000 points fit
  EXPECT_EQ(picture().at(5, 5), 2);
}

TEST_F(Drawing, NearestPaletteEntries) {
  EXPECT_EQ(NearestPaletteEntry(0, 0, 0), 0);
  EXPECT_EQ(NearestPaletteEntry(255, 255, 255), 1);  // entry 16 is equal but later
  // Entry 176 is (255, 0, 0), only one step away, so the search must keep the first of equally
  // near entries or find a nearer one.
  EXPECT_EQ(NearestPaletteEntry(254, 0, 0), 15);
  int32_t r = 125, g = 149, b = 95, index = -1;
  FindPaletteIndex(r, g, b, index);
  EXPECT_EQ(index, 200);
  // Spot checks of the fixed table.
  EXPECT_EQ(APPLICATION_PALETTE[47], (gui::Rgb{0, 0, 0}));
  EXPECT_EQ(APPLICATION_PALETTE[176], (gui::Rgb{255, 0, 0}));
  EXPECT_EQ(APPLICATION_PALETTE[226], (gui::Rgb{226, 173, 121}));
  EXPECT_EQ(APPLICATION_PALETTE[239], (gui::Rgb{106, 58, 38}));
  EXPECT_EQ(APPLICATION_PALETTE[240], (gui::Rgb{0, 0, 0}));
  EXPECT_EQ(palette_index(65536 + 7), 7);
  // 300 is past the 256 entries and becomes 0; keeping the low 8 bits would give 44.
  EXPECT_EQ(palette_index(300), 0);
}

TEST_F(Drawing, TitlesChooseTheDrawingTarget) {
  struct Case {
    const char* title;
    int32_t kind;
  };
  // BFC alone gives 1 but BRAXO BFC gives 2, so finding BFC in a title does not settle its kind.
  for (const Case& c : {Case{" blank first", 0}, Case{"Morvaneth BRAXO", 1}, Case{"BRAXO BFC", 2},
                        Case{"Velq", 3}, Case{"QUINTA", 4}, Case{"BFC", 1}, Case{"plot", 5}})
    EXPECT_EQ(picture_kind(c.title), c.kind) << c.title;

  SetWindowTitleF(" anything   ");
  EXPECT_EQ(window.DrawDC, &window.PictureDC);
  EXPECT_EQ(gui::window_text(window.MainWindow), "VORTANEX");
  SetWindowTitleF("BRAXO BFC run    ");
  EXPECT_EQ(window.DrawDC, &window.WindowDC);
  EXPECT_EQ(gui::window_text(window.MainWindow), "VORTANEX3.5.0 - BRAXO BFC run");
  EXPECT_TRUE(window.MonitorPaint);
}

TEST_F(Drawing, ThePictureReachesTheWindowAndIsReadBackAsIndices) {
  FillRectF(0, 0, 32, 32, 200);
  FillRectF(3, 4, 5, 6, 17);
  EXPECT_EQ(screen().at(3, 4), 1);  // not shown yet
  ShowBitmapF();
  EXPECT_EQ(screen_driver.XMAX, 31);
  std::vector<int32_t> values(32 * 32, -1);
  int32_t rows = 0, cols = 0;
  GetScreenPixelsF(values, rows, cols);
  EXPECT_EQ(rows, 32);
  EXPECT_EQ(cols, 32);
  // Values go row by row from the top: column 3 of row 4 is at 4 * 32 + 3 = 131.
  EXPECT_EQ(values[4 * 32 + 3], 17);
  EXPECT_EQ(values[0], 200);
  // Ten values cannot hold 1024 pixels: the call reports 0 rows and leaves the buffer as it was.
  std::vector<int32_t> small(10, -1);
  GetScreenPixelsF(small, rows, cols);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(small[0], -1);
}

TEST_F(Drawing, TextIsDrawnInTheFontsCells) {
  // 32 pixels give no font of 80 characters: the window draws in the system font, 8 by 16.
  EXPECT_FALSE(window.text_font.has_value());
  FillRectF(0, 0, 32, 32, 1);
  DrawTextF("HI  ", 2, 4, 2, 12);
  for (int v = 0; v < 16; ++v)
    for (int u = 0; u < 16; ++u) {
      // Takes the glyph row under the centre of the pixel, (v + 1/2) / 16 of the cell's height, in
      // whole numbers; the column below does the same over 8 pixels.
      const int row = (2 * v + 1) * gui::GLYPH_ROWS / 32;
      const int column = (2 * (u % 8) + 1) * gui::GLYPH_COLUMNS / 16;
      const bool set = gui::glyph_pixel(u < 8 ? 'H' : 'I', column, row);
      EXPECT_EQ(picture().at(4 + u, 2 + v), set ? 12 : 1) << u << "," << v;
    }
}

}  // namespace
}  // namespace braxo
