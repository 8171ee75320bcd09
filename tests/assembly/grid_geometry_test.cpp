// Grid geometry of the domain and of each slab against hand-computed values: Cartesian uniform
// and stretched grids with non-uniform slabs, polar grids with one and several columns,
// stretching and growth with z, porous areas, and the refusal of impossible settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "assembly_case.hpp"
#include "util/messages/stop.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::close;

class GridGeometry : public testing_support::AssemblyCase {
 protected:
  // A Cartesian run with the x grid {1, 3, 6} (XULAST 10), y {1, 1} and z {1, 2, 3, 4}.
  BrxdatRun stretched_run() {
    BrxdatRun run = flow_run(3, 2, 4);
    run.set("XULAST", 10.0).set("YVLAST", 2.0).set("ZWLAST", 10.0);
    run.fractions('X', {0.1f, 0.4f, 1.0f});
    run.fractions('Z', {0.1f, 0.3f, 0.6f, 1.0f});
    return run;
  }
  static constexpr float kDx[4] = {0, 1, 3, 6};
  static constexpr float kDz[5] = {0, 1, 2, 3, 4};
};

TEST_F(GridGeometry, GridArraysOfUniformAndStretchedDirections) {
  lay_out_case(stretched_run());
  GEOM();
  const float xg[] = {0, 0.5f, 2.5f, 7.0f}, xu[] = {0, 1, 4, 10}, dxg[] = {0, 2, 4.5f, 3.5f};
  for (int ix = 1; ix <= 3; ++ix) {
    EXPECT_FLOAT_EQ(F[KXDX + ix], kDx[ix]) << ix;
    EXPECT_FLOAT_EQ(F[KXXG + ix], xg[ix]) << ix;
    EXPECT_FLOAT_EQ(F[KXXU + ix], xu[ix]) << ix;
    EXPECT_FLOAT_EQ(F[KXDXG + ix], dxg[ix]) << ix;  // the last: (DX(1) + DX(NX))/2
  }
  for (int iy = 1; iy <= 2; ++iy) {
    EXPECT_FLOAT_EQ(F[KYDY + iy], 1.0f);
    EXPECT_FLOAT_EQ(F[KYYG + iy], iy - 0.5f);
    EXPECT_FLOAT_EQ(F[KYDYG + iy], 1.0f);
    for (int32_t l : {KYR, KYR2, KYRV, KYRV2}) EXPECT_EQ(F[l + iy], 1.0f);
  }
  const float zg[] = {0, 0.5f, 2, 4.5f, 8}, dzg[] = {0, 1.5f, 2.5f, 3.5f, 2.5f};
  for (int iz = 1; iz <= 4; ++iz) {
    EXPECT_FLOAT_EQ(F[KZDZ + iz], kDz[iz]) << iz;
    EXPECT_FLOAT_EQ(F[KZZG + iz], zg[iz]) << iz;
    EXPECT_FLOAT_EQ(F[KZDZG + iz], dzg[iz]) << iz;
  }
  // Slab stores for unit thickness.
  for (int ix = 1; ix <= 3; ++ix) {
    EXPECT_FLOAT_EQ(cell(KXYAE, ix, 2), 1.0f);
    EXPECT_FLOAT_EQ(cell(KXYAN, ix, 2), kDx[ix]);
    EXPECT_FLOAT_EQ(cell(KXYAH, ix, 2), kDx[ix]);
    EXPECT_FLOAT_EQ(cell(KXYVOL, ix, 2), kDx[ix]);
  }
}

TEST_F(GridGeometry, EverySlabOfANonUniformZGridHasItsOwnThicknessInEverySweep) {
  lay_out_case(stretched_run());
  GEOM();
  float zzw = 0.0f;
  for (int sweep = 1; sweep <= 2; ++sweep) {
    zzw = 0.0f;
    for (int iz = 1; iz <= 4; ++iz) {
      IZEQNZ = iz == 4;
      go_to_slab(iz);
      zzw += kDz[iz];
      EXPECT_FLOAT_EQ(DZ, kDz[iz]);
      EXPECT_FLOAT_EQ(ZZW, zzw);
      for (int ix = 1; ix <= 3; ++ix) {
        for (int iy = 1; iy <= 2; ++iy) {
          EXPECT_FLOAT_EQ(cell(KXYAE, ix, iy), 1.0f * kDz[iz]) << iz;
          EXPECT_FLOAT_EQ(cell(KXYAN, ix, iy), kDx[ix] * kDz[iz]) << iz;
          EXPECT_FLOAT_EQ(cell(KXYAH, ix, iy), kDx[ix]) << iz;
          EXPECT_FLOAT_EQ(cell(KXYVOL, ix, iy), kDx[ix] * kDz[iz]) << iz;
          EXPECT_FLOAT_EQ(cell(KXYDZ, ix, iy), kDz[iz]) << iz;
          EXPECT_FLOAT_EQ(cell(KXYDX, ix, iy), kDx[ix]);
        }
      }
      // The last slab leaves the centre distances of the slab before it.
      if (iz < 4) {
        EXPECT_FLOAT_EQ(cell(KXYDZG, 1, 1), F[KZDZG + iz]) << iz;
      }
    }
    EXPECT_FLOAT_EQ(cell(KXYDZG, 1, 1), F[KZDZG + 3]);
    EXPECT_FLOAT_EQ(DZG, F[KZDZG + 3]);
  }
}

