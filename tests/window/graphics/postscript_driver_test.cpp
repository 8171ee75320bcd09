// The PostScript/EPS driver's files of fabricated pictures, rendered by Ghostscript and decoded
// by the Python imaging library: the colours of lines and fills at the page points that the
// checker's own transform of each page set-up gives, grey levels, both halves of a portrait page,
// landscape, a long polyline, a text with PostScript's special characters, and an EPS file
// cropped to its bounding box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_solver.hpp"
#include "window/console/graphics_call.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/world_drawing.hpp"
#include "window/display/pillow.hpp"
#include "window/graphics/graphics_interface.hpp"
#include "window/graphics/plot_drivers.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

constexpr int A4_HEIGHT = 842;  // points, one pixel each at 72 dots an inch

using Rgb = std::array<int, 3>;

// Colours 2..15 of the driver's table, as 8-bit intensities.
Rgb table_colour(int c) {
  // Row 0 holds colour 2, so the index is c - 2 and c must stay within 2..15; nothing here checks
  // it. Colour 3, for example, is {0.000, 0.471, 0.988}, which rounds to 0, 120, 252.
  constexpr double rows[14][3] = {
      {0.000, 0.000, 0.988}, {0.000, 0.471, 0.988}, {0.000, 0.627, 0.941}, {0.000, 0.784, 0.863},
      {0.000, 0.871, 0.627}, {0.000, 0.910, 0.282}, {0.000, 0.988, 0.000}, {0.753, 0.988, 0.000},
      {0.988, 0.988, 0.188}, {0.988, 0.878, 0.000}, {0.988, 0.690, 0.000}, {0.988, 0.502, 0.000},
      {0.988, 0.376, 0.000}, {0.988, 0.000, 0.000}};
  Rgb rgb{};
  for (int k = 0; k < 3; ++k) rgb[static_cast<std::size_t>(k)] = static_cast<int>(std::lround(rows[c - 2][k] * 255.0));
  return rgb;
}

// The checker's own page set-ups: the page point of a device point.
struct PagePoint {
  // In points from the page's lower left corner, y upwards, as PostScript counts them.
  double x, y;
};
// The lower half is the same picture moved down by 2940 device units before scaling, about 333
// points. Device point (300, 2150) lands at (85.5, 643.8) in the upper half and at (85.5, 310.4)
// in the lower.
PagePoint portrait_a4(double X, double Y, bool lower_half) {
  return {50.0 + 0.1182 * X, 400.0 + 0.1134 * (lower_half ? Y - 2940.0 : Y)};
}
// The axes change places: device Y runs along the page's width and device X runs down from the
// top. Device point (550, 700) lands at (141.4, 675.6).
PagePoint landscape_a4(double X, double Y) { return {20.0 + 0.1734 * Y, 775.0 - 0.1807 * X}; }

std::string ghostscript() {
  // An empty result means the program is absent and the failure is already recorded, so a caller
  // only has to stop.
  if (std::filesystem::exists("/usr/bin/gs")) return "/usr/bin/gs";
  ADD_FAILURE() << "Ghostscript is missing: install the Debian package ghostscript "
                   "(apt-get install ghostscript)";
  return {};
}

