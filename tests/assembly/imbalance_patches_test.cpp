// IMBAL on a row of three cells: the box of the middle cell gains its sources and the net inflow
// by pressure, convection and diffusion through its faces; faces on the domain boundary and
// slabs outside the box give nothing.
#include <gtest/gtest.h>

#include "assembly/imbalance_patches.hpp"
#include "assembly/patch_source_words.hpp"
#include "assembly_case.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

class ImbalancePatches : public testing_support::AssemblyCase {
 protected:
  void SetUp() override {
    AssemblyCase::SetUp();
    lay_out_case(flow_run(3, 1, 2));
    GEOM();
    go_to_slab(1);
    total_ = KD9 + 1;
    F[total_] = 0.0f;
  }

  // One row: cells ixf..ixl of slabs izf..izl.
  void box(int ixf, int ixl, int izf, int izl) {
    NIMBPAT = 1;
    const int32_t row[8] = {1, ixf, ixl, 1, 1, izf, izl, total_};
    for (int c = 0; c < 8; ++c) IMBPAT[c][1] = row[c];
  }

  float add(int iface, int iterm, int32_t a, int32_t phi = 0) {
    F[total_] = 0.0f;
    IMBAL(iface, iterm, a, phi);
    return F[total_];
  }

  int32_t total_ = 0;
};

TEST_F(ImbalancePatches, TheMiddleCellGainsItsSourcesAndFaceInflows) {
  box(2, 2, 1, 1);
  const int32_t a = KD8, phi = KD11;
  fill(a, [](int ix, int) { return static_cast<float>(10 * ix); });     // 10 20 30
  fill(phi, [](int ix, int) { return static_cast<float>(ix * ix); });   // 1 4 9
  fill(L0F(1), [](int ix, int) { return static_cast<float>(ix + 1); });  // p 2 3 4
  EXPECT_EQ(add(0, 1, a), 20.0f);
  // Diffusion through the east faces: in at the west face (10), out at the east face (20).
  EXPECT_EQ(add(3, 4, a), 10.0f - 20.0f);
  // Pressure on the east faces: p(2)*A(2) - p(3)*A(2).
  EXPECT_EQ(add(3, 2, a), 3.0f * 20.0f - 4.0f * 20.0f);
  // Convection with positive fluxes: in 10*phi(1), out 20*phi(2); reversed: upwind from the
  // east.
  EXPECT_EQ(add(3, 3, a, phi), 10.0f * 1.0f - 20.0f * 4.0f);
  fill(a, [](int, int) { return -1.0f; });
  EXPECT_EQ(add(3, 3, a, phi), -1.0f * 4.0f + 1.0f * 9.0f);
  // No north or south faces inside the domain; the slab lies inside the box.
  EXPECT_EQ(add(1, 4, a), 0.0f);
  EXPECT_EQ(IXF, 1);
  EXPECT_EQ(IXL, NXST);
}

TEST_F(ImbalancePatches, BoundaryFacesAndSlabsOutsideTheBoxGiveNothing) {
  const int32_t a = KD8;
  FILLNXY(a, 1.0f);
  box(1, 3, 1, 2);
  EXPECT_EQ(add(3, 4, a), 0.0f);  // the whole row: both x faces on the boundary
  EXPECT_EQ(add(5, 4, a), 0.0f);  // not yet the box's last slab
  box(1, 3, 2, 2);
  EXPECT_EQ(add(0, 1, a), 0.0f);  // slab 1 is outside the box
  NIMBPAT = 0;
  IXF = IXL = 2;
  IMBAL(0, 1, a, 0);
  EXPECT_EQ(IXF, 1);
  EXPECT_EQ(IXL, NXST);
}

}  // namespace
}  // namespace braxo
