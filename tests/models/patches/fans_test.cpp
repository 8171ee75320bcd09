// Fans and injectors (SWRFAN) on a fabricated object patch: the annulus edges, the swirl signs
// of the three axes, the kind of fan, and the electronics-cooling fan list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "models/patches/patch_slab.hpp"
#include "objects/object_masks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {
namespace {

using testing_support::add_named;

class Fans : public testing_support::PatchSlab {
 protected:
  static constexpr int32_t kInfo = 16900, kMask = 16950;
  void SetUp() override {
    PatchSlab::SetUp();
    INFPAT = kInfo;
    object_mask_location = kMask;
    for (int k = 1; k <= kNxny; ++k) set_word_int(kMask + k, 7);  // every cell in the object
    KZZG = 11700;
    F[KZZG + 2] = 0.5f;  // z of slab 2's centre
    fan_ = current_patch("FANA");
    set_word_int(kInfo + fan_, 7);  // an object's patch
    add_named("IGESTYPE", "!FANA", 'C', "FAN-SWIRL");
  }
  // The fan's items; those not given keep the words of the last fan read.
  static void fan(std::initializer_list<std::pair<const char*, const char*>> items) {
    for (const auto& [item, value] : items) {
      const std::string_view k = item;
      const char type = k == "ICFAN" ? 'I' : k == "INJDIR" ? 'C' : 'R';
      add_named("^FANA", item, type, value);
    }
  }
  void read_and_set(int32_t v) {
    INDVAR = v;
    ISC = 12;
    SWRFAN();
  }
  int32_t fan_ = 0;
};

TEST_F(Fans, AnnulusAndSwirlAboutX) {
  // Cell (1, 1) lies at y = 0.05, z = 0.5: (y - GY0, z - GZ0) = (0, 0.25), on the inner edge.
  fan({{"ICFAN", "2"}, {"XVEL1", "5"}, {"FVEL1", "-2"}, {"DIAM1", "0.5"}, {"DIAM2", "0.52"},
       {"GX0", "0"}, {"GY0", "0.05"}, {"GZ0", "0.25"}, {"SWIRLN", "1.5"}, {"INJDIR", "X"}});
  const int c = cell(1, 1);
  read_and_set(stdvar::P1);
  EXPECT_NEAR(val(c), -2.0 * density(c), 1.0E-6) << "r = R1 lies in the annulus";
  EXPECT_EQ(val(cell(1, 3)), 0.0f) << "r = sqrt(0.1^2 + 0.25^2) > R2";
  read_and_set(stdvar::U1);
  EXPECT_EQ(val(c), 5.0f);
  read_and_set(stdvar::V1);
  EXPECT_NEAR(val(c), -3.0, 1.0E-6) << "S = |FVEL1|*SWIRLN, sine 1";
  read_and_set(stdvar::W1);
  EXPECT_NEAR(val(c), 0.0, 1.0E-6);
  EXPECT_EQ(val(cell(1, 3)), 0.0f) << "outside the annulus";
  // Just inside the inner radius: nothing for any variable.
  TearDown();
  SetUp();
  fan({{"ICFAN", "2"}, {"XVEL1", "5"}, {"FVEL1", "-2"}, {"DIAM1", "0.50001"}, {"DIAM2", "0.52"},
       {"GX0", "0"}, {"GY0", "0.05"}, {"GZ0", "0.25"}, {"SWIRLN", "1.5"}, {"INJDIR", "X"}});
  for (int32_t v : {stdvar::P1, stdvar::U1, stdvar::V1, stdvar::W1}) {
    read_and_set(v);
    EXPECT_EQ(val(c), 0.0f) << "variable " << v;
  }
}

TEST_F(Fans, SwirlSignsOfTheYAndZAxes) {
  // Axis Z about (GX0, GY0) = (0.1, 0.0): cell (1, 2) at (0, 0.1) from the centre.
  fan({{"ICFAN", "2"}, {"ZVEL1", "4"}, {"FVEL1", "1"}, {"DIAM1", "0"}, {"DIAM2", "1"},
       {"GX0", "0.1"}, {"GY0", "0"}, {"GZ0", "0"}, {"SWIRLN", "2"}, {"INJDIR", "Z"}});
  const int c = cell(1, 2);
  read_and_set(stdvar::U1);
  EXPECT_NEAR(val(c), -2.0, 1.0E-5) << "U1 = -S sin";
  read_and_set(stdvar::V1);
  EXPECT_NEAR(val(c), 0.0, 1.0E-5);
  read_and_set(stdvar::W1);
  EXPECT_EQ(val(c), 4.0f);
  // Axis Y about (GX0, GZ0) = (0.1, 0.0): cell (1, 2) at (0, 0.5).
  TearDown();
  SetUp();
  fan({{"ICFAN", "2"}, {"YVEL1", "4"}, {"FVEL1", "1"}, {"DIAM1", "0"}, {"DIAM2", "2"},
       {"GX0", "0.1"}, {"GY0", "0"}, {"GZ0", "0"}, {"SWIRLN", "2"}, {"INJDIR", "Y"}});
  read_and_set(stdvar::U1);
  EXPECT_NEAR(val(c), 2.0, 1.0E-5) << "U1 = S sin";
  read_and_set(stdvar::W1);
  EXPECT_NEAR(val(c), 0.0, 1.0E-5) << "W1 = -S cos";
  read_and_set(stdvar::V1);
  EXPECT_EQ(val(c), 4.0f);
}

TEST_F(Fans, KindOfFanAndTheFanList) {
  fan({{"ICFAN", "1"}, {"FVEL1", "1"}, {"DIAM1", "0"}, {"DIAM2", "9"}, {"SWIRLN", "2"},
       {"INJDIR", "Z"}});
  read_and_set(stdvar::P1);
  EXPECT_EQ(val(1), -99.0f) << "ICFAN 1 sets nothing";
  EXPECT_EQ(fan_block.ICFAN, 1);
  // The electronics-cooling list names this fan: its velocity gives the swirl speed.
  fan_list.count = 1;
  std::memset(fan_list.name[0], ' ', 16);
  std::memcpy(fan_list.name[0], "FANA", 4);
  fan_list.velocity[0] = 5.0f;
  TearDown();
  SetUp();
  fan({{"ICFAN", "2"}, {"FVEL1", "1"}, {"DIAM1", "0"}, {"DIAM2", "9"}, {"GX0", "0.1"},
       {"GY0", "0"}, {"SWIRLN", "2"}, {"INJDIR", "Z"}});
  read_and_set(stdvar::U1);
  EXPECT_NEAR(val(cell(1, 2)), -10.0, 1.0E-4) << "S = SWIRLN * the list's velocity";
  EXPECT_EQ(fan_list.icfan[0], 2);
  EXPECT_EQ(NAMSUB, "SWRFAN");
}

TEST_F(Fans, AngleFactorsInsideTheMaskOnly) {
  set_word_int(kMask + 2, 0);  // the second cell visited is outside the object
  IXF = IXL = 1;
  GXCOSA(kVal, KXYXG, KXYYG, x_centre(1), y_centre(1), kNy);
  EXPECT_EQ(val(1), 0.0f) << "at the centre: 0.0, kept finite";
  EXPECT_EQ(val(2), 0.0f) << "outside the mask";
  EXPECT_NEAR(val(3), 0.0, 1.0E-6);
  GXSINA(kVal, KXYXG, KXYYG, x_centre(1), y_centre(1), kNy);
  EXPECT_NEAR(val(3), 1.0, 1.0E-6);
  EXPECT_EQ(NAMSUB, "GXSINA");
}

}  // namespace
}  // namespace braxo
