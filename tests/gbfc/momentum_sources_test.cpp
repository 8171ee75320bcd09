// Boundary conditions and sources of the Cartesian components of the collocated method, and the
// per-variable solution's road for the grid-direction velocities and the pressure.
#include <gtest/gtest.h>

#include <cmath>

#include "util/messages/stop.hpp"
#include "gbfc/boundary_sources.hpp"
#include "gbfc/collocated_entries.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/linear_solver.hpp"
#include "gbfc/momentum_sources.hpp"
#include "gbfc/variable_solution.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::box;
using testing_support::turned;

constexpr int32_t kVal = 26000000, kSystem = 26001000, kStore = 26010000;

class GbfsMomentumSources : public testing_support::Gbfs {
 protected:
  void TearDown() override {
    XCYCLE = false;
    KZXCY = 0;
    testing_support::Gbfs::TearDown();
  }
  void run(int32_t nx, int32_t ny, int32_t nz, const testing_support::CornerFunction& corners) {
    grid_with(nx, ny, nz, corners);
    flow_variables(true);
    IUC1 = 11, IVC1 = 12, IWC1 = 13;
  }
  // The one COVAL table: entries (variable, coefficient, value) of patch ip.
  static void covals(int32_t ip, std::initializer_list<std::array<float, 3>> entries) {
    int32_t q = I0PAT + 10 * NUMPAT;
    const int32_t first = q;
    for (int32_t w = 1; w <= NPHI; ++w) I0PHCL[w] = 0;
    NPATCV = 10 * NUMPAT + 4 * static_cast<int32_t>(entries.size());
    for (int32_t w = 1; w <= NPHI; ++w) I0PHCV[w] = I0PAT + NPATCV;
    for (const auto& e : entries) {
      const int32_t v = static_cast<int32_t>(e[0]);
      I0PHCV[v] = q;
      I0PHCL[v] = 4;
      F[q + 1] = static_cast<float>(ip), F[q + 2] = e[1], F[q + 3] = e[2], F[q + 4] = 0.0f;
      q += 4;
    }
    (void)first;
  }
  static void own_system() {
    int32_t l = kSystem;
    for (int32_t* p : {&gbls.K3AN, &gbls.K3AS, &gbls.K3AE, &gbls.K3AW, &gbls.K3AH, &gbls.K3AL,
                       &gbls.K3AP, &gbls.K3SU}) {
      *p = l;
      std::fill(&F[l], &F[l + 200], 0.0f);
      l += 200;
    }
  }
};

// A WEST inlet with u = (2, 0, 0) and density 1.2: the pressure equation's inflow 2.4 per unit
// area; a density that is not positive stops with the three lines and code 2.
TEST_F(GbfsMomentumSources, InletConditions) {
  run(3, 2, 1, box(1.0f, 1.0f, 1.0f));
  const int32_t ip = patch("BFCIN", TYPE_EAST + 1 /* WEST */, {1, 1, 1, 2, 1, 1});
  covals(ip, {{14, 1.0f, 2.0f}});
  start_method();
  VAL = -kVal;
  IREG = ip, IZSTEP = 1, IXF = 1, IXL = 1, IYF = 1, IYL = 2;
  CURPAT = "BFCIN";
  RHO1 = 1.2f, BFCA = 0.0f;
  INDVAR = 1;
  IGR = 13, ISC = 15;
  GXGBFS();
  EXPECT_NEAR(F[kVal + 1], 2.4f, 1e-5);
  EXPECT_NEAR(F[kVal + 2], 2.4f, 1e-5);
  for (float rho : {0.0f, -2.0f}) {
    RHO1 = rho;
    try {
      BFSBC();
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& s) {
      EXPECT_EQ(s.code, 2);
    }
    EXPECT_TRUE(shown("INLET DENSITY NOT SET IN GXBFC:")) << shown_lines();
    EXPECT_TRUE(shown("PATCH")) << shown_lines();
    EXPECT_TRUE(shown("PHASE")) << shown_lines();
  }
}

