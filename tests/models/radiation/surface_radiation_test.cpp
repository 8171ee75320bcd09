// The general zone routine GXS2SR on fabricated zones: set-up and exchange matrix, zone kinds
// and their start values, the radiation terms in both forms, the Newton step, the cell sums and
// external terms, the sources in the temperature equation (with the shares of neighbouring
// slabs), the walls of a turbulent run, and the faults it stops on.
#include "models/radiation/surface_radiation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/not_built.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/radiation_data_file.hpp"
#include "models/radiation/zone_cell_coupling.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/layout_state.hpp"
#include "window/console/recorded_unit.hpp"
#include "zone_fixture.hpp"

namespace braxo {
namespace {

using testing_support::has_line;
using testing_support::RecordedUnit;

class GeneralZones : public testing_support::ZoneRun {
 protected:
  static constexpr float kFi = 300.0f;

  void SetUp() override {
    ZoneRun::SetUp();
    FIINIT[kTem1] = kFi;
    // The exchange matrix comes back with the field file's blocks: the grid of these tests is
    // three-dimensional, which the view factors of this routine do not cover.
    RSTFLD = true;
  }
  static void gxs2sr() { GXS2SR(); }
  // Set-up, exchange matrix (as the test leaves it in RFAC) and the first sweep's start.
  void start(bool first_sweep_too = true) {
    set_up(gxs2sr);
    copy_face_areas(gxs2sr);
    if (!first_sweep_too) return;
    ISWEEP = FSWEEP;
    call(gxs2sr, 19, 2);
    ISWEEP = FSWEEP + 1;
  }
  static float tlpx1() { return TLPX1; }
  // COND of cell (ix, iy) of slab iz.
  static float& cond(int32_t ix, int32_t iy, int32_t iz) {
    return zone_word(zone_blocks.COND, whole_field_cell(iz, cell(ix, iy)));
  }
  // Distinct conductivities and temperatures in every cell.
  static void fields() {
    for (int32_t iz = 1; iz <= kNz; ++iz)
      for (int32_t ix = 1; ix <= kNx; ++ix)
        for (int32_t iy = 1; iy <= kNy; ++iy) {
          cond(ix, iy, iz) =
              1.0f + 0.1f * static_cast<float>(cell(ix, iy)) + static_cast<float>(iz);
          temperature(ix, iy, iz) = 300.0f + 10.0f * ix + iy + 5.0f * iz;
        }
  }
  static void sources(int32_t ip, int32_t s) { patch_sources(gxs2sr, ip, s); }
};

// ---- Set-up and the exchange matrix -----------------------------------------------------------

TEST_F(GeneralZones, SetUpNumbersTheZonesAndRequestsZeroedBlocksInOrder) {
  patches({{"@RI001", 2, 2, 2, 1, 3, 1, 3},
           {"PLAIN", 8, 1, 4, 1, 3, 1, 3},
           {"@RI002", 4, 1, 4, 3, 3, 2, 2}},
          {});
  std::fill(&F[kFirstBlock + 1], &F[kLastBlock + 1], 9.0f);
  call(gxs2sr, 1, 1);
  ASSERT_EQ(NZONE, 2);
  EXPECT_EQ(RPNO(1), 1.0f);
  EXPECT_EQ(RPNO(2), 3.0f);
  const ZoneBlocks& b = zone_blocks;
  const std::vector<std::pair<int32_t, int32_t>> order = {
      {b.RPNO, 2}, {b.AVRF, 2}, {b.AVTS, 2},  {b.AVSH, 2},  {b.RC, 2},    {b.CC, 2},
      {b.CCF, 2},  {b.QFLX, 2}, {b.RFAC, 4},  {b.COND, 36}, {b.EXRD, 4},  {b.EXLN, 4},
      {b.QEXT, 2}, {b.XCOF, 2}, {b.KDM, 2},   {b.NTS, 2},   {b.AN, 36},   {b.AS, 36},
      {b.AE, 36},  {b.AH, 36},  {b.NBSH, 36}, {b.NBAH, 36}, {b.NBSL, 36}, {b.NBAL, 36}};
  EXPECT_EQ(order.front().first, kFirstBlock);
  for (size_t k = 1; k < order.size(); ++k)
    EXPECT_EQ(order[k].first, order[k - 1].first + order[k - 1].second) << "block " << k;
  for (int32_t w = b.AVRF + 1; w <= NFTOT; ++w) ASSERT_EQ(F[w], 0.0f) << w;
  EXPECT_EQ(b.WPNO, 0);
  EXPECT_TRUE(USOURC);  // the neighbour-slab shares are released at group 8 section 12
  // Without a file or a restart the view factors are computed: this grid has no plane.
  RSTFLD = false;
  runs_left();
  EXPECT_THROW(call(gxs2sr, 1, 2), RunStop);

  // A turbulent run adds the wall blocks after NTS.
  RSTFLD = true;
  ENUT = 1.0E-3f;
  NFTOT = kFirstBlock;
  set_up(gxs2sr);
  EXPECT_EQ(zone_blocks.WPNO, zone_blocks.NTS + 2);
  EXPECT_EQ(zone_blocks.CP1, zone_blocks.WPNO + 4);
  EXPECT_EQ(zone_blocks.HTC, zone_blocks.CP1 + 36);
  EXPECT_EQ(zone_blocks.AN, zone_blocks.HTC + 36);

  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "TALPEX file is GXS2SR of:     060502"));
  EXPECT_TRUE(has_line(lines, "viewfactor calculation begins"));
  EXPECT_TRUE(has_line(lines, "3D  not coded yet"));
}

