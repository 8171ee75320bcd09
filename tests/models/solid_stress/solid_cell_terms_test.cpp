// STRZCN, STRAPD and STRFLX: the displacement cells lose convection, transient and false-time-
// step terms; the solid cells' continuity equation becomes the volumetric relation.
#include <gtest/gtest.h>

#include <set>

#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "rundata/blocks.hpp"
#include "solid_slab.hpp"

namespace braxo::testing_support {
namespace {

namespace ss = solid_stress;

class SolidCellTerms : public SolidSlab {};

// Each case marks solid cells, runs both routines over stores holding 0.5 i and names the cells
// that should be cleared. Indices run along y first, three to a column, so the east neighbour is i
// + 3 and the north one i + 1. That makes the edges delicate: with cell(2, 1) = 4 solid, index 3
// is cell(1, 3), a last-row cell whose index successor is no real north neighbour, and it has to
// stay unchanged.
TEST_F(SolidCellTerms, DisplacementCellsOfEachStaggering) {
  struct Case {
    const char* what;
    // Selects the staggering: 3 looks east, 5 looks north, 7 looks at the next slab.
    int32_t mphi;
    bool xcycle;
    std::vector<int32_t> solid_here, solid_next;
    // Cells expected to lose their terms; the others must keep their filled value exactly.
    std::set<int32_t> qualifying;
  };
  const Case cases[] = {
      {"U1: the cell and its west neighbour", 3, false, {cell(2, 2)}, {}, {cell(1, 2), cell(2, 2)}},
      {"U1: the last column is not visited", 3, false, {cell(4, 1)}, {}, {cell(3, 1)}},
      {"U1 X-cyclic: the last column when solid itself", 3, true, {cell(4, 1)}, {},
       {cell(3, 1), cell(4, 1)}},
      {"U1 X-cyclic: the last column never by its east neighbour", 3, true, {cell(1, 3)}, {},
       {cell(1, 3)}},
      {"V1: the cell and its south neighbour", 5, false, {cell(2, 2)}, {},
       {cell(2, 1), cell(2, 2)}},
      {"V1: a last-row cell never by the next column's first", 5, false, {cell(2, 1)}, {},
       {cell(2, 1)}},
      {"W1: solid here, fluid under solid", 7, false, {cell(3, 3)}, {cell(1, 1)},
       {cell(3, 3), cell(1, 1)}},
      {"no solid: nothing changes", 5, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    fresh();
    XCYCLE = c.xcycle;
    for (int32_t i : c.solid_here) solid(IZ, {i});
    for (int32_t i : c.solid_next) solid(IZ + 1, {i});
    const int32_t a = store(41), b = store(42), cp = store(43), cm = store(44);
    for (int32_t l : {a, b, cp, cm}) fill(l, [](int32_t i) { return 0.5f * i; });
    STRAPD(c.mphi, a, b, NX, NY, NXNY, false);
    STRZCN(c.mphi, cp, cm, NY, NXNY, false);
    for (int32_t i = 1; i <= kNxny; ++i) {
      const bool q = c.qualifying.count(i) > 0;
      // The transient coefficient becomes 1E-20, not 0; the convection 0.
      EXPECT_EQ(F[a + i], q ? 1.0E-20f : 0.5f * i) << c.what << " cell " << i;
      EXPECT_EQ(F[b + i], q ? 1.0E-20f : 0.5f * i) << c.what << " cell " << i;
      EXPECT_EQ(F[cp + i], q ? 0.0f : 0.5f * i) << c.what << " cell " << i;
      EXPECT_EQ(F[cm + i], q ? 0.0f : 0.5f * i) << c.what << " cell " << i;
    }
    // The loop above sees only cells 1 to NX*NY, so a write past either end of a store would show
    // only here.
    for (int32_t l : {a, b, cp, cm}) EXPECT_TRUE(sentinels_intact(l)) << c.what;
  }
  // Without a second slab only the first changes.
  fresh();
  solid(IZ, {cell(2, 2)});
  const int32_t a = store(41);
  fill(a, [](int32_t) { return 1.0f; });
  // The second location is 0, which has to be taken as absent: writing at F[0 + i] would hit
  // unrelated words.
  STRAPD(5, a, 0, NX, NY, NXNY, false);
  EXPECT_EQ(F[a + cell(2, 2)], 1.0E-20f);
}

// One solid cell with a known state around it, from which the tests rebuild the expected source in
// double precision.
class SolidContinuity : public SolidSlab {
 protected:
  const int32_t ap = store(41), su = store(42), mn = store(43);
  // Index 5, away from the edges: its neighbours 2, 8, 4 and 6 are all real cells.
  const int32_t s = cell(2, 2);  // a solid cell among fluid cells
  void SetUp() override {
    SolidSlab::SetUp();
    fill(ap, [](int32_t) { return 7.0f; });
    fill(su, [](int32_t) { return 0.5f; });
    fill(mn, [](int32_t) { return 3.0f; });
    // Velocities vary with slab as well as cell because the low face reads W1 one slab down: for
    // cell 5 that is 0.10 in slab 1 against 0.05 in slab 2.
    for (int32_t iz = 1; iz <= kNz; ++iz) {
      fill_var(kU1, [=](int32_t i) { return 0.01f * i + 0.1f * iz; }, iz);
      fill_var(kV1, [=](int32_t i) { return -0.02f * i + 0.2f * iz; }, iz);
      fill_var(kW1, [=](int32_t i) { return 0.03f * i - 0.05f * iz; }, iz);
    }
    fill_var(kP1, [](int32_t i) { return 100.0f + i; });
    fill_var(kEpst, [](int32_t i) { return 1.0e-4f * i; });
    solid(IZ, {s});
    slabs_with_solid(false, true, false);
  }
  // Outflow through a cell's own faces. West and south inflows are the same functions taken at i -
  // kNy and i - 1.
  double flux_e(int32_t i) { return double(at(kU1, i)) * F[IAEX + i]; }
  double flux_n(int32_t i) { return double(at(kV1, i)) * F[IANY + i]; }
  double flux_h(int32_t i) { return double(at(kW1, i)) * F[IAHZ + i]; }
  double flux_l(int32_t i) { return double(at(kW1, i, IZ - 1)) * F[KARL + i]; }
};

TEST_F(SolidContinuity, SolidCellAmongFluid) {
  STRFLX(ap, su, mn);
  const double q = 0.4 * F[IVOL + s];
  // With EPST = 5E-4 and P1 = 105 the bracket is 0.00325 - 105 = -104.99675, so the EPST share is
  // small and needs a tight tolerance to show.
  const double expected = 0.5 + (6.5 * at(kEpst, s) - at(kP1, s)) * q - flux_e(s) - flux_n(s) -
                          flux_h(s) + flux_l(s) + flux_e(s - kNy) + flux_n(s - 1);
  EXPECT_TRUE(near(F[ap + s], q));
  EXPECT_EQ(F[mn + s], 0.0f);
  EXPECT_TRUE(near(F[su + s], expected, 1e-5)) << F[su + s] << " " << expected;
  // Fluid cells sharing a face with s must not change either.
  for (int32_t i = 1; i <= kNxny; ++i) {
    if (i == s) continue;
    EXPECT_EQ(F[ap + i], 7.0f) << i;
    EXPECT_EQ(F[su + i], 0.5f) << i;
    EXPECT_EQ(F[mn + i], 3.0f) << i;
  }
  // Without the temperature EPST is not present: s = -q P1.
  fresh();
  ITEM1 = 0;
  STRFLX(ap, su, mn);
  EXPECT_TRUE(near(F[su + s], 0.5 - at(kP1, s) * q - flux_e(s) - flux_n(s) - flux_h(s) +
                                  flux_l(s) + flux_e(s - kNy) + flux_n(s - 1), 1e-5));
}

TEST_F(SolidContinuity, SolidNeighboursPassTheirOutflowOn) {
  // Two solid cells side by side in x: the east one receives the west one's east flux.
  solid(IZ, {s + kNy});
  STRFLX(ap, su, mn);
  const double q = 0.4 * F[IVOL + s + kNy];
  const int32_t e = s + kNy;
  // flux_e(s) is added here and subtracted in the source of s, so the shared face balances.
  const double expected = 0.5 + (6.5 * at(kEpst, e) - at(kP1, e)) * q - flux_e(e) - flux_n(e) -
                          flux_h(e) + flux_l(e) + flux_e(s) + flux_n(e - 1);
  EXPECT_TRUE(near(F[su + e], expected, 1e-5));
}

TEST_F(SolidContinuity, NoSolidAroundChangesNothing) {
  // Cell s is still marked solid; the slab flags alone must stop the routine.
  slabs_with_solid(false, false, false);
  STRFLX(ap, su, mn);
  for (int32_t i = 1; i <= kNxny; ++i) EXPECT_EQ(F[su + i], 0.5f);
}

TEST_F(SolidContinuity, DilatationFormulation) {
  LSG57 = true;
  // A nonzero start value shows that fluid cells are really reset to 0.
  fill_var(kDila, [](int32_t) { return 9.0f; });
  STRFLX(ap, su, mn);
  // The dilatation is the net outflow over the volume (once, not twice).
  const double out = flux_e(s) - flux_e(s - kNy) + flux_n(s) - flux_n(s - 1) + flux_h(s) -
                     flux_l(s);
  EXPECT_TRUE(near(at(kDila, s), out / F[IVOL + s], 1e-5));
  EXPECT_EQ(F[ap + s], 1.0E15f);
  // P1 is set directly, 1.3 / 0.7 * 5E-4 = 9.29E-4 in place of 105, and the 1E15 diagonal dwarfs
  // the 0.5 source.
  EXPECT_TRUE(near(at(kP1, s), 1.3 / 0.7 * at(kEpst, s), 1e-6));
  for (int32_t i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(F[su + i], 0.5f);
    EXPECT_EQ(F[mn + i], 3.0f);
    // The source and mn checks come before this skip because they hold for the solid cell too.
    if (i == s) continue;
    EXPECT_EQ(at(kDila, i), 0.0f);
    EXPECT_EQ(F[ap + i], 7.0f);
    EXPECT_EQ(at(kP1, i), 100.0f + i);
  }
  // Without EPST P1 keeps its value; AP is still fixed.
  fresh();
  LSG57 = true;
  ITEM1 = 0;
  STRFLX(ap, su, mn);
  EXPECT_EQ(at(kP1, s), 100.0f + s);
  EXPECT_EQ(F[ap + s], 1.0E15f);
}

}  // namespace
}  // namespace braxo::testing_support
