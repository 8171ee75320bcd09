// The KINEV moving objects: the BVH motion file and the joint store, the joint motion, the
// moving objects and the moving domain in the grid, and the point-in-moving-object test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "objects/joint_motion.hpp"
#include "objects/moving_object_cells.hpp"
#include "objects/moving_object_points.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_data.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "support/case_directory.hpp"
#include "support/moving_bodies.hpp"
#include "support/slab_run.hpp"

namespace braxo {
namespace {

using testing_support::has_line;
constexpr double PI = std::numbers::pi;

// Fixture of the tests that need a grid or a motion file. It makes the domain a unit cube, so that
// a cell's face fraction is also its coordinate, and keeps the case directory that a test writes
// BVHDAT to.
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
    // The process goes back to its starting directory before dir_ is destroyed, which happens only
    // after TearDown.
    std::filesystem::current_path(home_);
    SlabRun::TearDown();
  }
  // Stores the face positions i/n at F[l + 1] to F[l + n] and returns the offset l, the word
  // before the first: for n = 4 they are 0.25, 0.5, 0.75 and 1. Calls take successive blocks of 64
  // words, from 12000 to the one at 14048, then start again at 12000. The counter outlives a test,
  // and n above 64 would run into the next block.
  static int32_t fractions(int32_t n) {
    static int32_t next = 12000;
    const int32_t l = next;
    next = next > 14000 ? 12000 : next + 64;
    for (int32_t i = 1; i <= n; ++i) F[l + i] = static_cast<float>(i) / static_cast<float>(n);
    return l;
  }
  // The file BVHDAT of the case, READBV run on it in the case directory.
  void read_bvh(const std::string& text) {
    // READBV takes no file name, so the test moves to the directory that holds BVHDAT.
    std::filesystem::current_path(dir_.path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // READBV opens the file.
    std::ofstream(dir_.path("BVHDAT")) << text;
    READBV();
  }
  // A copy of the stored state of joint j, which a test can keep and compare after a later MOVOBJ.
  // The tests below read word 0 as the x position, 7 as the x velocity, 12 as the rate of turn
  // about z and 18 as its acceleration.
  std::vector<float> state(int32_t j) {
    std::vector<float> s(JOINT_STATE_WORDS);
    get_joint_state(j, s.data());
    return s;
  }

  testing_support::CaseDirectory dir_;
  // Taken when the fixture is constructed, before a test can change directory.
  std::filesystem::path home_ = std::filesystem::current_path();
};

// ---- The BVH motion file --------------------------------------------------------------------

std::string chain_file(bool metres) {
  // Three joints and an end site with 6 + 3 = 9 channels, hence nine numbers a frame. The
  // rotations come in the order Z, X, Y for the root and the channel words in mixed case, to show
  // that the order is kept and the case ignored. The data hold one line more than the two frames
  // announced.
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
    // The second reading must start from an empty store, or its joints would not be numbered from
    // 1 again.
    clear_joint_store();
    read_bvh(chain_file(metres));
    const float scale = metres ? 1.0f : 0.0254f;
    ASSERT_EQ(NJOINT, 4);
    EXPECT_EQ(joint_names[0].trimmed(), "Hips");
    EXPECT_EQ(joint_names[3].trimmed(), "end site");
    // Offsets are summed down the chain: Neck stands at 10 + 10 = 20 in y, and the end site adds 1
    // in z to that. Without a UNITS line they are inches, so 20 is stored as 0.508 m.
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
    // Codes 1 to 3 are the positions and 4 to 6 the rotations about x, y and z, in the file's
    // order and filled up with zeros: Zrotation Xrotation Yrotation gives 6, 4, 5.
    EXPECT_EQ(std::vector<int32_t>(codes, codes + 7), (std::vector<int32_t>{1, 2, 3, 6, 4, 5, 0}));
    joint_channels(2, codes);
    EXPECT_EQ(std::vector<int32_t>(codes, codes + 7), (std::vector<int32_t>{4, 5, 6, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(JNTVAL(1), XULAST / NX) << "a root's radius";
    // The radii are the same in both passes, so the inch scale is not applied to them; the end
    // site, which gives none, has 0.03.
    EXPECT_FLOAT_EQ(JNTVAL(3), 0.5f);
    EXPECT_FLOAT_EQ(JNTVAL(4), 0.03f);
    // Positions scaled, angles not; the surplus third data line ignored.
    float pos[3], e1[3], e2[3];
    // Half way between frames 0 and 1 the position is interpolated, x = (1 + 4) / 2 = 2.5 before
    // scaling. The angles are not: e1 and e2 return those of the two frames, sorted by axis, so
    // the root's 10 20 30 (Z, X, Y) puts 20 in e1[0].
    joint_channel_values(1, 0, 0.5f, pos, e1, e2);
    EXPECT_FLOAT_EQ(pos[0], 2.5f * scale);
    EXPECT_FLOAT_EQ(pos[2], 4.5f * scale);
    EXPECT_EQ(e1[0], 20.0f);
    EXPECT_EQ(e2[2], 40.0f);
    // Frame 1 is the last, so the second frame is frame 1 again; had the surplus line been stored,
    // e2[1] would be 9.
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
  // All the data are zero, so a value other than 0 can come only from a function.
  const std::string head =
      "HIERARCHY\nROOT A\n{\n OFFSET 0 0 0\n CHANNELS 2 Xposition Yposition\n}\n"
      "MOTION\nFrames: 3\nFrame Time: 0.1\n0 0\n0 0\n0 0\n";
  read_bvh(head + "Functions:  LINEAR(1,2) COS(2,10,0)\n");
  float pos[3], e1[3], e2[3];
  for (int32_t f = 0; f < 3; ++f) {
    joint_channel_values(1, f, 0.0f, pos, e1, e2);
    // A function is evaluated at the frame number times the frame time. Channel 1 gives 1, 1.2 and
    // 1.4 in frames 0 to 2; as an inch position it would have been multiplied by 0.0254.
    const double t = 0.1 * f;
    EXPECT_NEAR(pos[0], 1 + 2 * t, 1e-6) << "channel 1, not scaled";
    EXPECT_NEAR(pos[1], 2 * std::cos(10 * t), 1e-6);
  }
  clear_joint_store();
  // With a single blank after the colon LINEAR is lost and CUBIC moves up to channel 1: at frame
  // 2, t = 0.2 and t cubed is 0.008. Channel 2 is left without a function and reads 0.
  read_bvh(head + "Functions: LINEAR(1,2) CUBIC(0,0,0,1)\n");
  joint_channel_values(1, 2, 0.0f, pos, e1, e2);
  EXPECT_NEAR(pos[0], 0.008, 1e-6) << "the first word is passed over: CUBIC is channel 1's";
  EXPECT_EQ(pos[1], 0.0f);
}

TEST_F(MovingObjects, UnopenableFileIsSkipped) {
  std::filesystem::current_path(dir_.path());
  // No BVHDAT has been written: READBV returns without a stop and leaves the store empty.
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
  // The line expected is the one being read at the stop, or the last line of a text that ends too
  // early. The messages are looked for in this order below, so a new case must keep its place in
  // both loops.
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
    // A stopped reading may leave joints behind, which would count towards the next case's.
    clear_joint_store();
    EXPECT_THROW(read_bvh(c.text), RunStop);
  }
  // Each stop's message, then the line that names the file and the line.
  const std::vector<std::string> out = printed();
  // The search for a message starts after the pair of lines found for the case before, so one
  // printed message cannot serve two cases.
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

// ---- The joint motion ---------------------------------------------------------------------------

// The rotation angle (degrees) and axis of a unit quaternion.
double angle_of(const Quaternion& q) {
  // The fourth component is the cosine of half the angle. Its magnitude is taken because q and -q
  // are the same rotation, and it is held to 1 because round-off above 1 would make acos return
  // NaN.
  return 2.0 * std::acos(std::min(1.0, std::fabs(static_cast<double>(q[3])))) * 180.0 / PI;
}

TEST(JointQuaternions, SlerpTakesTheShorterArc) {
  const float zero[3] = {0, 0, 0}, ninety[3] = {0, 0, 90}, plus[3] = {179, 0, 0}, minus[3] = {-179, 0, 0};
  const Quaternion half = slerp(euler_quaternion(zero), euler_quaternion(ninety), 0.5f);
  EXPECT_NEAR(angle_of(half), 45.0, 1e-3);
  EXPECT_NEAR(half[2], std::sin(22.5 * PI / 180), 1e-6) << "about z";
  // 179 and -179 degrees about x are 2 degrees apart: half way is the half turn.
  const Quaternion turn = slerp(euler_quaternion(plus), euler_quaternion(minus), 0.5f);
  // The longer arc would pass through no rotation at all, with a first component of 0.
  EXPECT_NEAR(std::fabs(turn[0]), 1.0, 1e-5);
  EXPECT_NEAR(angle_of(turn), 180.0, 1e-3);
  // Equal frames give the same quaternion at every s.
  const Quaternion q = euler_quaternion(ninety);
  // The angle between equal quaternions is zero and so is its sine, by which the usual slerp
  // weights are divided.
  for (const float s : {0.0f, 0.3f, 1.0f}) {
    const Quaternion r = slerp(q, q, s);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(r[i], q[i], 1e-6);
  }
  // A matrix and its quaternion agree both ways, in every branch of the conversion.
  for (const float e : {30.0f, 170.0f}) {
    for (int axis = 0; axis < 3; ++axis) {
      float euler[3] = {0, 0, 0};
      euler[axis] = e;
      const Quaternion a = euler_quaternion(euler);
      const Quaternion b = matrix_quaternion(quaternion_matrix(a));
      // The conversion may return the quaternion with its sign changed, which is the same
      // rotation, so the magnitude of the product is compared with 1.
      const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
      EXPECT_NEAR(std::fabs(dot), 1.0, 1e-5) << e << " about axis " << axis;
    }
  }
}

TEST_F(MovingObjects, FrameTimeSelectsTheFramesAndTheFraction) {
  testing_support::JointBench bench(16000);
  bench.joint("A", 0, {}, {1});
  bench.joint("end site", 1, {});
  bench.frames(1, 1, 0.1f, {{0}, {10}, {20}, {30}});
  bench.records(NX * NY * NZ);
  // 0.25 / 0.1 = 2.5 frames, so x is half way from 20 to 30.
  MOVOBJ(0.25f);
  EXPECT_NEAR(state(1)[0], 25.0f, 1e-4) << "frames 2 and 3 at s = 0.5";
  EXPECT_NEAR(state(2)[7], 25.0f / 0.25f, 1e-2) << "the end site moves with A from frame 0";
  const std::vector<float> before = state(2);
  // A repeated time makes a step of zero length, over which no velocity could be formed; the state
  // of the step before must stand.
  MOVOBJ(0.25f);
  EXPECT_EQ(state(2), before) << "the same time again changes nothing";
  MOVOBJ(5.0f);
  EXPECT_EQ(state(1)[0], 30.0f) << "beyond the last frame the motion holds it";
  float m[16];
  // OBJMAT gives the motion that a joint takes from its ancestors. A joint's own channels move its
  // children, which is why the end site above, not A, has the velocity.
  OBJMAT(m, 1);
  const Matrix4 identity = identity_matrix();
  EXPECT_EQ(std::vector<float>(m, m + 16), std::vector<float>(identity.begin(), identity.end()))
      << "a root has no ancestors";
  EXPECT_EQ(state(1)[7], 0.0f) << "nor a velocity";
}

TEST_F(MovingObjects, SteadySpinGivesItsRateAndNoAccelerationAfterTheStart) {
  testing_support::JointBench bench(16000);
  bench.joint("ROTOR", 0, {}, {6});
  bench.joint("end site", 1, {1, 0, 0});
  std::vector<std::vector<float>> frames;
  for (int f = 0; f <= 10; ++f) frames.push_back({10.0f * f});  // 100 degrees a second about z
  bench.frames(1, 1, 0.1f, frames);
  bench.records(NX * NY * NZ);
  const double omega = 100.0 * PI / 180.0;
  for (int step = 1; step <= 4; ++step) {
    MOVOBJ(0.1f * step);
    const std::vector<float> s = state(2);
    EXPECT_NEAR(s[12], omega, 1e-3) << "step " << step;
    EXPECT_NEAR(s[10], 0.0, 1e-6);
    // Constant acceleration from rest through the angle omega dt in a time dt is 2 omega / dt,
    // here about 34.9. From the second step on the rate is unchanged, so the acceleration is 0.
    if (step == 1) EXPECT_NEAR(s[18], 2 * omega / 0.1, 1e-2) << "from rest, twice";
    else EXPECT_NEAR(s[18], 0.0, 2e-2) << "step " << step;
  }
}

TEST_F(MovingObjects, JointDoOMAINTracesItsSlerp) {
  testing_support::JointBench bench(16000);
  bench.joint("DoOMAIN", 0, {}, {4});
  bench.joint("end site", 1, {});
  bench.frames(1, 1, 1.0f, {{0}, {90}});
  bench.records(NX * NY * NZ);
  // Half way from 0 to 90 degrees. The product of the two quaternions is cos 45 = 0.707, so 1 +
  // cosom is 1.707, well above zero.
  MOVOBJ(0.5f);
  const std::vector<std::string> out = printed();
  for (const char* text : {"time:", "euler1s is", "q1s is", "euler2s is", "q2s is", "qint is",
                           " 1+cosom>delta ", " longer: scales "})
    EXPECT_TRUE(has_line(out, text)) << text;
}

TEST_F(MovingObjects, TwoLinkArmByHand) {
  // Shoulder at the origin, elbow at (1, 0, 0), hand at (2, 0, 0); both joints turned 90 degrees
  // about z: the elbow goes to (0, 1, 0) and the hand to (-1, 1, 0).
  testing_support::JointBench bench(16000);
  bench.joint("SHOULDER", 0, {0, 0, 0}, {6});
  bench.joint("ELBOW", 1, {1, 0, 0}, {6});
  // The offsets are measured from the origin, not from the parent joint: the forearm is 2 - 1 = 1
  // long.
  bench.joint("end site", 2, {2, 0, 0});
  // Both frames are alike, so the time given to MOVOBJ does not matter.
  bench.frames(1, 2, 1.0f, {{90, 90}, {90, 90}});
  bench.records(NX * NY * NZ);
  MOVOBJ(0.5f);
  const float elbow[3] = {1, 0, 0}, hand[3] = {2, 0, 0};
  float m[16], p[3];
  // The matrix of joint 2 holds the shoulder's turn alone, which takes (1, 0, 0) to (0, 1, 0).
  OBJMAT(m, 2);
  XFMPNT(m, elbow, p);
  EXPECT_NEAR(p[0], 0.0f, 1e-6);
  EXPECT_NEAR(p[1], 1.0f, 1e-6);
  // The matrix of joint 3 holds both turns, 180 degrees in all: the forearm (1, 0, 0) becomes (-1,
  // 0, 0) and is added to the elbow at (0, 1, 0).
  OBJMAT(m, 3);
  XFMPNT(m, hand, p);
  EXPECT_NEAR(p[0], -1.0f, 1e-6);
  EXPECT_NEAR(p[1], 1.0f, 1e-6);
  EXPECT_NEAR(p[2], 0.0f, 1e-6);
  float back[3];
  untransform_point(m, p, back);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], hand[c], 1e-6);
}

// ---- Moving objects in the grid ---------------------------------------------------------------

class MovingBox : public MovingObjects {
 protected:
  static constexpr float kU = 0.5f;  // the box's speed in x
  void SetUp() override {
    MovingObjects::SetUp();
    // Joint CART moves in x at kU; object 1 is the box x 0..0.5 on patch CART (the cells ix 1,
    // 2 in its unmoved position).
    bench_.joint("CART", 0, {}, {1});
    bench_.joint("end site", 1, {});
    bench_.frames(1, 1, 1.0f, {{0}, {kU}, {2 * kU}});
    bench_.records(NX * NY * NZ);
    testing_support::object_tables(1, 17000);
    NUMPAT = 0;
    // The object's patch is patch 2: object k's patch is its own, not patch k.
    testing_support::append_patch_record("OTHER", 1, {1, 1, 1, 1, 1, 1, 1, 1});
    const int32_t ip = testing_support::append_patch_record("CART", 26, {1, 2, 1, 3, 1, 3, 1, 1});
    testing_support::box_object(1, ip, {0, 0, 0}, {0.5f, 1, 1}, bench_.take(30));
    testing_support::object_attribute("OBJNAM", "CART", "cart");
    testing_support::object_attribute("IGESTYPE", "CART", "BLOCKAGE");
    L0CLVR[1] = bench_.take(NX * NY * NZ);
    L0CLIM[1] = bench_.take(NX * NY * NZ);
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= 2; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          // Cell numbers run fastest in IY, then IX, then IZ, and start at 1.
          const int32_t c = (iz - 1) * NX * NY + (ix - 1) * NY + iy;
          F[L0CLVR[1] + c] = 1.0f;
          F[L0CLIM[1] + c] = 1.0f;
        }
    // U1 and the slab coefficient stores of slab IZ.
    lay_out({{stdvar::U1, "U1", store(1), true}, {stdvar::V1, "V1", store(2), true}});
    // The coefficient stores are given places of their own, so that a test can read back what
    // LIMBVH adds.
    KSU = store(3);
    KAP = store(4);
    KD6 = store(5);
    KM1 = store(6);
  }
  // The mark MOVOBJ leaves on a cell: 1 where a moving object covers it, -1 where an object
  // without a joint does, 0 elsewhere.
  float mark(int32_t ix, int32_t iy, int32_t iz) {
    return F[L0OBJI + (iz - 1) * NX * NY + (ix - 1) * NY + iy];
  }
  testing_support::JointBench bench_{16000};
};

TEST_F(MovingBox, CellsOfTheMovedBoxTakeItsVelocity) {
  BUOYB = -9.81f;
  MOVOBJ(1.0f);
  EXPECT_EQ(moving_domain.stores[0], 0) << "no DOMAIN joint: no moving-domain store";
  EXPECT_EQ(BUOYB, -9.81f) << "and gravity as it was";
  // Moved by 0.5: the cells ix 3, 4 are covered now.
  for (int32_t iz = 1; iz <= NZ; ++iz)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) EXPECT_EQ(mark(ix, iy, iz), ix >= 3 ? 1.0f : 0.0f) << ix;
  // The velocity before the source differs from kU, so the test fails if LIMBVH adds nothing.
  for (int32_t i = 1; i <= NX * NY; ++i) F[M0F[stdvar::U1] + i] = 0.2f;
  LIMBVH(stdvar::U1);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t c = iy + (ix - 1) * NY;
      // U1 of cell ix 2 lies on its east face, x = 0.5, which is the moved box's west side; U1 of
      // ix 1 is in the fluid and gets no source.
      if (ix < 2) {
        EXPECT_EQ(F[KAP + c], 0.0f);
        continue;
      }
      // The solved velocity, (SU + AP phi) / AP with the source dominating: the box's kU; the
      // west face of the first covered cell (cell ix 2's U) too.
      EXPECT_EQ(F[KAP + c], 1.0e5f);
      // The source is written as a correction to the present velocity: SU = 1E5 (0.5 - 0.2) = 3E4.
      EXPECT_NEAR((F[KSU + c] + F[KAP + c] * 0.2f) / F[KAP + c], kU, 1e-3) << ix << "," << iy;
    }
}

