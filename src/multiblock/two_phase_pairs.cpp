// UNIPHC, UNADDC and UNVFRC: the pair coupling and the volume-fraction update.
#include "multiblock/two_phase_pairs.hpp"

#include <algorithm>
#include <cmath>

#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/conjugate_residual.hpp"
#include "multiblock/solution_driver.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// The value PHINT keeps when no interface value was set.
constexpr float PHINT_UNSET = -20220.0f;

// The three ways to couple a pair. The first two use the interface values of the phases, the last
// replaces the other phase's unknown by its own equation.
enum class Form { interface, heat_balance, elimination };

// Every cell of the grid, IZ outermost, IY fastest: f(L, W).
template <class Visit>
void for_grid(Visit f) {
  for_grid_cells([&](int32_t, int32_t, int32_t, int32_t l, int64_t w) { f(l, w); });
}

// a / b, 0 where b is 0 (an empty cell of a phase gives no coupling, not NaN).
float ratio(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

}  // namespace

// Both phases' SU and AP are changed together, cell by cell, so both equations must be assembled
// before the call and neither solved yet.
void UNIPHC(int32_t n) {
  Form form = Form::elimination;
  // The heat balance is tested first and wins even when both PHINT values are set. A pair with
  // just one PHINT set falls through to elimination.
  if (n == IDAT[46] && CMDOT == HEATBL) {
    form = Form::heat_balance;
  } else if (PHINT[n - 1] != PHINT_UNSET && PHINT[n] != PHINT_UNSET) {
    form = Form::interface;
  }
  const bool carton = n == NVC2 || n == NWC2 || (n == NUC2 && NX > 1);
  int32_t c1 = 0, c2 = 0;  // KDFACE / KSUFV entries of the two components
  int32_t phi1 = IPHUN[n - 1], phi2 = IPHUN[n];
  float rfac = 1.0f;
  if (carton) {
    // Entries come in phase pairs: NVC2 gives c1 = 3 and c2 = 4, and (3 - 1) / 2 = 1 picks the
    // second velocity component of phase 1.
    c1 = n == NUC2 ? 1 : n == NVC2 ? 3 : 5;
    c2 = c1 + 1;
    phi1 = IPHUN[ccm_velocity_variables[0][(c1 - 1) / 2]];
    phi2 = IPHUN[n];
    rfac = 1.0f / mb_velocity_relaxation;
  }
  const bool eliminate = form == Form::elimination;
  UNK3PT(true);
  if (eliminate) UNDIAG(K3AP);
  // The addresses are taken before the next UNK3PT call, which moves the K3 pointers on to phase
  // 2.
  float* su1 = &F[K3SU];
  float* ap1 = &F[K3AP];
  UNK3PT(false);
  if (eliminate) UNDIAG(K3AP);
  float* su2 = &F[K3SU];
  float* ap2 = &F[K3AP];
  const float* cf1 = &F[IPCOF1];
  const float* cf2 = &F[IPCOF2];
  const float* y1v = &F[IPVAL1];
  const float* y2v = &F[IPVAL2];
  const int32_t transfer = INTMDT > 0 ? IPHUN[INTMDT] : 0;
  for_grid([&](int32_t l, int64_t w) {
    float a1 = ap1[l], a2 = ap2[l], s1 = su1[l], s2 = su2[l];
    const float k1 = cf1[l], k2 = cf2[l], y1 = y1v[l], y2 = y2v[l];
    const float p1 = F[phi1 + w], p2 = F[phi2 + w];
    if (form == Form::interface) {
      // The equations are solved for corrections, so the exchange enters as its present value in
      // SU and its coefficient in AP.
      su1[l] = s1 + k1 * (y1 - p1);
      su2[l] = s2 + k2 * (y2 - p2);
      ap1[l] = a1 + k1;
      ap2[l] = a2 + k2;
      return;
    }
    if (form == Form::heat_balance) {
      const float e1 = k1 * (p1 - y1), e2 = k2 * (y2 - p2);
      // Equal interface values leave no temperature difference to drive a transfer: M = 0.
      const float q = ratio(1.0f, y1 - y2);
      // The transfer closes the heat balance at the interface: with e1 = 4, e2 = 1, y1 = 8 and y2
      // = 5 it is (4 - 1) / 3 = 1.
      const float m = (e1 - e2) * q;
      if (m > 0.0f) {
        su1[l] = s1 - e1 + m * (y1 - p1);
        ap1[l] = a1 + k1 + q * e1 + m;
        su2[l] = s2 + e2;
        ap2[l] = a2 + k2;
      } else {
        su1[l] = s1 - e1;
        ap1[l] = a1 + k1;
        su2[l] = s2 + e2 - m * (y2 - p2);
        ap2[l] = a2 + k2 - q * e2 - m;
      }
      if (transfer > 0) F[transfer + w] = m;
      return;
    }
    const float d = p2 - p1;
    s1 += k1 * d;
    s2 -= k2 * d;
    // The velocity diagonals are relaxed before the ratios are formed, so the elimination and the
    // face coefficients below see the relaxed values.
    if (carton) a1 *= rfac, a2 *= rfac;
    // Solving one phase's equation for its correction and inserting it in the other leaves the
    // factor k/(a + k). With k1 = k2 = 1 and a2 = 3, g1 is 0.25 and phase 1's diagonal grows by
    // 0.75.
    const float g1 = ratio(k1, a2 + k2), g2 = ratio(k2, a1 + k1);
    su1[l] = s1 + g1 * s2;
    su2[l] = s2 + g2 * s1;
    ap1[l] = a1 + g1 * a2;
    ap2[l] = a2 + g2 * a1;
    if (!carton) return;
    const float r1 = word_or_zero(IPHUN[stdvar::R1], w), r2 = word_or_zero(IPHUN[stdvar::R2], w);
    float d1 = ratio(r1 + g1 * r2, ap1[l]), d2 = ratio(r2 + g2 * r1, ap2[l]);
    // With EQDVDP both phases take one coefficient, the mean weighted by the volume fractions.
    if (EQDVDP) d1 = d2 = r1 * d1 + r2 * d2;
    if (KDFACE[c1] <= 0 || KDFACE[c2] <= 0 || KSUFV[c1] <= 0 || KSUFV[c2] <= 0) return;
    F[int64_t{KDFACE[c1]} + l] = d1;
    F[int64_t{KDFACE[c2]} + l] = d2;
    float& sv1 = F[int64_t{KSUFV[c1]} + l];
    float& sv2 = F[int64_t{KSUFV[c2]} + l];
    // Both old values are kept, since the second line needs phase 1's value from before its own
    // update.
    const float old1 = sv1, old2 = sv2;
    sv1 = old1 + g1 * old2;
    sv2 = old2 + g2 * old1;
  });
}

