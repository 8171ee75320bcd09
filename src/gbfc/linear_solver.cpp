// Storage, denominators, residual and incomplete-LU factors of the collocated body-fitted
// method's linear solver.
#include "gbfc/linear_solver.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "control/storage_requests.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/link_copies.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

// Factor-array segments of KNGR: arrays 1..7 and 12 in segments 6..13, the three-dimensional
// arrays 0, 8..11 and 13 in segments 14..19.
constexpr int32_t kSegment[14] = {14, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 13, 19};

int32_t cells_of(int32_t b) {
  return gbbl.count[FACE_N][b] * gbbl.count[FACE_E][b] * gbbl.count[FACE_H][b];
}

// Coefficient of face k at K; 0.0 for a coefficient array that is not set.
inline float coef(int32_t l, int32_t K) { return l ? F[l + K] : 0.0f; }

// The neighbour of (ix, iy, iz) across face k lies inside block b's extents.
inline bool inside_extents(int32_t b, int32_t k, int32_t ix, int32_t iy, int32_t iz) {
  switch (k) {
    case FACE_N: return iy < gbbl.extent[FACE_N][b];
    case FACE_S: return iy > gbbl.extent[FACE_S][b];
    case FACE_E: return ix < gbbl.extent[FACE_E][b];
    case FACE_W: return ix > gbbl.extent[FACE_W][b];
    case FACE_H: return iz < gbbl.extent[FACE_H][b];
    default: return iz > gbbl.extent[FACE_L][b];
  }
}

void link_copy(int32_t l) {
  if (gbfs.GBLINK) LNKCPY(l);
}

// fn(b, ix, iy, iz, K) over the solution extents, IZ outer, IX, IY inner.
template <class Fn>
void solution_cells(Fn fn) {
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz)
      for (int32_t ix = gbbl.solution[FACE_W][b]; ix <= gbbl.solution[FACE_E][b]; ++ix)
        for (int32_t iy = gbbl.solution[FACE_S][b]; iy <= gbbl.solution[FACE_N][b]; ++iy)
          fn(b, ix, iy, iz, gbfs_k(ix, iy, iz));
  }
}

// Block b's plane in the two kept directions: cell (i, j) at K = k0 + i*gi + j*gj of the
// whole-field arrays and at m = m0 + i*mi + j*mj of the block's factor parts; i1..i2, j1..j2
// the solution extents; ap, am, bp, bm the coefficients toward i+1, i-1, j+1, j-1.
struct Plane {
  int32_t i1, i2, j1, j2;
  int32_t k0, gi, gj;
  int32_t m0, mi, mj;
  int32_t ap, am, bp, bm;
};

Plane plane_of(int32_t b) {
  const auto& s = gbbl.solution;
  const auto& e = gbbl.extent;
  const int32_t cy = gbbl.count[FACE_N][b], cx = gbbl.count[FACE_E][b];
  const int32_t ey = e[FACE_S][b], ex = e[FACE_W][b], ez = e[FACE_L][b];
  Plane p{};
  if (gbls.IPLNGB == 1) {  // i = y, j = x, the slab iz = 1
    p = {s[FACE_S][b], s[FACE_N][b], s[FACE_W][b], s[FACE_E][b], -NY, 1, NY,
         1 - ey - ex * cy + (1 - ez) * cy * cx, 1, cy,
         gbls.K3AN, gbls.K3AS, gbls.K3AE, gbls.K3AW};
  } else if (gbls.IPLNGB == 2) {  // i = x, j = z, the row iy = 1
    p = {s[FACE_W][b], s[FACE_E][b], s[FACE_L][b], s[FACE_H][b], 1 - NY - NXNYST, NY, NXNYST,
         1 + (1 - ey) - ex * cy - ez * cy * cx, cy, cy * cx,
         gbls.K3AE, gbls.K3AW, gbls.K3AH, gbls.K3AL};
  } else {  // i = y, j = z, the column ix = 1
    p = {s[FACE_S][b], s[FACE_N][b], s[FACE_L][b], s[FACE_H][b], -NXNYST, 1, NXNYST,
         1 - ey + (1 - ex) * cy - ez * cy * cx, 1, cy * cx,
         gbls.K3AN, gbls.K3AS, gbls.K3AH, gbls.K3AL};
  }
  return p;
}

