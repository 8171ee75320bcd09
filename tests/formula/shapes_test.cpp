// Object shapes marking the object bits of a slab, and the porosities of the cells that a sphere
// cuts. The grid, its geometry stores and the bit fields are laid into F by hand.
#include <gtest/gtest.h>

#include "support/moving_bodies.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "util/messages/stop.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/object_shapes.hpp"
#include "formula/operand_table.hpp"
#include "formula/sphere_porosities.hpp"
#include "formula/statement_words.hpp"
#include "objects/object_masks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/global_state.hpp"

namespace braxo {
namespace {

// Object 1's bits: east-face point 1, cell centre 4.
constexpr int32_t kEast = 1 << 1;
constexpr uint32_t kCentre = 1u << 4;

class Shapes : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    clear_object_masks();
    ZOBTGU = ZOBTGV = ZOBTGW = false;
    ZOBTGO = true;
    CMPLFL = false;
  }
  void TearDown() override {
    clear_object_masks();
    testing_support::reset_global_state();
  }

  // An nx x ny x nz grid on the unit cube: cell-centre and face geometry, grid fractions, and
  // both bit fields cleared; slab iz current, the patch range the whole slab, every cell selected.
  void grid(int nx, int ny, int nz, int iz = 1) {
    NX = nx;
    NY = ny;
    NZ = nz;
    NXNY = nx * ny;
    IZSTEP = iz;
    IXF = IYF = 1;
    IXL = nx;
    IYL = ny;
    XULAST = YVLAST = ZWLAST = 1.0f;
    CARTES = true;
    int32_t next = 1000;
    auto block = [&next](int32_t words) {
      const int32_t l = next;
      next += words + 16;
      std::fill(&F[l + 1], &F[l + words + 1], 0.0f);
      return l;
    };
    KXYXG = block(NXNY);
    KXYXU = block(NXNY);
    KXYYG = block(NXNY);
    KXYYV = block(NXNY);
    KZZG = block(nz);
    KZZW = block(nz);
    XFRAC = block(nx);
    YFRAC = block(ny);
    ZFRAC = block(nz);
    CNDMSK = block(NXNY * nz);
    ZOBMSK = block(NXNY * nz);
    for (int ix = 1; ix <= nx; ++ix) {
      F[XFRAC + ix] = static_cast<float>(ix) / nx;
      for (int iy = 1; iy <= ny; ++iy) {
        const int c = (ix - 1) * ny + iy;
        F[KXYXG + c] = (ix - 0.5f) / nx;
        F[KXYXU + c] = static_cast<float>(ix) / nx;
        F[KXYYG + c] = (iy - 0.5f) / ny;
        F[KXYYV + c] = static_cast<float>(iy) / ny;
      }
    }
    for (int iy = 1; iy <= ny; ++iy) F[YFRAC + iy] = static_cast<float>(iy) / ny;
    for (int z = 1; z <= nz; ++z) {
      F[ZFRAC + z] = static_cast<float>(z) / nz;
      F[KZZG + z] = (z - 0.5f) / nz;
      F[KZZW + z] = static_cast<float>(z) / nz;
    }
    for (int z = 1; z <= nz; ++z) {
      for (int c = 1; c <= NXNY; ++c) set_word_int(CNDMSK + (z - 1) * NXNY + c, 0b10);
    }
    CNDBIT = 1;
    ZOBNUM = 1;
    porosity_next_ = next;
  }
  // Entries k0.. of the operand table hold these real constants.
  static void arguments(std::initializer_list<float> values) {
    int k = 2;
    for (float v : values) {
      KTYPE[k] = KIND_REAL;
      RVAL[k++] = v;
    }
  }
  static uint32_t object_word(int ix, int iy, int iz = 1) {
    return static_cast<uint32_t>(word_int(ZOBMSK + (iz - 1) * NXNY + (ix - 1) * NY + iy));
  }
  int32_t porosity_next_ = 0;
};