TEST_F(GeneralZones, TheMatrixComesFromTheFileOrTheRestart) {
  patches({{"@RI001", 2, 2, 2, 1, 3, 1, 3}, {"@RI002", 4, 1, 4, 3, 3, 2, 2}}, {});
  // RADI.DAT in layout G, a Gebhart matrix.
  write_file("RADI.DAT",
             "two zones\n  2\n-1.000000E-08 2.000000E-08\n 3.000000E-08-4.000000E-08\n");
  set_up(gxs2sr);
  EXPECT_EQ(RFAC(1, 1), -1.0E-8f);
  EXPECT_EQ(RFAC(1, 2), 2.0E-8f);
  EXPECT_EQ(RFAC(2, 1), 3.0E-8f);
  EXPECT_EQ(RFAC(2, 2), -4.0E-8f);
  EXPECT_FALSE(recio::unit_is_open(RADI_UNIT));
  // No file, a restart: the matrix comes back with the field file's blocks.
  std::filesystem::remove("RADI.DAT");
  set_up(gxs2sr);
  // Nothing but the stamp's absence with NULLPR.
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "Viewfactors read from RADI.DAT "));
  EXPECT_TRUE(has_line(lines, "View-factors are taken from PHI(DA) file"));
}

TEST_F(GeneralZones, AZoneCountOfTheFileDifferentFromThePatchesStops) {
  patches({{"@RI001", 2, 2, 2, 1, 3, 1, 3}, {"@RI002", 4, 1, 4, 3, 3, 2, 2}}, {});
  write_file("RADI.DAT", "three zones\n  3\n");
  runs_left();
  EXPECT_THROW(call(gxs2sr, 1, 1), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "  user set number of radiative zone =            3"));
  EXPECT_TRUE(has_line(lines, " Number of PATCHES found in Q1 for radiative zone"));
  EXPECT_TRUE(has_line(lines, " is insufficient. Number of PATCHES found =            2"));
  EXPECT_TRUE(has_line(lines, " Specify remaining PATCHES "));
}

// ---- Zone kinds
// ----------------------------------------------------------------------------------

