// The cut-cell cylinder as the case kit composes it.
#include "support/cylinder_cutcell_case.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "support/fine_grid_cases.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kPrps = 17;            // the material-index variable
constexpr int kCylinderObject = 1;   // facetdat number of the cylinder
constexpr float kSolid = 198.0f;     // a solid material index (at least SOLPRP)

// The growth factor g of n cells whose sizes h g, h g^2, ... h g^n fill `length`.
double growth_factor(double h, int n, double length) {
  double lo = 1.0, hi = 3.0;
  for (int k = 0; k < 80; ++k) {
    const double g = 0.5 * (lo + hi);
    (h * (std::pow(g, n + 1) - g) / (g - 1.0) > length ? hi : lo) = g;
  }
  return 0.5 * (lo + hi);
}

// The sizes, outwards from the box, of the fewest cells growing from h by at most `growth` that
// fill `length`.
std::vector<double> graded_sizes(double h, double length, double growth) {
  int n = 1;
  while (n * h < length && growth_factor(h, n, length) > growth) ++n;
  const double g = growth_factor(h, n, length);
  std::vector<double> sizes;
  double size = h;
  for (int i = 0; i < n; ++i) sizes.push_back(size *= g);
  return sizes;
}

// Faces from 0 to `total`: graded cells up to the box low .. high of `fine` square cells of h,
// graded cells beyond it. The last face is `total` exactly.
std::vector<double> axis_faces(double low, int fine, double h, double total, double growth) {
  const std::vector<double> before = graded_sizes(h, low, growth);
  const std::vector<double> after = graded_sizes(h, total - low - fine * h, growth);
  std::vector<double> faces = {0.0};
  for (auto s = before.rbegin(); s != before.rend(); ++s) faces.push_back(faces.back() + *s);
  faces.back() = low;
  for (int i = 1; i <= fine; ++i) faces.push_back(low + i * h);
  for (const double s : after) faces.push_back(faces.back() + s);
  faces.back() = total;
  return faces;
}

}  // namespace

CylinderFaces cylinder_faces(const CylinderGrid& grid) {
  const int n = grid.per_diameter;
  const double h = 1.0 / n, yc = 0.5 * kCylinderHeight;
  // The box: cells -n .. 7n/2 along x and -n .. n along y about the centre's cell.
  const double x_low = kCylinderUpstream - (n + 0.5) * h, y_low = yc - (n + 0.5) * h;
  CylinderFaces f;
  f.x = axis_faces(x_low, 9 * n / 2 + 1, h, kCylinderLength, grid.growth);
  f.y = axis_faces(y_low, 2 * n + 1, h, kCylinderHeight, grid.growth);
  const int cells_y = static_cast<int>(f.y.size()) - 1;
  // The cells before the box along x, then n cells of the box up to the centre's.
  f.centre_ix = static_cast<int>(graded_sizes(h, x_low, grid.growth).size()) + n + 1;
  f.centre_iy = (cells_y + 1) / 2;
  return f;
}

