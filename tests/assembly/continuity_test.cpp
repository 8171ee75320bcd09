// The continuity stage with a density of 1.25: mass errors of divergence-free face velocities on
// uniform, stretched and polar grids, the mass error of a known divergence, the neighbour stores
// of stage 1, faces next to solid cells, the pressure-correction coefficients, and the inflow
// totals, residual reference and sweep convergence flag of four sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "assembly/continuity.hpp"
#include "assembly/flux_state.hpp"
#include "assembly_case.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "objects/object_setup.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;

constexpr float kRho = 1.25f;
constexpr double kPi = std::numbers::pi;

// Volume fluxes of the east, north and high face of cell (ix, iy) of slab iz.
struct FaceFlows {
  std::function<double(int, int, int)> east, north, high;
};

class Continuity : public testing_support::AssemblyCase {
 protected:
  void lay_out_flow(BrxdatRun run) {
    run.set("RHO1", static_cast<double>(kRho));
    lay_out_case(run);
    GEOM();
    FILLNXY(KRHO1, kRho);
    ASSERT_FALSE(RH1ONE);
  }

  // The face velocities of the slab in hand that carry the volume fluxes `q` through the slab's
  // areas.
  void set_velocities(const FaceFlows& q) {
    const int iz = IZSTEP;
    fill(L0F(3), [&](int ix, int iy) { return static_cast<float>(q.east(ix, iy, iz)) / cell(KXYAE, ix, iy); });
    fill(L0F(5), [&](int ix, int iy) { return static_cast<float>(q.north(ix, iy, iz)) / cell(KXYAN, ix, iy); });
    fill(L0F(7), [&](int ix, int iy) { return static_cast<float>(q.high(ix, iy, iz)) / cell(KXYAH, ix, iy); });
  }

  // One sweep over the slabs: the slab step, the velocities, stage 1 and stage 2; `after` sees
  // each slab after its stage 2.
  void sweep(const FaceFlows& q, const std::function<void(int)>& after = nullptr) {
    for (int iz = 1; iz <= NZ; ++iz) {
      go_to_slab(iz);
      set_velocities(q);
      ITHY = 1;
      FLUX(1, 9);
      FLUX(2, 9);
      if (after) after(iz);
    }
  }

  // Divergence-free flows from stream functions on the cell corners, zero on the boundary: one
  // in the x-y plane (different in each slab) and one in the x-z plane.
  static FaceFlows stream_flows() {
    auto psi = [](int i, int j, int iz) {
      return std::sin(kPi * i / NX) * std::sin(kPi * j / NY) * (1.0 + 0.3 * iz);
    };
    auto phi = [](int i, int k) { return 0.7 * std::sin(kPi * i / NX) * std::sin(kPi * k / NZ); };
    auto w = [](int iy) { return 1.0 + 0.5 * iy; };
    return {[=](int ix, int iy, int iz) {
              return psi(ix, iy, iz) - psi(ix, iy - 1, iz) + w(iy) * (phi(ix, iz) - phi(ix, iz - 1));
            },
            [=](int ix, int iy, int iz) { return -(psi(ix, iy, iz) - psi(ix - 1, iy, iz)); },
            [=](int ix, int iy, int iz) { return -w(iy) * (phi(ix, iz) - phi(ix - 1, iz)); }};
  }

  // u = a x(Lx - x), v = b y(Ly - y), w = c z(Lz - z) at the faces, as volume fluxes.
  static FaceFlows divergent_flows(double a, double b, double c) {
    return {[=](int ix, int iy, int iz) {
              const double x = F[KXXU + ix];
              return a * x * (XULAST - x) * F[KYDY + iy] * F[KZDZ + iz];
            },
            [=](int ix, int iy, int iz) {
              const double y = F[KYYV + iy];
              return b * y * (YVLAST - y) * F[KXDX + ix] * F[KZDZ + iz];
            },
            [=](int ix, int iy, int iz) {
              const double z = F[KZZW + iz];
              return c * z * (ZWLAST - z) * F[KXDX + ix] * F[KYDY + iy];
            }};
  }

  static double flux_magnitude(const FaceFlows& q, int ix, int iy, int iz) {
    double s = std::fabs(q.east(ix, iy, iz)) + std::fabs(q.north(ix, iy, iz)) +
               std::fabs(q.high(ix, iy, iz));
    if (ix > 1) s += std::fabs(q.east(ix - 1, iy, iz));
    if (iy > 1) s += std::fabs(q.north(ix, iy - 1, iz));
    if (iz > 1) s += std::fabs(q.high(ix, iy, iz - 1));
    return s;
  }

