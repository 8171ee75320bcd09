// The plasma sub-model by call point, on fabricated slabs: the dispatch state is set as the
// solver's cycle sets it, and every value GXPLAS writes is compared with its formula.
#include "models/cvd/plasma.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assembly/gradient_grid.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/named_entries.hpp"
#include "util/access/storage_access.hpp"
#include "util/word_types.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

using namespace cvd;

// Variable numbers of the run.
constexpr int32_t EAST_TYPE = 2, NORTH_TYPE = 4, LOW_TYPE = 7;
constexpr int32_t NE_V = 11, T0_V = 12, PHI1_V = 13, PHI2_V = 14, VPOR_V = 15, PRPS_V = 16,
                  GION_V = 17, GAMM_V = 18, PHIT_V = 19, DENS_V = 20;

class Plasma : public testing_support::GradientGrid {
 protected:
  void SetUp() override {
    GradientGrid::SetUp();
    std::fill(std::begin(PHIPAR), std::end(PHIPAR), 0.0f);
    std::fill(std::begin(NEPAR), std::end(NEPAR), 0.0f);
    std::fill(std::begin(T0PAR), std::end(T0PAR), 0.0f);
    LNELIM = false;
    plasma_variables = PlasmaVariables{};
    plasma_stores = PlasmaStores{};
    grid(5, 2, 3);
    const char* names[] = {"NE", "T0", "PHI1", "PHI2", "VPOR", "PRPS", "GION", "GAMM", "PHIT",
                           "DENS"};
    std::vector<Variable> vars;
    for (int32_t k = 0; k < 10; ++k) vars.push_back({NE_V + k, names[k], field()});
    lay_out({vars[0], vars[1], vars[2], vars[3], vars[4], vars[5], vars[6], vars[7], vars[8],
             vars[9]});
    slab(2);
    for (int32_t i = 1; i <= NXNY; ++i) {
      cell(VPOR_V, i) = 1.0f;
      cell(PRPS_V, i) = 0.0f;
      cell(DENS_V, i) = 1.0f + 0.1f * i;
    }
    DEN1 = DENS_V;
    at_point(1, 2, 0);
    GXPLAS();
    ASSERT_EQ(plasma_variables.PHIT, PHIT_V);
  }
  void TearDown() override {
    plasma_variables = PlasmaVariables{};
    plasma_stores = PlasmaStores{};
    GradientGrid::TearDown();
  }

  // Cell i of the current slab of a variable.
  float& cell(int32_t variable, int32_t i) { return F[int64_t{L0F(variable)} + i]; }
  // The call point and the whole slab as patch range.
  static void at_point(int32_t group, int32_t section, int32_t variable) {
    IGR = group, ISC = section, INDVAR = variable;
    IXF = 1, IXL = NX, IYF = 1, IYL = NY;
  }
  // Blocks cell 1 by its porosity and cell 2 by its material.
  void block_two_cells() {
    cell(VPOR_V, 1) = 0.0f;
    cell(PRPS_V, 2) = 100.0f;
  }
  // A patch of the given name and type over the whole slab, current for group 13.
  void current_patch(const char* name, float type) {
    I0PAT = words(10 * PATREC_WORDS);
    NUMPAT = 1;
    NAMPAT[1] = name;
    patch_word(1, 1) = 1.0f;
    patch_word(1, 2) = type;
    CURPAT = name;
    IREG = 1;
  }
  static std::vector<std::string> window_lines() {
    std::vector<std::string> lines;
    for (int32_t k = 1; k <= text_window.NWLINE; ++k)
      lines.emplace_back(trim_right(text_window_line(k)));
    return lines;
  }
};

