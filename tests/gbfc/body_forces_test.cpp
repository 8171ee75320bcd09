// Buoyancy, rotating-frame and swirl forces of the collocated method, by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "gbfc/body_forces.hpp"
#include "gbfc/collocated_entries.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/linear_solver.hpp"

namespace braxo {
namespace {

using testing_support::box;
using testing_support::turned;

constexpr int32_t kVal = 26000000, kDensity = 26001000, kSystem = 26002000;

class GbfsBodyForces : public testing_support::Gbfs {
 protected:
  // One unit cell centred at (cx, cy, 0) (nz cells along z), the Cartesian components stored.
  void cell(float cx, float cy, int32_t nz = 1) {
    grid_with(1, 1, nz, turned(box(1.0f, 1.0f, 1.0f), 0.0f, cx - 0.5f, cy - 0.5f, -0.5f));
    flow_variables(true);
    IUC1 = 11, IVC1 = 12, IWC1 = 13;
    start_method();
    VAL = -kVal;
    IZSTEP = 1;
    gbfs.lsg[2] = false;
    std::fill(&F[kVal], &F[kVal + 10], 99.0f);
  }
  // The group-13 call of the method for the current patch.
  static float source(const char* patch, int32_t section, int32_t var) {
    CURPAT = patch;
    INDVAR = var;
    IGR = 13;
    ISC = section;
    GXGBFS();
    return F[kVal + 1];
  }
};

// Gravity (0, -9.81, 0) in the Cartesian mode: -9.81 for VC1, 0 for UC1 and WC1; the density
// form gives 0 where the density equals BUOYD and where there is no density at all.
TEST_F(GbfsBodyForces, Buoyancy) {
  cell(0.0f, 0.0f);
  BUOYA = 0.0f, BUOYB = -9.81f, BUOYC = 0.0f;
  EXPECT_FLOAT_EQ(source("BUOY1", 13, 12), -9.81f);
  EXPECT_FLOAT_EQ(source("BUOY1", 13, 11), 0.0f);
  EXPECT_FLOAT_EQ(source("BUOY1", 13, 13), 0.0f);
  DEN1 = DEN2 = -kDensity;
  BUOYD = 1.2f;
  for (const float rho : {1.2f, 0.0f, 2.4f}) {
    F[kDensity + 1] = rho;
    const float v = source("BUOY1", 14, 12);
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(v, rho == 2.4f ? 0.5f * -9.81f : 0.0f);
  }
  IBUOYB = 2, IBUOYC = 0;
  EXPECT_FLOAT_EQ(source("BUOY1", 16, 11), 2.0f * -9.81f);
}

// omega 2 about z through the origin, the cell at (1, 0, 0) moving with (0, 1, 0): UC1 8, VC1 0;
// coinciding axis points give 0.
TEST_F(GbfsBodyForces, RotatingFrame) {
  cell(1.0f, 0.0f);
  value(15, 1, 1, 1) = 1.0f;  // VCRT
  ANGVEL = 2.0f;
  ROTAXA = ROTAYA = ROTAZA = 0.0f;
  ROTAXB = ROTAYB = 0.0f, ROTAZB = 1.0f;
  EXPECT_NEAR(source("ROTA", 13, 11), 8.0f, 1e-5);
  EXPECT_NEAR(source("ROTA", 13, 12), 0.0f, 1e-5);
  ROTAZB = 0.0f;
  EXPECT_EQ(source("ROTA", 13, 11), 0.0f);
}

// Swirl terms: a uniform radius adds nothing to UC1; a cell on the axis adds nothing either.
TEST_F(GbfsBodyForces, SwirlTerms) {
  for (float cx : {1.0f, 0.0f}) {
    SCOPED_TRACE(cx);
    cell(cx, 0.0f, 3);
    gbls.K3SU = kSystem;
    std::fill(&F[kSystem], &F[kSystem + 5], 0.0f);
    for (int32_t iz = 1; iz <= 3; ++iz) value(11, 1, 1, iz) = 3.0f, value(12, 1, 1, iz) = 0.5f;
    BFSCYL(11);
    for (int32_t iz = 1; iz <= 3; ++iz) EXPECT_EQ(F[kSystem + iz], 0.0f);
    RHO1 = 1.0f;
    gbfs.GBRHOT = false;
    if (gbst.GDIF) std::fill(&F[gbst.GDIF + 1], &F[gbst.GDIF + 4], 0.0f);
    BFSCYL(12);  // the centrifugal force rho w^2 / r V (no exchange coefficient)
    for (int32_t iz = 1; iz <= 3; ++iz) {
      EXPECT_TRUE(std::isfinite(F[kSystem + iz]));
      EXPECT_NEAR(F[kSystem + iz], cx == 0.0f ? 0.0f : 9.0f, 1e-4);
    }
  }
}

}  // namespace
}  // namespace braxo