BrxdatFile cylinder_cutcell(const std::vector<double>& re, const CylinderGrid& grid,
                            int sweeps) {
  const CylinderFaces faces = cylinder_faces(grid);
  const int stream = static_cast<int>(faces.x.size()) - 1, across = static_cast<int>(faces.y.size()) - 1;
  const int span = grid.span_cells;
  const bool along_z = grid.stream_along_z;
  const int nx = along_z ? span : stream, ny = across, nz = along_z ? stream : span;
  const char* stream_velocity = along_z ? "W1" : "U1";
  const char* span_velocity = along_z ? "U1" : "W1";
  BrxdatFile file;
  for (const double reynolds : re) {
    const std::string title = "Cut-cell cylinder, Re " + std::to_string(std::lround(reynolds)) +
                              ", D/h " + std::to_string(grid.per_diameter);
    BrxdatRun& run = steady_run(file, title.c_str(), nx, ny, nz);
    run.set("XULAST", along_z ? 1.0 : kCylinderLength).set("YVLAST", kCylinderHeight);
    run.set("ZWLAST", along_z ? kCylinderLength : 1.0);
    run.fractions(along_z ? 'Z' : 'X', fractions_of_faces(faces.x));
    run.fractions('Y', fractions_of_faces(faces.y));
    // Unit diameter, speed and density: the kinematic viscosity is 1/Re.
    run.set("LSWEEP", sweeps).set("RHO1", 1.0).set("ENUL", 1.0 / reynolds);
    // A false time step of 0.3 s, six cell-crossing times of the square cells at D/h 20: with
    // 1 s the second-order convection diverges; 0.1 s takes twice the sweeps.
    flow_variables(run, 0.3);
    // Over several cells along the span the velocity along it is solved as the others.
    if (nz > 1) run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.3).set("IPRN", 14);
    run.set("NPHI", kPrps).set("PRPS", kPrps);
    run.variable(stream_velocity).set("FIINIT", 1.0);
    run.variable(9, "R1");
    run.variable(kPrps, "PRPS").set("ISLN", 2);
    // Cut cells: every such run is a fine-grid run, a library routine.
    run.set("SEGMAL", true).set("USEGRX", true).set("NAMTLX", "NONE");
    const float fixflu = run.get_real("FIXFLU");
    PatchExtent inlet{.ixl = along_z ? nx : 1, .iyl = ny, .izl = along_z ? 1 : nz};
    PatchExtent outlet{.ixf = along_z ? 1 : nx, .ixl = nx, .iyl = ny, .izf = along_z ? nz : 1, .izl = nz};
    run.patch("INLET", along_z ? "LOW" : "WEST", inlet);
    run.patch("OUTLET", along_z ? "HIGH" : "EAST", outlet);
    run.coval("INLET", "R1", fixflu, 1.0f);
    run.coval("INLET", stream_velocity, 0.0f, 1.0f);
    run.coval("INLET", "V1", 0.0f, 0.0f);
    if (nz > 1) run.coval("INLET", span_velocity, 0.0f, 0.0f);
    run.coval("OUTLET", "R1", 1000.0f, 0.0f);
    run.coval("OUTLET", stream_velocity, 0.0f, 0.0f);
    run.coval("OUTLET", "V1", 0.0f, 0.0f);
    if (nz > 1) run.coval("OUTLET", span_velocity, 0.0f, 0.0f);
    // Residual references from the inflow (per metre of span): 2.5E-5 of the volume U H = 40 m3/s
    // (P1's residual sum is a volume flow), 5E-4 of the momentum rho U^2 H = 40 N. The linear
    // solvers iterate until the summed residual falls below them. With the deferred correction of
    // the second-order scheme the summed residuals stall at a few times these references (and at a
    // few times any larger ones), so the run makes its LSWEEP sweeps by design: L/D and Cd have
    // settled to 0.6 % by sweep 300 (README).
    run.set("SELREF", false);
    run.variable("P1").set("RESREF", 1.0e-3);
    run.variable("U1").set("RESREF", 2.0e-2);
    run.variable("V1").set("RESREF", 2.0e-2);
    if (nz > 1) run.variable("W1").set("RESREF", 2.0e-2);
    // Upwind convection shortens the eddies by its numerical viscosity (README).
    second_order_velocities(run, nx, ny, nz);
    // The cylinder: a BLOCKAGE object of solid material over the whole grid; its facets say
    // where it is. The first word of an object patch's extent names its facetdat object.
    run.patch("^CYL", "INIVAL", {.ixf = kCylinderObject, .ixl = nx, .iyl = ny, .izl = nz});
    run.named_data("IGESTYPE", "^CYL", 'C', "BLOCKAGE");
    run.coval("^CYL", "PRPS", 0.0f, kSolid);
  }
  return file;
}

double cylinder_centre_x(const CylinderGrid& grid, const CylinderBody& body) {
  return kCylinderUpstream + body.dx / grid.per_diameter;
}
double cylinder_centre_y(const CylinderGrid& grid, const CylinderBody& body) {
  return 0.5 * kCylinderHeight + body.dy / grid.per_diameter;
}

CaseFiles cylinder_cutcell_files() { return cylinder_cutcell_files({}, {}); }

