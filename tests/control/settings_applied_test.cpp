// A setting the run takes either acts as documented or stops the run at its start naming it
// (its line and columns) and what to write instead; never a converged answer that did not use
// it. Each row is a small case run to its end: a right answer against its closed form, or the
// stop's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// A row: the case, and either the lines of the stop that names its setting (in order, in the
// printed output and on the screen) or its answer from the fields against a hand value.
struct SettingRow {
  const char* what;
  std::function<BrxdatFile()> compose;
  std::vector<std::string> stop;  // empty: the run ends normally with `answer`
  std::function<double(const CaseResult&)> answer;
  double expected = 0.0, tolerance = 0.0;  // relative
};

void run_row(const SettingRow& row) {
  SCOPED_TRACE(row.what);
  if (!row.stop.empty()) {
    CaseDirectory dir;
    dir.write_brxdat(row.compose());
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    for (const std::string& printed : {dir.read_file("result"), run.out})
      expect_lines_in_order(printed, row.stop);
    EXPECT_FALSE(dir.has_file(dir.settings().dump_file())) << "a stop comes before any field";
    return;
  }
  const CaseResult r = run_case(row.compose());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<std::string> ending = ending_lines(r.print_out);
  ASSERT_FALSE(ending.empty());
  EXPECT_TRUE(converged(ending[0])) << ending[0];
  EXPECT_NEAR(row.answer(r), row.expected, row.tolerance * std::fabs(row.expected));
}

double mean(const std::vector<float>& v) {
  double s = 0.0;
  for (float x : v) s += x;
  return s / static_cast<double>(v.size());
}

// ---- Item: the flow across the plane of a one-slab run ---------------------------------------

// A gap of 0.1 m on 20 cells between two walls at rest (fluid of density 1, viscosity 1E-3)
// driven across the plane by a body force of 0.12 N/m3, in the velocity along the collapsed
// direction: U1 with NX 1, V1 with NY 1, W1 with NZ 1.
enum class Across { U, V, W };
constexpr int kGapCells = 20;
constexpr double kGap = 0.1, kViscosity = 1.0e-3, kForce = 0.12;

// `heated`: H1 solved as well, with its built-in source (ITERMS 110), between walls at 1 and 0.
BrxdatFile forced_gap(Across a, bool library, bool heated = false) {
  constexpr int n = kGapCells;
  const bool along_y = a != Across::V;  // the walls face y (else x)
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "Body-forced gap", along_y ? 1 : n, along_y ? n : 1, 1);
  r.set("XULAST", along_y ? 1.0 : kGap).set("YVLAST", along_y ? kGap : 1.0).set("ZWLAST", 1.0);
  r.set("RHO1", 1.0).set("ENUL", kViscosity).set("LSWEEP", 500).set("NPHI", 15);
  r.set("USEGRX", library).set("USOURC", library);
  const int v = a == Across::U ? 3 : a == Across::V ? 5 : 7;
  const char* name = a == Across::U ? "U1" : a == Across::V ? "V1" : "W1";
  // Diffusion and the patch sources: nothing changes along the flow.
  r.variable(v, name).set("ISLN", 6).set("LITER", 20).set("IPRN", 14).set("ITERMS", 110);
  r.patch("FORCE", "VOLUME", {.ixl = along_y ? 1 : n, .iyl = along_y ? n : 1});
  r.coval("FORCE", name, r.get_real("FIXFLU"), static_cast<float>(kForce));
  if (along_y) {
    r.patch("LOWER", "SWALL", {});
    r.patch("UPPER", "NWALL", {.iyf = n, .iyl = n});
  } else {
    r.patch("LOWER", "WWALL", {});
    r.patch("UPPER", "EWALL", {.ixf = n, .ixl = n});
  }
  r.coval("LOWER", name, 1.0f, 0.0f);
  r.coval("UPPER", name, 1.0f, 0.0f);
  if (heated) {
    temperature(r, 1.0, 110);
    r.coval("LOWER", "H1", 1.0f, 1.0f);
    r.coval("UPPER", "H1", 1.0f, 0.0f);
  }
  if (library) r.set("NAMTLX", "NONE");
  return f;
}

// The mean velocity of the finite-volume equations of the gap: links mu/h between the cells,
// mu/(h/2) to each wall, G h into each cell; 0.1005 for the closed form's 0.1.
double forced_gap_mean() {
  constexpr int n = kGapCells;
  const double h = kGap / n, link = kViscosity / h;
  std::vector<double> diagonal(n, 2.0 * link), rhs(n, kForce * h);
  diagonal[0] = diagonal[n - 1] = 3.0 * link;
  for (int i = 1; i < n; ++i) {  // elimination of the tridiagonal system, links -link
    const double m = -link / diagonal[i - 1];
    diagonal[i] -= m * -link;
    rhs[i] -= m * rhs[i - 1];
  }
  std::vector<double> u(n);
  u[n - 1] = rhs[n - 1] / diagonal[n - 1];
  for (int i = n - 2; i >= 0; --i) u[i] = (rhs[i] + link * u[i + 1]) / diagonal[i];
  double s = 0.0;
  for (double x : u) s += x;
  return s / n;
}

