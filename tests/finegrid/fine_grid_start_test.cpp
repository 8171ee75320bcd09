// Start checks and storage preliminaries of fine-grid embedding.
#include "finegrid/fine_grid_start.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "finegrid/domain_case.hpp"

namespace braxo {
namespace {

using testing_support::DomainCase;
using FineGridStart = DomainCase;

std::vector<int32_t> row(const int32_t (&t)[NFACES + 1]) { return {t + 1, t + NFACES + 1}; }

// The slab distance of the fixture is NXNYD + 5, so the high and low steps of the two tables
// differ; a routine that filled one from the other shows here.
TEST_F(FineGridStart, NeighbourOffsetsOfEveryDomain) {
  main_grid(std::vector<float>(4, 1.0f), std::vector<float>(3, 1.0f), std::vector<float>(2, 1.0f),
            2);
  embed(2, 1, 2, 3, 1, 2, 1, 1, 2, 2, 2);
  for (int32_t n = 1; n <= 2; ++n)
    for (int32_t f = 1; f <= NFACES; ++f) NBSLB[n][f] = NBWFD[n][f] = 0;
  FGPRNB();
  EXPECT_EQ(row(IXOFF), (std::vector<int32_t>{0, 0, 1, -1, 0, 0}));
  EXPECT_EQ(row(IYOFF), (std::vector<int32_t>{1, -1, 0, 0, 0, 0}));
  EXPECT_EQ(row(IZOFF), (std::vector<int32_t>{0, 0, 0, 0, 1, -1}));
  EXPECT_EQ(row(ISIGNF), (std::vector<int32_t>{1, -1, 1, -1, 1, -1}));
  EXPECT_EQ(row(NBSLB[1]), (std::vector<int32_t>{1, -1, 3, -3, 17, -17}));
  EXPECT_EQ(row(NBWFD[1]), (std::vector<int32_t>{1, -1, 3, -3, 12, -12}));
  // Domain 2: 8 x 6 cells a slab (two interface cells on each side but the south, at the edge).
  EXPECT_EQ(row(NBSLB[2]), (std::vector<int32_t>{1, -1, 6, -6, 53, -53}));
  EXPECT_EQ(row(NBWFD[2]), (std::vector<int32_t>{1, -1, 6, -6, 48, -48}));
  EXPECT_EQ(row(NBWFD[3]), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));  // beyond NUMDMN
}

}  // namespace
}  // namespace braxo
