// Dialogue boxes: where they open, what they paint and put back, the hit test and dragging.
#include "window/dialogs/dialog_boxes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "window/console/picture_areas.hpp"
#include "window/dialogs/dialog_fixture.hpp"

namespace braxo {
namespace {

class DialogBoxes : public testing_support::DialogTest {};

constexpr float PIXEL = 1.5f / 800.0f;  // a pixel and a half of the 800-pixel window

TEST_F(DialogBoxes, OpeningPlacesTheBoxInTheWindow) {
  open_dialogs();
  struct Case {
    float x, y, w, h, want_x, want_y;
  };
  for (const Case& c : {Case{0.9f, 0.5f, 0.5f, 0.3f, 0.7f, 0.5f}, Case{-1.0f, 0.5f, 0.5f, 0.3f, 0.002f, 0.5f},
                        Case{0.2f, 0.2f, 0.4f, 1.0f, 0.2f, 0.002f}, Case{0.2f, 0.9f, 0.4f, 0.3f, 0.2f, 0.698f}}) {
    float x = c.x, y = c.y;
    DLGOPN(x, y, c.w, c.h, 0.05f, "Box");
    EXPECT_FLOAT_EQ(x, c.want_x) << c.x;
    EXPECT_FLOAT_EQ(y, c.want_y) << c.y;
    float rx = 0.0f, ry = 0.0f, rw = 0.0f, rh = 0.0f;
    DLGCLS(rx, ry, rw, rh);
    EXPECT_NEAR(rx, c.want_x, PIXEL);
    EXPECT_NEAR(rw, c.w, PIXEL);
    EXPECT_EQ(picture_areas.saved, 0);
  }
}

TEST_F(DialogBoxes, APanelWithItsTitleBarOverThePictureThatComesBack) {
  open_dialogs();
  const int before = pixel_at(0.3f, 0.3f);
  float x = 0.2f, y = 0.2f;
  DLGOPN(x, y, 0.5f, 0.4f, 0.05f, "Title");
  const DialogColours& c = colours();
  EXPECT_EQ(pixel_at(0.2f, 0.35f), c.ILGHT);     // left edge
  EXPECT_EQ(pixel_at(0.45f, 0.2f), c.ISHDE);     // bottom edge
  EXPECT_EQ(pixel_at(0.7f, 0.3f), c.ISHDE);      // right edge
  EXPECT_EQ(pixel_at(0.3f, 0.3f), c.IBOXC);      // fill
  EXPECT_EQ(pixel_at(0.25f, 0.565f), c.IWINTB);  // the title bar
  EXPECT_FLOAT_EQ(dialog.TBY, 0.4f - 0.05f - 0.01f);
  EXPECT_FLOAT_EQ(dialog.TBW, 0.5f - 0.016f);
  close_box();
  EXPECT_EQ(pixel_at(0.3f, 0.3f), before);
  EXPECT_EQ(pixel_at(0.2f, 0.35f), before);

  // With no box open nothing is restored and the current box comes back.
  float rx = 0.0f, ry = 0.0f, rw = 0.0f, rh = 0.0f;
  DLGCLS(rx, ry, rw, rh);
  EXPECT_FLOAT_EQ(rx, dialog.X);
  EXPECT_FLOAT_EQ(rw, dialog.W);

  // A 101st saved area is refused: the box is not drawn, and its closing restores nothing.
  picture_areas.saved = MAX_PICTURE_AREAS;
  x = 0.2f;
  y = 0.2f;
  DLGOPN(x, y, 0.5f, 0.4f, 0.05f, "Title");
  EXPECT_EQ(pixel_at(0.3f, 0.3f), before);
  EXPECT_EQ(picture_areas.saved, MAX_PICTURE_AREAS);
  close_box();
  EXPECT_EQ(dialog.refused_boxes, 0);
  EXPECT_EQ(picture_areas.saved, MAX_PICTURE_AREAS);
}

TEST_F(DialogBoxes, HitTestLeavesOutTheLeftEdgeOnly) {
  open_dialogs();
  dialog.X = dialog.Y = 0.25f;
  struct Case {
    float x, y;
    bool hit;
  };
  for (const Case& c : {Case{0.375f, 0.4f, false}, Case{0.625f, 0.4f, true}, Case{0.5f, 0.375f, true},
                        Case{0.5f, 0.5f, true}, Case{0.7f, 0.4f, false}, Case{0.5f, 0.55f, false}})
    EXPECT_EQ(DLGHIT(c.x, c.y, 0.125f, 0.125f, 0.25f, 0.125f), c.hit) << c.x << " " << c.y;
}

TEST_F(DialogBoxes, DraggingKeepsTheLeftAndTopEdgesInTheWindow) {
  open_dialogs();
  struct Case {
    float from_x, from_y, to_x, to_y, want_x, want_y;
  };
  // Far down: the top edge stops at 0.002. Far right: the left edge stops at 0.998.
  for (const Case& c : {Case{0.5f, 0.9f, 0.5f, 0.01f, 0.2f, 0.002f - 0.3f},
                        Case{0.1f, 0.5f, 0.99f, 0.5f, 0.998f, 0.4f}}) {
    float x = 0.2f, y = 0.4f;
    DLGOPN(x, y, 0.4f, 0.3f, 0.05f, "Drag");
    point_at(c.from_x, c.from_y);
    point_at(c.to_x, c.to_y);
    type("x");  // other events change nothing
    gui::press_button(gui::Button::Left);
    gui::release_button(gui::Button::Left);
    float xp = c.from_x, yp = c.from_y;
    DLGMOV(xp, yp);
    EXPECT_NEAR(dialog.X, c.want_x, PIXEL) << c.to_x;
    EXPECT_NEAR(dialog.Y, c.want_y, 2.0f * PIXEL) << c.to_y;
    EXPECT_NEAR(xp, c.to_x, PIXEL);
    close_box();
  }
  // The picture of the box moves with it.
  float x = 0.1f, y = 0.1f;
  DLGOPN(x, y, 0.3f, 0.3f, 0.05f, "Drag");
  point_at(0.2f, 0.2f);
  point_at(0.6f, 0.5f);
  gui::release_button(gui::Button::Left);
  float xp = 0.2f, yp = 0.2f;
  DLGMOV(xp, yp);
  EXPECT_EQ(pixel_at(0.6f, 0.5f), colours().IBOXC);
  EXPECT_NE(pixel_at(0.15f, 0.15f), colours().IBOXC);
  close_box();
  EXPECT_EQ(unfed_waits_, 0);
}

}  // namespace
}  // namespace braxo