  static float table(int32_t base, int32_t n) { return F[base + solved_entry(n)]; }
};

struct GridCase {
  const char* name;
  bool cartes;
  std::vector<float> x_fractions;
};

class DivergenceFree : public Continuity, public ::testing::WithParamInterface<GridCase> {};

TEST_P(DivergenceFree, MassErrorsStayWithinAMillionthOfTheFlows) {
  const GridCase& g = GetParam();
  BrxdatRun run = flow_run(4, 3, 3);
  run.set("CARTES", g.cartes).set("XULAST", g.cartes ? 2.0 : 0.9).set("YVLAST", 1.5);
  run.set("ZWLAST", 3.0).set("RINNER", 0.5);
  if (!g.x_fractions.empty()) run.fractions('X', g.x_fractions);
  run.fractions('Z', {0.2f, 0.5f, 1.0f});
  lay_out_flow(run);
  const FaceFlows q = stream_flows();
  int checked = 0;
  sweep(q, [&](int iz) {
    for (int ix = 1; ix <= NX; ++ix)
      for (int iy = 1; iy <= NY; ++iy) {
        const double magnitude = flux_magnitude(q, ix, iy, iz);
        EXPECT_LE(std::fabs(cell(KSU, ix, iy)), 1.0e-6 * magnitude)
            << "cell " << ix << "," << iy << "," << iz << " flows " << magnitude;
        ++checked;
      }
  });
  EXPECT_EQ(checked, 36);
}

