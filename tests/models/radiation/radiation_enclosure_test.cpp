// The radiating square enclosure run through the case kit: the general routine with black walls
// and RADI.DAT from sigma*F, the deposition module's routine with grey walls and the exchange
// matrix of its own view-factor report, the balance of every sweep, and a restart that brings the
// exchange matrix and the zone temperatures back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "support/body_fitted_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/global_state.hpp"
#include "support/radiation_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// ((T_h^4 + T_c^4)/2)^(1/4): where black or grey sides of equal view factors to both settle.
const double kSide =
    std::pow((std::pow(kEnclosureHot, 4) + std::pow(kEnclosureCold, 4)) / 2.0, 0.25);

struct ZoneRow {
  double tsur = 0, radf = 0, htrf = 0;
};

// The enclosure's settled table: the hot wall (zone 1) loses q, the cold one (zone 2) gains it,
// both sides sit at kSide; all within the fraction `within`.
void expect_settled(const std::vector<ZoneRow>& z, double q, double within) {
  ASSERT_EQ(z.size(), 4u);
  EXPECT_NEAR(z[0].radf, -q, within * q);
  EXPECT_NEAR(z[1].radf, q, within * q);
  EXPECT_NEAR(z[2].tsur, kSide, within * kSide);
  EXPECT_NEAR(z[3].tsur, kSide, within * kSide);
}

// The zone tables of a result file, in order: the general routine's rows (zone number, tsur,
// radf, htrf in 13-character fields) or the variant's (a blank, the patch name, then the three
// values each after a blank).
std::vector<std::vector<ZoneRow>> zone_tables(const std::string& result, bool deposition) {
  std::vector<std::vector<ZoneRow>> tables;
  std::istringstream in(result);
  std::string line;
  const std::string heading = deposition ? "  ZONE     TSUR          RADF          HTRF"
                                         : "  zone        tsur         radf         htrf";
  while (std::getline(in, line)) {
    if (line.rfind(heading, 0) != 0) continue;
    std::vector<ZoneRow> rows;
    for (int k = 0; k < 4 && std::getline(in, line); ++k) {
      const size_t first = deposition ? 10 : 13, step = deposition ? 14 : 13;
      ZoneRow r;
      r.tsur = std::stod(line.substr(first, 13));
      r.radf = std::stod(line.substr(first + step, 13));
      r.htrf = std::stod(line.substr(first + 2 * step, 13));
      rows.push_back(r);
    }
    tables.push_back(rows);
  }
  return tables;
}

// The exchange matrix of the grey enclosure as the deposition module's view-factor stage forms
// it: the square's view factors, emissivity 0.5, one band; its report "rad.dat" at `path`.
void grey_view_factor_report(const std::string& path) {
  reset_global_state();
  NZONE = NUMPAT = 4;
  zone_blocks.RPNO = 1000;
  zone_blocks.RFAC = 1100;
  ViewFactorTables& t = view_factor_tables();
  t = ViewFactorTables{};
  IBST(1) = 1;
  for (int32_t k = 1; k <= 4; ++k) {
    NAMPAT[k] = "@RI00" + std::to_string(k);
    RPNO(k) = static_cast<float>(k);
    ZAREA(k) = 1.0f;
    EMS(k, 1) = RFL(k, 1) = 0.5f;
    WGT(k, 1) = 1.0f;
    for (int32_t c = 1; c <= 4; ++c)
      GVIEW(k, c, 1) = static_cast<float>(enclosure_view_factor(c, k));
  }
  recio::OpenOptions o;
  o.file = path;
  ASSERT_EQ(recio::open_unit(RAD_DAT_UNIT, o), recio::IO_OK);
  for (int32_t itz = 1; itz <= 4; ++itz) view_factor_test(itz);
  view_factor_test_end();
  exchange_matrix_from_view_factors();
  zone_blocks = ZoneBlocks{};
  NZONE = 0;
  reset_global_state();
}

std::string run_case(CaseDirectory& dir, const BrxdatFile& file) {
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 120);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return dir.read_file("result");
}