// Group 1 section 1: the five slabs of the model, the settings of "CVD" (an absent one keeps
// its value) and the report of a missing PHIPAR(1).
TEST_F(Plasma, StartUpMakesItsStoresAndReadsItsSettings) {
  NFTOT = words(1000);
  NFMAX = NFDIM;
  const int32_t first = NFTOT;
  testing_support::add_named("CVD", "PHIPAR(2)", 'R', "2.5");
  testing_support::add_named("CVD", "NEPAR(4)", 'R', "1.5E4");
  testing_support::add_named("CVD", "T0PAR(3)", 'R', "0.25");
  testing_support::add_named("CVD", "LNELIM", 'L', "T");
  PHIPAR[3] = 7.0f;
  at_point(1, 1, 0);
  GXPLAS();
  const PlasmaStores& s = plasma_stores;
  const std::vector<int32_t> stores = {s.GRAD1, s.GRAD2, s.DRDX, s.DRDY, s.DRDZ};
  for (size_t k = 0; k < stores.size(); ++k) EXPECT_EQ(stores[k], first + NXNY * int32_t(k)) << k;
  EXPECT_EQ(NFTOT, first + 5 * NXNY);
  EXPECT_EQ(PHIPAR[2], 2.5f);
  EXPECT_EQ(PHIPAR[3], 7.0f);
  EXPECT_EQ(NEPAR[4], 1.5e4f);
  EXPECT_EQ(T0PAR[3], 0.25f);
  EXPECT_TRUE(LNELIM);
  EXPECT_EQ(NAMSUB.view(), "gxplas");
  EXPECT_EQ(printed(), std::vector<std::string>{"  You have not fully specified the plasma"});
  EXPECT_EQ(window_lines(), std::vector<std::string>{"  You have not fully specified the plasma"});
}

// Group 9 section 7: the laminar exchange coefficients of the four variables, for PRNDTL TLPX7
// of either sign only: 1 for NE, T0PAR(2) NE for T0, PHIPAR(2) NE for PHI1 and PHI2 (NE at least
// 0.001 with LNELIM), divided by the density; 0 in blocked cells.
TEST_F(Plasma, ExchangeCoefficients) {
  T0PAR[2] = 3.0f, PHIPAR[2] = 0.5f;
  block_two_cells();
  for (int32_t i = 1; i <= NXNY; ++i) cell(NE_V, i) = i == 4 ? 1.0e-4f : 0.2f * i;
  KD1 = slab_store();
  struct Case {
    int32_t variable;
    float prandtl_sign;
    bool lnelim;
    float factor;  // < 0: the store stays as it was
  };
  for (const Case& c : std::vector<Case>{{NE_V, 1.0f, false, 1.0f},
                                          {T0_V, -1.0f, false, 3.0f},
                                          {PHI1_V, 1.0f, true, 0.5f},
                                          {PHI2_V, -1.0f, false, 0.5f},
                                          {GION_V, 1.0f, false, -1.0f}}) {
    SCOPED_TRACE(c.variable);
    LNELIM = c.lnelim;
    PRNDTL[c.variable] = c.prandtl_sign * TLPX7;
    for (int32_t i = 1; i <= NXNY; ++i) F[KD1 + i] = -5.0f;
    at_point(9, 7, c.variable);
    GXPLAS();
    for (int32_t i = 1; i <= NXNY; ++i) {
      float expected = -5.0f;
      if (c.factor >= 0.0f) {
        const float ne = c.lnelim ? std::max(cell(NE_V, i), 0.001f) : cell(NE_V, i);
        expected = i <= 2 ? 0.0f : (c.variable == NE_V ? 1.0f : c.factor * ne) / cell(DENS_V, i);
      }
      EXPECT_FLOAT_EQ(F[KD1 + i], expected) << i;
    }
  }
  // Another Prandtl number: nothing.
  PRNDTL[T0_V] = TLPX6;
  F[KD1 + 3] = -5.0f;
  at_point(9, 7, T0_V);
  GXPLAS();
  EXPECT_EQ(F[KD1 + 3], -5.0f);
}