TEST_F(MovingBox, ObjectWithoutItsJointHoldsStill) {
  // Empties the attribute table, so that the old joint name is not found before the new one.
  NSPDAT = 0;
  testing_support::object_attribute("OBJNAM", "CART", "nobody");
  testing_support::object_attribute("IGESTYPE", "CART", "BLOCKAGE");
  MOVOBJ(1.0f);
  for (int32_t ix = 1; ix <= NX; ++ix) EXPECT_EQ(mark(ix, 2, 2), ix <= 2 ? -1.0f : 0.0f) << ix;
  for (int32_t i = 1; i <= NX * NY; ++i) F[M0F[stdvar::V1] + i] = 0.3f;
  LIMBVH(stdvar::V1);
  // With the target velocity 0 and the present one 0.3, SU / AP is 0 - 0.3.
  EXPECT_NEAR(F[KSU + 2] / F[KAP + 2], -0.3f, 1e-6) << "driven to rest";
  // A joint whose motion needs a joint after the last stops the run, naming the object.
  NSPDAT = 0;
  testing_support::object_attribute("OBJNAM", "CART", "end site");
  testing_support::object_attribute("IGESTYPE", "CART", "BLOCKAGE");
  runs_left();
  EXPECT_THROW(MOVOBJ(2.0f), RunStop);
  EXPECT_TRUE(has_line(printed(), "object 1 (end site)"));
}