TEST_F(GeneralZones, KindsStartValuesAndFirstSweepRewrites) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 1, 1, 1, 1, 1, 1},
           {"@RI002", 2, 1, 1, 2, 2, 1, 1},
           {"@RI003", 2, 1, 1, 3, 3, 1, 1},
           {"@RI004", 2, 3, 4, 1, 2, 1, 2},
           {"@RI005", 2, 2, 2, 1, 1, 3, 3},
           {"@RI006", 2, 2, 2, 2, 2, 3, 3},
           {"@RI007", 2, 2, 2, 3, 3, 3, 3}},
          {{1, m, m},
           {2, m, 500.0f},
           {3, 2.5f, 1.0f},
           {4, 0.0f, m},
           {5, 0.0f, 350.0f},
           {6, 5.0f, -3.0f}});
  for (int32_t iz = 1; iz <= kNz; ++iz)
    for (int32_t ix = 1; ix <= kNx; ++ix)
      for (int32_t iy = 1; iy <= kNy; ++iy) temperature(ix, iy, iz) = 100.0f * iz + 10.0f * ix + iy;
  set_up(gxs2sr);
  for (int32_t k = 1; k <= 7; ++k) AVSH(k) = CC(k) = EXRD(2 * k) = 7.0f;
  ISWEEP = FSWEEP;
  call(gxs2sr, 19, 2);
  // The fluid-temperature zone: the volume mean of TEM1 over its cells (the slab store's volumes).
  double tv = 0.0, v = 0.0;
  for (int32_t iz = 1; iz <= 2; ++iz)
    for (int32_t ix = 3; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        tv += double{temperature(ix, iy, iz)} * F[kVol + cell(ix, iy)];
        v += F[kVol + cell(ix, iy)];
      }
  struct Expected {
    float avts, qflx, kdm, nts, c, v;
  };
  const Expected expected[] = {
      {kFi, 0, 0, 0, m, m},     // computed
      {kFi, 500, 0, 0, m, m},   // fixed flux: the value becomes TLPX1
      {kFi, 0, 2.5f, 1, m, m},  // coupled to zone 1: starts at FIINIT, not at "1.0"
      {static_cast<float>(tv / v), 0, 0, 0, 0, m},  // fluid temperature
      {350, 0, 0, 0, 0, 350},                       // fixed
      {kFi, 0, 0, 0, 5, -3},                        // fixed with a negative value: FIINIT
      {0, 0, 0, 0, -999, 0},                        // no entry: fixed at the absent value 0.0
  };
  for (int32_t k = 1; k <= 7; ++k) {
    SCOPED_TRACE(k);
    const Expected& e = expected[k - 1];
    EXPECT_FLOAT_EQ(AVTS(k), e.avts);
    EXPECT_EQ(QFLX(k), e.qflx);
    EXPECT_EQ(AVRF(k), e.qflx);
    EXPECT_EQ(KDM(k), e.kdm);
    EXPECT_EQ(NTS(k), e.nts);
    EXPECT_EQ(AVSH(k), 0.0f);
    EXPECT_EQ(CC(k), 0.0f);
    EXPECT_EQ(EXRD(2 * k), 0.0f);
    if (k <= 6) {
      EXPECT_EQ(entry_word(k, 2), e.c);
      EXPECT_EQ(entry_word(k, 3), e.v);
    }
  }
  // A second first sweep (the next time step) rewrites nothing and starts nothing again.
  AVTS(1) = 444.0f;
  call(gxs2sr, 19, 2);
  EXPECT_EQ(AVTS(1), 444.0f);
  EXPECT_EQ(QFLX(2), 500.0f);
}

TEST_F(GeneralZones, ARestartKeepsTheZoneTemperaturesOfTheFieldFile) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 1, 1, 1, 1, 1, 1}, {"@RI002", 2, 1, 1, 2, 2, 1, 1}},
          {{1, m, m}, {2, m, 500.0f}});
  FIINIT[kTem1] = READFI;
  set_up(gxs2sr);
  AVTS(1) = 811.0f, AVTS(2) = 812.0f;  // as the field file gave them
  AVRF(1) = 3.0f;
  ISWEEP = FSWEEP;
  call(gxs2sr, 19, 2);
  EXPECT_EQ(AVTS(1), 811.0f);
  EXPECT_EQ(AVTS(2), 812.0f);
  EXPECT_EQ(AVRF(1), 3.0f);
  EXPECT_EQ(QFLX(2), 500.0f);
}

TEST_F(GeneralZones, APartnerOutsideTheZonesStopsAtTheFirstSweep) {
  patches({{"@RI001", 2, 1, 1, 1, 1, 1, 1}, {"@RI002", 2, 1, 1, 2, 2, 1, 1}},
          {{2, 10.0f, 300.0f}});  // a heat-transfer coefficient and a temperature, taken as kind 3
  set_up(gxs2sr);
  runs_left();
  ISWEEP = FSWEEP;
  EXPECT_THROW(call(gxs2sr, 19, 2), RunStop);
  EXPECT_TRUE(has_line(printed(), "The partner must be a zone number from 1 to            2"));
}

