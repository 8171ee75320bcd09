// The deposition module's zone routine GXS2SR_CVD on fabricated zones: RADI.DAT in layout D and
// the view-factor routine's modes, zone kinds with the partner search, the sources split between
// the two sides of a face (with the delay stores), the limited steps, the end-of-sweep sums and
// the net heats of the last sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/not_built.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/surface_radiation.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/messages/text_window.hpp"
#include "window/console/recorded_unit.hpp"
#include "zone_fixture.hpp"

namespace braxo {
namespace {

using testing_support::has_line;
using testing_support::RecordedUnit;

class DepositionZones : public testing_support::ZoneRun {
 protected:
  static constexpr float kFi = 300.0f;
  void SetUp() override {
    ZoneRun::SetUp();
    FIINIT[kTem1] = kFi;
    // The exchange matrix comes back with the field file's blocks (the view-factor routine only
    // sets up its zones), so that it is the one each test puts into RFAC.
    RSTFLD = true;
  }
  static void cvd() { GXS2SR_CVD(); }
  static DepositionZoneWords& W() { return deposition_zone_words; }
  void start() {
    set_up(cvd);
    copy_face_areas(cvd);
    ISWEEP = FSWEEP;
    call(cvd, 19, 2);
    ISWEEP = FSWEEP + 1;
  }
  static float t(int n) { return TLPXN(n); }
  static void sources(int32_t ip, int32_t s) { patch_sources(cvd, ip, s); }
  // Zone k's terms: AVRF, QFLX, QEXT, QMET, KDM, RC, XCOF, CC, CCF.
  static void terms(int32_t k, std::vector<float> v) {
    AVRF(k) = v[0], QFLX(k) = v[1], QEXT(k) = v[2], QMET(k) = v[3], KDM(k) = v[4];
    RC(k) = v[5], XCOF(k) = v[6], CC(k) = v[7], CCF(k) = v[8];
  }
};

// A layout D file: count 2 and a view-factor block, with the matrix when `matrix`.
std::string layout_d(bool matrix) {
  std::string text =
      " GVIEW(ITZ,JTZ)\n           2\n    GVIEW(ITZ,JTZ) for band  1\n"
      " 0.000000E+00 1.000000E+00\n 1.000000E+00 0.000000E+00\n";
  if (matrix)
    text +=
        " Radiation exchange R(itz,jtz):\n-2.000000E-08 2.000000E-08\n 2.000000E-08-2.000000E-08\n";
  return text;
}

TEST_F(DepositionZones, SetUpWithTheMatrixOrTheViewFactorsOfRadiationData) {
  patches({{"@RI001", 2, 2, 2, 1, 3, 1, 3},
           {"PLAIN", 8, 1, 4, 1, 3, 1, 3},
           {"@RI002", 4, 1, 4, 3, 3, 2, 2}},
          {});
  write_file("RADI.DAT", layout_d(true));
  set_up(cvd);
  ASSERT_EQ(NZONE, 2);
  EXPECT_EQ(ZONO(1), 1.0f);
  EXPECT_EQ(ZONO(2), 0.0f);
  EXPECT_EQ(ZONO(3), 2.0f);
  EXPECT_EQ(RFAC(1, 1), -2.0E-8f);
  EXPECT_EQ(RFAC(2, 1), 2.0E-8f);
  EXPECT_EQ(deposition_zone_words.mode, 1);
  const ZoneBlocks& b = zone_blocks;
  const std::vector<std::pair<int32_t, int32_t>> order = {
      {b.NETS, 2},  {b.ZONO, 3},  {b.RPNO, 2},  {b.AVRF, 2},  {b.AVTS, 2},  {b.AVSH, 2},
      {b.RC, 2},    {b.CC, 2},    {b.CCF, 2},   {b.QFLX, 2},  {b.RFAC, 4},  {b.COND, 36},
      {b.EXRD, 4},  {b.EXLN, 4},  {b.QEXT, 2},  {b.QMET, 2},  {b.XCOF, 2},  {b.KDM, 2},
      {b.NTS, 2},   {b.L0F0, 2},  {b.AN, 36},   {b.AS, 36},   {b.AE, 36},   {b.AH, 36},
      {b.SUP1, 12}, {b.SUP2, 12}, {b.APP1, 12}, {b.APP2, 12}, {b.NBSL, 36}, {b.NBAL, 36}};
  for (size_t k = 1; k < order.size(); ++k)
    EXPECT_EQ(order[k].first, order[k - 1].first + order[k - 1].second) << "block " << k;

  // View factors only: they go to band 1 of GVIEW and GXVIEW forms the matrix (mode 2).
  write_file("RADI.DAT", layout_d(false));
  NFTOT = kFirstBlock;
  set_up(cvd);
  EXPECT_EQ(GVIEW(1, 2, 1), 1.0f);
  EXPECT_EQ(GVIEW(2, 2, 1), 0.0f);
  // Black zones that see only each other: each emits sigma and absorbs the other's share, by
  // areas; the Gebhart form's diagonal is negative.
  EXPECT_FLOAT_EQ(RFAC(1, 1), -5.67051E-8f);
  EXPECT_FLOAT_EQ(RFAC(2, 2), -5.67051E-8f);
  EXPECT_FLOAT_EQ(RFAC(1, 2) * ZAREA(1), 5.67051E-8f * ZAREA(2));
  EXPECT_NE(read_file("rad.dat").find(" Radiation exchange R(itz,jtz):"), std::string::npos);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " Radiation matrix read from RADI.DAT "));
  EXPECT_TRUE(has_line(lines, " Viewfactors read from RADI.DAT "));
  bool shown = false;
  for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
    shown = shown || text_window.WINRNG[n].trimmed() == "Radiation exchange matrix used";
  EXPECT_TRUE(shown);
}

