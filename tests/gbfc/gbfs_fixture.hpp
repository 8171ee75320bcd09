// Fixture of the collocated body-fitted method's tests: a body-fitted grid laid out as a run lays
// it out, stored variables in whole-field stores NFM words a slab, patches and COVALs in F, and
// the method's start-up run through BFSTRT, BFINIT and GBFSMI. The stand-ins of later work record
// their calls and return.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "bfc/body_fitted_fixture.hpp"
#include "control/not_built.hpp"
#include "control/setup_switches.hpp"
#include "control/startup_words.hpp"
#include "gbfc/block_setup.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/start_checks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/slab_run.hpp"
#include "util/access/patchwise_access.hpp"

namespace braxo::testing_support {

// Corner (i, j, k), 1-based grid point, into p.
using CornerFunction = std::function<void(int32_t, int32_t, int32_t, float*)>;

struct GbfsVariable {
  int32_t n;
  const char* name;
  bool solved;
};

class Gbfs : public BodyFitted {
 protected:
  static constexpr int32_t kVariables = 2200000;  // whole-field stores of the variables
  static constexpr int32_t kVariableRoom = 20000;  // words per variable
  static constexpr int32_t kPatches = 2000;        // patch records, then COVALs
  static constexpr int32_t kFlags = 2100000;       // the cell flag words FACEWD