// Group 13 section 8: FIXFLU at "IONI" and "COOL" patches, T0PAR(3) NE for T0 at "COOL"; the wall
// loss NEPAR(1)/(1 + NEPAR(1) d/2) of NE at face patches, d the node distance normal to the face;
// nothing at other types; 0 in blocked cells.
TEST_F(Plasma, SourceCoefficients) {
  cartesian({0.0f, 0.5f, 1.5f, 2.0f, 3.0f, 3.5f}, {0.0f, 0.25f, 1.0f}, {0.0f, 1.0f, 3.0f, 4.0f});
  block_two_cells();
  for (int32_t i = 1; i <= NXNY; ++i) cell(NE_V, i) = 0.5f * i;
  T0PAR[3] = 2.0f, NEPAR[1] = 4.0f;
  const int32_t co = slab_store();
  CO = -co;
  auto run = [&](const char* patch, float type, int32_t variable) {
    current_patch(patch, type);
    for (int32_t i = 1; i <= NXNY; ++i) F[co + i] = -5.0f;
    at_point(13, 8, variable);
    GXPLAS();
  };
  run("COOLA", 1.0f, T0_V);
  for (int32_t i = 1; i <= NXNY; ++i)
    EXPECT_FLOAT_EQ(F[co + i], i <= 2 ? 0.0f : 2.0f * cell(NE_V, i)) << i;
  for (auto [patch, variable] : {std::pair{"COOLB", NE_V}, std::pair{"IONI1", T0_V}}) {
    run(patch, 1.0f, variable);
    for (int32_t i = 1; i <= NXNY; ++i) EXPECT_EQ(F[co + i], i <= 2 ? 0.0f : FIXFLU) << i;
  }
  const int32_t distance[8] = {0, 0, KXYDX, KXYDX, KXYDY, KXYDY, KXYDZ, KXYDZ};
  for (int32_t type = 2; type <= 7; ++type) {
    run("WALL", static_cast<float>(type), NE_V);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const float d = F[distance[type] + i];
      EXPECT_FLOAT_EQ(F[co + i], i <= 2 ? 0.0f : 4.0f / (1.0f + 0.5f * 4.0f * d)) << type << " " << i;
    }
  }
  for (auto [type, variable] : {std::pair{1.0f, NE_V}, std::pair{2.0f, T0_V}}) {
    run("WALL", type, variable);
    for (int32_t i = 1; i <= NXNY; ++i) EXPECT_EQ(F[co + i], -5.0f) << i;
  }
  // On a body-fitted grid d is the distance between the cell centres of slab IZ.
  body_fitted({0.0f, 0.5f, 1.5f, 2.0f, 3.0f, 3.5f}, {0.0f, 0.25f, 1.0f}, {0.0f, 1.0f, 3.0f, 4.0f},
              {{{1.0f, 0.2f, 0.0f}, {0.0f, 1.0f, 0.1f}, {0.0f, 0.0f, 2.0f}}}, false);
  plasma_stores.DRDX = slab_store();
  const int32_t item[8] = {0, 0, DXGPE, DXGPE, DYGPN, DYGPN, DZGPH, DZGPH};
  for (int32_t type : {EAST_TYPE, NORTH_TYPE, LOW_TYPE}) {
    run("WALL", static_cast<float>(type), NE_V);
    for (int32_t i = 3; i <= NXNY; ++i) {
      const float d = F[L0B[item[type]] + (IZ - 1) * NXNY + i];
      EXPECT_FLOAT_EQ(F[co + i], 4.0f / (1.0f + 0.5f * 4.0f * d)) << type << " " << i;
    }
  }
}

