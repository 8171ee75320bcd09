// GXGAUS: Gauss-Seidel sweeps over the whole field, in place. The minus links of a cell are the
// plus links of its neighbour (AE of the west, AN of the south, AH of the low neighbour); there
// is no periodic wrap.
#include "solvers/gauss_seidel.hpp"

#include <cmath>
#include <cstdlib>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/field_loops.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

using slab::store;

// Sweeps the cells in storage order and overwrites each at once, so a cell sees this sweep's
// values to its south, west and low sides and the previous sweep's values on the other three.
// Links across the grid's faces are skipped by index tests, so their stored values do not matter.
// The sweeps end at the requested count or, when armed, at the monitor cell.
void GXGAUS(float relax, int32_t niter, int32_t ixw, int32_t iyw, int32_t izw, float tol,
            bool /*xcy*/, int32_t& luprt, int32_t luscr) {
  NAMSUB = "GXGAUS";
  const int32_t nx = NX, ny = NY, nz = NZ, nxy = NX * NY;
  require_stores("GXGAUS", {{"K3PHI", K3PHI}, {"IPSU", IPSU}, {"IPAP", IPAP}});
  if (nx > 1) require_stores("GXGAUS", {{"IPAE", IPAE}});
  if (ny > 1) require_stores("GXGAUS", {{"IPAN", IPAN}});
  if (nz > 1) require_stores("GXGAUS", {{"IPAH", IPAH}});
  float* x = store(K3PHI);
  // The flag is shared by all calls of a run: the first one starts from zero, later ones from
  // whatever the store then holds.
  if (!gauss_seidel_cleared) {
    solver_loops::fill(x, nx * ny * nz, 0.0f);
    gauss_seidel_cleared = true;
  }
  const float w = relax == 0.0f ? 1.0f : relax;
  const int32_t nswp = std::abs(niter);
  ScopedWord<int32_t> print_unit(luprt);
  // NULLPR disables the early stop and the monitor-cell check, but a negative niter still
  // redirects the print unit.
  const bool armed = niter < 0 && !NULLPR;
  if (niter < 0) luprt = luscr;
  if (armed && !(ixw >= 1 && ixw <= nx && iyw >= 1 && iyw <= ny && izw >= 1 && izw <= nz)) {
    WRBLNK();
    WRTX40("GXGAUS: the monitor cell lies outside");
    WRTX40("the grid.");
    WRNI3("ixmon", ixw, "iymon", iyw, "izmon", izw);
    error_stop(1);
  }
  const float* su = store(IPSU);
  const float* ap = store(IPAP);
  // A direction of one cell may have no store here; its pointer is formed but not read, since both
  // index tests for that direction fail.
  const float* ae = store(IPAE);
  const float* an = store(IPAN);
  const float* ah = store(IPAH);
  for (int32_t k = 1; k <= nswp; ++k) {
    for (int32_t iz = 1; iz <= nz; ++iz) {
      for (int32_t ix = 1; ix <= nx; ++ix) {
        IXCUR = ix;
        for (int32_t iy = 1; iy <= ny; ++iy) {
          IYCUR = iy;
          const int32_t c = iy + (ix - 1) * ny + (iz - 1) * nxy;
          float sa = 0.0f, sx = 0.0f;
          if (iy < ny) {
            sa += an[c];
            sx += an[c] * x[c + 1];
          }
          if (iy > 1) {
            sa += an[c - 1];
            sx += an[c - 1] * x[c - 1];
          }
          if (ix < nx) {
            sa += ae[c];
            sx += ae[c] * x[c + ny];
          }
          if (ix > 1) {
            sa += ae[c - ny];
            sx += ae[c - ny] * x[c - ny];
          }
          if (iz < nz) {
            sa += ah[c];
            sx += ah[c] * x[c + nxy];
          }
          if (iz > 1) {
            sa += ah[c - nxy];
            sx += ah[c - nxy] * x[c - nxy];
          }
          const float xold = x[c];
          // AP excludes the links, so their sum joins it in the divisor, which must not be 0.
          // Links 2 and 3 to neighbours at 10 and 20, with SU = 4 and AP = 2, give 84/7 = 12; from
          // an old value of 10, w = 0.5 moves the cell to 11.
          const float xnew = xold + w * ((sx + su[c]) / (sa + ap[c]) - xold);
          x[c] = xnew;
          // With nz = 5 the earliest stop is in sweep 11. The test uses the relaxed change, and
          // returning here leaves the cells after the monitor cell at their values from the
          // previous sweep.
          if (armed && k >= 2 * nz + 1 && ix == ixw && iy == iyw && iz == izw &&
              std::fabs(xnew - xold) <= tol) {
            return;
          }
        }
      }
    }
  }
}

}  // namespace braxo