// Block b's part of factor array a, indexed by the block-local position m (from 1).
inline float* part(int32_t a, int32_t b) { return F + gbls.KLUBLK[a][b]; }

// The substitutions are serial chains along j: each value waits for its neighbour at j-1 (j+1
// going back), and the pace of one row is the latency of its chain, not the work per cell.
// Cell (i, j) needs (i-1, j) and (i-1, j+1) of the row before (and going back (i+1, j),
// (i+1, j-1)), so a row can run kLag cells behind the one before it: kRows rows at a time, each
// step one cell of every row, keep several independent chains in flight. Every value is still
// formed by the same operations in the same order from the same operands; only the order in
// which cells are visited changes.
constexpr int32_t kRows = 4, kLag = 2;

// cell(i, j) for steps t_from .. t_to of rows i0, i0+Dir .. i0+Dir*(nr-1), row q kLag cells
// behind row q-1: Dir 1 from j1 toward j2 (forward), -1 from j2 toward j1 (backward).
template <int32_t Dir, class Cell>
inline void walk(const Plane& p, int32_t i0, int32_t nr, int32_t t_from, int32_t t_to, Cell cell) {
  for (int32_t t = t_from; Dir > 0 ? t <= t_to : t >= t_to; t += Dir)
    for (int32_t q = 0; q < nr; ++q) {
      const int32_t j = t - Dir * kLag * q;
      if (j >= p.j1 && j <= p.j2) cell(i0 + Dir * q, j);
    }
}

// One cell of the forward substitution, its neighbours tested.
inline void forward_cell(const Plane& p, const float* r, const float* bS, const float* bSE,
                         const float* bW, const float* d, float* y, int32_t i, int32_t j) {
  const int32_t K = p.k0 + i * p.gi + j * p.gj, m = p.m0 + i * p.mi + j * p.mj;
  const bool hs = i > p.i1, hw = j > p.j1, hx = hs && j < p.j2;
  float v = r[K];
  if (hw) v -= bW[m] * y[m - p.mj];
  if (hs) v -= bS[m] * y[m - p.mi];
  if (hx) v -= bSE[m] * y[m - p.mi + p.mj];
  y[m] = v * d[m];
}

// One cell of the backward substitution, its neighbours tested.
inline void backward_cell(const Plane& p, const float* uE, const float* uNW, const float* uN,
                          const float* y, float* x, int32_t i, int32_t j) {
  const int32_t K = p.k0 + i * p.gi + j * p.gj, m = p.m0 + i * p.mi + j * p.mj;
  float v = y[m];
  if (j < p.j2) v -= uE[m] * x[K + p.gj];
  if (i < p.i2 && j > p.j1) v -= uNW[m] * x[K + p.gi - p.gj];
  if (i < p.i2) v -= uN[m] * x[K + p.gi];
  x[K] = v;
}

// Forward substitution of rows i0 .. i0+nr-1, row q kLag cells behind row q-1.
void forward_rows(const Plane& p, const float* r, const float* bS, const float* bSE,
                  const float* bW, const float* d, float* y, int32_t i0, int32_t nr) {
  const int32_t span = kLag * (nr - 1);
  const auto cell = [&](int32_t i, int32_t j) { forward_cell(p, r, bS, bSE, bW, d, y, i, j); };
  // Steps ts..te find every row inside, with its west and south-east neighbours.
  const int32_t ts = p.j1 + span + 1, te = p.j2 - 1, tl = p.j2 + span;
  int32_t t = p.j1;
  if (nr == kRows && i0 > p.i1 && ts <= te) {
    walk<1>(p, i0, nr, t, ts - 1, cell);
    t = ts;
    // Row q's cell of step t: K = kq[q] + t*gj, m = mq[q] + t*mj; west[q] its last value.
    int32_t kq[kRows], mq[kRows];
    float west[kRows];
    for (int32_t q = 0; q < kRows; ++q) {
      kq[q] = p.k0 + (i0 + q) * p.gi - kLag * q * p.gj;
      mq[q] = p.m0 + (i0 + q) * p.mi - kLag * q * p.mj;
      west[q] = y[mq[q] + (ts - 1) * p.mj];
    }
    const int32_t se = p.mj - p.mi;
    for (; t <= te; ++t) {
      const int32_t kt = t * p.gj, mt = t * p.mj;
#pragma GCC unroll 4
      for (int32_t q = 0; q < kRows; ++q) {
        const int32_t K = kq[q] + kt, m = mq[q] + mt;
        float v = r[K];
        v -= bW[m] * west[q];
        v -= bS[m] * y[m - p.mi];
        v -= bSE[m] * y[m + se];
        west[q] = v * d[m];
        y[m] = west[q];
      }
    }
  }
  walk<1>(p, i0, nr, t, tl, cell);
}

