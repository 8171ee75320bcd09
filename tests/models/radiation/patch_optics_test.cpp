// The band optics of the radiating patches (PATOPT, PATOPC) from fabricated optical tables:
// constant indices give every band the interval's absorptance, the band weights add up to the
// window's blackbody fraction, a one-interval band carries its interval's optics at the wavenumber
// in 1/m, the grey values, the semitransparent regrouping, a cold patch's empty bands, and the
// patches the routines refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/optical_files.hpp"
#include "models/radiation/patch_optics.hpp"
#include "models/radiation/wall_optics.hpp"
#include "platform/recio/recio.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"
#include "report_fixture.hpp"

namespace braxo::testing_support {
namespace {

constexpr float kC2 = 1.43876898f;

// The upper edge of interval j and its centre, per centimetre.
float upper(int32_t j) { return std::pow(10.0f, static_cast<float>(j) / 20.0f + 2.0f); }
float centre(int32_t j) { return upper(j) * 0.94406086f; }

class PatchOptics : public RadiationReports {
 protected:
  static constexpr int32_t kNpmax = 4;

  void SetUp() override {
    RadiationReports::SetUp();
    matslt_.assign(NMATNO_OPTICAL, 0);
    optab_.assign(MAXMAT_OPTICAL * NSPECTRAL * OPTAB_COLUMNS, 0.0f);
    iball_.assign(NSPECTRAL, 0);
    ibst_.assign(NSPECTRAL, 0);
  }
  // Material m in slot s with the index n and the extinction k in every interval (the
  // coefficients of both routines' k forms: PATOPT's c6, PATOPC's c7 with c6 = 0).
  void material(int32_t m, int32_t s, const std::function<float(int32_t)>& n,
                const std::function<float(int32_t)>& k, float grey_e = 0.0f,
                float grey_r = 0.0f) {
    matslt_[static_cast<size_t>(m - 1)] = s;
    OpticalTable t{optab_, MAXMAT_OPTICAL, NSPECTRAL};
    for (int32_t j = 1; j <= NSPECTRAL; ++j) {
      t(s, j, 2) = n(j);
      t(s, j, 6) = deposition_ ? 0.0f : k(j);
      t(s, j, 7) = deposition_ ? k(j) : 0.0f;
    }
    t(s, 1, 1) = grey_e;
    t(s, 1, 2) = grey_r;
  }
  // Bands: band b covers the intervals given; IBST in interval order.
  void bands(const std::vector<std::vector<int32_t>>& intervals, const std::vector<int32_t>& st) {
    std::fill(iball_.begin(), iball_.end(), 0);
    std::fill(ibst_.begin(), ibst_.end(), 0);
    for (size_t b = 0; b < intervals.size(); ++b)
      for (int32_t j : intervals[b]) {
        iball_[static_cast<size_t>(j - 1)] = static_cast<int32_t>(b + 1);
        ibst_[static_cast<size_t>(j - 1)] = st[b];
      }
    nball_ = static_cast<int32_t>(intervals.size());
  }
  // One patch: slab thickness, slab material, film thickness and material, temperature.
  void patch(int32_t i, std::vector<float> p, int32_t wall_type = 0) {
    const int32_t ld = deposition_ ? kNpmax : NPAT_VIEW2D;
    for (int32_t c = 1; c <= 5; ++c) pprop_[static_cast<size_t>((i - 1) + (c - 1) * ld)] = p[c - 1];
    relpat_[static_cast<size_t>(i - 1)] = static_cast<float>(wall_type);
    relpati_[static_cast<size_t>(i - 1)] = wall_type;
  }
  void run(int32_t npat, bool spectral, float cohl = 0.001f) {
    if (deposition_) {
      PATOPC(npat, 0, nball_, iball_, ibst_, matslt_, cohl, spectral, relpati_, pprop_, rfl_, ems_,
             wgt_, optab_, kNpmax, NSPECTRAL, MAXMAT_OPTICAL, NMATNO_OPTICAL);
    } else {
      PATOPT(npat, 0, nball_, iball_, ibst_, matslt_, cohl, spectral, false, relpat_, pprop_,
             rfl_, ems_, wgt_, optab_);
    }
  }
  void use(bool deposition) {
    deposition_ = deposition;
    const size_t ld = deposition ? kNpmax : NPAT_VIEW2D;
    pprop_.assign(ld * 7, 0.0f);
    relpat_.assign(ld * 7, 0.0f);
    relpati_.assign(ld * 7, 0);
    rfl_.assign(ld * NSPECTRAL, -1.0f);
    ems_.assign(ld * NSPECTRAL, -1.0f);
    wgt_.assign(ld * NSPECTRAL, -1.0f);
  }
  size_t at(int32_t i, int32_t b) const {
    return static_cast<size_t>((i - 1) + (b - 1) * (deposition_ ? kNpmax : NPAT_VIEW2D));
  }
  float EMS(int32_t i, int32_t b) const { return ems_[at(i, b)]; }
  float RFL(int32_t i, int32_t b) const { return rfl_[at(i, b)]; }
  float WGT(int32_t i, int32_t b) const { return wgt_[at(i, b)]; }

