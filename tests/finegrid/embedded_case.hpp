// Domains with their stored variables, solver arrays and interface links, for the tests of the
// fine-grid solution: DomainCase's grids (slab distance NFMDOM = NXNYD + 5), then finish() lays
// out the variables, the value stores of every domain (reached through L0VRFG), the neighbour
// coefficients and solver arrays of L0PCF, TOTFG, NITR, the residual table and the links.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "finegrid/domain_case.hpp"
#include "finegrid/fine_grid_start.hpp"
#include "finegrid/interface_links.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

class EmbeddedCase : public DomainCase {
 protected:
  void SetUp() override {
    DomainCase::SetUp();
    L0IST = NFDIM - 4000, L0ISL = NFDIM - 3000, L0ST = NFDIM - 2000, L0SL = NFDIM - 1000;
    NPHI = 20;
    FIXVAL = 1.0E10f;
    TINY = 1.0E-30f;
  }
  // Everything after the grids; every value store starts at `initial`.
  static void finish(std::initializer_list<SlabVariable> variables, float initial = 0.0f) {
    FGPRNB();
    lay_out_variables(variables);
    NSOL = 0;
    for (const SlabVariable& v : variables) NSOL += v.solved ? 1 : 0;
    for (int32_t n = 1; n <= NDOMFG; ++n) {
      L0VRFG[n] = zeroed(NSTO);
      for (int32_t k = 1; k <= NSTO; ++k) {
        const int32_t l = zeroed(NFMDOM[n] * NZDOM[n] + 1);
        std::fill_n(F + l + 1, NFMDOM[n] * NZDOM[n], initial);
        F[L0VRFG[n] + k] = static_cast<float>(l);
        M0FDOM[n][NSTVAR(k)] = l;
      }
      for (int32_t k = 1; k <= 17; ++k) L0PCF[n][k] = zeroed(NCELLD[n]);
    }
    L0TOTFG = zeroed(NSOL);
    L0TTRS = zeroed(NSOL);
    L0NITR = zeroed(NSTO);
    std::fill_n(F + L0NITR + 1, NSTO, 1.0f);
    SETLNK_F(1, false);
  }
  static int32_t zeroed(int32_t n) {
    const int32_t l = block(n);
    std::fill_n(F + l + 1, n, 0.0f);
    return l;
  }
  static float& value(int32_t n, int32_t ivar, int32_t ix, int32_t iy, int32_t iz = 1) {
    return F[DOMLOC(n, ivar) + iy + (ix - 1) * NBSLB[n][3] + (iz - 1) * NBSLB[n][5]];
  }
  // Solver array k (1..11) or, with k = -f, neighbour coefficient f of domain n at cell c.
  static float& solver(int32_t n, int32_t k, int32_t c) {
    return F[L0PCF[n][k > 0 ? k + 6 : -k] + c];
  }
  static float centre(int32_t n, int32_t f, int32_t i) { return cell_centre(n, f, i); }
};

}  // namespace braxo::testing_support