TEST_F(DepositionZones, RadiationDataWithoutACountStopsTheProgram) {
  patches({{"@RI001", 2, 2, 2, 1, 3, 1, 3}}, {});
  write_file("RADI.DAT", " Radiation exchange R(itz,jtz):\n-2.000000E-08\n");
  EXPECT_THROW(call(cvd, 1, 1), ProgramStop);
  EXPECT_TRUE(has_line(printed(), "Incorrect RADI.DAT file: please check"));
}

TEST_F(DepositionZones, KindsAndPartnersAcrossOneSheetOfFaces) {
  NX = 8;  // the zones' ranges only; nothing here reads cell stores
  patches({{"@RI001", 2, 5, 5, 1, 2, 1, 1},  // EAST at IX 5, coupled
           {"@RI002", 3, 5, 5, 1, 2, 1, 1},  // WEST at IX 5: same bounds, no partner
           {"@RI003", 3, 6, 6, 1, 2, 1, 1},  // WEST at IX 6: the partner of zone 1
           {"@RI004", 4, 1, 1, 1, 1, 1, 1},
           {"@RI005", 4, 2, 2, 1, 1, 1, 1},
           {"@RI006", 4, 3, 3, 1, 1, 1, 1},
           {"@RI007", 4, 4, 4, 1, 1, 1, 1},
           {"@RI008", 4, 5, 5, 1, 1, 1, 1}},
          {{1, t(3), 4.0f},
           {2, t(1), t(1)},
           {3, t(4), 4.0f},
           {4, t(2), 250.0f},
           {5, t(1), 260.0f},
           {6, 0.0f, 400.0f},
           {7, 3.0f, 400.0f},
           {8, 0.0f, -500.0f}});
  set_up(cvd);
  ISWEEP = FSWEEP;
  call(cvd, 19, 2);
  EXPECT_EQ(NTS(1), 3.0f);
  EXPECT_EQ(KDM(1), 4.0f);
  EXPECT_EQ(NTS(3), 1.0f);
  EXPECT_EQ(NTS(2), 0.0f);
  EXPECT_EQ(entry_word(1, 3), t(1));
  EXPECT_EQ(entry_word(3, 3), t(1));
  EXPECT_EQ(QFLX(4), 250.0f);
  EXPECT_EQ(QFLX(5), 260.0f);
  EXPECT_EQ(entry_word(4, 3), t(2));
  EXPECT_EQ(entry_word(5, 3), t(2));
  EXPECT_EQ(AVRF(4), 250.0f);
  const float expected[] = {kFi, kFi, kFi, kFi, kFi, 400.0f, kFi, kFi};
  for (int32_t k = 1; k <= 8; ++k) EXPECT_EQ(AVTS(k), expected[k - 1]) << k;
}

TEST_F(DepositionZones, ACoupledZoneWithoutPartnerStopsTheProgram) {
  patches({{"@RI001", 2, 2, 2, 1, 2, 1, 1}, {"@RI002", 3, 2, 2, 1, 2, 1, 1}}, {{1, t(3), 4.0f}});
  set_up(cvd);
  ISWEEP = FSWEEP;
  EXPECT_THROW(call(cvd, 19, 2), ProgramStop);
  EXPECT_TRUE(has_line(printed(), "ERROR: No pairing PATCH for @RI001"));
}

