// Runs with one faceted BLOCKAGE up to its masks and cut cells: a grid of given cell widths, the
// object patch ^OBJ over the whole grid with a solid material (PRPS 198 >= SOLPRP), SEGMAL on
// unless a test turns it off, and facets made here from a shape (sphere, prism, box) in double.
// Readers of what the builder left: mask bits, the register and the cut-cell records.
#pragma once

#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "control/not_built.hpp"
#include "control/run_defaults.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_services.hpp"
#include "objects/cut_cell_build.hpp"
#include "objects/object_case.hpp"
#include "objects/object_classes.hpp"
#include "objects/object_data.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_setup.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "control/storage_requests.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::testing_support {

using Point = std::array<double, 3>;
// A facet: four points counter-clockwise seen from outside (a triangle repeats its last point).
using Quad = std::array<Point, 4>;

// Widths of n cells over [0, length], uniform or stretched geometrically by ratio r.
inline std::vector<float> cell_widths(int n, double length, double r = 1.0) {
  std::vector<double> w(n);
  for (int i = 0; i < n; ++i) w[i] = std::pow(r, i);
  const double sum = std::accumulate(w.begin(), w.end(), 0.0);
  std::vector<float> out;
  for (double v : w) out.push_back(static_cast<float>(v * length / sum));
  return out;
}

// Latitude-longitude sphere: nlat bands of nlon facets (triangles at the poles).
inline std::vector<Quad> sphere_facets(Point c, double r, int nlat, int nlon) {
  const double pi = std::acos(-1.0);
  auto at = [&](int i, int j) {
    const double th = pi * i / nlat, ph = 2 * pi * j / nlon;
    return Point{c[0] + r * std::sin(th) * std::cos(ph), c[1] + r * std::sin(th) * std::sin(ph),
                 c[2] + r * std::cos(th)};
  };
  std::vector<Quad> f;
  for (int i = 0; i < nlat; ++i)
    for (int j = 0; j < nlon; ++j) {
      // Outward: theta grows southwards, phi eastwards; (i,j) (i+1,j) (i+1,j+1) (i,j+1).
      const Point a = at(i, j), b = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
      if (i == 0) f.push_back({a, b, d, d});
      else if (i == nlat - 1) f.push_back({a, b, e, e});
      else f.push_back({a, b, d, e});
    }
  return f;
}

// A prism along axis a (0 x, 1 y, 2 z) from lo to hi over a regular n-gon of radius r centred at
// (u0, v0) in the other two axes (in cyclic order), with its two end caps. Its vertices lie at
// the angles 2 pi (k + phase) / n: phase 0 puts a vertex at the extremes of the in-plane axes, 0.5
// a flat facet.
inline std::vector<Quad> prism_facets(int a, double u0, double v0, double r, int n, double lo,
                                      double hi, double phase = 0.0) {
  const double pi = std::acos(-1.0);
  const int ia = (a + 1) % 3, ib = (a + 2) % 3;
  auto at = [&](int k, double h) {
    Point p{};
    p[ia] = u0 + r * std::cos(2 * pi * (k + phase) / n);
    p[ib] = v0 + r * std::sin(2 * pi * (k + phase) / n);
    p[a] = h;
    return p;
  };
  std::vector<Quad> f;
  for (int k = 0; k < n; ++k) f.push_back({at(k, lo), at(k + 1, lo), at(k + 1, hi), at(k, hi)});
  // Caps as fans of triangles about the axis.
  Point clo{}, chi{};
  clo[ia] = chi[ia] = u0;
  clo[ib] = chi[ib] = v0;
  clo[a] = lo;
  chi[a] = hi;
  for (int k = 0; k < n; ++k) {
    f.push_back({clo, at(k + 1, lo), at(k, lo), at(k, lo)});
    f.push_back({chi, at(k, hi), at(k + 1, hi), at(k + 1, hi)});
  }
  return f;
}

// The hexahedron of 8 corners (c0..c3 the low face counter-clockwise seen from below... given
// as a box's corner order: 0 000 1 100 2 110 3 010 4 001 5 101 6 111 7 011).
inline std::vector<Quad> hexahedron_facets(const std::array<Point, 8>& c) {
  return {{c[0], c[3], c[2], c[1]}, {c[4], c[5], c[6], c[7]}, {c[0], c[1], c[5], c[4]},
          {c[3], c[7], c[6], c[2]}, {c[0], c[4], c[7], c[3]}, {c[1], c[2], c[6], c[5]}};
}

