// The force a wall exerts on the fluid, printed as its nett source, in closed cavities: it is the
// sum of the wall's links to the velocities of the fluid, and with the pressure force it closes
// the cavity's momentum balance. The velocity on the domain's boundary at the end of a moving
// wall (the last U column, the last V row) is no unknown and takes no part.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kNu = 0.01;  // Re 100 with the unit cavity and speeds

// The lid cavity with the east wall moving up at 1 m/s instead of the lid.
BrxdatFile side_wall_cavity(int n) {
  BrxdatFile file = lid_cavity(n, 100.0, kFastestCavity);
  BrxdatRun& run = file.run(1);
  run.remove_covals("LID", "U1").coval("LID", "U1", 1.0f, 0.0f);
  run.remove_covals("RIGHT", "V1").coval("RIGHT", "V1", 1.0f, 1.0f);
  return file;
}

// A closed basin whose top is a free surface under a wind of 1 m/s along x (the KIRNOD
// application): the patch WIND (north faces of the top row) takes the stress
// Cd |W - u| (W - u), Cd = RG(10) RG(11) = 0.01; the top is otherwise free of friction.
constexpr double kDrag = 0.01;
BrxdatFile wind_basin(int n) {
  BrxdatFile file = lid_cavity(n, 100.0, kFastestCavity);
  BrxdatRun& run = file.run(1);
  run.title("Wind-driven basin");
  run.remove_covals("LID", "U1");
  run.set("USEGRX", true).set("NAMTLX", "ZIVO");
  run.named_data("ZIVO", "SPPNAM", 'C', "KIRNOD");
  run.set_word("RG", 1, 1.0).set_word("RG", 2, 0.0).set_word("RG", 10, kDrag).set_word("RG", 11, 1.0);
  const float tlpx7 = run.get_real("TLPX7");
  run.patch("WIND", "NORTH", {.ixl = n, .iyf = n, .iyl = n});
  run.coval("WIND", "U1", tlpx7, tlpx7);
  return file;
}

// One cavity: its driving wall, the walls along the same velocity, and the force the driving
// wall exerts by hand from the converged field (link times the velocity difference, summed over
// the velocities of the fluid along it).
struct ForceCase {
  const char* name;
  std::function<BrxdatFile()> compose;
  int n;
  bool along_x;  // the balance of U1 (x), else of V1 (y)
  const char* driving;
  std::vector<const char*> others;
  // The link per unit area between the wall and the velocity u of its fluid cell.
  std::function<double(double u)> link;
};

TEST(WallForce, PrintedSourcesAreTheFluidsAndCloseTheMomentumBalance) {
  // A laminar wall at rest or moving at 1 m/s: mu/(h/2), h the cell size.
  auto wall = [](int n) { return [n](double) { return kNu / (0.5 / n); }; };
  const ForceCase cases[] = {
      {"lid 64", [] { return lid_cavity(64, 100.0, kFastestCavity); }, 64, true, "LID",
       {"BOTTOM"}, wall(64)},
      {"lid 128, coupled, SMART (lid_cavity_fine)", [] { return coupled_smart_cavity(128, 1.0e-2); },
       128, true, "LID", {"BOTTOM"}, wall(128)},
      {"moving side wall 64", [] { return side_wall_cavity(64); }, 64, false, "RIGHT", {"LEFT"},
       wall(64)},
      {"wind 32", [] { return wind_basin(32); }, 32, true, "WIND", {"BOTTOM"},
       [](double u) { return kDrag * std::fabs(1.0 - u); }},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CaseResult r = run_case(c.compose());
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_LT(r.last_sweep, 3000) << "not converged";
    const int n = c.n;
    const double h = 1.0 / n;
    const std::vector<float>& p = r.fields.at("P1");
    const std::vector<float>& vel = r.fields.at(c.along_x ? "U1" : "V1");
    ASSERT_EQ(p.size(), static_cast<size_t>(n * n));
    auto at = [n](const std::vector<float>& f, int ix, int iy) {
      return static_cast<double>(f[static_cast<size_t>((ix - 1) * n + iy - 1)]);
    };
    // The driving wall's force by hand: the moving wall (1 m/s) over the n - 1 velocities of
    // its fluid cells; the n-th lies on the closed boundary.
    double by_hand = 0.0;
    for (int k = 1; k < n; ++k) {
      const double u = c.along_x ? at(vel, k, n) : at(vel, n, k);
      by_hand += c.link(u) * (1.0 - u) * h;
    }
    const double driving = nett_source(r.print_out, c.along_x ? "U1" : "V1", c.driving);
    EXPECT_NEAR(driving, by_hand, 1.0e-5 * by_hand);
    // The momentum balance: the walls' forces and the pressure force on the fluid, the pressure
    // of the first column (row) against the last, sum to the residual of the converged run.
    double walls = driving;
    for (const char* w : c.others) walls += nett_source(r.print_out, c.along_x ? "U1" : "V1", w);
    double pressure = 0.0;
    for (int k = 1; k <= n; ++k)
      pressure += (c.along_x ? at(p, 1, k) - at(p, n, k) : at(p, k, 1) - at(p, k, n)) * h;
    EXPECT_NEAR(walls + pressure, 0.0, 0.005 * driving)
        << "walls " << walls << ", pressure " << pressure;
  }
}

}  // namespace
}  // namespace braxo::testing_support
