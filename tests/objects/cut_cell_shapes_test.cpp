// Cut-cell geometry of whole shapes against exact values: a tilted plane (cell by cell against
// the exact clipping of each cell), a faceted sphere (total solid volume, sections and cut area
// with their order of convergence), 64-gon prisms along each axis and in a one-cell-thick run,
// and every cell a surface crosses registered, however little of it the body takes (a flat face
// a quarter of a cell into a row, the caps of a cylinder).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "objects/cut_cell_geometry_case.hpp"
#include "objects/object_startup.hpp"

namespace braxo::testing_support {
namespace {

const double kPi = std::acos(-1.0);

// The half-space a.p <= d (a > 0 componentwise) clipped by boxes: volume, face areas and the cut
// area by the corner sums (inclusion-exclusion over the box corners).
struct HalfSpace {
  double a[3], d;
  // Sum over the box corners c of (-1)^(high coordinates of c) * max(0, d - a.c)^power.
  double corner_sum(const double* lo, const double* hi, int power) const {
    double s = 0;
    for (int c = 0; c < 8; ++c) {
      double e = d;
      int sign = 1;
      for (int q = 0; q < 3; ++q) {
        const bool up = (c >> q) & 1;
        e -= a[q] * (up ? hi[q] : lo[q]);
        if (up) sign = -sign;
      }
      if (e > 0) s += sign * std::pow(e, power);
    }
    return s;
  }
  // Volume of {p in [lo, hi] : a.p <= d}.
  double volume(const double* lo, const double* hi) const {
    return corner_sum(lo, hi, 3) / (6 * a[0] * a[1] * a[2]);
  }
  // Cut area: |a| times the derivative of the volume in d.
  double cut_area(const double* lo, const double* hi) const {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * corner_sum(lo, hi, 2) /
           (2 * a[0] * a[1] * a[2]);
  }
  // Area of the face of the box normal to axis q at coordinate x inside the half-space.
  double face_area(int q, double x, const double* lo, const double* hi) const {
    const int u = (q + 1) % 3, v = (q + 2) % 3;
    const double e0 = d - a[q] * x;
    double s = 0;
    for (int c = 0; c < 4; ++c) {
      const bool uu = c & 1, vv = (c >> 1) & 1;
      const double e = e0 - a[u] * (uu ? hi[u] : lo[u]) - a[v] * (vv ? hi[v] : lo[v]);
      if (e > 0) s += ((uu != vv) ? -1 : 1) * e * e;
    }
    return s / (2 * a[u] * a[v]);
  }
};

// The solid side x + 2y + 3z >= 2.9 of the unit cube: a hexahedron whose low face lies in the
// plane and whose other faces lie outside the grid.
std::vector<Quad> tilted_solid() {
  const double n[3] = {1 / std::sqrt(14.0), 2 / std::sqrt(14.0), 3 / std::sqrt(14.0)};
  const double u[3] = {2 / std::sqrt(5.0), -1 / std::sqrt(5.0), 0};
  const double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  const double p0[3] = {2.9 / 14, 5.8 / 14, 8.7 / 14};  // on the plane
  std::array<Point, 8> c;
  // Box order 000 100 110 010 / 001 ...: (u, v, n) take the roles of (x, y, z).
  for (int k = 0; k < 8; ++k) {
    const double su = (k == 1 || k == 2 || k == 5 || k == 6) ? 3 : -3;
    const double sv = (k == 2 || k == 3 || k == 6 || k == 7) ? 3 : -3;
    const double sn = k >= 4 ? 3 : 0;
    for (int q = 0; q < 3; ++q) c[k][q] = p0[q] + su * u[q] + sv * v[q] + sn * n[q];
  }
  return hexahedron_facets(c);
}

using ShapeTest = CutCellGeometry;

TEST_F(ShapeTest, TiltedPlaneCellByCellAgainstExactClipping) {
  const HalfSpace fluid{{1, 2, 3}, 2.9};
  // Stretched by 1.38 from cell to cell (the inverse in y): no crossing lies within 2% of an
  // edge's end, where it would be taken to the end by design.
  for (const double ratio : {1.0, 1.38}) {
    SCOPED_TRACE(ratio);
    TearDown();
    SetUp();
    build(tilted_solid(), cell_widths(8, 1.0, ratio), cell_widths(8, 1.0, 1.0 / ratio),
          cell_widths(8, 1.0, ratio));
    double solid = 0;
    int32_t cut = 0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const double lo[3] = {xf_[ix - 1], yf_[iy - 1], zf_[iz - 1]};
          const double hi[3] = {xf_[ix], yf_[iy], zf_[iz]};
          const double vol = volume(ix, iy, iz);
          const double vf = fluid.volume(lo, hi);
          const int32_t r = record(ix, iy, iz);
          if (r == 0) {
            // Not cut: wholly solid or wholly fluid as its centre says, to the classification's
            // 0.001 of the cell.
            const double vs = centre_solid(ix, iy, iz) ? vol : 0.0;
            EXPECT_NEAR(vol - vf, vs, 1.0e-3 * vol) << ix << " " << iy << " " << iz;
            solid += vs;
            continue;
          }
          ++cut;
          EXPECT_NEAR(F[r + 22], vf, 1.0e-3 * vol) << ix << " " << iy << " " << iz;
          EXPECT_NEAR(F[r + 44], vol - vf, 1.0e-3 * vol);
          solid += F[r + 44];
          const double fa[6] = {fluid.face_area(1, hi[1], lo, hi), fluid.face_area(1, lo[1], lo, hi),
                                fluid.face_area(0, hi[0], lo, hi), fluid.face_area(0, lo[0], lo, hi),
                                fluid.face_area(2, hi[2], lo, hi), fluid.face_area(2, lo[2], lo, hi)};
          const double area[6] = {(hi[0] - lo[0]) * (hi[2] - lo[2]), (hi[0] - lo[0]) * (hi[2] - lo[2]),
                                  (hi[1] - lo[1]) * (hi[2] - lo[2]), (hi[1] - lo[1]) * (hi[2] - lo[2]),
                                  (hi[0] - lo[0]) * (hi[1] - lo[1]), (hi[0] - lo[0]) * (hi[1] - lo[1])};
          for (int f = 0; f < 6; ++f) {
            EXPECT_NEAR(F[r + 13 + f], fa[f], 1.0e-3 * area[f]) << "face " << f + 1;
            EXPECT_NEAR(F[r + 38 + f], area[f] - fa[f], 1.0e-3 * area[f]);
          }
          const double cut_area = fluid.cut_area(lo, hi);
          const double biggest = *std::max_element(area, area + 6);
          EXPECT_NEAR(F[r + 10], cut_area, 1.0e-3 * biggest);
          // The area vector along the plane's normal, pointing from the fluid into the solid... as
          // the faces' differences say.
          const double len = std::sqrt(14.0);
          const double expect[3] = {-cut_area / len, -2 * cut_area / len, -3 * cut_area / len};
          for (int q = 0; q < 3; ++q) EXPECT_NEAR(F[r + 19 + q], expect[q], 1.0e-3 * biggest);
        }
    const double exact = 1.0 - fluid.volume(std::array<double, 3>{0, 0, 0}.data(),
                                            std::array<double, 3>{1, 1, 1}.data());
    EXPECT_NEAR(solid, exact, 1.0e-4);
    EXPECT_GT(cut, 40);
    const Watertight w = watertight(1.0e-5);
    EXPECT_EQ(w.cut, cut);
    EXPECT_EQ(w.beyond, 0) << "worst " << w.worst;
    check_register();
  }
}

class SphereTest : public CutCellGeometry {
 protected:
  // Solid area of grid plane k normal to axis a: the solid parts of the low faces (W, S, L) of
  // the cells of layer k, whole faces of solid cells.
  double plane_area(int a, int k) const {
    const int low_face[3] = {4, 2, 6};
    double s = 0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t idx[3] = {ix, iy, iz};
          if (idx[a] != k) continue;
          const int32_t r = record(ix, iy, iz);
          const double face = a == 0   ? double(wy_[iy - 1]) * wz_[iz - 1]
                              : a == 1 ? double(wx_[ix - 1]) * wz_[iz - 1]
                                       : double(wx_[ix - 1]) * wy_[iy - 1];
          if (r != 0) s += F[r + 37 + low_face[a]];
          else if (centre_solid(ix, iy, iz)) s += face;
        }
    return s;
  }
  double total_cut_area() const {
    double s = 0;
    for (int32_t n = 1; n <= NCUTC[1]; ++n) s += F[PBIDX(1, n) + 10];
    return s;
  }
};

