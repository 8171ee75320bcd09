// Neighbour values of the polar velocities, the centrifugal force of the radial velocity, the
// convective pressure work of a face and the slab-wise diffusion print, on slabs of a few cells.
#include <gtest/gtest.h>

#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/neighbour_coefficients.hpp"
#include "assembly/neighbour_words.hpp"
#include "neighbour_case.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using namespace testing_support;

class NeighbourValues : public NeighbourCase {
 protected:
  // Variable n classified, the neighbour-value slabs where the lateral routines put them.
  void prepare(int32_t n, int32_t ndirec) {
    classify(n, kDiffusion * kFirstPhase * kSource);
    NDIREC = ndirec;
    neighbour_pointers.necp = KD8;
    neighbour_pointers.necm = KD7;
  }
};

TEST_F(NeighbourValues, PressureTakesThePlainNeighbourValues) {
  lay_out_grid(1, 3, 1, true);
  prepare(1, 1);
  set(MVAR, {1.0f, 2.0f, 4.0f});
  CENCOR(1, false);
  expect_slab(KD8, {2.0f, 4.0f, 1.0f}, "north");
  expect_slab(KD7, {4.0f, 1.0f, 2.0f}, "south");
  expect_slab(KSU, {0.0f, 0.0f, 0.0f}, "su");
}

TEST_F(NeighbourValues, AngularVelocityWithOneColumnScalesItsNeighboursByTheRadius) {
  lay_out_grid(1, 3, 1, true);
  prepare(3, 1);
  set(KXYR, {1.0f, 2.0f, 4.0f});
  set(MVAR, {1.0f, 3.0f, 5.0f});
  CENCOR(3, false);
  // U(i+1)*R(i+1)/R(i) and U(i-1)*R(i-1)/R(i), cyclically over the slab.
  expect_slab(KD8, {6.0f, 10.0f, 0.25f}, "north");
  expect_slab(KD7, {20.0f, 0.5f, 1.5f}, "south");
}

TEST_F(NeighbourValues, AngularVelocityEastIsRotatedByTheRadialVelocityAtTheFace) {
  lay_out_grid(2, 1, 1, true);
  XCYCLE = true;
  prepare(3, 3);
  set(KXYR, {2.0f, 2.0f});
  set(KXYDX, {1.0f, 3.0f});
  set(L0F(5), {4.0f, 8.0f});
  set(MVAR, {1.0f, 2.0f});
  CENCOR(3, false);
  // One row: t = V(c)*DX(c)/R(c) = 2 (column 1) and 12 (column 2); column c's west value is
  // U(w) - t, column w's east value U(c) + t.
  expect_slab(KD7, {2.0f - 2.0f, 1.0f - 12.0f}, "west");
  expect_slab(KD8, {2.0f + 12.0f, 1.0f + 2.0f}, "east");
}

TEST_F(NeighbourValues, RadialVelocityGainsTheCentrifugalForce) {
  lay_out_grid(1, 3, 1, true);
  prepare(5, 1);
  set(KD2, {2.0f, 4.0f, 8.0f});
  set(KXYRV, {1.0f, 2.0f, 4.0f});
  set(L0F(3), {1.0f, 3.0f, 5.0f});
  set(MVAR, {0.0f, 0.0f, 0.0f});
  make_solid(1, 1, 2);
  CENCOR(5, false);
  // One column: 0.25*mass*(U(i) + U(i+1))^2/RV in rows 1..NY-1 that are not solid.
  expect_slab(KSU, {0.25f * 2.0f * 16.0f / 1.0f, 0.0f, 0.0f}, "su");

  // Two columns: the force of face i goes to the cell upstream of the mean angular velocity:
  // to its east neighbour when that is >= 0, else to the cell itself.
  fresh_state();
  lay_out_grid(2, 2, 1, true);
  prepare(5, 1);
  FILLNXY(KD2, 1.0f);
  FILLNXY(KXYRV, 2.0f);
  set(L0F(3), {2.0f, 2.0f, -2.0f, -2.0f});
  CENCOR(5, false);
  expect_slab(KSU, {0.0f, 0.0f, 4.0f, 0.0f}, "su");
  // With the direction east the radial velocity takes the plain values only.
  prepare(5, 3);
  CENCOR(5, false);
  expect_slab(KSU, {0.0f, 0.0f, 0.0f, 0.0f}, "east");
}

TEST_F(NeighbourValues, PressureWorkFlowsOnlyOutOfCellsWithOutflow) {
  lay_out_grid(3, 1, 1);
  classify(kScalar, kDiffusion * kFirstPhase);
  SELREF = true;
  const int64_t entry = static_cast<int64_t>(L0TTFL) + solved_entry(kScalar);
  F[entry] = 0.0f;
  set(KRHO1, {2.0f, 4.0f, 8.0f});
  set(L0F(1), {10.0f, 6.0f, 1.0f});
  set(KD4, {1.0f, -1.0f, 0.0f});
  HUNIT = 1.0f;
  PWKFLX(KSU, 3, KD4, KRHO1, L0F(1));
  // Cell 1 only: (P1 - P2)*C*HUNIT/rho(east neighbour) = 4*1/4.
  expect_slab(KSU, {1.0f, 0.0f, 0.0f}, "su");
  EXPECT_FLOAT_EQ(F[entry], 1.0f);

  set(KD4, {0.0f, -1.0f, -2.0f});
  PWKFLX(KSU, 4, KD4, KRHO1, L0F(1));
  expect_slab(KSU, {1.0f, 0.0f, 0.0f}, "no outflow");
  EXPECT_FLOAT_EQ(F[entry], 1.0f);
}

TEST_F(NeighbourValues, TheSlabwiseDiffusionPrintNamesThePatchSlabAndDirection) {
  lay_out_grid(3, 1, 1);
  classify(kScalar, kDiffusion * kFirstPhase);
  set(MVAR, {1.0f, 2.0f, 4.0f});
  set(KAE, {1.0f, 0.5f, 0.0f});
  int32_t range = IXPRL;
  SLBDFP(3, KAE, KD7, 1, kScalar, NY, range, LUPRT);
  EXPECT_EQ(range, IXPRL);
  // (phi(i) - phi(i+1))*coefficient
  expect_slab(KD7, {-1.0f, -1.0f, 0.0f}, "fluxes");
  const auto lines = printed();
  EXPECT_EQ(count_lines(lines, "A group 12 patch exists for C1"), 1);
  EXPECT_EQ(count_lines(lines, " in the east      direction"), 1);
  EXPECT_EQ(count_lines(lines, "The slabwise diffusion coefficients are:"), 1);
  EXPECT_EQ(count_lines(lines, "The slabwise diffusion fluxes before solution are:"), 1);
}

}  // namespace
}  // namespace braxo
