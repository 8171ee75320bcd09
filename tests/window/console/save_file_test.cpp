// The graphics save file: its code, its pieces and records, read back by a reader written from
// the file's description, and a recorded picture replayed onto a fresh window.
#include "window/console/save_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/console/boxes.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/console/save_file_reader.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_drawing.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {
namespace {

using testing_support::code_value;
using testing_support::read_save_file;
using testing_support::RecordedUnit;
using testing_support::SaveFile;
using testing_support::SaveItem;

constexpr int SAVE_UNIT = 48;

// A code holds its value to the range it can carry: one character takes 0 to 79, so 100 becomes
// '`' and -3 becomes '0', and two take 0 to 6399. For 1000 = 12 * 80 + 40, the high part 12 is 'I'
// and the low part 40 is 'q'.
TEST(SaveFileCode, OneAndTwoCharacterCodes) {
  struct Case {
    int32_t v;
    char c;
  };
  for (const Case& k : {Case{0, '0'}, Case{9, '9'}, Case{10, 'B'}, Case{23, 'Z'}, Case{24, 'a'},
                        Case{49, 'z'}, Case{50, '!'}, Case{77, '\\'}, Case{79, '`'},
                        Case{100, '`'}, Case{-3, '0'}})
    EXPECT_EQ(save_code1(k.v), k.c) << k.v;
  EXPECT_EQ(save_code2(1000), "Iq");
  EXPECT_EQ(save_code2(0), "00");
  EXPECT_EQ(save_code2(6399), "``");
  EXPECT_EQ(save_code2(7000), "``");
  EXPECT_EQ(save_code2(-1), "00");
  // The reader keeps a character table of its own, so this round trip over all 80 values shows
  // that writer and reader agree beyond the samples above.
  for (int v = 0; v < 80; ++v) EXPECT_EQ(code_value(save_code1(v)), v) << v;
}

// Opens the graphics and collects what is written to SAVE_UNIT. Opening the save file is left to
// the tests, because they differ in how the title arrives: as an argument or as typed input.
class SaveFileRecords : public testing_support::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    open_graphics();
    unit_ = std::make_unique<RecordedUnit>(SAVE_UNIT);
  }
  // Graphics function f through the interface with whole device coordinates.
  static void call(int32_t f, std::vector<int32_t> iarr, std::vector<float> x = {},
                   std::vector<float> y = {}, std::string text = "") {
    // The counts come from the arrays themselves, so they can't disagree with the data. iarr is a
    // by-value copy, and anything the call changes in it is dropped on return.
    int32_t ni = static_cast<int32_t>(iarr.size());
    int32_t nxy = static_cast<int32_t>(x.size());
    int32_t nc = static_cast<int32_t>(text.size());
    std::vector<Logical> larr(1);
    int32_t nl = 1, status = 0;
    GRIFNO(f, iarr, ni, x, y, nxy, text, nc, larr, nl, status);
  }
  std::unique_ptr<RecordedUnit> unit_;
};

// In the expected record F1 starts picture 1; 'C' is no code character, so the reader finds no
// title there. Colour 1, style 0, size class 2, width 51 ('"'), height 79 ('`') and direction 0
// follow before the first line, whose end point 1000, 1000 is IqIq.
TEST_F(SaveFileRecords, ALineAfterThePictureStartIsOnePiece) {
  SVOPEN(SAVE_UNIT, "a title");
  call(11, {0, 1}, {0.0f, 1000.0f}, {0.0f, 1000.0f});
  SVCLOS();
  EXPECT_FALSE(LSVON);
  EXPECT_EQ(unit_->records(), (std::vector<std::string>{"00** LUMBIX SAVE FILE * a title",
                                                        "F1C1D0N2W\"H`A00L0000IqIqE"}));
}

