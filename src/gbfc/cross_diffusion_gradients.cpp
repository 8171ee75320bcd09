// OCTGRD, RECBAS, GRDFAC: cell gradients by octant reciprocal bases and their face products.
#include "gbfc/cross_diffusion_gradients.hpp"

#include <array>
#include <cmath>
#include <string>

#include "bfc/cell_geometry.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {

namespace {

constexpr float kMinGram = 1.0E-5f;  // lower limit of the Gram determinant of the edges

enum Shape { NONE = -1, SHAPE_3D = 0, SHAPE_XY = 1, SHAPE_XZ = 2, SHAPE_YZ = 3 };

Shape shape() {
  const auto& s = ccv.GSHAPE;
  for (int32_t k = 0; k < 4; ++k)
    if (s[static_cast<size_t>(k)]) return static_cast<Shape>(k);
  return NONE;
}

// The two edges of a two-dimensional case (a, b) and the inactive one (e).
struct Plane {
  int32_t a, b, e;
};
Plane plane_of(Shape s) {
  if (s == SHAPE_XY) return {0, 1, 2};
  if (s == SHAPE_XZ) return {0, 2, 1};
  return {1, 2, 0};
}

// Whether direction i takes part in the case.
bool in_case(Shape s, int32_t i) {
  if (s == SHAPE_3D) return true;
  const Plane p = plane_of(s);
  return i == p.a || i == p.b;
}

// An octant: +1 (E, N, H), -1 (W, S, L) or 0 (a direction the case does not use).
using Octant = std::array<int32_t, 3>;
constexpr Octant oct(const char* t) {
  Octant o{0, 0, 0};
  for (const char* p = t; *p; ++p) {
    switch (*p) {
      case 'E': o[0] = 1; break;
      case 'W': o[0] = -1; break;
      case 'N': o[1] = 1; break;
      case 'S': o[1] = -1; break;
      case 'H': o[2] = 1; break;
      default: o[2] = -1; break;  // L
    }
  }
  return o;
}

// The octant types of each face code and case, in the order of their additions.
struct Order {
  int32_t count = 0;
  std::array<Octant, 8> types{};
};
Order order_of(int32_t code, Shape s) {
  auto make = [](std::initializer_list<const char*> names) {
    Order o;
    for (const char* n : names) o.types[static_cast<size_t>(o.count++)] = oct(n);
    return o;
  };
  if (code == 1) {
    if (s == SHAPE_3D) return make({"ENH", "ENL", "WNL", "WNH", "ESH", "ESL", "WSL", "WSH"});
    if (s == SHAPE_XY) return make({"EN", "WN", "ES", "WS"});
    if (s == SHAPE_YZ) return make({"NH", "SH", "NL", "SL"});
  } else if (code == 3) {
    if (s == SHAPE_3D) return make({"ENH", "ENL", "ESL", "ESH", "WNH", "WNL", "WSL", "WSH"});
    if (s == SHAPE_XY) return make({"EN", "ES", "WN", "WS"});
    if (s == SHAPE_XZ) return make({"EH", "WH", "EL", "WL"});
  } else if (code == 5) {
    if (s == SHAPE_3D) return make({"ENL", "WNL", "WSL", "ESL", "ENH", "WNH", "WSH", "ESH"});
    if (s == SHAPE_YZ) return make({"NL", "SL", "NH", "SH"});
    if (s == SHAPE_XZ) return make({"EL", "WL", "EH", "WH"});
  }
  return {};
}

// Slab k of a whole-field store of the option.
int32_t slab_of(int32_t l0, int32_t k) { return l0 > 0 ? l0 + (k - 1) * NX * NY : 0; }

// The cell gradient of slab k: res[i] the derivative location of the lines leaving the cells of
// slab k in direction i (element c for cell c).
void gradient_of_slab(int32_t k, const Order& order, Shape s, const std::array<int32_t, 3>& res) {
  const CcvStores& st = ccv.store;
  const int32_t nxny = NX * NY;
  std::array<float*, 3> g{};
  for (size_t i = 0; i < 3; ++i) {
    g[i] = st.gradient[i] > 0 ? F + slab_of(st.gradient[i], k) : nullptr;
    if (g[i] && in_case(s, static_cast<int32_t>(i))) std::fill(g[i] + 1, g[i] + 1 + nxny, 0.0f);
  }
  const std::array<int32_t, 3> back = {NY, 1, nxny};  // the step to the cell a line arrives from
  const std::array<int32_t, 3> count = {NX, NY, NZ};
  for (int32_t t = 0; t < order.count; ++t) {
    const Octant& o = order.types[static_cast<size_t>(t)];
    if ((o[2] > 0 && k == NZ) || (o[2] < 0 && k == 1)) continue;
    // Edge vectors and derivatives of the octant: the line leaving P, or the one arriving at it
    // (kept at the cell it leaves).
    std::array<std::array<int32_t, 3>, 3> edge{};
    std::array<const float*, 3> der{};
    for (size_t e = 0; e < 3; ++e) {
      const int32_t shift = o[e] < 0 ? -back[e] : 0;
      for (size_t i = 0; i < 3; ++i) edge[e][i] = slab_of(st.unit_vector[e][i], k) + shift;
      der[e] = o[e] != 0 && res[e] > 0 ? F + res[e] + shift : nullptr;
    }
    octant::RECBAS(edge[0][0], edge[0][1], edge[0][2], edge[1][0], edge[1][1], edge[1][2], edge[2][0],
           edge[2][1], edge[2][2]);
    std::array<std::array<const float*, 3>, 3> rec{};
    for (size_t e = 0; e < 3; ++e)
      for (size_t i = 0; i < 3; ++i) rec[e][i] = F + st.reciprocal[e][i];
    // The cells where the octant exists in x and y, and its weight: one over the number of
    // octants of the cell.
    const int32_t x0 = o[0] < 0 ? 2 : 1, x1 = o[0] > 0 ? NX - 1 : NX;
    const int32_t y0 = o[1] < 0 ? 2 : 1, y1 = o[1] > 0 ? NY - 1 : NY;
    const int32_t sides_z = in_case(s, 2) && k > 1 && k < count[2] ? 2 : 1;
    for (int32_t ix = x0; ix <= x1; ++ix) {
      const int32_t sides_x = in_case(s, 0) && ix > 1 && ix < NX ? 2 : 1;
      for (int32_t iy = y0; iy <= y1; ++iy) {
        const int32_t sides_y = in_case(s, 1) && iy > 1 && iy < NY ? 2 : 1;
        const float w = 1.0f / static_cast<float>(sides_x * sides_y * sides_z);
        const int32_t c = (ix - 1) * NY + iy;
        for (size_t i = 0; i < 3; ++i) {
          if (!g[i] || !in_case(s, static_cast<int32_t>(i))) continue;
          float sum = 0.0f;
          for (size_t e = 0; e < 3; ++e)
            if (der[e]) sum += rec[e][i][c] * der[e][c];
          g[i][c] += w * sum;
        }
      }
    }
  }
}

}  // namespace

