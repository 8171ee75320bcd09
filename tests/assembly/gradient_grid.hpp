// A grid of any size for the gradient and wall-distance routines: the grid words, the direction
// tables, whole-field cell flag words and stores handed out from a region of F, stored variables
// with their slab pointers, and body-fitted corners built from a stretched box mapped by an
// affine map. The printed output goes to a recorded unit.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "assembly/cell_gradients.hpp"
#include "assembly/grid_directions.hpp"
#include "bfc/geometry_access.hpp"
#include "control/env/file_references.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

// A 3 x 3 matrix of the affine map of a body-fitted test grid.
using Mat3 = std::array<std::array<float, 3>, 3>;

class GradientGrid : public ::testing::Test {
 protected:
  static constexpr int32_t kPrintUnit = 21;
  static constexpr int32_t kFirst = 20000;  // stores are handed out from here

  struct Variable {
    int32_t n;
    const char* name;
    int32_t whole_field;  // location before slab 1 (slab k at + (k-1)*NFM)
  };

  void SetUp() override {
    reset_global_state();
    fill_guard_words();
    printed_ = std::make_unique<RecordedUnit>(kPrintUnit);
    LUPRT = kPrintUnit;
    FREFTB[14].LU = kPrintUnit;
    TINY = 1.0E-30f;
    GREAT = 1.0E10f;
    CARTES = true;
    set_special_values();
  }
  void TearDown() override {
    printed_.reset();
    reset_global_state();
  }

  // Grid words for nx x ny x nz cells; the slab copies of a stored variable lie NFM words apart,
  // more than one slab, so that a step by NX*NY where NFM is meant reads the wrong words.
  void grid(int32_t nx, int32_t ny, int32_t nz) {
    NX = NXST = nx;
    NY = NYST = ny;
    NZ = nz;
    NXNY = NXNYST = nx * ny;
    NXNYNZ = nx * ny * nz;
    NXM1NY = (nx - 1) * ny;
    NFM = nx * ny + 7;
    NOXDIR = nx == 1;
    NOYDIR = ny == 1;
    NOZDIR = nz == 1;
    set_direction_tables(true);
    next_ = kFirst;
    std::fill(&F[kFirst], &F[kFirst + 4000000], 0.0f);
    L0FACE = words(NXNY * (nz + 2));
    slab(1);
  }
  // Makes slab iz current: IZ, IZSTEP and the slab's flag words.
  void slab(int32_t iz) {
    IZ = IZSTEP = iz;
    L0FACZ = L0FACE + (iz - 1) * NXNYST;
    for (const Variable& v : variables_) M0F[v.n] = v.whole_field + (iz - 1) * NFM;
  }

  // n words from F, zeroed; the location before the first.
  int32_t words(int32_t n) {
    const int32_t l = next_;
    next_ += n + 16;
    std::fill(&F[l + 1], &F[l + n + 1], 0.0f);
    return l;
  }
  int32_t slab_store() { return words(NXNY); }
  // A store of nz slabs NFM words apart (slab iz at the location + (iz-1)*NFM), with a slab of
  // room on either side.
  int32_t field() { return words(NFM * (NZ + 2)) + NFM; }
  int64_t at(int32_t l, int32_t ix, int32_t iy, int32_t iz = 1) const {
    return int64_t{l} + int64_t{iz - 1} * NFM + (ix - 1) * NY + iy;
  }
  int32_t cell(int32_t ix, int32_t iy) const { return iy + (ix - 1) * NY; }