// Ghostscript's rendering of FILE with the extra options; its run must be clean.
testing_support::SolverRun render(const std::string& file, std::vector<std::string> options) {
  const std::string gs = ghostscript();
  if (gs.empty()) return {};
  std::vector<std::string> args = {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE"};
  // Ghostscript takes its arguments in order, so the options must come before the file they are to
  // apply to.
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(file);
  const testing_support::SolverRun r = testing_support::run_program(gs, args, ".", 30);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // Ghostscript can report a PostScript error on standard output, so the text is searched as well
  // as the exit status and the error stream.
  EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  return r;
}
void render_png(const std::string& file, const std::string& png, bool crop = false) {
  // At 72 dots an inch a pixel is one point, which lets sample() use page points as pixel
  // positions. A %d in the PNG name becomes the page number, counted from 1.
  std::vector<std::string> options = {"-sDEVICE=png16m", "-r72", "-sOutputFile=" + png};
  // With the crop the image is only as large as the bounding box, so sample() must then be given
  // the box's top and left edges.
  options.push_back(crop ? "-dEPSCrop" : "-sPAPERSIZE=a4");
  render(file, options);
}

// The colours at the page points of a rendered page (y upwards from the page's foot of height
// HEIGHT); also the image's size.
struct Sample {
  int width = 0, height = 0;
  std::vector<Rgb> colours;
};
// HEIGHT is the page coordinate of the image's top edge and X0 that of its left edge: 842 and 0
// for a whole A4 page, the bounding box's top and left for a cropped one.
Sample sample(const std::string& png, const std::vector<PagePoint>& points, double height,
              double x0 = 0.0) {
  std::vector<std::string> args{png};
  for (const PagePoint& p : points) {
    args.push_back(std::to_string(static_cast<int>(std::floor(p.x - x0))));
    // Image rows count downwards, hence the subtraction. On a whole page (85.46, 643.81) becomes
    // column 85, row 198.
    args.push_back(std::to_string(static_cast<int>(std::floor(height - p.y))));
  }
  // The script prints the size first, then one line of three intensities for each point in the
  // order given, so colours[k] belongs to points[k].
  const std::string out = testing_support::run_pillow(
      "im = Image.open(sys.argv[1]).convert('RGB')\n"
      "print(im.size[0], im.size[1])\n"
      "v = list(map(int, sys.argv[2:]))\n"
      "for k in range(0, len(v), 2):\n"
      "    print(*im.getpixel((v[k], v[k + 1])))\n",
      args);
  Sample s;
  std::istringstream in(out);
  in >> s.width >> s.height;
  for (Rgb c; in >> c[0] >> c[1] >> c[2];) s.colours.push_back(c);
  // This does not end the test, so callers that index colours directly check the count again
  // themselves.
  EXPECT_EQ(s.colours.size(), points.size());
  return s;
}

// Two steps of 255 are allowed in each component for rounding in the driver's decimals and in the
// rendering.
void expect_near(const Rgb& got, const Rgb& want, const std::string& what) {
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], 2) << what << " component " << k;
}

// A file that cannot be opened gives no lines, so a check that expects a count of 0 passes for it
// too.
std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}
// Counts the lines that contain TEXT, not its occurrences: a line holding it twice counts once.
int count_lines(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(text) != std::string::npos;
  return n;
}

class PostScriptDriver : public testing_support::GraphicsTest {
 protected:
  // Each entry of QELM is a section, a key and a value. They are set after the line width and
  // before the graphics open.
  void start(const std::vector<std::array<std::string, 3>>& qelm) {
    dir_.set_qelm("[Postscript]", "Linewidth", "30");  // lines thick enough to sample
    for (const auto& q : qelm) dir_.set_qelm(q[0], q[1], q[2]);
    open_graphics();
    roomy_dialogue();
  }
  // A filled box of device corners in COLOUR, with an outline in EDGE (none when negative).
  static void box(float x, float y, float w, float h, int32_t colour, int32_t edge = -1) {
    // The corners go round the box from (x, y), and the first is not repeated at the end.
    float xs[4] = {x, x + w, x + w, x};
    float ys[4] = {y, y, y + h, y + h};
    polygon(4, xs, ys, colour, edge);
  }
  // The colour comes before the type here so that the type can be left out; device_line takes them
  // the other way round.
  static void line(float x1, float y1, float x2, float y2, int32_t colour, int32_t type = 0) {
    device_line(x1, y1, x2, y2, type, colour, false);
  }
};

