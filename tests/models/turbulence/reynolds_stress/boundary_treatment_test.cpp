// The boundaries of the model: the wall functions of the stresses, the symmetry-plane link and
// the wall damping of the pressure strain, on patches of the fabricated slab.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rsm_slab.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"

namespace braxo {
namespace {

using rsm::words;
using testing_support::has_line;

class RsmBoundaries : public testing_support::RsmSlab {
 protected:
  static constexpr int32_t kCo = 2000 + 200 * 77 + 40, kVal = 2000 + 200 * 78 + 40;
  void SetUp() override {
    RsmSlab::SetUp();
    I0PAT = 16000;
    NUMPAT = 0;
    CO = -kCo;
    VAL = -kVal;
    full_tensor_run();
    IRSMHM = 0;
  }
  // A patch over the whole slab, slabs 1..3, made the current one.
  int32_t patch(const char* name, int32_t type = 0) {
    IREG = testing_support::append_patch_record(name, type, {1, kNx, 1, kNy, 1, 3, 1, 1});
    whole_slab();
    return IREG;
  }
  void model() {
    set_up_model();
    for (int i = 1; i <= kNxny; ++i) {
      F[kVal + i] = -9.0f;
      F[kCo + i] = -9.0f;
      for (int iz = 1; iz <= 3; ++iz) var(kLen, i, iz) = 0.01f * i + 0.1f * iz;
      field(rsm::EPDK)[i] = 2.0f + 0.1f * i;
      field(rsm::DEN1)[i] = 1.2f;
      for (int k = 0; k < 6; ++k) {
        var(kU2 + k, i) = 0.1f * (k + 1) + 0.01f * i;
        field(static_cast<rsm::Field>(rsm::DU2 + k))[i] = 0.05f * (k + 1) - 0.02f * i;
        field(static_cast<rsm::Field>(rsm::U2DK + k))[i] = 0.3f + 0.1f * k;
      }
    }
  }
  // The value entry of the current patch for variable v.
  static void value_entry(int32_t v) {
    INDVAR = v;
    IGR = 13;
    ISC = 13;
    GXRSTM();
  }
  static float val(int i) { return F[kVal + i]; }
  static float len(int i, int iz = 2) { return var(kLen, i, iz); }
};

TEST_F(RsmBoundaries, DampingOfEachWallSide) {
  model();
  struct Side {
    const char* name;
    int axis;      // 1 x, 2 y
    bool high;
  };
  for (const Side& s : {Side{"WDMPE", 1, true}, Side{"WDMPW", 1, false}, Side{"WDMPN", 2, true},
                        Side{"WDMPS", 2, false}}) {
    patch(s.name);
    value_entry(kU2);
    for (int ix = 1; ix <= kNx; ++ix)
      for (int iy = 1; iy <= kNy; ++iy) {
        const int i = (ix - 1) * kNy + iy;
        const int w = s.axis == 1 ? ((s.high ? kNx : 1) - 1) * kNy + iy
                                  : (ix - 1) * kNy + (s.high ? kNy : 1);
        const double dw = s.axis == 1 ? 0.05 : 0.1;
        const double dist = s.axis == 1 ? std::fabs(F[KXYXG + i] - F[KXYXG + w])
                                        : std::fabs(F[KXYYG + i] - F[KXYYG + w]);
        const double wdpc = std::min(1.0, dw / len(w) * len(i) / (dist + dw));
        EXPECT_NEAR(field(rsm::WDPC)[i], wdpc, 1e-6) << s.name << " cell " << i;
        EXPECT_LE(field(rsm::WDPC)[i], 1.0f);
        // u'u' at an x wall loses twice, at a y wall gains once, the wall-normal share.
        const double factor = s.axis == 1 ? -2.0 : 1.0;
        const float xn = var(kU2 + s.axis - 1, i);
        const float dn = field(static_cast<rsm::Field>(rsm::DU2 + s.axis - 1))[i];
        const double expect =
            factor * wdpc * (0.5 * field(rsm::EPDK)[i] * xn + 0.3 * dn);
        EXPECT_NEAR(val(i), expect, 1e-6) << s.name << " cell " << i;
      }
  }
  // A shear stress: -1.5 WDPC (C1W EPDK uv + C2W DUV).
  value_entry(kUV);
  EXPECT_NEAR(val(5), -1.5 * field(rsm::WDPC)[5] *
                          (0.5 * field(rsm::EPDK)[5] * var(kUV, 5) + 0.3 * field(rsm::DUV)[5]),
              1e-6);
}

TEST_F(RsmBoundaries, HighAndLowWallsUseTheLengthScaleOfTheWallSlab) {
  model();
  KZZG = 19500;
  KZZW = 19600;
  for (int iz = 0; iz <= 3; ++iz) F[KZZW + iz] = 0.5f * iz, F[KZZG + iz] = 0.5f * iz - 0.25f;
  IREG = testing_support::append_patch_record("WDMPH", 0, {1, kNx, 1, kNy, 1, 3, 1, 1});
  value_entry(kW2);
  // The wall is the high face of slab 3: dw = 0.25, the current slab's centre 0.75 from it.
  for (int i : {1, 7, 12}) {
    const double wdpc = std::min(1.0, 0.25 / len(i, 3) * len(i) / 0.75);
    EXPECT_NEAR(field(rsm::WDPC)[i], wdpc, 1e-6) << i;
  }
  IREG = testing_support::append_patch_record("WDMPL", 0, {1, kNx, 1, kNy, 2, 3, 1, 1});
  value_entry(kW2);
  for (int i : {1, 7, 12}) {
    const double wdpc = std::min(1.0, 0.25 / len(i, 2) * len(i) / 0.25);
    EXPECT_NEAR(field(rsm::WDPC)[i], wdpc, 1e-6) << i;
  }
}

TEST_F(RsmBoundaries, ZeroValuesAndUnknownSides) {
  model();
  struct Case {
    const char* patch;
    int32_t v;
    bool zero;
  };
  const Case cases[] = {
      {"WDMPN", stdvar::KE, true}, {"WDMPH", kUV, true},  {"WDMPS", kUW, true},
      {"WDMPE", kVW, true},        {"WDMPN", kUV, false}, {"WDMPX", kU2, false},
      {"WDMP", kU2, false},        {"WDMPN", stdvar::EP, false},
  };
  for (const Case& c : cases) {
    patch(c.patch);
    fill(kVal, [](int) { return -9.0f; });
    fill(words.field[rsm::WDPC].loc, [](int) { return 4.0f; });
    KZZG = 19500;
    KZZW = 19600;
    value_entry(c.v);
    const std::string at = std::string(c.patch) + " " + std::string(NAME[c.v].view());
    if (c.zero) {
      EXPECT_EQ(cells(kVal), std::vector<float>(kNxny, 0.0f)) << at;
    } else if (c.v == stdvar::EP) {
      EXPECT_EQ(cells(kVal), std::vector<float>(kNxny, -9.0f)) << at;
    } else if (std::string(c.patch).size() < 5 || c.patch[4] == 'X') {
      // No side: neither the values nor the damping store change.
      EXPECT_EQ(cells(kVal), std::vector<float>(kNxny, -9.0f)) << at;
      EXPECT_EQ(field(rsm::WDPC)[3], 4.0f) << at;
    }
    EXPECT_TRUE(sentinels_intact(kVal)) << at;
  }
}

TEST_F(RsmBoundaries, DampingRisesFromTheAxisOfAPolarGrid) {
  CARTES = false;
  RINNER = 0.0f;
  YVLAST = 0.6f;
  model();
  patch("WDMPS");
  value_entry(kV2);
  for (int i = 1; i <= kNxny; ++i) {
    const double t = F[KXYYG + i] / 0.6;
    EXPECT_NEAR(field(rsm::WDPC)[i], (3.0 - 2.0 * t) * t * t, 1e-6) << i;
  }
}

TEST_F(RsmBoundaries, DampingWithoutALengthScaleStops) {
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {kU2, "U2RS"}, {kUV, "UVRS"}});
  set_up_model();
  patch("WDMPN");
  runs_left();
  EXPECT_TRUE(stops([] { value_entry(kU2); }));
  EXPECT_TRUE(has_line(printed(), "No storage is provided for the variable"));
}

