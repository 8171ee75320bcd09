// The exchange matrix from view factors on fabricated tables: the black square enclosure, grey
// and banded zones against a radiosity solution solved here, reciprocity and conservation, the
// report rad.dat character for character and read back as RADI.DAT, and the zero divisors.
#include "models/radiation/gebhart_exchange.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/radiation/radiation_data_file.hpp"
#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "platform/recio/recio.hpp"
#include "support/radiation_cases.hpp"
#include "util/messages/text_window.hpp"
#include "zone_fixture.hpp"

namespace braxo {
namespace {

using testing_support::enclosure_view_factor;
using testing_support::has_line;
using testing_support::kStefanBoltzmann;

// Runs the exchange computation on tables filled by hand instead of computed view factors. A test
// sets geometry with zones() or black_square(), then surface properties with optics(), then calls
// exchange(), and reads RFAC, rad.dat, the window or the printed lines.
class GebhartExchange : public testing_support::ZoneRun {
 protected:
  void SetUp() override {
    ZoneRun::SetUp();
    view_factor_store.reset();
  }
  // n zones @RI001.. on patches 1..n, their blocks RPNO and RFAC, areas `areas`.
  static void zones(const std::vector<float>& areas) {
    const int32_t n = static_cast<int32_t>(areas.size());
    NZONE = n;
    NUMPAT = n;
    // The two blocks start 100 words apart, which leaves ample room for RPNO of the four zones
    // used here.
    zone_blocks.RPNO = 16000;
    zone_blocks.RFAC = 16100;
    for (int32_t k = 1; k <= n; ++k) {
      // The name pattern holds for up to nine zones; a tenth would give one digit too many.
      NAMPAT[k] = "@RI00" + std::to_string(k);
      RPNO(k) = static_cast<float>(k);
      ZAREA(k) = areas[static_cast<size_t>(k - 1)];
    }
  }
  // One band per entry of `bands`: each zone's emissivity (reflectivity 1 - emissivity) and the
  // band's black-body fraction; every band uses view-factor band 1.
  struct Band {
    std::vector<float> ems;
    float wgt;
  };
  // Loops over NZONE, so the zones must be set first, and each Band needs an emissivity for every
  // zone.
  static void optics(const std::vector<Band>& bands) {
    ViewFactorTables& t = view_factor_tables();
    // With a single view-factor band shared by all spectral bands, a test only has to fill
    // GVIEW(.,.,1).
    t.nbst = 1;
    t.nball = static_cast<int32_t>(bands.size());
    for (int32_t k = 1; k <= t.nball; ++k) {
      IBST(k) = 1;
      const Band& b = bands[static_cast<size_t>(k - 1)];
      for (int32_t i = 1; i <= NZONE; ++i) {
        EMS(i, k) = b.ems[static_cast<size_t>(i - 1)];
        // Emissivity and reflectivity add up to 1, so the zones are opaque: nothing is
        // transmitted.
        RFL(i, k) = 1.0f - EMS(i, k);
        WGT(i, k) = b.wgt;
      }
    }
  }
  // Sets only the geometry, four sides of unit area; whether they are black is decided by the
  // later call of optics().
  static void black_square() {
    zones({1.0f, 1.0f, 1.0f, 1.0f});
    // GVIEW takes the receiving zone first and the source zone second, hence the swapped
    // arguments: GVIEW(a, c, 1) is the view factor from c to a. Rows and columns mixed up would go
    // unnoticed on this symmetric square, but not on unequal areas.
    for (int32_t a = 1; a <= 4; ++a)
      for (int32_t c = 1; c <= 4; ++c)
        GVIEW(a, c, 1) = static_cast<float>(enclosure_view_factor(c, a));
  }
  // GXVIEW's second half as a full computation calls it: test and scale every source zone, then
  // the matrices; rad.dat opened first.
  static void exchange() {
    recio::OpenOptions o;
    o.file = "rad.dat";
    ASSERT_EQ(recio::open_unit(RAD_DAT_UNIT, o), recio::IO_OK);
    // All source zones are tested before the closing call, and the matrices come last. The report
    // expected in BlackSquareEnclosure follows the same sequence.
    for (int32_t itz = 1; itz <= NZONE; ++itz) view_factor_test(itz);
    view_factor_test_end();
    exchange_matrix_from_view_factors();
  }
  static std::vector<std::string> window_lines() {
    std::vector<std::string> lines;
    // Lines count from 1. The second bound keeps the loop inside the array should NWLINE exceed
    // its size.
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      lines.emplace_back(text_window.WINRNG[n].trimmed());
    return lines;
  }
};

TEST_F(GebhartExchange, BlackSquareEnclosure) {
  black_square();
  // Emissivity 1 means no reflection, so each matrix element depends on one direct view factor
  // alone.
  optics({{{1, 1, 1, 1}, 1.0f}});
  exchange();
  // Every zone's view factors sum to 1: no scaling, RFAC(a,a) = -sigma(1 - F_aa), and off the
  // diagonal sigma*F(a,j)*A_j/A_a.
  for (int32_t a = 1; a <= 4; ++a)
    for (int32_t j = 1; j <= 4; ++j) {
      const double expected =
          a == j ? -kStefanBoltzmann : kStefanBoltzmann * enclosure_view_factor(a, j);
      EXPECT_NEAR(RFAC(a, j), expected, 1.0e-6 * kStefanBoltzmann) << a << "," << j;
    }
  // For unit sides, adjacent ones see 1 - sqrt(2)/2 = 0.2928932 of each other and opposite ones
  // sqrt(2) - 1 = 0.4142136. A row adds up to 0.4142136 + 2 * 0.2928932 = 1, and sigma times each
  // factor gives the printed exchange values. Zones 1 and 2 are opposite, as are 3 and 4.
  const std::string sigma_f_adjacent = " 1.660854E-08", sigma_f_opposite = " 2.348802E-08";
  const std::string minus_sigma = "-5.670510E-08", zero = " 0.000000E+00";
  const std::string f_adjacent = " 2.928932E-01", f_opposite = " 4.142136E-01";
  const std::string expected =
      " Viewfactor accuracy test for each thermal zone\n"
      "         in each semitransparent band:\n"
      "       all values should be close to 1.0\n"
      " Thermal zone   1 (@RI001  ):  1.000\n"
      " Thermal zone   2 (@RI002  ):  1.000\n"
      " Thermal zone   3 (@RI003  ):  1.000\n"
      " Thermal zone   4 (@RI004  ):  1.000\n"
      " -------------------------------------------------\n"
      " GVIEW(ITZ,JTZ)\n"
      "           4\n"
      "    GVIEW(ITZ,JTZ) for band  1\n" +
      zero + f_opposite + f_adjacent + f_adjacent + "\n" + f_opposite + zero + f_adjacent +
      f_adjacent + "\n" + f_adjacent + f_adjacent + zero + f_opposite + "\n" + f_adjacent +
      f_adjacent + f_opposite + zero +
      "\n"
      " -------------------------------------------------\n"
      " -------------------------------------------------\n"
      " Radiation exchange R(itz,jtz):\n" +
      minus_sigma + sigma_f_opposite + sigma_f_adjacent + sigma_f_adjacent + "\n" +
      sigma_f_opposite + minus_sigma + sigma_f_adjacent + sigma_f_adjacent + "\n" +
      sigma_f_adjacent + sigma_f_adjacent + minus_sigma + sigma_f_opposite + "\n" +
      sigma_f_adjacent + sigma_f_adjacent + sigma_f_opposite + minus_sigma + "\n";
  // The whole text is compared, blanks included, because the next test cuts the matrix into fields
  // of 13 characters.
  EXPECT_EQ(read_file("rad.dat"), expected);
  EXPECT_TRUE(has_line(window_lines(), " Thermal zone   3 (@RI003  ):  1.000"));
  EXPECT_TRUE(has_line(window_lines(), "Viewfactor accuracy test for each thermal zone"));
}

TEST_F(GebhartExchange, TheReportReadsBackAsRadiationDataToItsPrintedDigits) {
  black_square();
  // Emissivity 0.5 brings in repeated reflections, so the matrix is no longer just sigma times the
  // view factors.
  optics({{{0.5f, 0.5f, 0.5f, 0.5f}, 1.0f}});
  exchange();
  std::vector<float> computed(16);
  for (int32_t a = 1; a <= 4; ++a)
    for (int32_t j = 1; j <= 4; ++j)
      computed[static_cast<size_t>(a - 1 + 4 * (j - 1))] = RFAC(a, j);
  // The matrix as rad.dat prints it, read by an independent parse of its last four records.
  const std::vector<std::string> lines = [] {
    std::vector<std::string> l;
    std::istringstream in(read_file("rad.dat"));
    for (std::string s; std::getline(in, s);) l.push_back(s);
    return l;
  }();
  ASSERT_GE(lines.size(), 4u);
  // The report itself, headings and all, serves as the input file, so the scan has to find the
  // matrix among the other text.
  std::filesystem::copy_file("rad.dat", "RADI.DAT");
  ASSERT_TRUE(open_radiation_data_file());
  int32_t n = 0;
  ASSERT_TRUE(scan_layout_d(n));
  // Must hold before the read, whose buffer is sized for a 4 x 4 matrix.
  ASSERT_EQ(n, 4);
  std::vector<float> read(16);
  read_matrix_rows(read.data(), 4, 4, true);
  for (int32_t a = 1; a <= 4; ++a)
    for (int32_t j = 1; j <= 4; ++j) {
      const size_t k = static_cast<size_t>(a - 1 + 4 * (j - 1));
      // The matrix is the last thing in the report, so zone a is found by counting back four lines
      // from the end.
      const std::string& row = lines[lines.size() - 4 + static_cast<size_t>(a - 1)];
      // Fields are 13 characters wide: column 2 starts at character 13 of the line, counted from
      // 0.
      const double printed = std::stod(row.substr(static_cast<size_t>(13 * (j - 1)), 13));
      EXPECT_EQ(read[k], static_cast<float>(printed));
      // Seven significant digits are printed, so rounding changes a value by at most half a unit
      // in the last one, 5e-7 of its size. The tiny absolute term covers a value of 0.
      EXPECT_NEAR(read[k], computed[k], 5.0e-7 * std::fabs(computed[k]) + 1.0e-20);
    }
  EXPECT_LT(read[0], 0.0f);  // the Gebhart form survives the trip
}

// The band radiosity systems in double: J = eps*Eb + rho*F*J, net flux into a = eps_a (G_a - Eb_a).
std::vector<double> radiosity_fluxes(const std::vector<std::vector<double>>& f,
                                     const std::vector<double>& t,
                                     const std::vector<std::vector<double>>& eps,
                                     const std::vector<double>& wgt) {
  const size_t n = t.size();
  std::vector<double> q(n, 0.0);
  for (size_t k = 0; k < wgt.size(); ++k) {
    std::vector<double> eb(n), j(n);
    // The band fraction is the same at all temperatures, matching the single WGT that optics()
    // gives every zone. Emission therefore stays proportional to T^4 in each band.
    for (size_t a = 0; a < n; ++a) eb[a] = wgt[k] * kStefanBoltzmann * std::pow(t[a], 4);
    // Iterates from the black-body emission, updating j in place so that later zones already use
    // the new values. Each sweep shrinks the error at least by the largest reflectivity, 0.8 in
    // the cases below, so 2000 sweeps go far beyond double precision.
    j = eb;
    for (int it = 0; it < 2000; ++it)
      for (size_t a = 0; a < n; ++a) {
        double g = 0.0;
        for (size_t c = 0; c < n; ++c) g += f[a][c] * j[c];
        j[a] = eps[k][a] * eb[a] + (1.0 - eps[k][a]) * g;
      }
    // The irradiation is formed once more from the converged radiosities. A positive flux is a net
    // gain of the zone, and the bands add up in q.
    for (size_t a = 0; a < n; ++a) {
      double g = 0.0;
      for (size_t c = 0; c < n; ++c) g += f[a][c] * j[c];
      q[a] += eps[k][a] * (g - eb[a]);
    }
  }
  return q;
}

TEST_F(GebhartExchange, GreyAndBandedZonesMatchTheRadiositySolution) {
  const std::vector<double> t = {1000.0, 500.0, 700.0, 900.0};
  struct Case {
    const char* what;
    std::vector<Band> bands;
  };
  const Case cases[] = {
      {"grey 0.5", {{{0.5f, 0.5f, 0.5f, 0.5f}, 1.0f}}},
      {"two bands", {{{0.5f, 0.3f, 0.9f, 0.6f}, 0.6f}, {{0.8f, 0.7f, 0.2f, 0.4f}, 0.4f}}},
  };
  // Here the first index is the zone that looks and the second the zone seen, the reverse of
  // GVIEW.
  std::vector<std::vector<double>> f(4, std::vector<double>(4));
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 4; ++c)
      f[static_cast<size_t>(a)][static_cast<size_t>(c)] = enclosure_view_factor(a + 1, c + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Geometry and optics are laid out again for each case, since exchange() tests and scales the
    // view factors.
    black_square();
    optics(c.bands);
    exchange();
    std::vector<std::vector<double>> eps;
    std::vector<double> wgt;
    for (const Band& b : c.bands) {
      eps.emplace_back(b.ems.begin(), b.ems.end());
      wgt.push_back(b.wgt);
    }
    const std::vector<double> q = radiosity_fluxes(f, t, eps, wgt);
    // The tolerance follows the largest flux of the case; measured against its own flux, a zone
    // close to balance would be held to an unreasonable precision.
    double scale = 0.0;
    for (double v : q) scale = std::max(scale, std::fabs(v));
    for (int32_t a = 1; a <= 4; ++a) {
      // RFAC already contains sigma and the zone's own loss on the diagonal, so multiplying a row
      // by T^4 gives the net flux per unit area directly.
      double flux = 0.0;
      for (int32_t j = 1; j <= 4; ++j)
        flux += double{RFAC(a, j)} * std::pow(t[static_cast<size_t>(j - 1)], 4);
      EXPECT_NEAR(flux, q[static_cast<size_t>(a - 1)], 1.0e-5 * scale) << a;
    }
  }
}

TEST_F(GebhartExchange, ReciprocityAndConservationOnUnequalAreas) {
  // A 2 x 1 rectangle per unit depth: bottom and top of length 2, the sides of length 1; view
  // factors by crossed strings.
  const double r5 = std::sqrt(5.0);
  // Crossed strings take the crossed minus the uncrossed lengths over twice the side, with
  // diagonals of sqrt(5). Bottom to top is (2 sqrt(5) - 2) / 4 = 0.618 and bottom to one side (3 -
  // sqrt(5)) / 4 = 0.191, so the bottom row adds up to 0.618 + 2 * 0.191 = 1.
  const double fbt = (r5 - 1.0) / 2.0, fbs = (3.0 - r5) / 4.0, fss = r5 - 2.0,
               fsb = (3.0 - r5) / 2.0;
  const double fv[4][4] = {
      {0, fbt, fbs, fbs}, {fbt, 0, fbs, fbs}, {fsb, fsb, 0, fss}, {fsb, fsb, fss, 0}};
  zones({2.0f, 2.0f, 1.0f, 1.0f});
  // fv has the source zone as its row, so it is transposed on the way into GVIEW. With areas of 2
  // and 1 a missing transposition would change the result.
  for (int32_t a = 1; a <= 4; ++a)
    for (int32_t c = 1; c <= 4; ++c) GVIEW(a, c, 1) = static_cast<float>(fv[c - 1][a - 1]);
  optics({{{0.5f, 0.8f, 0.3f, 0.9f}, 1.0f}});
  exchange();
  // Reciprocity: the matrix itself is not symmetric for unequal areas, but each row multiplied by
  // its zone's area is.
  for (int32_t a = 1; a <= 4; ++a)
    for (int32_t j = 1; j <= 4; ++j)
      EXPECT_NEAR(ZAREA(a) * RFAC(a, j), ZAREA(j) * RFAC(j, a), 1.0e-6 * kStefanBoltzmann);
  // Conservation: what zone j loses through the diagonal arrives at the other zones, so the
  // area-weighted column adds up to 0.
  for (int32_t j = 1; j <= 4; ++j) {
    double sum = 0.0;
    for (int32_t a = 1; a <= 4; ++a) sum += double{ZAREA(a)} * RFAC(a, j);
    EXPECT_NEAR(sum, 0.0, 1.0e-6 * kStefanBoltzmann) << j;
  }
}

TEST_F(GebhartExchange, WithoutScalingTheGebhartTestIsReported) {
  black_square();
  optics({{{0.5f, 0.5f, 0.5f, 0.5f}, 1.0f}});
  // Has to be set before exchange(), which then reports the Gebhart test. The view factors of the
  // square add up to 1 without scaling, so that test still prints 1.000.
  view_factor_tables().vfnorm = false;
  exchange();
  const std::string report = read_file("rad.dat");
  EXPECT_NE(report.find(" Gebhard matrix accuracy test for each thermal zone\n"
                        " in each spectral band:  all values should be 1.000\n"
                        "           Spectral band  1\n"
                        " Thermal zone   1 (@RI001  ):  1.000\n"),
            std::string::npos)
      << report;
  EXPECT_TRUE(has_line(window_lines(), "           Spectral band  1"));
}

TEST_F(GebhartExchange, ZeroDivisorsLeaveColumnsAloneAndWarn) {
  // Zone 4 sees nothing; zone 3 emits in no band. Nothing non-finite reaches RFAC.
  black_square();
  // Clears what source zone 4 sends to every zone, so its sum, the divisor for scaling, is 0. The
  // other zones still see zone 4.
  for (int32_t a = 1; a <= 4; ++a) GVIEW(a, 4, 1) = 0.0f;
  optics({{{1, 1, 1, 1}, 1.0f}});
  // Comes after optics(), which would set the weight back to 1. With a single band, zone 3 is left
  // with no emission at all.
  WGT(3, 1) = 0.0f;
  exchange();
  for (int32_t a = 1; a <= 4; ++a) {
    EXPECT_EQ(RFAC(a, 3), 0.0f);
    for (int32_t j = 1; j <= 4; ++j) EXPECT_TRUE(std::isfinite(RFAC(a, j)));
  }
  // The pair of zones 1 and 2 is touched by neither zero, and with black surfaces no reflection
  // links it to the others, so it keeps its ordinary value.
  EXPECT_NEAR(RFAC(2, 1), kStefanBoltzmann * enclosure_view_factor(2, 1),
              1.0e-6 * kStefanBoltzmann);
  const auto lines = printed();
  EXPECT_TRUE(
      has_line(lines, "Zone 4 sees no other zone in band 1: its view factors are not scaled"));
  EXPECT_TRUE(has_line(lines, "Zone 3 emits in no band: its exchange factors are 0"));
}

}  // namespace
}  // namespace braxo