  void SetUp() override {
    BodyFitted::SetUp();
    reset_gbfs_words();
    not_built_record_only = true;
    not_built_calls.clear();
    NPHI = 40;
    NPHI2 = 80;
    NPHI3 = 120;
    NPHI4 = 160;
    L0IST = 100;
    L0ISL = 300;
    L0ST = 500;
    L0SL = 900;
    I0PAT = kPatches;
    NUMPAT = 0;
    for (int32_t v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    NAMFI = "QELM";
    NSAVE = "QELM";
    RESFAC = 1.0E-3f;
    std::fill(&F[kVariables], &F[kVariables + 40 * kVariableRoom], 0.0f);
  }
  void TearDown() override {
    not_built_record_only = false;
    not_built_calls.clear();
    BodyFitted::TearDown();
  }

  // The grid words, the geometry items and the corners.
  void grid_with(int32_t nx, int32_t ny, int32_t nz, const CornerFunction& corner) {
    grid(nx, ny, nz);
    lay_out();
    for (int32_t k = 1; k <= nz + 1; ++k)
      for (int32_t i = 1; i <= nx + 1; ++i)
        for (int32_t j = 1; j <= ny + 1; ++j) {
          float p[3];
          corner(i, j, k, p);
          SETXYZ(XCORNR, YCORNR, ZCORNR, i, j, k, p[0], p[1], p[2]);
        }
    L0FACE = kFlags;
    std::fill(&F[kFlags], &F[kFlags + nx * ny * nz + 2], 0.0f);
  }
  // Stored variables in the order given; solved ones have convection and are solved by slabs.
  static void variables(std::initializer_list<GbfsVariable> vars) {
    variables(std::span<const GbfsVariable>(vars.begin(), vars.size()));
  }
  static void variables(std::span<const GbfsVariable> vars) {
    std::vector<SlabVariable> lay;
    int32_t k = 0;
    NSOL = 0;
    for (const GbfsVariable& v : vars) {
      lay.push_back({v.n, v.name, kVariables + kVariableRoom * k++, v.solved});
      ISLN[v.n] = v.solved ? 3 : 1;
      ITERMS[v.n] = v.solved ? 2 * 3 * 5 * 7 : 1;
      if (v.solved) ++NSOL;
    }
    testing_support::lay_out_variables(std::span<const SlabVariable>(lay.data(), lay.size()));
  }
  // P1, U1, V1, W1 solved; with_cartesian adds UC1, VC1, WC1 (solved) and UCRT, VCRT, WCRT.
  static void flow_variables(bool with_cartesian) {
    if (with_cartesian) {
      variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {7, "W1", true},
                 {11, "UC1", true}, {12, "VC1", true}, {13, "WC1", true}, {14, "UCRT", false},
                 {15, "VCRT", false}, {16, "WCRT", false}});
      NUCRT = 14;
      NVCRT = 15;
      NWCRT = 16;
    } else {
      variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {7, "W1", true}});
    }
  }
  // Whole-field value of variable n at cell (ix, iy, iz).
  static float& value(int32_t n, int32_t ix, int32_t iy, int32_t iz) {
    return F[IPHUN[n] + gbfs_kp(ix, iy, iz)];
  }
  // A patch record (type code, extents), returning its number.
  static int32_t patch(const std::string& name, int32_t type, std::array<int32_t, 6> ext) {
    return append_patch_record(name, type, {ext[0], ext[1], ext[2], ext[3], ext[4], ext[5], 1, 1});
  }
  // One COVAL (coefficient, value) per variable, each of patch ip, after the last patch record.
  struct Coval {
    int32_t ip, v;
    float coef, val;
  };
  static void set_covals(std::initializer_list<Coval> covals) {
    int32_t q = I0PAT + 10 * NUMPAT;
    NPATCV = 10 * NUMPAT + 4 * static_cast<int32_t>(covals.size());
    for (int32_t w = 1; w <= NPHI; ++w) {
      I0PHCV[w] = I0PAT + NPATCV;
      I0PHCL[w] = 0;
    }
    for (const Coval& c : covals) {
      I0PHCV[c.v] = q;
      I0PHCL[c.v] = 4;
      F[q + 1] = static_cast<float>(c.ip);
      F[q + 2] = c.coef;
      F[q + 3] = c.val;
      F[q + 4] = 0.0f;
      q += 4;
    }
  }
  // The one COVAL of variable v, on patch ip, the only patch.
  static void set_coval(int32_t ip, int32_t v, float coef, float val) {
    set_covals({{ip, v, coef, val}});
  }
  // BFSTRT, BFINIT and GBFSMI as a run calls them.
  static void start_method() {
    IGR = 1;
    ISC = 1;
    BFSTRT();
    ISC = 3;
    BFINIT();
    ISC = 2;
    GBFSMI();
  }
  // Everything for an nx by ny by nz grid with the given corners and the flow variables.
  void set_up_run(int32_t nx, int32_t ny, int32_t nz, const CornerFunction& corner,
                  bool with_cartesian = false) {
    grid_with(nx, ny, nz, corner);
    flow_variables(with_cartesian);
    start_method();
  }

  // Geometry item `item` at cell (ix, iy, iz) (K form).
  static float item_at(int32_t item, int32_t ix, int32_t iy, int32_t iz) {
    return F[L0B[item] + gbfs_k(ix, iy, iz)];
  }
  static float store_at(int32_t l0, int32_t ix, int32_t iy, int32_t iz) {
    return F[l0 + gbfs_k(ix, iy, iz)];
  }
  // x, y, z of a direction vector (table of d = 1, 3, 5) at a cell.
  static std::array<float, 3> direction(int32_t d, int32_t ix, int32_t iy, int32_t iz) {
    return {store_at(gbpt.dir_x[d], ix, iy, iz), store_at(gbpt.dir_y[d], ix, iy, iz),
            store_at(gbpt.dir_z[d], ix, iy, iz)};
  }
};

// Uniform cells of widths dx, dy, dz.
inline CornerFunction box(float dx, float dy, float dz) {
  return [=](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = dx * static_cast<float>(i - 1);
    p[1] = dy * static_cast<float>(j - 1);
    p[2] = dz * static_cast<float>(k - 1);
  };
}
// Corners turned by `deg` degrees about z, then moved by (ox, oy, oz).
inline CornerFunction turned(const CornerFunction& c, float deg, float ox, float oy, float oz) {
  return [=](int32_t i, int32_t j, int32_t k, float* p) {
    float q[3];
    c(i, j, k, q);
    const double a = deg * 3.14159265358979 / 180.0;
    p[0] = static_cast<float>(std::cos(a) * q[0] - std::sin(a) * q[1]) + ox;
    p[1] = static_cast<float>(std::sin(a) * q[0] + std::cos(a) * q[1]) + oy;
    p[2] = q[2] + oz;
  };
}
inline std::array<float, 3> turn(std::array<float, 3> v, float deg) {
  const double a = deg * 3.14159265358979 / 180.0;
  return {static_cast<float>(std::cos(a) * v[0] - std::sin(a) * v[1]),
          static_cast<float>(std::sin(a) * v[0] + std::cos(a) * v[1]), v[2]};
}

}  // namespace braxo::testing_support
