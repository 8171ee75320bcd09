// An entry that fixes its cells' values (COVAL coefficient FIXVAL, a SOURCE statement with !FIXV)
// prints as its nett source what holds the cells there, so that the printed sources of a steady
// balance close: to 1E-3 of the flow through the domain, where the fixing printed nothing and
// left its share open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

// The last printed "nett sum" of variable v: the one after its last nett-source line.
double printed_nett_sum(const std::string& print_out, const std::string& v) {
  std::string name = v;
  name.resize(4, ' ');
  const size_t last = print_out.rfind("Nett source of " + name);
  EXPECT_NE(last, std::string::npos) << v;
  const size_t sum = print_out.find(" nett sum=", last == std::string::npos ? 0 : last);
  EXPECT_NE(sum, std::string::npos) << v;
  return sum == std::string::npos ? 0.0 : std::atof(print_out.c_str() + sum + 10);
}

// A slab of 1 m on 20 cells along x conducting with k 1 (cp 1): the wall COLD (WWALL of cell 1)
// at 0 and the cell HOLD (cell 20) held at 5, by COVAL(H1, FIXVAL, 5) or by the statement
// `SOURCE H1!HOLD C=5!FIXV`. The wall takes 5 / 0.975 m2K/W.
constexpr double kHeld = 5.0, kDistance = 0.975;
BrxdatFile held_cell(bool by_statement) {
  constexpr int n = 20;
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "A cell held at a value", n, 1, 1);
  r.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("RHO1", 1.0).set("ENUL", 1.0);
  r.set("LSWEEP", 200).set("NPHI", 15);
  temperature(r, 1.0, 715);
  r.patch("COLD", "WWALL", {});
  r.patch("HOLD", "CELL", {.ixf = n, .ixl = n});
  r.coval("COLD", "H1", 1.0f, 0.0f);
  if (by_statement) {
    r.coval("HOLD", "H1", 0.0f, 0.0f);
    r.named_data("SOURCE", "H1!HOLD", 'C', "=5!FIXV");
  } else {
    r.coval("HOLD", "H1", r.get_real("FIXVAL"), static_cast<float>(kHeld));
  }
  return f;
}

// The channel of plane_channel on 20 x 10 cells at Re 10 (ENUL 1E-3), its inflow's H1 given as a
// held value, COVAL(INLET, H1, FIXVAL, 1), between walls at 0: the inflow carries 0.01 W in.
BrxdatFile held_inflow() {
  BrxdatFile f;
  BrxdatRun& r = channel_flow(f, "An inflow of held enthalpy", 20, 10, 0.1f, 0.1f);
  r.set("RHO1", 1.0).set("ENUL", 1.0e-3);
  temperature(r, 1.0, 15015);
  r.coval("INLET", "H1", r.get_real("FIXVAL"), 1.0f);
  r.coval("OUTLET", "H1", 0.0f, 0.0f);
  r.coval("LOWER", "H1", 1.0f, 0.0f);
  r.coval("UPPER", "H1", 1.0f, 0.0f);
  return f;
}

TEST(HeldValueBalance, TheHoldIsPrintedAndThePrintedSumCloses) {
  struct Case {
    const char* what;
    std::function<BrxdatFile()> compose;
    std::vector<const char*> patches;
    const char* held;
    double throughput, hold;  // the hold's value by hand (0: none to compare)
  };
  const Case cases[] = {
      {"FIXVAL cell beside a wall", [] { return held_cell(false); }, {"COLD", "HOLD"}, "HOLD",
       kHeld / kDistance, kHeld / kDistance},
      {"!FIXV statement beside a wall", [] { return held_cell(true); }, {"COLD", "HOLD"}, "HOLD",
       kHeld / kDistance, kHeld / kDistance},
      {"inflow of held enthalpy", held_inflow, {"INLET", "OUTLET", "LOWER", "UPPER"}, "INLET",
       0.01, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaseResult r = run_case(c.compose());
    ASSERT_EQ(r.exit_status, 0);
    const std::vector<std::string> ending = ending_lines(r.print_out);
    ASSERT_FALSE(ending.empty());
    EXPECT_TRUE(converged(ending[0])) << ending[0];
    double sum = 0.0;
    for (const char* p : c.patches) sum += nett_source(r.print_out, "H1", p);
    EXPECT_NEAR(sum, 0.0, 1.0e-3 * c.throughput);
    EXPECT_NEAR(printed_nett_sum(r.print_out, "H1"), 0.0, 1.0e-3 * c.throughput);
    const double hold = nett_source(r.print_out, "H1", c.held);
    if (c.hold != 0.0) EXPECT_NEAR(hold, c.hold, 1.0e-4 * c.hold);
    EXPECT_GT(hold, 0.0) << "the held cells take heat in";
  }
}

}  // namespace
}  // namespace braxo::testing_support
