// One-dimensional block correction: PLNSUM, BLK1DC, TDMFAC, SOL1, TDMBK2, TDMBAK, PLNCOR.
#include "solvers/plane_block_correction.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/planes.hpp"
#include "solvers/solver_prints.hpp"
#include "solvers/solver_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

using slab::store;

namespace {

// A d other than 1 or 2 counts as z, as in direction_links and for_plane_cells, so the three
// always agree on the planes.
int32_t plane_count(int32_t d, int32_t nsl) {
  const EquationSet& e = solver_set;
  return d == 1 ? e.nxa : d == 2 ? e.nya : nsl;
}

// The link arrays of direction d: plus and minus.
void direction_links(int32_t d, int32_t& plus, int32_t& minus) {
  const EquationSet& e = solver_set;
  switch (d) {
    case 1: plus = e.ae; minus = e.aw; break;
    case 2: plus = e.an; minus = e.as; break;
    default: plus = e.ah; minus = e.al; break;
  }
}

}  // namespace

bool block_correction_skips(int32_t c) {
  if (STRA || TEM || ILTLS != 0) return false;
  // With L0FACE or L0FACZ not positive the flag lookup is never reached and no cell is skipped.
  if (solver_set.whole) return L0FACE > 0 && LWSLD(c);
  return L0FACZ > 0 && LZSLD(c);
}

void PLNSUM(int32_t out_l0, int32_t in_l0, int32_t nsl, int32_t d) {
  const int32_t n = plane_count(d, nsl);
  float* out = store(out_l0);
  // The zeros must still be written: TDMFAC reads every plus sum and the minus sums from plane 2
  // on, and zero links leave the planes uncoupled.
  if (in_l0 <= 0) {  // a direction without links
    solver_loops::fill(out, n, 0.0f);
    return;
  }
  float* in = store(in_l0);
  const float tiny = TINY;
  const bool solid_rule = d != 3;
  for (int32_t k = 1; k <= n; ++k) {
    float s = 0.0f;
    for_plane_cells(d, k, solver_set.nxa, solver_set.nya, nsl, [&](int32_t c) {
      if (solid_rule && block_correction_skips(c)) return;
      if (std::fabs(in[c]) < tiny) {
        // This changes the caller's own array, so coefficients or residuals below TINY stay 0 for
        // later users too.
        in[c] = 0.0f;
      } else {
        s += in[c];
      }
    });
    out[k] = s;
  }
}

void TDMFAC(int32_t kd_l0, int32_t k1d_l0, int32_t k2d_l0, int32_t apf_l0, int32_t aplf_l0,
            int32_t amif_l0, int32_t n) {
  if (n < 1) return;
  float* kd = store(kd_l0);
  float* k1d = store(k1d_l0);
  float* k2d = store(k2d_l0);
  const float* p = store(apf_l0);
  const float* e = store(aplf_l0);
  const float* w = store(amif_l0);
  const float tiny = TINY;
  k2d[1] = 0.0f;
  // s is the pivot without its plus link. Carrying it forward replaces W - W*E(k-1)*kd(k-1) by
  // k2d(k)*s(k-1), which avoids a subtraction. With P = 1, 1, E(1) = 1, W(2) = 1 and TINY
  // neglected: kd(1) = 1/2, k2d(2) = 0.5, s = 1*0.5 + 1 = 1.5, equal to the direct 2 - 1*1/2.
  float s = p[1];
  // TINY keeps the pivot off zero when a plane has no contributing cells; its source and links are
  // then 0 too, so its correction comes out 0.
  kd[1] = 1.0f / (tiny + s + e[1]);
  for (int32_t k = 2; k <= n; ++k) {
    k2d[k] = w[k] * kd[k - 1];
    s = s * k2d[k] + p[k];
    kd[k] = 1.0f / (s + e[k] + tiny);
  }
  for (int32_t k = 1; k <= n; ++k) k1d[k] = e[k] * kd[k];
}

void BLK1DC(int32_t d, int32_t n, int32_t aplf, int32_t amif, int32_t apf, int32_t apl,
            int32_t ami, int32_t ap, int32_t kd, int32_t k1d, int32_t k2d, int32_t nsl) {
  PLNSUM(aplf, apl, nsl, d);
  PLNSUM(amif, ami, nsl, d);
  PLNSUM(apf, ap, nsl, d);
  if (n < 1) return;
  // Must follow the sums, which rewrite both ends, and precede TDMFAC: a plus link left at plane n
  // would enter its pivot with no plane beyond to balance it.
  F[amif + 1] = 0.0f;
  F[aplf + n] = 0.0f;
  TDMFAC(kd, k1d, k2d, apf, aplf, amif, n);
}

