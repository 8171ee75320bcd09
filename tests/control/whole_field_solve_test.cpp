// ADDWHF on fabricated increments of a laid-out run, with every slab in F and with the fields
// and velocity-correction coefficients on their scratch files: the relaxation factor and the
// limits of a scalar, W1's last slab left alone, the velocity corrections of the pressure, the
// pressure kept in the first sweep and its solid cells later. Expected values are formed here
// from the fabricated arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "control/main_loop_words.hpp"
#include "control/whole_field_solve.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/layout/layout_state.hpp"
#include "solution_case.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatRun;

class WholeFieldAdditions : public testing_support::SolutionCase {
 protected:
  static constexpr int kNX = 3, kNY = 2, kNZ = 5, kNXNY = kNX * kNY;

  void SetUp() override {
    SolutionCase::SetUp();
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    SolutionCase::TearDown();
  }

  // P1 and H1 whole-field, the velocities slab by slab; the velocities bounded to [-2, 2] and
  // H1 to [-3, 3].
  static BrxdatRun run() {
    BrxdatRun r = cycle_run(kNX, kNY, kNZ, {{1, "P1", 30}, {3, "U1", 6}, {5, "V1", 6},
                                            {7, "W1", 6}, {14, "H1", 30}});
    for (const char* v : {"U1", "V1", "W1"}) r.variable(v).set("VARMIN", -2.0).set("VARMAX", 2.0);
    r.variable("H1").set("VARMIN", -3.0).set("VARMAX", 3.0);
    return r;
  }
  // Laid out in F, or with the fields and the correction coefficients on scratch files.
  void lay_out_run(bool on_disk) {
    BrxdatRun r = run();
    if (!on_disk) {
      lay_out(r);
      ASSERT_TRUE(INCORM && INCORQ);
      return;
    }
    lay_out(r);
    const int32_t full = NFTOT;
    fresh_state();
    install();
    read_run(r);
    NFMAX = full - 100;
    for (const auto& [word, ref] : {std::pair{14, 2}, {15, 4}, {16, 7}, {17, 8}})
      IDAT[word] = FREFTB[ref].LU;
    INDX();
    ASSERT_NE(LSWEEP, -999);
    ASSERT_FALSE(INCORM);
    ASSERT_FALSE(INCORQ);
  }

  // Fabricated values: a variable's value, its increment, a d coefficient.
  static float phi(int32_t n, int32_t iz, int32_t i) {
    return 0.1f * static_cast<float>(n) + 0.01f * static_cast<float>(iz) - 0.4f + 0.3f * static_cast<float>(i % 4);
  }
  static float delta(int32_t iz, int32_t i) {
    return 1.5f * static_cast<float>((iz * 7 + i * 3) % 9) - 6.0f;
  }
  static float dcoef(int32_t n, int32_t iz, int32_t i) {
    return 0.05f * static_cast<float>(n) + 0.01f * static_cast<float>(iz + i);
  }

  // The fields of the stored variables, slab by slab, in F or on the field file.
  void put_fields() {
    for (int32_t iz = 1; iz <= kNZ; ++iz) {
      for (int32_t n : {1, 3, 5, 7, 14})
        for (int32_t i = 1; i <= kNXNY; ++i) F[slab(n, iz) + i] = phi(n, iz, i);
      if (!INCORM) WRTSLB(-FREFTB[4].LU, iz, M0FRST, NM);
    }
  }
  void put_increments() {
    for (int32_t iz = 1; iz <= kNZ; ++iz)
      for (int32_t i = 1; i <= kNXNY; ++i) F[K3PHI + (iz - 1) * kNXNY + i] = delta(iz, i);
  }
  void put_coefficients() {
    const int32_t whole[3] = {IQDU, IQDV, IQDW};
    const int32_t slab_store[3] = {KDU, KDV, KDW};
    for (IZSTEP = 1; IZSTEP <= kNZ; ++IZSTEP) {
      for (int32_t k = 0; k < 3; ++k) {
        const int32_t l = INCORQ ? whole[k] + (IZSTEP - 1) * kNXNY : slab_store[k];
        for (int32_t i = 1; i <= kNXNY; ++i) F[l + i] = dcoef(3 + 2 * k, IZSTEP, i);
      }
      if (!INCORQ) DSKDVL(2, 1, FREFTB[8].LU);
    }
  }
  // The slab store of variable n at slab iz: in F, or the current set (read from the file).
  static int32_t slab(int32_t n, int32_t iz) { return INCORM ? M0F[n] + (iz - 1) * NFM : M0F[n]; }
  // Slab iz of variable n as it now stands.
  static std::vector<float> field(int32_t n, int32_t iz) {
    if (!INCORM) REDSLB(FREFTB[4].LU, iz, M0FRST, NM);
    return {&F[slab(n, iz) + 1], &F[slab(n, iz) + 1 + kNXNY]};
  }

