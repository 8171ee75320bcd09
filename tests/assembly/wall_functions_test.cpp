// STEGWF on a row of three cells whose middle cell is solid: the resistance corrections of the
// east faces of both fluid neighbours with the smooth-pipe law, laminar at small wall Reynolds
// numbers and 0.0395*Re^-0.25 at large ones.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/wall_functions.hpp"
#include "assembly_case.hpp"
#include "props/turbulence_constants.hpp"
#include "util/scoped_word.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::close;

constexpr int kScalar = 16;

class WallFunctions : public testing_support::AssemblyCase {
 protected:
  void SetUp() override {
    AssemblyCase::SetUp();
    BrxdatRun run = flow_run(3, 1, 1);
    add_variable(run, 12, "KE", 6);
    add_variable(run, 13, "EP", 6);
    add_variable(run, kScalar, "C1", 6);
    lay_out_case(run);
    GEOM();
    go_to_slab(1);
    ASSERT_GT(KGMLM, 0);
    ASSERT_GT(KMULM, 0);
    // Cell 2 solid: the east face of cell 1 and the west face of cell 3 border it.
    set_word_int(int64_t{L0FACZ} + 1, 1 << 3);
    set_word_int(int64_t{L0FACZ} + 2, 1 << 13);
    set_word_int(int64_t{L0FACZ} + 3, 1 << 4);
    SOLIDM = true;
    FDFSOL = true;  // the tangential speed is |W| of the cell
    INDVAR = MPHI = kScalar;
    PRNDTL[kScalar] = 1.0f;
    PRT[kScalar] = 1.0f;
    WALLCO = TLPX - 10.0f;  // law 1
    NDIREC = 3;
    NDIR = 0;
    FILLNXY(KGMLM, kGammaL);
    FILLNXY(KGAM, kGamma);
    FILLNXY(KAE, 0.0f);
  }

  // The correction of the face of cell ix, for speed w and kinematic viscosity nu.
  static float run_law(float w, float nu) {
    FILLNXY(KMULM, nu);
    FILLNXY(L0F(7), w);
    STEGWF(KAE, KXYDX, KXYDXG);
    return cell(KAE, 1, 1);
  }

  static float expected(float w, float nu, float dist) {
    const float re = dist * w / nu;
    float s = 1.0f / (TINY + re);
    if (re > 0.1f) s = std::max(0.0395f * std::pow(re, -0.25f), s);
    return dist / (TINY + kGamma) - dist / (TINY + re * s * kGammaL);
  }

  static constexpr float kGammaL = 0.5f, kGamma = 0.8f;
};

TEST_F(WallFunctions, SmoothPipeLawKeepsTheLaminarConductanceAtSmallReynoldsNumbers) {
  const float dist = 0.5f * cell(KXYDX, 1, 1);
  struct Case {
    float w, nu;
  } cases[] = {{0.01f, 0.1f}, {100.0f, 0.001f}};
  for (const Case& c : cases) {
    const float a1 = run_law(c.w, c.nu);
    EXPECT_TRUE(close(a1, expected(c.w, c.nu, dist), 1e-5f)) << c.w << ": " << a1;
    // The west wall of cell 3 is the east face of the solid cell 2.
    EXPECT_TRUE(close(cell(KAE, 2, 1), expected(c.w, c.nu, 0.5f * cell(KXYDX, 3, 1)), 1e-5f));
    EXPECT_EQ(cell(KAE, 3, 1), 0.0f);
  }
  // Laminar: the wall-function resistance is the laminar half-cell one.
  EXPECT_TRUE(close(run_law(0.01f, 0.1f), dist / kGamma - dist / kGammaL, 1e-4f));
}

// The log law from the turbulence energy: the scalar's resistance from its Stanton number, and
// EP fixed at the wall cell.
TEST_F(WallFunctions, LogLawFromTheTurbulenceEnergy) {
  WALLCO = TLPX - 30.0f;  // law 3
  const ScopedWord keep_cmucd(CMUCD, 0.09f), keep_cd(CD, 0.1643f), keep_ak(AK, 0.41f),
      keep_ewal(EWAL, 8.6f);
  VARMIN[13] = -1.0e20f;
  VARMAX[13] = 1.0e20f;
  const float k = 4.0f, w = 3.0f, nu = 1.0e-3f;
  FILLNXY(L0F(12), k);
  const float dist = 0.5f * cell(KXYDX, 1, 1);
  const float c4 = std::pow(0.09f, 0.25f);
  const float y = c4 * 8.6f * std::sqrt(k) * dist / nu;
  const float lg = std::log(y + 1.01f);
  const float re = dist * w / nu;
  float st = std::max(c4 * 0.41f * std::sqrt(k) / (w * lg), 1.0f / re);
  st = std::max(st, 1.0f / re);
  EXPECT_TRUE(close(run_law(w, nu), dist / kGamma - dist / (re * st * kGammaL), 1e-4f));

  INDVAR = MPHI = 13;
  FILLNXY(KAP, 0.0f);
  FILLNXY(KSU, 5.0f);
  run_law(w, nu);
  const float eps = std::pow(std::sqrt(0.09f) * k, 1.5f) * lg / (2.0f * 0.41f * dist);
  EXPECT_TRUE(close(cell(L0F(13), 1, 1), eps, 1e-4f)) << cell(L0F(13), 1, 1);
  EXPECT_EQ(cell(KAP, 1, 1), 1.1f * FIXVAL);
  EXPECT_EQ(cell(KSU, 1, 1), 0.0f);
  EXPECT_EQ(cell(KSU, 2, 1), 5.0f);  // the solid cell is no wall cell
}

// Limits at their defaults, -1.0E10 and 1.0E10, are no limits (as in CLIPNXY): a wall value of EP
// beyond them is fixed as the law gives it.
TEST_F(WallFunctions, DefaultLimitsLeaveTheWallValue) {
  WALLCO = TLPX - 30.0f;  // law 3
  const ScopedWord keep_cmucd(CMUCD, 0.09f), keep_cd(CD, 0.1643f), keep_ak(AK, 0.41f),
      keep_ewal(EWAL, 8.6f);
  VARMIN[13] = -1.0e10f;
  VARMAX[13] = 1.0e10f;
  FILLNXY(L0F(12), 1.0e8f);  // k of 1E8 gives an EP near 1E14
  INDVAR = MPHI = 13;
  run_law(3.0f, 1.0e-3f);
  EXPECT_GT(cell(L0F(13), 1, 1), 1.0e12f);
  EXPECT_EQ(cell(KAP, 1, 1), 1.1f * FIXVAL);
}

TEST_F(WallFunctions, NothingAcrossTheVelocitysOwnDirectionOrWithoutSolids) {
  NDIR = 3;
  EXPECT_EQ(run_law(100.0f, 0.001f), 0.0f);
  NDIR = 0;
  SOLIDM = false;
  EXPECT_EQ(run_law(100.0f, 0.001f), 0.0f);
}

}  // namespace
}  // namespace braxo