TEST_F(Shapes, SphereBoxAllAndFacetMarkTheirCells) {
  grid(4, 3, 2);
  // Cell (1, 1) has its centre at exactly (1, 0, 0): on the surface of the unit sphere.
  F[KXYXG + 1] = 1.0f;
  F[KXYYG + 1] = 0.0f;
  F[KZZG + 1] = 0.0f;
  F[KXYXG + NXNY] = 1.001f;  // just outside
  F[KXYYG + NXNY] = 0.0f;
  arguments({0, 0, 0, 1});
  SPHERF(2);
  EXPECT_EQ(object_word(1, 1), kCentre);
  EXPECT_EQ(object_word(4, 3), 0u);
  // The same sphere again behind a minus sign takes the cell out; in the other order it stays.
  CMPLFL = true;
  SPHERF(2);
  EXPECT_EQ(object_word(1, 1), 0u);
  SPHERF(2);
  CMPLFL = false;
  SPHERF(2);
  EXPECT_EQ(object_word(1, 1), kCentre);

  // A box with zero angles, corner (1, 1, 1) and edges 2, 3, 4 holds its faces.
  grid(4, 3, 2);
  struct Point {
    float x, y, z;
    bool inside;
  };
  const Point points[] = {{1, 1, 1, true},       {3, 4, 5, true},     {2, 2.5f, 3, true},
                          {3.001f, 2, 2, false}, {2, 0.999f, 2, false}, {2, 2, 5.01f, false}};
  for (int k = 0; k < 6; ++k) {
    F[KXYXG + k + 1] = points[k].x;
    F[KXYYG + k + 1] = points[k].y;
  }
  arguments({1, 1, 1, 2, 3, 4, 0, 0, 0});
  for (int k = 0; k < 6; ++k) {
    F[KZZG + 1] = points[k].z;
    set_word_int(ZOBMSK + k + 1, 0);
    BOXFN(2);
    EXPECT_EQ(object_word(k / 3 + 1, k % 3 + 1) != 0, points[k].inside) << k;
  }
  // Rotated by A1 = pi/2: the point at d = (0, -1, 0) from the corner has u = (1, 0, 0).
  grid(2, 1, 1);
  F[KXYXG + 1] = 0.0f;
  F[KXYYG + 1] = -1.0f;
  F[KXYXG + 2] = 0.0f;
  F[KXYYG + 2] = 1.0f;
  F[KZZG + 1] = 0.0f;
  arguments({0, 0, 0, 2, 1, 1, std::numbers::pi_v<float> / 2, 0, 0});
  BOXFN(2);
  EXPECT_EQ(object_word(1, 1), kCentre);
  EXPECT_EQ(object_word(2, 1), 0u);

  // Polar grid: angle 0 and y = 1 with RINNER 0.5 and YVLAST 2 is the point (2.5, 4.0, z).
  grid(1, 1, 1);
  CARTES = false;
  RINNER = 0.5f;
  YVLAST = 2.0f;
  F[KXYXG + 1] = 0.0f;
  F[KXYYG + 1] = 1.0f;
  arguments({2.5f, 4.0f, 0.5f, 0.01f});
  SPHERF(2);
  EXPECT_EQ(object_word(1, 1), kCentre);
  CARTES = true;

  // Only the switched kinds: with only V1 targets bit 4(n-1)+2 is the one touched; object 2.
  grid(2, 2, 1);
  ZOBTGO = false;
  ZOBTGV = true;
  ZOBNUM = 2;
  ALLOBJ();
  EXPECT_EQ(object_word(2, 2), 1u << 6);
  CMPLFL = true;
  ALLOBJ();
  EXPECT_EQ(object_word(2, 2), 0u);
}

TEST_F(Shapes, FacetMarksTheSelectedCellsOfThePatchRangeOnly) {
  grid(4, 3, 1);
  KTYPE[2] = KIND_INTEGER;
  IVAL[2] = 1;
  EXPECT_ANY_THROW(FACETF(2));  // no facetted objects
  testing_support::reset_global_state();
  grid(4, 3, 1);
  NFACOB = 2;
  // Object 1 is the box x 0..0.6 carried by the joint BODY, which stands still.
  testing_support::object_tables(2, 20000);
  NUMPAT = 1;
  NAMPAT[1] = "BODY";
  testing_support::box_object(1, 1, {0.0f, -5.0f, -5.0f}, {0.6f, 5.0f, 5.0f}, 0);
  testing_support::object_attribute("OBJNAM", "BODY", "body");
  testing_support::JointBench joints(21000);
  joints.joint("BODY", 0, {});
  joints.joint("end site", 1, {});
  joints.records(NX * NY * NZ);
  IXL = 3;
  IYF = 2;
  KTYPE[2] = KIND_REAL;
  RVAL[2] = 1.7f;  // truncated to object 1
  FACETF(2);
  for (int ix = 1; ix <= 4; ++ix) {
    for (int iy = 1; iy <= 3; ++iy) {
      const bool want = ix <= 2 && iy >= 2;  // x < 0.6 inside the range
      EXPECT_EQ(object_word(ix, iy) != 0, want) << ix << "," << iy;
    }
  }
  IVAL[2] = 3;
  KTYPE[2] = KIND_INTEGER;
  EXPECT_ANY_THROW(FACETF(2));
}

class Porosities : public Shapes {
 protected:
  // Porosity slabs (filled with 1) after the grid's blocks; returns their pointers.
  struct Stores {
    int32_t e, n, h, v;
  };
  Stores porosities(int nz_slabs = 1) {
    const int32_t words = NXNY * nz_slabs;
    Stores s{porosity_next_, porosity_next_ + words + 16, porosity_next_ + 2 * (words + 16),
             porosity_next_ + 3 * (words + 16)};
    for (int32_t l : {s.e, s.n, s.h, s.v}) std::fill(&F[l + 1], &F[l + words + 1], 1.0f);
    return s;
  }
  void cut(float x0, float y0, float z0, float r, const Stores& s, int ix = 1, int iy = 1) {
    SPHVOL(x0, y0, z0, r, s.e, s.n, s.h, s.v, ZOBMSK + (IZSTEP - 1) * NXNY, ix, iy);
  }
};