TEST_F(GeneralZones, ZonePatchesOfOtherTypesStop) {
  patches({{"@RI001", 2, 1, 1, 1, 1, 1, 1}, {"@RI002", 8, 1, 1, 2, 2, 1, 1}}, {});
  set_up(gxs2sr);
  runs_left();
  ISWEEP = FSWEEP;
  IGR = 19;
  EXPECT_THROW(call(gxs2sr, 19, 2), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " Incorrect PATCH TYPE for the radiating surface"));
  EXPECT_TRUE(has_line(lines, " VORTANEX PATCH NUMBER =           2"));
  EXPECT_TRUE(has_line(lines, " PATCH has to be of an area type"));
}

// ---- Radiation and the zone temperatures
// ---------------------------------------------------------

TEST_F(GeneralZones, RadiationTermsInBothFormsWithAbsoluteTemperatures) {
  patches({{"@RI001", 2, 1, 1, 1, 1, 1, 1},
           {"@RI002", 2, 1, 1, 2, 2, 1, 1},
           {"@RI003", 2, 1, 1, 3, 3, 1, 1}},
          {{1, 0.0f, 1000.0f}, {2, 0.0f, 500.0f}, {3, 0.0f, 800.0f}});
  TMP1A = 273.0f;
  start();
  const double ta[3] = {1273.0, 773.0, 1073.0};
  for (bool gebhart : {false, true}) {
    SCOPED_TRACE(gebhart ? "Gebhart" : "exchange coefficients");
    for (int32_t i = 1; i <= 3; ++i)
      for (int32_t j = 1; j <= 3; ++j)
        RFAC(i, j) = i == j ? (gebhart ? -2.0E-8f * i : 0.0f) : 1.0E-9f * (i + 2 * j);
    call(gxs2sr, 19, 7);
    for (int32_t i = 1; i <= 3; ++i) {
      double flux = 0.0, sum = 0.0;
      for (int32_t j = 1; j <= 3; ++j) {
        const double r = RFAC(i, j);
        flux += gebhart ? r * std::pow(ta[j - 1], 4)
                        : r * (std::pow(ta[j - 1], 4) - std::pow(ta[i - 1], 4));
        if (!gebhart || j != i) sum += r;
      }
      EXPECT_NEAR(AVRF(i), flux, 1.0E-5 * std::fabs(flux)) << i;
      EXPECT_NEAR(RC(i), -4.0 * std::pow(ta[i - 1], 3) * sum, 1.0E-5 * std::fabs(RC(i))) << i;
      EXPECT_EQ(AVSH(i), AVRF(i));  // fixed zones: the radiation received goes to the cells
      EXPECT_FLOAT_EQ(AVTS(i), static_cast<float>(ta[i - 1] - 273.0));
    }
  }
  // The zone table at the last sweep, with no exchange: every value exact.
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) RFAC(i, j) = 0.0f;
  ISWSTP = LSWEEP;
  printed();  // what came before
  RecordedUnit table(kPrintUnit);
  call(gxs2sr, 19, 7);
  EXPECT_EQ(table.records(), (std::vector<std::string>{
                                 "  zone printout ",
                                 "  zone        tsur         radf         htrf",
                                 " 1.000000E+00 1.000000E+03 0.000000E+00 0.000000E+00",
                                 " 2.000000E+00 5.000000E+02 0.000000E+00 0.000000E+00",
                                 " 3.000000E+00 8.000000E+02 0.000000E+00 0.000000E+00"}));
}

TEST_F(GeneralZones, OneNewtonStepPerSweepInTheFirstPassOnly) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 1, 1, 1, 1, 1, 1}, {"@RI002", 2, 1, 1, 2, 2, 1, 1}},
          {{1, m, m}, {2, 2.0f, 1.0f}});
  start();
  ASSERT_EQ(NTS(2), 1.0f);
  AVTS(1) = 400.0f, AVRF(1) = 100.0f, AVSH(1) = 20.0f, QFLX(1) = 5.0f, QEXT(1) = 3.0f;
  CC(1) = 2.0f, RC(1) = -4.0f, CCF(1) = 1.0f, XCOF(1) = -0.5f;
  AVTS(2) = 300.0f, AVRF(2) = 50.0f, AVSH(2) = 10.0f, CC(2) = 1.0f, RC(2) = -2.0f;
  LOOPZ = 2;
  call(gxs2sr, 19, 2);
  EXPECT_EQ(AVTS(1), 400.0f);
  LOOPZ = 1;
  call(gxs2sr, 19, 2);
  const double t1 = 400.0 + 88.0 / 7.5;
  EXPECT_NEAR(AVTS(1), t1, 1.0E-4);
  // Zone 2 is coupled to zone 1, whose temperature has just moved: P = KDM*(T2 - T1).
  EXPECT_NEAR(AVTS(2), 300.0 + (50.0 - 10.0 - 2.0 * (300.0 - t1)) / 5.0, 1.0E-4);
}

