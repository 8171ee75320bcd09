// Case kit: body-fitted cases and their grid files.
#include "support/body_fitted_cases.hpp"

#include <cmath>
#include <cstdio>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

std::string grid_file(int nx, int ny, int nz, const CornerFunction& corner) {
  std::string text;
  char field[32];
  std::snprintf(field, sizeof field, "%5d%5d%5d\n", nx + 1, ny + 1, nz + 1);
  text += field;
  for (int k = 1; k <= nz + 1; ++k)
    for (int c = 0; c < 3; ++c) {
      int n = 0;
      for (int i = 1; i <= nx + 1; ++i)
        for (int j = 1; j <= ny + 1; ++j) {
          std::snprintf(field, sizeof field, "%13.6E", corner(i, j, k)[static_cast<size_t>(c)]);
          text += field;
          if (++n % 5 == 0) text += "\n";
        }
      if (n % 5 != 0) text += "\n";
    }
  return text;
}

std::string grid_file_along(std::string_view axes, int nx, int ny, int nz,
                            const CornerFunction& corner) {
  std::array<std::size_t, 3> to{};  // to[a]: the new axis of old axis a
  for (std::size_t a = 0; a < 3; ++a) to[a] = std::string_view("XYZ").find(axes.at(a));
  const std::array<int, 3> counts{nx, ny, nz};
  std::array<int, 3> turned{};
  for (std::size_t a = 0; a < 3; ++a) turned[to[a]] = counts[a];
  return grid_file(turned[0], turned[1], turned[2], [&](int i, int j, int k) {
    const std::array<int, 3> index{i, j, k};
    const std::array<double, 3> at = corner(index[to[0]], index[to[1]], index[to[2]]);
    std::array<double, 3> out{};
    for (std::size_t a = 0; a < 3; ++a) out[to[a]] = at[a];
    return out;
  });
}

namespace {
constexpr double kPi = 3.14159265358979323846;

// UCRT and VCRT stored as variables 16 and 17 (past the enthalpies), filled after every sweep's
// pressure correction (NCRT 1).
void cartesian_velocities(BrxdatRun& run) {
  run.set("NPHI", 17).set("NCRT", 1);
  run.variable(16, "UCRT").set("ISLN", 2).set("IPRN", 14);
  run.variable(17, "VCRT").set("ISLN", 2).set("IPRN", 14);
}
}

BrxdatFile bfc_cavity(int n, double degrees) {
  BrxdatFile file = lid_cavity(n);
  BrxdatRun& run = file.run(1);
  char title[41];
  std::snprintf(title, sizeof title, "Lid cavity, Re 100, grid turned %g deg", degrees);
  run.title(title);
  // IOPTN negative keeps the body-fitted switch.
  run.set("IOPTN", -6).set("BFC", true).set("NONORT", true);
  cartesian_velocities(run);
  return file;
}

CaseFiles bfc_cavity_files(int n, double degrees, std::string_view axes) {
  const double t = degrees * kPi / 180.0, c = std::cos(t), s = std::sin(t);
  return {{"xyz", grid_file_along(axes, n, n, 1, [=](int i, int j, int k) {
             const double x = double(i - 1) / n, y = double(j - 1) / n;
             return std::array<double, 3>{c * x - s * y, s * x + c * y, double(k - 1)};
           })}};
}

BrxdatFile gbfs_cavity(int n, double degrees) {
  BrxdatFile file = lid_cavity(n);
  BrxdatRun& run = file.run(1);
  run.title("Lid cavity, Re 100, collocated grid");
  // IOPTN negative keeps the body-fitted switch; the collocated method is special setting 64.
  run.set("IOPTN", -6).set("BFC", true).set_word("LSG", 64, true);
  // The Cartesian components are the solved velocities, U1 and V1 only carry the face
  // velocities the method corrects; UCRT and VCRT hold the cell-centre Cartesian velocities.
  run.set("NPHI", 19);
  run.variable(16, "UCRT").set("ISLN", 2).set("IPRN", 14);
  run.variable(17, "VCRT").set("ISLN", 2).set("IPRN", 14);
  for (int v : {18, 19}) {
    run.variable(v, v == 18 ? "UC1" : "VC1").set("ISLN", 6).set("LITER", 10).set("PRNDTL", 1.0)
        .set("IPRN", 14).set("ITERMS", 3 * 5 * 7 * 11);  // convection, diffusion, transient; phase 1
  }
  // The lid moves along its own line, turned with the grid.
  const double t = degrees * kPi / 180.0;
  run.coval("LID", "UC1", 1.0f, static_cast<float>(std::cos(t)));
  run.coval("LID", "VC1", 1.0f, static_cast<float>(std::sin(t)));
  for (const char* wall : {"BOTTOM", "LEFT", "RIGHT"})
    for (const char* v : {"UC1", "VC1"}) run.coval(wall, v, 1.0f, 0.0f);
  return file;
}

