// Names of the extra object patches of fine-grid volumes.
#include "finegrid/fine_grid_volumes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/stop.hpp"
#include "rundata/blocks.hpp"
#include "support/global_state.hpp"

namespace braxo {
namespace {

TEST(FineGridVolumes, ExtraPatchNames) {
  struct Row {
    const char* name;
    int32_t n;
    const char* expect;
  };
  const std::vector<Row> rows = {
      {"^BOX", 2, "^BOX#2  "},    {"^BOX", 12, "^BOX#12 "},  {"^BOX", 123, "^BOX#123"},
      {"^BOXES", 2, "^BOXES#2"},  {"^BOXES", 12, "^BOXES~ "}, {"^BOXES12", 2, "^BOXES12"},
      {"^ABCDEF", 2, "^ABCDEF~"},
  };
  for (const Row& r : rows) EXPECT_EQ(std::string(FGPNAM(Text8(r.name), r.n).view()), r.expect);
}

TEST(FineGridVolumes, MoreThan999DomainsStop) {
  testing_support::reset_global_state();
  NRUN = 2;
  EXPECT_THROW(FGPNAM(Text8("^BOX"), 1000), RunStop);
}

}  // namespace
}  // namespace braxo