// ---- Cells beside the zones
// ----------------------------------------------------------------------

TEST_F(GeneralZones, CellSumsOwnFarAndBoundaryFaces) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 2, 2, 1, 2, 1, 2},   // EAST faces of fluid cells
           {"@RI002", 2, 3, 3, 1, 3, 2, 2},   // EAST faces of solid cells: far cells at IX 4
           {"@RI003", 3, 1, 1, 2, 2, 1, 1},   // WEST faces of a solid cell on the boundary
           {"@RI004", 6, 4, 4, 3, 3, 2, 2}},  // HIGH face of a solid cell: far cell in slab 3
          {{1, m, m}, {2, m, m}, {3, m, m}, {4, m, m}});
  for (int32_t iz = 1; iz <= kNz; ++iz) {
    material(3, 1, iz) = material(3, 2, iz) = material(3, 3, iz) = 150.0f;
    material(1, 2, iz) = material(4, 3, iz) = 150.0f;
  }
  start();
  fields();
  for (int32_t k = 1; k <= 4; ++k) AVTS(k) = 400.0f + 10.0f * k;
  call(gxs2sr, 19, 7);
  // Expected sums, cell by cell, in double.
  struct Zone {
    int32_t t, ixf, ixl, iyf, iyl, izf, izl;
    bool solid;
  };
  const Zone zones[] = {{2, 2, 2, 1, 2, 1, 2, false},
                        {2, 3, 3, 1, 3, 2, 2, true},
                        {3, 1, 1, 2, 2, 1, 1, true},
                        {6, 4, 4, 3, 3, 2, 2, true}};
  for (int32_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const Zone& z = zones[k - 1];
    const double ti = AVTS(k);
    double own = 0, own_c = 0, far = 0, far_c = 0, area = 0;
    for (int32_t iz = z.izf; iz <= z.izl; ++iz)
      for (int32_t ix = z.ixf; ix <= z.ixl; ++ix)
        for (int32_t iy = z.iyf; iy <= z.iyl; ++iy) {
          const bool x = z.t == 2 || z.t == 3;
          const double a = x ? dy(iy) * dz(iz) : dx(ix) * dy(iy);
          const double w = x ? dx(ix) : dz(iz);
          own += (ti - temperature(ix, iy, iz)) * cond(ix, iy, iz) * a / (0.5 * w);
          own_c += cond(ix, iy, iz) * a / (0.5 * w);
          if (z.solid) {
            int32_t fx = ix, fz = iz;
            if (z.t == 2) fx = ix + 1;
            if (z.t == 6) fz = iz + 1;  // z.t == 3 at IX 1: the own cell stands in
            const double wf = z.t == 6 ? dz(fz) : dx(fx);
            far += (ti - temperature(fx, iy, fz)) * cond(fx, iy, fz) * 2.0 * a / wf;
            far_c += cond(fx, iy, fz) * 2.0 * a / wf;
          }
          area += a;
        }
    EXPECT_NEAR(AVSH(k), (own + far) / area, 1.0E-4 * std::fabs((own + far) / area));
    EXPECT_NEAR(CC(k), own_c / area, 1.0E-5 * own_c / area);
    EXPECT_NEAR(CCF(k), far_c / area, 1.0E-5 * far_c / area + 1.0E-30);
  }
  EXPECT_EQ(CCF(1), 0.0f);
}