// The box lo..hi.
inline std::vector<Quad> box_facets(Point lo, Point hi) {
  std::array<Point, 8> c;
  for (int k = 0; k < 8; ++k) {
    const bool x = k == 1 || k == 2 || k == 5 || k == 6, y = k == 2 || k == 3 || k == 6 || k == 7;
    c[k] = {x ? hi[0] : lo[0], y ? hi[1] : lo[1], k >= 4 ? hi[2] : lo[2]};
  }
  return hexahedron_facets(c);
}

// Signed volume of a closed facet set (divergence theorem over triangles of each quad).
inline double polyhedron_volume(const std::vector<Quad>& facets) {
  double v = 0;
  auto tri = [&](const Point& a, const Point& b, const Point& c) {
    v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
          a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
  };
  for (const Quad& q : facets) {
    tri(q[0], q[1], q[2]);
    tri(q[0], q[2], q[3]);
  }
  return v;
}

struct BuildOptions {
  bool segmal = true;
  bool solid = true;  // PRPS COVAL of the object
  // The bounding box written to facetdat is wider than the facets by this much along the axes
  // marked (the object's patch box, and with it its mask, grows with it).
  double margin = 0.0;
  std::array<bool, 3> widen{true, true, true};
  bool fac = false;    // store "#FAC"
  bool stops = false;  // the build is meant to stop the run
};

class CutCellGeometry : public ObjectCase {
 protected:
  static constexpr int kPrps = 17, kFac = 18;
  std::vector<float> wx_, wy_, wz_;
  std::vector<double> xf_, yf_, zf_;  // face positions from 0
  double mask_seconds_ = 0;           // wall time of VRMASK in the last build


  // An object of the run: patch name (without the ^), facets, limb ranges, solid material.
  struct Shape {
    std::string name;
    std::vector<Quad> facets;
    std::vector<std::array<int, 2>> limbs;
    bool solid = true;
  };

  // Lays out a run of the given widths, writes facetdat with the facets (one limb, or the given
  // limb ranges), and builds the masks.
  void build(const std::vector<Quad>& facets, std::vector<float> wx, std::vector<float> wy,
             std::vector<float> wz, BuildOptions o = BuildOptions{},
             const std::vector<std::array<int, 2>>& limbs = {}) {
    build_objects({Shape{"OBJ", facets, limbs, o.solid}}, wx, wy, wz, o);
  }
  // Object k (1, 2, ...) is facetdat object k: the first word of a patch's extent names it.
  void build_objects(const std::vector<Shape>& shapes, std::vector<float> wx,
                     std::vector<float> wy, std::vector<float> wz, BuildOptions o) {
    wx_ = wx, wy_ = wy, wz_ = wz;
    faces(wx_, xf_);
    faces(wy_, yf_);
    faces(wz_, zf_);
    const int nx = static_cast<int>(wx.size()), ny = static_cast<int>(wy.size()),
              nz = static_cast<int>(wz.size());
    RUNDEF(1);  // the object-type table
    BrxdatRun run = new_run(nx, ny, nz);
    run.set("XULAST", xf_.back()).set("YVLAST", yf_.back()).set("ZWLAST", zf_.back());
    run.fractions('X', fractions(xf_)).fractions('Y', fractions(yf_)).fractions('Z', fractions(zf_));
    run.set("PRPS", kPrps).set("SEGMAL", o.segmal).set("ASAP", true);
    run.variable(1, "P1").set("ISLN", 6);
    run.variable(kPrps, "PRPS").set("ISLN", 2);
    if (o.fac) run.variable(kFac, "#FAC").set("ISLN", 2);
    std::string text;
    for (size_t k = 0; k < shapes.size(); ++k) {
      const std::string patch = "^" + shapes[k].name;
      const int first = static_cast<int>(k) + 1;
      run.patch(patch, "VOLUME", {.ixf = first, .ixl = nx, .iyf = 1, .iyl = ny, .izf = 1, .izl = nz});
      run.named_data("IGESTYPE", patch, 'C', "BLOCKAGE");
      if (shapes[k].solid) run.coval(patch, "PRPS", run.get_real("FIXVAL"), 198.0f);
      text += facetdat(first, shapes[k].facets, shapes[k].limbs, o).text();
    }
    read_run(run);
    write_facetdat(text);
    // A SEGMAL run is a fine-grid run; its print-out of the domains is not built yet.
    not_built_record_only = true;
    try {
      INDPAT();
      VRCLNM();
      INDPWV();
      INDXPV();
      IPRPS = kPrps;  // as the start-up's index words give it
      if (o.fac) fac_store();
      const auto start = std::chrono::steady_clock::now();
      VRMASK();
      mask_seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } catch (...) {
      not_built_record_only = false;
      if (!o.stops)
        for (const std::string& l : window_lines()) ADD_FAILURE() << l;
      throw;
    }
    not_built_record_only = false;
  }