CaseFiles cylinder_cutcell_files(const CylinderGrid& grid, const CylinderBody& body) {
  const double xc = cylinder_centre_x(grid, body), yc = cylinder_centre_y(grid, body), r = 0.5;
  const int n = body.sides;
  // A point at angle t on the circle, p along the span; laid with the stream along z the stream
  // and span directions change places, which turns the facets inside out unless their corners
  // are taken the other way round.
  const bool along_z = grid.stream_along_z;
  const auto at = [&](double t, float p) {
    const auto s = static_cast<float>(xc + r * std::cos(t)), a = static_cast<float>(yc + r * std::sin(t));
    return along_z ? FacetPoint{p, a, s} : FacetPoint{s, a, p};
  };
  const auto facet = [&](FacetPoint a, FacetPoint b, FacetPoint c, FacetPoint d) {
    if (!along_z) return Facet{a, b, c, d};
    return c == d ? Facet{a, c, b, b} : Facet{a, d, c, b};  // a triangle keeps its last corner twice
  };
  const float p0 = 0.0f, p1 = 1.0f;
  std::vector<Facet> facets;
  // Side faces of the prism, counter-clockwise; a face from corner a to corner b lists a, b on
  // the low end, then b, a on the high end, so that its normal points outwards.
  for (int k = 0; k < n; ++k) {
    const double ta = 2.0 * std::numbers::pi * (k + body.phase) / n;
    const double tb = 2.0 * std::numbers::pi * (k + 1 + body.phase) / n;
    facets.push_back(facet(at(ta, p0), at(tb, p0), at(tb, p1), at(ta, p1)));
  }
  // The end faces: triangles about the axis (a triangle repeats its last corner).
  const FacetPoint low = along_z ? FacetPoint{p0, static_cast<float>(yc), static_cast<float>(xc)}
                                 : FacetPoint{static_cast<float>(xc), static_cast<float>(yc), p0};
  FacetPoint high = low;
  high[along_z ? 0 : 2] = p1;
  for (int k = 0; body.caps && k < n; ++k) {
    const double ta = 2.0 * std::numbers::pi * (k + body.phase) / n;
    const double tb = 2.0 * std::numbers::pi * (k + 1 + body.phase) / n;
    facets.push_back(facet(low, at(tb, p0), at(ta, p0), at(ta, p0)));
    facets.push_back(facet(high, at(ta, p1), at(tb, p1), at(tb, p1)));
  }
  const auto lo = [&](double c) { return static_cast<float>(c - r); };
  const auto hi = [&](double c) { return static_cast<float>(c + r); };
  const std::array<float, 6> box = along_z ? std::array<float, 6>{p0, p1, lo(yc), hi(yc), lo(xc), hi(xc)}
                                           : std::array<float, 6>{lo(xc), hi(xc), lo(yc), hi(yc), p0, p1};
  return {{"facetdat", facetdat_section(kCylinderObject, 7, box, facets)}};
}

namespace {

// The staggered fields of a run on the cylinder's grid: U1 on east faces, V1 on north faces,
// P1 at the centres.
class StaggeredFields {
 public:
  StaggeredFields(const CaseResult& r, const CylinderFaces& f, const CylinderGrid& grid)
      : f_(f), u_(r.fields.at(grid.stream_along_z ? "W1" : "U1")), v_(r.fields.at("V1")),
        p_(r.fields.at("P1")) {
    // The section in the middle of the span: stream index ix, across iy.
    const int middle = (grid.span_cells + 1) / 2;
    const int nxny = r.nx * r.ny;
    if (grid.stream_along_z) {
      base_ = (middle - 1) * r.ny, stream_step_ = nxny, across_step_ = 1;
    } else {
      base_ = (middle - 1) * nxny, stream_step_ = r.ny, across_step_ = 1;
    }
  }
  double u(int ix, int iy) const { return u_[index(ix, iy)]; }
  double v(int ix, int iy) const { return v_[index(ix, iy)]; }
  double p(int ix, int iy) const { return p_[index(ix, iy)]; }
  double xf(int i) const { return f_.x[static_cast<size_t>(i)]; }  // east face of cell i
  double yf(int i) const { return f_.y[static_cast<size_t>(i)]; }
  double xc(int i) const { return 0.5 * (xf(i - 1) + xf(i)); }
  double yc(int i) const { return 0.5 * (yf(i - 1) + yf(i)); }

