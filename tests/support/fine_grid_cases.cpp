// The fine-grid embedding cases as the case kit composes them.
#include "support/fine_grid_cases.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/laminar_cases.hpp"
#include "support/turbulent_cases.hpp"

namespace braxo::testing_support {
namespace {

std::string e13(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%13.6E", static_cast<double>(v));
  return text;
}

}  // namespace

std::string facetdat_section(int number, int orientation, std::array<float, 6> box,
                             const std::vector<Facet>& facets) {
  char header[80];
  std::snprintf(header, sizeof header, "OBJECT %6d          %6d%30s%6d", number,
                static_cast<int>(facets.size()), "", orientation);
  std::string s = std::string(header) + "\nBOUNDING BOX=";
  for (const float v : box) s += e13(v);
  s += "\n";
  for (const Facet& facet : facets)
    for (int half = 0; half < 2; ++half) {
      for (int p = 2 * half; p < 2 * half + 2; ++p)
        for (const float v : facet[static_cast<size_t>(p)]) s += e13(v);
      s += "\n";
    }
  return s;
}

namespace {

// A solid box x0..x1 x y0..y1 x z0..z1: its six faces, normals outward.
std::string solid_section(int number, std::array<float, 6> b) {
  const float x0 = b[0], x1 = b[1], y0 = b[2], y1 = b[3], z0 = b[4], z1 = b[5];
  return facetdat_section(number, 7, b,
                          {{{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},    // low z
                           {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},    // high z
                           {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},    // low y
                           {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},    // high y
                           {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},    // low x
                           {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}}});  // high x
}

constexpr float kHeight = 1.0f;                 // of the slab, m (y)
constexpr int kColdL = 1, kColdH = 2, kFine = 3;  // facetdat numbers of the objects

// The fine-grid method, a library routine entered through the special settings, with the
// cell-centred result file TECFGE.DAT at the end; its one embedded grid of the given ratio in x
// and y comes from the object FINE (FINE_GRID_VOL), whose facetdat number 1 the object patch
// carries in the place of its first cell. Along z the grid has the ratio ratio_z (a run of more
// than one slab).
void embedded_grid(BrxdatRun& run, int nx, int ny, int ratio, int nz = 1, int ratio_z = 1) {
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("ASAP", true);
  run.set_word("CSG", 3, "FGEM");
  run.set_word("LSG", 1, true);
  run.patch("^FINE", "CELL", {.ixf = 1, .ixl = nx, .iyl = ny, .izl = nz});
  run.named_data("IGESTYPE", "^FINE", 'C', "FINE_GRID_VOL");
  run.named_data("^FINE", "FINEX", 'I', std::to_string(ratio));
  run.named_data("^FINE", "FINEY", 'I', std::to_string(ratio));
  if (nz > 1) run.named_data("^FINE", "FINEZ", 'I', std::to_string(ratio_z));
}

// The facetdat of object 1 over the main grid's cells of a box, on a uniform grid of cells dx
// by dy from the origin.
CaseFiles fine_box_files(float dx, float dy, CellBox box) {
  return {{"facetdat", solid_section(1, {dx * static_cast<float>(box.first_x - 1),
                                         dx * static_cast<float>(box.last_x),
                                         dy * static_cast<float>(box.first_y - 1),
                                         dy * static_cast<float>(box.last_y), 0.0f, 1.0f})}};
}

}  // namespace

BrxdatFile fgem_conduction() {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Conduction across an embedded fine grid", kFgemNx, kFgemNy, 1);
  run.set("XULAST", kFgemNx * kFgemCell).set("YVLAST", static_cast<double>(kHeight));
  run.set("ZWLAST", 1.0).set("LSWEEP", 300);
  run.set("RHO1", 1.0).set("ENUL", 1.0);
  // Diffusion and the built-in source only (2 * 5 * 11): the exchange coefficient
  // rho * ENUL / PRNDTL = 1 = k/cp, H1 the temperature.
  temperature(run, 1.0, 110);
  // A reference of its own, 1E-5 W, about 1E-5 of the 18/19 W that the source puts between the
  // held columns: SELREF's share of RESFAC per active cell asks for less than the summed
  // residual's single-precision floor (7.8E-6 W over the 1000 cells of the two grids). The run
  // ends at sweep 84 with the wall flows 9E-6 W short of the source; 5E-5 leaves some 5E-5 W.
  run.set("SELREF", false);
  run.variable("H1").set("RESREF", 1.0e-5);
  // The fine-grid method is a library routine, entered through the special settings; its
  // domains come from the objects. The cell-centred result file TECFGE.DAT at the end.
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("ASAP", true);
  run.set_word("CSG", 3, "FGEM");
  run.set_word("LSG", 1, true);
  const float fixflu = run.get_real("FIXFLU"), fixval = run.get_real("FIXVAL");
  run.patch("HEAT", "VOLUME", {.ixl = kFgemNx, .iyl = kFgemNy});
  run.coval("HEAT", "H1", fixflu, 1.0f);
  // The held columns: objects of class NULL (no model of their own), an object patch carrying
  // its facetdat number in the place of its first cell.
  run.patch("^COLDL", "VOLUME", {.ixf = kColdL, .ixl = 1, .iyl = kFgemNy});
  run.patch("^COLDH", "VOLUME", {.ixf = kColdH, .ixl = kFgemNx, .iyl = kFgemNy});
  for (const char* cold : {"^COLDL", "^COLDH"}) {
    run.coval(cold, "H1", fixval, 0.0f);
    run.named_data("IGESTYPE", cold, 'C', "NULL");
  }
  run.patch("^FINE", "CELL", {.ixf = kFine, .ixl = kFgemNx, .iyl = kFgemNy});
  run.named_data("IGESTYPE", "^FINE", 'C', "FINE_GRID_VOL");
  run.named_data("^FINE", "FINEX", 'I', std::to_string(kFgemRatio));
  run.named_data("^FINE", "FINEY", 'I', std::to_string(kFgemRatio));
  return file;
}

CaseFiles fgem_conduction_files() {
  const auto dx = static_cast<float>(kFgemCell), dy = kHeight / kFgemNy;
  const float length = kFgemNx * dx;
  const std::string facetdat =
      solid_section(kColdL, {0.0f, dx, 0.0f, kHeight, 0.0f, 1.0f}) +
      solid_section(kColdH, {length - dx, length, 0.0f, kHeight, 0.0f, 1.0f}) +
      solid_section(kFine, {(kFgemBox[0] - 1) * dx, kFgemBox[1] * dx, (kFgemBox[2] - 1) * dy,
                            kFgemBox[3] * dy, 0.0f, 1.0f});
  return {{"facetdat", facetdat}};
}

BrxdatFile fgem_cavity(int n, int ratio) {
  BrxdatFile file = lid_cavity(n, 100.0, kFastestCavity);
  BrxdatRun& run = file.run(1);
  run.title("Lid cavity with an embedded grid, Re 100");
  // Every cell printed, the embedded grid's two ghost columns and rows included.
  run.set("NXPRIN", 1).set("NYPRIN", 1).set("IXPRL", n + 2).set("IYPRL", n + 2);
  embedded_grid(run, n, n, ratio);
  return file;
}

CaseFiles fgem_cavity_files(int n, int box) {
  const float h = static_cast<float>(box) / static_cast<float>(n);
  return {{"facetdat", solid_section(1, {1.0f - h, 1.0f, 1.0f - h, 1.0f, 0.0f, 1.0f})}};
}

BrxdatFile fgem_channel(int nx, int ny, int sweeps) {
  BrxdatFile file = turbulent_channel(nx, ny);
  BrxdatRun& run = file.run(1);
  run.title("Turbulent channel, fine grid at inlet");
  run.set("LSWEEP", sweeps);
  embedded_grid(run, nx, ny, 2);
  return file;
}

CaseFiles fgem_channel_files(int nx, int ny, int box_x, int box_y) {
  return fgem_channel_files(nx, ny, {1, box_x, 1, box_y});
}

CaseFiles fgem_channel_files(int nx, int ny, CellBox box) {
  return fine_box_files(8.0f / static_cast<float>(nx), 0.05f / static_cast<float>(ny), box);
}

BrxdatFile fgem_plane_channel(int nx, int ny, int nz, int ratio_z) {
  BrxdatFile file;
  BrxdatRun& run =
      channel_flow(file, "Plane channel, embedded grid", nx, ny, 0.1f, 0.1f, nz);
  run.set("RHO1", 1.0).set("ENUL", 1.0e-4);
  // References of the plane channel's flow: 1E-4 of the volume inflow (P1's residual sum is a
  // volume flow), 1E-3 of the momentum inflow (per metre of depth).
  run.set("SELREF", false);
  for (const char* v : {"P1", "U1", "V1"}) run.variable(v).set("RESREF", 1.0e-6);
  embedded_grid(run, nx, ny, 2, nz, ratio_z);
  return file;
}

CaseFiles fgem_plane_channel_files(int nx, int ny, CellBox box) {
  return fine_box_files(2.0f / static_cast<float>(nx), 0.1f / static_cast<float>(ny), box);
}

BrxdatFile uniform_conduction(int n) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "1-D conduction, uniform reference", n, 1, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("LSWEEP", 20);
  run.set("RHO1", 1.0).set("ENUL", 1.0);
  temperature(run, 1.0, 110);
  run.patch("HEAT", "VOLUME", {.ixl = n});
  run.patch("COLDL", "WWALL", {});
  run.patch("COLDH", "EWALL", {.ixf = n, .ixl = n});
  run.coval("HEAT", "H1", run.get_real("FIXFLU"), 1.0f);
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, 0.0f);
  return file;
}

