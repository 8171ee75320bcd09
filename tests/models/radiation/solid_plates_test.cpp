// The parallel plates of examples/radiation_plates with solid plates (its case (d)): the gap of
// L = 1 m between two plates one cell thick, conductivity 1E4 W/mK and emissivity 0.8, held at
// 1000 K and 500 K. The run's own slab march cannot take solid cells yet (the slab feature word of
// their slabs is not built), so the test assembles the T3 equation with the coefficient assembly
// COMP, slab by slab as a run does, and solves the correction equations of the gap's cells
// itself. The solid-fluid links carry the grey-surface resistance of the plates (16.108): the
// flux across the gap is that of the grey walls of case (a),
// SIGMA (T1^4 - T2^4) / (1/e1 + 1/e2 - 1) = 35 436 W/m2.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/assembly_case.hpp"
#include "assembly/coefficient_assembly.hpp"
#include "control/main_loop_words.hpp"
#include "control/auxiliary_indices.hpp"
#include "models/radiation/radiation_words.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "rundata/layout/property_selectors.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kCells = 22;  // a plate cell at each end of the 20 cells of the gap
constexpr int32_t kT3 = 16, kWgap = 17, kEmis = 18, kScat = 19;
constexpr double kSigma = 5.6697E-8, kHot = 1000.0, kCold = 500.0;

class SolidPlates : public AssemblyCase {
 protected:
  void TearDown() override {
    indprp_hook = nullptr;
    AssemblyCase::TearDown();
  }
  static bool plate(int32_t i) { return i == 1 || i == kCells; }
  static void set_bit(int32_t i, int32_t bit) {
    const int64_t k = static_cast<int64_t>(L0FACE) + i;
    set_word_int(k, word_int(k) | (1 << bit));
  }
};

TEST_F(SolidPlates, FluxAcrossTheGapIsThatOfTheGreyWalls) {
  BrxdatRun run = layout_run(kCells, 1, 1);
  run.set("DEBUG", false).set("DBINDX", false).set("NPHI", 19);
  add_variable(run, kT3, "T3", 78);  // stored, solved, harmonic averaging
  add_variable(run, kWgap, "WGAP", 2);
  add_variable(run, kEmis, "EMIS", 2);
  add_variable(run, kScat, "SCAT", 2);
  run.set("XULAST", 1.1).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  lay_out_case(run);
  // What the run's start-up leaves for the model: T3 diffuses only, as a first-phase variable.
  LBT3 = kT3;
  LBWGAP = kWgap;
  IEMISS = kEmis;
  ISCATT = kScat;
  ITERMS[kT3] = 5 * 11;
  PRNDTL[kT3] = -1.0f;
  LITER[kT3] = 0;  // the test solves the correction equations itself
  T3ONLY = true;
  SIGMA = static_cast<float>(kSigma);
  FOURSG = 4.0f * SIGMA;
  TINY = 1.0E-30f;
  go_to_slab(1);
  GEOM();
  go_to_slab(1);
  ASSERT_NEAR(F[KXYDX + 1], 0.05f, 1.0E-6f);
  // The plates: solid cells whose east (west) face borders the gap.
  for (int32_t i : {1, kCells}) set_bit(i, 13);
  set_bit(1, 3);
  set_bit(kCells - 1, 3);
  SOLIDM = true;
  // The conductivity property: the plates' 1E4 W/mK (the gap's value is never used).
  indprp_hook = [](int32_t, int32_t) {
    for (int32_t i = 1; i <= NXNY; ++i) F[KD1 + i] = plate(i) ? 1.0E4f : 1.0f;
  };
  fill(L0F(kWgap), [](int32_t, int32_t) { return 1.0f; });
  fill(L0F(kEmis), [](int32_t ix, int32_t) { return plate(ix) ? 0.8f : 0.0f; });
  fill(L0F(kScat), [](int32_t, int32_t) { return 0.0f; });
  fill(L0F(kT3), [](int32_t ix, int32_t) {
    return static_cast<float>(kHot + (kCold - kHot) * (ix - 1) / (kCells - 1));
  });
  // Picard iterations: the coefficients at the current T3, then the correction equations
  // (AP + AE + AW) d - AE d(east) - AW d(west) = SU of the gap's cells, the plates held.
  std::vector<double> a(kCells + 1), b(kCells + 1), c(kCells + 1), r(kCells + 1);
  for (int sweep = 0; sweep < 60; ++sweep) {
    COMP(kT3);
    for (int32_t i = 2; i < kCells; ++i) {
      const double ae = F[KAE + i], aw = F[KAE + i - 1];
      a[i] = -aw;
      b[i] = F[KAP + i] + ae + aw;
      c[i] = -ae;
      r[i] = F[KSU + i];
    }
    for (int32_t i = 3; i < kCells; ++i) {  // elimination, then back substitution
      const double m = a[i] / b[i - 1];
      b[i] -= m * c[i - 1];
      r[i] -= m * r[i - 1];
    }
    std::vector<double> d(kCells + 1, 0.0);
    for (int32_t i = kCells - 1; i >= 2; --i) d[i] = (r[i] - c[i] * d[i + 1]) / b[i];
    for (int32_t i = 2; i < kCells; ++i) F[L0F(kT3) + i] += static_cast<float>(d[i]);
  }
  COMP(kT3);
  const double expected = kSigma * (std::pow(kHot, 4) - std::pow(kCold, 4)) / (2.0 / 0.8 - 1.0);
  EXPECT_NEAR(expected, 35436.0, 1.0);
  const float* t3 = F + L0F(kT3);
  for (int32_t i = 1; i < kCells; ++i) {
    const double q = F[KAE + i] * (t3[i] - t3[i + 1]);  // the face's conductance times its drop
    EXPECT_NEAR(q, expected, 0.01 * expected) << "face " << i;
  }
  // The plates' faces: the link is the solid half-cell plus the surface resistance
  // (1/e + 0.5 dx / W - 1) / (SIGMA S3), not the fluid half-cell's conduction.
  const double tg = t3[2], ts = t3[1];
  const double resnew =
      (1.0 / 0.8 + 0.5 * 0.05 - 1.0) / (kSigma * (ts * ts + tg * tg) * (ts + tg));
  EXPECT_NEAR(1.0 / F[KAE + 1], 0.5 * 0.05 / 5.0E3 + resnew, 1.0E-4 / F[KAE + 1]);
}

}  // namespace
}  // namespace braxo::testing_support
