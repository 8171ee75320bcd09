// The turbulent example cases as the case kit composes them.
#include "support/turbulent_cases.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {

// The k-e model on a run: KE and EP solved, the turbulent viscosity CMUCD*k^2/e (ENUT option 5)
// and the length scale CD*k^1.5/e (EL1 option 4), the generation function formed from the
// velocity derivatives (GENK) into a slab store, and the sources of a KESO patch over the whole
// domain.
void ke_model(BrxdatRun& run, int nx, int ny, float k0, float e0) {
  run.set("ENUT", static_cast<double>(run.get_real("TLPX5")));
  run.set("EL1", static_cast<double>(run.get_real("TLPX4")));
  run.set("GENK", true).set("USEGRX", true).set("NAMTLX", "NONE");
  run.variable(12, "KE").set("ISLN", 6).set("LITER", 20).set("FIINIT", static_cast<double>(k0))
      .set("IPRN", 14).set("PRNDTL", 1.0).set("PRT", 1.0).set("DTFALS", 1.0e-1);
  run.variable(13, "EP").set("ISLN", 6).set("LITER", 20).set("FIINIT", static_cast<double>(e0))
      .set("IPRN", 14).set("PRNDTL", 1.0).set("PRT", 1.314).set("DTFALS", 1.0e-1);
  const float tlpx4 = run.get_real("TLPX4");
  run.patch("KESOURCE", "VOLUME", {.ixl = nx, .iyl = ny});
  run.coval("KESOURCE", "KE", tlpx4, tlpx4);
  run.coval("KESOURCE", "EP", tlpx4, tlpx4);
}

// The inflow through INLET (WEST, rows iyf..ny) at velocity u carrying k0 and e0, and the
// pressure outlet OUTLET (EAST, every row; conductance 1000, 0 Pa).
void inflow_and_outflow(BrxdatRun& run, int nx, int ny, int iyf, float u, float k0, float e0) {
  run.patch("INLET", "WEST", {.iyf = iyf, .iyl = ny});
  run.patch("OUTLET", "EAST", {.ixf = nx, .ixl = nx, .iyl = ny});
  run.coval("INLET", "R1", run.get_real("FIXFLU"), u);
  run.coval("INLET", "U1", 0.0f, u);
  run.coval("INLET", "V1", 0.0f, 0.0f);
  run.coval("INLET", "KE", 0.0f, k0);
  run.coval("INLET", "EP", 0.0f, e0);
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  for (const char* v : {"U1", "V1", "KE", "EP"}) run.coval("OUTLET", v, 0.0f, 0.0f);
}

// Wall patch `wall` with the log law of the wall (law 2) for the velocity along it, and k and e
// fixed in its cells by the wall functions.
void log_law_wall(BrxdatRun& run, const char* wall, const char* velocity) {
  const float tlpx2 = run.get_real("TLPX2");
  run.coval(wall, velocity, tlpx2, 0.0f);
  run.coval(wall, "KE", run.get_real("FIXVAL"), tlpx2);
  run.coval(wall, "EP", run.get_real("FIXVAL"), tlpx2);
}

}  // namespace

BrxdatFile turbulent_channel(int nx, int ny) {
  // Full height H = 0.1 m, bulk velocity 1 m/s, nu = 1E-6: Re = 1E5. The lower half is solved,
  // the centre plane a symmetry plane.
  constexpr float kMean = 1.0f, kHalf = 0.05f;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Turbulent plane channel, Re 1E5", nx, ny, 1);
  run.set("XULAST", 80.0 * 2.0 * kHalf).set("YVLAST", static_cast<double>(kHalf)).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 1.0e-6);
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14)
      .set("FIINIT", static_cast<double>(kMean));
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14);
  run.variable(9, "R1");
  // Residual references from the inflow (per metre of depth): 1E-3 of the volume U H/2 =
  // 0.05 m3/s (P1's residual sum is a volume flow) and of the momentum 0.05 N. The pressure
  // correction is solved until its residual sum falls below its reference, and each sweep's
  // velocity changes within U1's reference carry about as much mass again, so a continuity
  // reference much below the momentum one is never reached.
  run.set("SELREF", false);
  run.variable("P1").set("RESREF", 5.0e-5);
  run.variable("U1").set("RESREF", 5.0e-5);
  run.variable("V1").set("RESREF", 5.0e-5);
  // 5 % intensity at the inlet, length 0.1 of the half height.
  const float k0 = 1.5f * 0.05f * 0.05f * kMean * kMean;
  const float e0 = 0.1643f * std::pow(k0, 1.5f) / (0.1f * kHalf);
  ke_model(run, nx, ny, k0, e0);
  run.variable("KE").set("RESREF", 3.0e-6);
  run.variable("EP").set("RESREF", 2.0e-5);
  inflow_and_outflow(run, nx, ny, 1, kMean, k0, e0);
  run.patch("WALL", "SWALL", {.ixl = nx});
  log_law_wall(run, "WALL", "U1");
  return file;
}