namespace {

// The annulus: the common axis at the middle of the square, along z through the one slab.
constexpr double kAxis = kAnnulusSide / 2;
constexpr int kInner = 1, kOuter = 2;  // facetdat numbers of the bodies
// PRPS of the bodies: a solid (at least SOLPRP, 100, and short of PORPRP, 198, which the cut-cell
// treatment leaves out).
constexpr float kSolidMaterial = 150.0f;
// The bore's block reaches past the grid on every side, so that no face of it lies in a grid
// plane.
constexpr double kOverhang = 0.05;

// Corner k (0..n) of the n-gon of radius r about the axis (x, y) at height z (corner 0 on +x).
FacetPoint ring(double x, double y, double r, int k, float z) {
  const double a = 2.0 * std::acos(-1.0) * k / kAnnulusSegments;
  return {static_cast<float>(x + r * std::cos(a)), static_cast<float>(y + r * std::sin(a)), z};
}
FacetPoint ring(double r, int k, float z) { return ring(kAxis, kAxis, r, k, z); }

// A cylinder of radius r about the axis (x, y) from z0 to z1: its sides and its two ends as fans
// about the axis.
std::string cylinder_section(int number, double x, double y, double r, float z0 = 0.0f,
                             float z1 = 1.0f) {
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  const FacetPoint low{fx, fy, z0}, high{fx, fy, z1};
  auto at = [&](int k, float z) { return ring(x, y, r, k, z); };
  std::vector<Facet> f;
  for (int k = 0; k < kAnnulusSegments; ++k)
    f.push_back({at(k, z0), at(k + 1, z0), at(k + 1, z1), at(k, z1)});
  for (int k = 0; k < kAnnulusSegments; ++k) {
    f.push_back({low, at(k + 1, z0), at(k, z0), at(k, z0)});
    f.push_back({high, at(k, z1), at(k + 1, z1), at(k + 1, z1)});
  }
  return facetdat_section(number, 7,
                          {static_cast<float>(x - r), static_cast<float>(x + r),
                           static_cast<float>(y - r), static_cast<float>(y + r), z0, z1},
                          f);
}

// The block with a bore of radius r about the axis: its four outer sides, the bore's sides facing
// the axis, and its two ends, each a fan of triangles from the bore's edges to the corner of their
// quarter and one triangle from each quarter's first bore corner to the block's side.
std::string bore_section(int number, double r) {
  const auto lo = static_cast<float>(-kOverhang), hi = static_cast<float>(kAnnulusSide + kOverhang);
  std::vector<Facet> f;
  const std::vector<Facet> block = {
      {{{lo, lo, 0}, {hi, lo, 0}, {hi, lo, 1}, {lo, lo, 1}}},   // low y
      {{{lo, hi, 0}, {lo, hi, 1}, {hi, hi, 1}, {hi, hi, 0}}},   // high y
      {{{lo, lo, 0}, {lo, lo, 1}, {lo, hi, 1}, {lo, hi, 0}}},   // low x
      {{{hi, lo, 0}, {hi, hi, 0}, {hi, hi, 1}, {hi, lo, 1}}}};  // high x
  f.insert(f.end(), block.begin(), block.end());
  for (int k = 0; k < kAnnulusSegments; ++k)
    f.push_back({ring(r, k, 0), ring(r, k, 1), ring(r, k + 1, 1), ring(r, k + 1, 0)});
  // Quarter q holds the bore's corners from q n/4 on; its block corner lies 45 degrees past.
  const float cx[4] = {hi, lo, lo, hi}, cy[4] = {hi, hi, lo, lo};
  const int quarter = kAnnulusSegments / 4;
  for (const float z : {0.0f, 1.0f}) {
    const bool low_end = z == 0.0f;  // its normal points down
    for (int q = 0; q < 4; ++q) {
      const FacetPoint corner{cx[q], cy[q], z}, before{cx[(q + 3) % 4], cy[(q + 3) % 4], z};
      const FacetPoint start = ring(r, q * quarter, z);
      f.push_back(low_end ? Facet{start, corner, before, before}
                          : Facet{start, before, corner, corner});
      for (int k = q * quarter; k < (q + 1) * quarter; ++k) {
        const FacetPoint a = ring(r, k, z), b = ring(r, k + 1, z);
        f.push_back(low_end ? Facet{corner, a, b, b} : Facet{corner, b, a, a});
      }
    }
  }
  return facetdat_section(number, 7, {lo, hi, lo, hi, 0.0f, 1.0f}, f);
}

}  // namespace

