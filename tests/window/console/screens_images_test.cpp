// Screens drawn into the window's picture and saved as image files, read back by the Python
// imaging library: fills and frames at the pixels that world -> device -> pixel gives, and
// nothing outside the clip window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/console/boxes.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/menus.hpp"
#include "window/console/world_drawing.hpp"
#include "window/display/palette.hpp"
#include "window/display/pillow.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

constexpr int WIDTH = 400;
constexpr int HEIGHT = 300;

std::string menu_line(const std::string& kind_and_label, const std::string& numbers) {
  std::string line = kind_and_label;
  line.resize(56, ' ');
  return line + numbers;
}

class Screens : public testing_support::GraphicsTest {
 protected:
  int at(float x, float y) const {
    int px = 0, py = 0;
    pixel_of(x, y, px, py);
    return image_[static_cast<std::size_t>(py * WIDTH + px)];
  }
  int at_pixel(int px, int py) const { return image_[static_cast<std::size_t>(py * WIDTH + px)]; }
  std::vector<int> image_;
};

TEST_F(Screens, BoxesMenusTextsPolygonsAndTheLogoAtTheirPixels) {
  BRAXO_NEEDS_PILLOW();
  open_graphics(WIDTH, HEIGHT);
  CLRPIC(0);
  // A menu from the monitor's lines.
  MENLIN(menu_line("NF-", ".1  .1  .1  .1  -1-1-117"));
  MENLIN(menu_line("BT-Reset", ".25 .35 .12 .05  3 1 111"));
  MENLIN(menu_line("BT-0>OFF", ".00 .01 .05 .03  3 1 111"));
  int32_t iopt = 0;
  MENDRW(iopt);
  // Three lines in bands of 0.1.
  TXTBOX(0.55f, 0.55f, 0.4f, 0.3f, 5, 7, "one|two|three", 1, 1, 1);
  // Underlined text.
  DRWTXT("Under", 0.1f, 0.5f, 2, 0, 4, 1);
  // A polygon cut to a clip window smaller than the picture.
  graphics_device.IXCMIN = 2458;
  graphics_device.IXCMAX = 3277;
  graphics_device.IYCMIN = 312;
  graphics_device.IYCMAX = 936;
  const float px[3] = {0.5f, 0.95f, 0.5f};
  const float py[3] = {0.05f, 0.05f, 0.45f};
  int32_t iarr[4] = {3, 6, 1, 9};
  int32_t status = 0;
  DRWPLY(iarr, 4, px, py, 3, status, true);
  GRWIND();
  // The logo.
  DRWLGO(0.05f, 0.7f, 0.2f);

  IMGFIL("screen.gif", 10);
  SAVIMG("screen.pcx  ", false);
  const std::vector<testing_support::PillowImage> files =
      testing_support::decode_with_pillow(std::vector<std::string>{"screen.gif", "screen.pcx"});
  ASSERT_EQ(files.size(), 2u);
  const testing_support::PillowImage& gif = files[0];
  ASSERT_TRUE(gif.ok);
  ASSERT_EQ(gif.width, WIDTH);
  ASSERT_EQ(gif.height, HEIGHT);
  std::vector<int> drawn;
  std::vector<int> colours;
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      drawn.push_back(picture().at(x, y));
      const gui::Rgb& c = APPLICATION_PALETTE[picture().at(x, y)];
      colours.insert(colours.end(), {c.red, c.green, c.blue});
    }
  }
  EXPECT_EQ(gif.indices, drawn);
  ASSERT_TRUE(files[1].ok);
  EXPECT_EQ(files[1].format, "PCX");
  EXPECT_EQ(files[1].rgb, colours);
  image_ = gif.indices;

  // The Reset button: filled with 3, framed in 1, background around it.
  EXPECT_EQ(at(0.31f, 0.37f), 3);
  int bx = 0, by = 0;
  pixel_of(0.25f, 0.375f, bx, by);
  EXPECT_EQ(at_pixel(bx, by), 1);
  EXPECT_EQ(at_pixel(bx - 2, by), 0);
  EXPECT_EQ(at(0.02f, 0.02f), 3);  // the OFF button at the corner

  // The text box: frame 7, fill 5, and each line's text (colour 1) in its own band only.
  int left = 0, top = 0, right = 0, bottom = 0;
  pixel_of(0.55f, 0.85f, left, top);
  pixel_of(0.95f, 0.55f, right, bottom);
  EXPECT_EQ(at_pixel(left, (top + bottom) / 2), 7);
  EXPECT_EQ(at_pixel(right - 3, top + 2), 5);
  float cw = 0.0f, ch = 0.0f;
  character_size(1, cw, ch);
  std::vector<bool> text_row(HEIGHT, false);
  for (int k = 1; k <= 3; ++k) {
    const float band = 0.55f + static_cast<float>(3 - k) * 0.1f;
    int tx = 0, ty = 0;
    pixel_of(0.55f, band + (0.1f - ch) / 2.0f, tx, ty);
    int found = 0;
    for (int y = ty - screen_driver.FONTH; y < ty; ++y) {
      text_row[static_cast<std::size_t>(y)] = true;
      for (int x = left + 1; x < right; ++x) found += at_pixel(x, y) == 1;
    }
    EXPECT_GT(found, 0) << "line " << k;
  }
  int stray = 0;
  for (int y = top + 1; y < bottom; ++y) {
    if (text_row[static_cast<std::size_t>(y)]) continue;
    for (int x = left + 1; x < right; ++x) stray += at_pixel(x, y) == 1;
  }
  EXPECT_EQ(stray, 0) << "text outside its band";

  // The underline: a row of colour 4 from a sixth of a character before the text.
  const float w = screen_driver.CHARW, h = screen_driver.CHARH;
  int ux1 = 0, uy = 0, ux2 = 0, uy2 = 0;
  DeviceToPixel(0.1f * 4096 - w / 6, 0.5f * 3120 - 0.4f * h, ux1, uy);
  DeviceToPixel(0.1f * 4096 - w / 6 + 5 * w, 0.5f * 3120 - 0.4f * h, ux2, uy2);
  for (int x = ux1; x < ux2; ++x) EXPECT_EQ(at_pixel(x, uy), 4) << x;
  EXPECT_NE(at_pixel(ux2 + 1, uy), 4);

  // The polygon: filled with 6 inside the clip window and nowhere outside it.
  int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  DeviceToPixel(2458, 936, cx0, cy0);
  DeviceToPixel(3277, 312, cx1, cy1);
  EXPECT_EQ(at(0.65f, 0.15f), 6);
  EXPECT_EQ(at_pixel(cx0, (cy0 + cy1) / 2), 9);  // framed along the window's left edge
  EXPECT_EQ(at_pixel(cx0 - 1, (cy0 + cy1) / 2), 0);
  int outside = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      const int v = at_pixel(x, y);
      if ((v == 6 || v == 9) && (x < cx0 || x > cx1 || y < cy0 || y > cy1)) ++outside;
    }
  EXPECT_EQ(outside, 0);

  // The logo: the disc filled with 2 and framed in 1, the arm in 8 within its square.
  const float a = picture_aspect();
  EXPECT_FLOAT_EQ(a, 0.75f);
  EXPECT_EQ(at(0.15f, 0.7f + 0.2f * 0.08f / a), 2);
  int lx = 0, ly = 0;
  pixel_of(0.05f, 0.7f + 0.2f * 0.5f / a, lx, ly);
  EXPECT_EQ(at_pixel(lx, ly), 1);
  EXPECT_EQ(at_pixel(lx - 2, ly), 0);
  int arm = 0, beyond = 0;
  int sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
  pixel_of(0.05f, 0.7f + 0.2f / a, sx0, sy0);
  pixel_of(0.25f, 0.7f, sx1, sy1);
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x)
      if (at_pixel(x, y) == 8) (x >= sx0 && x <= sx1 && y >= sy0 && y <= sy1 ? arm : beyond)++;
  EXPECT_GT(arm, 50);
  EXPECT_EQ(beyond, 0);
  EXPECT_EQ(unfed_waits_, 0);
}

}  // namespace
}  // namespace braxo
