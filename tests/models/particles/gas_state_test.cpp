// TWIN: the gas velocity at the particle from the staggered face velocities (walls, exits,
// x-cyclic seams, the closed top of the last slab), the pressure gradient of a linear pressure,
// the gas properties and what stops the run when they are missing.
#include "models/particles/gas_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "models/particles/cell_geometry.hpp"
#include "models/particles/tracker_case.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo {
namespace {

using Gas = testing_support::TrackerCase;

// The particle at (x, y, z) in cell (ix, iy, iz), its face types and interpolation pair set.
void particle_at(int32_t ix, int32_t iy, int32_t iz, float x, float y, float z) {
  TrackerCommon& t = TRKCOM;
  t.IXPARO = t.IXPARN = ix;
  t.IYPARO = t.IYPARN = iy;
  t.IZPARO = t.IZPARN = iz;
  t.XCPARN = x;
  t.YCPARN = y;
  t.ZCPARN = z;
  if (t.GPOLAR) particle_polar_from_cartesian();
  CHKCYC();
  BNDCHK();
  set_interpolation_pair();
}

// Face velocities of the 4 x 3 x 2 unit box: U(ix) = ix, V(iy) = 10 iy, W of slab 1 = 1 and of
// slab 2 = 5 (a value the closed top must not see).
void stream(Gas& c) {
  c.settings();
  c.variables({Gas::var(3, "U1"), Gas::var(5, "V1"), Gas::var(7, "W1")});
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      for (int32_t iz = 1; iz <= NZ; ++iz) {
        Gas::slab(3, iz)[(ix - 1) * NY + iy] = static_cast<float>(ix);
        Gas::slab(5, iz)[(ix - 1) * NY + iy] = 10.0f * static_cast<float>(iy);
        Gas::slab(7, iz)[(ix - 1) * NY + iy] = iz == 1 ? 1.0f : 5.0f;
      }
    }
  }
}