TEST_F(SaveFileRecords, AttributesAreWrittenWhenTheyChangeAndRecordsBreakBetweenPieces) {
  SVOPEN(SAVE_UNIT, std::string(45, 'T'));  // the title keeps 40 characters
  call(11, {1, 3}, {10.0f, 20.0f}, {30.0f, 40.0f});
  call(11, {1, 3}, {50.0f, 60.0f}, {70.0f, 80.0f});
  // Of these integers 90 is the direction, 95 the height and 60 the width, as the checks below
  // show. The blanks that end the text don't reach the file.
  call(13, {4, 90, 3, 95, 60}, {100.0f}, {200.0f}, "Hello   ");
  call(13, {4, 90, 3, 95, 60}, {300.0f}, {200.0f}, std::string(100, 'x'));
  // Values outside the code are held to its ends: -5 is read back as 0, 7000 as 6399 and the
  // one-character fill 200 as 79. The fraction of 10.9 is dropped, not rounded.
  call(14, {3, 200, 1, 2}, {-5.0f, 7000.0f, 10.9f}, {0.0f, 0.0f, 3000.0f});
  // A count of -1 gives the logo instead of a polygon: x[0] and y[0] are its position and x[1] is
  // its size, 400.
  call(14, {-1}, {2048.0f, 400.0f}, {1560.0f, 0.0f});
  call(22, {0, 0, 0});  // not recorded
  SVNEW();
  // A line is nine characters, the letter and four two-character numbers. Eight fit a record of 80
  // with 72 used, while a ninth would need 81, so 30 lines force several breaks.
  for (int k = 0; k < 30; ++k) call(11, {0, 1}, {1.0f * k, 2.0f}, {3.0f, 4.0f});
  SVCLOS();

  const std::vector<std::string> records = unit_->records();
  for (const std::string& r : records) EXPECT_LE(r.size(), 80u) << r;
  EXPECT_EQ(records[0], "00** LUMBIX SAVE FILE * " + std::string(40, 'T'));
  const SaveFile f = read_save_file(records);
  // Stops on a bad file, since the checks below index into the items. The reader also fails when a
  // record ends inside a piece, so this is the test of where records break.
  ASSERT_TRUE(f.ok) << f.error;
  std::string kinds;
  for (const SaveItem& item : f.items) kinds += item.kind;
  EXPECT_EQ(kinds, "FLLTTPSEF" + std::string(30, 'L') + "E");
  const std::vector<SaveItem>& it = f.items;
  EXPECT_EQ(it[1].numbers, (std::vector<int>{10, 30, 20, 40}));
  EXPECT_EQ(it[1].style, 1);
  EXPECT_EQ(it[1].colour, 3);
  EXPECT_EQ(it[3].text, "Hello");
  EXPECT_EQ(it[3].direction, 90);
  EXPECT_EQ(it[3].height, 79);  // held to the one-character code
  EXPECT_EQ(it[3].width, 60);
  EXPECT_EQ(it[4].text, std::string(79, 'x'));  // coded 79 long, and 79 written
  EXPECT_EQ(it[5].numbers, (std::vector<int>{3, 79, 1, 2, 0, 0, 6399, 0, 10, 3000}));
  EXPECT_EQ(it[6].numbers, (std::vector<int>{2048, 1560, 400}));
  EXPECT_EQ(it[8].numbers, (std::vector<int>{2}));
  EXPECT_EQ(it[9].colour, 1);  // the new picture starts from the default attributes
  EXPECT_EQ(it[9].style, 0);
  // The attributes of a line are written once for a run of lines alike.
  const std::string all = [&] {
    std::string s;
    for (std::size_t r = 1; r < records.size(); ++r) s += records[r];
    return s;
  }();
  // 'D' is outside the code, so a match can't be part of a coordinate. The first style change is
  // followed at once by the colour and its line; the second line repeats neither, and so D1 occurs
  // once in all records.
  EXPECT_EQ(all.find("D1C3L"), all.find("D1"));
  EXPECT_EQ(all.find("D1", all.find("D1") + 1), std::string::npos);
}

TEST_F(SaveFileRecords, TitlesAskedForAreTypedLines) {
  save_file.ISVUNI = SAVE_UNIT;
  // The input must be queued before the call that reads it; SVHEAD gets an empty title here and
  // takes this line in its place.
  type("My run\r");
  SVHEAD(false, "");
  type("First picture\r");
  std::vector<int32_t> iarr(1);
  std::vector<Logical> larr{Logical(true)};
  int32_t ni = 1, nxy = 0, nc = 0, nl = 1, status = 0;
  // The two calls together yield one picture, from F to E. The J after F1 is the title's length,
  // 13.
  for (int32_t f : {-1, -2}) SVREC(f, iarr, ni, {}, {}, nxy, {}, nc, larr, nl, status);
  const std::string long_title(70, 'L');
  type(long_title + "\r");
  SVHEAD(false, "");
  EXPECT_EQ(unfed_waits_, 0);
  // The short title shares the header record. With 70 characters the header would be 21 + 3 + 70 =
  // 94 long, over the 80 of a record, so the title moves to a record of its own.
  EXPECT_EQ(unit_->records(),
            (std::vector<std::string>{"00** LUMBIX SAVE FILE * My run",
                                      "F1JFirst pictureC1D0N2W\"H`A00E",
                                      "00** LUMBIX SAVE FILE", " * " + long_title}));
}

