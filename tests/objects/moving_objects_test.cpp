// The KINEV moving objects: the BVH motion file and the joint store, the joint motion, the
// moving objects and the moving domain in the grid, and the point-in-moving-object test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "control/stop.hpp"
#include "objects/joint_motion.hpp"
#include "objects/moving_object_cells.hpp"
#include "objects/moving_object_points.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_data.hpp"
#include "rundata/standard_variables.hpp"
#include "support/case_directory.hpp"
#include "support/moving_bodies.hpp"
#include "support/slab_run.hpp"

namespace braxo {
namespace {

using testing_support::has_line;
constexpr double PI = std::numbers::pi;

class MovingObjects : public testing_support::SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    XULAST = YVLAST = ZWLAST = 1.0f;
    XFRAC = fractions(NX);
    YFRAC = fractions(NY);
    ZFRAC = fractions(NZ);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    SlabRun::TearDown();
  }
  static int32_t fractions(int32_t n) {
    static int32_t next = 12000;
    const int32_t l = next;
    next = next > 14000 ? 12000 : next + 64;
    for (int32_t i = 1; i <= n; ++i) F[l + i] = static_cast<float>(i) / static_cast<float>(n);
    return l;
  }
  // The file BVHDAT of the case, READBV run on it in the case directory.
  void read_bvh(const std::string& text) {
    std::filesystem::current_path(dir_.path());
    std::ofstream(dir_.path("BVHDAT")) << text;
    READBV();
  }
  std::vector<float> state(int32_t j) {
    std::vector<float> s(JOINT_STATE_WORDS);
    get_joint_state(j, s.data());
    return s;
  }

  testing_support::CaseDirectory dir_;
  std::filesystem::path home_ = std::filesystem::current_path();
};

// ---- The BVH motion file --------------------------------------------------------------------

std::string chain_file(bool metres) {
  return std::string("HIERARCHY\n# a chain of three\n") + (metres ? "UNITS METRES\n" : "") +
         "ROOT Hips\n{\n  OFFSET 0 0 0\n"
         "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
         "  JOINT Chest\n  {\n    OFFSET 0 10 0\n    CHANNELS 3 XROTATION yrotation zRotation\n"
         "    JOINT Neck\n    {\n      OFFSET 0 10 0\n      RADIUS 0.5\n"
         "      End Site { OFFSET 0 0 1 }\n    }\n  }\n}\n"
         "MOTION\nFrames: 2\nFrame Time: 0.5\n"
         "1 2 3 10 20 30 1 2 3\n4 5 6 40 50 60 4 5 6\n9 9 9 9 9 9 9 9 9\n";
}

