// The home of per-run state: what is registered starts every run as it stood when registered,
// whatever its kind; settings named as kept carry over; state that goes with the fields starts
// afresh only when the run does not pick them up.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "util/per_run.hpp"

namespace braxo {
namespace {

struct Module {
  int32_t counter = 7;
  std::vector<float> route;
  std::string label = "start";
  float setting = 0.0f;  // a setting that keeps the previous run's value
};

// A table over several pages with a few words that do not start at zero among them.
struct Table {
  int32_t count = 3;
  std::array<double, 1200> values{};
  bool normalised = true;
};

int32_t switches[64];  // all zero bytes: put back by clearing
float level = 2.5f;    // put back from its copy
Table table;
std::unique_ptr<Table> made;  // made at its first use in a run
Module module;
float inventory = 1.0f;  // goes with the fields

const PerRun per_run{switches, level, table, made, keeping(module, &Module::setting)};
const PerRun with_fields_per_run{with_fields, inventory};

// A routine's own static, registered the first time the routine runs.
int32_t calls() {
  static int32_t count = 0;
  static const PerRun count_per_run{count};
  return ++count;
}

void change_everything() {
  switches[0] = -1;
  switches[63] = 5;
  level = -7.0f;
  table.count = 0;
  table.values[0] = 1.0;
  table.values[1199] = 3.0;
  table.normalised = false;
  made = std::make_unique<Table>();
  module.counter = 99;
  module.route.assign(3, 1.5f);
  module.label = "run 1";
  module.setting = 4.0f;
  inventory = 9.0f;
}

TEST(PerRun, EveryRunStartsWhatIsRegisteredAsItStoodWhenRegistered) {
  EXPECT_EQ(calls(), 1);
  EXPECT_EQ(calls(), 2);
  change_everything();

  start_run_state();
  EXPECT_EQ(switches[0], 0);
  EXPECT_EQ(switches[63], 0);
  EXPECT_EQ(level, 2.5f);
  EXPECT_EQ(table.count, 3);
  EXPECT_EQ(table.values[0], 0.0);
  EXPECT_EQ(table.values[1199], 0.0);
  EXPECT_TRUE(table.normalised);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(module.counter, 7);
  EXPECT_TRUE(module.route.empty());
  EXPECT_EQ(module.label, "start");
  EXPECT_EQ(calls(), 1);
  // Kept settings carry over; state that goes with the fields waits for the run's decision.
  EXPECT_EQ(module.setting, 4.0f);
  EXPECT_EQ(inventory, 9.0f);

  start_field_state();
  EXPECT_EQ(inventory, 1.0f);
}

TEST(PerRun, FieldStateIsLeftToARunThatPicksUpAndPlainStateToItsOwnReset) {
  change_everything();
  start_field_state();
  EXPECT_EQ(inventory, 1.0f);
  EXPECT_EQ(level, -7.0f);
  EXPECT_EQ(module.counter, 99);
  start_run_state();
  EXPECT_EQ(level, 2.5f);
}

}  // namespace
}  // namespace braxo