// Latitude-longitude facets 32 x 64 of a sphere of radius 0.3 centred off the nodes of the unit
// cube. The solid volume converges on the polyhedron's own; at h = 1/64 the sections and the
// cut area are near the sphere's. A crossing within 1% of an edge's end is taken to the end, so
// a few cells whose other crossing on a face was taken away lose a sliver of their cut face:
// the cut area falls short by about 4% and some cells miss watertightness by up to a few
// percent of a face.
TEST_F(SphereTest, VolumeSectionsAndCutAreaConverge) {
  const double r = 0.3;
  const Point c{0.5031, 0.4967, 0.5113};
  const std::vector<Quad> facets = sphere_facets(c, r, 32, 64);
  const double poly = polyhedron_volume(facets);
  const double sphere = 4.0 / 3.0 * kPi * r * r * r;
  double error[3];
  const int sizes[3] = {16, 32, 64};
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(sizes[m]);
    TearDown();
    SetUp();
    const std::vector<float> w = cell_widths(sizes[m], 1.0);
    build(facets, w, w, w, {.margin = 0.5 / sizes[m]});
    const double v = solid_volume();
    error[m] = std::fabs(v - poly);
    std::printf("h = 1/%d: solid volume %.6f, polyhedron %.6f, sphere %.6f, cut cells %d\n",
                sizes[m], v, poly, sphere, NCUTC[1]);
    check_register();
    if (sizes[m] != 64) continue;
    EXPECT_NEAR(v, sphere, 0.01 * sphere);
    for (int k = 1; k <= NZ; ++k) {
      const double d = zf_[k - 1] - c[2];
      if (std::fabs(d) > 0.8 * r) continue;
      const double exact = kPi * (r * r - d * d);
      EXPECT_NEAR(plane_area(2, k), exact, 0.02 * exact) << "z plane " << k;
    }
    const double area = total_cut_area(), exact_area = 4 * kPi * r * r;
    std::printf("cut area %.5f against %.5f\n", area, exact_area);
    EXPECT_NEAR(area, exact_area, 0.03 * exact_area);
    const Watertight t = watertight(5.0e-3);
    std::printf("watertight: %d of %d cut cells beyond 5e-3 of a face, worst %.4f\n", t.beyond,
                t.cut, t.worst);
    EXPECT_LT(t.beyond, t.cut / 50);
    EXPECT_LT(t.worst, 0.25);
  }
  const double order = std::log2(error[0] / error[2]) / 2.0;
  std::printf("volume errors %.3g %.3g %.3g, order %.2f\n", error[0], error[1], error[2], order);
  EXPECT_GE(order, 1.5);
}