// Backward substitution of rows i0, i0-1 .. i0-nr+1, row q kLag cells behind row q-1.
void backward_rows(const Plane& p, const float* uE, const float* uNW, const float* uN,
                   const float* y, float* x, int32_t i0, int32_t nr) {
  const int32_t span = kLag * (nr - 1);
  const auto cell = [&](int32_t i, int32_t j) { backward_cell(p, uE, uNW, uN, y, x, i, j); };
  // Steps ts down to te find every row inside, with its east and north-west neighbours.
  const int32_t ts = p.j2 - span - 1, te = p.j1 + 1, tl = p.j1 - span;
  int32_t t = p.j2;
  if (nr == kRows && i0 < p.i2 && ts >= te) {
    walk<-1>(p, i0, nr, t, ts + 1, cell);
    t = ts;
    int32_t kq[kRows], mq[kRows];
    float east[kRows];
    for (int32_t q = 0; q < kRows; ++q) {
      kq[q] = p.k0 + (i0 - q) * p.gi + kLag * q * p.gj;
      mq[q] = p.m0 + (i0 - q) * p.mi + kLag * q * p.mj;
      east[q] = x[kq[q] + (ts + 1) * p.gj];
    }
    const int32_t nw = p.gi - p.gj;
    for (; t >= te; --t) {
      const int32_t kt = t * p.gj, mt = t * p.mj;
#pragma GCC unroll 4
      for (int32_t q = 0; q < kRows; ++q) {
        const int32_t K = kq[q] + kt, m = mq[q] + mt;
        float v = y[m];
        v -= uE[m] * east[q];
        v -= uNW[m] * x[K + nw];
        v -= uN[m] * x[K + p.gi];
        east[q] = v;
        x[K] = v;
      }
    }
  }
  walk<-1>(p, i0, nr, t, tl, cell);
}

}  // namespace

void BFSLIN() {
  if (FLAG) BANNER(1, "BFSLIN", 0);
  gbls = GbfsLinearSystem{};
  GbfsLinearSystem& s = gbls;
  s.IPLNGB = 0;
  s.NDIMGB = (NX > 1 && NY > 1 && NZ > 1) ? 3 : 2;
  if (NZ == 1) s.IPLNGB = 1;
  if (NY == 1) s.IPLNGB = 2;
  if (NX == 1) s.IPLNGB = 3;
  const int32_t n = NX * NY * NZ;
  const int32_t segments = s.NDIMGB == 3 ? 20 : 14;
  GXMAKE(s.KNGR, segments * n, "KNGR");
  ZERON(s.KNGR, segments * n);
  if (NZ > 1) {
    if (NY > 1) s.K3AN = IPAN, s.K3AS = IPAS;
    if (NX > 1) s.K3AE = IPAE, s.K3AW = IPAW;
    s.K3AH = IPAH, s.K3AL = IPAL;
    s.K3AP = IPAP, s.K3SU = IPSU, s.KBFPHI = K3PHI, s.KBFRHS = K3BB;
  } else {
    if (NY > 1) s.K3AN = KAN, s.K3AS = KAS;
    if (NX > 1) s.K3AE = KAE, s.K3AW = KAW;
    s.K3AP = KAP, s.K3SU = KSU, s.KBFPHI = KD7, s.KBFRHS = KD6;
  }
  const auto segment = [&](int32_t i) { return s.KNGR + i * n; };
  s.ROLD = segment(0), s.PDIR = segment(1), s.QDIR = segment(2);
  s.ZINC = segment(3), s.ZQDIR = segment(4), s.DIAG = segment(5);
  for (int32_t a = 0; a < 14; ++a) s.factor[a] = kSegment[a] < segments ? segment(kSegment[a]) : 0;
  std::array<int32_t, 14> start = s.factor;
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    for (int32_t a = 0; a < 14; ++a) {
      s.KLUBLK[a][b] = start[a];
      start[a] += cells_of(b);
    }
  }
  // The diffusion routines' index differences share the solver's first three vectors: they are
  // filled and used before the solve starts.
  gbpt.gradient_work = {0, s.ROLD, s.ROLD, s.PDIR, s.PDIR, s.QDIR, s.QDIR};
  if (FLAG) BANNER(2, "bfslin", 0);
}