TEST_F(DepositionZones, SourcesSplitBetweenTheTwoSidesOfAFace) {
  patches({{"@RI001", 2, 2, 2, 1, 2, 2, 2},   // EAST, open face between fluid cells
           {"@RI002", 6, 4, 4, 3, 3, 2, 2},   // HIGH, open face: far cell in slab 3
           {"@RI003", 7, 1, 1, 1, 1, 2, 2},   // LOW, open face: far cell in slab 1
           {"@RI004", 3, 1, 1, 2, 3, 2, 2}},  // WEST on the boundary: no far cell
          {{1, t(1), t(1)}, {2, t(1), t(1)}, {3, t(1), t(1)}, {4, t(1), t(1)}});
  start();
  // Q = (AVRF + QFLX + QEXT + QMET)*A = 10*A; R = KDM - RC - XCOF = 3; CC:CCF = 1:3.
  for (int32_t k = 1; k <= 4; ++k) terms(k, {4, 3, 2, 1, 1, -1.5f, -0.5f, 1, 3});
  for (int32_t ix = 1; ix <= kNx; ++ix)
    for (int32_t iy = 1; iy <= kNy; ++iy) temperature(ix, iy, 2) = 350.0f;
  AVTS(4) = 360.0f;
  at_slab(2);
  // Sweep 1 of a step: the zone cells held at their own temperature, no zone heat.
  ISWEEP = 1;
  sources(1, 2);
  EXPECT_EQ(F[kCo + cell(2, 1)], FIXVAL);
  EXPECT_EQ(su(2, 1), 0.0f);
  ISWEEP = 2;
  for (int32_t ip = 1; ip <= 3; ++ip) sources(ip, 2);
  EXPECT_EQ(F[kCo + cell(2, 1)], 0.0f);
  const double f = 1.0 / 4.0, g = 3.0 / 4.0;
  for (int32_t iy = 1; iy <= 2; ++iy) {
    const double a = dy(iy) * dz(2);
    EXPECT_NEAR(su(2, iy), 10.0 * a * f, 1.0E-5) << iy;
    EXPECT_NEAR(su(3, iy), 10.0 * a * g, 1.0E-5) << iy;
    EXPECT_NEAR(ap(2, iy), a * 3.0 * f, 1.0E-5);
    EXPECT_NEAR(ap(3, iy), a * 3.0 * g, 1.0E-5);
  }
  const double ah = dx(4) * dy(3), al = dx(1) * dy(1);
  EXPECT_NEAR(su(4, 3), 10.0 * ah * f, 1.0E-5);
  EXPECT_NEAR(su(1, 1), 10.0 * al * f, 1.0E-5);
  // Group 8 section 12 of slab 2 passes the HIGH share on; slab 3 receives it.
  INDVAR = kTem1;
  call(cvd, 8, 12);
  clear_equation();
  at_slab(3);
  call(cvd, 8, 12);
  EXPECT_NEAR(su(4, 3), 10.0 * ah * g, 1.0E-5);
  EXPECT_NEAR(ap(4, 3), 3.0 * ah * g, 1.0E-5);
  // The LOW share reaches slab 1 when it is next assembled.
  clear_equation();
  at_slab(1);
  call(cvd, 8, 12);
  EXPECT_NEAR(su(1, 1), 10.0 * al * g, 1.0E-5);
  EXPECT_NEAR(ap(1, 1), 3.0 * al * g, 1.0E-5);

  // Without a far cell, by section: the linearised forms of the zone heat.
  struct Case {
    int32_t section;
    float value;  // the entry's value: TLPX1 or TLPX2
    double su, ap;
  };
  const double a = dy(2) * dz(2), gap = 1.0 * (360.0 - 350.0);
  const double damping = 3.0 * 1.0 / (3.0 + 1.0);
  const Case cases[] = {
      {2, t(1), 10.0 * a, a * std::max(gap / 200.0, damping)},
      {3, t(1), 10.0 * a, a * std::max(gap / 200.0, damping)},
      {4, t(1), a * gap, a * (1.0 + 1.5)},
      {6, t(1), 0.0, 0.0},
      {2, t(2), a * gap, a * (1.0 + 1.5)},
      {3, t(2), a * gap, a * std::max(gap / 100.0, damping)},
      {5, t(2), a * gap, 0.0},
  };
  at_slab(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + (c.value == t(1) ? " TLPX1" : " TLPX2"));
    entry_word(4, 3) = c.value;
    clear_equation();
    sources(4, c.section);
    EXPECT_NEAR(su(1, 2), c.su, 1.0E-4);
    EXPECT_NEAR(ap(1, 2), c.ap, 1.0E-5);
  }
}