TEST_F(Gas, VelocityFromTheFacesOfTheCell) {
  struct Case {
    const char* what;
    std::function<void(Gas&)> set;
    int32_t ix, iy, iz;
    float x, y, z;
    float u, v, w;
  };
  const Case cases[] = {
      {"midway between the faces: their means", [](Gas&) {}, 2, 2, 1, 0.375f, 0.5f, 0.25f,
       1.5f, 15.0f, 0.5f},
      {"a quarter from the west wall: a quarter of the east face's", [](Gas&) {}, 1, 1, 1,
       0.0625f, 0.25f, 0.125f, 0.25f, 7.5f, 0.25f},
      {"the top of the last slab is closed", [](Gas&) {}, 2, 2, 2, 0.375f, 0.5f, 0.75f, 1.5f,
       15.0f, 0.5f},
      {"an exit at the top copies the low face",
       [](Gas& c) { c.patch("GXTOP", 6.0f, 1, 4, 1, 3, 2, 2); }, 2, 2, 2, 0.375f, 0.5f, 0.75f,
       1.5f, 15.0f, 1.0f},
      {"an exit on the east face: zero gradient",
       [](Gas& c) { c.patch("GXOUT", 2.0f, 4, 4, 1, 3); }, 4, 2, 1, 0.9f, 0.5f, 0.25f, 3.0f,
       15.0f, 0.5f},
      {"x-cyclic: the seam carries U(NX)", [](Gas&) { Gas::x_cyclic(); }, 1, 2, 1, 0.125f, 0.5f,
       0.25f, 2.5f, 15.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    stream(*this);
    c.set(*this);
    start_run();
    particle_at(c.ix, c.iy, c.iz, c.x, c.y, c.z);
    TWIN();
    const TrackerCommon& t = TRKCOM;
    EXPECT_NEAR(t.UCGASN, c.u, 1.0e-5f);
    EXPECT_NEAR(t.VCGASN, c.v, 1.0e-4f);
    EXPECT_NEAR(t.WCGASN, c.w, 1.0e-5f);
  }
}

// On a polar grid the face velocities are circumferential and radial; the Cartesian ones follow
// at the particle's angle.
TEST_F(Gas, PolarVelocity) {
  settings();
  grid(4, 3, 2, 3.1415927f, 1.0f, 1.0f);
  CARTES = false;
  variables({var(3, "U1"), var(5, "V1")});
  fill_field(3, 2.0f);
  fill_field(5, 1.0f);
  start_run();
  // Angle 3 PI / 8 (column 2, away from the walls), radius 0.5 (row 2).
  const float a = 3.0f * 3.1415927f / 8.0f;
  particle_at(2, 2, 1, 0.5f * std::cos(a) + 1.0f, 0.5f * std::sin(a) + 1.0f, 0.25f);
  TWIN();
  const TrackerCommon& t = TRKCOM;
  EXPECT_NEAR(t.UPGASN, 2.0f, 1.0e-5f);
  EXPECT_NEAR(t.VPGASN, 1.0f, 1.0e-5f);
  EXPECT_NEAR(t.UCGASN, 1.0f * std::cos(a) - 2.0f * std::sin(a), 1.0e-5f);
  EXPECT_NEAR(t.VCGASN, 1.0f * std::sin(a) + 2.0f * std::cos(a), 1.0e-5f);
}

// p = 3 x - 2 y + 5 z + 7 on a grid with cells of unequal widths: the gradient is exact in every
// cell, whichever neighbours the cell has.
TEST_F(Gas, GradientOfALinearPressureIsExact) {
  settings();
  LG[18] = true;
  grid(4, 3, 3);
  F[KXXU + 1] = 0.1f;
  F[KYYV + 1] = 0.5f;
  F[KZZW + 2] = 0.8f;
  variables({var(1, "P1")});
  start_run();
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      for (int32_t iz = 1; iz <= NZ; ++iz) {
        CellGeometry g;
        load_cell_geometry(ix, iy, iz, g);
        slab(1, iz)[(ix - 1) * NY + iy] =
            3.0f * g.centre[0] - 2.0f * g.centre[1] + 5.0f * g.centre[2] + 7.0f;
      }
    }
  }
  PRESS0 = 1.0e5f;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      for (int32_t iz = 1; iz <= NZ; ++iz) {
        SCOPED_TRACE(testing::Message() << ix << "," << iy << "," << iz);
        CellGeometry g;
        load_cell_geometry(ix, iy, iz, g);
        // A point in the high part of the cell, then in the low part.
        for (float side : {0.2f, -0.2f}) {
          float p[3];
          for (int j = 0; j < 3; ++j) {
            p[j] = g.centre[j] + side * (g.centre_of_face[2 * j][j] - g.centre[j]);
          }
          particle_at(ix, iy, iz, p[0], p[1], p[2]);
          TWIN();
          const TrackerCommon& t = TRKCOM;
          EXPECT_NEAR(t.GRADP[0], 3.0f, 2.0e-4f);
          EXPECT_NEAR(t.GRADP[1], -2.0f, 2.0e-4f);
          EXPECT_NEAR(t.GRADP[2], 5.0f, 2.0e-4f);
          EXPECT_NEAR(t.GASPRE, 1.0e5f + slab(1, iz)[(ix - 1) * NY + iy], 0.02f);
        }
      }
    }
  }
}

// Across an x-cyclic seam the neighbour lies next to the cell: with p = the column number the
// gradient in the low half of column 1 is (p(1) - p(4)) / 0.25 = -12, not the +4 of a
// neighbour a domain away.
TEST_F(Gas, TheNeighbourAcrossACyclicSeamIsNextToTheCell) {
  settings();
  LG[18] = true;
  x_cyclic();
  variables({var(1, "P1")});
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t iy = 1; iy <= NY; ++iy) slab(1, iz)[(ix - 1) * NY + iy] = static_cast<float>(ix);
    }
  }
  start_run();
  particle_at(1, 2, 1, 0.05f, 0.5f, 0.25f);
  ASSERT_EQ(TRKCOM.IXINT, NX);
  TWIN();
  EXPECT_NEAR(TRKCOM.GRADP[0], -12.0f, 1.0e-4f);
  EXPECT_NEAR(TRKCOM.GRADP[1], 0.0f, 1.0e-5f);
}

// A body-fitted grid flattened in z: the neighbour above has the same centre, the system is
// singular, and the gradient is 0, not infinite.
TEST_F(Gas, ASingularGradientSystemGivesNoGradient) {
  settings();
  LG[18] = true;
  body_fitted_grid(4, 3, 2, [](int32_t i, int32_t j, int32_t, float* p) {
    p[0] = 0.25f * static_cast<float>(i - 1);
    p[1] = static_cast<float>(j - 1) / 3.0f;
    p[2] = 0.0f;
  });
  variables({var(1, "P1")});
  fill_field(1, 3.0f);
  slab(1, 2)[5] = 9.0f;
  start_run();
  particle_at(2, 2, 1, 0.375f, 0.5f, 0.0f);
  TWIN();
  for (float g : TRKCOM.GRADP) {
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_EQ(g, 0.0f);
  }
}