void BFDEN() {
  const GbfsLinearSystem& s = gbls;
  float* d = slab::store(s.DIAG);
  solution_cells([&](int32_t b, int32_t ix, int32_t iy, int32_t iz, int32_t K) {
    float sum = coef(s.K3AP, K);
    for (int32_t k = 1; k <= 6; ++k) {
      const int32_t a = s.coefficient(k);
      if (a && (inside_extents(b, k, ix, iy, iz) || CLFCYC(K, k))) sum += F[a + K];
    }
    d[K] = sum;
  });
  link_copy(s.DIAG);
}

void BFRES(int32_t LPHI, int32_t LR) {
  const GbfsLinearSystem& s = gbls;
  const float* phi = slab::store(LPHI);
  const float* d = slab::store(s.DIAG);
  const float* ap = slab::store(s.K3AP);
  const float* su = slab::store(s.K3SU);
  float* r = slab::store(LR);
  const float fixed = 0.99f * FIXVAL;
  // Coefficient arrays (null when not set) and neighbour offsets, faces 1..6.
  const float* a[7] = {nullptr};
  for (int32_t k = 1; k <= 6; ++k) a[k] = s.coefficient(k) ? slab::store(s.coefficient(k)) : nullptr;
  const int32_t ox = NY, oz = NXNYST;
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const auto& e = gbbl.extent;
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz) {
      const bool cyclic = x_cyclic_slab(iz);
      const bool hi = a[FACE_H] && iz < e[FACE_H][b], lo = a[FACE_L] && iz > e[FACE_L][b];
      for (int32_t ix = gbbl.solution[FACE_W][b]; ix <= gbbl.solution[FACE_E][b]; ++ix) {
        // East and west neighbours: inside the block, or the row's other end on a cyclic slab.
        const bool ein = ix < e[FACE_E][b], win = ix > e[FACE_W][b];
        const int32_t eoff = ein ? ox : (cyclic ? (1 - ix) * NY : 0);
        const int32_t woff = win ? -ox : (cyclic ? (NX - ix) * NY : 0);
        const bool east = a[FACE_E] && (ein || cyclic), west = a[FACE_W] && (win || cyclic);
        const int32_t k0 = gbfs_k(ix, 0, iz);
        const auto cell = [&](int32_t iy) __attribute__((always_inline)) {
          const int32_t K = k0 + iy;
          float sum = 0.0f;
          if (a[FACE_N] && iy < e[FACE_N][b]) sum += a[FACE_N][K] * phi[K + 1];
          if (a[FACE_S] && iy > e[FACE_S][b]) sum += a[FACE_S][K] * phi[K - 1];
          if (east) sum += a[FACE_E][K] * phi[K + eoff];
          if (west) sum += a[FACE_W][K] * phi[K + woff];
          if (hi) sum += a[FACE_H][K] * phi[K + oz];
          if (lo) sum += a[FACE_L][K] * phi[K - oz];
          r[K] = ap[K] <= fixed ? su[K] + sum - d[K] * phi[K] : 0.0f;
        };
        const int32_t y1 = gbbl.solution[FACE_S][b], y2 = gbbl.solution[FACE_N][b];
        // A column of a one-slab grid with all four neighbours inside: the same sum without
        // the tests, in a loop the compiler can run several cells at a time.
        const bool plain = a[FACE_N] && a[FACE_S] && east && west && !hi && !lo;
        const int32_t m1 = plain ? std::max(y1, e[FACE_S][b] + 1) : y2 + 1;
        const int32_t m2 = plain ? std::min(y2, e[FACE_N][b] - 1) : y2;
        int32_t iy = y1;
        for (; iy < m1 && iy <= y2; ++iy) cell(iy);
        if (iy <= m2) {
          const float *an = a[FACE_N] + k0, *as = a[FACE_S] + k0, *ae = a[FACE_E] + k0,
                      *aw = a[FACE_W] + k0, *p = phi + k0, *pe = phi + k0 + eoff,
                      *pw = phi + k0 + woff, *apc = ap + k0, *suc = su + k0, *dc = d + k0;
          float* rc = r + k0;
#pragma GCC ivdep
          for (int32_t y = iy; y <= m2; ++y) {
            float sum = 0.0f;
            sum += an[y] * p[y + 1];
            sum += as[y] * p[y - 1];
            sum += ae[y] * pe[y];
            sum += aw[y] * pw[y];
            // Formed always and kept or cleared to +0.0 by a mask, the fixed-value test a quiet
            // comparison (false for a NaN, as <=): no branch in the loop.
            const float value = suc[y] + sum - dc[y] * p[y];
            const uint32_t keep = std::islessequal(apc[y], fixed) ? ~0u : 0u;
            rc[y] = std::bit_cast<float>(std::bit_cast<uint32_t>(value) & keep);
          }
          iy = m2 + 1;
        }
        for (; iy <= y2; ++iy) cell(iy);
      }
    }
  }
  link_copy(LR);
}

