// Choice and size of the window's text font on a fabricated catalogue of installed fonts.
#include "window/display/text_font.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/display/window_fixture.hpp"

namespace braxo {
namespace {

gui::FontFace face(const std::string& name, int height, int width, int weight = 400,
                   bool italic = false, int type = 4) {
  gui::FontFace f;
  f.description = {height, width, weight, italic, name};
  f.metrics = {width, height};
  f.font_type = type;
  return f;
}

class TextFont : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    gui::set_font_catalogue({
        gui::FontFamily{{face("Arial", 16, 8, 700, false, 1), face("Arial", 16, 8, 400, true, 2),
                         face("Arial", 16, 8, 400, false, 3)}},
        gui::FontFamily{{face("Courier", 20, 10, 400, false, 5)}},
        gui::FontFamily{{face("Courier New", 16, 10, 400, false, 6)}},
        gui::FontFamily{{face("Wide", 10, 12, 400, false, 7)}},
    });
    open_window(800, 600);
  }
  struct Choice {
    int32_t type = 0, family = 0;
    std::optional<gui::Font> font;
  };
  Choice build() {
    Choice c;
    c.font = BuildFontList(window.MainWindow, c.type, c.family, 1);
    return c;
  }
};

TEST_F(TextFont, TheFontKeyChoosesTheFamily) {
  // No key: the family whose name reads COURIERNEW once upper-cased and without blanks.
  Choice c = build();
  EXPECT_EQ(c.family, 3);
  EXPECT_EQ(c.type, 6);
  EXPECT_EQ(text_font_state.font_name, "COURIERNEW");

  dir_.set_qelm("[WINDOWS]", "Font", "arial");
  c = build();
  EXPECT_EQ(c.family, 1);
  EXPECT_EQ(c.type, 3);  // the first regular upright face of the family

  dir_.set_qelm("[WINDOWS]", "Font", "Courier New");  // only the first word is read
  c = build();
  EXPECT_EQ(c.family, 2);

  dir_.set_qelm("[WINDOWS]", "Font", "Nothing");  // no family: the first face of the first one
  c = build();
  EXPECT_EQ(c.family, 1);
  EXPECT_EQ(c.type, 1);
}

TEST_F(TextFont, WidthKeepsEightyCharactersAcrossTheWindow) {
  dir_.set_qelm("[WINDOWS]", "Font", "Courier New");
  Choice c = build();  // Courier: 800 / 10 = 80 characters fit
  EXPECT_EQ(c.font->metrics.average_width, 10);
  EXPECT_EQ(c.font->metrics.height, 18);  // 20 * 10 / 10 + 1 = 21, at most 18 on this display
  int32_t w = 0, h = 0;
  GetFontMetricsF(w, h);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 18);

  gui::resize_client(1000, 600);  // 100 characters would fit: 1000 / 80
  int32_t k = 0, b = 0, m = 2, x = 0, y = 0;
  GetInputEvent(k, b, m, x, y);
  EXPECT_EQ(window.text_font->metrics.average_width, 12);
  GetFontMetricsF(w, h);
  EXPECT_EQ(w, 12);
}

TEST_F(TextFont, HeightIsCappedByTheDisplaysWidth) {
  dir_.set_qelm("[WINDOWS]", "Font", "Wide");  // 10 high, 12 wide: 800 / 12 = 66 fit
  struct Case {
    int full_width;
    int height;
  };
  for (const Case& k : {Case{800, 16}, Case{1024, 18}, Case{1152, 20}, Case{1280, 24}}) {
    gui::set_font_catalogue({gui::FontFamily{{face("Wide", 100, 10, 400)}}});
    gui::display().full_client_width = k.full_width;
    const Choice c = build();  // 800 / 10 = 80 fit: width 10, height 100 * 10 / 10 + 1
    EXPECT_EQ(c.font->metrics.height, k.height) << k.full_width;
  }
}

TEST_F(TextFont, WeightWords) {
  struct Case {
    const char* word;
    int32_t weight;
  };
  for (const Case& k : {Case{"bold", 700}, Case{"Thin", 100}, Case{"EXTRABOLD", 800},
                        Case{"heavy", 900}, Case{"DEMIBOLD", 0}}) {
    dir_.set_qelm("[WINDOWS]", "Font_weight", k.word);
    int32_t weight = -1;
    ReadFontWeight(weight);
    EXPECT_EQ(weight, k.weight) << k.word;
  }
  dir_.set_qelm("[WINDOWS]", "Font_weight", "bold");
  const Choice c = build();
  EXPECT_EQ(c.font->description.weight, 700);
}

TEST_F(TextFont, AFontOfNoWidthIsRefusedAndTheWindowKeepsItsFont) {
  const gui::Font kept = *window.text_font;
  // A face without a width of its own, no face at all, and a window too narrow for 80
  // characters of any width.
  gui::set_font_catalogue({gui::FontFamily{{face("Thin", 16, 0, 400)}}});
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(build().font.has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Error in BuildFontList\n");
  gui::set_font_catalogue({});
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(build().font.has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Error in BuildFontList\n");

  gui::reset_font_catalogue();
  gui::resize_client(60, 600);  // 60 / 80 = 0 characters wide
  ::testing::internal::CaptureStderr();
  int32_t k = 0, b = 0, m = 2, x = 0, y = 0;
  GetInputEvent(k, b, m, x, y);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Error in BuildFontList\n");
  EXPECT_EQ(window.text_font->metrics.average_width, kept.metrics.average_width);
  int32_t w = 0, h = 0;
  GetFontMetricsF(w, h);
  EXPECT_EQ(w, kept.metrics.average_width);
}

}  // namespace
}  // namespace braxo