TEST_F(DepositionZones, AClosedFaceHasNoFarCell) {
  patches({{"@RI001", 2, 2, 2, 1, 1, 2, 2}}, {{1, t(1), t(1)}});
  lay_out({{kTem1, "TEM1", store(1), true},
           {kPrps, "PRPS", store(2), false},
           {kDen1, "DEN1", store(3), false},
           {10, "EPOR", store(4), false}});
  start();
  terms(1, {4, 3, 2, 1, 1, -1.5f, -0.5f, 1, 3});
  at_slab(2);
  field(4, 2, 1, 2) = 0.0f;  // the east face of cell (2,1) closed
  sources(1, 2);
  EXPECT_EQ(su(3, 1), 0.0f);
  EXPECT_NEAR(su(2, 1), 10.0 * dy(1) * dz(2), 1.0E-5);
}

TEST_F(DepositionZones, StepsAreLimitedAndCoupledZonesUseAbsoluteTemperatures) {
  patches({{"@RI001", 2, 2, 2, 1, 2, 1, 1},
           {"@RI002", 3, 3, 3, 1, 2, 1, 1},
           {"@RI003", 4, 1, 1, 1, 1, 1, 1},
           {"@RI004", 4, 2, 2, 1, 1, 1, 1},
           {"@RI005", 4, 3, 3, 1, 1, 1, 1}},
          {{1, t(3), 0.5f}, {2, t(3), 0.5f}, {3, t(1), t(1)}, {4, t(1), t(1)}, {5, t(1), t(1)}});
  TEMP0 = 273.15f;
  start();
  ASSERT_EQ(NTS(1), 2.0f);
  // Uncoupled zones: steps of +350 and -350 are cut to 200; a step past VARMAX stops there.
  terms(3, {350, 0, 0, 0, 0, 0, 0, 1, 0});
  terms(4, {-350, 0, 0, 0, 0, 0, 0, 1, 0});
  terms(5, {50, 0, 0, 0, 0, 0, 0, 1, 0});
  AVTS(3) = 300.0f;
  AVTS(4) = 500.0f;
  AVTS(5) = 590.0f;
  VARMAX[kTem1] = 600.0f;
  // Coupled pair: a = 1 + CC(n)/KDM(k).
  terms(1, {100, 10, 5, 0, 0.5f, -2, -1, 2, 0});
  terms(2, {40, 3, 0, 0, 0.5f, -1, 0, 1.5f, 0});
  AVTS(1) = 500.0f, AVTS(2) = 450.0f;
  RFAC(2, 1) = 1.0E-9f;
  AVSH(1) = 20.0f, AVSH(2) = 6.0f;
  LOOPZ = 1;
  call(cvd, 19, 2);
  EXPECT_EQ(AVTS(3), 500.0f);
  EXPECT_EQ(AVTS(4), 300.0f);
  EXPECT_EQ(AVTS(5), 600.0f);
  const double ak = 1.0 + 1.5 / 0.5;
  const double bk = 100.0 - 20.0 + 10.0 + 5.0, bn = 40.0 - 6.0 + 3.0;
  const double ta = 500.0 + 273.15;
  const double d = (ak * bk + bn + 1.5 * (450.0 - 500.0)) /
                   (ak * (2.0 + 2.0 + 1.0) + 1.5 - 4.0E-9 * ta * ta * ta);
  EXPECT_NEAR(AVTS(1), 500.0 + std::clamp(d, -100.0, 100.0), 1.0E-3);
  EXPECT_NEAR(QMET(1), 0.5 * (450.0 - 500.0), 1.0E-4);
  // A coupled step beyond 100 is cut to 100.
  AVTS(1) = 500.0f, AVTS(2) = 450.0f;
  AVRF(1) = 1.0E5f;
  call(cvd, 19, 2);
  EXPECT_EQ(AVTS(1), 600.0f);
}