TEST_F(MovingObjects, ChainInInchesAndInMetres) {
  for (const bool metres : {false, true}) {
    SCOPED_TRACE(metres ? "UNITS METRES" : "inches");
    clear_joint_store();
    read_bvh(chain_file(metres));
    const float scale = metres ? 1.0f : 0.0254f;
    ASSERT_EQ(NJOINT, 4);
    EXPECT_EQ(joint_names[0].trimmed(), "Hips");
    EXPECT_EQ(joint_names[3].trimmed(), "end site");
    const float want_offsets[4][3] = {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 20, 1}};
    for (int32_t j = 1; j <= 4; ++j) {
      EXPECT_EQ(JNTPAR(j), j - 1);
      float o[3];
      JNTOFS(j, o);
      for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(o[c], want_offsets[j - 1][c] * scale) << j;
      EXPECT_FLOAT_EQ(joint_frame_time(j), 0.5f);
      EXPECT_EQ(joint_stride(j), 9);
    }
    int32_t codes[7];
    joint_channels(1, codes);
    EXPECT_EQ(std::vector<int32_t>(codes, codes + 7), (std::vector<int32_t>{1, 2, 3, 6, 4, 5, 0}));
    joint_channels(2, codes);
    EXPECT_EQ(std::vector<int32_t>(codes, codes + 7), (std::vector<int32_t>{4, 5, 6, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(JNTVAL(1), XULAST / NX) << "a root's radius";
    EXPECT_FLOAT_EQ(JNTVAL(3), 0.5f);
    EXPECT_FLOAT_EQ(JNTVAL(4), 0.03f);
    // Positions scaled, angles not; the surplus third data line ignored.
    float pos[3], e1[3], e2[3];
    joint_channel_values(1, 0, 0.5f, pos, e1, e2);
    EXPECT_FLOAT_EQ(pos[0], 2.5f * scale);
    EXPECT_FLOAT_EQ(pos[2], 4.5f * scale);
    EXPECT_EQ(e1[0], 20.0f);
    EXPECT_EQ(e2[2], 40.0f);
    joint_channel_values(2, 1, 0.0f, pos, e1, e2);
    EXPECT_EQ(e1[1], 5.0f);
    EXPECT_EQ(e2[1], 5.0f) << "past the last frame the motion holds it";
  }
  const std::vector<std::string> out = printed();
  EXPECT_TRUE(has_line(out, "COMMENT IN BVH: # a chain of three"));
  EXPECT_TRUE(has_line(out, "BVH motion BVHDAT defines   4 coordinate systems "));
  EXPECT_TRUE(has_line(out, " Frame  2 is Chest            Parent Hips"));
  EXPECT_TRUE(has_line(out, " Has    6 Channels 1 2 3 6 4 5 0"));
}

TEST_F(MovingObjects, FunctionsAfterOneAndTwoBlanks) {
  const std::string head =
      "HIERARCHY\nROOT A\n{\n OFFSET 0 0 0\n CHANNELS 2 Xposition Yposition\n}\n"
      "MOTION\nFrames: 3\nFrame Time: 0.1\n0 0\n0 0\n0 0\n";
  read_bvh(head + "Functions:  LINEAR(1,2) COS(2,10,0)\n");
  float pos[3], e1[3], e2[3];
  for (int32_t f = 0; f < 3; ++f) {
    joint_channel_values(1, f, 0.0f, pos, e1, e2);
    const double t = 0.1 * f;
    EXPECT_NEAR(pos[0], 1 + 2 * t, 1e-6) << "channel 1, not scaled";
    EXPECT_NEAR(pos[1], 2 * std::cos(10 * t), 1e-6);
  }
  clear_joint_store();
  read_bvh(head + "Functions: LINEAR(1,2) CUBIC(0,0,0,1)\n");
  joint_channel_values(1, 2, 0.0f, pos, e1, e2);
  EXPECT_NEAR(pos[0], 0.008, 1e-6) << "the first word is passed over: CUBIC is channel 1's";
  EXPECT_EQ(pos[1], 0.0f);
}

TEST_F(MovingObjects, UnopenableFileIsSkipped) {
  std::filesystem::current_path(dir_.path());
  READBV();
  EXPECT_EQ(NJOINT, 0);
}

TEST_F(MovingObjects, CutAndMalformedFilesStopNamingTheLine) {
  const std::string root = "HIERARCHY\nROOT A\n{\n OFFSET 0 0 0\n CHANNELS 3 Xposition Yposition Zposition\n";
  const std::string motion = "}\nMOTION\nFrames: 2\nFrame Time: 0.1\n";
  std::string many = "HIERARCHY\nROOT A\n{\n";
  for (int k = 0; k < 60; ++k) many += "JOINT J\n";
  std::string deep = "HIERARCHY\nROOT A\n";
  for (int k = 0; k < 21; ++k) deep += "{\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
    int line;
  };
  const Case cases[] = {
      {"61 joints", many, "more than 60 joints", 63},
      {"8 channels", "HIERARCHY\nROOT A\n{\nCHANNELS 8 X Y Z X Y Z T T\n}\n", "more than seven channels", 4},
      {"count unlike words", "HIERARCHY\nROOT A\n{\nCHANNELS 3 Xposition Yposition\n}\n", "unlike its 2", 4},
      {"no count", "HIERARCHY\nROOT A\n{\nCHANNELS Xposition\n}\n", "channel count", 4},
      {"21 brace levels", deep, "deeper than 20", 23},
      {"stray brace", "HIERARCHY\nROOT A\n}\n", "closing brace", 3},
      {"OFFSET first", "HIERARCHY\nOFFSET 0 1 0\nROOT A\n", "OFFSET before any", 2},
      {"RADIUS first", "HIERARCHY\nRADIUS 1\n", "RADIUS before any", 2},
      {"short OFFSET", "HIERARCHY\nROOT A\n{\nOFFSET 0 1\n}\n", "three numbers", 4},
      {"cut in braces", "HIERARCHY\nROOT A\n{\nOFFSET 0 1 0\n", "inside the braces", 4},
      {"Frames 0", root + "}\nMOTION\nFrames: 0\n", "frames above 0", 8},
      {"Frames text", root + "}\nMOTION\nFrames: many\n", "number of frames", 8},
      {"Frame Time 0", root + "}\nMOTION\nFrames: 1\nFrame Time: 0\n", "time above 0", 9},
      {"letters in a frame", root + motion + "1 2 x\n", "frame 0 needs 3 numbers", 10},
      {"short frame", root + motion + "1 2 3\n1 2\n", "frame 1 needs 3 numbers", 11},
      {"cut after a frame", root + motion + "1 2 3\n", "after 1 of its 2 frames", 10},
      {"surplus functions", root + motion + "Functions:  LINEAR(1,1) LINEAR(1,1) LINEAR(1,1) SIN(1,1,1)\n",
       "4 functions for 3 channels", 10},
      {"function short", root + motion + "Functions:  COS(1,2)\n", "needs 3 coefficients", 10},
  };
  runs_left();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_joint_store();
    EXPECT_THROW(read_bvh(c.text), RunStop);
  }
  // Each stop's message, then the line that names the file and the line.
  const std::vector<std::string> out = printed();
  size_t from = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t k = from;
    while (k < out.size() && out[k].find(c.message) == std::string::npos) ++k;
    ASSERT_LT(k + 1, out.size());
    EXPECT_NE(out[k].find("READBV: "), std::string::npos) << out[k];
    EXPECT_NE(out[k + 1].find("in BVH motion file BVHDAT at line " + std::to_string(c.line)),
              std::string::npos)
        << out[k + 1];
    from = k + 2;
  }
}

}  // namespace
}  // namespace braxo
