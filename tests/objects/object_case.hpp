// Runs with model-editor objects up to the object set-up: the patch case of the run data, run in
// its case directory (where VRBBOX looks for facetdat), and a writer of facetdat lines in the
// file's fixed columns, formatted here with the C library, not with the solver's edit routines.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "rundata/patches/patch_case.hpp"

namespace braxo::testing_support {

inline std::string e13(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%13.6E", static_cast<double>(v));
  return b;
}
inline std::string i_field(int v, int w) {
  char b[32];
  std::snprintf(b, sizeof b, "%*d", w, v);
  return b;
}

// Lines of a facetdat file.
struct Facetdat {
  std::vector<std::string> lines;

  Facetdat& object(int n, int nfacet, int orientation) {
    lines.push_back("OBJECT " + i_field(n, 6) + std::string(10, ' ') + i_field(nfacet, 6) +
                    std::string(30, ' ') + i_field(orientation, 6));
    return *this;
  }
  Facetdat& line(const std::string& l) {
    lines.push_back(l);
    return *this;
  }
  Facetdat& keyword(const std::string& key, int v) {  // "* NFRAME=", "* NLIMBS=", "* FRAME ="
    lines.push_back(key + i_field(v, 4));
    return *this;
  }
  Facetdat& box(std::array<float, 6> b) {
    std::string l = "BOUNDING BOX=";
    for (float v : b) l += e13(v);
    lines.push_back(l);
    return *this;
  }
  // One facet: four points.
  Facetdat& facet(std::array<std::array<float, 3>, 4> p) {
    std::string a, b;
    for (int k = 0; k < 3; ++k) a += e13(p[0][k]);
    for (int k = 0; k < 3; ++k) a += e13(p[1][k]);
    for (int k = 0; k < 3; ++k) b += e13(p[2][k]);
    for (int k = 0; k < 3; ++k) b += e13(p[3][k]);
    lines.push_back(a);
    lines.push_back(b);
    return *this;
  }
  Facetdat& limb(int id, const std::string& name) {
    std::string n = name;
    n.resize(24, ' ');
    lines.push_back("* LIMB ID= " + i_field(id, 6) + " " + n);
    return *this;
  }
  Facetdat& velocity(char c, std::array<float, 4> v) {
    std::string l = std::string("* ") + c + " VELOCITY= ";
    char b[32];
    for (float x : v) {
      std::snprintf(b, sizeof b, "%13.4E", static_cast<double>(x));
      l += b;
    }
    lines.push_back(l);
    return *this;
  }
  // The six faces of the box x0..x1 x y0..y1 x z0..z1, normals outward.
  Facetdat& cuboid(float x0, float x1, float y0, float y1, float z0, float z1) {
    facet({{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}});  // low z
    facet({{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}});  // high z
    facet({{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}});  // low y
    facet({{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}});  // high y
    facet({{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}});  // low x
    facet({{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}});  // high x
    return *this;
  }
  // The cube lo..hi.
  Facetdat& cube(float lo, float hi) { return cuboid(lo, hi, lo, hi, lo, hi); }
  std::string text(const std::string& end = "\n") const {
    std::string t;
    for (const std::string& l : lines) t += l + end;
    return t;
  }
};

class ObjectCase : public PatchCase {
 protected:
  void SetUp() override {
    PatchCase::SetUp();
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) home_ = here;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    if (!home_.empty()) (void)chdir(home_.c_str());
    PatchCase::TearDown();
  }
  void write_facetdat(const std::string& text) { dir_.write_file("facetdat", text); }

  std::string home_;
};

}  // namespace braxo::testing_support
