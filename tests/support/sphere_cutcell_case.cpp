// The cut-cell sphere as the case kit composes it, with the stream along any axis.
#include "support/sphere_cutcell_case.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "support/fine_grid_cases.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kAlong = 20, kAcross = 12;  // cells along and across the stream
constexpr double kH = 0.1;               // the cubes around the body, m (D/10)
constexpr double kRadius = 0.5;
// Along the stream: 4 cells up to the 10 cubes, 6 behind them; across: 2, 8 cubes, 2.
constexpr int kBefore = 4, kFineAlong = 10, kFineAcross = 8, kBeside = 2;
constexpr double kOffset = 0.3 * kH;  // the centre off the middle of the cubes
constexpr int kPrps = 17;
constexpr int kSphereObject = 1;
constexpr float kSolid = 198.0f;

// Faces from 0: `before` cells growing from h outwards over `length_before`, `fine` cells of h,
// `after` cells growing over `length_after`.
std::vector<double> graded_faces(int before, double length_before, int fine, int after,
                                 double length_after) {
  // The factor g of n cells h g, h g^2, ... h g^n that fill `length`.
  const auto growth = [](int n, double length) {
    double lo = 1.0, hi = 4.0;
    for (int k = 0; k < 80; ++k) {
      const double g = 0.5 * (lo + hi);
      (kH * (std::pow(g, n + 1) - g) / (g - 1.0) > length ? hi : lo) = g;
    }
    return 0.5 * (lo + hi);
  };
  std::vector<double> sizes;
  const double gb = growth(before, length_before), ga = growth(after, length_after);
  for (int i = before; i >= 1; --i) sizes.push_back(kH * std::pow(gb, i));
  for (int i = 0; i < fine; ++i) sizes.push_back(kH);
  for (int i = 1; i <= after; ++i) sizes.push_back(kH * std::pow(ga, i));
  std::vector<double> faces = {0.0};
  for (const double s : sizes) faces.push_back(faces.back() + s);
  return faces;
}

// Along the stream: 1 D before the cubes, 2.5 D behind them; across: 0.6 D either side.
std::vector<double> stream_faces() { return graded_faces(kBefore, 1.0, kFineAlong, 6, 2.5); }
std::vector<double> across_faces() {
  return graded_faces(kBeside, 0.6, kFineAcross, kBeside, 0.6);
}
// The centre in the stream's frame.
std::array<double, 3> centre() {
  const double s = stream_faces()[kBefore] + 0.5 * kFineAlong * kH + kOffset;
  const double a = across_faces()[kBeside] + 0.5 * kFineAcross * kH + kOffset;
  return {s, a, a};
}

// Direction (0 x, 1 y, 2 z) of frame axis k (0 along the stream, 1 and 2 across it).
int direction(int stream_axis, int k) { return (stream_axis + k) % 3; }

}  // namespace

BrxdatFile sphere_cutcell(int stream_axis, double re, int sweeps) {
  int cells[3];
  float lengths[3];
  BrxdatFile file;
  const std::string title = "Cut-cell sphere, stream along " + std::string(1, "xyz"[stream_axis]);
  for (int k = 0; k < 3; ++k) {
    const int d = direction(stream_axis, k);
    cells[d] = k == 0 ? kAlong : kAcross;
    lengths[d] = static_cast<float>((k == 0 ? stream_faces() : across_faces()).back());
  }
  const int nx = cells[0], ny = cells[1], nz = cells[2];
  BrxdatRun& run = steady_run(file, title.c_str(), nx, ny, nz);
  run.set("XULAST", lengths[0]).set("YVLAST", lengths[1]).set("ZWLAST", lengths[2]);
  for (int d = 0; d < 3; ++d)
    run.fractions("XYZ"[d], fractions_of_faces(d == stream_axis ? stream_faces() : across_faces()));
  run.set("LSWEEP", sweeps).set("RHO1", 1.0).set("ENUL", 1.0 / re);
  flow_variables(run, 0.1);
  run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14);
  run.set("NPHI", kPrps).set("PRPS", kPrps);
  const char* velocity[3] = {"U1", "V1", "W1"};
  run.variable(velocity[stream_axis]).set("FIINIT", 1.0);
  run.variable(9, "R1");
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  run.set("SEGMAL", true).set("USEGRX", true).set("NAMTLX", "NONE");
  run.set("RESFAC", 1.0e-3);
  // The inlet on the stream's low face, the outlet on its high face; the sides frictionless.
  const char* low[3] = {"WEST", "SOUTH", "LOW"};
  const char* high[3] = {"EAST", "NORTH", "HIGH"};
  PatchExtent in{.ixl = nx, .iyl = ny, .izl = nz}, out = in;
  int* in_first[3] = {&in.ixl, &in.iyl, &in.izl};
  int* out_first[3] = {&out.ixf, &out.iyf, &out.izf};
  *in_first[stream_axis] = 1;
  *out_first[stream_axis] = cells[stream_axis];
  run.patch("INLET", low[stream_axis], in);
  run.patch("OUTLET", high[stream_axis], out);
  run.coval("INLET", "R1", run.get_real("FIXFLU"), 1.0f);
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  for (int d = 0; d < 3; ++d) {
    run.coval("INLET", velocity[d], 0.0f, d == stream_axis ? 1.0f : 0.0f);
    run.coval("OUTLET", velocity[d], 0.0f, 0.0f);
  }
  run.patch("^SPH", "INIVAL", {.ixf = kSphereObject, .ixl = nx, .iyl = ny, .izl = nz});
  run.named_data("IGESTYPE", "^SPH", 'C', "BLOCKAGE");
  run.coval("^SPH", "PRPS", 0.0f, kSolid);
  return file;
}