void TDMBK2(int32_t s_l0, int32_t k2d_l0, int32_t n) {
  float* s = store(s_l0);
  const float* k2d = store(k2d_l0);
  const float tiny = TINY;
  // Small results are flushed to 0 only while TINY is itself negligible; a larger TINY would wipe
  // out real values.
  const bool small = tiny <= 1.0e-20f;
  for (int32_t i = 1; i <= n; ++i) {
    // s(i-1) is already eliminated here, so the sweep works in place and only in ascending order.
    float v = i > 1 ? s[i] + k2d[i] * s[i - 1] : s[i];
    if (small && std::fabs(v) < tiny) v = 0.0f;
    s[i] = v;
  }
}

void TDMBAK(int32_t p_l0, int32_t q_l0, int32_t k1d_l0, int32_t n) {
  float* p = store(p_l0);
  const float* q = store(q_l0);
  const float* k1d = store(k1d_l0);
  const float tiny = TINY;
  const bool small = tiny <= 1.0e-20f;
  for (int32_t i = n; i >= 1; --i) {
    float v = i < n ? k1d[i] * p[i + 1] + q[i] : q[i];
    if (small && std::fabs(v) < tiny) v = 0.0f;
    p[i] = v;
  }
}

void PLNCOR(int32_t kpp_l0, int32_t x_l0, int32_t nsl, int32_t d) {
  const EquationSet& e = solver_set;
  const int32_t n = plane_count(d, nsl);
  const float* pc = store(kpp_l0);
  float* x = store(x_l0);
  float* r = store(e.r);
  const float* ap = store(e.ap);
  int32_t plus_l0 = 0, minus_l0 = 0;
  direction_links(d, plus_l0, minus_l0);
  const float* plus = plus_l0 > 0 ? store(plus_l0) : nullptr;
  const float* minus = minus_l0 > 0 ? store(minus_l0) : nullptr;
  for (int32_t k = 1; k <= n; ++k) {
    const float c = pc[k];
    const float cp = k < n ? pc[k + 1] - c : 0.0f;
    const float cm = k > 1 ? pc[k - 1] - c : 0.0f;
    for_plane_cells(d, k, solver_set.nxa, solver_set.nya, nsl, [&](int32_t i) {
      if (block_correction_skips(i)) return;
      x[i] = x[i] + c;
      // Neighbours within the plane move by the same c, so their differences are unchanged and
      // only AP and the links along d alter the residual. With ap = 2, c = 0.5, plus = 1, cp = 0.5
      // and cm = 0, r changes by -1 + 0.5 = -0.5.
      float ri = r[i] - ap[i] * c;
      if (plus) ri = ri + plus[i] * cp;
      if (minus) ri = ri + minus[i] * cm;
      r[i] = ri;
    });
  }
}

void SOL1(int32_t d, int32_t n, int32_t kd, int32_t ksuf, int32_t kpp, int32_t k1d, int32_t k2d,
          int32_t r, int32_t x, int32_t nsl, bool prflag) {
  // Needs the factors BLK1DC made for the same d, and a residual r that matches the present x.
  PLNSUM(ksuf, r, nsl, d);
  float sumsu = 0.0f;
  if (prflag) {
    static constexpr const char* names[] = {"x", "y", "z"};
    WRBLNK();
    WRTX40(std::string("debug from sol1 for ") + names[(d >= 1 && d <= 3 ? d : 3) - 1] +
           "-direction");
    print_array("sorc", ksuf, n);
    // Summed now because the elimination below overwrites ksuf.
    for (int32_t k = 1; k <= n; ++k) sumsu += F[ksuf + k];
  }
  TDMBK2(ksuf, k2d, n);
  float* s = store(ksuf);
  const float* dk = store(kd);
  // Division by the pivots, between the two sweeps. Continuing the TDMFAC example with sources 1,
  // 1: elimination gives 1, 1.5, scaling gives 0.5, 1, and the backward sweep gives C(2) = 1, C(1)
  // = 0.5*1 + 0.5 = 1.
  for (int32_t k = 1; k <= n; ++k) s[k] = s[k] * dk[k];
  TDMBAK(kpp, ksuf, k1d, n);
  PLNCOR(kpp, x, nsl, d);
  if (prflag) {
    print_array("corr", kpp, n);
    float sum = 0.0f;
    for (int32_t k = 1; k <= n; ++k) sum += F[kpp + k];
    WRNR2("sumsu", sumsu, "avecor", sum / static_cast<float>(nsl > 0 ? nsl : 1));
    WRBLNK();
  }
}

}  // namespace braxo