namespace {

// Cumulative fractions of `length` for `fine` cells of size `d` followed by `graded` cells whose
// sizes grow by one factor from d so that they fill the rest.
std::vector<float> fine_then_graded(int fine, double d, int graded, double length) {
  std::vector<float> f;
  for (int i = 1; i <= fine; ++i) f.push_back(static_cast<float>(i * d / length));
  const double rest = length - fine * d;
  double lo = 1.0, hi = 2.0;  // the growth factor g: d (g + g^2 + ... + g^graded) = rest
  for (int k = 0; k < 60; ++k) {
    const double g = 0.5 * (lo + hi);
    (d * (std::pow(g, graded + 1) - g) / (g - 1.0) > rest ? hi : lo) = g;
  }
  const double g = 0.5 * (lo + hi);
  double at = fine * d, size = d;
  for (int i = 1; i <= graded; ++i) {
    size *= g;
    at += size;
    f.push_back(i == graded ? 1.0f : static_cast<float>(at / length));
  }
  return f;
}

}  // namespace

namespace {

// Step height h = 0.1 m, inlet height 8h, outlet height 9h (expansion ratio 1.125); inlet
// velocity 1 m/s and nu = h/37500: Re_h = 37500. The domain starts at the step face.
constexpr float kStepH = 0.1f, kStepU = 1.0f;

// 2 % intensity at the inlet, length 0.01 of the inlet height.
float step_inlet_k() { return 1.5f * 0.02f * 0.02f * kStepU * kStepU; }
float step_inlet_e() { return 0.1643f * std::pow(step_inlet_k(), 1.5f) / (0.01f * 8.0f * kStepH); }

// Everything of the step's flow but its grid, convection and boundaries: the k-e flow of
// nx x ny cells, every solved variable relaxed by the false time step `dtfals`.
void step_flow(BrxdatRun& run, int nx, int ny, double dtfals) {
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", static_cast<double>(kStepH * kStepU) / 37500.0);
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", 14)
      .set("FIINIT", static_cast<double>(kStepU));
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", dtfals).set("IPRN", 14);
  run.variable(9, "R1");
  ke_model(run, nx, ny, step_inlet_k(), step_inlet_e());
  for (const char* v : {"KE", "EP"}) run.variable(v).set("DTFALS", dtfals);
  // Residual references from the inflow (per metre of depth): 1E-3 of the volume U 8h =
  // 0.8 m3/s (P1's residual sum is a volume flow), 3E-3 of the momentum 0.8 N, and of KE and EP
  // some 1E-3 of their sinks.
  run.set("SELREF", false);
  run.variable("P1").set("RESREF", 8.0e-4);
  run.variable("U1").set("RESREF", 2.4e-3);
  run.variable("V1").set("RESREF", 2.4e-3);
  run.variable("KE").set("RESREF", 3.0e-5);
  run.variable("EP").set("RESREF", 3.0e-4);
}

// The inflow above the step, the outlet, and the log-law walls of the step face and of the lower
// and upper sides.
void step_boundaries(BrxdatRun& run, int nx, int ny, int step_rows) {
  inflow_and_outflow(run, nx, ny, step_rows + 1, kStepU, step_inlet_k(), step_inlet_e());
  run.patch("STEP", "WWALL", {.iyl = step_rows});
  run.patch("LOWER", "SWALL", {.ixl = nx});
  run.patch("UPPER", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny});
  log_law_wall(run, "STEP", "V1");
  log_law_wall(run, "LOWER", "U1");
  log_law_wall(run, "UPPER", "U1");
}

}  // namespace