// Group 13 section 19: the coupling of PHI1 and PHI2 (with the electrode potential at "ELE"
// patches), heating and ionisation at "IONI" (as sources over FIXFLU; the rate capped at NEPAR(2),
// 0 where T0 = 0), cooling at "COOL"; 0 in blocked cells.
TEST_F(Plasma, SourceValues) {
  PHIPAR[1] = 2.0f, PHIPAR[2] = 3.0f, PHIPAR[3] = 0.4f, PHIPAR[4] = 5.0f;
  NEPAR[2] = 40.0f, NEPAR[3] = 1.0e3f, NEPAR[4] = 500.0f, NEPAR[5] = 7.0f;
  T0PAR[1] = 0.5f, T0PAR[4] = 300.0f;
  block_two_cells();
  plasma_stores.GRAD1 = slab_store();
  plasma_stores.GRAD2 = slab_store();
  const std::vector<float> t0 = {0.0f, 0.0f, 200.0f, 0.0f, 1000.0f, 100.0f, 50.0f, 4000.0f,
                                 120.0f, 150.0f, 300.0f};
  for (int32_t i = 1; i <= NXNY; ++i) {
    cell(NE_V, i) = 0.1f * i;
    cell(T0_V, i) = t0[i];
    cell(PHI1_V, i) = 0.3f * i - 1.0f;
    cell(PHI2_V, i) = 2.0f - 0.2f * i;
    F[plasma_stores.GRAD1 + i] = 1.0f + i;
    F[plasma_stores.GRAD2 + i] = 0.5f * i;
  }
  const int32_t val = slab_store();
  VAL = -val;
  auto run = [&](const char* patch, int32_t variable) {
    current_patch(patch, 1.0f);
    for (int32_t i = 1; i <= NXNY; ++i) F[val + i] = -5.0f;
    at_point(13, 19, variable);
    GXPLAS();
  };
  auto expect = [&](const std::function<float(int32_t)>& value) {
    for (int32_t i = 1; i <= NXNY; ++i)
      EXPECT_NEAR(F[val + i], i <= 2 ? 0.0f : value(i), 1.0e-6f * (1.0f + std::fabs(value(i))))
          << i;
  };
  run("ELE1", PHI1_V);
  expect([&](int32_t i) { return -1.5f * (5.0f * std::sin(0.4f) - cell(PHI2_V, i)); });
  run("OTHER", PHI1_V);
  expect([&](int32_t i) { return -1.5f * (0.0f - cell(PHI2_V, i)); });
  run("ELE2", PHI2_V);
  expect([&](int32_t i) { return 1.5f * (5.0f * std::cos(0.4f) - cell(PHI1_V, i)); });
  run("IONI", T0_V);
  expect([&](int32_t i) {
    return 0.5f * cell(NE_V, i) * (F[plasma_stores.GRAD1 + i] + F[plasma_stores.GRAD2 + i]) / FIXFLU;
  });
  run("IONI", NE_V);
  expect([&](int32_t i) {
    const float k = t0[i] == 0.0f ? 0.0f : std::min(1.0e3f * std::exp(-500.0f / t0[i]), 40.0f);
    return k * cell(NE_V, i) / FIXFLU;
  });
  // The zero rate and the cap are among the cells.
  EXPECT_EQ(F[val + 3], 0.0f);
  EXPECT_FLOAT_EQ(F[val + 7], 40.0f * cell(NE_V, 7) / FIXFLU);
  run("COOL", NE_V);
  expect([](int32_t) { return 7.0f / FIXFLU; });
  run("COOL", T0_V);
  expect([](int32_t) { return 300.0f; });
  run("ELE3", T0_V);
  for (int32_t i = 1; i <= NXNY; ++i) EXPECT_EQ(F[val + i], -5.0f) << i;
}

// Without PHIPAR(1) the coupling cannot be formed: the values are refused with the reason and the
// run stops.
TEST_F(Plasma, ACouplingWithoutPhipar1StopsTheRun) {
  PHIPAR[2] = 3.0f;
  const int32_t val = slab_store();
  VAL = -val;
  current_patch("ELE1", 1.0f);
  at_point(13, 19, PHI2_V);
  bool stopped = false;
  try {
    GXPLAS();
  } catch (const RunStop&) {
    stopped = true;
  } catch (const ProgramStop&) {
    stopped = true;
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(F[val + 3], 0.0f);
  const std::vector<std::string> lines = printed();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "   PHIPAR(1) is 0: the PHI1/PHI2 coupling");
  EXPECT_EQ(lines[1], "     divides by it. Set PHIPAR(1) in CVD.");
}