TEST(RadiationEnclosure, TheExampleIsTheKitsComposition) {
  const std::string dir = std::string(BRAXO_SOURCE_TREE) + "/examples/radiation_enclosure";
  const std::pair<std::string, std::string> files[] = {{"brxdat", radiation_enclosure().text()},
                                                       {"RADI.DAT", enclosure_radi_dat()}};
  for (const auto& [name, text] : files) {
    const std::string path = dir + "/" + name;
    if (std::getenv("BRAXO_UPDATE_EXAMPLES") != nullptr)
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(read_text_file(path), text)
        << path << " differs from the kit's composition (BRAXO_UPDATE_EXAMPLES=1 rewrites it)";
  }
}

TEST(RadiationEnclosure, BlackWallsWithTheGeneralRoutine) {
  CaseDirectory dir;
  dir.write_file("RADI.DAT", enclosure_radi_dat());
  // The example's run, then runs of one to four sweeps: the balance of every sweep.
  BrxdatFile file = radiation_enclosure();
  for (int sweeps = 1; sweeps <= 4; ++sweeps) radiation_enclosure_run(file, 20, sweeps, false);
  const auto tables = zone_tables(run_case(dir, file), false);
  ASSERT_EQ(tables.size(), 5u);
  const std::vector<ZoneRow>& z = tables[0];
  const double q = kStefanBoltzmann * (std::pow(kEnclosureHot, 4) - std::pow(kEnclosureCold, 4)) *
                   (std::sqrt(2.0) - 1.0 + 1.0 - std::sqrt(2.0) / 2.0);
  EXPECT_NEAR(q, 37591.0, 1.0);
  expect_settled(z, q, 0.005);
  EXPECT_EQ(z[0].tsur, kEnclosureHot);
  EXPECT_EQ(z[1].tsur, kEnclosureCold);
  // Every wall has area 1 m2 per metre of depth: the fluxes cancel at every sweep.
  for (size_t k = 0; k < tables.size(); ++k) {
    double sum = 0.0;
    for (const ZoneRow& r : tables[k]) sum += r.radf;
    EXPECT_NEAR(sum, 0.0, 1.0E-5 * q) << "table " << k;
  }
  // At the first sweep the sides still have their start value.
  EXPECT_EQ(tables[1][2].tsur, 750.0);
}

TEST(RadiationEnclosure, GreyWallsWithTheDepositionRoutineAndItsOwnReport) {
  CaseDirectory dir;
  grey_view_factor_report(dir.path("RADI.DAT"));
  BrxdatFile file;
  radiation_enclosure_run(file, 20, 200, true);
  for (int sweeps = 2; sweeps <= 5; ++sweeps) radiation_enclosure_run(file, 20, sweeps, true);
  const std::string result = run_case(dir, file);
  const auto tables = zone_tables(result, true);
  ASSERT_EQ(tables.size(), 5u);
  const std::vector<ZoneRow>& z = tables[0];
  expect_settled(z, 15571.0, 0.005);
  for (size_t k = 0; k < tables.size(); ++k) {
    double sum = 0.0;
    for (const ZoneRow& r : tables[k]) sum += r.radf;
    EXPECT_NEAR(sum, 0.0, 1.0E-5 * 15571.0) << "table " << k;
  }
  // The balance totals of group 23, per run.
  std::istringstream in(result);
  int totals = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(" Net radiant energy balance", 0) != 0) continue;
    ++totals;
    EXPECT_NEAR(std::stod(line.substr(33, 13)), 0.0, 1.0E-5 * 15571.0) << line;
  }
  EXPECT_EQ(totals, 5);
}

TEST(RadiationEnclosure, ARestartBringsTheMatrixAndTheZoneTemperaturesBack) {
  CaseDirectory dir;
  dir.write_file("RADI.DAT", enclosure_radi_dat());
  const auto first = zone_tables(run_case(dir, radiation_enclosure()), false);
  ASSERT_EQ(first.size(), 1u);
  // No RADI.DAT now: the matrix can only come from the field file; one sweep, so the zones have
  // taken no step of their own.
  std::filesystem::remove(dir.path("RADI.DAT"));
  BrxdatFile file;
  BrxdatRun& run = radiation_enclosure_run(file, 20, 1, false);
  run.variable("TEM1").set("FIINIT", static_cast<double>(run.get_real("READFI")));
  const std::string result = run_case(dir, file);
  EXPECT_NE(result.find("View-factors are taken from PHI(DA) file"), std::string::npos);
  const auto second = zone_tables(result, false);
  ASSERT_EQ(second.size(), 1u);
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(second[0][k].tsur, first[0][k].tsur) << k;
    EXPECT_NEAR(second[0][k].radf, first[0][k].radf, 1.0E-4 * 37591.0) << k;
  }
}

