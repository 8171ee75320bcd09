// The HP-GL/PCL driver's files of a fabricated picture, read back by the test's own HP-GL parser:
// the pen's path, the pens, the palette, the labels, the PCL escapes and the records; and the
// record writer's limits.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "window/console/graphics_call.hpp"
#include "window/console/graphics_fixture.hpp"
#include "window/console/program_stop.hpp"
#include "window/console/world_drawing.hpp"
#include "window/graphics/graphics_interface.hpp"
#include "window/graphics/plot_drivers.hpp"

namespace braxo {
namespace {

constexpr char ESC = 27;
constexpr char ETX = 3;

struct Segment {
  int pen, x1, y1, x2, y2;
  friend bool operator==(const Segment&, const Segment&) = default;
};
struct Label {
  int pen, x, y;
  std::string text;
};

// What an HP-GL plotter does with the file: instructions (escapes apart), the pen's path and
// the labels. Each record must hold whole instructions.
struct Plot {
  std::vector<std::string> records;
  std::vector<std::string> escapes;
  std::vector<std::string> instructions;  // mnemonic and parameters, as written
  std::vector<Segment> segments;
  std::vector<Label> labels;
  std::vector<std::string> palette;
};

std::vector<double> numbers_of(const std::string& p) {
  std::vector<double> v;
  std::string n;
  for (char c : p + ",") {
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
      n += c;
    } else if (!n.empty()) {
      v.push_back(std::stod(n));
      n.clear();
    }
  }
  return v;
}

Plot read_plot(const std::string& file) {
  Plot plot;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) plot.records.push_back(line);
  int pen = 0, x = 0, y = 0;
  bool down = false;
  for (const std::string& r : plot.records) {
    std::size_t i = 0;
    while (i < r.size()) {
      const char c = r[i];
      if (c == ';' || c == ' ') {
        ++i;
      } else if (c == ESC) {
        // Handshakes (ESC . ... :) and PCL escapes (ESC E, ESC % 0 A, ESC & l 1 O).
        std::size_t e = i + 1;
        if (e < r.size() && r[e] == '.') {
          e = r.find(':', e);
        } else if (e < r.size() && r[e] == 'E') {
        } else {
          while (e < r.size() && !std::isupper(static_cast<unsigned char>(r[e]))) ++e;
        }
        if (e == std::string::npos || e >= r.size()) {
          ADD_FAILURE() << "escape cut at the end of record " << r;
          break;
        }
        plot.escapes.push_back(r.substr(i + 1, e - i));
        i = e + 1;
      } else if (std::isupper(static_cast<unsigned char>(c)) && i + 1 < r.size() &&
                 std::isupper(static_cast<unsigned char>(r[i + 1]))) {
        const std::string mnemonic = r.substr(i, 2);
        std::size_t e = i + 2;
        std::string parameters;
        if (mnemonic == "LB") {
          e = r.find(ETX, e);
          if (e == std::string::npos) {
            ADD_FAILURE() << "label without its end in record " << r;
            break;
          }
          parameters = r.substr(i + 2, e - i - 2);
          ++e;
        } else {
          while (e < r.size() && r[e] != ';' && r[e] != ESC &&
                 !std::isupper(static_cast<unsigned char>(r[e])))
            ++e;
          parameters = r.substr(i + 2, e - i - 2);
        }
        plot.instructions.push_back(mnemonic + parameters);
        const std::vector<double> v = numbers_of(parameters);
        if (mnemonic == "SP") {
          pen = v.empty() ? 0 : static_cast<int>(v[0]);
        } else if (mnemonic == "PU" || mnemonic == "PD" || mnemonic == "PA") {
          if (mnemonic != "PA") down = mnemonic == "PD";
          for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
            const int nx = static_cast<int>(v[k]), ny = static_cast<int>(v[k + 1]);
            if (down) plot.segments.push_back({pen, x, y, nx, ny});
            x = nx;
            y = ny;
          }
        } else if (mnemonic == "LB") {
          plot.labels.push_back({pen, x, y, parameters});
        } else if (mnemonic == "PC") {
          plot.palette.push_back(parameters);
        }
        i = e;
      } else {
        ADD_FAILURE() << "record " << r << " has no instruction at column " << i + 1;
        break;
      }
    }
  }
  return plot;
}

int count_of(const Plot& p, const std::string& mnemonic) {
  int n = 0;
  for (const std::string& i : p.instructions) n += i.substr(0, 2) == mnemonic;
  return n;
}

class HpglDriver : public testing_support::GraphicsTest {
 protected:
  // The fabricated picture on plotting device NAME, in FILE.
  void plot_picture(const std::string& name, const std::string& file) {
    PLTOPN(name, file);
    GRCLR();  // a second page start is not due
    // A polyline in colour 12, a dashed line in 13 and one in -2.
    DRWLIN(0.1f, 0.1f, 0.2f, 0.15f, 0, 12, false);
    DRWLIN(0.2f, 0.15f, 0.3f, 0.1f, 0, 12, false);
    DRWLIN(0.5f, 0.5f, 0.6f, 0.7f, 2, 13, false);
    DRWLIN(0.7f, 0.2f, 0.9f, 0.2f, 0, -2, false);
    // A polygon filled in 3 with its outline in 5.
    float x[4] = {1000.0f, 2000.0f, 2000.0f, 1000.0f};
    float y[4] = {2000.0f, 2000.0f, 2500.0f, 2500.0f};
    polygon(4, x, y, 3, 5);
    DRWTXT("Label (1)  two", 0.4f, 0.8f, 1, 0, 2, 0);
    DRWTXT(std::string(80, 'w'), 0.1f, 0.9f, 3, 0, 2, 0);
    PLTEND();
  }
};