void LU2DBF() {
  using namespace lu2;
  const float al = gbls.alpha;
  const float* dg = slab::store(gbls.DIAG);
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const Plane p = plane_of(b);
    float *bS = part(BS, b), *bSE = part(BSE, b), *bW = part(BW, b), *d = part(D, b);
    float *uE = part(UE, b), *uNW = part(UNW, b), *uN = part(UN, b);
    for (int32_t i = p.i1; i <= p.i2; ++i) {
      for (int32_t j = p.j1; j <= p.j2; ++j) {
        const int32_t K = p.k0 + i * p.gi + j * p.gj, m = p.m0 + i * p.mi + j * p.mj;
        const float aip = i < p.i2 ? coef(p.ap, K) : 0.0f, aim = i > p.i1 ? coef(p.am, K) : 0.0f;
        const float ajp = j < p.j2 ? coef(p.bp, K) : 0.0f, ajm = j > p.j1 ? coef(p.bm, K) : 0.0f;
        const bool hs = i > p.i1, hw = j > p.j1, hx = hs && j < p.j2;
        const int32_t ms = m - p.mi, mw = m - p.mj, mx = m - p.mi + p.mj;
        const float uEs = hs ? uE[ms] : 0.0f, uNs = hs ? uN[ms] : 0.0f, uNWs = hs ? uNW[ms] : 0.0f;
        const float uEw = hw ? uE[mw] : 0.0f, uNw = hw ? uN[mw] : 0.0f, uNWw = hw ? uNW[mw] : 0.0f;
        const float uEx = hx ? uE[mx] : 0.0f, uNx = hx ? uN[mx] : 0.0f, uNWx = hx ? uNW[mx] : 0.0f;
        const float bs = -aim / (1.0f - al * uEs * uEx);
        const float bse = -uEs * bs;
        const float bw = (-ajm - uNWs * bs) / (1.0f + 2.0f * al * uNWw);
        const float dd = dg[K] - uNs * bs - uNWx * bse - uEw * bw +
                         2.0f * al * (uNWw * bw + uEx * bse);
        bS[m] = bs, bSE[m] = bse, bW[m] = bw, d[m] = 1.0f / (dd + TINY);
        uE[m] = (-ajp - uNx * bse - 2.0f * al * uEx * bse) / (dd + TINY);
        uNW[m] = -uNw * bw / (dd + TINY);
        uN[m] = (-aip - al * uNWw * bw) / (dd + TINY);
      }
    }
  }
}

