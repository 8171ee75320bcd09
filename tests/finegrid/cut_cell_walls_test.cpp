// Wall terms of solid objects and cut planes (FGPBFR) on slab 2 of the 3 x 2 x 2 main grid of
// unit cells: laminar walls, the velocities' staggered share, the wall laws, symmetry patches.
#include "finegrid/cut_cell_walls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "finegrid/cut_cell_case.hpp"
#include "models/turbulence/wall_law.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "support/global_state.hpp"
#include "util/access/storage_access.hpp"
#include "support/slab_run.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using testing_support::Cut;

class CutWalls : public testing_support::CutCellCase {
 protected:
  static constexpr float kGammaL = 0.3f;  // laminar exchange coefficient of every cell
  static constexpr int32_t kSlabs = 2;

  void SetUp() override {
    CutCellCase::SetUp();
    testing_support::set_special_values();
    TINY = 1.0e-30f;
    IDMN = 1;
    IZ = IZSTEP = 2;
    NFM = NFMDOM[1];
    NY = NYDOM[1];
    NPHI = 15, NPHI2 = 30, NPHI3 = 45, NPHI4 = 60;
    DOMINI();
    L0IST = block(NPHI), L0ISL = block(NPHI), L0ST = block(2 * NPHI), L0SL = block(NPHI);
    const int32_t vars[] = {stdvar::U1, stdvar::V1, stdvar::W1, stdvar::KE, stdvar::EP,
                            stdvar::H1};
    std::vector<testing_support::SlabVariable> layout;
    for (int32_t v : vars) layout.push_back({v, "VAR", whole_field(0.0f), true});
    testing_support::lay_out_variables(layout);
    KSU = slab(0.0f), KAP = slab(0.0f), KGMLM = slab(kGammaL), KMULM = slab(1.0f);
    KGAM = slab(kGammaL);
    KXYDX = slab(1.0f), KXYDY = slab(1.0f), KXYDZ = slab(1.0f);
    ILTLS = 0;
    TURBON = false;
    VELCTY = false;
    for (int32_t v = 1; v <= NPHI; ++v) VARMIN[v] = -BOUND_OFF, VARMAX[v] = BOUND_OFF;
  }

  // A whole-field store of two slabs NFM apart, filled with v.
  static int32_t whole_field(float v) {
    const int32_t l = block(kSlabs * NFM);
    for (int32_t i = 1; i <= kSlabs * NFM; ++i) F[l + i] = v;
    return l;
  }
  static int32_t slab(float v) {
    const int32_t l = block(NXNYD[1]);
    for (int32_t j = 1; j <= NXNYD[1]; ++j) F[l + j] = v;
    return l;
  }
  static int32_t j_of(int32_t ix, int32_t iy) { return iy + (ix - 1) * NYDOM[1]; }
  static void solid(int32_t ix, int32_t iy, int32_t iz) { set_bit(1, cell(1, ix, iy, iz), 13); }
  static std::vector<float> slab_values(int32_t l) {
    return std::vector<float>(&F[l + 1], &F[l + 1 + NXNYD[1]]);
  }
  // Runs FGPBFR for variable n (a velocity when `velocity`), returning whether it acted.
  static bool run(int32_t n, bool velocity) {
    const ScopedWord<int32_t> var(INDVAR, n);
    const ScopedWord<Logical> vel(VELCTY, Logical(velocity));
    return FGPBFR(n);
  }
};

// Scalar ILTLS in a laminar run, one solid cell (2,1) and two cut cells: every wall face is
// Gamma A/(d + TINY) with d half the width; a cut cell adds its cut plane (area word 10, distance
// word 12) whatever its neighbours; a face of no fluid area is no wall.
TEST_F(CutWalls, LaminarWallsOfSolidNeighboursAndCutPlanes) {
  solid(2, 1, 2);
  add(1, {3, 2, 2, 0.5f, {0.0f, 0.0f, 1.0f}, 4});  // cut plane area 1.0, distance 0.3
  add(1, {3, 1, 2, 0.0f, {0.0f, 0.0f, 1.0f}, 4});  // faces closed: only its cut plane
  ILTLS = stdvar::H1;
  const int32_t phi = L0F(stdvar::H1);
  for (int32_t j = 1; j <= 6; ++j) F[phi + j] = static_cast<float>(j);
  ASSERT_TRUE(run(stdvar::H1, false));
  const float wall = kGammaL * 1.0f / 0.5f, plane = kGammaL * 1.0f / 0.3f;
  // By slab index: (1,1) east wall; (1,2) none; (2,1) solid; (2,2) south wall;
  // (3,1) cut plane only; (3,2) cut plane, its west face (half open) borders fluid.
  const std::vector<float> ap = {wall, 0.0f, 0.0f, wall, plane, plane};
  EXPECT_EQ(slab_values(KAP), ap);
  for (int32_t j = 1; j <= 6; ++j) EXPECT_FLOAT_EQ(F[KSU + j], -ap[j - 1] * F[phi + j]) << j;
}