BrxdatFile backward_step() {
  // 30 h downstream of the step on a graded grid.
  constexpr int kFineX = 50, kGradedX = 20, kStepY = 20, kInletY = 25;
  constexpr int nx = kFineX + kGradedX, ny = kStepY + kInletY;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Backward-facing step, Re_h 37500", nx, ny, 1);
  run.set("XULAST", 30.0 * kStepH).set("YVLAST", 9.0 * kStepH).set("ZWLAST", 1.0);
  // x: 0.2h cells to 10h, then growing to 30h; y: 0.05h cells across the step, then growing to
  // the upper wall.
  run.fractions('X', fine_then_graded(kFineX, 0.2, kGradedX, 30.0));
  run.fractions('Y', fine_then_graded(kStepY, 0.05, kInletY, 9.0));
  step_flow(run, nx, ny, 0.02);
  // Upwind convection smears the separated shear layer and shortens the recirculation (3.2 h on
  // a uniform 60 x 45 grid). On this grid the limited schemes reattach where this one does, but
  // their residual ratios keep swinging between 1 and 2.
  second_order_velocities(run, nx, ny);
  step_boundaries(run, nx, ny, kStepY);
  return file;
}

BrxdatFile backward_step_uniform(int per_h, int rows_per_h, int length, int scheme) {
  const int nx = length * per_h, ny = 9 * rows_per_h;
  BrxdatFile file;
  const std::string title = "Step, h/" + std::to_string(per_h) + " x h/" + std::to_string(rows_per_h) +
                            ", scheme " + std::to_string(scheme);
  BrxdatRun& run = steady_run(file, title.c_str(), nx, ny, 1);
  run.set("XULAST", length * static_cast<double>(kStepH)).set("YVLAST", 9.0 * kStepH);
  run.set("ZWLAST", 1.0);
  // Upwind convection and full diffusion under the correction: no hybrid cut of the diffusion.
  run.set("DIFCUT", 0.0);
  // The false time step of one cell passage at the inlet velocity.
  step_flow(run, nx, ny, static_cast<double>(kStepH / kStepU) / per_h);
  run.patch("HOCS", "CELL", {.ixl = nx, .iyl = ny});
  for (const char* v : {"U1", "V1"}) run.coval("HOCS", v, run.get_real("FIXFLU"), run.get_real("TLPX"));
  const std::string number = std::to_string(scheme);
  run.named_data("SCHEME", "INLCS003", 'I', number.c_str());
  run.named_data("SCHEME", "INLCS005", 'I', number.c_str());
  step_boundaries(run, nx, ny, rows_per_h);
  return file;
}

double reattachment(const std::vector<float>& u, int ny, const std::vector<double>& face_x) {
  const int nx = static_cast<int>(face_x.size()) - 1;
  for (int ix = 2; ix <= nx; ++ix) {
    const double a = u[static_cast<size_t>((ix - 2) * ny)], b = u[static_cast<size_t>((ix - 1) * ny)];
    if (a < 0.0 && b >= 0.0) {
      const double x0 = face_x[static_cast<size_t>(ix - 1)], x1 = face_x[static_cast<size_t>(ix)];
      return x0 + (x1 - x0) * (-a) / (b - a);
    }
  }
  return -1.0;
}