BrxdatFile bfc_channel(int nx, int ny, double degrees) {
  BrxdatFile file = plane_channel(nx, ny);
  BrxdatRun& run = file.run(1);
  char title[41];
  std::snprintf(title, sizeof title, "Plane channel, grid sheared %g deg", degrees);
  run.title(title);
  run.set("IOPTN", -6).set("BFC", true).set("NONORT", true);
  cartesian_velocities(run);
  // The inflow by its Cartesian velocity (0.1, 0): the library turns it into the mass flux through
  // each tilted inlet face and the resolutes along the grid lines; its inlet density is BFCA.
  for (const char* v : {"R1", "U1", "V1"}) run.remove_covals("INLET", v);
  run.rename_patch("INLET", "BFCIN");
  run.set("USEGRX", true).set("NAMTLX", "NONE").set_word("RSG", 42, 1.0);
  const float tlpx3 = run.get_real("TLPX3");
  run.coval("BFCIN", "R1", run.get_real("FIXFLU"), tlpx3);
  run.coval("BFCIN", "U1", 0.0f, tlpx3);
  run.coval("BFCIN", "V1", 0.0f, tlpx3);
  run.coval("BFCIN", "UCRT", 0.0f, 0.1f);
  run.coval("BFCIN", "VCRT", 0.0f, 0.0f);
  // The pressure correction added whole diverges once the cross lines lean by more than some
  // 20 degrees (the dropped cross terms of the correction grow with the lean); seven tenths of it
  // settle the 30-degree run in about as many sweeps as the plain channel's.
  run.variable("P1").set("DTFALS", -0.7);
  return file;
}

CaseFiles bfc_channel_files(int nx, int ny, double degrees, bool mirrored) {
  const double t = std::tan(degrees * kPi / 180.0);
  return {{"xyz", grid_file(nx, ny, 1, [=](int i, int j, int k) {
             const double y = 0.1 * double(j - 1) / ny;
             return std::array<double, 3>{2.0 * double(i - 1) / nx + y * t, mirrored ? -y : y,
                                          double(k - 1)};
           })}};
}

CaseFiles wavy_cavity_files(int n, double amplitude) {
  return {{"xyz", grid_file(n, n, 1, [=](int i, int j, int k) {
             const double x = double(i - 1) / n, y = double(j - 1) / n;
             return std::array<double, 3>{
                 x + amplitude * std::sin(kPi * x) * std::sin(2.0 * kPi * y),
                 y + amplitude * std::sin(2.0 * kPi * x) * std::sin(kPi * y), double(k - 1)};
           })}};
}

BrxdatFile bfc_annulus(int nx, int ny) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Annulus: conduction and Couette flow", nx, ny, 1);
  run.set("IOPTN", -6).set("BFC", true).set("NONORT", true).set("XCYCLE", true);
  run.xcyclic_offsets({1.0f});
  // The symmetric formulation: its own-direction neighbours turn with the grid lines, which gives
  // a circular flow its viscous term -u/r^2 (the general one takes them unturned here).
  run.set("SYMBFC", true);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 0.1).set("RESFAC", 1.0e-2);
  flow_variables(run, 0.2);
  // Conduction only (diffusion of a first-phase variable, 5 * 11; the built-in source would ask
  // for the velocity derivatives of the dissipation), k = rho nu / Pr = 1.
  temperature(run, 0.1, 55);
  cartesian_velocities(run);
  run.patch("INNER", "SWALL", {.ixl = nx});
  run.patch("OUTER", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny});
  run.coval("INNER", "H1", 1.0f, 1.0f);
  run.coval("OUTER", "H1", 1.0f, 0.0f);
  run.coval("INNER", "U1", 1.0f, 1.0f);
  run.coval("OUTER", "U1", 1.0f, 0.0f);
  return file;
}

CaseFiles bfc_annulus_files(int nx, int ny) {
  return {{"xyz", grid_file(nx, ny, 1, [=](int i, int j, int k) {
             const double t = -2.0 * kPi * (i - 1) / nx, r = 1.0 + double(j - 1) / ny;
             return std::array<double, 3>{r * std::cos(t), r * std::sin(t), double(k - 1)};
           })}};
}