CaseFiles sphere_cutcell_files(int stream_axis) {
  constexpr int bands = 12, around = 32;
  const std::array<double, 3> c = centre();
  // A point of the sphere at polar angle th (about across 2) and azimuth ph, in x, y, z.
  const auto at = [&](int i, int j) {
    const double th = std::numbers::pi * i / bands, ph = 2.0 * std::numbers::pi * j / around;
    const double frame[3] = {c[0] + kRadius * std::sin(th) * std::cos(ph),
                             c[1] + kRadius * std::sin(th) * std::sin(ph),
                             c[2] + kRadius * std::cos(th)};
    FacetPoint p{};
    for (int k = 0; k < 3; ++k) p[static_cast<size_t>(direction(stream_axis, k))] = static_cast<float>(frame[k]);
    return p;
  };
  std::vector<Facet> facets;
  // Outwards: th grows away from the pole, ph turns counter-clockwise about it; triangles at the
  // poles repeat their last point.
  for (int i = 0; i < bands; ++i)
    for (int j = 0; j < around; ++j) {
      const FacetPoint a = at(i, j), b = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
      if (i == 0) facets.push_back({a, b, d, d});
      else if (i == bands - 1) facets.push_back({a, b, e, e});
      else facets.push_back({a, b, d, e});
    }
  std::array<float, 6> box{};
  for (int k = 0; k < 3; ++k) {
    const size_t d = static_cast<size_t>(direction(stream_axis, k));
    box[2 * d] = static_cast<float>(c[static_cast<size_t>(k)] - kRadius);
    box[2 * d + 1] = static_cast<float>(c[static_cast<size_t>(k)] + kRadius);
  }
  return {{"facetdat", facetdat_section(kSphereObject, 7, box, facets)}};
}

StreamFields sphere_stream_fields(const CaseResult& r, int stream_axis) {
  const char* velocity[3] = {"U1", "V1", "W1"};
  StreamFields s;
  std::vector<float>* frame_velocity[3] = {&s.along, &s.across1, &s.across2};
  const size_t n = static_cast<size_t>(kAlong) * kAcross * kAcross;
  s.p.resize(n);
  for (auto* v : frame_velocity) v->resize(n);
  for (int is = 1; is <= kAlong; ++is)
    for (int ia = 1; ia <= kAcross; ++ia)
      for (int ib = 1; ib <= kAcross; ++ib) {
        int idx[3];
        idx[direction(stream_axis, 0)] = is;
        idx[direction(stream_axis, 1)] = ia;
        idx[direction(stream_axis, 2)] = ib;
        const size_t from = static_cast<size_t>((idx[2] - 1) * r.nx * r.ny +
                                                (idx[0] - 1) * r.ny + idx[1] - 1);
        const size_t to = static_cast<size_t>(((is - 1) * kAcross + ia - 1) * kAcross + ib - 1);
        s.p[to] = r.fields.at("P1")[from];
        for (int k = 0; k < 3; ++k)
          (*frame_velocity[k])[to] = r.fields.at(velocity[direction(stream_axis, k)])[from];
      }
  return s;
}

double sphere_drag(const StreamFields& s) {
  const std::vector<double> fs = stream_faces(), fa = across_faces();
  const auto width = [](const std::vector<double>& f, int i) {
    return f[static_cast<size_t>(i)] - f[static_cast<size_t>(i - 1)];
  };
  const auto at = [](const std::vector<float>& v, int is, int ia, int ib) {
    return double{v[static_cast<size_t>(((is - 1) * kAcross + ia - 1) * kAcross + ib - 1)]};
  };
  // The control volume runs from the inlet to the last face whose velocity is stored, the east
  // face of the last cell but one (the outlet's flow leaves through its patch, not a velocity).
  // Pressures at its two ends: extrapolated from the first two cells, interpolated between the
  // last two.
  constexpr int last = kAlong - 1;
  const double h1 = width(fs, 1), h2 = width(fs, 2), hl = width(fs, last), hn = width(fs, kAlong);
  double force = 0.0;
  for (int ia = 1; ia <= kAcross; ++ia)
    for (int ib = 1; ib <= kAcross; ++ib) {
      const double area = width(fa, ia) * width(fa, ib);
      const double p1 = at(s.p, 1, ia, ib), p2 = at(s.p, 2, ia, ib);
      const double p_in = p1 - (p2 - p1) * h1 / (h1 + h2);
      const double p_out = (at(s.p, last, ia, ib) * hn + at(s.p, kAlong, ia, ib) * hl) / (hl + hn);
      const double u_out = at(s.along, last, ia, ib);
      force += (1.0 + p_in - u_out * u_out - p_out) * area;
    }
  return force / (0.5 * std::numbers::pi * 0.25);
}

}  // namespace braxo::testing_support