// A 64-gon prism of radius 0.25 along x, y and z in turn (four cells along its axis, which it
// passes through) and in runs of one cell along its axis (the two-dimensional path: flat caps
// removed, the section taken from the far end plane, the thin edges completed): the solid area
// of a section against the polygon's (N/2) R^2 sin(2 pi/N), falling at second order with h.
TEST_F(SphereTest, PrismSectionsConvergeAtSecondOrder) {
  const int n = 64;
  const double r = 0.25;
  const double exact = n / 2.0 * r * r * std::sin(2 * kPi / n);
  struct Case {
    const char* what;
    int axis;
    bool thin;
  };
  for (const Case& k : {Case{"x", 0, false}, Case{"y", 1, false}, Case{"z", 2, false},
                        Case{"x, one cell", 0, true}, Case{"y, one cell", 1, true},
                        Case{"z, one cell", 2, true}}) {
    SCOPED_TRACE(k.what);
    double error[3];
    const int sizes[3] = {16, 32, 64};
    for (int m = 0; m < 3; ++m) {
      TearDown();
      SetUp();
      const int along = k.thin ? 1 : 4;
      std::vector<float> w[3];
      for (int a = 0; a < 3; ++a) w[a] = cell_widths(a == k.axis ? along : sizes[m], 1.0);
      BuildOptions o{.margin = 0.5 / sizes[m]};
      o.widen[k.axis] = false;
      build(prism_facets(k.axis, 0.5037, 0.4961, r, n, -0.5, 1.5), w[0], w[1], w[2], o);
      const double area = k.thin ? layer_solid_area(k.axis, 1) : plane_area(k.axis, 2);
      error[m] = std::fabs(area - exact);
      const Watertight t = watertight(5.0e-3);
      EXPECT_LT(t.beyond, t.cut / 50 + 1);
      check_register();
    }
    const double order = std::log2(error[0] / error[2]) / 2.0;
    std::printf("prism along %s: section errors %.3g %.3g %.3g of %.5f, order %.2f\n", k.what,
                error[0], error[1], error[2], exact, order);
    EXPECT_GE(order, 1.5);
    EXPECT_LT(error[2], 1.0e-3 * exact);
  }
}

