// Domains with filled stores for the fine-grid transfer, sliding and result-file tests: every
// domain gets value stores of its stored variables (slabs NFMDOM apart, NFMDOM = NXNYD + 5 as in
// DomainCase), the value-location table VRFG, the seventeen solver arrays of L0PCF, a vrtc store,
// and the neighbour offsets of FGPRNB; interface links are written as the link builder writes
// them (header of link set 1, 13-word records).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_case.hpp"
#include "finegrid/interface_links.hpp"
#include "finegrid/fine_grid_start.hpp"
#include "rundata/layout/layout_state.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"
#include "control/not_built.hpp"

namespace braxo::testing_support {

using LinkRecord = std::array<int32_t, 13>;

class FineGridFields : public DomainCase {
 protected:
  void SetUp() override {
    DomainCase::SetUp();
    not_built_record_only = true;
    not_built_calls.clear();
    L0IST = NFDIM - 4000, L0ISL = NFDIM - 3000, L0ST = NFDIM - 2000, L0SL = NFDIM - 1000;
    NPHI = 40;
  }
  void TearDown() override {
    not_built_record_only = false;
    not_built_calls.clear();
    L0STLN[1] = 0;
    for (int32_t& l : L0VRTC) l = 0;
    for (auto& row : M0FDOM)
      for (int32_t& l : row) l = 0;
    DomainCase::TearDown();
  }

  static int32_t zeros(int32_t n) {
    const int32_t l = block(n);
    for (int32_t i = 1; i <= n; ++i) F[l + i] = 0.0f;
    return l;
  }
  // After the domains are placed: offsets, the stored variables and every domain's stores.
  static void stores(std::initializer_list<SlabVariable> variables) {
    FGPRNB();
    lay_out_variables(variables);
    for (int32_t n = 1; n <= NDOMFG; ++n) {
      L0VRFG[n] = zeros(NSTO);
      for (int32_t k = 1; k <= NSTO; ++k) {
        const int32_t v = NSTVAR(k);
        M0FDOM[n][v] = zeros(NFMDOM[n] * NZDOM[n]);
        F[L0VRFG[n] + k] = static_cast<float>(M0FDOM[n][v]);
      }
      for (int32_t a = 1; a <= 17; ++a) L0PCF[n][a] = zeros(NCELLD[n]);
      L0VRTC[n] = zeros(NCELLD[n]);
    }
  }
  static float& value(int32_t n, int32_t v, int32_t ix, int32_t iy, int32_t iz = 1) {
    return F[DOMLOC(n, v) + slab_offset(n, ix, iy, iz)];
  }
  // Solver array k (1 X, 2 SU, 3 AP, 4 R, 5 P ...) or neighbour coefficient (-1..-6 for A_N..A_L).
  static float& array(int32_t n, int32_t k, int32_t ix, int32_t iy, int32_t iz = 1) {
    const int32_t l = k < 0 ? L0PCF[n][-k] : solver_array(n, k);
    return F[l + domain_cell(n, ix, iy, iz)];
  }
  // Every cell of domain n's stores, x fastest.
  template <class Step>
  static void each_cell(int32_t n, Step&& step) {
    for (int32_t iz = 1; iz <= NZDOM[n]; ++iz)
      for (int32_t iy = 1; iy <= NYDOM[n]; ++iy)
        for (int32_t ix = 1; ix <= NXDOM[n]; ++ix) step(ix, iy, iz);
  }
  static void links(const std::vector<LinkRecord>& records) {
    const int32_t l0 = zeros(2 + 13 * static_cast<int32_t>(records.size()));
    L0STLN[1] = l0;
    F[l0 + 1] = static_cast<float>(records.size());
    F[l0 + 2] = 13.0f;
    for (size_t r = 0; r < records.size(); ++r)
      for (int32_t w = 0; w < 13; ++w)
        F[l0 + 2 + 13 * static_cast<int32_t>(r) + w + 1] = static_cast<float>(records[r][w]);
  }
  // The parent cells under the embedded boxes marked as the storage preliminaries mark them.
  static void mark_covered() {
    for (int32_t n = 2; n <= NDOMFG; ++n)
      for (int32_t iz = IPLIM[n][6]; iz <= IPLIM[n][5]; ++iz)
        for (int32_t ix = IPLIM[n][4]; ix <= IPLIM[n][3]; ++ix)
          for (int32_t iy = IPLIM[n][2]; iy <= IPLIM[n][1]; ++iy) {
            const int32_t p = PARDOM[n], c = cell(p, ix, iy, iz);
            set_word_int(int64_t{L0VRTC[p]} + c, word_int(int64_t{L0VRTC[p]} + c) | (1 << 19));
          }
  }
  static float low_face(int32_t n, int32_t f, int32_t i) {
    return cell_centre(n, f, i) - 0.5f * cell_width(n, f, i);
  }
  static float high_face(int32_t n, int32_t f, int32_t i) {
    return cell_centre(n, f, i) + 0.5f * cell_width(n, f, i);
  }
};

}  // namespace braxo::testing_support