namespace {

// The steady conduction run of the cut-cell bodies: nx x ny cells over width x height, one slab
// of unit depth; TEM1 whole-field, PRPS the materials of `props`.
BrxdatRun& cut_cell_conduction(BrxdatFile& file, const char* title, int nx, int ny, double width,
                               double height, int nz = 1, double depth = 1.0) {
  constexpr int kTem1 = 16, kPrps = 17;
  BrxdatRun& run = steady_run(file, title, nx, ny, nz);
  run.set("XULAST", width).set("YVLAST", height).set("ZWLAST", depth);
  run.set("LSWEEP", 500).set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0);
  run.set("SELREF", false);
  run.set("NPHI", kPrps);
  // The temperature of the cut-cell method, solved whole-field; the materials from `props`.
  run.variable(kTem1, "TEM1").set("ISLN", 30).set("LITER", 20).set("PRNDTL", 1.0).set("IPRN", 14)
      .set("ITERMS", 110).set("RESREF", 1.0e-3);
  run.variable(kPrps, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  // Cut cells (SEGMAL), through the fine-grid method, a library routine; the object set-up.
  run.set("SEGMAL", true).set("USEGRX", true).set("NAMTLX", "NONE").set("ASAP", true);
  // The materials of the run, entries of `props`: the fluid (0) and the solid.
  for (const int m : {0, static_cast<int>(kSolidMaterial)})
    run.named_data("MATERIAL", std::to_string(m), 'L', "T");
  return run;
}

// A body on facetdat object `number`: a BLOCKAGE `body` whose initial values give its solid
// material and temperature t, and, unless `hold` is empty, a NULL object `hold` (no model of its
// own) on the same facets that holds t in every cell the body's mask marks, its cut cells among
// them: a held cut cell holds its solid part, and its fluid part lies between the surface and the
// fluid around.
void cut_cell_body(BrxdatRun& run, const std::string& body, const std::string& hold, int number,
                   float t) {
  const int nx = run.get_integer("NX"), ny = run.get_integer("NY"), nz = run.get_integer("NZ");
  run.patch(body, "INIVAL", {.ixf = number, .ixl = nx, .iyl = ny, .izl = nz});
  run.named_data("IGESTYPE", body, 'C', "BLOCKAGE");
  run.coval(body, "PRPS", 0.0f, kSolidMaterial);
  run.coval(body, "TEM1", 0.0f, t);
  if (hold.empty()) return;
  run.patch(hold, "VOLUME", {.ixf = number, .ixl = nx, .iyl = ny, .izl = nz});
  run.named_data("IGESTYPE", hold, 'C', "NULL");
  run.coval(hold, "TEM1", run.get_real("FIXVAL"), t);
}

// props: the fluid (0) and the bodies' solid, solid_ratio times as conducting.
std::string cut_cell_props(double solid_ratio) {
  char solid[128];
  std::snprintf(solid, sizeof solid, "%d 1.0 1.0 1.0 %.1f 0.0 0.0\n",
                static_cast<int>(kSolidMaterial), solid_ratio);
  return std::string("* The fluid between the bodies, and their solid\n"
                     "0 1.0 1.0 1.0 1.0 0.0 0.0\n") +
         solid + "ENDPROP\n";
}

}  // namespace

