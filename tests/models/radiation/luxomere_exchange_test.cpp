// The exchange coefficient of T3 (GAMMT3, LXMDIF) on a fabricated slab against the formula by
// hand, and the absorption coefficient of a material (GXABSR).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assembly/assembly_words.hpp"
#include "control/run_state.hpp"
#include "control/setup_switches.hpp"
#include "luxomere_fixture.hpp"
#include "models/radiation/luxomere_assembly.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"

namespace braxo::testing_support {
namespace {

// The conductivity property the property routing gives: 8 in the current slab, 20 in the high.
constexpr float kConductivity = 8.0f, kHighConductivity = 20.0f;

class T3Exchange : public LuxomereSlab {
 protected:
  void SetUp() override {
    LuxomereSlab::SetUp();
    indprp_hook = [](int32_t iprop, int32_t) {
      ASSERT_EQ(iprop, PRNLAM);
      fill(KD1, [](int32_t) { return IGSH != 0 ? kHighConductivity : kConductivity; });
    };
    // Each slab its own values: T3 from 500 K up by cell and slab, WGAP, a and s by cell.
    for (int32_t iz = 1; iz <= 3; ++iz) {
      fill_slab(kT3, iz, [iz](int32_t i) { return stored(500.0 + 40.0 * i + 100.0 * iz); });
      fill_slab(kWgap, iz, [iz](int32_t i) {
        return i == 1 ? 100.0f : i == 3 ? 0.0f : 0.1f * i + 0.5f * iz;
      });
      fill_slab(kEmis, iz, [iz](int32_t i) { return i == 2 ? 0.0f : 2.0f * i + iz; });
      fill_slab(kScat, iz, [iz](int32_t i) { return i == 2 ? 0.0f : 0.5f * i * iz; });
    }
    fill(KGMLMH, [](int32_t) { return kSentinel; });
    fill(KGAM, [](int32_t) { return kSentinel; });
    fill(KGAMH, [](int32_t) { return kSentinel; });
  }
  void TearDown() override {
    indprp_hook = nullptr;
    LuxomereSlab::TearDown();
  }
  // The radiative coefficient of cell i of slab iz by hand: 4 SIGMA T^3 W / (0.75 (a+s) W + 1),
  // T absolute.
  static double radiative(int32_t iz, int32_t i) {
    const double t = F[slab_of(kT3, iz) + i] + static_cast<double>(kTemp0);
    const double w = F[slab_of(kWgap, iz) + i];
    const double as = F[slab_of(kEmis, iz) + i] + F[slab_of(kScat, iz) + i];
    return 4.0 * kSigma * t * t * t * w / (0.75 * as * w + 1.0);
  }
};

// Fluid cells: the thick, the transparent (a = s = 0, cell 2) and the closed gap (W = 0, cell 3);
// a solid cell carries half the conductivity property; a vacant and a porous cell keep the
// formula value in LXMDIF.
TEST_F(T3Exchange, LxmdifByCellKind) {
  mark(2, 5, {kSolid});
  mark(2, 6, {kVacant});
  mark(2, 7, {kPorous});
  fill(KD1, [](int32_t i) { return 3.0f * i; });
  LXMDIF(KD1);
  for (int32_t i = 1; i <= kNxny; ++i) {
    const double e = i == 5 ? 0.5 * 3.0 * i : radiative(2, i);
    EXPECT_TRUE(near(F[KD1 + i], e)) << "cell " << i << ": " << F[KD1 + i] << " " << e;
  }
  EXPECT_EQ(F[KD1 + 3], 0.0f);  // no radiative transport through a closed gap
  // The thick limit 16 SIGMA T^3 / (3 (a + s)) and the transparent 4 SIGMA T^3 W.
  const double t1 = 500.0 + 40.0 + 200.0, t2 = 500.0 + 80.0 + 200.0;
  EXPECT_NEAR(F[KD1 + 1], 16.0 * kSigma * t1 * t1 * t1 / (3.0 * 5.0), 0.01 * F[KD1 + 1]);
  EXPECT_TRUE(near(F[KD1 + 2], 4.0 * kSigma * t2 * t2 * t2 * 1.2));
  EXPECT_TRUE(sentinels_intact(KD1));
}

// GAMMT3 on a slab without solids: every cell radiative, vacant and porous ones too; with solids
// the solids carry half the conductivity and the vacant and porous cells 0. The high slab's
// coefficients come from its own WGAP, T3, EMIS, SCAT, cell flags and conductivity.
TEST_F(T3Exchange, Gammt3CurrentAndHighSlab) {
  for (bool solids : {false, true}) {
    SCOPED_TRACE(solids);
    fresh();
    mark(2, 6, {kVacant});
    mark(2, 7, {kPorous});
    mark(3, 9, {kVacant});
    if (solids) mark(2, 5, {kSolid});
    mark(3, 4, {kSolid});
    SOLIDM = solids;
    SOLIDN = true;
    const int32_t facz = L0FACZ;
    IGSH = 1;  // left over from elsewhere: GAMMT3 starts from the current slab
    GAMMT3();
    for (int32_t i = 1; i <= kNxny; ++i) {
      double e = radiative(2, i);
      if (solids && i == 5) e = 0.5 * kConductivity;
      if (solids && (i == 6 || i == 7)) e = 0.0;
      EXPECT_TRUE(near(F[KGAM + i], e)) << "cell " << i;
      EXPECT_EQ(F[KD12 + i], F[KGAM + i]) << "cell " << i;
      double h = i == 4 ? 0.5 * kHighConductivity : radiative(3, i);
      if (i == 9) h = 0.0;
      EXPECT_TRUE(near(F[KGAMH + i], h)) << "high cell " << i << ": " << F[KGAMH + i] << " " << h;
    }
    EXPECT_EQ(IGSH, 0);
    EXPECT_EQ(L0FACZ, facz);
    EXPECT_TRUE(sentinels_intact(KGAM));
    EXPECT_TRUE(sentinels_intact(KGAMH));
  }
}

// The last slab has no high pass: KGMLMH and KGAMH are left alone. A parabolic run has none
// either, but below the last slab KGAMH still takes KGMLMH's content.
TEST_F(T3Exchange, NoHighPassAtTheLastSlabOrInAParabolicRun) {
  IZ = IZSTEP = NZ;
  lay_out_model(false);
  use_flag_words();
  GAMMT3();
  EXPECT_EQ(F[KGMLMH + 1], kSentinel);
  EXPECT_EQ(F[KGAMH + 1], kSentinel);
  EXPECT_TRUE(near(F[KGAM + 1], radiative(3, 1)));

  fresh();
  PARAB = true;
  fill(KGMLMH, [](int32_t i) { return 0.25f * i; });
  GAMMT3();
  for (int32_t i = 1; i <= kNxny; ++i) EXPECT_EQ(F[KGAMH + i], 0.25f * i) << i;
  PARAB = false;
}

// GXABSR: the stored EMIS of the cell; without it, with RADIA = TLPX1, the named-data item of
// set "ABSORPTION" named by the material number's decimal text; otherwise 0.
TEST_F(T3Exchange, AbsorptionOfAMaterial) {
  EXPECT_EQ(GXABSR(7, 37), F[KEMISS + 7]);
  EXPECT_EQ(NAMSUB, "gxabsr");
  IEMISS = -18;
  auto entry = [](const char* item, const char* value) {
    std::string e = std::string("ABSORPTION") + item;
    e.resize(25, ' ');
    SPEDAT[++NSPDAT] = e + "R" + value;
  };
  NSPDAT = 0;
  entry("37", "12.5");
  entry("0", "3.0");
  entry("-5", "7.0");
  EXPECT_EQ(GXABSR(1, 37), 0.0f);  // RADIA is not TLPX1
  RADIA = TLPXN(1);
  struct Case {
    int32_t material;
    float absorption;
  };
  for (const Case c : {Case{37, 12.5f}, {0, 3.0f}, {-5, 7.0f}, {38, 0.0f}, {1000000, 0.0f}})
    EXPECT_EQ(GXABSR(1, c.material), c.absorption) << c.material;
}

}  // namespace
}  // namespace braxo::testing_support
