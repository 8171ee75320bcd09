// The electrolytic-cell module in whole runs: Ohm's law through the layered column (metal,
// bath, anode), and the column at rest under a curl-free Lorentz force.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/application_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"

namespace braxo {
namespace {

using namespace testing_support;

constexpr double kJ = 8000.0;                               // A/m2, downwards
constexpr double kMetal = 3.3e6, kBath = 250.0, kAnode = 2.0e4;  // S/m
constexpr double kH = 0.02;                                  // slab thickness, m
constexpr int kNx = 4, kNz = 6;

// The field value of column ix (1-based) in slab iz.
float at(const std::vector<float>& f, int ix, int iz) { return f[(iz - 1) * kNx + ix - 1]; }

TEST(ElectrolyticRun, OhmsLawThroughTheLayers) {
  CaseDirectory dir;
  write_case_files(dir, electrolytic_column_files());
  const CaseResult r = run_case(dir, electrolytic_column(false));
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& jz = r.fields.at("JZ");
  const std::vector<float>& epot = r.fields.at("EPOT");
  const double sigma[kNz + 1] = {0, kMetal, kMetal, kBath, kBath, kAnode, kAnode};
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iz = 1; iz < kNz; ++iz) {
      EXPECT_NEAR(at(jz, ix, iz), -kJ, 1E-4 * kJ) << "high face of slab " << iz;
      // Between two centres: half a cell of each, the face's harmonic conductance.
      const double drop = kJ * (0.5 * kH / sigma[iz] + 0.5 * kH / sigma[iz + 1]);
      EXPECT_NEAR(at(epot, ix, iz + 1) - at(epot, ix, iz), drop, 1E-3 * drop + 2E-7)
          << "slab " << iz;
    }
    // The bath layer (0.04 m) drops |j| h/sigma = 1.28 V.
    const double bath = at(epot, ix, 5) - at(epot, ix, 2) -
                        kJ * (0.5 * kH / kMetal + 0.5 * kH / kAnode);
    EXPECT_NEAR(bath, 1.28, 1.28E-3);
  }
}

// The example: the same column with the flow of metal and bath under the uniform field BY =
// 0.01 T. The force -JZ*BY = 80 N/m3 on the interior east faces is curl-free: the fluid stays at
// rest and the pressure rises along x by the force.
TEST(ElectrolyticRun, ColumnAtRestUnderTheLorentzForce) {
  CaseDirectory dir;
  write_case_files(dir, electrolytic_column_files());
  const CaseResult r = run_case(dir, electrolytic_column(true));
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& u = r.fields.at("U1");
  const std::vector<float>& w = r.fields.at("W1");
  const std::vector<float>& p = r.fields.at("P1");
  const std::vector<float>& fx = r.fields.at("FX");
  const std::vector<std::string> ending = ending_lines(r.print_out);
  ASSERT_FALSE(ending.empty());
  EXPECT_EQ(ending.front().rfind("Converged in", 0), 0u) << ending.front();
  for (int iz = 1; iz <= 4; ++iz) {
    for (int ix = 1; ix <= kNx; ++ix) {
      EXPECT_LT(std::fabs(at(u, ix, iz)), 1E-5) << ix << " " << iz;
      EXPECT_LT(std::fabs(at(w, ix, iz)), 1E-5) << ix << " " << iz;
    }
    for (int ix = 1; ix < kNx; ++ix) {
      EXPECT_NEAR(at(fx, ix, iz), kJ * 0.01, 1E-3 * kJ * 0.01) << ix << " " << iz;
      const double dpdx = (at(p, ix + 1, iz) - at(p, ix, iz)) / 0.1;
      EXPECT_NEAR(dpdx, at(fx, ix, iz), 1E-2 * at(fx, ix, iz)) << ix << " " << iz;
    }
    EXPECT_EQ(at(fx, kNx, iz), 0.0f) << "no force on the last column's east face";
  }
}

// A run from the field file takes the column heights from HI and goes on from the potential
// solved through the anode, the face conductivities found again from the fields: it converges
// in a few sweeps, the heights and the layers' drops those of the run before.
TEST(ElectrolyticRun, ARunFromTheFieldFileGoesOnFromItsState) {
  CaseDirectory dir;
  write_case_files(dir, electrolytic_column_files());
  const BrxdatFile first = electrolytic_column(true);
  const CaseResult r1 = run_case(dir, first);
  ASSERT_EQ(r1.exit_status, 0) << r1.print_out;
  BrxdatFile again = first;
  BrxdatRun& run = again.run(again.run_count());
  const double readfi = run.get_real("READFI");
  for (const VariableData& v : run.written().variables) {
    const std::string name(v.NAME.trimmed());
    if (v.ISLN > 0 && v.ISLN % 2 == 0 && !name.empty() && name[0] != '#')
      run.variable(v.number, name).set("FIINIT", readfi);
  }
  const CaseResult r2 = run_case(dir, again);
  ASSERT_EQ(r2.exit_status, 0) << r2.print_out;
  EXPECT_GT(r2.last_sweep, 0);
  // A twentieth of the sweeps of the run before.
  EXPECT_LE(r2.last_sweep, 8) << "the run before took " << r1.last_sweep;
  for (const char* field : {"HI", "EPOT", "JZ"}) {
    const std::vector<float>& a = r1.fields.at(field);
    const std::vector<float>& b = r2.fields.at(field);
    ASSERT_EQ(a.size(), b.size()) << field;
    for (size_t k = 0; k < a.size(); ++k)
      EXPECT_NEAR(b[k], a[k], 1E-4 * std::fabs(a[k]) + 1E-6) << field << " cell " << k;
  }
}

}  // namespace
}  // namespace braxo