TEST_F(GeneralZones, HeatSumsAreCappedAboveOnly) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 2, 2, 1, 1, 2, 2},
           {"@RI002", 2, 2, 2, 2, 2, 2, 2},
           {"@RI003", 2, 2, 2, 3, 3, 2, 2}},
          {{1, m, m}, {2, m, m}, {3, m, m}});
  start();
  // One cell each: k*A/(0.5 w) = 1 with COND = 0.5 w / A, so the heat sum is Ti - T.
  for (int32_t iy = 1; iy <= 3; ++iy) {
    cond(2, iy, 2) = 0.5f * dx(2) / (dy(iy) * dz(2));
    temperature(2, iy, 2) = 0.0f;
  }
  AVTS(1) = 2.0E4f, AVTS(2) = -2.0E4f, AVTS(3) = 5.0E3f;
  call(gxs2sr, 19, 7);
  EXPECT_NEAR(AVSH(1), 1.0E4 / (dy(1) * dz(2)), 1.0);
  EXPECT_NEAR(AVSH(2), -2.0E4 / (dy(2) * dz(2)), 1.0);
  EXPECT_NEAR(AVSH(3), 5.0E3 / (dy(3) * dz(2)), 0.5);
}

TEST_F(GeneralZones, ExternalSurfacesBelongToTheZoneOfTheirFaces) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 2, 2, 1, 2, 1, 2},
           {"@ER001", 2, 2, 2, 1, 2, 1, 2},
           {"@EL001", 2, 2, 2, 1, 2, 1, 2},
           {"@EL002", 2, 2, 2, 1, 3, 1, 2}},
          {{1, m, m}, {2, 3.0E-8f, 280.0f}, {3, 12.0f, 290.0f}, {4, 7.0f, 295.0f}});
  TMP1A = 273.0f;
  start();
  EXPECT_EQ(EXRD(1), 3.0E-8f);
  EXPECT_EQ(EXRD(2), 280.0f);
  EXPECT_EQ(EXLN(1), 12.0f);
  EXPECT_EQ(EXLN(2), 290.0f);
  EXPECT_EQ(entry_word(2, 2), 0.0f);  // carried by the zone from now on
  EXPECT_EQ(entry_word(3, 2), 0.0f);
  EXPECT_EQ(entry_word(4, 2), 7.0f);  // other bounds: not the zone's
  // The pairs outlive the first time step (the coefficients now read 0.0).
  ISWEEP = FSWEEP;
  call(gxs2sr, 19, 2);
  EXPECT_EQ(EXRD(1), 3.0E-8f);
  EXPECT_EQ(EXLN(1), 12.0f);
  AVTS(1) = 400.0f;
  call(gxs2sr, 19, 7);
  const double ta = 673.0, te = 553.0;
  EXPECT_NEAR(QEXT(1), 3.0E-8 * (std::pow(te, 4) - std::pow(ta, 4)) + 12.0 * (290.0 - 400.0),
              1.0E-3);
  EXPECT_NEAR(XCOF(1), -4.0 * 3.0E-8 * std::pow(ta, 3) - 12.0, 1.0E-4);
}

TEST_F(GeneralZones, ExternalSurfacesOfOtherTypesStop) {
  patches({{"@RI001", 2, 2, 2, 1, 2, 1, 2}, {"@ER001", 17, 2, 2, 1, 2, 1, 2}}, {});
  set_up(gxs2sr);
  runs_left();
  ISWEEP = FSWEEP;
  EXPECT_THROW(call(gxs2sr, 19, 2), RunStop);
  EXPECT_TRUE(has_line(printed(), " Incorrect PATCH TYPE for the external heat transfer surface"));
}

// ---- Sources
// -------------------------------------------------------------------------------------