void UNADDC(int32_t n, int32_t ptr) {
  // A negative DTFALS is a relaxation factor by its size: -0.3 adds 0.3 of the correction.
  // Otherwise the whole correction is added.
  const float c = DTFALS[n] < 0.0f ? std::fabs(DTFALS[n]) : 1.0f;
  float* x = &F[ptr];
  const int32_t phi = IPHUN[n];
  for_grid([&](int32_t l, int64_t w) {
    if (phi > 0) F[phi + w] += c * x[l];
    x[l] = 0.0f;
  });
}

void UNVFRC(int32_t n, int32_t ptr) {
  // The correction goes in first, so the exchange below is formed from the updated fraction.
  UNADDC(n, ptr);
  const int32_t r = IPHUN[n];
  if (LTDIFF(n) && r > 0) {
    const bool first = LTPHS1(n);
    const int32_t inflow = NZ == 1 ? (first ? KMIN1 : KMIN2) : (first ? IMIN1 : IMIN2);
    const int32_t k3[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
    const int32_t order[6] = {4, 3, 2, 1, 6, 5};  // west, east, south, north, low, high
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      const bool xs = slab_x_cyclic(iz);
      for (int32_t ix = 1; ix <= NX; ++ix) {
        mb_offsets.plain();
        mb_offsets.row(ix, xs);
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t l = cell_index(ix, iy, iz);
          const int64_t w = storage_index(ix, iy, iz);
          const float rp = F[r + w];
          float t = 0.0f;
          for (const int32_t f : order) {
            if (!LDIR[f]) continue;
            if (MBON && CSTATP(f, l)) {
              // A linked face takes its sum from LNKSUM in place of the neighbour at the
              // structured offset.
              t += LNKSUM(-r, f, l);
            } else if (neighbour_in_grid(ix, iy, iz, f, xs)) {
              // Coefficient times fraction difference: 2 * (0.6 - 0.5) adds 0.2 to the cell's
              // inflow.
              t += word_or_zero(k3[f], l) * (F[r + w + mb_offsets.offw[f]] - rp);
            }
          }
          if (inflow > 0) F[int64_t{inflow} + l] += t;
        }
      }
    }
    // The offsets are shared, so the seam values of the last row must not be left for the next
    // user.
    mb_offsets.plain();
  }
  // The fractions are normalised together, so this waits for R2, the second of the pair to be
  // updated.
  if (n != stdvar::R2) return;
  const bool r1_solved = LSOLVD(stdvar::R1);
  const int32_t p1 = IPHUN[stdvar::R1], p2 = IPHUN[stdvar::R2];
  if (p1 <= 0 || p2 <= 0) return;
  for_grid([&](int32_t l, int64_t w) {
    float& r1 = F[p1 + w];
    float& r2 = F[p2 + w];
    if (LWSLD(l)) {
      r1 = 1.0f, r2 = TINY;
      return;
    }
    if (r1_solved) {
      // Fractions of 0.6 and 0.6 both become 0.5. The floor VARMIN is applied after the scaling,
      // so the sum may end slightly off 1.
      const float s = 1.0f / (r1 + r2 + TINY);
      r1 = std::max(std::min(s * r1, 1.0f), VARMIN[stdvar::R1]);
      r2 = std::max(std::min(s * r2, 1.0f), VARMIN[stdvar::R2]);
    } else {
      // R2 is clipped first because R1, which is not solved here, is its complement.
      r2 = std::max(std::min(r2, 1.0f), VARMIN[stdvar::R2]);
      r1 = std::max(std::min(1.0f - r2, 1.0f), VARMIN[stdvar::R1]);
    }
  });
}

}  // namespace braxo