void octant::RECBAS(int32_t E1, int32_t E2, int32_t E3, int32_t N1, int32_t N2, int32_t N3,
                    int32_t H1, int32_t H2, int32_t H3) {
  const Shape s = shape();
  if (s == NONE) return;
  const CcvStores& st = ccv.store;
  const std::array<std::array<const float*, 3>, 3> e = {
      {{F + E1, F + E2, F + E3}, {F + N1, F + N2, F + N3}, {F + H1, F + H2, F + H3}}};
  std::array<std::array<float*, 3>, 3> out{};
  for (size_t a = 0; a < 3; ++a)
    for (size_t i = 0; i < 3; ++i) out[a][i] = F + st.reciprocal[a][i];
  const int32_t nxny = NX * NY;
  if (s == SHAPE_3D) {
    for (int32_t c = 1; c <= nxny; ++c) {
      const float v[3][3] = {{e[0][0][c], e[0][1][c], e[0][2][c]},
                             {e[1][0][c], e[1][1][c], e[1][2][c]},
                             {e[2][0][c], e[2][1][c], e[2][2][c]}};
      auto dot = [&](int a, int b) { return v[a][0] * v[b][0] + v[a][1] * v[b][1] + v[a][2] * v[b][2]; };
      const float m = dot(0, 1), n = dot(0, 2), l = dot(1, 2);
      float det = 1.0f - l * l - m * m - n * n + 2.0f * l * m * n;
      if (det < kMinGram) det = kMinGram;
      const float r = 1.0f / det;
      const float g11 = (1.0f - l * l) * r, g12 = (n * l - m) * r, g13 = (m * l - n) * r;
      const float g22 = (1.0f - n * n) * r, g23 = (m * n - l) * r, g33 = (1.0f - m * m) * r;
      const float G[3][3] = {{g11, g12, g13}, {g12, g22, g23}, {g13, g23, g33}};
      for (size_t a = 0; a < 3; ++a)
        for (size_t i = 0; i < 3; ++i)
          out[a][i][c] = G[a][0] * v[0][i] + G[a][1] * v[1][i] + G[a][2] * v[2][i];
    }
    return;
  }
  const Plane p = plane_of(s);
  const auto a = static_cast<size_t>(p.a), b = static_cast<size_t>(p.b), z = static_cast<size_t>(p.e);
  for (int32_t c = 1; c <= nxny; ++c) {
    const float cab = e[a][0][c] * e[b][0][c] + e[a][1][c] * e[b][1][c] + e[a][2][c] * e[b][2][c];
    float det = 1.0f - cab * cab;
    if (det < kMinGram) det = kMinGram;
    const float r = 1.0f / det, k = -cab * r;
    for (size_t i = 0; i < 3; ++i) {
      out[a][i][c] = r * e[a][i][c] + k * e[b][i][c];
      out[b][i][c] = k * e[a][i][c] + r * e[b][i][c];
      out[z][i][c] = e[z][i][c];
    }
  }
}