TEST_F(GeneralZones, SourcesOnOwnCellsFarCellsAndNeighbouringSlabs) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 2, 2, 1, 2, 1, 3},   // fluid: own cells with CC
           {"@RI002", 2, 3, 3, 1, 3, 2, 2},   // solid: far cells at IX 4 with CCF
           {"@RI003", 3, 1, 1, 2, 2, 2, 2},   // solid on the boundary: the own cell
           {"@RI004", 6, 4, 4, 3, 3, 2, 2},   // solid HIGH: a cell of slab 3
           {"@RI005", 7, 4, 4, 1, 1, 2, 2}},  // solid LOW: a cell of slab 1
          {{1, m, m}, {2, m, m}, {3, m, m}, {4, m, m}, {5, m, m}});
  for (int32_t iz = 1; iz <= kNz; ++iz) {
    for (int32_t iy = 1; iy <= 3; ++iy) material(3, iy, iz) = 150.0f;
    material(1, 2, iz) = material(4, 3, iz) = material(4, 1, iz) = 150.0f;
  }
  start();
  fields();
  for (int32_t k = 1; k <= 5; ++k) {
    AVTS(k) = 500.0f + k;
    CC(k) = 2.0f + k;
    CCF(k) = 0.5f * k;
  }
  at_slab(2);
  F[kCo + cell(2, 2)] = 1.0f;
  sources(1, 2);
  EXPECT_EQ(F[kCo + cell(2, 2)], 0.0f);  // the patch is no boundary condition of its own
  for (int32_t ip = 2; ip <= 5; ++ip) sources(ip, 2);
  for (int32_t iy = 1; iy <= 2; ++iy) {
    const double a = dy(iy) * dz(2);
    EXPECT_NEAR(su(2, iy), a * 3.0 * (501.0 - temperature(2, iy, 2)), 1.0E-3) << iy;
    EXPECT_NEAR(ap(2, iy), a * 3.0, 1.0E-5);
  }
  for (int32_t iy = 1; iy <= 3; ++iy) {
    const double a = dy(iy) * dz(2);
    EXPECT_NEAR(su(4, iy), a * 1.0 * (502.0 - temperature(4, iy, 2)), 1.0E-3) << iy;
    EXPECT_NEAR(ap(4, iy), a * 1.0, 1.0E-5);
    EXPECT_EQ(su(3, iy), 0.0f);  // the solid own cells get nothing
  }
  EXPECT_NEAR(su(1, 2), dy(2) * dz(2) * 1.5 * (503.0 - temperature(1, 2, 2)), 1.0E-3);
  // The HIGH share joins slab 3's equation, with slab 3's temperature of that time.
  clear_equation();
  at_slab(3);
  temperature(4, 3, 3) = 333.0f;
  INDVAR = kTem1;
  call(gxs2sr, 8, 12);
  const double ah = dx(4) * dy(3);
  EXPECT_NEAR(su(4, 3), ah * 2.0 * (504.0 - 333.0), 1.0E-3);
  EXPECT_NEAR(ap(4, 3), ah * 2.0, 1.0E-5);
  EXPECT_EQ(su(4, 1), 0.0f);
  // The LOW share joins slab 1 when its equation is next assembled (the next sweep).
  at_slab(1);
  temperature(4, 1, 1) = 222.0f;
  call(gxs2sr, 8, 12);
  const double al = dx(4) * dy(1);
  EXPECT_NEAR(su(4, 1), al * 2.5 * (505.0 - 222.0), 1.0E-3);
  EXPECT_NEAR(ap(4, 1), al * 2.5, 1.0E-5);
  // Another variable's equation is left alone.
  INDVAR = 3;
  const float before = su(4, 1);
  call(gxs2sr, 8, 12);
  EXPECT_EQ(su(4, 1), before);
  // Section 13: the value field is the cells' own temperature.
  at_slab(2);
  sources(1, 13);
  EXPECT_EQ(F[kVal + cell(2, 1)], temperature(2, 1, 2));
}

TEST_F(GeneralZones, ZoneNamesMustNameTheirOwnZone) {
  const float m = tlpx1();
  struct Case {
    const char* names[2];
    int32_t patch;
  };
  const Case cases[] = {{{"@RIabc", "@RI002"}, 1},   // letters
                        {{"@RI001", "@RI009"}, 2},   // beyond NZONE
                        {{"@RI002", "@RI001"}, 1}};  // out of patch order
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names[c.patch - 1]);
    patches({{c.names[0], 2, 1, 1, 1, 1, 2, 2}, {c.names[1], 2, 2, 2, 1, 1, 2, 2}},
            {{1, m, m}, {2, m, m}});
    NFTOT = kFirstBlock;
    start();
    runs_left();
    EXPECT_THROW(sources(c.patch, 2), RunStop);
  }
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "  THERMAL ZONE PATCH NAME @RIabc"));
  EXPECT_TRUE(has_line(lines, " IT SHOULD START WITH @RI FOLLOWED BYTHREE DIGITS."));
  EXPECT_TRUE(has_line(lines, "  THERMAL ZONE PATCH NAME @RI009"));
}