TEST_F(MovingBox, DomainJointTurnsGravityAndAddsTheFrameForces) {
  // The box's joint CART goes, so that the domain's joint becomes joint 1.
  clear_joint_store();
  NFTOT = 19000;  // the moving domain's stores are made from here on
  testing_support::JointBench bench(18000);
  bench.joint("domain", 0, {}, {6});
  bench.joint("end site", 1, {});
  std::vector<std::vector<float>> frames;
  for (int f = 0; f <= 10; ++f) frames.push_back({10.0f * f});
  bench.frames(1, 1, 0.1f, frames);
  bench.records(NX * NY * NZ);
  const double omega = 100.0 * PI / 180.0;
  BUOYA = 0.0f;
  BUOYB = -9.81f;
  BUOYC = 0.0f;
  MOVOBJ(0.1f);
  // The second step goes from 10 to 30 degrees in 0.2 s, again 100 degrees a second. The start
  // from rest lies in the first step, so no angular acceleration enters the forces checked below.
  MOVOBJ(0.3f);
  const double theta = 30.0 * PI / 180.0;
  // The total turn counts, 30 degrees, although the first call has already turned the vector by
  // 10: the components are 4.905 and -8.496, and the magnitude stays 9.81.
  EXPECT_NEAR(BUOYA, 9.81 * std::sin(theta), 1e-4);
  EXPECT_NEAR(BUOYB, -9.81 * std::cos(theta), 1e-4);
  // Fluid moving in x at 1 in a frame turning about z at omega: the y momentum loses 2 omega
  // (Coriolis) and the frame acceleration at the north face, -omega^2 y (centripetal).
  for (int32_t i = 1; i <= NX * NY; ++i) {
    F[M0F[stdvar::U1] + i] = 1.0f;
    F[M0F[stdvar::V1] + i] = 0.0f;
    // With a mass of 1 in the cell the source equals the force per unit mass.
    F[KM1 + i] = 1.0f;
  }
  for (int32_t k = 1; k <= NZ; ++k)
    for (int32_t i = 1; i <= NX * NY; ++i) F[store(1) + (k - 1) * NFM + i] = 1.0f;
  IXF = IYF = 1;
  IXL = NX;
  IYL = NY;
  LIMBVH(stdvar::V1);
  for (int32_t iy = 1; iy <= NY; ++iy) {
    const double yn = static_cast<double>(iy) / NY;
    // The second column is read because its cells have a stored U1 on both x faces. At the top
    // face, yn = 1, the source is -(3.491 - 3.046) = -0.444.
    EXPECT_NEAR(F[KSU + iy + NY], -(2 * omega - omega * omega * yn), 2e-3) << iy;
  }
}