void FR2DBF(int32_t LR) {
  using namespace lu2;
  const float* r = slab::store(LR);
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const Plane p = plane_of(b);
    const float *bS = part(BS, b), *bSE = part(BSE, b), *bW = part(BW, b), *d = part(D, b);
    float* y = part(Y, b);
    // The first row alone (no row before it), then kRows rows at a time.
    for (int32_t i = p.i1, nr = 1; i <= p.i2; i += nr, nr = std::min(kRows, p.i2 - i + 1))
      forward_rows(p, r, bS, bSE, bW, d, y, i, nr);
  }
}

void BK2DBF(int32_t LOUT) {
  using namespace lu2;
  float* x = slab::store(LOUT);
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const Plane p = plane_of(b);
    const float *uE = part(UE, b), *uNW = part(UNW, b), *uN = part(UN, b), *y = part(Y, b);
    // The last row alone (no row after it), then kRows rows at a time going back.
    for (int32_t i = p.i2, nr = 1; i >= p.i1; i -= nr, nr = std::min(kRows, i - p.i1 + 1))
      backward_rows(p, uE, uNW, uN, y, x, i, nr);
  }
  link_copy(LOUT);
}

void LU3DBF() {
  using namespace lu3;
  const GbfsLinearSystem& s = gbls;
  const float al = s.alpha;
  const float* dg = slab::store(s.DIAG);
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const auto& e = gbbl.extent;
    const int32_t cy = gbbl.count[FACE_N][b], cxy = cy * gbbl.count[FACE_E][b];
    float* f[14];
    for (int32_t a = 0; a < 14; ++a) f[a] = part(a, b);
    const auto at = [&](int32_t a, bool has, int32_t m) { return has ? f[a][m] : 0.0f; };
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz) {
      for (int32_t iy = gbbl.solution[FACE_S][b]; iy <= gbbl.solution[FACE_N][b]; ++iy) {
        for (int32_t ix = gbbl.solution[FACE_W][b]; ix <= gbbl.solution[FACE_E][b]; ++ix) {
          const int32_t K = gbfs_k(ix, iy, iz);
          const int32_t m = 1 + (iy - e[FACE_S][b]) + (ix - e[FACE_W][b]) * cy +
                            (iz - e[FACE_L][b]) * cxy;
          const bool xl = ix < e[FACE_E][b], xf = ix > e[FACE_W][b];
          const bool yl = iy < e[FACE_N][b], yf = iy > e[FACE_S][b];
          const bool zl = iz < e[FACE_H][b], zf = iz > e[FACE_L][b];
          CHKF1(1, "lu3bdf");
          const float AL = zf ? coef(s.K3AL, K) : 0.0f, AH = zl ? coef(s.K3AH, K) : 0.0f;
          const float AS = yf ? coef(s.K3AS, K) : 0.0f, AN = yl ? coef(s.K3AN, K) : 0.0f;
          const float AW = xf ? coef(s.K3AW, K) : 0.0f, AE = xl ? coef(s.K3AE, K) : 0.0f;
          CHKF1(2, "lu3bdf");
          const bool hL = zf, hEL = zf && xl, hNL = zf && yl, hS = yf, hSE = yf && xl, hW = xf;
          const int32_t mL = m - cxy, mEL = m - cxy + cy, mNL = m - cxy + 1, mS = m - 1,
                        mSE = m - 1 + cy, mW = m - cy;
          const float uNW_L = at(UNW, hL, mL), uE_L = at(UE, hL, mL), uN_L = at(UN, hL, mL);
          const float uSH_L = at(USH, hL, mL), uWH_L = at(UWH, hL, mL), uH_L = at(UH, hL, mL);
          const float uN_EL = at(UN, hEL, mEL), uE_EL = at(UE, hEL, mEL);
          const float uNW_EL = at(UNW, hEL, mEL), uSH_EL = at(USH, hEL, mEL);
          const float uWH_EL = at(UWH, hEL, mEL), uH_EL = at(UH, hEL, mEL);
          const float uNW_NL = at(UNW, hNL, mNL), uE_NL = at(UE, hNL, mNL);
          const float uN_NL = at(UN, hNL, mNL), uSH_NL = at(USH, hNL, mNL);
          const float uWH_NL = at(UWH, hNL, mNL), uH_NL = at(UH, hNL, mNL);
          const float uSH_S = at(USH, hS, mS), uWH_S = at(UWH, hS, mS), uNW_S = at(UNW, hS, mS);
          const float uE_S = at(UE, hS, mS), uN_S = at(UN, hS, mS), uH_S = at(UH, hS, mS);
          const float uSH_SE = at(USH, hSE, mSE), uE_SE = at(UE, hSE, mSE);
          const float uH_SE = at(UH, hSE, mSE), uNW_SE = at(UNW, hSE, mSE);
          const float uN_SE = at(UN, hSE, mSE), uWH_SE = at(UWH, hSE, mSE);
          const float uSH_W = at(USH, hW, mW), uWH_W = at(UWH, hW, mW), uNW_W = at(UNW, hW, mW);
          const float uE_W = at(UE, hW, mW), uN_W = at(UN, hW, mW), uH_W = at(UH, hW, mW);

          const float bL = -AL / (1.0f + al * ((uNW_L - (uN_EL + uE_EL) * uE_L) -
                                              (uNW_NL + uE_NL + uN_NL) * (uN_L - uE_L * uNW_EL)));
          const float bEL = -uE_L * bL;
          const float bNL = -uN_L * bL - uNW_EL * bEL;
          const float T = 2.0f * uSH_SE + uE_SE + uH_SE;
          const float bS = ((-AS - uSH_L * bL) + al * (T * bEL * uSH_EL - (-AW - uWH_L * bL) * uSH_W)) /
                           (1.0f + al * (2.0f * uSH_S + uWH_S - uNW_S * uSH_W - uE_S * T));
          const float bSE = -uSH_EL * bEL - uE_S * bS;
          const float bW = ((-AW - uWH_L * bL) - uNW_S * bS - al * (uWH_S * bS + uNW_L * bL + uNW_NL * bNL)) /
                           (1.0f + al * (2.0f * uWH_W + 2.0f * uNW_W + uSH_W));
          const float t1 = uE_EL * bEL, t2 = uNW_L * bL, t3 = uE_NL * bNL + uN_EL * bEL;
          const float t4 = uNW_L * bNL, t5 = uN_NL * bNL, t6 = uE_SE * bSE, t7 = uNW_W * bW;
          const float t8 = uSH_S * bS, t9 = uSH_SE * bSE, t10 = uH_SE * bSE, t11 = uWH_W * bW;
          const float t12 = uWH_S * bS, t13 = uSH_W * bW;
          const float d = dg[K] - uH_L * bL - uWH_EL * bEL - uSH_NL * bNL - uN_S * bS -
                          uNW_SE * bSE - uE_W * bW +
                          al * (2.0f * (t10 + t12 + t13 + t11) + 2.0f * (t2 + t1 + t3) + 3.0f * t4 +
                                2.0f * (t5 + t6 + t7 + t8) + 3.0f * t9);
          const float R = 1.0f / (TINY + d);
          f[BL][m] = bL, f[BEL][m] = bEL, f[BNL][m] = bNL, f[BS][m] = bS, f[BSE][m] = bSE;
          f[BW][m] = bW, f[D][m] = R;
          f[UE][m] = (-AE - uH_EL * bEL - uN_SE * bSE - al * (2.0f * t1 + t3 + t4 + 2.0f * t5 + t7)) * R;
          f[UNW][m] = (-uWH_NL * bNL - uN_W * bW) * R;
          f[UN][m] = (-AN - uH_NL * bNL - al * (2.0f * t4 + t3 + t2 + 2.0f * t5 + t7)) * R;
          f[USH][m] = (-uH_S * bS - uWH_SE * bSE) * R;
          f[UWH][m] = -uH_W * bW * R;
          f[UH][m] = (-AH - al * (t9 + t8 + t12 + t13 + t10 + t11)) * R;
        }
      }
    }
  }
}