void annulus_cutcell_run(BrxdatFile& file, int n, double r, int nz) {
  BrxdatRun& run = cut_cell_conduction(file,
                                       r > 0.0 ? "Cut-cell annulus, bodies with a layer R"
                                               : "Cut-cell annulus, conduction",
                                       n, n, kAnnulusSide, kAnnulusSide, nz);
  cut_cell_body(run, "^INNER", "^HOTIN", kInner, 1.0f);
  cut_cell_body(run, "^OUTER", "^COLDOUT", kOuter, 0.0f);
  if (r > 0.0) {
    // One layer of conductivity 0.1 and thickness 0.1 r: resistance r.
    run.named_data("CLOTH", "NUMBER", 'I', "1");
    char thickness[32];
    std::snprintf(thickness, sizeof thickness, "%.6g", 0.1 * r);
    run.named_data("CLOTH1", "THICKNESS", 'R', thickness);
    run.named_data("CLOTH1", "CONDUCTIVITY", 'R', "0.1");
  }
}

BrxdatFile annulus_cutcell(int n) {
  BrxdatFile file;
  annulus_cutcell_run(file, n, 0.0);
  annulus_cutcell_run(file, n, kAnnulusLayer);
  return file;
}

CaseFiles annulus_cutcell_files(double dx, double dy) {
  return {{"facetdat", cylinder_section(kInner, kAxis + dx, kAxis + dy, kAnnulusInner) +
                           bore_section(kOuter, kAnnulusOuter)},
          {"props", cut_cell_props(kAnnulusSolidRatio)}};
}