BrxdatFile bfc_couette(int ny, bool swirl) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Circular Couette flow, axisymmetric", 1, ny, 1);
  // The symmetric formulation stores the cells' own surface areas: the wedge's faces grow with
  // the radius, which the plain Cartesian areas of a one-cell x direction would not show.
  run.set("IOPTN", -6).set("BFC", true).set("SYMBFC", true);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("LSWEEP", 2000).set("RHO1", 1.0).set("ENUL", 0.1).set("RESFAC", 1.0e-5);
  // The swirl alone: no radial or axial flow, so no pressure; V1 is stored (at rest) because a
  // body-fitted run keeps the velocity of every direction of more than one cell.
  run.set("NPHI", 5);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 20).set("DTFALS", 1.0).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 2).set("IPRN", 14);
  run.patch("INNER", "SWALL", {});
  run.patch("OUTER", "NWALL", {.iyf = ny, .iyl = ny});
  run.coval("INNER", "U1", 1.0f, 1.0f);
  run.coval("OUTER", "U1", 1.0f, 0.0f);
  if (swirl) {
    run.patch("SWIRL", "CELL", {.iyl = ny});
    run.coval("SWIRL", "U1", run.get_real("FIXFLU"), run.get_real("TLPX"));
  }
  return file;
}

CaseFiles bfc_couette_files(int ny) {
  const double half = std::tan(0.005);
  return {{"xyz", grid_file(1, ny, 1, [=](int i, int j, int k) {
             const double r = 1.0 + double(j - 1) / ny;
             return std::array<double, 3>{(i == 1 ? -half : half) * r, r, double(k - 1)};
           })}};
}

BrxdatFile ccv_bend(int nx, int ny, bool cartesian) {
  BrxdatFile file;
  // The channel's inlet, fixed-pressure outlet and walls, bent round: mass flux and mean speed 1.
  BrxdatRun& run = channel_flow(file, cartesian ? "180 deg bend, Re 10, CCV"
                                                : "180 deg bend, Re 10, staggered",
                                nx, ny, 1.0f, 1.0f);
  run.rename_patch("LOWER", "INNER").rename_patch("UPPER", "OUTER");
  run.set("IOPTN", -6).set("BFC", true);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", 0.1).set("RESFAC", 1.0e-3);
  const float fixflu = run.get_real("FIXFLU");
  if (!cartesian) return file;
  run.set("CCV", true);
  run.set("NPHI", 17);
  // The cell-centred components are not corrected after the pressure correction on a
  // body-fitted grid: each sweep's pressure correction is rebuilt from momentum equations that
  // have not seen the last one, so the pressure takes 0.3 of it (added whole the run diverges
  // within 20 sweeps), and the components are held back by a false time step of some 0.2 of
  // their own diagonal.
  run.variable("P1").set("DTFALS", -0.3);
  for (int v : {16, 17}) {
    run.variable(v, v == 16 ? "UC1" : "VC1").set("ISLN", 6).set("LITER", 10).set("PRNDTL", 1.0)
        .set("DTFALS", 0.02).set("IPRN", 14).set("ITERMS", 3 * 5 * 7 * 11);
  }
  // The inflow's Cartesian velocity: the bend runs clockwise from the positive x axis.
  run.coval("INLET", "UC1", 0.0f, 0.0f);
  run.coval("INLET", "VC1", 0.0f, -1.0f);
  run.coval("OUTLET", "UC1", 0.0f, 0.0f);
  run.coval("OUTLET", "VC1", 0.0f, 0.0f);
  const float tlpx = run.get_real("TLPX"), tlpx9 = run.get_real("TLPX9");
  for (const char* wall : {"INNER", "OUTER"})
    for (const char* v : {"UC1", "VC1"}) run.coval(wall, v, 1.0f, tlpx);
  // The pressure force of the Cartesian components, last of their patches: the momentum
  // interpolation takes every source before it.
  run.patch("DPDC", "CELL", {.ixl = nx, .iyl = ny});
  for (const char* v : {"UC1", "VC1"}) run.coval("DPDC", v, fixflu, tlpx9);
  return file;
}

CaseFiles ccv_bend_files(int nx, int ny, bool mirrored, int collapsed) {
  return {{"xyz", grid_file(nx, ny, 1, [=](int i, int j, int k) {
             const int line = i == collapsed ? i + 1 : i;
             const double t = (mirrored ? kPi : -kPi) * (line - 1) / nx;
             const double r = 1.0 + double(j - 1) / ny;
             return std::array<double, 3>{r * std::cos(t), r * std::sin(t), double(k - 1)};
           })}};
}

void hold_h1_columns(BrxdatRun& run, int n) {
  const float fixval = run.get_real("FIXVAL");
  run.patch("HOT", "VOLUME", {.iyl = n});
  run.patch("COLD", "VOLUME", {.ixf = n, .ixl = n, .iyl = n});
  run.coval("HOT", "H1", fixval, 1.0f);
  run.coval("COLD", "H1", fixval, 0.0f);
}

}  // namespace braxo::testing_support