// ---- Point in a moving facetted object ------------------------------------------------------

TEST_F(MovingBox, PointInTheMovedObject) {
  MOVOBJ(1.0f);  // the box is at x 0.5..1.0
  struct Case {
    float p[3];
    int32_t result;
  };
  // A positive result is a point inside. The negative ones name the side of the moved bounds that
  // it lies beyond: -1 and -2 low and high x, -3 and -4 y, -5 and -6 z.
  const Case cases[] = {
      {{0.75f, 0.5f, 0.5f}, 1},  {{0.4f, 0.5f, 0.5f}, -1},  {{1.1f, 0.5f, 0.5f}, -2},
      {{0.75f, -0.1f, 0.5f}, -3}, {{0.75f, 1.1f, 0.5f}, -4}, {{0.75f, 0.5f, -0.1f}, -5},
      {{0.75f, 0.5f, 1.1f}, -6},
  };
  for (const Case& c : cases) {
    // Cleared before the call, so that a joint found for an earlier point cannot pass for this
    // one's.
    pinmob_joint = 0;
    EXPECT_EQ(PINMOB(1, c.p), c.result) << c.p[0] << "," << c.p[1] << "," << c.p[2];
    EXPECT_EQ(pinmob_joint, c.result > 0 ? 1 : 0);
  }
  const float boundary[3] = {0.5f, 0.5f, 0.5f};
  EXPECT_GE(PINMOB(1, boundary), 0) << "the box's bounds are inside it";
  // Without its joint the object stands in its unmoved box and never contains a point.
  NSPDAT = 0;
  testing_support::object_attribute("OBJNAM", "CART", "nobody");
  const float unmoved[3] = {0.25f, 0.5f, 0.5f};
  // The point is within the bounds x 0 to 0.5, so no side is reported, yet the result is 0 and not
  // 1. The next point, at x = 0.75, is now beyond the high x side.
  EXPECT_EQ(PINMOB(1, unmoved), 0);
  EXPECT_EQ(PINMOB(1, cases[0].p), -2);
}

}  // namespace
}  // namespace braxo