BrxdatFile rsm_channel(int ny, bool half) {
  // Half height h = 0.05 m, nu = 1E-6: a bulk velocity near 1 m/s gives Re = U 2h/nu near 1E5.
  // The driving gradient is Dean's wall stress at Re 1E5 over h: tau_w = 0.5*4.105E-3*rho U^2.
  constexpr double kHalf = 0.05, kGradient = 0.5 * 4.105e-3 / kHalf;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, half ? "Reynolds-stress half channel" : "Reynolds-stress channel",
                              1, ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", half ? kHalf : 2.0 * kHalf).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 1.0e-6).set("NPHI", 20);
  run.set("RSTM", true).set("IRSMHM", 0).set("IRSMSM", 0).set("CP1", 1.0);
  // FDFSOL: the one slab's W1 is the channel's axial velocity, linked across the channel like
  // any velocity; in a plain one-slab run it is the velocity at the domain's closed end, whose
  // lateral links take the half-cell conductance of a wall (twice the laminar shear).
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("USOURC", true).set("UDIFF", true);
  run.set("FDFSOL", true);
  run.set("ENUT", static_cast<double>(run.get_real("TLPX")));
  run.set("EL1", static_cast<double>(run.get_real("TLPX")));
  // 5 % intensity, length 0.1 h at the start; the stresses isotropic.
  const double k0 = 1.5 * 0.05 * 0.05, e0 = 0.1643 * std::pow(k0, 1.5) / (0.1 * kHalf);
  // Every variable: diffusion and sources only (ITERMS 110), nothing changes along z.
  auto solved = [&](int n, const char* name, double initial, double dtfals) -> VariableSettings& {
    return run.variable(n, name).set("ISLN", 6).set("LITER", 20).set("ITERMS", 110)
        .set("IPRN", 14).set("FIINIT", initial).set("DTFALS", dtfals).set("PRT", 1.0);
  };
  solved(7, "W1", 1.0, 0.05);
  solved(12, "KE", k0, 0.02);
  solved(13, "EP", e0, 0.02);
  solved(16, "U2RS", 2.0 * k0 / 3.0, 0.02);
  solved(17, "V2RS", 2.0 * k0 / 3.0, 0.02);
  solved(18, "W2RS", 2.0 * k0 / 3.0, 0.02);
  solved(19, "VWRS", 0.0, 0.02);
  // A passive scalar at 0 with law-2 wall coefficients: the scalars are assembled before W1, and
  // H1 (before the stresses) renews each wall's skin friction by the log law at the start of an
  // iteration; the stresses' TLPX1 coefficients would renew it by law 1, the power law.
  solved(14, "H1", 0.0, 1.0).set("PRNDTL", 1.0);
  // The length scale the wall damping reads. A stored property takes the fraction -DTFALS of
  // each new value: -1 takes it whole (the default 1E9 would keep the initial field for good,
  // and the damping would see a uniform length scale).
  run.variable(20, "LEN1").set("ISLN", 2).set("IPRN", 14).set("DTFALS", -1.0);
  run.set("SELREF", false);
  run.variable("W1").set("RESREF", 1.0e-4 * kGradient * (half ? kHalf : 2.0 * kHalf));
  for (const char* v : {"KE", "U2RS", "V2RS", "W2RS", "VWRS"}) run.variable(v).set("RESREF", 1.0e-7);
  run.variable("EP").set("RESREF", 1.0e-6);
  const float tlpx1 = run.get_real("TLPX1"), tlpx2 = run.get_real("TLPX2");
  const float fixflu = run.get_real("FIXFLU"), fixval = run.get_real("FIXVAL");
  run.patch("DPDZ", "VOLUME", {.iyl = ny});
  run.coval("DPDZ", "W1", fixflu, static_cast<float>(kGradient));
  // The walls: the log law for W1, k and e fixed by the k-e wall functions, the normal stresses
  // at their fractions of k by the model's.
  auto wall = [&](const char* name, const char* type, int row) {
    run.patch(name, type, {.iyf = row, .iyl = row});
    run.coval(name, "W1", tlpx2, 0.0f);
    run.coval(name, "KE", fixval, tlpx2);
    run.coval(name, "EP", fixval, tlpx2);
    run.coval(name, "H1", tlpx2, 0.0f);
    for (const char* v : {"U2RS", "V2RS", "W2RS"}) run.coval(name, v, tlpx1, tlpx1);
  };
  // The wall reflection of the pressure strain, each half towards its own wall.
  auto damping = [&](const char* name, int first, int last) {
    run.patch(name, "VOLUME", {.iyf = first, .iyl = last});
    for (const char* v : {"U2RS", "V2RS", "W2RS", "VWRS"}) run.coval(name, v, fixflu, tlpx1);
  };
  wall("WALLS", "SWALL", 1);
  if (half) {
    damping("WDMPS", 1, ny);
    // The centre plane: v'w' linked to 0 over half a cell.
    run.patch("SMPLN", "NORTH", {.iyf = ny, .iyl = ny});
    run.coval("SMPLN", "VWRS", tlpx1, 0.0f);
  } else {
    wall("WALLN", "NWALL", ny);
    damping("WDMPS", 1, ny / 2);
    damping("WDMPN", ny / 2 + 1, ny);
  }
  return file;
}

}  // namespace braxo::testing_support
