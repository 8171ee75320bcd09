// The fine-grid embedding cases as the case kit composes them.
#include "support/fine_grid_cases.hpp"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

std::string e13(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%13.6E", static_cast<double>(v));
  return text;
}

using Point = std::array<float, 3>;
using Facet = std::array<Point, 4>;

// A facetdat section in the file's fixed columns: the header with the facet count and the
// orientation (7 a solid, 1..6 a plate), the bounding box x0 x1 y0 y1 z0 z1, then the facets,
// two points a line.
std::string section(int number, int orientation, std::array<float, 6> b,
                    const std::vector<Facet>& facets) {
  char header[80];
  std::snprintf(header, sizeof header, "OBJECT %6d          %6d%30s%6d", number,
                static_cast<int>(facets.size()), "", orientation);
  std::string s = std::string(header) + "\nBOUNDING BOX=";
  for (const float v : b) s += e13(v);
  s += "\n";
  for (const Facet& facet : facets)
    for (int half = 0; half < 2; ++half) {
      for (int p = 2 * half; p < 2 * half + 2; ++p)
        for (const float v : facet[static_cast<size_t>(p)]) s += e13(v);
      s += "\n";
    }
  return s;
}

// A solid box x0..x1 x y0..y1 x z0..z1: its six faces, normals outward.
std::string solid_section(int number, std::array<float, 6> b) {
  const float x0 = b[0], x1 = b[1], y0 = b[2], y1 = b[3], z0 = b[4], z1 = b[5];
  return section(number, 7, b,
                 {{{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},    // low z
                  {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},    // high z
                  {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},    // low y
                  {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},    // high y
                  {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},    // low x
                  {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}}});  // high x
}

// A plate: the rectangle of the box, which is flat along its normal (orientation 1, 2 x; 3, 4
// y; 5, 6 z).
std::string plate_section(int number, int orientation, std::array<float, 6> b) {
  const float x0 = b[0], x1 = b[1], y0 = b[2], y1 = b[3], z0 = b[4], z1 = b[5];
  Facet f{};
  if (orientation <= 2) f = {{{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}}};
  else if (orientation <= 4) f = {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}};
  else f = {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}};
  return section(number, orientation, b, {f});
}

constexpr float kHeight = 1.0f;                 // of the slab, m (y)
constexpr int kColdL = 1, kColdH = 2, kFine = 3;  // facetdat numbers of the objects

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
  // The fine-grid method is a library routine, entered through the special settings; its
  // domain comes from the object. The cell-centred result file TECFGE.DAT at the end.
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("ASAP", true);
  run.set_word("CSG", 3, "FGEM");
  run.set_word("LSG", 1, true);
  // Every cell printed, the embedded grid's two ghost columns and rows included.
  run.set("NXPRIN", 1).set("NYPRIN", 1).set("IXPRL", n + 2).set("IYPRL", n + 2);
  // The object patch carries its facetdat number in the place of its first cell.
  run.patch("^FINE", "CELL", {.ixf = 1, .ixl = n, .iyl = n});
  run.named_data("IGESTYPE", "^FINE", 'C', "FINE_GRID_VOL");
  run.named_data("^FINE", "FINEX", 'I', std::to_string(ratio));
  run.named_data("^FINE", "FINEY", 'I', std::to_string(ratio));
  return file;
}

CaseFiles fgem_cavity_files(int n, int box) {
  const float h = static_cast<float>(box) / static_cast<float>(n);
  return {{"facetdat", solid_section(1, {1.0f - h, 1.0f, 1.0f - h, 1.0f, 0.0f, 1.0f})}};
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

}  // namespace braxo::testing_support
