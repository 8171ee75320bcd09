// Independent dense forms for the multigrid library's tests: the stencil numbering as the
// numbering tables state it, the NV x NV blocks that the compressed coefficient kinds stand for
// (written out row by row), whole operators as dense matrices (with the periodic wrap), and a
// dense solve, all in double precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

namespace braxo::amg_dense {

struct Offset {
  int di, dj, dk;
};

// Entry offsets 1..NPTS (index 0 unused) for a grid of the given shape.
inline std::vector<Offset> stencil_offsets(int ni, int nj, int nk, int npts) {
  std::vector<Offset> out(1);
  std::vector<Offset> ext;
  if (ni > 1) ext.push_back({1, 0, 0});
  if (nj > 1) ext.push_back({0, 1, 0});
  if (nk > 1) ext.push_back({0, 0, 1});
  auto comb = [](Offset u, int su, Offset v, int sv) {
    return Offset{su * u.di + sv * v.di, su * u.dj + sv * v.dj, su * u.dk + sv * v.dk};
  };
  if (npts == 3) {
    const Offset a = ext[0];
    out.insert(out.end(), {comb(a, 1, a, 0), comb(a, -1, a, 0), {0, 0, 0}});
  } else if (npts == 5 || npts == 9) {
    const Offset a = ext[0], b = ext[1];
    out.insert(out.end(), {comb(b, 1, a, 0), comb(a, -1, b, 0), {0, 0, 0}, comb(a, 1, b, 0),
                           comb(b, -1, a, 0)});
    if (npts == 9)
      out.insert(out.end(), {comb(a, -1, b, 1), comb(a, 1, b, 1), comb(a, -1, b, -1),
                             comb(a, 1, b, -1)});
  } else {
    out.insert(out.end(), {{0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1},
                           {0, 0, -1}});
    if (npts == 27)
      out.insert(out.end(),
                 {{-1, 1, 1},  {-1, 1, 0},  {-1, 1, -1}, {-1, 0, 1},  {-1, 0, -1},
                  {-1, -1, 1}, {-1, -1, 0}, {-1, -1, -1}, {0, 1, 1},  {0, 1, -1},
                  {0, -1, 1},  {0, -1, -1}, {1, 1, 1},   {1, 1, 0},   {1, 1, -1},
                  {1, 0, 1},   {1, 0, -1},  {1, -1, 1},  {1, -1, 0},  {1, -1, -1}});
  }
  return out;
}

// The slots (from 0) of the kinds of arrangement IAR 1..5.
struct Kinds {
  int d, nv, ncoef;
  int c[3], p[3], q[3], cp;
  std::vector<std::pair<std::pair<int, int>, int>> cross;  // (row direction, velocity), slot
};
inline Kinds kinds_of(int iar) {
  switch (iar) {
    case 1: return {2, 5, 7, {0, 1}, {3, 4}, {5, 6}, 2, {}};
    case 2: return {2, 5, 9, {0, 1}, {3, 4}, {5, 6}, 2, {{{0, 1}, 7}, {{1, 0}, 8}}};
    case 3: return {3, 7, 10, {0, 1, 2}, {4, 5, 6}, {7, 8, 9}, 3, {}};
    case 4:
      return {3, 7, 16, {0, 1, 2}, {4, 5, 6}, {7, 8, 9}, 3,
              {{{0, 1}, 10}, {{0, 2}, 11}, {{1, 0}, 12}, {{1, 2}, 13}, {{2, 0}, 14}, {{2, 1}, 15}}};
    default: return {1, 3, 4, {0}, {2}, {1}, 3, {}};
  }
}

using Block = std::vector<double>;  // nv x nv, row-major here: b[r * nv + c]

// The block a compressed entry stands for. centre: the centre form with diagonal shift delta;
// unit: the diagonal kinds count as 1.
inline Block compressed_block(int iar, const float* a, bool centre, double delta, bool unit) {
  const Kinds k = kinds_of(iar);
  const int d = k.d, nv = k.nv, p = 2 * d;
  Block b(nv * nv, 0.0);
  auto diag = [&](int slot) { return (unit ? 1.0 : static_cast<double>(a[slot])) + delta; };
  for (int s = 0; s < d; ++s) {
    if (centre) {
      b[s * nv + s] = -diag(k.c[s]);
      b[s * nv + d + s] = diag(k.c[s]);
      b[s * nv + p] = a[k.p[s]];
      b[(d + s) * nv + s] = diag(k.c[s]);
      b[p * nv + s] = a[k.q[s]];
    } else {
      b[s * nv + p] = a[k.p[s]];
      b[(d + s) * nv + d + s] = a[k.c[s]];
      b[p * nv + s] = a[k.q[s]];
    }
  }
  for (const auto& [rc, slot] : k.cross) b[(d + rc.first) * nv + d + rc.second] = a[slot];
  b[p * nv + p] = centre ? diag(k.cp) : a[k.cp];
  return b;
}

// A full (IAR 0) entry: column-major NV x NV words.
inline Block full_block(const float* a, int nv, bool centre, bool unit) {
  Block b(nv * nv, 0.0);
  for (int r = 0; r < nv; ++r) {
    for (int c = 0; c < nv; ++c) b[r * nv + c] = (centre && unit) ? (r == c) : a[r + nv * c];
  }
  return b;
}

struct Level {
  int ni, nj, nk, npts, iar, nv, ncoef;
  int cells() const { return ni * nj * nk; }
  int cell(int i, int j, int k) const { return i + ni * (j + nj * k); }
};

inline Block entry_block(const Level& g, const std::vector<float>& a, int n, int e, bool unit,
                         double delta = 0.0) {
  const std::vector<Offset> off = stencil_offsets(g.ni, g.nj, g.nk, g.npts);
  const bool centre = off[e].di == 0 && off[e].dj == 0 && off[e].dk == 0;
  const float* w = a.data() + g.ncoef * (e - 1) + static_cast<size_t>(g.ncoef) * g.npts * n;
  return g.iar == 0 ? full_block(w, g.nv, centre, unit)
                    : compressed_block(g.iar, w, centre, centre ? delta : 0.0, unit);
}

// Test names: "IAR 1, NV 5, 4x3x1, 5 points".
inline void PrintTo(const Level& g, std::ostream* os) {
  *os << "IAR " << g.iar << ", NV " << g.nv << ", " << g.ni << "x" << g.nj << "x" << g.nk << ", "
      << g.npts << " points";
}

using Matrix = std::vector<std::vector<double>>;

// The whole operator, every entry applied, beyond-the-grid offsets wrapped to the opposite face.
inline Matrix dense_operator(const Level& g, const std::vector<float>& a, bool unit) {
  const int size = g.cells() * g.nv;
  Matrix m(size, std::vector<double>(size, 0.0));
  const std::vector<Offset> off = stencil_offsets(g.ni, g.nj, g.nk, g.npts);
  auto wrap = [](int v, int n) { return (v + n) % n; };
  for (int k = 0; k < g.nk; ++k) {
    for (int j = 0; j < g.nj; ++j) {
      for (int i = 0; i < g.ni; ++i) {
        const int n = g.cell(i, j, k);
        for (int e = 1; e <= g.npts; ++e) {
          const int nb = g.cell(wrap(i + off[e].di, g.ni), wrap(j + off[e].dj, g.nj),
                                wrap(k + off[e].dk, g.nk));
          const Block b = entry_block(g, a, n, e, unit);
          for (int r = 0; r < g.nv; ++r) {
            for (int c = 0; c < g.nv; ++c) m[n * g.nv + r][nb * g.nv + c] += b[r * g.nv + c];
          }
        }
      }
    }
  }
  return m;
}

inline std::vector<double> multiply(const Matrix& m, const std::vector<double>& x) {
  std::vector<double> y(m.size(), 0.0);
  for (size_t r = 0; r < m.size(); ++r) {
    for (size_t c = 0; c < x.size(); ++c) y[r] += m[r][c] * x[c];
  }
  return y;
}

// x with m x = b, by Gaussian elimination with partial pivoting.
inline std::vector<double> solve(Matrix m, std::vector<double> b) {
  const size_t n = b.size();
  for (size_t c = 0; c < n; ++c) {
    size_t p = c;
    for (size_t r = c + 1; r < n; ++r) {
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    }
    std::swap(m[c], m[p]);
    std::swap(b[c], b[p]);
    for (size_t r = c + 1; r < n; ++r) {
      const double f = m[r][c] / m[c][c];
      for (size_t k = c; k < n; ++k) m[r][k] -= f * m[c][k];
      b[r] -= f * b[c];
    }
  }
  std::vector<double> x(n);
  for (size_t r = n; r-- > 0;) {
    double s = b[r];
    for (size_t k = r + 1; k < n; ++k) s -= m[r][k] * x[k];
    x[r] = s / m[r][r];
  }
  return x;
}

inline std::vector<float> random_words(size_t n, uint32_t seed, float lo = -1.0f, float hi = 1.0f) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(lo, hi);
  std::vector<float> v(n);
  for (float& w : v) w = u(gen);
  return v;
}

inline std::vector<double> widen(const std::vector<float>& v) { return {v.begin(), v.end()}; }

inline double max_abs(const std::vector<double>& v) {
  double m = 0.0;
  for (double w : v) m = std::max(m, std::fabs(w));
  return m;
}

}  // namespace braxo::amg_dense