  // Sets bit `bit` of the flag word of cell (ix, iy) of slab iz.
  void set_flag(int32_t ix, int32_t iy, int32_t iz, int32_t bit) {
    const int64_t k = int64_t{L0FACE} + int64_t{iz - 1} * NXNYST + cell(ix, iy);
    set_word_int(k, word_int(k) | (1 << bit));
  }
  // Blocked-side bits on the grid's boundary faces of every slab.
  void close_boundaries() {
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          if (iy == NY) set_flag(ix, iy, iz, 7);
          if (iy == 1) set_flag(ix, iy, iz, 8);
          if (ix == NX) set_flag(ix, iy, iz, 9);
          if (ix == 1) set_flag(ix, iy, iz, 10);
          if (iz == NZ) set_flag(ix, iy, iz, 11);
          if (iz == 1) set_flag(ix, iy, iz, 12);
        }
      }
    }
  }

  // Cartesian grid stores from the face positions of the three directions: KXYDX, KXYDY,
  // KXYDXG, KXYDYG, KXYDZ, KZDZ, KZZG.
  void cartesian(const std::vector<float>& xf, const std::vector<float>& yf,
                 const std::vector<float>& zf) {
    xf_ = xf, yf_ = yf, zf_ = zf;
    KXYDX = slab_store();
    KXYDY = slab_store();
    KXYDXG = slab_store();
    KXYDYG = slab_store();
    KXYDZ = slab_store();
    KZDZ = words(NZ + 1);
    KZZG = words(NZ + 1);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = cell(ix, iy);
        F[KXYDX + i] = xf[ix] - xf[ix - 1];
        F[KXYDY + i] = yf[iy] - yf[iy - 1];
        F[KXYDXG + i] =
            ix < NX ? xc(ix + 1) - xc(ix) : 0.5f * (xf[1] - xf[0] + xf[NX] - xf[NX - 1]);
        F[KXYDYG + i] =
            iy < NY ? yc(iy + 1) - yc(iy) : 0.5f * (yf[1] - yf[0] + yf[NY] - yf[NY - 1]);
      }
    }
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      F[KZDZ + iz] = zf[iz] - zf[iz - 1];
      F[KZZG + iz] = zc(iz);
    }
    for (int32_t i = 1; i <= NXNY; ++i) F[KXYDZ + i] = F[KZDZ + IZ];
  }
  float xc(int32_t ix) const { return 0.5f * (xf_[ix - 1] + xf_[ix]); }
  float yc(int32_t iy) const { return 0.5f * (yf_[iy - 1] + yf_[iy]); }
  float zc(int32_t iz) const { return 0.5f * (zf_[iz - 1] + zf_[iz]); }

  // ---- Body-fitted grids: corner (i, j, k) = A*(xf[i], yf[j], zf[k]) + b ----------------------
  using Mat = Mat3;
  struct P {
    float x, y, z;
  };
  P map(float x, float y, float z) const {
    return {a_[0][0] * x + a_[0][1] * y + a_[0][2] * z + 1.5f,
            a_[1][0] * x + a_[1][1] * y + a_[1][2] * z - 0.5f,
            a_[2][0] * x + a_[2][1] * y + a_[2][2] * z + 0.25f};
  }
  // Corners, VOLUME, DXGPE, DYGPN, DZGPH, the CC2FC items (when `face_items`), the metric
  // stores and KDSTAG, all in F.
  void body_fitted(const std::vector<float>& xf, const std::vector<float>& yf,
                   const std::vector<float>& zf, const Mat& a, bool face_items) {
    xf_ = xf, yf_ = yf, zf_ = zf;
    a_ = a;
    BFC = true;
    const int32_t corners = (NX + 1) * (NY + 1) * (NZ + 1);
    L0B[XCORNR] = words(corners);
    L0B[YCORNR] = words(corners);
    L0B[ZCORNR] = words(corners);
    for (int32_t k = 0; k <= NZ; ++k) {
      for (int32_t i = 0; i <= NX; ++i) {
        for (int32_t j = 0; j <= NY; ++j) {
          const int32_t e = k * (NX + 1) * (NY + 1) + i * (NY + 1) + j + 1;
          const P p = map(xf[i], yf[j], zf[k]);
          F[L0B[XCORNR] + e] = p.x;
          F[L0B[YCORNR] + e] = p.y;
          F[L0B[ZCORNR] + e] = p.z;
        }
      }
    }
    const int32_t whole = NXNY * NZ;
    L0B[VOLUME] = words(whole);
    L0B[DXGPE] = words(whole);
    L0B[DYGPN] = words(whole);
    L0B[DZGPH] = words(whole);
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                      a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                      a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    int32_t* items[6] = {&L0B[CC2FCN], &L0B[CC2FCS], &L0B[CC2FCE], &L0B[CC2FCW], &L0B[CC2FCH], &L0B[CC2FCL]};
    if (face_items) {
      for (int32_t* w : items) *w = words(whole);
    }
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int64_t j = int64_t{iz - 1} * NXNY + cell(ix, iy);
          const float dx = xf[ix] - xf[ix - 1], dy = yf[iy] - yf[iy - 1], dz = zf[iz] - zf[iz - 1];
          F[L0B[VOLUME] + j] = std::fabs(det) * dx * dy * dz;
          const P c = centre(ix, iy, iz);
          if (ix < NX) F[L0B[DXGPE] + j] = dist(c, centre(ix + 1, iy, iz));
          if (iy < NY) F[L0B[DYGPN] + j] = dist(c, centre(ix, iy + 1, iz));
          if (iz < NZ) F[L0B[DZGPH] + j] = dist(c, centre(ix, iy, iz + 1));
          if (face_items) {
            const P f[6] = {map(xc(ix), yf[iy], zc(iz)),     map(xc(ix), yf[iy - 1], zc(iz)),
                            map(xf[ix], yc(iy), zc(iz)),     map(xf[ix - 1], yc(iy), zc(iz)),
                            map(xc(ix), yc(iy), zf[iz]),     map(xc(ix), yc(iy), zf[iz - 1])};
            for (int32_t k = 0; k < 6; ++k) F[*items[k] + j] = dist(c, f[k]);
          }
        }
      }
    }
    KDSTAG = slab_store();
    for (int32_t c = 1; c <= 3; ++c) {
      for (int32_t g = 1; g <= 3; ++g) L0MTRC[IDMN][c][g] = words(whole);
    }
  }
  P centre(int32_t ix, int32_t iy, int32_t iz) const { return map(xc(ix), yc(iy), zc(iz)); }
  static float dist(P a, P b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
  }

  // ---- Stored variables ------------------------------------------------------------------------
  // Lays out the stored variables in the order given, with their current-slab pointers at IZ.
  void lay_out(std::initializer_list<Variable> variables) {
    NPHI = 50;
    NPHI2 = 100;
    NPHI3 = 150;
    NPHI4 = 200;
    L0IST = words(MAX_NPHI + 1);
    L0ISL = words(MAX_NPHI + 1);
    L0ST = words(2 * MAX_NPHI + 2);
    L0SL = words(MAX_NPHI + 1);
    std::fill(std::begin(M0F), std::end(M0F), 0);
    for (int v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    NSTO = static_cast<int32_t>(variables.size());
    variables_.assign(variables.begin(), variables.end());
    int32_t k = 0;
    for (const Variable& v : variables) {
      ++k;
      NAME[v.n] = v.name;
      F[L0IST + v.n] = static_cast<float>(k);
      F[L0ST + k] = static_cast<float>(v.n);
      set_word_int(L0ST + NSTO + k, v.whole_field);
      M0F[v.n] = v.whole_field + (IZ - 1) * NFM;
    }
  }

  std::vector<std::string> printed() { return printed_->records(); }
  static void runs_left() {
    IMAIN = 1;
    NRUN = 2;
  }

  std::vector<float> xf_, yf_, zf_;
  Mat a_{};
  std::vector<Variable> variables_;
  int32_t next_ = kFirst;

 private:
  std::unique_ptr<RecordedUnit> printed_;
};

}  // namespace braxo::testing_support
