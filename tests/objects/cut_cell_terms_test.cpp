// The cut-cell terms of the TEM1 equation on hand-made grids: the coefficient sets of the half
// cell (W fluid, E solid) against series resistances, the cloth resistance, a column through a
// cut cell solved to the series-resistance profile, and the face areas the assembly is given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "objects/cut_cell_areas.hpp"
#include "objects/cut_cell_coefficients.hpp"
#include "objects/cut_cell_links.hpp"
#include "objects/cut_cell_temperatures.hpp"
#include "objects/cut_cell_materials.hpp"
#include "objects/cut_cell_terms_case.hpp"
#include "objects/object_data.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/named_entries.hpp"
#include "support/printed_lines.hpp"

namespace braxo::testing_support {
namespace {

constexpr int32_t N = 0, S = 1, E = 2, W = 3, H = 4, L = 5;
constexpr float kFluid = 1.0f, kSolid = 150.0f;  // PRPS of a fluid and a solid cell

class CutCellTemperature : public CutTermsCase {
 protected:
  // The later sweeps of a run: the solid properties and R as the first sweep left them.
  static void solid_properties(int32_t l, float r) {
    F[l + 46] = kSolidConductivity;
    F[l + 50] = F[l + 54] = 1.0f;
    F[l + 67] = r;
  }
  // The half cell between a fluid cell W and a solid cell E (exchange coefficients 1 and 10), in
  // a later sweep; returns its record.
  int32_t half_cell_row(float r) {
    grid({1, 1, 1}, {1}, {1});
    ISWEEP = 2;
    const int32_t l = cut(2, 1, 1, half_cell());
    solid_properties(l, r);
    for (int32_t ix = 1; ix <= 3; ++ix) gamma(ix, 1, 1) = 1.0f;
    gamma(3, 1, 1) = 10.0f, field(kPrps, 3, 1, 1) = kSolid;
    return l;
  }
  static CutCellSet set_of(int32_t l) {
    CutCellSet s;
    PBCSAV(0, l, s);
    return s;
  }
};

// Row of the half cell between two ordinary cells or next to a second half cell: the expected
// links are the face areas over the resistances in series, d/G of each part, h/G of an
// ordinary neighbour and R where the link crosses the object's surface.
TEST_F(CutCellTemperature, HalfCellLinksAreSeriesResistances) {
  struct Case {
    const char* what;
    float west_gamma, west_prps, east_gamma, east_prps, r;
    bool east_cut;
    float af_w, as_e;
  };
  const float gf = 1.0f, gs = kSolidConductivity;
  const Case cases[] = {
      {"fluid W, solid E", 1, kFluid, 10, kSolid, 0.0f, false, 1 / (0.25f / gf + 0.5f / 1),
       1 / (0.25f / gs + 0.5f / 10)},
      {"fluid W, solid E, R 0.05 crosses no surface", 1, kFluid, 10, kSolid, 0.05f, false,
       1 / (0.25f / gf + 0.5f / 1), 1 / (0.25f / gs + 0.5f / 10)},
      {"solid W, fluid E, R 0", 10, kSolid, 1, kFluid, 0.0f, false, 1 / (0.25f / gf + 0.5f / 10),
       1 / (0.25f / gs + 0.5f / 1)},
      {"solid W, fluid E, R 0.05", 10, kSolid, 1, kFluid, 0.05f, false,
       1 / (0.25f / gf + 0.5f / 10 + 0.05f), 1 / (0.25f / gs + 0.5f / 1 + 0.05f)},
      {"neighbour E is a half cell too, R 0.05", 1, kFluid, 1, kFluid, 0.05f, true,
       1 / (0.25f / gf + 0.5f / 1), 1 / (0.25f / gs + 0.25f / gf + 0.05f)},
      {"W exchange coefficient 0", 0, kFluid, 10, kSolid, 0.0f, false, 0.0f,
       1 / (0.25f / gs + 0.5f / 10)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    grid({1, 1, 1, 1}, {1}, {1});
    ISWEEP = 2;
    const int32_t l = cut(2, 1, 1, half_cell());
    solid_properties(l, k.r);
    const int32_t l3 = k.east_cut ? cut(3, 1, 1, half_cell()) : 0;
    if (l3 != 0) solid_properties(l3, k.r);
    gamma(1, 1, 1) = k.west_gamma, field(kPrps, 1, 1, 1) = k.west_prps;
    gamma(2, 1, 1) = gf, field(kPrps, 2, 1, 1) = kFluid;
    gamma(3, 1, 1) = k.east_gamma, field(kPrps, 3, 1, 1) = k.east_prps;
    PBCCOEF(1);
    const CutCellSet s = set_of(l);
    EXPECT_NEAR(s.af[W], k.af_w, 1e-5f);
    EXPECT_EQ(s.bf[W], s.af[W]);
    EXPECT_NEAR(s.as[E], k.as_e, 1e-4f);
    EXPECT_NEAR(s.gf, 4.0f, 1e-5f);   // cut area 1 x Gf / fluid distance 0.25
    EXPECT_NEAR(s.gs, 40.0f, 1e-4f);  // cut area 1 x Gs / solid distance 0.25
    // No fluid face E, no solid face W; faces on the grid's boundary have no links.
    EXPECT_EQ(s.af[E], 0.0f);
    EXPECT_EQ(s.as[W], 0.0f);
    for (int32_t f : {N, S, H, L}) EXPECT_EQ(s.af[f] + s.as[f] + s.bf[f], 0.0f) << f;
    EXPECT_EQ(s.p, 0.0f);
    if (l3 != 0) {
      EXPECT_NEAR(set_of(l3).af[W], 1 / (0.25f / gf + 0.25f / gs + 0.05f), 1e-4f);
    }
    TearDown();
  }
}

// Flow through the west face: hybrid upwinding, the diffusion part gone once |C| >= 2 Dd.
TEST_F(CutCellTemperature, ConvectionUpwindsTheFluidLinks) {
  const float dd = 4.0f / 3.0f;
  struct Case {
    float u, af, bf;
  };
  const Case cases[] = {{1.0f, dd * 0.625f + 1.0f, dd * 0.625f},
                        {-1.0f, dd * 0.625f, dd * 0.625f + 1.0f},
                        {2.0f * dd, 2.0f * dd, 0.0f},
                        {4.0f, 4.0f, 0.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.u);
    SetUp();
    const int32_t l = half_cell_row(0.0f);
    field(stdvar::U1, 1, 1, 1) = k.u;  // the cut cell's west face
    PBCCOEF(1);
    const CutCellSet s = set_of(l);
    EXPECT_NEAR(s.af[W], k.af, 1e-5f);
    EXPECT_NEAR(s.bf[W], k.bf, 1e-5f);
    TearDown();
  }
}

// A cell held at a fixed value: P is its solid share of the centre coefficient, the solid
// source share follows D4, and the links are those of a free cell.
TEST_F(CutCellTemperature, FixedCellKeepsItsSolidShare) {
  const int32_t l = half_cell_row(0.05f);
  coef(KAP, 2, 1, 1) = FIXVAL;
  F[KD4 + 2] = 6.0f;
  field(kTem1, 2, 1, 1) = 3.0f;
  PBCCOEF(1);
  const CutCellSet s = set_of(l);
  EXPECT_FLOAT_EQ(s.p, 0.5f * FIXVAL);
  EXPECT_FLOAT_EQ(s.ss, 3.0f);
  EXPECT_FLOAT_EQ(s.t, 3.0f);
  EXPECT_NEAR(s.as[E], 1 / (0.25f / 10 + 0.5f / 10), 1e-4f);
  // A false time step that is off adds no transient term; a finite one does.
  EXPECT_EQ(s.tf, 0.0f);
  DTFALS[kTem1] = 0.5f;
  PBCCOEF(1);
  EXPECT_FLOAT_EQ(set_of(l).tf, 0.5f / 0.5f);
  EXPECT_FLOAT_EQ(set_of(l).ts, 0.5f / 0.5f);
  DTFALS[kTem1] = -1.0f;  // linear relaxation: no time step at all
  PBCCOEF(1);
  EXPECT_EQ(set_of(l).tf, 0.0f);
  EXPECT_FLOAT_EQ(set_of(l).p, 0.5f * FIXVAL);
}

// A column of five cells of unit length along x, the middle one cut halfway (W fluid of
// conductivity 1, E solid of 10), the ends held at 0 and 1: with the cut cells' terms and the
// whole-field solution taking turns, TEM1 is the profile of the resistances in series, 2.5/1 + R
// + 2.5/10, with the cut cell at its solid-side surface temperature and the jump q R across the
// surface. R is a resistance per unit of surface: a column of a quarter of the section (cut
// area 0.25) has the same profile.
TEST_F(CutCellTemperature, ColumnThroughACutCellGivesTheSeriesProfile) {
  const struct {
    bool cloth;
    float height;  // of the column, in y; the depth is 1
  } cases[] = {{false, 1.0f}, {true, 1.0f}, {true, 0.25f}};
  for (const auto& [cloth, height] : cases) {
    SCOPED_TRACE(std::string(cloth ? "R 0.05" : "R 0") + " height " + std::to_string(height));
    SetUp();
    grid({1, 1, 1, 1, 1}, {height}, {1});
    NSPDAT = 0;
    if (cloth) {
      add_named("CLOTH", "NUMBER", 'I', "1");
      add_named("CLOTH1", "THICKNESS", 'R', "0.002");
      add_named("CLOTH1", "CONDUCTIVITY", 'R', "0.04");
    }
    const float r = cloth ? 0.05f : 0.0f;
    const int32_t l = cut(3, 1, 1, half_cell());
    const float g[6] = {0, 1, 1, 1, 10, 10};
    for (int32_t ix = 1; ix <= 5; ++ix) {
      gamma(ix, 1, 1) = g[ix];
      field(kPrps, ix, 1, 1) = ix > 3 ? kSolid : kFluid;
    }
    const float t_low = 0.0f, t_high = 1.0f;
    for (int32_t sweep = 1; sweep <= 60; ++sweep) {
      ISWEEP = sweep;
      for (int32_t a : {IPAP, IPSU, IPAN, IPAS, IPAE, IPAW, IPAH, IPAL})
        for (int32_t c = 1; c <= 5; ++c) F[a + c] = 0.0f;
      // The assembly: links between ordinary cells, none at the cut cell's faces.
      for (int32_t ix = 1; ix < 5; ++ix) {
        if (ix == 2 || ix == 3) continue;
        coef(IPAE, ix, 1, 1) = coef(IPAW, ix + 1, 1, 1) =
            height / (0.5f / g[ix] + 0.5f / g[ix + 1]);
      }
      // Held ends: AP the boundary's coefficient. SU is the residual of each cell's equation.
      coef(IPAP, 1, 1, 1) = 2 * g[1] * height, coef(IPAP, 5, 1, 1) = 2 * g[5] * height;
      for (int32_t ix = 1; ix <= 5; ++ix) {
        const float t = field(kTem1, ix, 1, 1);
        float& su = coef(IPSU, ix, 1, 1);
        if (ix > 1) su += coef(IPAW, ix, 1, 1) * (field(kTem1, ix - 1, 1, 1) - t);
        if (ix < 5) su += coef(IPAE, ix, 1, 1) * (field(kTem1, ix + 1, 1, 1) - t);
      }
      coef(IPSU, 1, 1, 1) += 2 * g[1] * height * (t_low - field(kTem1, 1, 1, 1));
      coef(IPSU, 5, 1, 1) += 2 * g[5] * height * (t_high - field(kTem1, 5, 1, 1));
      PBCVAL(kTem1, 1);
      // The whole-field solution of the corrections.
      float dt[7] = {};
      for (int32_t pass = 0; pass < 200; ++pass) {
        for (int32_t ix = 1; ix <= 5; ++ix) {
          const float aw = coef(IPAW, ix, 1, 1), ae = coef(IPAE, ix, 1, 1);
          dt[ix] = (coef(IPSU, ix, 1, 1) + aw * dt[ix - 1] + ae * dt[ix + 1]) /
                   (aw + ae + coef(IPAP, ix, 1, 1));
        }
      }
      for (int32_t ix = 1; ix <= 5; ++ix) field(kTem1, ix, 1, 1) += dt[ix];
    }
    const float q = (t_high - t_low) / (2.5f + r + 0.25f);
    const float tol = 1e-4f * (t_high - t_low);
    EXPECT_NEAR(F[l + 67], r, 1e-7f);
    for (int32_t ix : {1, 2}) EXPECT_NEAR(field(kTem1, ix, 1, 1), q * (ix - 0.5f), tol) << ix;
    for (int32_t ix : {3, 4, 5})
      EXPECT_NEAR(field(kTem1, ix, 1, 1), t_high - q * (5.5f - ix) / 10, tol) << ix;
    EXPECT_NEAR(F[l + 57], q * 2.25f, tol);             // fluid part
    EXPECT_NEAR(F[l + 58], t_high - q * 0.225f, tol);  // solid part
    EXPECT_NEAR(F[l + 68], q * 2.5f, tol);              // fluid side of the surface
    EXPECT_NEAR(field(kTem1, 3, 1, 1) - F[l + 68], q * r, tol);
    // The part temperatures in the stored #PBF and #PBS, at the cut cell only.
    for (int32_t ix = 1; ix <= 5; ++ix) {
      EXPECT_EQ(field(kPbf, ix, 1, 1), ix == 3 ? F[l + 57] : 0.0f) << ix;
      EXPECT_EQ(field(kPbs, ix, 1, 1), ix == 3 ? F[l + 58] : 0.0f) << ix;
    }
    TearDown();
  }
}

// A run that starts at step 5 still gives its cut cells their solid properties and R at its
// first sweep; a solid part with no conduction at all (conductivity 0, steady) gets a finite
// temperature rather than 0/0.
TEST_F(CutCellTemperature, RunFromALaterStepSetsUpItsCutCells) {
  grid({1, 1, 1}, {1}, {1});
  const int32_t l = cut(2, 1, 1, half_cell());
  for (int32_t ix = 1; ix <= 3; ++ix) gamma(ix, 1, 1) = 1.0f;
  NSPDAT = 0;
  add_named("CLOTH", "NUMBER", 'I', "1");
  add_named("CLOTH1", "THICKNESS", 'R', "0.002");
  add_named("CLOTH1", "CONDUCTIVITY", 'R', "0.04");
  ISTEP = FSTEP = 5;
  PBCCOEF(1);
  EXPECT_EQ(F[l + 46], kSolidConductivity);
  EXPECT_EQ(F[l + 50], 1.0f);
  EXPECT_NEAR(F[l + 67], 0.05f, 1e-7f);
  // No solid conduction: the solid part has neither links nor a cut-surface conductance.
  const int32_t props = word_int(int64_t{IMAT1} + 1);
  F[props + 4] = 0.0f;
  field(kTem1, 1, 1, 1) = 1.0f;
  PBCCOEF(1);
  PBCTEMP();
  EXPECT_TRUE(std::isfinite(F[l + 58])) << F[l + 58];
  EXPECT_TRUE(std::isfinite(field(kTem1, 2, 1, 1)));
}

// With the assembly's debug switch on, the cut-cell passes trace their slabs and cells.
TEST_F(CutCellTemperature, DebugPrintsNameTheirSteps) {
  const int32_t l = half_cell_row(0.0f);
  DBCOMP = true;
  DBGPHI[kTem1] = true;
  PrintedLines printed(71);
  printed.take();
  PBCVAL(kTem1, 1);
  std::string text;
  for (const std::string& line : printed.take()) text += line + "\n";
  DBCOMP = false;
  DBGPHI[kTem1] = false;
  for (const char* s : {"su.1", "as.7", "ipbc", "matnum", "%% calculate scalar variables for cut",
                        "anbfW", "ap1", "al2"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  EXPECT_GT(set_of(l).af[W], 0.0f);
}

// The surface resistance of the cloth layers and the air gap.
TEST_F(CutCellTemperature, ClothResistance) {
  struct Case {
    const char* what;
    std::vector<std::array<std::string, 3>> entries;
    float r;
  };
  const Case cases[] = {
      {"no cloth data", {}, 0.0f},
      {"one layer", {{"CLOTH", "NUMBER", "1"}, {"CLOTH1", "THICKNESS", "0.002"},
                     {"CLOTH1", "CONDUCTIVITY", "0.04"}}, 0.05f},
      {"one layer and an air gap", {{"CLOTH", "NUMBER", "1"}, {"CLOTH1", "THICKNESS", "0.002"},
                                    {"CLOTH1", "CONDUCTIVITY", "0.04"},
                                    {"AIRGAP", "THICKNESS", "0.00258"}}, 0.15f},
      {"two layers", {{"CLOTH", "NUMBER", "2"}, {"CLOTH1", "THICKNESS", "0.002"},
                      {"CLOTH1", "CONDUCTIVITY", "0.04"}, {"CLOTH2", "THICKNESS", "0.01"},
                      {"CLOTH2", "CONDUCTIVITY", "0.1"}}, 0.15f},
      {"NUMBER 0 ignores the air gap", {{"CLOTH", "NUMBER", "0"},
                                        {"AIRGAP", "THICKNESS", "0.00258"}}, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    grid({1, 1, 1}, {1}, {1});
    const int32_t l = cut(2, 1, 1, half_cell());
    F[l + 67] = -1.0f;
    NSPDAT = 0;
    for (const auto& e : k.entries) add_named(e[0], e[1], e[1] == "NUMBER" ? 'I' : 'R', e[2]);
    PUTCLOTH();
    EXPECT_NEAR(F[l + 67], k.r, 1e-6f);
    TearDown();
  }
}

TEST_F(CutCellTemperature, BadClothDataStopsNamingTheSet) {
  struct Case {
    std::vector<std::array<std::string, 3>> entries;
    const char* named;
  };
  const Case cases[] = {
      {{{"CLOTH", "NUMBER", "1"}, {"CLOTH1", "THICKNESS", "0.002"},
        {"CLOTH1", "CONDUCTIVITY", "0.0"}}, "CLOTH1 CONDUCTIVITY"},
      {{{"CLOTH", "NUMBER", "1"}, {"CLOTH1", "THICKNESS", "0.002"}}, "CLOTH1 CONDUCTIVITY"},
      {{{"CLOTH", "NUMBER", "1"}, {"CLOTH1", "THICKNESS", "-0.002"},
        {"CLOTH1", "CONDUCTIVITY", "0.04"}}, "CLOTH1 THICKNESS"},
      {{{"CLOTH", "NUMBER", "1"}, {"AIRGAP", "THICKNESS", "-1"}}, "AIRGAP THICKNESS"},
      {{{"CLOTH", "NUMBER", "-2"}}, "CLOTH NUMBER"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.named);
    SetUp();
    grid({1, 1, 1}, {1}, {1});
    cut(2, 1, 1, half_cell());
    NSPDAT = 0;
    for (const auto& e : k.entries) add_named(e[0], e[1], e[1] == "NUMBER" ? 'I' : 'R', e[2]);
    PrintedLines printed(71);
    printed.take();
    EXPECT_THROW(PUTCLOTH(), RunStop);
    std::string text;
    for (const std::string& line : printed.take()) text += line + "\n";
    EXPECT_NE(text.find(std::string("named data ") + k.named), std::string::npos) << text;
    TearDown();
  }
}

TEST_F(CutCellTemperature, SetModeOtherThanLoadOrStoreStops) {
  grid({1, 1, 1}, {1}, {1});
  const int32_t l = cut(2, 1, 1, half_cell());
  PrintedLines printed(71);
  printed.take();
  CutCellSet s;
  EXPECT_THROW(PBCSAV(2, l, s), RunStop);
  const std::vector<std::string> lines = printed.take();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), " argument indicat is incorrect");
}

// Only TEM1 is treated, and only with coefficients of all slabs to rewrite.
TEST_F(CutCellTemperature, EntryActsOnTem1WithWholeFieldCoefficients) {
  grid({1, 1, 1}, {1}, {1});
  const int32_t l = cut(2, 1, 1, half_cell());
  INDVAR = stdvar::U1;
  PBCVAL(stdvar::U1, 1);
  for (int32_t w = 45; w <= 97; ++w) EXPECT_EQ(F[l + w], 0.0f) << w;
  INDVAR = kTem1;
  KAP = zeros(nxny_);  // a slab store of its own: the coefficients of other slabs are gone
  PrintedLines printed(71);
  printed.take();
  EXPECT_THROW(PBCVAL(kTem1, 1), RunStop);
  std::string text;
  for (const std::string& line : printed.take()) text += line + "\n";
  EXPECT_NE(text.find("solve TEM1"), std::string::npos) << text;
}

// A cell held at a fixed value keeps its own links and takes AP = P, SU = SS'; its ordinary
// neighbours see it through the cut surface: GF wf' + GS ws'.
TEST_F(CutCellTemperature, FixedCellLinksItsNeighboursThroughTheSurface) {
  const int32_t l = half_cell_row(0.0f);
  coef(KAP, 2, 1, 1) = FIXVAL;
  field(kTem1, 2, 1, 1) = 2.0f;
  PBCCOEF(1);
  coef(KAW, 2, 1, 1) = 7.0f;  // as assembled: kept
  F[l + 57] = F[l + 58] = 2.0f;
  const CutCellSet s = set_of(l);
  LNKENH(l);
  EXPECT_EQ(coef(KAP, 2, 1, 1), s.p);
  EXPECT_EQ(coef(KSU, 2, 1, 1), s.ss);
  EXPECT_EQ(coef(KAW, 2, 1, 1), 7.0f);
  // W: bF / (aF + GF) = (4/3) / (16/3) of GF 4.
  EXPECT_NEAR(coef(KAE, 1, 1, 1), 1.0f, 1e-6f);
  // E: aS / (aS + GS + P) of GS, the huge P leaves next to nothing.
  EXPECT_LT(coef(KAW, 3, 1, 1), 1e-6f);
}

// A held cell keeps its solid part at the value it is held at, however strongly that part is
// linked to its neighbours (here a solid 1E6 times as conducting as the fluid, held at 2 beside
// a solid neighbour at 0): its TEM1 stays at that value, and its equation keeps no residual
// that every sweep's solution would have to undo.
TEST_F(CutCellTemperature, HeldCellKeepsItsSolidPartAtItsValue) {
  const int32_t l = half_cell_row(0.0f);
  F[l + 46] = 1.0e6f;
  gamma(3, 1, 1) = 1.0e6f;
  coef(KAP, 2, 1, 1) = FIXVAL;
  field(kTem1, 2, 1, 1) = 2.0f;
  PBCCOEF(1);
  const CutCellSet s = set_of(l);
  ASSERT_GT(s.as[E], 1.0e-4f * s.p) << "the solid link must be a visible share of P";
  PBCTEMP();
  EXPECT_FLOAT_EQ(F[l + 58], 2.0f);
  EXPECT_FLOAT_EQ(field(kTem1, 2, 1, 1), 2.0f);
  LNKENH(l);
  EXPECT_NEAR(coef(KSU, 2, 1, 1), 0.0f, 1.0e-6f * s.p);
}

// The material of a cut cell is the PRPS value of its object's INIVAL patch: vacuum, porous and
// -999 take the cell out of the treatment (no set, the equations as assembled), any other value
// or no INIVAL patch at all keeps it in.
TEST_F(CutCellTemperature, ExcludedMaterialsLeaveTheCellAlone) {
  struct Case {
    const char* what;
    bool inival;
    float prps;
    bool excluded;
  };
  const Case cases[] = {{"no INIVAL patch", false, 0.0f, false},
                        {"a solid material", true, 150.0f, false},
                        {"-999", true, -999.0f, true},
                        {"vacuum", true, VACPRP, true},
                        {"porous", true, PORPRP, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    grid({1, 1, 1}, {1}, {1});
    ISWEEP = 2;
    // Object 1 of facetdat object 5 on patch 1; the patch's INIVAL entry of PRPS.
    NVROBJ = 1;
    L0VRIN = zeros(NVRINF);
    L0VRLM = zeros(VRLIMS_WORDS);
    VRINFO(1, 1) = 1.0f;
    VRLIMS(1, 1) = -5.0f;
    NUMPAT = 1;
    I0PAT = zeros(PATREC_WORDS + COVENT_WORDS);
    patch_word(1, 1) = 1.0f;
    patch_word(1, 2) = k.inival ? 26.0f : 1.0f;  // INIVAL or CELL
    const int32_t q = I0PAT + PATREC_WORDS;
    F[q + 1] = 1.0f, F[q + 2] = 0.0f, F[q + 3] = k.prps;
    I0PHCV[kPrps] = q;
    I0PHCL[kPrps] = COVENT_WORDS;
    NINIVL(NINIV);
    const int32_t l = cut(2, 1, 1, half_cell());
    F[l + 65] = 1.0f;
    solid_properties(l, 0.0f);
    for (int32_t ix = 1; ix <= 3; ++ix) gamma(ix, 1, 1) = 1.0f;
    coef(KAE, 1, 1, 1) = 0.5f;
    PBCCOEF(1);
    PBCLINK();
    EXPECT_EQ(F[l + 74] == 0.0f, k.excluded);  // aF(W)
    EXPECT_EQ(coef(KAE, 1, 1, 1) == 0.5f, k.excluded);
    clear_object_data();
    I0PHCV[kPrps] = I0PHCL[kPrps] = 0;
    NUMPAT = 0;
    TearDown();
  }
}

// The face areas the assembly is given, for every kind of variable and direction on two slabs:
// cut cells A (2,2,1), B (1,1,2) on the grid's low edges and C (2,2,2) above A.
TEST_F(CutCellTemperature, FaceAreasOfCutCells) {
  grid({1, 1, 1}, {1, 1, 1}, {1, 1});
  const int32_t a = cut(2, 2, 1, half_cell()), b = cut(1, 1, 2, half_cell());
  const int32_t c = cut(2, 2, 2, half_cell());
  // Fluid areas of faces N S E W H L that tell the cells and faces apart.
  for (int32_t f = 1; f <= 6; ++f) {
    F[a + 12 + f] = 0.10f + 0.01f * f;
    F[b + 12 + f] = 0.20f + 0.01f * f;
    F[c + 12 + f] = 0.30f + 0.01f * f;
  }
  const float geometric[6] = {0, 1.0f, 0, 2.0f, 0, 3.0f};
  for (int32_t n = 1; n <= 9; ++n) F[IANY + n] = 1.0f, F[IAEX + n] = 2.0f, F[IAHZ + n] = 3.0f;
  struct Write {
    int32_t iz, idir, ij;
    float base;
    int32_t face;
    float value() const { return base + 0.01f * face; }
  };
  // In record order: A, B, C.
  const Write writes[] = {
      {1, 1, 5, 0.10f, 1}, {1, 1, 4, 0.10f, 2}, {1, 3, 5, 0.10f, 3}, {1, 3, 2, 0.10f, 4},
      {1, 5, 5, 0.10f, 5}, {1, 5, 1, 0.20f, 6}, {1, 5, 5, 0.30f, 6},
      {2, 1, 1, 0.20f, 1}, {2, 3, 1, 0.20f, 3}, {2, 5, 1, 0.20f, 5},
      {2, 1, 5, 0.30f, 1}, {2, 1, 4, 0.30f, 2}, {2, 3, 5, 0.30f, 3}, {2, 3, 2, 0.30f, 4},
      {2, 5, 5, 0.30f, 5}};
  const int32_t vars[] = {stdvar::P1, stdvar::P2, stdvar::U1, stdvar::V1, stdvar::W1, kTem1, kPrps};
  const int32_t out = zeros(9);
  for (int32_t var : vars) {
    for (int32_t iz = 1; iz <= 2; ++iz) {
      for (int32_t idir : {AREA_NORTH, AREA_EAST, AREA_HIGH}) {
        SCOPED_TRACE(std::to_string(var) + " slab " + std::to_string(iz) + " dir " +
                     std::to_string(idir));
        float expected[10];
        for (int32_t n = 1; n <= 9; ++n) expected[n] = geometric[idir];
        if (var != kPrps) {
          for (const Write& w : writes)
            if (w.iz == iz && w.idir == idir) expected[w.ij] = var == kTem1 ? 0.0f : w.value();
        }
        PBCAREA(var, iz, idir, out);
        for (int32_t n = 1; n <= 9; ++n) EXPECT_EQ(F[out + n], expected[n]) << n;
      }
    }
  }
}

// ZEROPOR closes the six faces of a cell in the porosity fields that are stored.
TEST_F(CutCellTemperature, ZeroPorosityClosesTheCellsFaces) {
  struct Case {
    const char* what;
    std::vector<float> wx;
    bool hpor_stored;
  };
  const Case cases[] = {{"3-D", {1, 1, 1}, true},
                        {"one cell in x: EPOR untouched", {1}, true},
                        {"HPOR not stored", {1, 1, 1}, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    grid(k.wx, {1, 1, 1}, {1, 1});
    EPOR = kEpor, NPOR = kNpor, HPOR = k.hpor_stored ? kHpor : 19;
    const int32_t ix = NX == 1 ? 1 : 2;
    for (int32_t v : {kEpor, kNpor, kHpor})
      for (int32_t iz = 1; iz <= 2; ++iz)
        for (int32_t i = 1; i <= NX; ++i)
          for (int32_t j = 1; j <= 3; ++j) field(v, i, j, iz) = 1.0f;
    ZEROPOR(ix, 2, 2, (ix - 1) * 3 + 2);
    for (int32_t iz = 1; iz <= 2; ++iz)
      for (int32_t i = 1; i <= NX; ++i)
        for (int32_t j = 1; j <= 3; ++j) {
          const bool here = i == ix && j == 2;
          const bool e = NX > 1 && iz == 2 && j == 2 && (i == ix || i == ix - 1);
          const bool n = iz == 2 && i == ix && (j == 2 || j == 1);
          const bool h = k.hpor_stored && here;
          EXPECT_EQ(field(kEpor, i, j, iz), e ? 0.0f : 1.0f) << i << j << iz;
          EXPECT_EQ(field(kNpor, i, j, iz), n ? 0.0f : 1.0f) << i << j << iz;
          EXPECT_EQ(field(kHpor, i, j, iz), h ? 0.0f : 1.0f) << i << j << iz;
        }
    TearDown();
  }
}

}  // namespace
}  // namespace braxo::testing_support