CaseFiles annulus_cutcell_files() { return annulus_cutcell_files(0.0, 0.0); }

BrxdatRun& cut_cell_cylinders_run(BrxdatFile& file, int nx, int ny, double h,
                                  const std::vector<CutCellCylinder>& bodies, int nz) {
  BrxdatRun& run = cut_cell_conduction(file, "Cut-cell cylinders, conduction", nx, ny, nx * h,
                                       ny * h, nz, nz > 1 ? nz * h : 1.0);
  for (size_t k = 0; k < bodies.size(); ++k) {
    const std::string n = std::to_string(k + 1);
    cut_cell_body(run, "^BODY" + n, bodies[k].held ? "^HOLD" + n : "", static_cast<int>(k) + 1,
              bodies[k].t);
  }
  return run;
}

CaseFiles cut_cell_cylinders_files(const std::vector<CutCellCylinder>& bodies,
                                   double solid_ratio) {
  std::string facets;
  for (size_t k = 0; k < bodies.size(); ++k)
    facets += cylinder_section(static_cast<int>(k) + 1, bodies[k].x, bodies[k].y, bodies[k].r,
                               bodies[k].z0, bodies[k].z1);
  return {{"facetdat", facets}, {"props", cut_cell_props(solid_ratio)}};
}

double printed_nett_source(const std::string& printed, std::string_view variable,
                           std::string_view patch) {
  std::string head = "Nett source of " + std::string(variable);
  head.resize(19, ' ');
  head += " at patch named: " + std::string(patch);
  const size_t at = printed.rfind(head);
  if (at == std::string::npos) return std::nan("");
  const size_t equals = printed.find('=', at);
  if (equals == std::string::npos) return std::nan("");
  return std::strtod(printed.c_str() + equals + 1, nullptr);
}

}  // namespace braxo::testing_support