void FR3DBF(int32_t LR) {
  using namespace lu3;
  const float* r = slab::store(LR);
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const auto& e = gbbl.extent;
    const int32_t cy = gbbl.count[FACE_N][b], cxy = cy * gbbl.count[FACE_E][b];
    const float *bL = part(BL, b), *bEL = part(BEL, b), *bNL = part(BNL, b), *bS = part(BS, b);
    const float *bSE = part(BSE, b), *bW = part(BW, b), *d = part(D, b);
    float* y = part(Y, b);
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz) {
      for (int32_t iy = gbbl.solution[FACE_S][b]; iy <= gbbl.solution[FACE_N][b]; ++iy) {
        for (int32_t ix = gbbl.solution[FACE_W][b]; ix <= gbbl.solution[FACE_E][b]; ++ix) {
          const int32_t m = 1 + (iy - e[FACE_S][b]) + (ix - e[FACE_W][b]) * cy +
                            (iz - e[FACE_L][b]) * cxy;
          const bool xl = ix < e[FACE_E][b], xf = ix > e[FACE_W][b];
          const bool yl = iy < e[FACE_N][b], yf = iy > e[FACE_S][b];
          const bool zf = iz > e[FACE_L][b];
          float v = r[gbfs_k(ix, iy, iz)];
          if (zf) {
            v -= bL[m] * y[m - cxy];
            if (xl) v -= bEL[m] * y[m - cxy + cy];
            if (yl) v -= bNL[m] * y[m - cxy + 1];
          }
          if (yf) {
            v -= bS[m] * y[m - 1];
            if (xl) v -= bSE[m] * y[m - 1 + cy];
          }
          if (xf) v -= bW[m] * y[m - cy];
          y[m] = v * d[m];
        }
      }
    }
  }
}

