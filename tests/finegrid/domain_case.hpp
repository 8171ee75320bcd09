// A small set of domains for the fine-grid tests: a main grid of given cell widths per direction
// (meshed by FGMESH(1, 1)), embedded domains placed by their parent box and ratios, and each
// domain's flag words, sizes and neighbour offsets. The slab distance NFMDOM is NXNYD + 5, so
// that a routine that mixes slab and whole-field offsets reads the wrong words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "control/storage_requests.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/fine_grid_mesh.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/global_state.hpp"

namespace braxo::testing_support {

class DomainCase : public ::testing::Test {
 protected:
  static constexpr int32_t kSlabGap = 5;

  void SetUp() override {
    reset_global_state();
    clear_domain_tables();
    start_layout();
    NFMAX = NFDIM;
    NRUN = 2;  // a stop unwinds to the run loop
  }
  void TearDown() override { clear_domain_tables(); }

  static int32_t block(int32_t n) {
    int32_t l0 = 0;
    GXMAKE(l0, n, "TEST");
    return l0;
  }
  // A fraction table of the given widths (cumulative, the last 1.0); returns its pointer and
  // the extent.
  static int32_t fractions(const std::vector<float>& widths, float& extent) {
    extent = 0.0f;
    for (float w : widths) extent += w;
    const int32_t l = block(static_cast<int32_t>(widths.size()));
    float sum = 0.0f;
    for (size_t i = 0; i < widths.size(); ++i) {
      sum += widths[i];
      F[l + 1 + static_cast<int32_t>(i)] = sum / extent;
    }
    return l;
  }
  // Domain 1 of the given widths per direction, meshed; NDOMFG = domains (the others to be
  // placed by embed()).
  static void main_grid(const std::vector<float>& wx, const std::vector<float>& wy,
                        const std::vector<float>& wz, int32_t domains = 1) {
    NX = static_cast<int32_t>(wx.size());
    NY = static_cast<int32_t>(wy.size());
    NZ = static_cast<int32_t>(wz.size());
    NXFR1 = NX, NYFR1 = NY, NZFR1 = NZ;
    XFRAC = fractions(wx, XULAST);
    YFRAC = fractions(wy, YVLAST);
    ZFRAC = fractions(wz, ZWLAST);
    NDOMFG = NUMDMN = domains;
    const int32_t lim[7] = {0, NY, 1, NX, 1, NZ, 1};
    for (int32_t f = 1; f <= 6; ++f) {
      IDLIM[1][f] = IPLIM[1][f] = lim[f];
      FINEF[1][f] = 1;
    }
    FACEON[1] = FACEON[2] = NY != 1;
    FACEON[3] = FACEON[4] = NX != 1;
    FACEON[5] = FACEON[6] = NZ != 1;
    FGMESH(1, 1);
    sizes(1);
  }
  // Domain n in parent p over the parent box (x, y, z ranges) with ratios (rx, ry, rz).
  static void embed(int32_t n, int32_t p, int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl,
                    int32_t izf, int32_t izl, int32_t rx, int32_t ry, int32_t rz) {
    const int32_t box[7] = {0, iyl, iyf, ixl, ixf, izl, izf};
    const int32_t ratio[7] = {0, ry, ry, rx, rx, rz, rz};
    for (int32_t f = 1; f <= 6; ++f) IPLIM[n][f] = box[f], FINEF[n][f] = ratio[f];
    PARDOM[n] = p;
    FGMESH(n, p);
    EMBED[n] = true;
    sizes(n);
  }
  // Sizes, offsets and a cleared flag store of domain n.
  static void sizes(int32_t n) {
    NXDOM[n] = IDLIM[n][3];
    NYDOM[n] = IDLIM[n][1];
    NZDOM[n] = IDLIM[n][5];
    NXNYD[n] = NXDOM[n] * NYDOM[n];
    NCELLD[n] = NXNYD[n] * NZDOM[n];
    NFMDOM[n] = NXNYD[n] + kSlabGap;
    const int32_t wfd[7] = {0, 1, -1, NYDOM[n], -NYDOM[n], NXNYD[n], -NXNYD[n]};
    for (int32_t f = 1; f <= 6; ++f) NBWFD[n][f] = wfd[f];
    L0FACD[n] = block(NCELLD[n]);
    for (int32_t i = 1; i <= NCELLD[n]; ++i) set_word_int(int64_t{L0FACD[n]} + i, 0);
  }
  static int32_t cell(int32_t n, int32_t ix, int32_t iy, int32_t iz) {
    return iy + (ix - 1) * NYDOM[n] + (iz - 1) * NXNYD[n];
  }
  static void set_bit(int32_t n, int32_t i, int32_t bit) {
    set_word_int(int64_t{L0FACD[n]} + i, word_int(int64_t{L0FACD[n]} + i) | (1 << bit));
  }
  static bool bit31(int32_t n, int32_t i) {
    return (static_cast<uint32_t>(word_int(int64_t{L0FACD[n]} + i)) >> 31) != 0;
  }
  // Cells of domain n along face f's direction (the odd face holds the count).
  static int32_t cells(int32_t n, int32_t f) { return IDLIM[n][f % 2 == 1 ? f : f - 1]; }
  static std::vector<float> centres(int32_t n, int32_t f) {
    std::vector<float> c;
    for (int32_t i = 1; i <= cells(n, f); ++i) c.push_back(cell_centre(n, f, i));
    return c;
  }
  static std::vector<float> widths(int32_t n, int32_t f) {
    std::vector<float> c;
    for (int32_t i = 1; i <= cells(n, f); ++i) c.push_back(cell_width(n, f, i));
    return c;
  }
};

}  // namespace braxo::testing_support