// ---- Walls of a turbulent run
// --------------------------------------------------------------------

TEST_F(GeneralZones, WallsOfATurbulentRunPairAndCarryTheirCoefficients) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 2, 2, 1, 2, 1, 3},  // fluid: wants an EWALL at IX 2
           {"@RI002", 2, 3, 3, 1, 3, 2, 2},  // solid: shifted to IX 4, wants a WWALL there
           {"@RI003", 4, 1, 1, 1, 1, 1, 1},  // no wall
           {"W1", 17, 2, 2, 1, 3, 1, 3},
           {"W2", 17, 2, 2, 1, 3, 1, 3},  // matches as well, but comes later
           {"W3", 18, 4, 4, 1, 3, 2, 2},
           {"W4", 17, 2, 2, 1, 1, 1, 3}},  // does not contain the zone's y range
          {{1, m, m}, {2, m, m}, {3, m, m}, {4, m, 0.0f}, {6, m, 20.0f}});
  for (int32_t iz = 1; iz <= kNz; ++iz)
    for (int32_t iy = 1; iy <= 3; ++iy) material(3, iy, iz) = 150.0f;
  ENUT = 1.0E-3f;
  start();
  EXPECT_EQ(WPNO(1), 4.0f);
  EXPECT_EQ(htc_segment(1), 0);
  EXPECT_EQ(WPNO(3), 6.0f);
  EXPECT_EQ(htc_segment(2), 6);  // after zone 1's six cells
  EXPECT_EQ(WPNO(5), 0.0f);
  // Slab 2 at wall W1: CP1 * DEN1 * CO into zone 1's segment, cells 3 and 4 of it; the wall's
  // value 0.0 hands its heat transfer to the zone.
  at_slab(2);
  for (int32_t iy = 1; iy <= 3; ++iy) {
    zone_word(zone_blocks.CP1, whole_field_cell(2, cell(2, iy))) = 1000.0f + iy;
    field(3, 2, iy, 2) = 1.2f;
    F[kCo + cell(2, iy)] = 0.05f * iy;
  }
  sources(4, 2);
  const float* htc = &zone_word(zone_blocks.HTC, htc_segment(1));
  EXPECT_FLOAT_EQ(htc[3], 1001.0f * 1.2f * 0.05f);
  EXPECT_FLOAT_EQ(htc[4], 1002.0f * 1.2f * 0.1f);
  EXPECT_EQ(htc[5], 0.0f);
  EXPECT_EQ(F[kCo + cell(2, 1)], 0.0f);
  EXPECT_EQ(F[kCo + cell(2, 3)], 0.15f);  // not a cell of the zone
  // W3's value is not 0.0: its coefficients stay.
  for (int32_t iy = 1; iy <= 3; ++iy) F[kCo + cell(4, iy)] = 2.0f;
  sources(6, 2);
  EXPECT_EQ(F[kCo + cell(4, 2)], 2.0f);
  // The sums use the coefficients on the fluid side with distance factor 1.
  fields();
  AVTS(1) = 340.0f;
  call(gxs2sr, 19, 7);
  double own = 0.0, area = 0.0;
  for (int32_t iz = 1; iz <= 3; ++iz)
    for (int32_t iy = 1; iy <= 2; ++iy) {
      const double a = dy(iy) * dz(iz);
      own += (340.0 - temperature(2, iy, iz)) * htc[(iz - 1) * 2 + iy] * a;
      area += a;
    }
  EXPECT_NEAR(AVSH(1), own / area, 1.0E-4 * std::fabs(own / area) + 1.0E-6);
}

TEST_F(GeneralZones, WallSegmentsBeyondTheGridStop) {
  const float m = tlpx1();
  patches({{"@RI001", 2, 1, 4, 1, 3, 1, 3},
           {"@RI002", 2, 1, 4, 1, 3, 1, 3},
           {"W1", 17, 1, 4, 1, 3, 1, 3}},
          {{1, m, m}, {2, m, m}});
  ENUT = 1.0E-3f;
  set_up(gxs2sr);
  runs_left();
  ISWEEP = FSWEEP;
  EXPECT_THROW(call(gxs2sr, 19, 2), RunStop);
  EXPECT_TRUE(has_line(printed(), "more HTC words than the grid has cells:"));
}

}  // namespace
}  // namespace braxo
