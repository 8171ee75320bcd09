// The Cartesian velocities from the resolutes (BCARTC): an axis-aligned grid copies the
// resolutes, NX = 1 copies U itself, the last slab repeats the WCRT of the slab below, and a
// blocked east face gives UCRT 0.
#include <gtest/gtest.h>

#include "bfc/body_fitted_slab.hpp"
#include "bfc/cartesian_velocities.hpp"
#include "bfc/flow_terms_fixture.hpp"

namespace braxo {
namespace {

using testing_support::FlowTerms;
using testing_support::turn;

class Cartesian : public FlowTerms {
 protected:
  static void numbered(int32_t v, float offset) {
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) cell(v, iz, ix, iy) = offset + 10.0f * ix + iy + 0.1f * iz;
  }
  static void slab(int32_t iz) {
    to_slab(iz);
    BGEOMZ();
    UVWRES(1, 1);
    BCARTC(1);
  }
};

TEST_F(Cartesian, AxisAlignedGridCopiesTheResolutes) {
  turned_box(4, 3, 3, turn(0, 0, 1, 0));
  numbered(stdvar::U1, 100.0f);
  numbered(stdvar::V1, 200.0f);
  numbered(stdvar::W1, 300.0f);
  slab(2);
  for (int32_t ix = 1; ix < NX; ++ix)
    for (int32_t iy = 1; iy < NY; ++iy) {
      EXPECT_FLOAT_EQ(cell(kUcrt, 2, ix, iy), cell(stdvar::U1, 2, ix, iy));
      EXPECT_FLOAT_EQ(cell(kVcrt, 2, ix, iy), cell(stdvar::V1, 2, ix, iy));
      EXPECT_FLOAT_EQ(cell(kWcrt, 2, ix, iy), cell(stdvar::W1, 2, ix, iy));
    }
  // The last slab has no high face of its own: it repeats the slab below.
  slab(NZ);
  EXPECT_FLOAT_EQ(cell(kWcrt, NZ, 2, 2), cell(kWcrt, NZ - 1, 2, 2));
}

TEST_F(Cartesian, OneColumnCopiesUAndABlockedEastFaceGivesZero) {
  turned_box(1, 3, 2, turn(0, 0, 1, 30));
  numbered(stdvar::U1, 100.0f);
  slab(1);
  for (int32_t iy = 1; iy <= NY; ++iy)
    EXPECT_EQ(cell(kUcrt, 1, 1, iy), cell(stdvar::U1, 1, 1, iy)) << iy;
  TearDown();
  SetUp();
  turned_box(4, 3, 2, turn(0, 0, 1, 30));
  numbered(stdvar::U1, 100.0f);
  F[L0B[APROJE] + 2 + NY] = 0.0f;  // east face of cell (2, 2), slab 1
  slab(1);
  EXPECT_EQ(cell(kUcrt, 1, 2, 2), 0.0f);
  EXPECT_NE(cell(kUcrt, 1, 2, 1), 0.0f);
}

}  // namespace
}  // namespace braxo
