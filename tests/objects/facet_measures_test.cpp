#include "objects/facet_measures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {
namespace {

using Vec = std::array<float, 3>;

// A hexahedron from its corners c(i, j, k), i, j, k = 0 or 1; the six facets are ordered so
// that their area vectors point outwards for a right-handed corner map.
using Corner = std::array<int, 3>;
constexpr std::array<std::array<Corner, 4>, 6> kHexFaces = {{
    {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},  // +z
    {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},  // -z
    {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},  // +x
    {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},  // -x
    {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},  // +y
    {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},  // -y
}};

// The facet table at F words kFacets.. and the words POLCAR reads, put back after each test.
class FacetTable : public testing::Test {
 protected:
  static constexpr int32_t kFacets = 2000;

  void SetUp() override {
    std::copy(std::begin(LDAT), std::end(LDAT), ldat_);
    std::copy(std::begin(RDAT), std::end(RDAT), rdat_);
    std::copy(F + kFacets, F + kFacets + 12 * 6 + 1, f_.begin());
    nfacq_ = NFACQ, l0facq_ = L0FACQ;
    CARTES = true;
  }
  void TearDown() override {
    std::copy(std::begin(ldat_), std::end(ldat_), LDAT);
    std::copy(std::begin(rdat_), std::end(rdat_), RDAT);
    std::copy(f_.begin(), f_.end(), F + kFacets);
    NFACQ = nfacq_, L0FACQ = l0facq_;
  }

  // Facet corners: (scale_x * i, j, k) in the grid's own coordinates.
  void store_hexahedron(float scale_x, bool reversed) {
    L0FACQ = kFacets;
    NFACQ = 6;
    for (int f = 0; f < 6; ++f) {
      for (int c = 0; c < 4; ++c) {
        const Corner& k = kHexFaces[f][reversed ? 3 - c : c];
        float* p = &F[kFacets + 12 * f + 3 * c + 1];
        p[0] = scale_x * k[0];
        p[1] = static_cast<float>(k[1]);
        p[2] = static_cast<float>(k[2]);
      }
    }
  }

 private:
  Logical ldat_[NLDAT + 1];
  float rdat_[NRDAT + 1];
  std::array<float, 12 * 6 + 1> f_;
  int32_t nfacq_, l0facq_;
};

TEST_F(FacetTable, UnitCubeHasUnitVolumeWhateverTheReferencePointAndOrientation) {
  for (bool reversed : {false, true}) {
    store_hexahedron(1.0f, reversed);
    for (Vec ref : {Vec{0, 0, 0}, Vec{0.5f, 0.5f, 0.5f}, Vec{5, -3, 2}}) {
      float v = -1, s = -1, pa[6];
      POLCAR(ref[0], ref[1], ref[2], v, s, pa);
      EXPECT_NEAR(v, 1.0f, 1e-5f);
      EXPECT_NEAR(s, 6.0f, 1e-5f);
      for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(pa[i], 1.0f) << "direction " << i + 1;
    }
  }
}

TEST_F(FacetTable, PolarGridConvertsCornersAndReferencePoint) {
  // Angles 0..pi/2, radii 1..2, z 0..1: a quarter ring of planar faces, whose volume is the
  // trapezoid 0.5*(2^2 - 1^2) times the height 1.
  CARTES = false;
  RINNER = 1.0f;
  const float quarter = std::numbers::pi_v<float> / 2;
  store_hexahedron(quarter, false);
  float p1 = quarter / 2, p2 = 0.5f, p3 = 0.5f;
  float v, s, pa[6];
  POLCAR(p1, p2, p3, v, s, pa);
  const float r = 1.5f * std::sin(quarter / 2);
  EXPECT_FLOAT_EQ(p1, r);
  EXPECT_FLOAT_EQ(p2, r);
  EXPECT_FLOAT_EQ(p3, 0.5f);
  EXPECT_NEAR(v, 1.5f, 1e-5f);
  EXPECT_NEAR(s, 3.0f + 2.0f + 3.0f * std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(pa[4], 1.5f, 1e-5f);
  EXPECT_NEAR(pa[5], 1.5f, 1e-5f);
  EXPECT_NEAR(pa[2] + pa[3], 2.0f, 1e-5f);  // the two radial faces, 1 by 1
  EXPECT_NEAR(pa[0] + pa[1], 1.5f * std::numbers::pi_v<float>, 1e-5f);  // the arcs r*dtheta
  EXPECT_NEAR(std::min(pa[0], pa[1]), 0.5f * std::numbers::pi_v<float>, 1e-5f);
}

TEST_F(FacetTable, FacetCornersAndEmptyTable) {
  store_hexahedron(1.0f, false);
  float p[12];
  ASSERT_TRUE(GET4PT(1, p));
  EXPECT_EQ(std::vector<float>(p, p + 12),
            (std::vector<float>{0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1}));
  std::fill(p, p + 12, 9.0f);
  EXPECT_FALSE(GET4PT(7, p));
  EXPECT_EQ(std::count(p, p + 12, 0.0f), 12);
  EXPECT_FALSE(GET4PT(0, p));

  NFACQ = 0;
  float x = 1, y = 2, z = 3, v = -1, s = -1, pa[6] = {9, 9, 9, 9, 9, 9};
  POLCAR(x, y, z, v, s, pa);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(std::count(pa, pa + 6, 0.0f), 6);
}

}  // namespace
}  // namespace braxo