TEST_F(Porosities, RulesOfTheCutEdges) {
  grid(2, 2, 2);
  // The unit cell (1, 1, 1) of a 2 x 2 x 2 grid spans 0..0.5 in each direction.
  const Porosities::Stores s = porosities();
  // Outside the bounding box: untouched.
  F[s.v + 1] = 0.7f;
  cut(5, 5, 5, 1, s);
  EXPECT_EQ(F[s.v + 1], 0.7f);
  // The four z-edges cut at 0.3 of the height, the sphere above: 0.3.
  const float h = 0.5f, zc = 0.3f * h + 10.0f;
  cut(0.25f, 0.25f, zc, std::sqrt(0.125f + 100.0f), s);
  EXPECT_NEAR(F[s.v + 1], 0.3f, 2e-4);
  // A huge sphere standing for the plane x + y + z = 0.75 through the cell centre cuts the six
  // edges E2 E3 E6 E7 E10 E11: exactly 0.5.
  const float l = 1000.0f, d = l / std::sqrt(3.0f);
  cut(0.25f + d, 0.25f + d, 0.25f + d, l, s);
  EXPECT_EQ(F[s.v + 1], 0.5f);
  // Only the corner (XW, YS, ZL) outside: the corner rule's tetrahedron.
  const float c = 0.275f, r = 0.465f;
  cut(c, c, c, r, s);
  const float p = c - std::sqrt(r * r - 2 * c * c);
  EXPECT_NEAR(F[s.v + 1], 0.166667f * p * p * p / (h * h * h), 1e-6);
  // A cell inside the sphere: VPOR 0 by its centre bit; the east face only with its own bit.
  F[s.v + 1] = F[s.e + 1] = 1.0f;
  set_word_int(ZOBMSK + 1, kCentre);
  cut(0.25f, 0.25f, 0.25f, 5.0f, s);
  EXPECT_EQ(F[s.v + 1], 0.0f);
  EXPECT_EQ(F[s.e + 1], 1.0f);
  set_word_int(ZOBMSK + 1, kCentre | kEast);
  cut(0.25f, 0.25f, 0.25f, 5.0f, s);
  EXPECT_EQ(F[s.e + 1], 0.0f);
  // The last cell in x, y and z never gets face porosities.
  grid(2, 2, 2, 2);
  const Porosities::Stores t = porosities();
  const int last = NXNY;
  set_word_int(ZOBMSK + NXNY + last, 0b11110);
  cut(0.75f, 0.75f, 0.75f, 5.0f, t, 2, 2);
  EXPECT_EQ(F[t.e + last], 1.0f);
  EXPECT_EQ(F[t.n + last], 1.0f);
  EXPECT_EQ(F[t.h + last], 1.0f);
  EXPECT_EQ(F[t.v + last], 0.0f);
}

// The blocked volume sum (1 - VPOR) V of a sphere approaches 4 pi R^3 / 3 as the grid is refined.
double blocked_volume(Porosities& test, int n) {
  const float r = 0.3f, c = 0.5f;
  double blocked = 0;
  for (int iz = 1; iz <= n; ++iz) {
    IZSTEP = iz;
    const int32_t lv = 100;
    std::fill(&F[lv + 1], &F[lv + NXNY + 1], 1.0f);
    for (int ix = 1; ix <= n; ++ix) {
      for (int iy = 1; iy <= n; ++iy) {
        const float x = (ix - 0.5f) / n, y = (iy - 0.5f) / n, z = (iz - 0.5f) / n;
        const bool inside = (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= r * r;
        set_word_int(ZOBMSK + (iz - 1) * NXNY + (ix - 1) * n + iy, inside ? kCentre : 0);
        SPHVOL(c, c, c, r, 0, 0, 0, lv, ZOBMSK + (iz - 1) * NXNY, ix, iy);
        blocked += (1.0 - F[lv + (ix - 1) * n + iy]) / (double(n) * n * n);
      }
    }
  }
  (void)test;
  return blocked;
}

TEST_F(Porosities, SphereVolumeConverges) {
  const double exact = 4.0 / 3.0 * std::numbers::pi * 0.027;
  grid(16, 16, 16);
  const double coarse = std::fabs(blocked_volume(*this, 16) / exact - 1.0);
  grid(32, 32, 32);
  const double fine = std::fabs(blocked_volume(*this, 32) / exact - 1.0);
  EXPECT_LT(coarse, 0.03);
  EXPECT_LT(fine, coarse);
}

}  // namespace
}  // namespace braxo
