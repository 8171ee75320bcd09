// The coal-combustion module in a whole two-phase run (examples/coal_devolatilisation): raw coal
// devolatilising in plug flow decays as exp(-k y/V2), the raw-coal balance printed at the last
// sweep closes, the trigger file dumpphi has the fields written while the run goes on, and each
// phase's inflow brings its own mass flow's momentum.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/application_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"

namespace braxo {
namespace {

using namespace testing_support;

// The value of a balance line: its 42-character label, then the value and the unit.
double balance(const std::string& print_out, const std::string& label) {
  std::istringstream lines(print_out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(" " + label) && line.size() > 56) return std::stod(line.substr(43, 13));
  ADD_FAILURE() << "no balance line " << label;
  return 0.0;
}

TEST(CoalDevolatilisationRun, RawCoalDecaysAndItsBalanceCloses) {
  CaseDirectory dir;
  dir.write_file("dumpphi", "");
  const CaseResult r = run_case(dir, coal_devolatilisation());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  EXPECT_EQ(convergence_notices(r.print_out), 1u) << "settled before LSWEEP";
  // k = ADEVOL YVOL exp(-EDEVOL/(T2 + 1)) with the particles at 999 K.
  const double k = kCoalAdevol * kCoalYvol * std::exp(-kCoalEdevol / (kCoalParticleTemperature + 1));
  EXPECT_NEAR(k, 0.673795, 1E-6);
  const std::vector<float>& col2 = r.fields.at("COL2");
  ASSERT_EQ(col2.size(), static_cast<size_t>(kCoalCells));
  // Upwind, a cell holds the value that leaves through its outflow face at y = i dy; the cells
  // in between give c_i = c_i-1/(1 + k dy/V2).
  const double dy = kCoalLength / kCoalCells;
  double discrete = 1.0;
  for (int i = 1; i <= kCoalCells; ++i) {
    discrete /= 1.0 + k * dy / kCoalSpeed;
    const double exact = std::exp(-k * i * dy / kCoalSpeed);
    EXPECT_NEAR(col2[static_cast<size_t>(i - 1)], exact, 0.01 * exact) << "cell " << i;
    EXPECT_NEAR(col2[static_cast<size_t>(i - 1)], discrete, 1E-4) << "cell " << i;
  }
  for (const float v : r.fields.at("V2")) EXPECT_TRUE(v == 0.0f || std::fabs(v - 1.0f) < 1E-4f);
  // The raw coal that enters is consumed or leaves.
  const double in = balance(r.print_out, "Raw coal inflow through inner burners");
  const double used = balance(r.print_out, "Raw coal consumed by coal volatilisation");
  const double out = balance(r.print_out, "Raw coal outflow via furnace exit");
  EXPECT_NEAR(in, 1000.0 * kCoalFraction * kCoalSpeed, 1E-5) << "kg/s through 1 m2";
  EXPECT_NEAR(out, -in * discrete, 1E-4 * in);
  EXPECT_NEAR(in + used + out, 0.0, 0.005 * in);
  // The trigger file went, and the fields were written to phi2 at the end of the first sweep:
  // a whole field file of the same run, read by the kit's own reader.
  EXPECT_FALSE(std::ifstream(dir.path("dumpphi")).good());
  EXPECT_NE(r.print_out.find("C5GR: File dumpphi   found !!!!!!!!!!!!!"), std::string::npos);
  std::ifstream phi2(dir.path("phi2"));
  ASSERT_TRUE(phi2.good());
  std::vector<std::string> lines;
  for (std::string line; std::getline(phi2, line);) lines.push_back(line);
  const DumpedFields first = read_dumped_fields(lines);
  EXPECT_EQ(first.ny, kCoalCells);
  ASSERT_EQ(first.fields.count("COL2"), 1u);
  EXPECT_EQ(first.fields.at("COL2").size(), col2.size());
  EXPECT_LT(r.wall_seconds, 5.0);
}

// The duct fed with each phase's own mass flow and velocity: the gas 2.997 kg/s at `gas_speed`,
// the coal 1000 kCoalFraction `coal_speed` kg/s; the gas moves along the duct at 3 m/s.
constexpr double kGasFlow = 2.997, kGasFraction = 1.0 - kCoalFraction;
BrxdatFile fed_duct(double gas_speed, double coal_speed) {
  const double coal_flow = 1000.0 * kCoalFraction * coal_speed;
  BrxdatFile file = coal_devolatilisation();
  BrxdatRun& run = file.run(1);
  const float fixflu = run.get_real("FIXFLU");
  run.variable("V1").set("FIINIT", kGasFlow / kGasFraction);
  run.variable("V2").set("FIINIT", coal_speed);
  run.remove_covals("BURI1", "R1").coval("BURI1", "R1", fixflu, static_cast<float>(kGasFlow));
  run.remove_covals("BURI1", "R2").coval("BURI1", "R2", fixflu, static_cast<float>(coal_flow));
  run.remove_covals("BURI1", "V1").coval("BURI1", "V1", 0.0f, static_cast<float>(gas_speed));
  run.remove_covals("BURI1", "V2").coval("BURI1", "V2", 0.0f, static_cast<float>(coal_speed));
  run.remove_covals("OUT_1", "R1").coval("OUT_1", "R1", 3000.0f, 0.0f);
  run.remove_covals("OUT_1", "R2").coval("OUT_1", "R2", static_cast<float>(1.0e6 * coal_speed), 0.0f);
  return file;
}

// The coal's mass flows from the fields: in at the burner, 1000 R2 V2 through each face between
// the cells (upwind: the fraction of the cell below the face), out at the exit `exit_coefficient`
// R2 P1 of the last cell.
std::vector<double> coal_flows(const CaseResult& r, double inflow, double exit_coefficient) {
  const std::vector<float>& r2 = r.fields.at("R2");
  const std::vector<float>& v2 = r.fields.at("V2");
  std::vector<double> flows = {inflow};
  for (int i = 0; i + 1 < kCoalCells; ++i) flows.push_back(1000.0 * r2[i] * v2[i]);
  flows.push_back(exit_coefficient * r2[kCoalCells - 1] * r.fields.at("P1")[kCoalCells - 1]);
  return flows;
}

// The burner feeds each phase with its own mass flow and velocity: the gas 2.997 kg/s, the coal
// 1 or 2 kg/s. The momentum each phase brings is its own mass flow times its own inlet velocity,
// and the raw coal comes in with the coal's mass flow. The gas moves along the duct at
// m1/(rho1 R1) = 3 m/s; fed at 4 m/s, its extra momentum m1 (4 - 3) is taken up by a pressure
// rise of m1 (u_in - 3)/R1 over the first cell. That rise also slows the coal, to 0.997 m/s: its
// fraction rises to carry its mass flow on, which every face between the cells passes. Solved
// before the gas's velocity in every sweep, the raw coal (a variable of the coal alone) must leave
// the gas's equation its own stores.
TEST(CoalDevolatilisationRun, EachPhaseBringsItsOwnMomentumAndKeepsItsMassFlow) {
  struct Case {
    double gas_speed, coal_speed;
  };
  for (const Case c : {Case{3.0, 1.0}, Case{4.0, 1.0}, Case{3.0, 2.0}}) {
    SCOPED_TRACE(::testing::Message() << "gas at " << c.gas_speed << " m/s, coal at "
                                      << c.coal_speed << " m/s");
    const double coal_flow = 1000.0 * kCoalFraction * c.coal_speed;
    BrxdatFile file = fed_duct(c.gas_speed, c.coal_speed);
    // The slowed coal's fraction takes some 150 sweeps to settle.
    file.run(1).set("LSWEEP", 400);
    const CaseResult r = run_case(file);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    const std::vector<std::string> ending = ending_lines(r.print_out);
    ASSERT_FALSE(ending.empty());
    EXPECT_TRUE(ending[0].starts_with("Converged in")) << ending[0];
    EXPECT_NEAR(nett_source(r.print_out, "V1", "BURI1"), kGasFlow * c.gas_speed, 1.0e-5);
    EXPECT_NEAR(nett_source(r.print_out, "V2", "BURI1"), coal_flow * c.coal_speed, 1.0e-5);
    EXPECT_NEAR(nett_source(r.print_out, "COL2", "BURI1"), coal_flow, 1.0e-5);
    const std::vector<float>& p = r.fields.at("P1");
    const double duct_speed = kGasFlow / kGasFraction;
    const double rise = kGasFlow * (c.gas_speed - duct_speed) / kGasFraction;
    EXPECT_NEAR(p[1] - p[0], rise, 1.0e-3 * kGasFlow) << "Pa over the first cell";
    const std::vector<double> flows = coal_flows(r, coal_flow, 1.0e6 * c.coal_speed);
    for (size_t f = 1; f < flows.size(); ++f)
      EXPECT_NEAR(flows[f], coal_flow, 2.0e-5 * coal_flow) << "the coal's flow out of cell " << f;
  }
}

// A sweep outside ISWR1..ISWR2 solves no phase fraction (with both 0, none ever does) but judges
// each by the residual of its continuity equation, the phase's mass imbalance at the fields of the
// sweep; the pressure correction's ratio is R1's plus R2's. In plug flow the imbalances are
// round-off and the run converges. The gas fed at 4 m/s slows the coal to 0.997 m/s, and the coal's
// fraction, not solved, stays: the first cell keeps 0.003 kg/s of it and the last cell gives
// out that much more than it gets, and once its residuals stop changing the run says it did not
// converge. The coal held at half
// speed piles up 0.5 kg/s in the first cell and the last cell gives out 0.5 kg/s it never got:
// some 2E5 times the precision bound of its flow total, and the run stops on residuals that
// stopped changing as not converged. R2's residual sum is the coal's imbalance that the fields
// hold, cell by cell, in magnitude.
TEST(CoalDevolatilisationRun, PhaseFractionsNotSolvedAreJudgedByTheirMassImbalance) {
  BrxdatFile held = coal_devolatilisation();
  held.run(1).set("LSWEEP", 1000).variable("V2").set("FIINIT", 0.5).set("DTFALS", 1.0e-20);
  struct Case {
    const char* what;
    BrxdatFile file;
    const char* first;  // the ending's first line: its start and its end
    const char* first_end;
    const char* largest_of;  // the variable its last line names (none: converged)
  };
  Case cases[] = {
      {"plug flow", coal_devolatilisation(), "Converged in", "sweeps: every residual ratio below 1",
       ""},
      {"the gas fed at 4 m/s", fed_duct(4.0, 1.0), "Not converged in",
       "sweeps: the residuals stopped changing", "P1"},
      {"the coal held at 0.5 m/s", held, "Not converged in",
       "sweeps: the residuals stopped changing", "P1"}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.file.run(1).set("ISWR1", 0).set("ISWR2", 0);
    const CaseResult r = run_case(c.file);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    const std::vector<std::string> ending = ending_lines(r.print_out);
    ASSERT_FALSE(ending.empty());
    EXPECT_TRUE(ending[0].starts_with(c.first) && ending[0].ends_with(c.first_end)) << ending[0];
    if (*c.largest_of != 0) {
      EXPECT_TRUE(ending.back().ends_with(std::string(" of ") + c.largest_of)) << ending.back();
    }
    std::map<std::string, double> ratio = last_residual_ratios(r.print_out);
    EXPECT_NEAR(ratio["P1"], ratio["R1"] + ratio["R2"], 1.0e-3 * ratio["P1"]);
    const std::vector<double> flows = coal_flows(r, 1.0, 1.0e6);
    double imbalance = 0.0;
    for (size_t f = 1; f < flows.size(); ++f) imbalance += std::fabs(flows[f - 1] - flows[f]);
    // RESREF 1E-5 kg/s: the residual sum is the ratio times it.
    EXPECT_NEAR(ratio["R2"] * 1.0e-5, imbalance, 0.01 * imbalance + 1.0e-5) << "kg/s";
  }
}

}  // namespace
}  // namespace braxo