void BK3DBF(int32_t LOUT) {
  using namespace lu3;
  float* x = slab::store(LOUT);
  const int32_t sy = 1, sx = NY, sz = NXNYST;
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const auto& e = gbbl.extent;
    const int32_t cy = gbbl.count[FACE_N][b], cxy = cy * gbbl.count[FACE_E][b];
    const float *uE = part(UE, b), *uNW = part(UNW, b), *uN = part(UN, b);
    const float *uSH = part(USH, b), *uWH = part(UWH, b), *uH = part(UH, b), *y = part(Y, b);
    for (int32_t iz = gbbl.solution[FACE_H][b]; iz >= gbbl.solution[FACE_L][b]; --iz) {
      for (int32_t iy = gbbl.solution[FACE_N][b]; iy >= gbbl.solution[FACE_S][b]; --iy) {
        for (int32_t ix = gbbl.solution[FACE_E][b]; ix >= gbbl.solution[FACE_W][b]; --ix) {
          const int32_t K = gbfs_k(ix, iy, iz);
          const int32_t m = 1 + (iy - e[FACE_S][b]) + (ix - e[FACE_W][b]) * cy +
                            (iz - e[FACE_L][b]) * cxy;
          const bool xl = ix < e[FACE_E][b], xf = ix > e[FACE_W][b];
          const bool yl = iy < e[FACE_N][b], yf = iy > e[FACE_S][b];
          const bool zl = iz < e[FACE_H][b];
          float v = y[m];
          if (xl) v -= uE[m] * x[K + sx];
          if (xf && yl) v -= uNW[m] * x[K - sx + sy];
          if (yl) v -= uN[m] * x[K + sy];
          if (zl) {
            if (yf) v -= uSH[m] * x[K - sy + sz];
            if (xf) v -= uWH[m] * x[K - sx + sz];
            v -= uH[m] * x[K + sz];
          }
          x[K] = v;
        }
      }
    }
  }
}

}  // namespace braxo