// A rotating wall: Gamma 0.01, area 1, thickness 0.5 give the coefficient 0.04; a name that only
// begins "Rot" is no rotating wall.
TEST_F(GbfsMomentumSources, RotatingWall) {
  for (const char* name : {"rotor1", "Rotor1"}) {
    SCOPED_TRACE(name);
    NUMPAT = 0;
    run(2, 2, 1, box(1.0f, 0.5f, 1.0f));
    patch(name, TYPE_SWALL, {1, 1, 1, 1, 1, 1});
    start_method();
    own_system();
    gbst.GDIF = kStore;
    std::fill(&F[kStore], &F[kStore + 10], 0.01f);
    gbfs.GBRSGA = 0.0f;
    value(11, 1, 1, 1) = 1.0f;
    SLDBCU(11);
    const bool wall = name[0] == 'r';
    EXPECT_NEAR(F[gbls.K3AP + 1], wall ? 0.04f : 0.0f, 1e-7);
    EXPECT_NEAR(F[gbls.K3SU + 1], wall ? -0.04f : 0.0f, 1e-7);  // wall at rest, u = 1
  }
}

// The pressure-gradient force is -grad p V on a sheared grid with a linear pressure.
TEST_F(GbfsMomentumSources, PressureGradientForce) {
  const double s = std::tan(20.0 * 3.14159265358979 / 180.0);
  run(4, 4, 1, [s](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = static_cast<float>((i - 1) + s * (j - 1));
    p[1] = static_cast<float>(j - 1);
    p[2] = static_cast<float>(k - 1);
  });
  start_method();
  own_system();
  gbfs.lsg[2] = false;
  for (int32_t ix = 1; ix <= 4; ++ix)
    for (int32_t iy = 1; iy <= 4; ++iy) {
      float c[3];
      BFCENT(ix, iy, 1, gbfs_k(ix, iy, 1), c[0], c[1], c[2]);
      value(1, ix, iy, 1) = 3.0f * c[0] - 2.0f * c[1];
    }
  DPHDN(gbst.DPDI, FACE_E, 1);
  DPHDN(gbst.DPDJ, FACE_N, 1);
  APRSR(11);
  APRSR(12);
  const float v = item_at(VOLUME, 2, 3, 1);
  EXPECT_NEAR(F[gbls.K3SU + gbfs_k(2, 3, 1)], -3.0f * v + 2.0f * v, 1e-4);  // x then y added
}

// Without rotation between the cyclic ends and with Cartesian components the cyclic coupling
// leaves the store unchanged.
TEST_F(GbfsMomentumSources, CyclicCouplingWithoutRotation) {
  run(4, 2, 1, box(1.0f, 1.0f, 1.0f));
  XCYCLE = true;  // every slab x-cyclic
  KZXCY = kStore + 1000;
  F[KZXCY + 1] = 1.0f;
  start_method();
  own_system();
  for (int32_t ix = 1; ix <= 4; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) {
      value(11, ix, iy, 1) = 1.5f;
      value(14, ix, iy, 1) = 1.5f;  // UCRT
      F[gbls.K3AE + gbfs_k(ix, iy, 1)] = F[gbls.K3AW + gbfs_k(ix, iy, 1)] = 0.7f;
    }
  std::fill(&F[kStore], &F[kStore + 20], 0.25f);
  ADXCL(11, kStore, true);
  for (int32_t K = 1; K <= 8; ++K) EXPECT_NEAR(F[kStore + K], 0.25f, 1e-6) << K;
}

// SOLVBF: U1..W2 report 1.1 and clear one slab of the solution; the pressure without a solved
// Cartesian velocity clears the whole solution store and solves nothing.
TEST_F(GbfsMomentumSources, GridVelocitiesAndFirstPressureTurn) {
  run(3, 3, 1, box(1.0f, 1.0f, 1.0f));
  start_method();
  own_system();
  gbls.KBFPHI = kStore + 2000;
  L0TTRS = kStore;
  std::fill(&F[gbls.KBFPHI + 1], &F[gbls.KBFPHI + 10], 7.0f);
  INDVAR = 5;
  try { SOLVBF(); } catch (...) { ADD_FAILURE() << shown_lines(); throw; }
  EXPECT_FLOAT_EQ(F[L0TTRS + ISOLF(5)], 1.1f);
  EXPECT_EQ(F[gbls.KBFPHI + 9], 0.0f);
  std::fill(&F[gbls.KBFPHI + 1], &F[gbls.KBFPHI + 10], 7.0f);
  gbfs.GBVELS = false;
  INDVAR = 1;
  const float p = value(1, 2, 2, 1);
  try { SOLVBF(); } catch (...) { ADD_FAILURE() << shown_lines(); throw; }
  EXPECT_EQ(F[gbls.KBFPHI + 5], 0.0f);
  EXPECT_EQ(value(1, 2, 2, 1), p);
}

}  // namespace
}  // namespace braxo
