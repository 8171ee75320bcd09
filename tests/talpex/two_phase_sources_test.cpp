// The two-phase source options on a fabricated slab: GXLATG against the segment formula, the
// coefficient and value of GXDISP, the three schemes of GXIPST, and the relative speed FNVLSP
// with its caps, the x-cyclic seam and the faces on the domain boundary.
#include "talpex/two_phase_sources.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "control/auxiliary_indices.hpp"
#include "control/not_built.hpp"
#include "multiblock/unstructured_models.hpp"
#include "props/relative_speed.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "support/slab_run.hpp"
#include "talpex/library.hpp"

namespace braxo {
namespace {

class TwoPhaseSources : public testing_support::SlabRun {
 protected:
  static constexpr int32_t kVal = 16000, kCo = 16100, kOut = 16200;

  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 15;
    NPHI2 = 30;
    NPHI3 = 45;
    NPHI4 = 60;
    lay_out({{3, "U1", store(1), true},  {4, "U2", store(2), true},  {5, "V1", store(3), true},
             {6, "V2", store(4), true},  {7, "W1", store(5), true},  {8, "W2", store(6), true},
             {9, "R1", store(7), true},  {10, "R2", store(8), true}, {12, "KE", store(9), true},
             {13, "EP", store(10), true}, {14, "H1", store(11), true}, {15, "H2", store(12), true}});
    // The previous time step's values of H1 and H2.
    M0F[14 + NPHI3] = store(13);
    M0F[15 + NPHI3] = store(14);
    VAL = -kVal;
    CO = -kCo;
    IXF = 1;
    IXL = kNx;
    IYF = 1;
    IYL = kNy;
    IZ = 2;
    for (int32_t v : {3, 4, 5, 6, 7, 8}) VARMAX[v] = 1.0E10f;
  }
  static float& cell(int32_t v, int32_t i) { return F[M0F[v] + i]; }
};

double segment_angle(double x) {
  // θ - 0.5 sin 2θ = π x on [0, π]: the left side rises with θ.
  double lo = 0.0, hi = std::numbers::pi;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (mid - 0.5 * std::sin(2 * mid) < std::numbers::pi * x ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST_F(TwoPhaseSources, StratifiedForceIsTheSegmentForceDifference) {
  fill(M0F[10], [](int i) { return 0.05f + 0.07f * static_cast<float>(i); });
  HGSOA = 1.0E-7f;
  HGSOB = 2.0f;
  BUOYA = -9.81f;
  YVLAST = 0.1f;
  ILATGA = 1;
  IYL = kNy - 1;  // the next cell in IY stays in the column
  ISC = 13;
  fill(kVal, [](int) { return -5.0f; });
  GXLATG();
  EXPECT_EQ(F[kVal + 1], -5.0f) << "only at section 22";
  const auto force = [](int i) {
    const double t = segment_angle(0.05 + 0.07 * i);
    const double s = std::sin(t);
    return 2.0 / 3.0 * -9.81 * 2.0 * 0.001 * (s * s * s - (t - 0.5 * std::sin(2 * t)) * std::cos(t));
  };
  // The row above the range holds its segment force already: the differences of the last row
  // of the range read it.
  for (int ix = 1; ix <= kNx; ++ix) F[kVal + ix * kNy] = static_cast<float>(force(ix * kNy));
  ISC = 22;
  GXLATG();
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy < kNy; ++iy) {
      const int i = iy + (ix - 1) * kNy;
      EXPECT_NEAR(F[kVal + i], force(i + 1) - force(i), 1e-4) << i;
    }
  }
}

TEST_F(TwoPhaseSources, DispersedPhaseTurbulenceExchange) {
  KRHO2 = 12000;
  KS12 = 12100;
  IVOL = 12200;
  KXYEA2 = 12300;
  KXYEA3 = 12400;
  KXYEA8 = 12500;
  DEN2 = -3;
  INTFRC = -21;
  fill(KRHO2, [](int i) { return 2.0f + 0.1f * static_cast<float>(i); });
  fill(KS12, [](int i) { return 5.0f + static_cast<float>(i); });
  fill(IVOL, [](int) { return 1.0f; });
  fill(M0F[9], [](int) { return 0.7f; });
  fill(M0F[10], [](int) { return 0.3f; });
  fill(M0F[12], [](int i) { return 0.01f * static_cast<float>(i); });
  fill(M0F[13], [](int i) { return 0.002f * static_cast<float>(i); });
  const auto te = [](int i, double c) { return c * 0.01 * i / (0.002 * i); };
  const auto tp = [](int i) { return (2.0 + 0.1 * i) * 0.3 / (5.0 + i); };
  IGR = 13;
  INDVAR = 12;
  ISC = 2;
  GXDISP();
  for (int i = 1; i <= kNxny; ++i) {
    const double co = 2 * 0.7 * (5.0 + i) * tp(i) / (te(i, 0.35) + tp(i));
    EXPECT_NEAR(F[kCo + i], co, 1e-5 * co) << i;
  }
  ISC = 3;
  GXDISP();
  for (int i = 1; i <= kNxny; ++i) {
    const double co = 2 * 0.7 * (5.0 + i) * (1 - std::exp(-0.0825 * tp(i) / te(i, 0.35)));
    EXPECT_NEAR(F[kCo + i], co, 1e-3 * co) << i;
  }

  // The value: k production by the relative speed (EL1A 0 becomes 0.05), then epsilon from it.
  VARMAX[3] = VARMAX[4] = VARMAX[5] = VARMAX[6] = 1.0E10f;
  FNVLSP(0, 0, 0.0f);
  fill(M0F[3], [](int) { return 1.0f; });
  fill(M0F[4], [](int) { return 0.0f; });
  fill(M0F[5], [](int) { return 0.0f; });
  fill(M0F[6], [](int) { return 0.0f; });
  EL1A = 0.0f;
  CFIPA = 0.0f;
  C1E = 1.44f;
  ISC = 15;
  GXDISP();
  EXPECT_EQ(EL1A, 0.05f);
  // U1 - U2 = 1 in x only: a relative speed of 1, its square 1, in every cell.
  for (int i = 1; i <= kNxny; ++i) {
    const double production = 0.05 * (5.0 + i) * 1.0;
    EXPECT_NEAR(F[kVal + i], production * 0.7, 1e-5 * production) << i;
  }
  INDVAR = 13;
  GXDISP();
  for (int i = 1; i <= kNxny; ++i) {
    const double production = 0.05 * (5.0 + i) * 1.0;
    EXPECT_NEAR(F[kVal + i], 1.44 * production * 0.002 * i / (0.01 * i) * 0.7, 1e-4 * production) << i;
  }
  // Neither KE nor EP: nothing.
  INDVAR = 14;
  F[kVal + 1] = -1.0f;
  GXDISP();
  EXPECT_EQ(F[kVal + 1], -1.0f);
}

TEST_F(TwoPhaseSources, InterphaseTransferSchemes) {
  INDVAR = 14;
  ITERMS[14] = 3 * 11 * 13;  // convection, first phase, interphase transfer
  ITERMS[15] = 3 * 13;
  fill(M0F[14], [](int i) { return 100.0f + static_cast<float>(i * i); });
  fill(M0F[15], [](int i) { return 50.0f + 2.0f * static_cast<float>(i); });
  fill(M0F[14 + NPHI3], [](int i) { return 90.0f + static_cast<float>(i); });
  fill(M0F[15 + NPHI3], [](int i) { return 40.0f + 3.0f * static_cast<float>(i); });
  fill(store(15), [](int i) { return 0.5f * static_cast<float>(i); });  // friction
  // U1: positive, negative and 0 by column.
  fill(M0F[3], [](int i) { const int ix = (i - 1) / kNy + 1; return ix == 2 ? 0.0f : ix == 3 ? -1.0f : 1.0f; });
  const auto d = [&](int i) { return double(F[M0F[14] + i]) - F[M0F[15] + i]; };
  const auto dold = [&](int i) { return double(F[M0F[15 + NPHI3] + i]) - F[M0F[14 + NPHI3] + i]; };
  const int32_t friction = -store(15);
  struct Scheme {
    const char* name;
    double (*value)(double f, double fr, double di, double dn, double doi, double don);
  };
  const Scheme schemes[] = {
      {"IPSTFE  ", [](double f, double fr, double di, double, double doi, double don) {
         return f * fr * (2 * di + doi + don);
       }},
      {"IPSTCN  ", [](double f, double fr, double di, double dn, double doi, double don) {
         return 0.5 * f * fr * (3 * di - dn + doi + don);
       }},
      {"IPSTXX  ", [](double f, double fr, double di, double dn, double, double) {
         return f * fr * (di - dn);
       }},
  };
  for (const Scheme& s : schemes) {
    fill(kVal, [](int) { return -7.0f; });
    GXIPST(friction, 2.0f, s.name);
    for (int i = 1; i <= kNxny; ++i) {
      const int ix = (i - 1) / kNy + 1;
      if (ix == 2) {
        EXPECT_EQ(F[kVal + i], 0.0f) << s.name << " U = 0 at " << i;
        continue;
      }
      // Upstream: the previous column for U > 0 (the cell itself in column 1), the next for U < 0.
      const int n = ix == 1 ? i : ix == 3 ? i + kNy : i - kNy;
      const double e = s.value(0.5, 0.5 * i, d(i), d(n), dold(i), dold(n));
      EXPECT_NEAR(F[kVal + i], e, 1e-4 * std::max(1.0, std::fabs(e))) << s.name << " " << i;
    }
  }
  // No transfer setting: VAL keeps what it holds.
  fill(kVal, [](int) { return -7.0f; });
  GXIPST(friction, 0.0f, "IPSTFE  ");
  EXPECT_EQ(F[kVal + 5], -7.0f);
}

TEST_F(TwoPhaseSources, RelativeSpeedWithCapsSeamAndBoundaryFaces) {
  fill(M0F[3], [](int) { return 3.0f; });
  fill(M0F[4], [](int) { return 1.0f; });
  for (int32_t v : {5, 6, 7, 8}) fill(M0F[v], [](int) { return 0.0f; });
  // Only U solved: a uniform slip of 2 in x gives 2 in every cell, as the CCM method's below.
  ISLN[5] = ISLN[7] = 1;
  F[L0ISL + 5] = F[L0ISL + 7] = 0.0f;
  FNVLSP(0, 0, 0.0f);
  FNVLSP(1, kOut, 0.0f);
  for (int i = 1; i <= kNxny; ++i) EXPECT_NEAR(F[kOut + i], 2.0, 1e-6) << i;

  // The faces: U differs by column; a cell takes the mean square of its two faces, the first
  // column its own face alone, the last its west face alone; x-cyclic, the first column takes the
  // last column's face as its west face.
  fill(M0F[3], [](int i) { return static_cast<float>((i - 1) / kNy + 1); });
  fill(M0F[4], [](int) { return 0.0f; });
  const auto speed = [](double a, double b) { return std::sqrt(0.5 * (a * a + b * b)); };
  FNVLSP(1, kOut, 0.0f);
  EXPECT_NEAR(F[kOut + 1], speed(1, 1), 1e-6);
  EXPECT_NEAR(F[kOut + 4], speed(2, 1), 1e-6);
  EXPECT_NEAR(F[kOut + 10], speed(3, 3), 1e-6) << "last column";
  XCYCLE = true;
  FNVLSP(1, kOut, 0.0f);
  EXPECT_NEAR(F[kOut + 1], speed(1, 4), 1e-6);
  XCYCLE = false;

  // VMIN from below, the smallest VARMAX from above; a stored VREL gets the same values.
  VARMAX[4] = -1.5f;
  FNVLSP(0, 0, 0.0f);
  LBVREL = 9;
  FNVLSP(1, kOut, 1.45f);
  EXPECT_EQ(F[kOut + 1], 1.45f);
  EXPECT_EQ(F[kOut + 4], 1.5f);
  EXPECT_EQ(F[M0F[9] + 4], 1.5f);

  // Nothing solved: VMIN.
  ISLN[3] = 1;
  F[L0ISL + 3] = 0.0f;
  FNVLSP(0, 0, 0.0f);
  FNVLSP(1, kOut, 0.25f);
  EXPECT_EQ(F[kOut + 7], 0.25f);

  // The CCM method: its cell-centred velocities, a uniform slip of 2 in x gives 2, no cap.
  CCM = true;
  ccm_velocity_variables[0][0] = 3;
  ccm_velocity_variables[1][0] = 4;
  fill(M0F[3], [](int) { return 3.0f; });
  fill(M0F[4], [](int) { return 1.0f; });
  FNVLSP(0, 0, 0.0f);
  FNVLSP(1, kOut, 0.0f);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[kOut + i], 2.0f) << i;
  CCM = false;
  ccm_velocity_variables[0][0] = ccm_velocity_variables[1][0] = 0;
}

// The library enters the options by the patch name in a two-phase run.
TEST_F(TwoPhaseSources, TheLibraryEntersThemByPatchName) {
  not_built_record_only = true;
  NAMTLX = "NONE";
  ONEPHS = false;
  IGR = 13;
  ISC = 22;
  fill(M0F[10], [](int) { return 0.5f; });
  HGSOA = 1.0E-6f;
  HGSOB = 1.0f;
  BUOYA = 1.0f;
  YVLAST = 1.0f;
  ILATGA = 3;
  IXL = kNx - 1;
  fill(kVal, [](int) { return -7.0f; });
  CURPAT = "LATGPIPE";
  DORE3();
  EXPECT_NEAR(F[kVal + 1], 0.0, 1e-5) << "a uniform fraction: no force difference";
}

}  // namespace
}  // namespace braxo