  std::filesystem::path home_;
};

TEST_F(WholeFieldAdditions, RelaxedAndClippedIncrementsOfAScalar) {
  for (bool on_disk : {false, true}) {
    for (float dtfals : {-0.5f, 0.0f, 1.0f}) {
      fresh_state();
      install();
      lay_out_run(on_disk);
      DTFALS[14] = dtfals;
      put_fields();
      put_increments();
      ADDWHF(14, false);
      const float r = dtfals <= 0.0f ? -dtfals : 1.0f;
      for (int32_t iz = 1; iz <= kNZ; ++iz) {
        std::vector<float> expected(kNXNY);
        for (int32_t i = 1; i <= kNXNY; ++i)
          expected[i - 1] = std::max(std::min(phi(14, iz, i) + r * delta(iz, i), 3.0f), -3.0f);
        EXPECT_EQ(field(14, iz), expected)
            << (on_disk ? "on disk" : "in memory") << " DTFALS " << dtfals << " slab " << iz;
        // Nothing else moved.
        std::vector<float> u1(kNXNY);
        for (int32_t i = 1; i <= kNXNY; ++i) u1[i - 1] = phi(3, iz, i);
        EXPECT_EQ(field(3, iz), u1);
      }
    }
  }
}

// W1's solution covers NZ-1 slabs: the last slab's high face is the domain boundary, and what
// K3PHI holds there (an earlier variable's increments) is no increment of W1.
TEST_F(WholeFieldAdditions, W1KeepsItsLastSlab) {
  for (bool on_disk : {false, true}) {
    fresh_state();
    install();
    lay_out_run(on_disk);
    DTFALS[7] = 1.0f;
    put_fields();
    put_increments();
    ADDWHF(7, false);
    for (int32_t iz = 1; iz <= kNZ; ++iz) {
      std::vector<float> expected(kNXNY);
      for (int32_t i = 1; i <= kNXNY; ++i) {
        const float increment = iz < kNZ ? delta(iz, i) : 0.0f;
        expected[i - 1] = std::max(std::min(phi(7, iz, i) + increment, 2.0f), -2.0f);
      }
      EXPECT_EQ(field(7, iz), expected) << (on_disk ? "on disk" : "in memory") << " slab " << iz;
    }
  }
}

// W2's high face of the last slab is a boundary as W1's: its whole-field solution covers the
// NZ-1 slabs the start-up check sizes its work arrays for, and keeps the last slab.
TEST_F(WholeFieldAdditions, W2KeepsItsLastSlabAsW1) {
  EXPECT_EQ(solved_whole_field_slabs(7, kNZ), kNZ - 1);
  EXPECT_EQ(solved_whole_field_slabs(8, kNZ), kNZ - 1);
  EXPECT_EQ(solved_whole_field_slabs(14, kNZ), kNZ);
  fresh_state();
  install();
  BrxdatRun r = run();
  add_variable(r, 8, "W2", 6);
  r.variable("W2").set("VARMIN", -2.0).set("VARMAX", 2.0);
  lay_out(r);
  ASSERT_TRUE(INCORM);
  DTFALS[8] = 1.0f;
  for (int32_t iz = 1; iz <= kNZ; ++iz)
    for (int32_t i = 1; i <= kNXNY; ++i) F[slab(8, iz) + i] = phi(8, iz, i);
  put_increments();
  ADDWHF(8, false);
  for (int32_t iz = 1; iz <= kNZ; ++iz) {
    std::vector<float> expected(kNXNY);
    for (int32_t i = 1; i <= kNXNY; ++i)
      expected[i - 1] = std::max(std::min(phi(8, iz, i) + (iz < kNZ ? delta(iz, i) : 0.0f), 2.0f),
                                 -2.0f);
    EXPECT_EQ(field(8, iz), expected) << "slab " << iz;
  }
}