// U1 with a solid cell at (3,1) and the domain sliding at 0.4 along x: the wall term uses
// phi - Vw and half the wall (f = 0.5); the velocity west of the cell shares it, twice over when
// the wall is the face the velocity sits on; W1's share would lie in the slab below: none.
TEST_F(CutWalls, VelocitiesShareTheirWallsWithTheStaggeredNeighbour) {
  solid(3, 1, 2);
  VSLIDE[1][3] = VSLIDE[1][4] = 0.4f;
  const int32_t u = L0F(stdvar::U1);
  for (int32_t j = 1; j <= 6; ++j) F[u + j] = 1.0f;
  ASSERT_TRUE(run(stdvar::U1, true));
  const float t = kGammaL * 0.5f * 1.0f / 0.5f;  // one wall face of unit area, d = 0.5
  // (2,1) has its east face on the solid: its own t, and 2t for (1,1) west of it. (3,2) has a
  // south wall: t, and t for (2,2).
  const std::vector<float> ap = {2 * t, 0.0f, t, t, 0.0f, t};
  EXPECT_EQ(slab_values(KAP), ap);
  for (int32_t j = 1; j <= 6; ++j) EXPECT_FLOAT_EQ(F[KSU + j], -ap[j - 1] * 0.6f) << j;

  std::fill(&F[KAP + 1], &F[KAP + 7], 0.0f);
  solid(1, 2, 1);  // a low wall under (1,2), the face W sits on below
  ASSERT_TRUE(run(stdvar::W1, true));
  const std::vector<float> w_ap = {0.0f, t, t, 0.0f, 0.0f, t};  // only the cells' own terms
  EXPECT_EQ(slab_values(KAP), w_ap);
}

// The wall laws of a turbulent run: TLPX1 at Re = 0.05 gives s = 1/Re = 20; TLPX3 at rest with
// k = 0 stays finite; TLPX2 fixes EP at the wall cell whatever the other walls added.
TEST_F(CutWalls, WallLawsOfATurbulentRun) {
  TURBON = true;
  CMUCD = 0.09f, CD = 0.1643f, AK = 0.41f, EWAL = 8.6f;
  solid(2, 1, 2);
  // Cell (1,1): east wall, parallel components V and W; |V| = 0.1 with nu = 1 and d = 0.5.
  F[L0F(stdvar::V1) + j_of(1, 1)] = 0.1f;
  {
    const ScopedWord<float> law(WALLCO, TLPX1);
    ASSERT_TRUE(run(stdvar::U1, true));
    // Re = 0.05, s = 20: T = Re s Gamma f A/d = Gamma.
    EXPECT_FLOAT_EQ(F[KAP + j_of(1, 1)], kGammaL);
  }
  std::fill(&F[KAP + 1], &F[KAP + 7], 0.0f);
  std::fill(&F[KSU + 1], &F[KSU + 7], 0.0f);
  // At rest with turbulence energy: the law's division by the speed must stay finite.
  F[L0F(stdvar::V1) + j_of(1, 1)] = 0.0f;
  for (int32_t j = 1; j <= 6; ++j) F[L0F(stdvar::KE) + j] = 1.0f;
  {
    const ScopedWord<float> law(WALLCO, TLPX3);
    ASSERT_TRUE(run(stdvar::U1, true));
    for (int32_t j = 1; j <= 6; ++j) {
      EXPECT_TRUE(std::isfinite(F[KAP + j])) << j;
      EXPECT_TRUE(std::isfinite(F[KSU + j])) << j;
    }
  }
  {
    const ScopedWord<float> law(WALLCO, TLPX2);
    F[L0F(stdvar::V1) + j_of(1, 1)] = 2.0f;
    ASSERT_TRUE(run(stdvar::EP, false));
    const int32_t j = j_of(1, 1);
    EXPECT_EQ(F[KAP + j], 1.1f * FIXVAL);
    EXPECT_EQ(F[KSU + j], 0.0f);
    float e = EWAL;
    const float re = (0.5f * 2.0f + TINY) / (1.0f + TINY);
    const float s = WFSOLV(re, ISKINA + 5, ISKINB, false, 0.0f, e);
    const float kw = std::pow(CMUCD + TINY, -0.5f) * s * 4.0f;
    EXPECT_FLOAT_EQ(F[L0F(stdvar::EP) + j], CD * std::pow(kw, 1.5f) / (AK * 0.5f));
  }
}

// A "SYM " patch normal to x couples U1 at its cells: T = A Gamma/(d + 1E-16) with d the full
// width, the WEST form with the cell's own velocity, the EAST form with the one west of it.
// Variables other than ILTLS, KE, EP and the velocities are left to COMP.
TEST_F(CutWalls, SymmetryPatchesAndVariablesLeftAlone) {
  I0PAT = block(40);
  NUMPAT = 0;
  testing_support::append_patch_record("SYM     ", 3, {2, 2, 1, 2, 1, 2, 1, 1});  // WEST
  testing_support::append_patch_record("SYM E   ", 2, {3, 3, 2, 2, 2, 2, 1, 1});  // EAST
  testing_support::append_patch_record("SYMX    ", 3, {1, 1, 1, 1, 1, 2, 1, 1});  // not SYM
  const int32_t u = L0F(stdvar::U1);
  for (int32_t j = 1; j <= 6; ++j) F[u + j] = static_cast<float>(j);
  ASSERT_TRUE(run(stdvar::U1, true));
  const float t = 1.0f * kGammaL / 1.0f;
  const std::vector<float> ap = {0.0f, 0.0f, t, t, 0.0f, t};
  EXPECT_EQ(slab_values(KAP), ap);
  EXPECT_FLOAT_EQ(F[KSU + j_of(2, 1)], -t * F[u + j_of(2, 1)]);
  EXPECT_FLOAT_EQ(F[KSU + j_of(3, 2)], -t * F[u + j_of(2, 2)]);
  EXPECT_EQ(IXF, 3);  // the range of the last symmetry patch treated
  EXPECT_EQ(IYL, 2);

  solid(2, 1, 2);
  std::fill(&F[KAP + 1], &F[KAP + 7], 0.0f);
  EXPECT_FALSE(run(stdvar::H1, false));
  EXPECT_FALSE(run(stdvar::P1, false));
  EXPECT_EQ(slab_values(KAP), std::vector<float>(6, 0.0f));
}

}  // namespace
}  // namespace braxo