// ---- Item: a law of the wall without the library ---------------------------------------------

// A gap of 0.1 m on 20 cells across the plane (U1 with NX 1), driven by 1 N/m3 between two walls
// of the log law, COVAL(U1, TLPX2, 0): ENUL 1E-5, a constant turbulent viscosity ENUT 1E-3.
constexpr double kTurbulentForce = 1.0, kLaminar = 1.0e-5;
BrxdatFile log_law_gap(bool library) {
  constexpr int n = kGapCells;
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "Log-law gap", 1, n, 1);
  r.set("XULAST", 1.0).set("YVLAST", kGap).set("ZWLAST", 1.0);
  r.set("RHO1", 1.0).set("ENUL", kLaminar).set("ENUT", 1.0e-3).set("LSWEEP", 2000);
  r.set("NPHI", 15).set("USEGRX", library).set("NAMTLX", "NONE");
  r.variable(3, "U1").set("ISLN", 6).set("LITER", 20).set("IPRN", 14).set("ITERMS", 110);
  r.patch("FORCE", "VOLUME", {.iyl = n});
  r.coval("FORCE", "U1", r.get_real("FIXFLU"), static_cast<float>(kTurbulentForce));
  r.patch("LOWER", "SWALL", {});
  r.patch("UPPER", "NWALL", {.iyf = n, .iyl = n});
  const float tlpx2 = r.get_real("TLPX2");
  r.coval("LOWER", "U1", tlpx2, 0.0f);
  r.coval("UPPER", "U1", tlpx2, 0.0f);
  return f;
}

// The wall cell's velocity of the log law (kappa 0.41, E 8.6) at the wall shear that balances
// the force, rho u_tau^2 = G H / 2, half a cell from the wall: y+ 55.9, u 3.369.
double log_law_wall_velocity() {
  const double u_tau = std::sqrt(kTurbulentForce * kGap / 2.0);
  const double y_plus = 0.5 * kGap / kGapCells * u_tau / kLaminar;
  return u_tau * std::log(8.6 * y_plus + 1.01) / 0.41;
}

TEST(SettingsApplied, EachTakenSettingActsOrStopsNamingIt) {
  const double gap_mean = forced_gap_mean();
  auto mean_of = [](const char* name) {
    return [name](const CaseResult& r) { return mean(r.fields.at(name)); };
  };
  const std::vector<std::string> one_slab_w = {
      "W1 is solved in a run of one slab:",
      " File brxdat, line 39, columns 41-50 (ISLN(7) W1): 6, W1 solved with NZ 1.",
      " W1 lies on the high faces of the only slab, the domain's high boundary.",
      " One slab solves it only as a developed duct, FDFSOL (LSG 65) T, or as a",
      " File brxdat, line 1, columns 60-60 (LDAT(60) PARAB): F.",
      " A flow across the plane is U1 with NX 1, or V1 with NY 1."};
  const SettingRow rows[] = {
      {"U1 across the plane, NX 1", [] { return forced_gap(Across::U, false); }, {},
       mean_of("U1"), gap_mean, 1.0e-4},
      {"V1 across the plane, NY 1", [] { return forced_gap(Across::V, false); }, {},
       mean_of("V1"), gap_mean, 1.0e-4},
      // Solved, W1 took a closed end's links: a mean of 0.05775, "Converged".
      {"W1 across the plane, NZ 1", [] { return forced_gap(Across::W, true); }, one_slab_w, {}},
      // Without the library it stopped in GXGENF for velocity derivatives it never asked for.
      {"W1 across the plane, NZ 1, USEGRX and USOURC F", [] { return forced_gap(Across::W, false); },
       one_slab_w, {}},
      // A velocity stored beside H1 solved with its built-in source: the start sets GENK, whose
      // derivatives the library's slabs hold. Without the library the run stopped in GXGENF
      // asking for GENK, which was on.
      {"U1 across the plane and H1, USEGRX T", [] { return forced_gap(Across::U, true, true); },
       {}, mean_of("U1"), gap_mean, 1.0e-4},
      {"U1 across the plane and H1, USEGRX F", [] { return forced_gap(Across::U, false, true); },
       {"GXGENF: the velocity derivatives of", "File brxdat, line 1, columns 69-69",
        "(LDAT(69) USEGRX): F."},
       {}},
      {"log-law walls, USEGRX T", [] { return log_law_gap(true); }, {},
       [](const CaseResult& r) { return r.fields.at("U1")[0]; }, log_law_wall_velocity(), 1.0e-3},
      // Without the library the walls kept the laminar link: 12.4996 for 3.369, "Converged".
      {"log-law walls, USEGRX F", [] { return log_law_gap(false); },
       {"A law of the wall that nothing applies:",
        " PATCH LOWER of type SWALL has COVAL(U1, TLPX2): the law is the built-in",
        " library's, and without it the wall keeps its laminar link. Set USEGRX T:",
        " File brxdat, line 1, columns 69-69 (LDAT(69) USEGRX): F."},
       {}},
  };
  for (const SettingRow& row : rows) run_row(row);
}

}  // namespace
}  // namespace braxo::testing_support