  bool deposition_ = false;
  std::vector<int32_t> matslt_, iball_, ibst_, relpati_;
  std::vector<float> optab_, pprop_, relpat_, rfl_, ems_, wgt_;
  int32_t nball_ = 0;
};

// Constant indices on an opaque wall: every band carries the interval's absorptance and
// reflectance (A + R = 1); the band weights add up to the blackbody fraction of the window.
TEST_F(PatchOptics, ConstantIndicesGiveEveryBandTheIntervalOptics) {
  for (bool deposition : {false, true}) {
    SCOPED_TRACE(deposition);
    use(deposition);
    material(150, 3, [](int32_t) { return 1.8f; }, [](int32_t) { return 0.6f; });
    bands({{11, 12, 13}, {14, 15, 16, 17}, {18, 19, 20}}, {1, 1, 1});
    patch(1, {0.0f, 150.0f, 0.0f, 0.0f, 1200.0f});
    run(1, true);
    float a = 0, r = 0;
    if (deposition) {
      HEMOPT(1200.0f, 100.0f * centre(15), 0.001f, 0.0f, 1.0E6f, 1.8f, 0.6f, 0.0f, 0.0f, a, r);
    } else {
      WALOPT(0.0f, 100.0f * centre(15), 0.001f, 0.0f, 1.0E6f, 1.8f, 0.6f, 0.0f, 0.0f, a, r);
    }
    double sum = 0.0;
    for (int32_t b = 1; b <= 3; ++b) {
      EXPECT_NEAR(EMS(1, b), a, 1.0E-5) << b;
      EXPECT_NEAR(RFL(1, b), r, 1.0E-5) << b;
      sum += WGT(1, b);
    }
    EXPECT_NEAR(EMS(1, 1) + RFL(1, 1), 1.0f, 1.0E-5);
    const double window = BBFRAC(kC2 * upper(10) / 1200.0f) - BBFRAC(kC2 * upper(20) / 1200.0f);
    EXPECT_NEAR(sum, window, 1.0E-5);
  }
}

// A band of one interval carries that interval's optics, the wall optics taking the wavenumber in
// 1/m like the thicknesses in metres: a semitransparent slab of 1 mm with k = 1E-4 transmits a
// part that the wavenumber in 1/cm would overstate a hundredfold in the exponent.
TEST_F(PatchOptics, OneIntervalBandAtTheWavenumberInPerMetre) {
  use(false);
  material(450, 1, [](int32_t) { return 1.5f; }, [](int32_t) { return 1.0E-4f; });
  bands({{20}, {21}}, {1, 2});
  patch(1, {1.0E-3f, 450.0f, 0.0f, 0.0f, 1500.0f});
  run(1, true);
  float a = 0, r = 0, a_cm = 0, r_cm = 0;
  WALOPT(0.0f, 100.0f * centre(20), 0.001f, 0.0f, 1.0E-3f, 1.5f, 1.0E-4f, 0.0f, 0.0f, a, r);
  WALOPT(0.0f, centre(20), 0.001f, 0.0f, 1.0E-3f, 1.5f, 1.0E-4f, 0.0f, 0.0f, a_cm, r_cm);
  EXPECT_NEAR(EMS(1, 1), a, 1.0E-6);
  EXPECT_NEAR(RFL(1, 1), r, 1.0E-6);
  EXPECT_GT(a, 10.0f * a_cm);
  // The first patch rewrites IBST into band order.
  EXPECT_EQ(ibst_[0], 1);
  EXPECT_EQ(ibst_[1], 2);
}

// Grey: one band of weight 1 with the material's grey values; PATOPC's totals are those values.
TEST_F(PatchOptics, GreyCalculation) {
  for (bool deposition : {false, true}) {
    use(deposition);
    material(120, 2, [](int32_t) { return 1.0f; }, [](int32_t) { return 0.0f; }, 0.7f, 0.25f);
    patch(1, {0.0f, 120.0f, 0.0f, 0.0f, 800.0f});
    run(1, false);
    EXPECT_EQ(WGT(1, 1), 1.0f);
    EXPECT_EQ(EMS(1, 1), 0.7f);
    EXPECT_EQ(RFL(1, 1), 0.25f);
    if (deposition) {
      EXPECT_EQ(pprop_[static_cast<size_t>(0 + 5 * kNpmax)], 0.7f);
      EXPECT_EQ(pprop_[static_cast<size_t>(0 + 6 * kNpmax)], 0.25f);
    }
  }
}

// PATOPC, a semitransparent slab: bands 3 and 4 share semitransparent band 2 and end with equal
// optics, their blackbody-weighted mean; bands 1 and 2, each their own, keep theirs.
TEST_F(PatchOptics, SemitransparentBandsShareTheirMean) {
  use(true);
  material(250, 1, [](int32_t) { return 1.5f; }, [](int32_t j) { return 2.0E-5f * j; });
  bands({{20}, {21}, {22}, {23}, {24}}, {1, 3, 2, 2, 4});
  patch(1, {2.0E-3f, 250.0f, 0.0f, 0.0f, 1500.0f});
  // The band optics of one interval, as the routine forms them before regrouping.
  std::vector<float> a(6), r(6), w(6);
  for (int32_t b = 1; b <= 5; ++b) {
    const int32_t j = 19 + b;
    HEMOPT(1500.0f, 100.0f * centre(j), 0.001f, 0.0f, 2.0E-3f, 1.5f, 2.0E-5f * j, 0.0f, 0.0f,
           a[b], r[b]);
    w[b] = BBFRAC(kC2 * upper(j) * 0.8912509f / 1500.0f) - BBFRAC(kC2 * upper(j) / 1500.0f);
  }
  run(1, true);
  const double mean = (w[3] * a[3] + w[4] * a[4]) / (w[3] + w[4]);
  EXPECT_NEAR(EMS(1, 3), mean, 1.0E-5);
  EXPECT_EQ(EMS(1, 3), EMS(1, 4));
  EXPECT_EQ(RFL(1, 3), RFL(1, 4));
  EXPECT_NEAR(EMS(1, 1), a[1], 1.0E-5);
  EXPECT_NEAR(EMS(1, 2), a[2], 1.0E-5);
  EXPECT_NE(EMS(1, 1), EMS(1, 2));
}

// A cold patch: the upper bands get no blackbody weight in single precision. PATOPT's bands keep
// the optics of their first interval, PATOPC's the floor's: finite in both.
TEST_F(PatchOptics, ColdPatchBandsStayFinite) {
  for (bool deposition : {false, true}) {
    use(deposition);
    material(150, 1, [](int32_t) { return 1.8f; }, [](int32_t j) { return 0.01f * j; });
    bands({{20}, {40, 41, 42}, {58, 59, 60}}, {1, 1, 1});
    patch(1, {0.0f, 150.0f, 0.0f, 0.0f, 30.0f});
    run(1, true);
    EXPECT_NEAR(WGT(1, 3), deposition ? 3.0E-10 : 0.0, 1.0E-15);
    for (int32_t b = 1; b <= 3; ++b) {
      EXPECT_TRUE(std::isfinite(EMS(1, b))) << b;
      EXPECT_TRUE(std::isfinite(RFL(1, b))) << b;
      EXPECT_GT(EMS(1, b), 0.0f) << b;
    }
    if (!deposition) {
      float a = 0, r = 0;
      WALOPT(0.0f, 100.0f * centre(58), 0.001f, 0.0f, 1.0E6f, 1.8f, 0.58f, 0.0f, 0.0f, a, r);
      EXPECT_EQ(EMS(1, 3), a);
      EXPECT_EQ(RFL(1, 3), r);
    }
  }
}

// PATOPC refuses a gas as a surface material: its record, then the program stops. A patch whose
// material has no optical data stops the run, naming the patch.
TEST_F(PatchOptics, RefusedPatches) {
  use(true);
  material(150, 1, [](int32_t) { return 1.8f; }, [](int32_t) { return 0.5f; });
  bands({{20}}, {1});
  patch(1, {0.0f, 150.0f, 0.0f, 0.0f, 900.0f});
  patch(2, {0.0f, 50.0f, 0.0f, 0.0f, 900.0f});
  EXPECT_THROW(run(2, true), ProgramStop);
  recio::close_unit(RAD_DAT_UNIT);
  const std::vector<std::string> lines = read_text_lines(dir_.path("rad.dat"));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), " Gas as surface material: patch has wrong type?");
  EXPECT_EQ(lines[lines.size() - 2], " Patch   2");