// Whether a cell is cut depends on the surface alone, not on which cell centres the body's
// bounding box holds. A flat blockage face lying a quarter (three quarters) of a cell into a row
// makes each cell of that row a cut cell of fluid fraction 0.75 (0.25), the rows below solid and
// those above whole fluid; in a one-cell-thick run and in three dimensions.
TEST_F(ShapeTest, AFlatFacePartWayIntoARowCutsEveryCellOfIt) {
  const double h = 0.125;
  struct Case {
    double depth;  // how far into row 4 the face lies, in cells
    bool thin;
  };
  for (const Case c : {Case{0.25, true}, Case{0.25, false}, Case{0.75, true}, Case{0.75, false}}) {
    SCOPED_TRACE(::testing::Message() << "face " << c.depth << " h into row 4, "
                                      << (c.thin ? "one cell thick" : "three dimensions"));
    TearDown();
    SetUp();
    const std::vector<float> w = cell_widths(8, 1.0);
    const std::vector<float> wz = c.thin ? std::vector<float>{1.0f} : cell_widths(2, 1.0);
    build(box_facets({-1, -1, -1}, {2, (3 + c.depth) * h, 2}), w, w, wz);
    int32_t cut = 0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t r = record(ix, iy, iz);
          EXPECT_EQ(r != 0, iy == 4) << ix << " " << iy << " " << iz;
          EXPECT_EQ(centre_solid(ix, iy, iz), iy < 4 || (iy == 4 && r == 0 && c.depth > 0.5));
          if (r == 0) continue;
          ++cut;
          EXPECT_NEAR(F[r + 22] / volume(ix, iy, iz), 1.0 - c.depth, 1e-4);
        }
    EXPECT_EQ(cut, NX * NZ) << "one cut cell per column";
    check_register();
  }
}

// The solid share of the square lo..hi that the convex polygon p (counter-clockwise) covers, by
// clipping the square with each of the polygon's edges.
double covered_share(const std::vector<std::array<double, 2>>& p, const double* lo, const double* hi) {
  std::vector<std::array<double, 2>> poly = {{lo[0], lo[1]}, {hi[0], lo[1]}, {hi[0], hi[1]}, {lo[0], hi[1]}};
  for (size_t e = 0; e < p.size() && !poly.empty(); ++e) {
    const auto& a = p[e];
    const auto& b = p[(e + 1) % p.size()];
    auto inside = [&](const std::array<double, 2>& q) {
      return (b[0] - a[0]) * (q[1] - a[1]) - (b[1] - a[1]) * (q[0] - a[0]) >= 0;
    };
    std::vector<std::array<double, 2>> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& s = poly[i];
      const auto& t = poly[(i + 1) % poly.size()];
      if (inside(s)) out.push_back(s);
      if (inside(s) != inside(t)) {
        const double ds = (b[0] - a[0]) * (s[1] - a[1]) - (b[1] - a[1]) * (s[0] - a[0]);
        const double dt = (b[0] - a[0]) * (t[1] - a[1]) - (b[1] - a[1]) * (t[0] - a[0]);
        const double f = ds / (ds - dt);
        out.push_back({s[0] + f * (t[0] - s[0]), s[1] + f * (t[1] - s[1])});
      }
    }
    poly = out;
  }
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& s = poly[i];
    const auto& t = poly[(i + 1) % poly.size()];
    area += 0.5 * (s[0] * t[1] - t[0] * s[1]);
  }
  return area / ((hi[0] - lo[0]) * (hi[1] - lo[1]));
}