TEST_F(HpglDriver, EachDeviceFileGivesThePictureDrawn) {
  open_graphics();
  roomy_dialogue();
  struct Case {
    std::string device, file;
    int pens;
    std::size_t record;
  };
  for (const Case& c : {Case{"HP7475A", "DEV", 6, 80}, Case{"HPGL-OFL", "plot.hgl", 6, 78},
                        Case{"HPAN2-OF", "plot2.hgl", 16, 78}, Case{"PCL5-OFL", "plot.pcl", 6, 78}}) {
    SCOPED_TRACE(c.device);
    plot_picture(c.device, c.file);
    const Plot p = read_plot(c.file);
    const int twelve = c.pens == 6 ? 6 : 12, thirteen = c.pens == 6 ? 1 : 13;
    const std::vector<Segment> lines = {{twelve, 410, 312, 819, 468},
                                        {twelve, 819, 468, 1229, 312},
                                        {thirteen, 2048, 1560, 2458, 2184},
                                        {2, 2867, 624, 3686, 624}};
    const std::vector<Segment> outline = {{3, 1000, 2000, 2000, 2000},
                                          {3, 2000, 2000, 2000, 2500},
                                          {3, 2000, 2500, 1000, 2500},
                                          {3, 1000, 2500, 1000, 2000}};
    std::vector<Segment> expected = lines;
    expected.insert(expected.end(), outline.begin(), outline.end());
    EXPECT_EQ(p.segments, expected);
    // The polyline is one pen-up move and pen-down pieces without terminators.
    EXPECT_NE(std::find(p.instructions.begin(), p.instructions.end(), "PD1229 312"),
              p.instructions.end());
    EXPECT_EQ(count_of(p, "LT"), 4);  // solid, dashed, solid again, and the polygon's

    // Labels: right-aligned in an 80-character field, squeezed; the point shifted left.
    ASSERT_EQ(p.labels.size(), 2u);
    const int shift = c.pens == 6 ? 49 : 54;
    EXPECT_EQ(p.labels[0].text, " Label (1) two");
    EXPECT_EQ(p.labels[0].x, 1638 - shift);
    EXPECT_EQ(p.labels[0].y, 2496);
    EXPECT_EQ(p.labels[0].pen, 2);
    EXPECT_EQ(p.labels[1].text, std::string(80, 'w'));

    // One page start for two frame openings, with the window as the scaling. The plotter's
    // name is opened afresh after the first initialisation.
    const bool plotter = c.device == "HP7475A";
    EXPECT_EQ(count_of(p, "SC"), 1);
    EXPECT_EQ(count_of(p, "IN"), plotter ? 1 : 2);
    EXPECT_NE(std::find(p.instructions.begin(), p.instructions.end(),
                        c.pens == 16 ? "SC 0 4505 0 3120" : "SC 0 4096 0 3120"),
              p.instructions.end());
    if (c.pens == 16) {
      ASSERT_EQ(p.palette.size(), 15u);
      EXPECT_EQ(p.palette[1], " 2 0 0 194");
      EXPECT_EQ(p.palette[14], " 15 193 0 0");
      EXPECT_EQ(count_of(p, "NP"), 1);
      EXPECT_EQ(count_of(p, "FP"), 1);
      EXPECT_EQ(count_of(p, "IP"), 1);
    } else {
      EXPECT_TRUE(p.palette.empty());
      EXPECT_EQ(count_of(p, "FP"), 0);
    }
    // Records within their length, but for a piece longer than a record, which stands alone.
    for (const std::string& r : p.records) {
      if (r.size() <= c.record) continue;
      EXPECT_EQ(r.substr(0, 5), "PU;PA") << r;
      EXPECT_EQ(r.substr(r.size() - 2), std::string({ETX, ';'})) << r;
    }
    // PCL 5: landscape and HP-GL/2 at the start, back to PCL at the end.
    const std::vector<std::string> pcl = {"&l1O", "%0B"};
    if (c.device == "PCL5-OFL") {
      ASSERT_GE(p.escapes.size(), 3u);
      EXPECT_EQ(std::vector<std::string>(p.escapes.begin(), p.escapes.begin() + 2), pcl);
      EXPECT_EQ(p.escapes.back(), "%0A");
    } else {
      EXPECT_EQ(p.escapes.size(), plotter ? 3u : 6u);  // the handshake of each initialisation
    }
  }
  EXPECT_EQ(unfed_waits_, 0);
}

TEST_F(HpglDriver, BadCountsAndRecordLengthsAreRefused) {
  open_graphics();
  roomy_dialogue();
  PLTOPN("HPGL-OFL", "bad.hgl");
  // A polygon of more corners than its arrays hold, or of none, writes nothing.
  for (int32_t n : {5, 0, -3}) {
    float x[3] = {1.0f, 2.0f, 3.0f}, y[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(polygon(n, x, y, 3, 5), 1) << n;
  }
  PLTEND();
  EXPECT_TRUE(read_plot("bad.hgl").segments.empty());

  // A record longer than the writer's buffer stops the run with its text.
  const std::vector<std::string> r = testing_support::records_of_stop(
      6, 1, [] { plot_record_put(PLOT_UNIT, 133, "SP 1;", false); });
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.front(), "MAXIMUM RECLEN EXCEEDED");
}

TEST(PlotRecordWriter, SqueezesBlanks) {
  const std::pair<std::string, std::string> cases[] = {
      {"  PU   100    200;  ", "PU 100 200;"}, {"", ""}, {"   ", ""}, {"LB a  b", "LB a b"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(squeeze_blanks(in), out) << in;
}

}  // namespace
}  // namespace braxo
