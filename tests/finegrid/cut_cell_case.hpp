// Domains with cut cells for the fine-grid tests: a 3 x 2 x 2 main grid of unit cells and an
// embedded 5 x 2 x 2 domain over parent column x = 2, each with its register stores, and cut
// cells registered as the geometry construction does.
#pragma once

#include <array>
#include <cstdint>

#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_case.hpp"

namespace braxo::testing_support {

// A record of a unit cube cell cut by a plane: fluid fraction q of its volume and of faces.
struct Cut {
  int32_t ix, iy, iz;
  float q;  // fluid share
  std::array<float, 3> area_vector;
  int32_t object;
};

class CutCellCase : public DomainCase {
 protected:
  void SetUp() override {
    DomainCase::SetUp();
    clear_cut_cell_register();
    main_grid({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, 2);
    embed(2, 1, 2, 2, 1, 2, 1, 2, 1, 1, 1);  // 5 x 2 x 2 cells
    PBBASE = NFTOT;
    for (int32_t d = 1; d <= 2; ++d) {
      L0PBCL[d] = zeros(NCELLD[d]);
      L0CTCL[d] = zeros(NCELLD[d]);
      L0VRTC[d] = zeros(NCELLD[d]);
      PBRLEN[d] = PBRLEN_WORDS;
    }
  }
  void TearDown() override {
    clear_cut_cell_register();
    DomainCase::TearDown();
  }
  static int32_t zeros(int32_t n) {
    const int32_t l = block(n);
    for (int32_t i = 1; i <= n; ++i) F[l + i] = 0.0f;
    return l;
  }
  // Registers a cut cell as the geometry construction does, then fills its record.
  static int32_t add(int32_t d, const Cut& c) {
    const int32_t cell_no = cell(d, c.ix, c.iy, c.iz);
    const int32_t n = ++NCUTC[d];
    const int32_t l = zeros(PBRLEN_WORDS);
    F[L0PBCL[d] + cell_no] = static_cast<float>(n);
    F[L0CTCL[d] + n] = static_cast<float>(l - PBBASE);
    set_word_int(int64_t{L0VRTC[d]} + cell_no, 1 << PBCCUT);
    const float q = c.q;
    const float sc[3] = {0.1f, 0.2f, 0.3f}, fc[3] = {0.6f, 0.7f, 0.8f}, cc[3] = {0.4f, 0.5f, 1.5f};
    const float fa[6] = {q, q, q, q, q, q}, sa[6] = {1 - q, 1 - q, 1 - q, 1 - q, 1 - q, 1 - q};
    const float dff[6] = {}, dsf[6] = {};
    SETPBS(l, d, c.ix, c.iy, c.iz, sc, fc, 1.0f, 0.2f, 0.3f, fa, c.area_vector.data(), q, cc,
           dff, dsf, sa, 1 - q, c.object);
    return l;
  }
};

}  // namespace braxo::testing_support