TEST_F(WholeFieldAdditions, PressureCorrectsTheVelocitiesOfEverySlab) {
  for (bool on_disk : {false, true}) {
    fresh_state();
    install();
    lay_out_run(on_disk);
    DTFALS[1] = -0.5f;
    put_fields();
    put_increments();
    put_coefficients();
    // Solid cells: slab 2 cell 3 and slab 4 cell 6.
    for (auto [iz, i] : {std::pair{2, 3}, {4, 6}})
      set_word_int(L0FACE + (iz - 1) * NXNYST + i, 1 << 13);
    auto p = [](int32_t iz, int32_t i) { return delta(iz, i); };
    auto clip = [](float v) { return std::max(std::min(v, 2.0f), -2.0f); };
    // One correction on top of `base`: U with the east neighbour (cyclic over the slab), V with
    // the north one, W with the slab above (none on the last slab).
    auto corrected = [&](int32_t n, int32_t iz, int32_t i, float base) {
      if (n == 3) return clip(base + dcoef(3, iz, i) * (p(iz, i) - p(iz, (i + kNY - 1) % kNXNY + 1)));
      if (n == 5) return clip(base + dcoef(5, iz, i) * (p(iz, i) - p(iz, i % kNXNY + 1)));
      if (iz == kNZ) return base;
      return clip(base + dcoef(7, iz, i) * (p(iz, i) - p(iz + 1, i)));
    };

    // First sweep: the velocities are corrected, the pressure keeps its values.
    ISWEEP = FSWEEP;
    ADDWHF(1, false);
    for (int32_t iz = 1; iz <= kNZ; ++iz) {
      for (int32_t n : {3, 5, 7}) {
        std::vector<float> expected(kNXNY);
        for (int32_t i = 1; i <= kNXNY; ++i) expected[i - 1] = corrected(n, iz, i, phi(n, iz, i));
        EXPECT_EQ(field(n, iz), expected) << (on_disk ? "on disk " : "in memory ") << n << " " << iz;
      }
      std::vector<float> p1(kNXNY);
      for (int32_t i = 1; i <= kNXNY; ++i) p1[i - 1] = phi(1, iz, i);
      EXPECT_EQ(field(1, iz), p1);
    }

    // A later sweep: the velocities once more, the pressure relaxed, its solid cells untouched.
    if (!INCORQ) put_coefficients();
    ISWEEP = FSWEEP + 1;
    ADDWHF(1, false);
    for (int32_t iz = 1; iz <= kNZ; ++iz) {
      std::vector<float> u1(kNXNY), p1(kNXNY);
      for (int32_t i = 1; i <= kNXNY; ++i) {
        u1[i - 1] = corrected(3, iz, i, corrected(3, iz, i, phi(3, iz, i)));
        const bool solid = (iz == 2 && i == 3) || (iz == 4 && i == 6);
        p1[i - 1] = solid ? phi(1, iz, i) : phi(1, iz, i) + 0.5f * delta(iz, i);
      }
      EXPECT_EQ(field(3, iz), u1);
      EXPECT_EQ(field(1, iz), p1) << (on_disk ? "on disk" : "in memory") << " slab " << iz;
    }
  }
}

}  // namespace
}  // namespace braxo