struct PolarCase {
  const char* name;
  int nx;
  float xulast;
  float snalfa;
  float c;  // the cosine that SNALFA gives
};

class PolarGeometry : public GridGeometry, public ::testing::WithParamInterface<PolarCase> {};

// x the angle, y the radius from RINNER = 1: cells of radius 1.5 and 2.5 (times the cosine), the
// north faces at 2 and 3; one column or several, a cell's sides are arcs (an annular sector).
TEST_P(PolarGeometry, AreasAndVolumesAreThoseOfAnnularSectors) {
  const PolarCase& p = GetParam();
  BrxdatRun run = flow_run(p.nx, 2, 3);
  run.set("CARTES", false).set("XULAST", p.xulast).set("YVLAST", 2.0).set("RINNER", -1.0);
  run.set("SNALFA", p.snalfa).set("ZWLAST", 3.0);
  lay_out_case(run);
  ASSERT_NE(KXYAS, KXYAN);
  GEOM();
  EXPECT_EQ(RINNER, 1.0f);
  const float dx = p.xulast / static_cast<float>(p.nx);
  const float side = dx;
  const float r[] = {0, p.c * 0.5f + 1.0f, p.c * 1.5f + 1.0f};
  const float rv[] = {0, p.c * 1.0f + 1.0f, p.c * 2.0f + 1.0f};
  for (int iy = 1; iy <= 2; ++iy) {
    EXPECT_FLOAT_EQ(F[KYR + iy], r[iy]);
    EXPECT_FLOAT_EQ(F[KYRV2 + iy], rv[iy] * rv[iy]);
  }
  IZEQNZ = false;
  go_to_slab(2);
  for (int ix = 1; ix <= p.nx; ++ix) {
    for (int iy = 1; iy <= 2; ++iy) {
      EXPECT_TRUE(close(cell(KXYAN, ix, iy), side * rv[iy])) << ix << iy;
      EXPECT_TRUE(close(cell(KXYAH, ix, iy), side * r[iy]));
      EXPECT_TRUE(close(cell(KXYVOL, ix, iy), side * r[iy]));
      EXPECT_TRUE(close(cell(KXYAE, ix, iy), 1.0f));
      EXPECT_TRUE(close(cell(KXYR, ix, iy), r[iy]));
      EXPECT_TRUE(close(cell(KXYDX, ix, iy), side * r[iy]));
    }
    // South faces: the inner radius in the first row, the north face below in the second.
    EXPECT_TRUE(close(cell(KXYAS, ix, 1), side * 1.0f)) << ix;
    EXPECT_TRUE(close(cell(KXYAS, ix, 2), side * rv[1])) << ix;
  }
  EXPECT_EQ(count_lines(printed(), "DX TOO LARGE FOR ACCURACY"), 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, PolarGeometry,
                         ::testing::Values(PolarCase{"one_column", 1, 0.5f, 0.0f, 1.0f},
                                           PolarCase{"three_columns", 3, 0.6f, 0.0f, 1.0f},
                                           PolarCase{"sine", 3, 0.6f, 0.6f, 0.8f},
                                           PolarCase{"sine_over_one", 2, 0.4f, 1.6f,
                                                     std::sqrt(1.0f - 0.16f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridGeometry, ACellOfOnePointSixRadiansIsWarnedAboutOnce) {
  BrxdatRun run = flow_run(2, 2, 1);
  run.set("CARTES", false).set("XULAST", 3.2).set("RINNER", 1.0);
  lay_out_case(run);
  GEOM();
  EXPECT_EQ(count_lines(printed(), "****** DX TOO LARGE FOR ACCURACY *******"), 1);
}

TEST_F(GridGeometry, UniformStretchingThickensEverySlab) {
  BrxdatRun run = stretched_run();
  run.set("AZDZ", 0.1);
  lay_out_case(run);
  GEOM();
  IZEQNZ = false;
  go_to_slab(2);
  EXPECT_FLOAT_EQ(DZ, 2.2f);
  EXPECT_FLOAT_EQ(DZG, 2.5f * 1.1f);
  EXPECT_FLOAT_EQ(cell(KXYDZ, 3, 1), 2.2f);
  EXPECT_FLOAT_EQ(cell(KXYVOL, 3, 1), 6.0f * 2.2f);
  EXPECT_FLOAT_EQ(cell(KXYAE, 3, 1), 2.2f);
}

TEST_F(GridGeometry, StretchingWithXAndYGivesEachCellItsThickness) {
  BrxdatRun run = stretched_run();
  run.set("AZDZ", 0.1).set("AXDZ", 0.2).set("AYDZ", -0.1);
  lay_out_case(run);
  ASSERT_NE(KXYDZL, 0);
  GEOM();
  IZEQNZ = false;
  go_to_slab(1);
  go_to_slab(2);
  const float xg[] = {0, 0.5f, 2.5f, 7.0f};
  for (int ix = 1; ix <= 3; ++ix) {
    for (int iy = 1; iy <= 2; ++iy) {
      const float fac = 1.0f + 0.1f + 0.2f * xg[ix] - 0.1f * (iy - 0.5f);
      EXPECT_TRUE(close(cell(KXYDZ, ix, iy), fac * 2.0f)) << ix << iy;
      EXPECT_TRUE(close(cell(KXYDZG, ix, iy), fac * 2.5f));
      EXPECT_TRUE(close(cell(KXYDZL, ix, iy), fac * 1.5f));  // slab 1's distances
      EXPECT_TRUE(close(cell(KXYVOL, ix, iy), kDx[ix] * fac * 2.0f));
    }
  }
  EXPECT_FLOAT_EQ(DZ, 2.0f);  // the slab thickness itself is left
}

// AZXU grows the cross-section: XRAT = 1 + AZXU*DZ/(z of the low face + ZWADD), ZWADD being set
// to the first slab's thickness; slab 1 of every sweep starts from the grid of GEOM again.
TEST_F(GridGeometry, GrowthWithZIsAProductOfTheRatiosSinceSlabOne) {
  BrxdatRun run = flow_run(2, 2, 3);
  run.set("XULAST", 2.0).set("YVLAST", 2.0).set("ZWLAST", 3.0).set("AZXU", 0.5);
  run.set("AZYV", 0.25);
  lay_out_case(run);
  ASSERT_NE(KXYAL, KXYAH);
  GEOM();
  const float xrat[] = {0, 1.5f, 1.25f, 1.0f + 0.5f / 3.0f};
  const float yrat[] = {0, 1.25f, 1.125f, 1.0f + 0.25f / 3.0f};
  for (int sweep = 1; sweep <= 3; ++sweep) {
    float gx = 1.0f, gy = 1.0f;
    for (int iz = 1; iz <= 3; ++iz) {
      const float low = gx * gy;
      gx *= xrat[iz];
      gy *= yrat[iz];
      IZEQNZ = iz == 3;
      go_to_slab(iz);
      EXPECT_TRUE(close(XRAT, xrat[iz])) << iz;
      EXPECT_TRUE(close(cell(KXYAH, 2, 2), gx * gy)) << sweep << iz;
      EXPECT_TRUE(close(cell(KXYAL, 2, 2), low)) << sweep << iz;
      EXPECT_TRUE(close(cell(KXYVOL, 2, 2), gx * gy)) << sweep << iz;
      EXPECT_TRUE(close(cell(KXYAN, 2, 2), gx)) << sweep << iz;
      EXPECT_TRUE(close(cell(KXYAE, 2, 2), gy)) << sweep << iz;
      EXPECT_TRUE(close(cell(KXYXU, 2, 2), 2.0f * gx));
      EXPECT_TRUE(close(XULAST, 2.0f * gx)) << sweep << iz;
      EXPECT_TRUE(close(YVLAST, 2.0f * gy)) << sweep << iz;
    }
  }
  EXPECT_FLOAT_EQ(ZWADD, 1.0f);
}

// On a polar grid growing with z the face between two rows has one area, seen from either cell:
// the south face of row 2 is the north face of row 1 in every slab, and the first row's south
// face is the arc at the inner radius, which grows with the radii (x by gx, the radius by gy).
TEST_F(GridGeometry, PolarGrowthGivesAFaceOneAreaFromBothSides) {
  BrxdatRun run = flow_run(2, 2, 3);
  run.set("CARTES", false).set("XULAST", 0.4).set("YVLAST", 2.0).set("RINNER", -1.0);
  run.set("ZWLAST", 3.0).set("AZXU", 0.5).set("AZYV", 0.25);
  lay_out_case(run);
  ASSERT_NE(KXYAS, KXYAN);
  GEOM();
  const float xrat[] = {0, 1.5f, 1.25f, 1.0f + 0.5f / 3.0f};
  const float yrat[] = {0, 1.25f, 1.125f, 1.0f + 0.25f / 3.0f};
  float gx = 1.0f, gy = 1.0f;
  for (int iz = 1; iz <= 3; ++iz) {
    gx *= xrat[iz];
    gy *= yrat[iz];
    IZEQNZ = iz == 3;
    go_to_slab(iz);
    for (int ix = 1; ix <= 2; ++ix) {
      EXPECT_TRUE(close(cell(KXYAS, ix, 2), cell(KXYAN, ix, 1), 1e-5f)) << iz << " " << ix;
      EXPECT_TRUE(close(cell(KXYAS, ix, 1), 0.2f * 1.0f * gx * gy, 1e-5f)) << iz << " " << ix;
    }
  }
}

TEST_F(GridGeometry, PorousAreasAndVolumesAndTheNextSlabsVolume) {
  BrxdatRun run = stretched_run();
  add_variable(run, 20, "EPOR", 2);
  add_variable(run, 21, "VPOR", 2);
  run.set("EPOR", 20).set("VPOR", 21);
  lay_out_case(run);
  ASSERT_NE(IAEX, KXYAE);
  ASSERT_NE(IVOL, KXYVOL);
  ASSERT_NE(KZBLK, 0);
  GEOM();
  F[KZBLK + 2] = 2.0f;  // slab 2: east-area porosity
  F[KZBLK + 3] = 7.0f;  // slab 3: volume porosity
  for (int iz = 1; iz <= 4; ++iz) {
    const int32_t base = slab1_[20] + (iz - 1) * NFM;
    const int32_t vbase = slab1_[21] + (iz - 1) * NFM;
    for (int32_t i = 1; i <= NX * NY; ++i) {
      F[base + i] = 0.5f;
      F[vbase + i] = 0.25f * iz;
    }
  }
  IZEQNZ = false;
  go_to_slab(2);
  EXPECT_FLOAT_EQ(cell(IAEX, 2, 1), 0.5f * 2.0f);
  EXPECT_FLOAT_EQ(cell(IANY, 2, 1), cell(KXYAN, 2, 1));
  EXPECT_FLOAT_EQ(cell(IVOL, 2, 1), 3.0f * 2.0f * 0.5f);  // no slab test for the volume
  // The next slab's cells: the volume of this slab times DZ(3)/DZ(2), times slab 3's porosity.
  EXPECT_FLOAT_EQ(cell(KUVTMP, 2, 1), 3.0f * 2.0f * 1.5f * 0.75f);
  go_to_slab(3);
  EXPECT_FLOAT_EQ(cell(IAEX, 2, 1), 3.0f);  // a plain copy: slab 3 has no east porosity
}

// SLBNXT and SLBGET switch the porous areas and volume to the z-staggered cell and back, slab
// after slab, sweep after sweep, with the cross-section growing along z: after 1000 sweeps every
// area and volume is still its fresh value.
TEST_F(GridGeometry, AThousandSweepsWithTheStaggeredCellSwitchLeaveNoDrift) {
  BrxdatRun run = stretched_run();
  run.set("AZXU", 0.3);
  lay_out_case(run);
  ASSERT_EQ(IAEX, KXYAE);  // the switch works on the plain east area itself
  GEOM();
  const int32_t stores[] = {KXYAE, KXYAN, KXYAH, KXYAL, KXYVOL, IAEX, IANY, IVOL, KXYDZ};
  std::vector<std::vector<float>> fresh(5);
  for (int sweep = 1; sweep <= 1000; ++sweep) {
    for (int iz = 1; iz <= 4; ++iz) {
      IZEQNZ = iz == 4;
      go_to_slab(iz);
      if (iz < 4) {
        SLBNXT();
        EXPECT_FLOAT_EQ(cell(IVOL, 1, 1), cell(KXYAH, 1, 1) * F[KZDZG + iz]) << iz;
        SLBGET();
      }
      if (sweep == 1) {
        for (int32_t l : stores)
          for (int32_t i = 1; i <= NX * NY; ++i) fresh[iz].push_back(F[l + i]);
      } else if (sweep == 1000) {
        size_t k = 0;
        for (int32_t l : stores)
          for (int32_t i = 1; i <= NX * NY; ++i, ++k)
            ASSERT_TRUE(close(F[l + i], fresh[iz][k])) << "slab " << iz << " store " << l;
      }
    }
  }
  // Slab 4's areas against their hand values: XRAT = 1 + 0.3*DZ/(z low + 1).
  float gx = 1.0f, zlow = 0.0f;
  for (int iz = 1; iz <= 4; ++iz) {
    gx *= 1.0f + 0.3f * kDz[iz] / (zlow + 1.0f);
    zlow += kDz[iz];
  }
  EXPECT_TRUE(close(cell(KXYAN, 3, 1), 6.0f * 4.0f * gx, 1.0e-5f));
  EXPECT_TRUE(close(cell(KXYVOL, 3, 1), 6.0f * 4.0f * gx, 1.0e-5f));
}

struct Impossible {
  const char* name;
  const char* setting;
  double value;
  const char* second_setting;
  double second_value;
  int failing_slab;
};

class ImpossibleGeometry : public GridGeometry, public ::testing::WithParamInterface<Impossible> {};

TEST_P(ImpossibleGeometry, StopsTheRunWithThePairs) {
  const Impossible& c = GetParam();
  BrxdatRun run = stretched_run();
  run.set(c.setting, c.value);
  if (c.second_setting != nullptr) run.set(c.second_setting, c.second_value);
  lay_out_case(run);
  GEOM();
  runs_left();
  IZEQNZ = false;
  for (int iz = 1; iz < c.failing_slab; ++iz) go_to_slab(iz);
  EXPECT_THROW(go_to_slab(c.failing_slab), RunStop);
  const auto p = printed();
  const size_t at = find_line(p, "impossible geometry setting");
  ASSERT_LT(at + 2, p.size());
  const std::string pairs = p[at + 1] + p[at + 2];
  for (const char* name : {"xrat", "yrat", "dz", "dzfac"})
    EXPECT_NE(pairs.find(name), std::string::npos) << name;
}

// A thickness factor 1 + AZDZ <= 0; a cell factor 1 - 0.3*XG <= 0 (XG = 7 in the last column); a
// growth ratio <= 0; a zero distance ZZW - DZ + ZWADD at slab 2 (3 - 2 - 1).
INSTANTIATE_TEST_SUITE_P(
    Settings, ImpossibleGeometry,
    ::testing::Values(Impossible{"thickness", "AZDZ", -1.5, nullptr, 0.0, 1},
                      Impossible{"cell_factor", "AXDZ", -0.3, nullptr, 0.0, 1},
                      Impossible{"growth_ratio", "AZXU", -2.5, nullptr, 0.0, 1},
                      Impossible{"virtual_origin", "ZWADD", -1.0, "AZXU", 0.5, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridGeometry, ZeroExtentsAndRadiiAreRefused) {
  {
    BrxdatRun run = flow_run(2, 2, 2);
    run.set("YVLAST", 0.0);
    lay_out_case(run);
    runs_left();
    EXPECT_THROW(GEOM(), RunStop);
    EXPECT_TRUE(has_line(printed(), "domain extent zero or not finite:"));
  }
  fresh_state();
  {
    BrxdatRun run = flow_run(2, 2, 2);
    run.set("CARTES", false).set("SNALFA", 1.0).set("RINNER", 0.0).set("XULAST", 0.5);
    lay_out_case(run);
    runs_left();
    EXPECT_THROW(GEOM(), RunStop);
    EXPECT_TRUE(has_line(printed(), "zero radius of a cell centre on a polar"));
  }
}

TEST_F(GridGeometry, ANonFiniteThicknessIsImpossible) {
  lay_out_case(stretched_run());
  GEOM();
  F[KZDZ + 2] = std::numeric_limits<float>::quiet_NaN();
  AZDZ = 0.1f;
  runs_left();
  IZEQNZ = false;
  go_to_slab(1);
  EXPECT_THROW(go_to_slab(2), RunStop);
  EXPECT_TRUE(has_line(printed(), "impossible geometry setting"));
}

}  // namespace
}  // namespace braxo