 private:
  size_t index(int ix, int iy) const {
    return static_cast<size_t>(base_ + (ix - 1) * stream_step_ + (iy - 1) * across_step_);
  }
  const CylinderFaces& f_;
  const std::vector<float>&u_, &v_, &p_;
  int base_ = 0, stream_step_ = 1, across_step_ = 1;
};

// U1 at east face ix on the line y = yc, which crosses row `row`: the quadratic through that
// row and the rows either side, the three nearest the line, exact for a profile symmetric about
// the line to second order.
double centre_line_u(const StaggeredFields& s, int ix, int row, double yc) {
  double u = 0.0;
  for (int a = row - 1; a <= row + 1; ++a) {
    double w = s.u(ix, a);
    for (int b = row - 1; b <= row + 1; ++b)
      if (b != a) w *= (yc - s.yc(b)) / (s.yc(a) - s.yc(b));
    u += w;
  }
  return u;
}

// Where U1 on the centre line turns positive again behind the body, in diameters from its rear.
double recirculation_length(const StaggeredFields& s, const CylinderFaces& f, double xc, double yc) {
  const double rear = xc + 0.5;
  int row = f.centre_iy;
  while (s.yf(row) < yc) ++row;
  while (s.yf(row - 1) > yc) --row;
  bool reversed = false;
  double before = 0.0;
  for (int ix = f.centre_ix; ix + 1 < static_cast<int>(f.x.size()); ++ix) {
    const double u = centre_line_u(s, ix, row, yc);
    if (s.xf(ix) > rear) {
      if (u < 0.0) reversed = true;
      if (reversed && u >= 0.0) return s.xf(ix - 1) + (s.xf(ix) - s.xf(ix - 1)) * (-before) / (u - before) - rear;
    }
    before = u;
  }
  return 0.0;
}

// The force per unit span along x (drag) or y (lift), from the momentum balance of the rectangle
// of square cells that reaches `side` cells beyond the centre's cell upstream and to each side
// and `behind` cells downstream: what flows in through its faces (momentum, pressure, viscous
// stress) is the force on the body. Values between staggered positions are the means of the
// nearest ones.
struct Force {
  double drag = 0.0, lift = 0.0;
};
Force momentum_balance(const StaggeredFields& s, const CylinderFaces& f, int side, int behind,
                       double nu) {
  const int west = f.centre_ix - side - 1, east = f.centre_ix + behind;
  const int south = f.centre_iy - side - 1, north = f.centre_iy + side;
  Force force;
  // West (+) and east (-) faces: x momentum u^2 + p - 2 nu du/dx, y momentum u v - nu (dv/dx +
  // du/dy).
  for (const auto& [i, sign] : {std::pair{west, 1.0}, std::pair{east, -1.0}}) {
    for (int iy = south + 1; iy <= north; ++iy) {
      const double u = s.u(i, iy), p = 0.5 * (s.p(i, iy) + s.p(i + 1, iy));
      const double dudx = (s.u(i + 1, iy) - s.u(i - 1, iy)) / (s.xf(i + 1) - s.xf(i - 1));
      const double v = 0.25 * (s.v(i, iy - 1) + s.v(i, iy) + s.v(i + 1, iy - 1) + s.v(i + 1, iy));
      const double dvdx = 0.5 * (s.v(i + 1, iy - 1) + s.v(i + 1, iy) - s.v(i, iy - 1) -
                                 s.v(i, iy)) / (s.xc(i + 1) - s.xc(i));
      const double dudy = (s.u(i, iy + 1) - s.u(i, iy - 1)) / (s.yc(iy + 1) - s.yc(iy - 1));
      const double dy = s.yf(iy) - s.yf(iy - 1);
      force.drag += sign * (u * u + p - 2.0 * nu * dudx) * dy;
      force.lift += sign * (u * v - nu * (dvdx + dudy)) * dy;
    }
  }
  // South (+) and north (-) faces: x momentum u v - nu (du/dy + dv/dx), y momentum v^2 + p -
  // 2 nu dv/dy.
  for (const auto& [j, sign] : {std::pair{south, 1.0}, std::pair{north, -1.0}}) {
    for (int ix = west + 1; ix <= east; ++ix) {
      const double u =
          0.25 * (s.u(ix - 1, j) + s.u(ix, j) + s.u(ix - 1, j + 1) + s.u(ix, j + 1));
      const double dudy = 0.5 * (s.u(ix - 1, j + 1) - s.u(ix - 1, j) + s.u(ix, j + 1) -
                                 s.u(ix, j)) / (s.yc(j + 1) - s.yc(j));
      const double dvdx = (s.v(ix + 1, j) - s.v(ix - 1, j)) / (s.xc(ix + 1) - s.xc(ix - 1));
      const double v = s.v(ix, j), p = 0.5 * (s.p(ix, j) + s.p(ix, j + 1));
      const double dvdy = (s.v(ix, j + 1) - s.v(ix, j - 1)) / (s.yf(j + 1) - s.yf(j - 1));
      const double dx = s.xf(ix) - s.xf(ix - 1);
      force.drag += sign * (u * v - nu * (dudy + dvdx)) * dx;
      force.lift += sign * (v * v + p - 2.0 * nu * dvdy) * dx;
    }
  }
  return force;
}

}  // namespace

CylinderWake cylinder_wake(const CaseResult& r, const CylinderGrid& grid, const CylinderBody& body,
                           double re) {
  const CylinderFaces f = cylinder_faces(grid);
  const StaggeredFields s(r, f, grid);
  const int n = grid.per_diameter;
  CylinderWake w;
  w.length = recirculation_length(s, f, cylinder_centre_x(grid, body), cylinder_centre_y(grid, body));
  const Force outer = momentum_balance(s, f, n, 3 * n, 1.0 / re);
  const Force inner = momentum_balance(s, f, 3 * n / 4, 2 * n, 1.0 / re);
  // Per unit span of a body of unit diameter in a stream of unit speed and density.
  w.cd = 2.0 * outer.drag;
  w.cl = 2.0 * outer.lift;
  w.cd_inner = 2.0 * inner.drag;
  return w;
}

}  // namespace braxo::testing_support
