// The lay-out of the geometry items (BSTART, BINDEX), their access routines in F and on the
// geometry file, the corner accessors and the corner planes of the grid file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bfc/body_fitted_fixture.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/grid_planes.hpp"
#include "control/run_state.hpp"
#include "rundata/layout/layout_state.hpp"

namespace braxo {
namespace {

using testing_support::BodyFitted;

// A skewed, non-uniform corner set: every item differs from cell to cell.
void skewed(int32_t i, int32_t j, int32_t k, float* p) {
  const float x = static_cast<float>(i - 1), y = static_cast<float>(j - 1), z = static_cast<float>(k - 1);
  p[0] = x + 0.1f * y * y + 0.05f * z;
  p[1] = 0.8f * y + 0.1f * x + 0.02f * x * z;
  p[2] = 0.7f * z + 0.03f * x * y;
}

// ---- Lay-out ------------------------------------------------------------------------------------

TEST_F(BodyFitted, ItemsAreLaidOutUnderTheirConditions) {
  struct Case {
    const char* what;
    int32_t nx, ny, nz;
    std::function<void()> settings;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"3-D, everything in F", 4, 3, 2, [] { NONORT = true; },
       [] {
         for (int32_t k : {APROJE, APROJN, APROJH, VOLUME, MFAEPE, MFANPN, MFAHPH, UNIVEE,
                           DXGPE, XP, ASURFE, DHXPE, DHZPH})
           EXPECT_GT(L0B[k], 0) << BFCITM[k];
         for (int32_t k : {MFAEPS, MFAEEN, XCORNO, CC2FCE, UCARTE, CYCUYE}) EXPECT_EQ(L0B[k], 0) << BFCITM[k];
         EXPECT_EQ(geometry_item_records(UDIVZE), 4) << "double length without SYMBFC";
         EXPECT_EQ(geometry_item_records(VOLUME), 2);
         EXPECT_EQ(geometry_item_words(XCORNR), 5 * 4 * 3);
         EXPECT_EQ(NBFCOU, 0);
         EXPECT_LT(NFTBFC, KUSER) << "the slab work stores follow the items";
       }},
      {"NX = 1", 1, 3, 2, [] { NONORT = true; },
       [] {
         for (int32_t k : {APROJE, MFAEPE, MFANPE, UNIVEE, UNIVNE, DXGPE, DHXPE, VDIVXE})
           EXPECT_EQ(L0B[k], 0) << BFCITM[k];
         EXPECT_GT(L0B[ASURFE], 0) << "STORSA keeps the face areas";
         EXPECT_EQ(geometry_item_words(XCORNR), 2 * 4 * 3) << "two corner columns";
       }},
      {"SYMBFC", 4, 3, 2, [] { SYMBFC = true; NONORT = true; },
       [] {
         EXPECT_EQ(geometry_item_records(UDIVZE), 2) << "single length";
         for (int32_t k : {UDIVZE, UDIVZN, UDIVZH, VDIVZE, VDIVZN, VDIVZH, MFAEPS, MFAEEL, MFAHHS})
           EXPECT_GT(L0B[k], 0) << BFCITM[k];
       }},
      {"1-D grid clears NONORT", 4, 1, 1,
       [] {
         NONORT = true;
         BINDEX(5);
       },
       [] {
         EXPECT_FALSE(NONORT);
         EXPECT_EQ(fbfc::MEPE, 0);
         EXPECT_EQ(L0B[MFAEPE], 0);
       }},
      {"GENK with room", 4, 3, 2, [] { GENK = true; },
       [] { for (int32_t k = CC2FCN; k <= CC2FCL; ++k) EXPECT_GT(L0B[k], 0) << BFCITM[k]; }},
      {"GENK without room", 4, 3, 2, [] {
         GENK = true;
         NFMAX = kFirst + 3 * 60 + 200 + 6 * 24;
       },
       [] { for (int32_t k = CC2FCN; k <= CC2FCL; ++k) EXPECT_EQ(L0B[k], 0) << BFCITM[k]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    velocities_solved();
    grid(c.nx, c.ny, c.nz);
    c.settings();
    lay_out();
    c.check();
    EXPECT_GT(L0B[XCORNR], 0);
    EXPECT_GT(KUSER, 0);
    TearDown();
  }
}

// With NFMAX squeezed the items that no longer fit go to BFCAXX one whole item at a time; the
// passes write and read them there, and every item equals the in-core run's word for word.
TEST_F(BodyFitted, ItemsBeyondNfmaxGoToTheGeometryFileAndMatchTheInCoreRun) {
  auto run = [this](int32_t nfmax) {
    velocities_solved();
    grid(4, 3, 3);
    NONORT = true;
    NFMAX = nfmax;
    start_layout();
    NFTOT = kFirst;
    NFBFCS = kFirst;
    BSTART();
    NFBFCS = -1;
    BINDEX(5);
    testing_support::set_corners_and_geometry(skewed);
    std::vector<std::vector<float>> all;
    for (int32_t k = 1; k <= NGEOIX; ++k) {
      if (corner_item(k) || !item_stored(k)) continue;
      for (int32_t j = 1; j <= geometry_item_records(k); ++j) all.push_back(item(k, j));
    }
    return all;
  };
  const auto in_core = run(NFDIM);
  EXPECT_EQ(NBFCOU, 0);
  EXPECT_FALSE(shown("BFC-geometry file BFCAXX opened"));
  EXPECT_FALSE(printed("Number of extra F-array locations needed is"));
  const int32_t in_f = NBFCIN;
  TearDown();
  SetUp();
  // Room for the corners (3 x 60 words) and the first four items (36 words each).
  const auto on_file = run(kFirst + 3 * 80 + 4 * 36 + 10);
  EXPECT_EQ(L0B[APROJE], kFirst + 3 * 80);
  EXPECT_EQ(L0B[MFAEPE], -1) << "the first item on file";
  EXPECT_EQ(L0B[MFAEPN], -1 - 3) << "NZ records of one record each";
  EXPECT_EQ(NBFCIN + NBFCOU, in_f);
  EXPECT_GT(NBFCOU, 20);
  // A double-length link item takes 2*NZ records: the item after it starts 6 records on.
  EXPECT_EQ(L0B[UDIVZN], L0B[UDIVZE] - 6);
  EXPECT_TRUE(shown("BFC-geometry file BFCAXX opened")) << shown_lines();
  for (const char* line : {"Number of BFC-geometry F-array locations is",
                           "Number of BFC-geometry variables on disk is",
                           "Number of extra F-array locations needed is"})
    EXPECT_TRUE(printed(line)) << line << printed_lines();
  ASSERT_EQ(on_file.size(), in_core.size());
  for (size_t r = 0; r < in_core.size(); ++r) ASSERT_EQ(on_file[r], in_core[r]) << "record " << r;
}

TEST_F(BodyFitted, CornersThatDoNotFitStopTheRun) {
  grid(10, 10, 10);
  NFMAX = kFirst + 3 * 1331 - 1;
  start_layout();
  NFTOT = kFirst;
  runs_left();
  EXPECT_EQ(stop_code([] { BSTART(); }), 1);
  EXPECT_TRUE(shown("NFDIM must be at least")) << shown_lines();
  EXPECT_TRUE(shown("Please set in TALPEX, compile and link.")) << shown_lines();
  EXPECT_EQ(L0B[XCORNR], 0);
}

// ---- Access ---------------------------------------------------------------------------------------

TEST_F(BodyFitted, GeolocFindsItemsInPlaceOrReadsThemIntoTheBuffer) {
  velocities_solved();
  grid(4, 3, 2);
  NFMAX = kFirst + 3 * 60 + 24 + 4;  // corners, APROJE in F; APROJN on file
  start_layout();
  NFTOT = kFirst;
  NFBFCS = kFirst;
  BSTART();
  ASSERT_GT(L0B[APROJE], 0);
  ASSERT_LT(L0B[APROJN], 0);
  constexpr int32_t buffer = 50000;
  for (int32_t i = 1; i <= 12; ++i) F[buffer + i] = 100.0f + i;
  WRT1(APROJE, 2, buffer);
  WRT1(APROJN, 2, buffer);
  int32_t l = buffer + 100;
  GEOLOC(APROJE, 2, l);
  EXPECT_EQ(l, L0B[APROJE] + 12) << "in F: the slab's place";
  EXPECT_EQ(F[buffer + 101], 0.0f) << "nothing copied";
  l = buffer + 100;
  GEOLOC(APROJN, 2, l);
  EXPECT_EQ(l, buffer + 100) << "on file: the caller's buffer";
  for (int32_t i = 1; i <= 12; ++i) EXPECT_EQ(F[buffer + 100 + i], 100.0f + i);
  // A short read takes only the first values; an item not stored leaves the buffer.
  std::fill(&F[buffer + 201], &F[buffer + 213], -1.0f);
  REDNUM(APROJN, 2, buffer + 200, 5);
  EXPECT_EQ(F[buffer + 205], 105.0f);
  EXPECT_EQ(F[buffer + 206], -1.0f);
  REDNUM(MFAEPE, 1, buffer + 200, 12);
  EXPECT_EQ(F[buffer + 210], -1.0f);
}

TEST_F(BodyFitted, UserCodingServicesStopOnWhatIsNotThere) {
  grid(4, 3, 2);
  lay_out();
  testing_support::set_corners_and_geometry(skewed);
  // GTIZYX: the width items halved, the others as stored.
  std::vector<float> a(3 * 4);
  GTIZYX(DHXPE, 1, a, 3);
  EXPECT_FLOAT_EQ(a[4], 0.5f * at(DHXPE, 1, 2, 2));
  GTIZYX(VOLUME, 2, a, 3);
  EXPECT_FLOAT_EQ(a[4], at(VOLUME, 2, 2, 2));
  struct Case {
    const char* what;
    std::function<void()> call;
    int code;
    const char* line;
  };
  const Case cases[] = {
      {"GTIZYX of an item not stored", [&] { GTIZYX(MFAEPE, 1, a, 3); }, 2,
       "attempt to read un-allocated geometrical"},
      {"GTIZYX beyond the last slab", [&] { GTIZYX(VOLUME, 3, a, 3); }, 1, "GTIZYX: slab outside"},
      {"old corners without MOVBFC", [] { CORNXO(1, 1, 1); }, 2, "item XCORNO"},
      {"corner beyond the grid", [] { CORNY(6, 1, 1); }, 1, "corner outside the grid"},
      {"GRDPLN with LDA below NY+1", [&] { GRDPLN(1, 1, a, 3); }, 1, "LDA must be at least NY+1"},
      {"GEOFLD ?CEN", [] {
         lay_out_variables({{"QCEN", true, false}});
         GEOFLD(999, "QCEN");
       }, 1, "names no co-ordinate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs_left();
    EXPECT_EQ(stop_code(c.call), c.code);
    EXPECT_TRUE(shown(c.line) || printed(c.line)) << shown_lines();
  }
}

// A kept geometry file (RSTGEO) of another run that lacks the records of an item: the read names
// the file and the item and stops; nothing reads as zeros.
TEST_F(BodyFitted, AGeometryFileShortOfRecordsStopsNamingTheItem) {
  write_file("bfcaxx", {});
  FREFTB[16].IOPEN = 7;
  grid(4, 3, 2);
  NFMAX = kFirst + 3 * 60 + 10;
  RSTGEO = true;
  start_layout();
  NFTOT = kFirst;
  NFBFCS = kFirst;
  BSTART();
  ASSERT_LT(L0B[VOLUME], 0);
  EXPECT_EQ(FREFTB[16].IOPEN, 7);
  runs_left();
  std::vector<float> v(12, -7.0f);
  EXPECT_EQ(stop_code([&] { read_item(VOLUME, 2, v.data(), 12); }), 1);
  EXPECT_TRUE(printed("geometry item VOLUME, slab record 2")) << printed_lines();
  EXPECT_TRUE(printed("bfcaxx")) << printed_lines();
  EXPECT_EQ(v[0], -7.0f);
}

// ---- Grid-file planes ---------------------------------------------------------------------------

// A 4 x 3 x 1 grid: planes of 5 x 4 = 20 values take two 16-value records.
TEST_F(BodyFitted, CornerPlanesOfTheGridFileInTheirDocumentedRecords) {
  grid(4, 3, 1);
  lay_out();
  int32_t status = 0;
  OPENF(17, status);
  ASSERT_EQ(status, 0);
  grid_file_unit = 17;
  // The test writes the file itself: record 1 the sizes, then per plane x, y, z from a new record.
  auto value = [](int32_t c, int32_t iz, int32_t n) { return 1000.0f * c + 100.0f * iz + n; };
  int32_t unit = 0, rec = 0;
  GRDPOS(unit, rec, 2, kLenrec, 20);
  EXPECT_EQ(unit, 17);
  EXPECT_EQ(rec, 7) << "(3*2-3)*2 + 1";
  std::vector<float> plane(20);
  for (int32_t iz = 1; iz <= 2; ++iz) {
    for (int32_t c = 1; c <= 3; ++c) {
      for (int32_t n = 1; n <= 20; ++n) plane[static_cast<size_t>(n - 1)] = value(c, iz, n);
      const int first = (3 * (iz - 1) + (c - 1)) * 2 + 2;
      ASSERT_EQ(recio::write_record(17, first, {std::span<const float>(plane.data(), 16)}), 0);
      ASSERT_EQ(recio::write_record(17, first + 1, {std::span<const float>(plane.data() + 16, 4)}), 0);
    }
  }
  for (int32_t item : {XCORNR, YCORNR, ZCORNR})
    for (int32_t iz = 1; iz <= 2; ++iz) RDGEOI(item, iz);
  EXPECT_EQ(CORNX(1, 1, 1), value(1, 1, 1));
  EXPECT_EQ(CORNY(5, 4, 2), value(2, 2, 20));
  EXPECT_EQ(CORNZ(2, 3, 2), value(3, 2, 7));
  // GRDPLN: A(IY, IX) with a leading dimension above NY+1.
  std::vector<float> a(6 * 5, -1.0f);
  GRDPLN(2, 2, a, 6);
  EXPECT_EQ(a[static_cast<size_t>(2 * 6 + 1)], value(2, 2, 2 * 4 + 2));
  EXPECT_EQ(a[5], -1.0f) << "rows beyond NY+1 untouched";
  // WRCOR3 writes a plane where GRDPOS says; an independent reading of the file's records.
  for (int32_t n = 1; n <= 20; ++n) F[60000 + n] = -n, F[60100 + n] = -2 * n, F[60200 + n] = -3 * n;
  WRCOR3(3, 60000, 60100, 60200, 20);
  recio::flush_unit(17);
  EXPECT_EQ(record_reals("grid", 14, kLenrec).at(0), -1.0f);
  EXPECT_EQ(record_reals("grid", 15, kLenrec).at(3), -20.0f);
  EXPECT_EQ(record_reals("grid", 16, kLenrec).at(0), -2.0f);
  EXPECT_EQ(record_reals("grid", 18, kLenrec).at(1), -6.0f);
  // A plane the file does not hold: the file and the plane are named, the run stops.
  runs_left();
  EXPECT_EQ(stop_code([] {
              RDGEOI(ZCORNR, 2);
              grid_record_offset = 40;
              grid_alternative_unit = 17;
              RDGEOI(YCORNR, 1);
            }),
            1);
  EXPECT_TRUE(printed("grid file corner plane 1, component y")) << printed_lines();
}

// PRCORN prints a plane as a slab one cell larger each way and puts every raised word back.
TEST_F(BodyFitted, CornerPlanePrintRestoresTheGridWords) {
  grid(4, 3, 2);
  lay_out();
  testing_support::set_corners_and_geometry(skewed);
  IXPRL = 4, IYPRL = 3, IXL = 4, IYL = 3;
  PRCRNS(2);
  EXPECT_TRUE(printed("CORNER COORDINATES: YCORNR")) << printed_lines();
  EXPECT_TRUE(printed("Ksurface")) << printed_lines();
  EXPECT_EQ(NX, 4);
  EXPECT_EQ(NY, 3);
  EXPECT_EQ(NXNY, 12);
  EXPECT_EQ(IXPRL, 4);
  EXPECT_EQ(IYL, 3);
  L0B[XCORNO] = 0;
  PRCORN(XCORNO, 1);
  EXPECT_TRUE(printed("prcorn inactive for out-of-core geometry")) << printed_lines();
}

}  // namespace
}  // namespace braxo