TEST_F(DepositionZones, EndOfSweepSumsAndTheNetHeatsOfTheLastSweep) {
  patches({{"@RI001", 2, 2, 2, 1, 2, 2, 2},   // open faces: own and far sums
           {"@RI002", 3, 1, 1, 1, 3, 1, 1},   // boundary faces: own only
           {"@RI003", 4, 1, 4, 3, 3, 3, 3},   // ordinary zone
           {"@RI004", 4, 1, 4, 2, 2, 3, 3}},  // no TEM1 entry
          {{1, t(1), t(1)}, {2, t(2), t(2)}, {3, 0.0f, 450.0f}});
  start();
  for (int32_t iz = 1; iz <= kNz; ++iz)
    for (int32_t ix = 1; ix <= kNx; ++ix)
      for (int32_t iy = 1; iy <= kNy; ++iy) {
        zone_word(zone_blocks.COND, whole_field_cell(iz, cell(ix, iy))) = 0.5f + 0.1f * ix;
        temperature(ix, iy, iz) = 320.0f + ix + 2.0f * iy + 3.0f * iz;
      }
  AVTS(1) = 400.0f, AVTS(2) = 410.0f;
  QFLX(1) = 7.0f, QMET(1) = 1.0f;
  call(cvd, 19, 7);
  auto k = [](int32_t ix) { return 0.5 + 0.1 * ix; };
  double own = 0, own_c = 0, far = 0, far_c = 0, area = 0, gap = 0;
  for (int32_t iy = 1; iy <= 2; ++iy) {
    const double a = dy(iy) * dz(2);
    own += (400.0 - temperature(2, iy, 2)) * k(2) * a / (0.5 * dx(2));
    own_c += k(2) * a / (0.5 * dx(2));
    far += (400.0 - temperature(3, iy, 2)) * k(3) * a / (0.5 * dx(3));
    far_c += k(3) * a / (0.5 * dx(3));
    gap += a * (400.0 - temperature(2, iy, 2));
    area += a;
  }
  EXPECT_NEAR(CC(1), own_c / area, 1.0E-5);
  EXPECT_NEAR(CCF(1), far_c / area, 1.0E-5);
  EXPECT_NEAR(AVSH(1), (own + far) / area, 1.0E-3);
  EXPECT_NEAR(L0F0(1), gap, 1.0E-3);
  EXPECT_NEAR(NETS(1), AVSH(1) - AVRF(1) + 7.0 - QEXT(1) - 1.0, 1.0E-3);
  // Zone 2 ends on a face without a far cell: AVSH from CC times the L0F0 sum.
  double own2_c = 0, gap2 = 0, area2 = 0;
  for (int32_t iy = 1; iy <= 3; ++iy) {
    const double a = dy(iy) * dz(1);
    own2_c += k(1) * a / (0.5 * dx(1));
    gap2 += a * (410.0 - temperature(1, iy, 1));
    area2 += a;
  }
  EXPECT_NEAR(CCF(2), 0.0, 1.0E-12);
  EXPECT_NEAR(AVSH(2), (own2_c / area2) * gap2 / area2, 1.0E-3);
  EXPECT_EQ(AVSH(3), AVRF(3));
  EXPECT_EQ(NETS(3), -AVRF(3));
  // The last sweep: group 23 puts each zone's net heat into its entry's spare word, the table
  // shows the totals; the sums are not formed again.
  ISWSTP = LSWEEP;
  const float avsh = AVSH(1);
  call(cvd, 23, 1);
  double a1 = 0.0;
  for (int32_t iy = 1; iy <= 2; ++iy) a1 += dy(iy) * dz(2);
  EXPECT_NEAR(entry_word(1, 4), a1 * NETS(1), 1.0E-3);
  const auto before = printed();
  EXPECT_TRUE(has_line(before, "Zone @RI004   has no COVAL for TEM1: its net heat is not kept"));
  RecordedUnit table(kPrintUnit);
  AVRF(1) = 2.5f, AVRF(2) = -1.0f;
  AVSH(2) = 0.125f;
  W().radiant_total = 1.5f;
  W().thermal_total = -0.25f;
  call(cvd, 19, 7);
  EXPECT_EQ(AVSH(1), avsh);
  const std::vector<std::string> expected = {
      "  ZONE PRINTOUT ",
      "  ZONE     TSUR          RADF          HTRF",
      " @RI001    4.000000E+02  2.500000E+00 " + recio::format_text("(1PE13.6)", {avsh}),
      " @RI002    4.100000E+02 -1.000000E+00  1.250000E-01",
      " @RI003    4.500000E+02  0.000000E+00  0.000000E+00",
      " @RI004    0.000000E+00  0.000000E+00  0.000000E+00",
      " ",
      " Net radiant energy balance       1.500000E+00",
      " Net thermal zone energy balance -2.500000E-01"};
  EXPECT_EQ(table.records(), expected);
}

TEST_F(DepositionZones, AZonePatchOutsideTheZoneTableStopsTheProgram) {
  patches({{"@RI001", 2, 2, 2, 1, 2, 2, 2}}, {{1, t(1), t(1)}});
  start();
  ZONO(1) = 0.0f;
  EXPECT_THROW(sources(1, 2), ProgramStop);
  EXPECT_TRUE(has_line(printed(), "Error in ZONO array"));
}

}  // namespace
}  // namespace braxo