// A cylinder of D/h 16 given by 96 facets, a flat facet or a vertex at its extremes, its centre
// at the centre of a cell or off it by 0.3 and 0.45 of a cell. Its flat caps reach 0.4957 of a
// cell into the next rows and columns, short of their centres. Every cell its polygon crosses
// is a cut cell whose fluid share is the exact one, and none other is: 64 of 64 for the
// centred cylinder with a flat facet at its extremes. A cell the polygon takes less than 1E-3 of
// may be left whole (a crossing within 1 % of an edge's end is taken to the end).
TEST_F(ShapeTest, EveryCellACylindersPolygonCrossesIsCut) {
  const int n = 96, per_diameter = 16, cells = 24;
  const double h = 1.0 / per_diameter, r = 0.5;
  struct Case {
    double phase, dx, dy;  // 0.5: a flat facet at the extremes; offsets in cells
    bool thin;
    int crossed;  // the cells the polygon crosses, when known by hand (0: not checked)
  };
  const Case cases[] = {{0.5, 0.0, 0.0, true, 64},   {0.5, 0.0, 0.0, false, 64},
                        {0.0, 0.0, 0.0, true, 64},   {0.5, 0.3, 0.45, true, 0},
                        {0.0, 0.45, 0.3, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "phase " << c.phase << ", offset " << c.dx << ", " << c.dy
                                      << (c.thin ? ", one cell thick" : ", three dimensions"));
    TearDown();
    SetUp();
    const double xc = (cells / 2 - 0.5 + c.dx) * h, yc = (cells / 2 - 0.5 + c.dy) * h;
    const std::vector<float> w = cell_widths(cells, cells * h);
    const std::vector<float> wz = c.thin ? std::vector<float>{1.0f} : cell_widths(2, 1.0);
    build(prism_facets(2, xc, yc, r, n, -0.5, 1.5, c.phase), w, w, wz);
    std::vector<std::array<double, 2>> polygon;
    for (int k = 0; k < n; ++k) {
      const double t = 2 * kPi * (k + c.phase) / n;
      // As facetdat holds them: in single precision.
      polygon.push_back({static_cast<float>(xc + r * std::cos(t)), static_cast<float>(yc + r * std::sin(t))});
    }
    int crossed = 0, registered = 0;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const double lo[2] = {xf_[ix - 1], yf_[iy - 1]}, hi[2] = {xf_[ix], yf_[iy]};
        const double solid = covered_share(polygon, lo, hi);
        const bool crosses = solid > 1e-12 && solid < 1 - 1e-12;
        crossed += crosses;
        for (int32_t iz = 1; iz <= NZ; ++iz) {
          const int32_t rec = record(ix, iy, iz);
          if (rec == 0) {
            EXPECT_TRUE(solid < 1e-3 || solid > 1 - 1e-3) << "not cut: " << ix << " " << iy;
            EXPECT_EQ(centre_solid(ix, iy, iz), solid > 0.5) << ix << " " << iy;
            continue;
          }
          registered += iz == 1;
          EXPECT_TRUE(crosses) << "cut but not crossed: " << ix << " " << iy;
          EXPECT_NEAR(F[rec + 22] / volume(ix, iy, iz), 1 - solid, 0.03) << ix << " " << iy;
        }
      }
    std::printf("%d of the %d cells the polygon crosses are cut cells\n", registered, crossed);
    // The object's size ratio counts the solid parts of every cut cell, those beyond the cells
    // whose centres its box holds too (the caps there are 4 % of the section): 1 over the grid's
    // solid volume, the patch's face word (its IXL as written, 24) asking for a quantity of the
    // whole object.
    const double grid_volume = solid_volume();
    int32_t widths = 0;
    GXMAKE(widths, NX + NY + NZ, "WIDTHS");
    KXDX = widths, KYDY = KXDX + NX, KZDZ = KYDY + NY;
    for (int32_t i = 1; i <= NX; ++i) F[KXDX + i] = wx_[i - 1];
    for (int32_t i = 1; i <= NY; ++i) F[KYDY + i] = wy_[i - 1];
    for (int32_t i = 1; i <= NZ; ++i) F[KZDZ + i] = wz_[i - 1];
    IR1 = 1;
    IR2 = NUMPAT;
    OBJINI();
    EXPECT_NEAR(VRINFO(1, 4), 1.0 / grid_volume, 1e-4 / grid_volume);
    if (c.crossed > 0) {
      EXPECT_EQ(crossed, c.crossed);
      EXPECT_EQ(registered, crossed);
    }
    check_register();
  }
}

}  // namespace
}  // namespace braxo::testing_support