// Group 19 section 4, for T0: the squared gradients of PHI1 and PHI2 on the slab, exact for
// linear fields; a direction of one cell is left out.
TEST_F(Plasma, SquaredGradientsOfLinearFields) {
  grid(4, 1, 3);
  cartesian({0.0f, 0.5f, 1.5f, 2.0f, 3.5f}, {0.0f, 1.0f}, {0.0f, 1.0f, 3.0f, 4.0f});
  const int32_t phi1 = field(), phi2 = field(), t0 = field();
  lay_out({{PHI1_V, "PHI1", phi1}, {PHI2_V, "PHI2", phi2}, {T0_V, "T0", t0}});
  at_point(1, 2, 0);
  GXPLAS();
  for (int32_t iz = 1; iz <= 3; ++iz) {
    for (int32_t ix = 1; ix <= 4; ++ix) {
      F[at(phi1, ix, 1, iz)] = 2.0f * xc(ix) + 3.0f * zc(iz) + 1.0f;
      F[at(phi2, ix, 1, iz)] = -xc(ix) + 0.5f * zc(iz);
    }
  }
  PlasmaStores& s = plasma_stores;
  s.GRAD1 = slab_store(), s.GRAD2 = slab_store();
  s.DRDX = slab_store(), s.DRDY = slab_store(), s.DRDZ = slab_store();
  for (int32_t iz = 1; iz <= 3; ++iz) {
    slab(iz);
    for (int32_t i = 1; i <= NXNY; ++i) F[s.DRDY + i] = 9.0f;
    at_point(19, 4, T0_V);
    GXPLAS();
    for (int32_t i = 1; i <= NXNY; ++i) {
      EXPECT_NEAR(F[s.GRAD1 + i], 13.0f, 1.0e-4f) << iz << " " << i;
      EXPECT_NEAR(F[s.GRAD2 + i], 1.25f, 1.0e-5f) << iz << " " << i;
      EXPECT_EQ(F[s.DRDY + i], 0.0f);
    }
  }
  // For another variable nothing is formed.
  F[s.GRAD1 + 1] = -1.0f;
  at_point(19, 4, PHI1_V);
  GXPLAS();
  EXPECT_EQ(F[s.GRAD1 + 1], -1.0f);
}

// Group 19 section 6: PHIT = sqrt(PHI1**2 + PHI2**2), GAMM = atan(PHI1/PHI2) (+-1.570795 where
// PHI2 = 0, + also where both are 0), GION = the capped ionisation rate times NE; 0 in blocked
// cells.
TEST_F(Plasma, SlabOutputs) {
  NEPAR[2] = 40.0f, NEPAR[3] = 1.0e3f, NEPAR[4] = 500.0f;
  struct Row {
    float phi1, phi2, phit, gamm;
  };
  const float a = 2.5f;
  std::vector<Row> rows = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};  // blocked
  for (float theta : {-1.2f, -0.3f, 0.0f, 0.7f, 1.5f})
    rows.push_back({a * std::sin(theta), a * std::cos(theta), a, theta});
  rows.push_back({2.0f, 0.0f, 2.0f, 1.570795f});
  rows.push_back({-2.0f, 0.0f, 2.0f, -1.570795f});
  rows.push_back({0.0f, 0.0f, 0.0f, 1.570795f});
  ASSERT_EQ(static_cast<int32_t>(rows.size()), NXNY);
  block_two_cells();
  for (int32_t i = 1; i <= NXNY; ++i) {
    cell(PHI1_V, i) = i <= 2 ? 1.0f : rows[i - 1].phi1;
    cell(PHI2_V, i) = i <= 2 ? 1.0f : rows[i - 1].phi2;
    cell(NE_V, i) = 0.5f * i;
    cell(T0_V, i) = i == 5 ? 0.0f : 100.0f * i;
  }
  at_point(19, 6, 0);
  GXPLAS();
  for (int32_t i = 1; i <= NXNY; ++i) {
    const Row& r = rows[i - 1];
    EXPECT_NEAR(cell(PHIT_V, i), r.phit, 1.0e-6f) << i;
    EXPECT_NEAR(cell(GAMM_V, i), r.gamm, 1.0e-6f) << i;
    const float t = cell(T0_V, i);
    const float k = t == 0.0f ? 0.0f : std::min(1.0e3f * std::exp(-500.0f / t), 40.0f);
    EXPECT_FLOAT_EQ(cell(GION_V, i), i <= 2 ? 0.0f : k * cell(NE_V, i)) << i;
  }
  EXPECT_EQ(cell(GION_V, 5), 0.0f);
}

}  // namespace
}  // namespace braxo
