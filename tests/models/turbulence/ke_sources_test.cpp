// The k-e sources on a fabricated slab: the source each linearisation makes, the coefficient and
// value of KE, EP, VOSQ and OMEG under the damping options, the two-layer zone, the cells of the
// k-based wall law and the production of a patch that covers part of the slab.
#include "models/turbulence/ke_sources.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "util/messages/stop.hpp"
#include "ke_slab.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "talpex/library.hpp"

namespace braxo {
namespace {

// The fixture drives GXKESO through global settings and reads its answer back from the slab
// stores. A test fills the fields, chooses the option with KELIN or IENUTA, and makes the
// coefficient call and then the value call for one variable. CO, VAL and, for some linearisations,
// the explicit source at KSU then hold the result. The last test goes through DORE3 instead, to
// check which patch names reach a model. Settings stay in force between calls, so the loops set
// again whatever the previous pass changed.
class KeSources : public testing_support::KeSlab {
 protected:
  // The coefficient call (section 5) and the value call (section 16) of variable n.
  static void both_calls(int32_t n) {
    INDVAR = n;
    ISC = 5;
    GXKESO(VIST, LEN1, VISL, FIXVAL);
    ISC = 16;
    GXKESO(VIST, LEN1, VISL, FIXVAL);
  }
  static float co(int i) { return cell(CO, i); }
  static float val(int i) { return cell(VAL, i); }
};

TEST_F(KeSources, EveryLinearisationGivesProductionMinusDissipation) {
  standard_turbulence();
  for (int32_t kelin : {0, 1, 2, 3}) {
    KELIN = kelin;
    // KSU is emptied for each form so that a source left by the previous pass cannot enter this
    // one's sum.
    fill(KSU, [](int) { return 0.0f; });
    both_calls(stdvar::KE);
    for (int i = 1; i <= kNxny; ++i) {
      const double k = cell(stdvar::KE, i), e = cell(stdvar::EP, i), g = cell(kGen, i);
      const double nut = cell(VIST, i);
      // The net source is the linearised part CO*(VAL - KE) plus the explicit part, which is
      // divided by KM1 to put both on the same basis. With KELIN 0 CO reduces to EP/KE and CO*VAL
      // to nu_t*G, so the sum is nu_t*G - EP.
      const double source = co(i) * (val(i) - k) + F[KSU + i] / F[KM1 + i];
      // KELIN 3 keeps its factors 1.5 and 0.333: a sink of 1.0005 EP.
      const double expected = nut * g - (kelin == 3 ? 1.0005 * e : e);
      // The tolerance scales with the two terms and not with their difference, because they partly
      // cancel: in cell 1 nu_t*G is about 0.164 and EP 0.12, leaving only 0.044.
      EXPECT_NEAR(source, expected, 1.0E-4 * (std::fabs(nut * g) + e))
          << "KELIN " << kelin << " cell " << i;
      EXPECT_TRUE(std::isfinite(co(i)) && std::isfinite(val(i)));
    }
  }
  EXPECT_EQ(LITER[kEpke], 1) << "the ratio form marks EPKE";
  EXPECT_EQ(NAMSUB, "gxkeso");
}

TEST_F(KeSources, CoefficientsAndValuesByVariableAndDamping) {
  standard_turbulence();
  fill(M0F[kFomg], [](int i) { return 0.5f + 0.1f * i; });
  fill(M0F[kVosq], [](int i) { return 2.0f + 0.1f * i; });
  fill(M0F[kOmeg], [](int i) { return 4.0f + 0.2f * i; });
  KELIN = 0;
  const int i = 7;
  // Cell 7 has KE 0.55, EP 0.24 and G 6.5; the expected numbers are rebuilt in double from the
  // formulas that filled the stores.
  const double k = 0.2 + 0.05 * i, e = 0.1 + 0.02 * i, g = 3.0 + 0.5 * i;
  const double nut = CMUCD * k * k / e, l = CD * std::pow(k, 1.5) / e;
  const double fomg = 0.5 + 0.1 * i;
  const double cmu = CMU, cd = CD, c1 = C1E, c2 = C2E;
  struct Case {
    int32_t ienuta, n;
    double co, val;
  };
  const double vosq = 2.0 + 0.1 * i, omeg = 4.0 + 0.2 * i;
  const double r = (c1 - 1.0) / (c2 - 1.0);
  // Expectations use nu_t and L, not EP, because the OMEG case overwrites EP and the later cases
  // run on that changed field. IENUTA 12 divides CO by FOMG, and for KE also multiplies VAL by it,
  // so the KE production CO*VAL is unchanged. IENUTA 13 leaves CO alone and scales VAL.
  const Case cases[] = {
      {0, stdvar::KE, cd / cmu * nut / (l * l), cmu / cd * g * l * l},
      {0, stdvar::EP, cd * c2 / cmu * nut / (l * l), c1 / c2 * g * nut},
      {0, kVosq, 2.0 * (c2 - 1.0) * cd / cmu * nut / (l * l),
       cmu / cd * g * l * l * vosq / k * cmu / cd * r * r},
      {0, kOmeg, c2 / (cmu * cmu) * nut / (l * l), c1 / c2 * g * l * l * omeg / k * cmu * cmu},
      {12, stdvar::KE, cd / cmu * nut / (l * l) / fomg, cmu / cd * g * l * l * fomg},
      {12, stdvar::EP, cd * c2 / cmu * nut / (l * l) / fomg, c1 / c2 * g * nut},
      {13, stdvar::KE, cd / cmu * nut / (l * l), cmu / cd * g * l * l * fomg},
      {13, stdvar::EP, cd * c2 / cmu * nut / (l * l), c1 / c2 * g * nut * fomg},
  };
  for (const Case& c : cases) {
    IENUTA = c.ienuta;
    both_calls(c.n);
    EXPECT_NEAR(co(i), c.co, 1.0E-5 * c.co) << "IENUTA " << c.ienuta << " variable " << c.n;
    EXPECT_NEAR(val(i), c.val, 1.0E-5 * c.val) << "IENUTA " << c.ienuta << " variable " << c.n;
  }
  // OMEG sets EP from itself where EP is stored.
  EXPECT_NEAR(cell(stdvar::EP, i), CMUCD * omeg * k, 1.0E-6);
}

TEST_F(KeSources, LowReynoldsDampingOfTheKeCall) {
  standard_turbulence();
  fill(M0F[kWdis], [](int i) { return 0.001f * i; });
  IENUTA = 3;
  KELIN = 0;
  // The KE call itself fills REYT, REYN, FMU, FONE and FTWO, so the stores need no preparation
  // beyond WDIS.
  both_calls(stdvar::KE);
  for (int i : {1, 6, 12}) {
    const double k = 0.2 + 0.05 * i, e = 0.1 + 0.02 * i, nu = 1.5E-5;
    const double ret = std::max(k * k / (e * nu), 1.0E-9);
    // In cell 1 this is 0.5*0.001/1.5E-5 = 33.3, which gives f = 0.423 and FMU of about 0.179.
    const double rey = std::sqrt(k) * 0.001 * i / nu;
    // At 800 the exponential is down to about 2E-6, so replacing f by 1 there makes no visible
    // step.
    const double f = std::fabs(rey) < 800.0 ? 1.0 - std::exp(-0.0165 * rey) : 1.0;
    const double fmu = std::clamp((1.0 + 20.5 / ret) * f * f, 1.0E-9, 1.0);
    EXPECT_NEAR(cell(kReyt, i), ret, 1.0E-5 * ret);
    EXPECT_NEAR(cell(kReyn, i), rey, 1.0E-5 * rey);
    EXPECT_NEAR(cell(kFmu, i), fmu, 1.0E-5);
    EXPECT_NEAR(cell(kFone, i), std::min(1.0 + std::pow(0.05 / fmu, 3), 1.0E6), 1.0E-4);
    EXPECT_FLOAT_EQ(cell(kFtwo, i), 1.0f) << "REYT above 4";
    const double nut = CMUCD * k * k / e, l = CD * std::pow(k, 1.5) / e;
    EXPECT_NEAR(co(i), CD / CMU * nut / (l * l) / fmu, 1.0E-4 * nut / (l * l));
  }
}

TEST_F(KeSources, TwoLayerZoneBelowReyn350) {
  IENUTA = 8;
  KELIN = 0;
  // Uniform fields leave the wall distance as the only difference between cells 1 and 2.
  fill(M0F[stdvar::KE], [](int) { return 4.0f; });
  fill(M0F[stdvar::EP], [](int) { return 1.0f; });
  fill(M0F[kGen], [](int) { return 2.0f; });
  fill(-VIST, [](int) { return 0.1f; });
  fill(-LEN1, [](int) { return 0.5f; });
  fill(-VISL, [](int) { return 1.0f; });
  // REYN = sqrt(4)*WDIS/1: 349 in cell 1, 350 in cell 2.
  fill(M0F[kWdis], [](int i) { return i == 1 ? 174.5f : 175.0f; });
  both_calls(stdvar::KE);
  EXPECT_EQ(cell(kReyn, 1), 349.0f);
  EXPECT_EQ(cell(kReyn, 2), 350.0f);
  both_calls(stdvar::EP);
  // KE^1.5 is 8 and L is 0.5, so cell 1 expects 0.1643*8*1.0152/0.5, about 2.669.
  const float f2 = 1.0f + 5.3f / 349.0f;
  // A coefficient this large pins EP to VAL in the zone.
  EXPECT_EQ(co(1), 0.8f * FIXVAL);
  EXPECT_NEAR(val(1), CD * 8.0f * f2 / 0.5f, 1.0E-5f);
  // Cell 2 sits exactly on 350 and must already be outside the zone, with the ordinary value
  // 0.75*2*0.1 = 0.15.
  EXPECT_NE(co(2), 0.8f * FIXVAL);
  EXPECT_NEAR(val(2), C1E / C2E * 2.0f * 0.1f, 1.0E-6f);
}

TEST_F(KeSources, KBasedWallCellsAndTheProductionOfAPartialPatch) {
  standard_turbulence();
  use_flag_words();
  // A TLPX3 wall patch on the south face of column 2 (cells of IY = 1).
  I0PAT = 16000;
  NUMPAT = 0;
  const int32_t wall =
      testing_support::append_patch_record("WALLS", TYPE_SWALL, {2, 2, 1, 1, 1, 3, 1, 1});
  IRWALL = 16500;
  NMWALL = 1;
  // The sign of the stored patch number carries the wall type: negative marks a TLPX3 wall.
  F[IRWALL + 1] = -static_cast<float>(wall);
  // Cells count along IY first, so (2, 1) is (2 - 1)*3 + 1 = 4.
  const int32_t wall_cell = 4;  // (2, 1)
  set_flag(IZ, wall_cell, 23);  // wall patch on its south side
  EXPECT_TRUE(LZKEWP(2, 1, IZ, wall_cell));
  EXPECT_FALSE(LZKEWP(2, 2, IZ, 5));
  F[IRWALL + 1] = static_cast<float>(wall);  // not a TLPX3 wall
  EXPECT_FALSE(LZKEWP(2, 1, IZ, wall_cell));
  F[IRWALL + 1] = -static_cast<float>(wall);

  // IENUTA 5: the wall cell takes VAL = KE, no KESO source.
  IENUTA = 5;
  KELIN = 0;
  both_calls(stdvar::KE);
  // With VAL equal to KE, CO*(VAL - KE) vanishes whatever CO is.
  EXPECT_EQ(val(wall_cell), cell(stdvar::KE, wall_cell));
  EXPECT_NE(val(5), cell(stdvar::KE, 5));

  // KELIN 3 on a patch of columns 1-2: production in the patch's cells only, none at the wall.
  KELIN = 3;
  IXF = 1;
  IXL = 2;
  for (int32_t ienuta : {0, 3}) {
    IENUTA = ienuta;
    fill(M0F[kWdis], [](int) { return 0.01f; });
    for (int32_t n : {stdvar::KE, stdvar::EP}) {
      fill(KSU, [](int) { return 0.0f; });
      both_calls(n);
      for (int i = 1; i <= kNxny; ++i) {
        // Columns 1 and 2 hold cells 1 to 6; a nonzero KSU beyond them would mean a write outside
        // IXF..IXL.
        const bool inside = i <= 2 * kNy;
        // Only KE with IENUTA 0 loses its production at the wall; EP, and both variables under
        // IENUTA 3, keep it in cell 4.
        const bool k_wall = n == stdvar::KE && ienuta == 0 && i == wall_cell;
        if (!inside || k_wall) {
          EXPECT_EQ(F[KSU + i], 0.0f) << "IENUTA " << ienuta << " var " << n << " cell " << i;
        } else {
          EXPECT_GT(F[KSU + i], 0.0f) << "IENUTA " << ienuta << " var " << n << " cell " << i;
        }
      }
    }
  }
}

TEST_F(KeSources, VariablesWithoutASourceStopTheRun) {
  standard_turbulence();
  runs_left();
  struct Case {
    int32_t kelin, n;
  };
  // VOSQ and OMEG do have sources with KELIN 0, so the combination is what stops the run here;
  // variable 14 has none even then.
  for (const Case& c : {Case{0, 14}, Case{3, kVosq}, Case{3, kOmeg}, Case{1, kVosq}}) {
    KELIN = c.kelin;
    INDVAR = c.n;
    ISC = 5;
    EXPECT_THROW(GXKESO(VIST, LEN1, VISL, FIXVAL), RunStop) << "KELIN " << c.kelin;
  }
  EXPECT_TRUE(testing_support::has_line(printed(), "has no source for this variable"));
}

TEST_F(KeSources, DampingFieldsThatAreNotStoredStopTheRun) {
  standard_turbulence();
  runs_left();
  NAME[kFtwo] = "nul";  // FTWO no longer found
  IENUTA = 8;
  INDVAR = stdvar::KE;
  ISC = 5;
  EXPECT_THROW(GXKESO(VIST, LEN1, VISL, FIXVAL), RunStop);
  // The message names all four fields the option needs, although only FTWO was taken away.
  EXPECT_TRUE(testing_support::has_line(printed(), "STORE(FMU,FTWO,REYN,WDIS)"));
}

// The library routes the patches by their names to the built models.
TEST_F(KeSources, LibraryRoutesThePatchesToTheModels) {
  standard_turbulence();
  NAMTLX = "NONE";
  ONEPHS = true;
  struct Case {
    const char* patch;
    int32_t n, section;
    int32_t store;  // CO or VAL
  };
  const Case cases[] = {{"KESO1", stdvar::KE, 5, CO}, {"KEBU", stdvar::KE, 5, CO},
                        {"EYAPW", stdvar::EP, 16, VAL}, {"OTHER", stdvar::KE, 5, 0}};
  ILTLS = 20;
  for (const Case& c : cases) {
    // The marker -7 survives in cell 5 unless a model writes there, which shows whether the patch
    // was routed.
    fill(-CO, [](int) { return -7.0f; });
    fill(-VAL, [](int) { return -7.0f; });
    CURPAT = c.patch;
    INDVAR = c.n;
    IGR = 13;
    ISC = c.section;
    DORE3();
    // OTHER expects no write; its section 5 would fill CO, so that is the store to watch.
    const int32_t l = c.store != 0 ? c.store : CO;
    EXPECT_EQ(cell(l, 5) != -7.0f, c.store != 0) << c.patch;
  }
}

}  // namespace
}  // namespace braxo