TEST_F(RsmBoundaries, WallFunctionsFixTheStressesFromTheWallStress) {
  model();
  pwv_h0 = 0;
  pwv_h1 = 0;
  pwv_h2 = 1;
  L0PWV[PV_STRS] = 17000;
  set_word_int(17001, 17400);
  patch("WALL", TYPE_SWALL);
  WALLTY = true;
  for (int c = 1; c <= kNxny; ++c) F[17400 + kNxny + c] = 0.001f * c;  // slab 2 of the patch
  // The coefficient entry fixes every variable, turbulent or not.
  INDVAR = stdvar::U1;
  IGR = 13;
  ISC = 2;
  GXRSTM();
  EXPECT_EQ(cells(kCo), std::vector<float>(kNxny, FIXVAL * 1.0E5f));
  const float taudke = words.c.TAUDKE;
  const struct {
    int32_t v;
    float share;
  } rows[] = {{kU2, 0.65f}, {kV2, 0.25f}, {kW2, 1.1f}, {kUV, 0.255f}, {kVW, 0.255f},
              {stdvar::KE, 0.0f}};
  for (auto r : rows) {
    value_entry(r.v);
    for (int i = 1; i <= kNxny; ++i)
      EXPECT_NEAR(std::fabs(val(i)), r.share / taudke * 0.001f * i, 1e-6) << NAME[r.v].view() << i;
  }
  // The wall shear takes the sign of the wall's side and of the flow along it: v'w' is negative
  // beside a south wall where W is positive, positive beside a north wall; u'w', across two
  // directions along a y wall, keeps its share whatever the wall.
  for (int i = 1; i <= kNxny; ++i) {
    var(stdvar::U1, i) = 0.5f;
    var(stdvar::W1, i) = i % 2 == 1 ? 1.0f : -1.0f;
  }
  for (const int32_t type : {TYPE_SWALL, TYPE_NWALL}) {
    patch_word(IREG, 2) = static_cast<float>(type);
    const float side = type == TYPE_SWALL ? -1.0f : 1.0f;
    const struct {
      int32_t v;
      int flow;  // 0: no sign; 1: U1's; 3: W1's
    } shears[] = {{kUV, 1}, {kVW, 3}, {kUW, 0}};
    for (auto r : shears) {
      value_entry(r.v);
      for (int i = 1; i <= kNxny; ++i) {
        const float flow = r.flow == 0 ? 1.0f : var(r.flow == 1 ? stdvar::U1 : stdvar::W1, i) > 0.0f ? side : -side;
        EXPECT_NEAR(val(i), flow * 0.255f / taudke * 0.001f * i, 1e-6)
            << PATCH_TYPE_NAMES[type].view() << " " << NAME[r.v].view() << i;
      }
    }
  }
  // A wall patch without its wall-stress table stops the run.
  L0PWV[PV_STRS] = 0;
  runs_left();
  EXPECT_TRUE(stops([] { value_entry(kU2); }));
  EXPECT_TRUE(has_line(printed(), " L0PVAR: failure because an unallocated"));
}

TEST_F(RsmBoundaries, SymmetryPlaneLink) {
  model();
  fill(M0F[kVist], [](int i) { return 0.001f * i; });
  for (const char* name : {"SMPLN", "SMPLE", "SMPLH"}) {
    patch(name);
    INDVAR = kUV;
    IGR = 13;
    ISC = 2;
    GXRSTM();
    const int axis = name[4] == 'E' ? 0 : name[4] == 'N' ? 1 : 2;
    const double width = axis == 0 ? 0.1 : axis == 1 ? 0.2 : 0.5;
    const double g = per_variable(words.GCSRAT, kUV);
    for (int i = 1; i <= kNxny; ++i) {
      const double ratio = field(static_cast<rsm::Field>(rsm::U2DK + axis))[i];
      EXPECT_NEAR(F[kCo + i], ratio * 1.2 * 0.001 * i * g / (0.5 * width), 1e-6) << name << i;
    }
  }
  patch("SMPLQ");
  fill(kCo, [](int) { return 5.0f; });
  GXRSTM();
  EXPECT_EQ(cells(kCo), std::vector<float>(kNxny, 5.0f));
}

}  // namespace
}  // namespace braxo
