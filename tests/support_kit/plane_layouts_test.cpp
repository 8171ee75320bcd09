// A case of one cell across, laid in the x-z or the y-z plane instead of x-y, is the same problem
// turned: each method that takes the layout gives the x-y answer in the turned components.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

struct Method {
  const char* name;
  std::function<BrxdatFile()> file;                    // laid in x-y
  std::function<CaseFiles(std::string_view)> files;  // by the axes the case is laid along
};

// The run's pressure about its mean: a closed cavity fixes no level.
std::vector<float> about_mean(std::vector<float> p) {
  double sum = 0.0;
  for (const float v : p) sum += v;
  const float mean = static_cast<float>(sum / static_cast<double>(p.size()));
  for (float& v : p) v -= mean;
  return p;
}

// The 16 x 16 lid cavity at Re 100. Its runs converge to some 1E-4 of the lid speed (the
// segregated solvers sweep the turned layouts in another order and end some 20 % of their sweeps
// later); the pressure ranges over 1.1.
TEST(PlaneLayouts, EachMethodGivesTheXYAnswerInTheTurnedComponents) {
  constexpr int n = 16;
  constexpr float kVelocity = 3.0e-4f, kPressure = 1.5e-3f;
  const Method methods[] = {
      {"Cartesian, slab by slab", [] { return lid_cavity(n); }, [](std::string_view) {
         return CaseFiles{};
       }},
      {"coupled multigrid", [] { return lid_cavity_amg(n); }, [](std::string_view) {
         return CaseFiles{};
       }},
      {"body-fitted, grid turned 30 degrees", [] { return bfc_cavity(n, 30.0); },
       [](std::string_view axes) { return bfc_cavity_files(n, 30.0, axes); }},
  };
  const char* velocity[3] = {"U1", "V1", "W1"};
  for (const Method& m : methods) {
    SCOPED_TRACE(m.name);
    const CaseResult xy = run_case(m.file(), m.files("XYZ"));
    ASSERT_EQ(xy.fields.at("U1").size(), static_cast<size_t>(n * n));
    for (const std::string_view axes : {"XZY", "YZX"}) {
      SCOPED_TRACE(std::string(axes));
      std::array<int, 3> to{};  // the turned axis of x, y, z
      for (int a = 0; a < 3; ++a) to[a] = static_cast<int>(std::string_view("XYZ").find(axes[a]));
      BrxdatFile turned;
      turned.add_run(m.file().run(1).laid_along(axes));
      const CaseResult r = run_case(turned, m.files(axes));
      ASSERT_EQ(r.nx * r.ny * r.nz, n * n);
      const std::vector<float>& u = r.fields.at(velocity[to[0]]);
      const std::vector<float>& v = r.fields.at(velocity[to[1]]);
      const std::vector<float> p = about_mean(r.fields.at("P1"));
      const std::vector<float> p_xy = about_mean(xy.fields.at("P1"));
      float du = 0.0f, dv = 0.0f, dp = 0.0f;
      for (int ix = 1; ix <= n; ++ix) {
        for (int iy = 1; iy <= n; ++iy) {
          std::array<int, 3> at{};  // the cell's indices in the turned grid
          at[to[0]] = ix, at[to[1]] = iy, at[to[2]] = 1;
          const size_t t = static_cast<size_t>((at[2] - 1) * r.nx * r.ny + (at[0] - 1) * r.ny +
                                               at[1] - 1);
          const size_t b = static_cast<size_t>((ix - 1) * n + iy - 1);
          du = std::max(du, std::fabs(u[t] - xy.fields.at("U1")[b]));
          dv = std::max(dv, std::fabs(v[t] - xy.fields.at("V1")[b]));
          dp = std::max(dp, std::fabs(p[t] - p_xy[b]));
        }
      }
      EXPECT_LT(du, kVelocity);
      EXPECT_LT(dv, kVelocity);
      EXPECT_LT(dp, kPressure);
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