TEST_F(Gas, PropertiesTemperatureAndScalars) {
  settings();
  variables({var(1, "P1"), var(12, "KE"), var(13, "EP"), var(14, "H1"), var(26, "VAPO"),
             var(27, "DEN1"), var(28, "VISL")});
  DEN1 = 27;
  VISL = 28;
  fill_field(1, 50.0f);
  fill_field(12, 0.3f);
  fill_field(13, 0.7f);
  fill_field(14, 3.0e5f);
  fill_field(26, 0.02f);
  fill_field(27, 1.1f);
  fill_field(28, 2.0e-5f);
  RG[89] = 1000.0f;  // gas specific heat
  RG[88] = 1000.0f;  // vapour specific heat
  PRESS0 = 1.0e5f;
  start_run();
  particle_at(2, 2, 1, 0.375f, 0.5f, 0.25f);
  TRKCOM.TPARTN = 280.0f;
  TWIN();
  const TrackerCommon& t = TRKCOM;
  EXPECT_EQ(t.DENGAS, 1.1f);
  EXPECT_EQ(t.GSENUL, 2.0e-5f);
  EXPECT_NEAR(t.TEMGAS, 300.0f, 1.0e-3f);
  EXPECT_EQ(t.GCONGS, 0.02f);
  EXPECT_EQ(t.GKINET, 0.3f);
  EXPECT_EQ(t.EPSILO, 0.7f);
  EXPECT_EQ(t.GASPRE, 1.0e5f + 50.0f);
  // With neither a temperature nor H1 stored the gas temperature is left as it was.
  SetUp();
  settings();
  start_run();
  particle_at(2, 2, 1, 0.375f, 0.5f, 0.25f);
  TRKCOM.TEMGAS = 123.0f;
  TWIN();
  EXPECT_EQ(TRKCOM.TEMGAS, 123.0f);
  EXPECT_EQ(TRKCOM.DENGAS, 1.2f);
  EXPECT_EQ(TRKCOM.GSENUL, 1.5e-5f);
}

TEST_F(Gas, MissingOrUselessPropertiesStopTheRun) {
  struct Case {
    const char* what;
    std::function<void(Gas&)> set;
    const char* line;
  };
  const Case cases[] = {
      {"no density", [](Gas&) { RHO1 = 0.0f; }, "RHO of the cont. phase is not available"},
      {"no viscosity", [](Gas&) { ENUL = -1.0f; }, "ENUL of the cont. phase is not available"},
      {"a viscosity of 0", [](Gas&) { ENUL = 0.0f; }, "ENUL of the cont. phase is not available"},
      {"a density field of 0 at the particle",
       [](Gas& c) {
         c.variables({Gas::var(27, "DEN1")});
         DEN1 = 27;
         Gas::fill_field(27, 1.2f);
         Gas::slab(27, 1)[(2 - 1) * NY + 2] = 0.0f;
       },
       " Variable: Gas density (DEN1) at cell (   2,   2,   1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    c.set(*this);
    start_run();
    particle_at(2, 2, 1, 0.375f, 0.5f, 0.25f);
    EXPECT_THROW(TWIN(), ProgramStop);
    EXPECT_TRUE(messages_have(c.line)) << c.line;
  }
}

// Near a body-fitted wall the normal part of the gas velocity falls with the distance to the
// wall; within a tenth of the cell the particle counts as next to it.
TEST_F(Gas, NearWallCorrectionOfBodyFittedGrids) {
  settings();
  sheared_box(0.0f, 0.0f);
  start_run();
  particle_at(2, 1, 1, 0.375f, 0.01f, 0.25f);  // 0.06 of the cell from the south wall
  FACECH(2, 1, 1);
  TrackerCommon& t = TRKCOM;
  t.UCPARN = 0.0f;
  t.VCPARN = -1.0f;  // towards the wall: not sliding along it
  t.UCGASN = 1.0f;
  t.VCGASN = -2.0f;
  t.WCGASN = 0.0f;
  t.NEARWL = false;
  VLCLIP();
  EXPECT_TRUE(t.NEARWL);
  EXPECT_NEAR(t.VCGASN, -2.0f * 0.01f / (1.0f / 6.0f), 1.0e-5f);  // scaled by 0.06
  EXPECT_NEAR(t.UCGASN, 1.0f, 1.0e-6f);
  EXPECT_EQ(t.YCPARN, 0.01f);
}

}  // namespace
}  // namespace braxo