  for (bool deposition : {false, true}) {
    fresh_case();
    use(deposition);
    bands({{20}}, {1});
    patch(1, {0.0f, 160.0f, 0.0f, 0.0f, 900.0f});
    EXPECT_THROW(run(1, true), RunStop);
    EXPECT_TRUE(has_line(printed(), "Radiating patch 1: its material 160 has no optical data"));
  }
}

// PATOPC's print-out in rad.dat: the patch's record, its totals and its band lines.
TEST_F(PatchOptics, PrintOutOfPatopc) {
  use(true);
  material(150, 1, [](int32_t) { return 1.8f; }, [](int32_t) { return 0.6f; });
  bands({{20, 21}, {22}}, {1, 1});
  patch(1, {0.0f, 150.0f, 0.0f, 0.0f, 1000.0f});
  run(1, true);
  recio::close_unit(RAD_DAT_UNIT);
  const std::vector<std::string> lines = read_text_lines(dir_.path("rad.dat"));
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], " Information contained in the patchwise arrays:");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], " Patch   1");
  EXPECT_EQ(lines[3].substr(0, 6), " Wall:");
  EXPECT_NE(lines[3].find("150.0"), std::string::npos);
  EXPECT_EQ(lines[4], " Relative patches: #7=  0, #6=  0, #5=  0, #4=  0, #3=  0, #2=  0");
  EXPECT_EQ(lines[8].substr(0, 6), " EM = ");
  EXPECT_EQ(lines[10].substr(0, 15), " PL(average)   ");
  EXPECT_EQ(lines[10].size(), 27u);  // two bands of F6.3
  EXPECT_EQ(lines[14], " -------------------------------------------------");
}

}  // namespace
}  // namespace braxo::testing_support
