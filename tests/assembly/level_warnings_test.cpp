// The pressure level's cost to the momentum: at the boundary of an eighth of its round-off floor.
#include <gtest/gtest.h>

#include "assembly/level_warnings.hpp"

namespace braxo {
namespace {

TEST(LevelWarnings, APressureLevelCostsNothingWithinAnEighthOfTheMomentumsRoundOff) {
  struct Row {
    const char* what;
    float resolution, momentum_floor;
    bool within;
  };
  const float floor = 2.0e-4f;
  const Row rows[] = {
      {"far below: a body-force flow's pressure of 1E-10", 1.4e-16f, floor, true},
      {"an eighth of the floor", floor / FORCE_RESOLUTION, floor, true},
      {"just beyond an eighth", floor / FORCE_RESOLUTION * 1.001f, floor, false},
      {"no staggered velocity measured", 0.0f, floor, false},
      {"nothing measured at all", 0.0f, 0.0f, false},
      {"a floor of 0: a fluid at rest", 1.0e-20f, 0.0f, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(level_within_momentum_round_off(r.resolution, r.momentum_floor), r.within) << r.what;
}

}  // namespace
}  // namespace braxo