// The enclosure on a body-fitted grid that is the plain square: the zones read the cell widths,
// face areas and volumes from the grid's geometry items, and every zone table of the run, the
// sources' work in the cells beside the zones included, is the Cartesian run's.
TEST(RadiationEnclosure, ABodyFittedSquareIsTheCartesianRun) {
  constexpr int n = 8, sweeps = 40;
  BrxdatFile cartesian;
  radiation_enclosure_run(cartesian, n, sweeps, false);
  BrxdatFile body_fitted;
  // IOPTN negative keeps the body-fitted switch.
  radiation_enclosure_run(body_fitted, n, sweeps, false).set("IOPTN", -6).set("BFC", true);
  std::vector<std::vector<ZoneRow>> tables[2];
  std::string results[2];
  for (int k = 0; k < 2; ++k) {
    CaseDirectory dir;
    dir.write_file("RADI.DAT", enclosure_radi_dat());
    if (k == 1)
      dir.write_file("xyz", grid_file(n, n, 1, [](int i, int j, int l) {
                       return std::array<double, 3>{double(i - 1) / n, double(j - 1) / n,
                                                    double(l - 1)};
                     }));
    results[k] = run_case(dir, k == 0 ? cartesian : body_fitted);
    tables[k] = zone_tables(results[k], false);
  }
  EXPECT_EQ(results[0].find("BFC-geometry"), std::string::npos);
  EXPECT_NE(results[1].find("Number of BFC-geometry F-array locations is"), std::string::npos);
  ASSERT_EQ(tables[0].size(), 1u);
  ASSERT_EQ(tables[1].size(), 1u);
  for (size_t z = 0; z < 4; ++z) {
    const ZoneRow &c = tables[0][0][z], &b = tables[1][0][z];
    // Seven digits printed: the side zones' heat into their cells is some 0.2 W/m2.
    EXPECT_NEAR(b.tsur, c.tsur, 1.0E-5 * c.tsur) << "zone " << z + 1;
    EXPECT_NEAR(b.radf, c.radf, 1.0E-5 * std::fabs(c.radf) + 1.0E-4) << "zone " << z + 1;
    EXPECT_NEAR(b.htrf, c.htrf, 1.0E-5 * std::fabs(c.htrf) + 1.0E-6) << "zone " << z + 1;
  }
}

// ---- The enclosure's view factors from the solver's own routines, without RADI.DAT ----------------

TEST(RadiationEnclosure, BlackWallsWithTheTwoDimensionalViewFactors) {
  CaseDirectory dir;
  const std::string result = run_case(dir, radiation_enclosure());
  EXPECT_NE(result.find("viewfactor calculation begins"), std::string::npos);
  const auto tables = zone_tables(result, false);
  ASSERT_EQ(tables.size(), 1u);
  const std::vector<ZoneRow>& z = tables[0];
  const double q = 37591.0;
  expect_settled(z, q, 0.01);
}

TEST(RadiationEnclosure, GreyWallsWithTheRayCastViewFactorsOfAGreyOpticdat) {
  CaseDirectory dir;
  dir.write_file("opticdat", optical_data({{kEnclosureWallMaterial, 0.5, 0.5}}));
  BrxdatFile file;
  radiation_enclosure_ray_cast_run(file, 20, 40);
  const std::string result = run_case(dir, file);
  const auto tables = zone_tables(result, true);
  ASSERT_EQ(tables.size(), 1u);
  const std::vector<ZoneRow>& z = tables[0];
  expect_settled(z, 15571.0, 0.01);
  // The report: every zone's view factors sum to 1 before the normalisation (each sees the
  // other three), and the view factors are the square's.
  const auto report = dir.read_lines("rad.dat");
  int zones = 0;
  for (const std::string& line : report) {
    if (line.rfind(" Thermal zone ", 0) != 0) continue;
    ++zones;
    EXPECT_NEAR(std::stod(line.substr(30, 6)), 1.0, 0.0015) << line;
  }
  EXPECT_EQ(zones, 4);
}

}  // namespace
}  // namespace braxo::testing_support