INSTANTIATE_TEST_SUITE_P(Grids, DivergenceFree,
                         ::testing::Values(GridCase{"uniform", true, {}},
                                           GridCase{"stretched", true, {0.1f, 0.3f, 0.6f, 1.0f}},
                                           GridCase{"polar", false, {0.15f, 0.4f, 0.7f, 1.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stage 2's source is the volumetric mass error of the cell: minus the integral of div u over it.
TEST_F(Continuity, TheSourceOfStageTwoIsMinusTheIntegralOfTheDivergence) {
  BrxdatRun run = flow_run(4, 3, 3);
  run.set("XULAST", 2.0).set("YVLAST", 1.5).set("ZWLAST", 3.0);
  run.fractions('X', {0.1f, 0.3f, 0.6f, 1.0f});
  run.fractions('Z', {0.2f, 0.5f, 1.0f});
  lay_out_flow(run);
  const double a = 0.8, b = -1.1, c = 0.6;
  sweep(divergent_flows(a, b, c), [&](int iz) {
    const double zl = F[KZZW + iz] - F[KZDZ + iz], zh = F[KZZW + iz];
    for (int ix = 1; ix <= NX; ++ix) {
      const double xw = F[KXXU + ix] - F[KXDX + ix], xe = F[KXXU + ix];
      for (int iy = 1; iy <= NY; ++iy) {
        const double ys = F[KYYV + iy] - F[KYDY + iy], yn = F[KYYV + iy];
        // The integral of a(Lx - 2x) + b(Ly - 2y) + c(Lz - 2z) over the cell.
        auto g = [](double k, double l, double s) { return k * s * (l - s); };
        const double integral = (g(a, XULAST, xe) - g(a, XULAST, xw)) * (yn - ys) * (zh - zl) +
                                (g(b, YVLAST, yn) - g(b, YVLAST, ys)) * (xe - xw) * (zh - zl) +
                                (g(c, ZWLAST, zh) - g(c, ZWLAST, zl)) * (xe - xw) * (yn - ys);
        EXPECT_NEAR(cell(KSU, ix, iy), -integral, 2.0e-6 * (1.0 + std::fabs(integral)))
            << ix << "," << iy << "," << iz;
      }
    }
  });
}

// The debug print-out of a slab's mass fluxes: after its heading the low, high, east and north
// face fluxes, then AP and SU.
TEST_F(Continuity, TheDebugPrintOutShowsEachFaceFlux) {
  BrxdatRun run = flow_run(3, 3, 3);
  run.set("XULAST", 3.0).set("YVLAST", 3.0).set("ZWLAST", 3.0);
  lay_out_flow(run);
  DEBUG = DBFLUX = DBGPHI[9] = true;
  IZDB1 = ISWDB1 = ISTDB1 = 0;
  IZDB2 = ISWDB2 = ISTDB2 = 1000;
  ITER = 1;
  const FaceFlows q = divergent_flows(1.0, -1.0, 1.0);
  for (int iz = 1; iz <= 2; ++iz) {
    go_to_slab(iz);
    set_velocities(q);
    ITHY = 1;
    FLUX(1, 9);
  }
  const std::vector<std::string> lines = printed();
  const auto heading = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
    return l.find("normal fluxes from flxph") != std::string::npos;
  });
  ASSERT_NE(heading, lines.rend());
  auto at = heading.base();
  for (const char* title : {"norl", "norh", "nore", "norn", "ap  ", "su  "}) {
    at = std::find_if(at, lines.end(), [title](const std::string& l) {
      return l.find(std::string(" ") + title + "    =") != std::string::npos;
    });
    ASSERT_NE(at, lines.end()) << title << " after the heading";
  }
}

// Stage 1 leaves in the neighbour stores the inflows max(-F, 0) through each cell's + faces and
// max(F, 0) through its - faces, F the face mass flux.
TEST_F(Continuity, StageOneFillsTheNeighbourStoresWithTheInflows) {
  BrxdatRun run = flow_run(3, 3, 3);
  run.set("XULAST", 3.0).set("YVLAST", 3.0).set("ZWLAST", 3.0);
  lay_out_flow(run);
  const FaceFlows q = divergent_flows(1.0, -1.0, 1.0);
  for (int iz = 1; iz <= 3; ++iz) {
    go_to_slab(iz);
    set_velocities(q);
    ITHY = 1;
    FLUX(1, 9);
    auto mass = [&](const std::function<double(int, int, int)>& f, int ix, int iy, int k) {
      return kRho * static_cast<float>(f(ix, iy, k));
    };
    for (int ix = 1; ix <= 3; ++ix) {
      for (int iy = 1; iy <= 3; ++iy) {
        const float fe = mass(q.east, ix, iy, iz), fn = mass(q.north, ix, iy, iz);
        const float fh = mass(q.high, ix, iy, iz);
        EXPECT_NEAR(cell(KCE, ix, iy), std::max(-fe, 0.0f), 1.0e-6f);
        EXPECT_NEAR(cell(KCN, ix, iy), std::max(-fn, 0.0f), 1.0e-6f);
        if (iz < 3) {
          EXPECT_NEAR(cell(KCH, ix, iy), std::max(-fh, 0.0f), 1.0e-6f);
        }
        if (ix > 1) {
          EXPECT_NEAR(cell(KCW, ix, iy), std::max(mass(q.east, ix - 1, iy, iz), 0.0f), 1.0e-6f);
        }
        if (iy > 1) {
          EXPECT_NEAR(cell(KCS, ix, iy), std::max(mass(q.north, ix, iy - 1, iz), 0.0f), 1.0e-6f);
        }
        if (iz > 1) {
          EXPECT_NEAR(cell(KCL, ix, iy), std::max(mass(q.high, ix, iy, iz - 1), 0.0f), 1.0e-6f);
        }
      }
    }
  }
}

TEST_F(Continuity, FacesBetweenFluidAndSolidCellsCarryNoFlux) {
  BrxdatRun run = flow_run(3, 3, 3);
  add_variable(run, 20, "PRPS", 2);
  lay_out_flow(run);
  ASSERT_NE(KZBLK, 0);
  F[KZBLK + 2] = 11.0f;  // slab 2 holds solid material
  make_solid(2, 2, 2);
  for (float sign : {1.0f, -1.0f}) {
    FaceFlows q{[=](int ix, int, int) { return ix < 3 ? sign : 0.0; },
                [=](int, int iy, int) { return iy < 3 ? sign : 0.0; },
                [=](int, int, int iz) { return iz < 3 ? sign : 0.0; }};
    for (int iz = 1; iz <= 3; ++iz) {
      go_to_slab(iz);
      set_velocities(q);
      ITHY = 1;
      FLUX(1, 9);
      const int32_t east = I1E + (iz - 1) * NXNY, north = I1N + (iz - 1) * NXNY;
      const int32_t high = I1H + (iz - 1) * NXNY;
      if (iz == 1) {
        EXPECT_EQ(cell(high, 2, 2), 0.0f);  // the face below the solid cell
      }
      if (iz == 2) {
        EXPECT_EQ(cell(east, 1, 2), 0.0f);
        EXPECT_EQ(cell(east, 2, 2), 0.0f);
        EXPECT_EQ(cell(north, 2, 1), 0.0f);
        EXPECT_EQ(cell(north, 2, 2), 0.0f);
        EXPECT_EQ(cell(high, 2, 2), 0.0f);
        EXPECT_NEAR(cell(east, 1, 1), sign * kRho, 1.0e-6f);  // a fluid-fluid face
      }
    }
  }
}

// With cut cells the mass flows through only the fluid part of a cut cell's faces: the fluid
// areas of its record replace the geometric areas on its own faces and on the faces it shares
// with its west, south and low neighbours; every other face keeps its geometric area.
TEST_F(Continuity, CutCellsPassMassThroughTheFluidPartOfTheirFaces) {
  BrxdatRun run = flow_run(3, 3, 3);
  run.set("XULAST", 3.0).set("YVLAST", 3.0).set("ZWLAST", 3.0);
  lay_out_flow(run);
  // One cut cell (2, 2, 2), its record after the layout's last word: fluid areas of faces
  // N S E W H L in words 13..18.
  const float fluid[7] = {0.0f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
  PBBASE = NFTOT;
  L0CTCL[1] = NFTOT + 1;
  F[L0CTCL[1] + 1] = 10.0f;
  const int32_t record = PBBASE + 10;
  F[record + 1] = F[record + 2] = F[record + 3] = 2.0f;
  for (int f = 1; f <= 6; ++f) F[record + 12 + f] = fluid[f];
  NCUTC[1] = 1;
  const FaceFlows unit{[](int ix, int, int) { return ix < 3 ? 1.0 : 0.0; },
                       [](int, int iy, int) { return iy < 3 ? 1.0 : 0.0; },
                       [](int, int, int iz) { return iz < 3 ? 1.0 : 0.0; }};
  for (int iz = 1; iz <= 3; ++iz) {
    go_to_slab(iz);
    set_velocities(unit);  // unit area in this grid: the velocities are 1
    ITHY = 1;
    LCUTCL = true;
    FLUX(1, 9);
    LCUTCL = false;
    const int32_t east = I1E + (iz - 1) * NXNY, north = I1N + (iz - 1) * NXNY;
    const int32_t high = I1H + (iz - 1) * NXNY;
    for (int ix = 1; ix <= 2; ++ix) {
      for (int iy = 1; iy <= 3; ++iy) {
        float a = 1.0f;
        if (iz == 2 && iy == 2 && ix == 2) a = fluid[3];
        if (iz == 2 && iy == 2 && ix == 1) a = fluid[4];
        EXPECT_FLOAT_EQ(cell(east, ix, iy), kRho * a) << "east " << ix << iy << iz;
      }
    }
    for (int ix = 1; ix <= 3; ++ix) {
      for (int iy = 1; iy <= 2; ++iy) {
        float a = 1.0f;
        if (iz == 2 && ix == 2 && iy == 2) a = fluid[1];
        if (iz == 2 && ix == 2 && iy == 1) a = fluid[2];
        EXPECT_FLOAT_EQ(cell(north, ix, iy), kRho * a) << "north " << ix << iy << iz;
      }
    }
    if (iz < 3) {
      float a = iz == 2 ? fluid[5] : fluid[6];
      EXPECT_FLOAT_EQ(cell(high, 2, 2), kRho * a) << "high of slab " << iz;
      EXPECT_FLOAT_EQ(cell(high, 1, 2), kRho) << "high of slab " << iz;
    }
  }
}

// The velocity-correction coefficient of a cell's west face is that of its west neighbour's east
// face: d times the area.
TEST_F(Continuity, WestCoefficientsAreTheWestNeighboursEastCoefficients) {
  BrxdatRun run = flow_run(4, 3, 3);
  run.set("XULAST", 2.0).set("YVLAST", 1.5).set("ZWLAST", 3.0);
  run.fractions('X', {0.1f, 0.3f, 0.6f, 1.0f});
  lay_out_flow(run);
  ASSERT_NE(KAW, KAE);
  go_to_slab(1);
  set_velocities(stream_flows());
  fill(KDU, [](int ix, int iy) { return 0.1f * ix + 0.01f * iy; });
  fill(KDV, [](int ix, int iy) { return 0.2f * ix + 0.03f * iy; });
  ITHY = 1;
  FLUX(1, 9);
  FLUX(2, 9);
  for (int ix = 1; ix <= 4; ++ix) {
    for (int iy = 1; iy <= 3; ++iy) {
      EXPECT_FLOAT_EQ(cell(KAE, ix, iy), cell(KDU, ix, iy) * cell(KXYAE, ix, iy));
      EXPECT_FLOAT_EQ(cell(KAN, ix, iy), cell(KDV, ix, iy) * cell(KXYAN, ix, iy));
      if (ix > 1) {
        EXPECT_EQ(cell(KAW, ix, iy), cell(KAE, ix - 1, iy)) << ix << iy;
      }
      if (iy > 1) {
        EXPECT_EQ(cell(KAS, ix, iy), cell(KAN, ix, iy - 1)) << ix << iy;
      }
    }
  }
}

// A transient run whose density varies with pressure: the mass change of each cell over the
// step (previous-step mass rate minus the present mass times 1/DT) enters the source, except
// where it lies within a millionth of the old value; the density derivative enters AP.
TEST_F(Continuity, TheMassChangeOverTheTimeStepEntersTheSource) {
  BrxdatRun run = flow_run(2, 2, 2);
  run.set("STEADY", false).set("DRH1DP", 0.01).set("XULAST", 2.0).set("YVLAST", 2.0);
  run.set("ZWLAST", 2.0);
  add_variable(run, 9, "R1", 1);  // the phase mass rate of the previous step is kept as R1's
  lay_out_flow(run);
  ASSERT_NE(KDRH1, 0);
  ASSERT_NE(M0F[9 + NPHI3], 0);
  go_to_slab(1);
  RECDT = 2.0f;
  FILLNXY(KM1, 3.0f);  // the cells' mass: 6.0 per unit time
  const int32_t old_rate = M0F[9 + NPHI3];
  fill(old_rate, [](int ix, int iy) { return ix == 1 && iy == 1 ? 6.000001f : 7.0f + iy; });
  ITHY = 1;
  FLUX(2, 9);
  for (int ix = 1; ix <= 2; ++ix)
    for (int iy = 1; iy <= 2; ++iy) {
      const float change = ix == 1 && iy == 1 ? 0.0f : (7.0f + iy - 6.0f) / kRho;
      EXPECT_FLOAT_EQ(cell(KSU, ix, iy), change) << ix << iy;
      const float ap = 1000.0f * TINY + cell(old_rate, ix, iy) * 0.01f / kRho;
      EXPECT_FLOAT_EQ(cell(KAP, ix, iy), ap) << ix << iy;
    }
}

// Four sweeps: a divergent flow three times (not converged: a stall needs a longer record), then
// a divergence-free flow. The inflow total of a sweep is the sum of the
// magnitudes of the face mass flows; RESREF(1) is that total over the density, in the units of
// the pressure correction's residual (a volume flow), times RESFAC per cell.
TEST_F(Continuity, InflowTotalsResidualReferenceAndConvergenceOfFourSweeps) {
  BrxdatRun run = flow_run(3, 2, 3);
  run.set("XULAST", 3.0).set("YVLAST", 2.0).set("ZWLAST", 3.0).set("SELREF", true);
  run.set("RESFAC", 0.5).set("LSWEEP", 30);
  lay_out_flow(run);
  const FaceFlows divergent = divergent_flows(1.0, 0.5, -0.5);
  const FaceFlows stream = stream_flows();
  const FaceFlows* flows[] = {nullptr, &divergent, &divergent, &divergent, &stream};
  const bool expected_enufsw[] = {false, false, false, false, true};
  for (int s = 1; s <= 4; ++s) {
    const FaceFlows& q = *flows[s];
    ISWEEP = s;
    ENUFSW = true;
    double inflow = 0.0, residual = 0.0;
    sweep(q, [&](int iz) {
      for (int ix = 1; ix <= NX; ++ix)
        for (int iy = 1; iy <= NY; ++iy) {
          inflow += kRho * (std::fabs(q.east(ix, iy, iz)) + std::fabs(q.north(ix, iy, iz)));
          if (iz < NZ) inflow += kRho * std::fabs(q.high(ix, iy, iz));
          residual += std::fabs(cell(KSU, ix, iy));
        }
    });
    const double reference = inflow / kRho * 0.5 / 18.0;
    EXPECT_NEAR(table(L0TTFL, 1), inflow, 1.0e-5 * inflow) << s;
    EXPECT_NEAR(RESREF[1], reference, 1.0e-5 * reference) << s;
    EXPECT_NEAR(table(L0TTRS, 1), residual / reference, 1.0e-5 * (1.0 + residual / reference)) << s;
    EXPECT_EQ(static_cast<bool>(ENUFSW), expected_enufsw[s]) << "sweep " << s;
    if (s <= 3) {
      EXPECT_GT(table(L0TTRS, 1), 1.0f);
    }
  }
}

}  // namespace
}  // namespace braxo