void GRDFAC(int32_t CODE, int32_t IZ) {
  const CcvStores& st = ccv.store;
  const int32_t f = CODE == 3 ? CCV_X : CODE == 1 ? CCV_Y : CCV_Z;
  const auto fu = static_cast<size_t>(f);
  const int32_t nx = CODE == 3 ? NX - 1 : NX, ny = CODE == 1 ? NY - 1 : NY;
  const int32_t q_ix = CODE == 3 ? 1 : 0, q_iy = CODE == 1 ? 1 : 0, q_iz = CODE == 5 ? 1 : 0;
  for (size_t i = 0; i < 3; ++i) {
    if (!ccv.active[i] || st.face_product[fu][i] <= 0) continue;
    float* out = F + st.face_product[fu][i];
    const float* g = F + slab_of(st.gradient[i], IZ);
    const float* gq = F + slab_of(st.gradient[i], IZ + q_iz);
    const float* b = F + slab_of(st.face_vector[fu][i], IZ);
    for (int32_t ix = 1; ix <= nx; ++ix)
      for (int32_t iy = 1; iy <= ny; ++iy) {
        float dp2 = 0.0f, dq2 = 0.0f;
        for (int32_t comp = 1; comp <= 3; ++comp) {
          const float fc = FACCNT(ix, iy, IZ, comp, CODE);
          const float dp = fc - CELCRN(ix, iy, IZ, comp);
          const float dq = CELCRN(ix + q_ix, iy + q_iy, IZ + q_iz, comp) - fc;
          dp2 += dp * dp, dq2 += dq * dq;
        }
        const float dp = std::sqrt(dp2), dq = std::sqrt(dq2);
        if (!(dp + dq > 0.0f))
          gbfs_stop({"GRDFAC: the centres of cell " + gbfs_cell_text(ix, iy, IZ) +
                     " and of its neighbour coincide with their face centre."});
        const float r = dq / (dp + dq);
        const int32_t c = (ix - 1) * NY + iy, cq = c + q_ix * NY + q_iy;
        out[c] = (r * g[c] + (1.0f - r) * gq[cq]) * b[c];
      }
  }
}

void OCTGRD(const int32_t (&d)[9], int32_t CODE, int32_t IZ) {
  NAMSUB = "OCTGRD";
  const Shape s = shape();
  const CcvStores& st = ccv.store;
  const int32_t f = CODE == 3 ? CCV_X : CODE == 1 ? CCV_Y : CCV_Z;
  if (s == NONE) {
    // One direction of cells: no gradient across the grid lines, no cross-diffusion.
    for (size_t i = 0; i < 3; ++i) {
      const int32_t l = st.face_product[static_cast<size_t>(f)][i];
      if (l > 0) std::fill(F + l + 1, F + l + 1 + NX * NY, 0.0f);
    }
    NAMSUB = "octgrd";
    return;
  }
  if (CODE == 5 && IZ >= NZ) {
    NAMSUB = "octgrd";
    return;
  }
  const Order order = order_of(CODE, s);
  if (order.count == 0) {  // a face direction the case does not have
    NAMSUB = "octgrd";
    return;
  }
  // The lines leaving P in x, y, z, from D1..D3 by the face's order of the stores.
  std::array<int32_t, 3> res{};
  if (CODE == 1) res = {d[2], d[0], d[1]};
  else if (CODE == 3) res = {d[0], d[2], d[1]};
  else res = {d[2], d[1], d[0]};
  gradient_of_slab(IZ, order, s, res);
  if (CODE == 5) {
    const int32_t nxny = NX * NY;
    std::array<int32_t, 3> up{};
    for (size_t i = 0; i < 3; ++i) up[i] = res[i] > 0 ? res[i] + nxny : 0;
    gradient_of_slab(IZ + 1, order, s, up);
  }
  GRDFAC(CODE, IZ);
  NAMSUB = "octgrd";
}

}  // namespace braxo