// A picture drawn straight onto the window, and the same picture recorded, then replayed by the
// reader onto the picture of a fresh window, give the same pixels.
TEST_F(SaveFileRecords, AReplayedPictureEqualsThePictureDrawnDirectly) {
  // World points on whole device units: x in 64ths, y in 40ths of the picture.
  auto draw = [] {
    // A 64th of 4096 is 64 units and a 40th of 3120 is 78, so this box starts at 256, 312. Off
    // whole units, the fractions dropped by the file could shift pixels in the replay.
    DRWBOX(4.0f / 64, 4.0f / 40, 20.0f / 64, 10.0f / 40, 3, 1);
    DRWBOX(30.0f / 64, 4.0f / 40, 10.0f / 64, 6.0f / 40, -1, 5);
    DRWLIN(1.0f / 64, 30.0f / 40, 60.0f / 64, 36.0f / 40, 0, 6, true);
    DRWLIN(-10.0f / 64, 20.0f / 40, 70.0f / 64, 20.0f / 40, 0, 7, true);
    TXTBOX(40.0f / 64, 20.0f / 40, 20.0f / 64, 6.0f / 40, 2, 1, "one|two", 1, 1, 1);
    DRWTXT("Text", 8.0f / 64, 30.0f / 40, 2, 0, 4, 1);
    // A triangle across the device window's right edge, cut where it crosses at whole units.
    const float x[3] = {3800.0f / 4096, 4400.0f / 4096, 3800.0f / 4096};
    // The slanted side keeps x + y = 4600, so it meets the right edge x = 4096 at y = 504, again a
    // whole unit.
    const float y[3] = {200.0f / 3120, 200.0f / 3120, 800.0f / 3120};
    int32_t iarr[4] = {3, 9, 1, 1};
    int32_t status = 0;
    DRWPLY(iarr, 4, x, y, 3, status, true);
  };
  CLRPIC(0);
  draw();
  // Kept as an object of its own, because the picture is cleared and drawn on again before the
  // comparison.
  const gui::Surface direct = picture();

  CLRPIC(0);
  const gui::Surface cleared = picture();
  SVOPEN(SAVE_UNIT, "replay");
  draw();
  SVCLOS();
  EXPECT_EQ(picture().pixels().size(), cleared.pixels().size());
  EXPECT_TRUE(std::equal(cleared.pixels().begin(), cleared.pixels().end(),
                         picture().pixels().begin()))
      << "nothing is drawn while the save file is open";

  const SaveFile f = read_save_file(unit_->records());
  ASSERT_TRUE(f.ok) << f.error;
  // The replay starts from a reset window layer, so it can't pass on pixels or state left by the
  // direct drawing.
  testing_support::reset_window_layer();
  open_graphics();
  CLRPIC(0);
  DriverCall c;
  // F and E items draw nothing and are passed over. The numbers are already device units, so they
  // go to the driver without the world mapping.
  for (const SaveItem& item : f.items) {
    const std::vector<int>& n = item.numbers;
    if (item.kind == 'L') {
      c.idata[0] = item.style;
      c.idata[1] = item.colour;
      for (int k = 0; k < 2; ++k) {
        c.x[k] = static_cast<float>(n[2 * k]);
        c.y[k] = static_cast<float>(n[2 * k + 1]);
      }
      c.call(11);
    } else if (item.kind == 'T') {
      c.idata[0] = item.colour;
      c.x[0] = static_cast<float>(n[0]);
      c.y[0] = static_cast<float>(n[1]);
      c.name(item.text);
      c.call(13);
    } else if (item.kind == 'P') {
      std::vector<float> x, y;
      // The points start after count, fill, flag and frame, at n[4]; the second point, k = 1, is
      // n[6] and n[7].
      for (int k = 0; k < n[0]; ++k) {
        x.push_back(static_cast<float>(n[4 + 2 * k]));
        y.push_back(static_cast<float>(n[5 + 2 * k]));
      }
      c.x = x;
      c.y = y;
      c.idata[0] = n[0];
      c.idata[1] = n[1];
      c.idata[2] = n[2];
      c.idata[3] = n[3];
      c.call(14);
    }
  }
  const gui::Surface& replayed = picture();
  ASSERT_EQ(replayed.width(), direct.width());
  int differing = 0;
  for (int py = 0; py < 600; ++py)
    for (int px = 0; px < 800; ++px) differing += replayed.at(px, py) != direct.at(px, py);
  EXPECT_EQ(differing, 0);
  int px = 0, py = 0;
  // Two blank pictures would also differ in no pixel, so one point of known colour shows that
  // something was drawn.
  pixel_of(0.2f, 0.2f, px, py);
  EXPECT_EQ(replayed.at(px, py), 3);  // inside the first box
}

}  // namespace
}  // namespace braxo