TEST_F(PostScriptDriver, ColoursOfFillsAndLinesOnBothHalvesOfAPortraitPage) {
  BRAXO_NEEDS_GHOSTSCRIPT();
  BRAXO_NEEDS_PILLOW();
  start({});
  PLTOPN("PS.P-OFL", "portrait");
  // The boxes are 200 wide at steps of 260, and the lines run from y = 200 to 1240, well below the
  // boxes at 2000, so no sample point is covered by a neighbour.
  for (int c = 2; c <= 15; ++c) {
    box(200.0f + static_cast<float>(c - 2) * 260.0f, 2000.0f, 200.0f, 300.0f, c);
    line(300.0f, 200.0f + static_cast<float>(c - 2) * 80.0f, 3800.0f,
         200.0f + static_cast<float>(c - 2) * 80.0f, c);
  }
  call_graphics(6);  // the second picture goes to the lower half
  GRCLR();
  // The colours run backwards here, 15 in the first box down to 2 in the last, so a half drawn in
  // the wrong place shows as wrong colours.
  for (int c = 2; c <= 15; ++c)
    box(200.0f + static_cast<float>(c - 2) * 260.0f, 2000.0f, 200.0f, 300.0f, 17 - c);
  call_graphics(6);
  PLTEND();
  ASSERT_TRUE(std::filesystem::exists("portrait.ps"));
  // Both pictures share one page, so only portrait1.png is sampled.
  render_png("portrait.ps", "portrait%d.png");

  std::vector<PagePoint> points;
  // Three points for each colour, in the order the checks read them: the middle of the upper box,
  // a point on the line, and the middle of the lower box.
  for (int c = 2; c <= 15; ++c) {
    const double x = 300.0 + (c - 2) * 260.0;
    points.push_back(portrait_a4(x, 2150.0, false));
    points.push_back(portrait_a4(2000.0, 200.0 + (c - 2) * 80.0, false));
    points.push_back(portrait_a4(x, 2150.0, true));
  }
  const Sample s = sample("portrait1.png", points, A4_HEIGHT);
  EXPECT_EQ(s.width, 595);
  EXPECT_EQ(s.height, 842);
  for (std::size_t k = 0; k + 2 < s.colours.size(); k += 3) {
    // Undoes the grouping by three: k = 0 is colour 2 and k = 39 is colour 15.
    const int c = static_cast<int>(k / 3) + 2;
    expect_near(s.colours[k], table_colour(c), "fill " + std::to_string(c));
    expect_near(s.colours[k + 1], table_colour(c), "line " + std::to_string(c));
    expect_near(s.colours[k + 2], table_colour(17 - c), "lower fill " + std::to_string(17 - c));
  }
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(PostScriptDriver, GreyLevelsInGreyscale) {
  BRAXO_NEEDS_GHOSTSCRIPT();
  BRAXO_NEEDS_PILLOW();
  start({{"[PostScript]", "Greyscale", "ON"}});
  PLTOPN("PS.P-OFL", "grey.ps");
  box(100.0f, 100.0f, 3000.0f, 400.0f, 1);  // nearly black, with a white (0) box in it
  // Drawn after the dark box because PostScript paint is opaque: the later box covers the earlier
  // one.
  box(200.0f, 150.0f, 300.0f, 300.0f, 0);
  const int32_t levels[] = {3, 6, 9, 12};
  for (int k = 0; k < 4; ++k) box(600.0f + static_cast<float>(k) * 500.0f, 1000.0f, 400.0f, 400.0f, levels[k]);
  PLTEND();
  render_png("grey.ps", "grey%d.png");
  std::vector<PagePoint> points = {portrait_a4(2000.0, 300.0, false),
                                   portrait_a4(350.0, 300.0, false)};
  for (int k = 0; k < 4; ++k) points.push_back(portrait_a4(800.0 + k * 500.0, 1200.0, false));
  const Sample s = sample("grey1.png", points, A4_HEIGHT);
  ASSERT_EQ(s.colours.size(), 6u);
  expect_near(s.colours[0], {17, 17, 17}, "colour 1");
  expect_near(s.colours[1], {255, 255, 255}, "colour 0");
  for (int k = 0; k < 4; ++k) {
    // The expected grey is colour / 15 rounded to two decimals, then scaled to 255: levels 3, 6, 9
    // and 12 give 51, 102, 153 and 204.
    const int g = static_cast<int>(std::lround(std::round(levels[k] / 15.0 * 100.0) / 100.0 * 255.0));
    expect_near(s.colours[static_cast<std::size_t>(k) + 2], {g, g, g}, "grey " + std::to_string(levels[k]));
  }
  // No colour operator in a grey program.
  EXPECT_EQ(count_lines(lines_of("grey.ps"), "setrgbcolor"), 0);
}

TEST_F(PostScriptDriver, LandscapeAndALongPolylineInThreeGroups) {
  BRAXO_NEEDS_GHOSTSCRIPT();
  BRAXO_NEEDS_PILLOW();
  start({});
  PLTOPN("PS.L-OFL", "land.ps");
  // The step of 13 gives just colours 2 and 15, at device y 600 and 1900, each outlined in colour
  // 1.
  for (int c = 2; c <= 15; c += 13) box(400.0f, 400.0f + static_cast<float>(c) * 100.0f, 300.0f, 200.0f, c, 1);
  // 120 connected segments across the picture.
  for (int k = 0; k < 120; ++k)
    line(100.0f + static_cast<float>(k) * 30.0f, 2500.0f, 130.0f + static_cast<float>(k) * 30.0f,
         2500.0f, 4);
  PLTEND();
  render_png("land.ps", "land%d.png");
  std::vector<PagePoint> points = {landscape_a4(550.0, 700.0), landscape_a4(550.0, 2000.0)};
  // The middle of each segment is sampled, about 5.4 pixels apart on the page, so a segment lost
  // where the line is split would be noticed.
  for (int k = 0; k < 120; ++k) points.push_back(landscape_a4(115.0 + k * 30.0, 2500.0));
  const Sample s = sample("land1.png", points, A4_HEIGHT);
  ASSERT_EQ(s.colours.size(), 122u);
  expect_near(s.colours[0], table_colour(2), "fill 2");
  expect_near(s.colours[1], table_colour(15), "fill 15");
  for (std::size_t k = 2; k < s.colours.size(); ++k)
    expect_near(s.colours[k], table_colour(4), "polyline at segment " + std::to_string(k - 1));
  const std::vector<std::string> lines = lines_of("land.ps");
  // Two splits make three groups, which the next count confirms from the path openings.
  EXPECT_EQ(count_lines(lines, " clspol % split "), 2);
  EXPECT_EQ(count_lines(lines, " opnpol"), 2 + 3);  // the two outlines, the three groups
  // This compares whole lines, unlike count_lines, so a longer line ending in the same words is
  // not counted.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "0 setlinewidth"), 2);
}

TEST_F(PostScriptDriver, TextsKeepTheirSpecialCharacters) {
  BRAXO_NEEDS_GHOSTSCRIPT();
  start({});
  PLTOPN("PS.P-OFL", "text.ps");
  DRWTXT("a(b)c\\d", 0.1f, 0.5f, 1, 0, 3, 0);
  // A long text with escapes is a record of its own.
  DRWTXT(std::string(100, '(') + std::string(100, ')'), 0.1f, 0.3f, 4, 0, 300, 0);
  PLTEND();
  const std::vector<std::string> lines = lines_of("text.ps");
  // Parentheses delimit a PostScript string and the backslash escapes, so each of them is written
  // with a backslash before it: a(b)c\d becomes (a\(b\)c\\d).
  EXPECT_EQ(count_lines(lines, "(a\\(b\\)c\\\\d)"), 1);
  EXPECT_EQ(count_lines(lines, "0.000 0.471 0.988  "), 1);  // the colour of the first
  // The 200 parentheses take 400 characters once escaped and are not broken across records, so
  // exactly one line passes 80.
  int long_records = 0;
  for (const std::string& l : lines) long_records += l.size() > 80;
  EXPECT_EQ(long_records, 1);
  // The txtwrite device extracts the page's text to standard output, which shows that the escapes
  // read back as the original characters.
  const testing_support::SolverRun r = render("text.ps", {"-sDEVICE=txtwrite", "-sOutputFile=-"});
  EXPECT_NE(r.out.find("a(b)c\\d"), std::string::npos) << r.out;
}

TEST_F(PostScriptDriver, EpsBoundingBoxHoldsBothHalvesOfThePage) {
  BRAXO_NEEDS_GHOSTSCRIPT();
  BRAXO_NEEDS_PILLOW();
  start({{"[PostScript]", "Encapsulated", "ON"}});
  PLTOPN("PS.P-OFL", "picture");
  // Boxes in the corners of the device window, on both halves.
  for (int half = 0; half < 2; ++half) {
    // Colours 5 and 7 go to the upper half, 6 and 8 to the lower.
    box(0.0f, 2820.0f, 300.0f, 300.0f, 5 + half);
    box(3796.0f, 0.0f, 300.0f, 300.0f, 7 + half);
    call_graphics(6);
  }
  PLTEND();
  ASSERT_TRUE(std::filesystem::exists("picture.eps"));
  const std::vector<std::string> lines = lines_of("picture.eps");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
  // The window's edges through portrait_a4, rounded outwards with one more point of margin: x from
  // 50 to 534.1 gives 49 and 536, y from 66.6 (lower half) to 753.8 gives 65 and 755.
  EXPECT_EQ(lines[1], "%%BoundingBox: 49 65 536 755");
  render_png("picture.eps", "crop%d.png", true);
  const std::vector<PagePoint> points = {portrait_a4(150.0, 2970.0, false),
                                         portrait_a4(3946.0, 150.0, false),
                                         portrait_a4(150.0, 2970.0, true),
                                         portrait_a4(3946.0, 150.0, true)};
  // The crop's top edge is 755 and its left edge 49, so the first point, (67.7, 736.8) on the
  // page, is read at column 18, row 18.
  const Sample s = sample("crop1.png", points, 755.0, 49.0);
  EXPECT_EQ(s.width, 536 - 49);
  EXPECT_EQ(s.height, 755 - 65);
  ASSERT_EQ(s.colours.size(), 4u);
  for (int k = 0; k < 4; ++k)
    expect_near(s.colours[static_cast<std::size_t>(k)], table_colour((k % 2 == 0 ? 5 : 7) + k / 2),
                "corner " + std::to_string(k));
}

TEST_F(PostScriptDriver, EpsBoundingBoxHoldsTheLandscapePicture) {
  BRAXO_NEEDS_GHOSTSCRIPT();
  BRAXO_NEEDS_PILLOW();
  start({{"[PostScript]", "Encapsulated", "ON"}});
  PLTOPN("PS.L-OFL", "wide");
  box(0.0f, 2820.0f, 300.0f, 300.0f, 5);
  box(3796.0f, 0.0f, 300.0f, 300.0f, 7);
  PLTEND();
  const std::vector<std::string> lines = lines_of("wide.eps");
  ASSERT_GE(lines.size(), 2u);
  // The same margin on the landscape transform: x from 20 to 561.0 gives 19 and 563, y from 34.9
  // to 775 gives 33 and 776.
  EXPECT_EQ(lines[1], "%%BoundingBox: 19 33 563 776");
  render_png("wide.eps", "wide%d.png", true);
  const Sample s = sample("wide1.png", {landscape_a4(150.0, 2970.0), landscape_a4(3946.0, 150.0)},
                          776.0, 19.0);
  EXPECT_EQ(s.width, 563 - 19);
  EXPECT_EQ(s.height, 776 - 33);
  ASSERT_EQ(s.colours.size(), 2u);
  expect_near(s.colours[0], table_colour(5), "box at the page's top right");
  expect_near(s.colours[1], table_colour(7), "box at the page's bottom left");
}

TEST_F(PostScriptDriver, BadInputStillMakesAValidProgram) {
  BRAXO_NEEDS_GHOSTSCRIPT();
  BRAXO_NEEDS_PILLOW();
  start({});
  PLTOPN("PS.L-OFL", "bad.ps");
  box(-50000.0f, 1.0e6f, 1.0e7f, 5.0f, 300, -4);   // corners past F5.0, colours past the table
  line(-1.0e9f, 5.0f, 1.0e9f, 5.0f, -7, 99);
  EXPECT_EQ(call_graphics(20), 1);                  // not provided
  float x[3] = {}, y[3] = {};
  // The count is checked against the arrays' three elements and the call answers 1.
  EXPECT_EQ(polygon(9, x, y, 2, -1), 1);  // more corners than given
  // A text length past the text given.
  std::string text = "abc";
  int32_t tiarr[5] = {1, 0, 1, 0, 0};
  float tx[1] = {100.0f}, ty[1] = {100.0f};
  GraphicsArguments t;
  t.iarr = tiarr;
  t.x = tx;
  t.y = ty;
  t.nxy = 1;
  t.text = text;
  // The text has only three characters; the check for (abc) below shows that no more than these
  // are written.
  t.nc = 500;
  call_graphics(13, t);
  PLTEND();
  // No pixel is sampled here: the checks inside render() are the test that the program is still
  // valid PostScript.
  render_png("bad.ps", "bad%d.png");
  const std::vector<std::string> lines = lines_of("bad.ps");
  // A number too wide for its fixed field would be printed as asterisks, which PostScript cannot
  // read as a number.
  EXPECT_EQ(count_lines(lines, "*"), 0);
  EXPECT_EQ(count_lines(lines, "(abc)"), 1);
  // The fill colour 300 is held to the table's last row, which is black.
  EXPECT_EQ(count_lines(lines, "   0.000 0.000 0.000  fun14"), 1);   // row 255
  // One opening only, though both the box's edge and the line have negative colours: a negative
  // edge means no outline.
  EXPECT_EQ(count_lines(lines, "1.000 1.000 1.000  opnpol"), 1);      // row 0
}

}  // namespace
}  // namespace braxo