  // The whole-field store of "#FAC", as the storage layout would make it (cleared to a value
  // that shows a word not written).
  static void fac_store() {
    if (NFM == 0) NFM = NX * NY;
    int32_t l = 0;
    GXMAKE(l, NFM * NZ, "#FAC");
    std::fill(F + l + 1, F + l + 1 + NFM * NZ, -7.0f);
    set_word_int(int64_t{L0ST} + NSTO + ISTOF(kFac), l);
  }

  static std::vector<float> fractions(const std::vector<double>& f) {
    std::vector<float> out;
    for (size_t i = 1; i < f.size(); ++i) out.push_back(static_cast<float>(f[i] / f.back()));
    return out;
  }
  static void faces(const std::vector<float>& w, std::vector<double>& f) {
    f.assign(1, 0.0);
    for (float v : w) f.push_back(f.back() + v);
  }

  static Facetdat facetdat(int number, const std::vector<Quad>& facets,
                           const std::vector<std::array<int, 2>>& limbs, const BuildOptions& o) {
    std::array<float, 6> box{1e30f, -1e30f, 1e30f, -1e30f, 1e30f, -1e30f};
    for (const Quad& q : facets)
      for (const Point& p : q)
        for (int a = 0; a < 3; ++a) {
          box[2 * a] = std::min(box[2 * a], static_cast<float>(p[a]));
          box[2 * a + 1] = std::max(box[2 * a + 1], static_cast<float>(p[a]));
        }
    for (int a = 0; a < 3; ++a) {
      if (!o.widen[a]) continue;
      box[2 * a] -= static_cast<float>(o.margin);
      box[2 * a + 1] += static_cast<float>(o.margin);
    }
    Facetdat d;
    d.object(number, static_cast<int>(facets.size()), 7);
    if (!limbs.empty()) d.keyword("* NLIMBS=", static_cast<int>(limbs.size()));
    d.box(box);
    size_t next_limb = 0;
    for (size_t j = 0; j < facets.size(); ++j) {
      while (next_limb < limbs.size() && limbs[next_limb][0] == static_cast<int>(j) + 1) {
        d.limb(static_cast<int>(next_limb) + 1, "LIMB" + std::to_string(next_limb + 1));
        ++next_limb;
      }
      std::array<std::array<float, 3>, 4> p{};
      for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a) p[i][a] = static_cast<float>(facets[j][i][a]);
      d.facet(p);
    }
    return d;
  }

  // The patch of an object by its name (a fine-grid run keeps it without the ^).
  static int32_t patch_named(const char* name) {
    for (int32_t p = 1; p <= NUMPAT; ++p)
      if (NAMPAT[p] == name || NAMPAT[p] == "^" + std::string(name)) return p;
    return IRPAT(name);
  }
  int32_t ip() const { return patch_named("OBJ"); }
  int32_t mask(int32_t ix, int32_t iy, int32_t iz, const char* name = "OBJ") const {
    const int32_t p = patch_named(name);
    const int32_t l0 = L0PVAR(PV_MASK, p, iz);
    const int32_t rows = patch_extent(p, 6) - patch_extent(p, 5) + 1;
    return word_int(l0 + (ix - patch_extent(p, 3)) * rows + (iy - patch_extent(p, 5)) + 1);
  }
  bool inside_box(int32_t ix, int32_t iy, int32_t iz, const char* name = "OBJ") const {
    const int32_t p = patch_named(name);
    return patch_extent(p, 3) <= ix && ix <= patch_extent(p, 4) && patch_extent(p, 5) <= iy &&
           iy <= patch_extent(p, 6) && patch_extent(p, 7) <= iz && iz <= patch_extent(p, 8);
  }
  bool centre_solid(int32_t ix, int32_t iy, int32_t iz, const char* name = "OBJ") const {
    return inside_box(ix, iy, iz, name) && (mask(ix, iy, iz, name) & 0b10) != 0;
  }
  static int32_t cell_no(int32_t ix, int32_t iy, int32_t iz) {
    return (iz - 1) * NX * NY + (ix - 1) * NY + iy;
  }
  // The record of the cell (its location before word 1), 0 when not cut.
  static int32_t record(int32_t ix, int32_t iy, int32_t iz) {
    const int32_t c = cell_no(ix, iy, iz);
    if (!cell_is_cut(1, c)) return 0;
    return PBIDX2(1, c);
  }
  double volume(int32_t ix, int32_t iy, int32_t iz) const {
    return double(wx_[ix - 1]) * wy_[iy - 1] * wz_[iz - 1];
  }
  // Solid volume of the whole grid: solid cells plus the solid parts of cut cells.
  double solid_volume() const {
    double v = 0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t r = record(ix, iy, iz);
          if (r != 0) v += F[r + 44];
          else if (centre_solid(ix, iy, iz)) v += volume(ix, iy, iz);
        }
    return v;
  }
  // Solid area of z plane through cell layer iz at the cells' centre: sum of solid cells' and cut
  // cells' solid volumes over dz (the section of a prism along z).
  double layer_solid_area(int32_t a, int32_t i) const {
    double s = 0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t idx[3] = {ix, iy, iz};
          if (idx[a] != i) continue;
          const double w = a == 0 ? wx_[ix - 1] : a == 1 ? wy_[iy - 1] : wz_[iz - 1];
          const int32_t r = record(ix, iy, iz);
          if (r != 0) s += F[r + 44] / w;
          else if (centre_solid(ix, iy, iz)) s += volume(ix, iy, iz) / w;
        }
    return s;
  }
  // Every cut cell: the cut-area vector against the fluid face-area differences and its length
  // against the cut area, relative to the cell's largest face area.
  struct Watertight {
    int32_t cut = 0, beyond = 0;  // cut cells, and those off by more than tol
    double worst = 0;
  };
  Watertight watertight(double tol) const {
    Watertight w;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t r = record(ix, iy, iz);
          if (r == 0) continue;
          ++w.cut;
          const double fa = std::max({double(wx_[ix - 1]) * wy_[iy - 1],
                                      double(wy_[iy - 1]) * wz_[iz - 1],
                                      double(wx_[ix - 1]) * wz_[iz - 1]});
          const double d[3] = {F[r + 15] - F[r + 16], F[r + 13] - F[r + 14], F[r + 17] - F[r + 18]};
          const double v[3] = {F[r + 19], F[r + 20], F[r + 21]};
          double off = std::fabs(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) - F[r + 10]);
          for (int q = 0; q < 3; ++q) off = std::max(off, std::fabs(v[q] - d[q]));
          w.worst = std::max(w.worst, off / fa);
          if (off > tol * fa) ++w.beyond;
        }
    return w;
  }
  // The register agrees with itself: pbcl numbers 1..NCUT, ctcl in order, bit 9 exactly on the
  // numbered cells, PBIJK the cell.
  void check_register() const {
    int32_t numbered = 0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t c = cell_no(ix, iy, iz);
          const int32_t n = word_nint(int64_t{L0PBCL[1]} + c);
          EXPECT_EQ(n != 0, cell_is_cut(1, c)) << ix << " " << iy << " " << iz;
          if (n == 0) continue;
          ++numbered;
          int32_t i = 0, j = 0, k = 0;
          PBIJK(1, n, i, j, k);
          EXPECT_EQ(i, ix);
          EXPECT_EQ(j, iy);
          EXPECT_EQ(k, iz);
        }
    EXPECT_EQ(numbered, NCUTC[1]);
  }
};

}  // namespace braxo::testing_support
