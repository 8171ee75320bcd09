// Face exchange coefficients, index derivatives and diffusive face fluxes of the collocated
// body-fitted method.
#include "gbfc/diffusion_fluxes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "bfc/geometry_storage.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "gbfc/link_copies.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

constexpr float kWallCoefficient = 1.0E-6f;

inline float item(int32_t it, int32_t K) { return F[L0B[it] + K]; }
inline float at(int32_t l0, int32_t K) { return l0 ? F[l0 + K] : 0.0f; }

// The whole-field exchange coefficient, or the slab store of a one-slab grid.
int32_t exchange_store() { return gbst.GDIF ? gbst.GDIF : KGAM; }

// The grid has more than one cell across face k.
bool active(int32_t k) { return (k <= 2 ? NY : k <= 4 ? NX : NZ) > 1; }

// The neighbour across face k, and the x-cyclic partner across the east face of the last column
// (ghost: its direction vectors are the ghost cell's beyond the east plane).
struct Across {
  int32_t ix, iy, iz;  // the cell whose geometry is read (IX = NX+1 for the ghost)
  int32_t K, KP;       // where its values are read
};
inline __attribute__((always_inline)) Across across(int32_t ix, int32_t iy, int32_t iz, int32_t K,
                                                    int32_t KP, int32_t k) {
  if (k == FACE_E && ix == NX && CLFCYC(K, FACE_E))
    return {NX + 1, iy, iz, gbfs_k(1, iy, iz), gbfs_kp(1, iy, iz)};
  if (k == FACE_W && ix == 1 && CLFCYC(K, FACE_W))
    return {0, iy, iz, gbfs_k(NX, iy, iz), gbfs_kp(NX, iy, iz)};
  return {ix + gbfs_faces.shift_x[k], iy + gbfs_faces.shift_y[k], iz + gbfs_faces.shift_z[k],
          K + gbfs_faces.offset_k[k], KP + gbfs_faces.offset_kp[k]};
}

// The grid's part of a face gradient: the contravariant vectors a[m] = (e[m+1] x e[m+2]) / J of
// the face base vectors (e[0] along I, e[1] along J, e[2] along K), J = e[0] . (e[1] x e[2]);
// all zero when J is not positive (base vectors not right-handed).
struct FaceBasis {
  float a[3][3];
  float jac;
};

// The direction of base vector e[m].
constexpr int32_t kBaseDirections[3] = {FACE_E, FACE_N, FACE_H};
inline int base_index(int32_t k) { return k == FACE_E ? 0 : k == FACE_N ? 1 : 2; }

FaceBasis face_basis(int32_t ix, int32_t iy, int32_t iz, int32_t K, int32_t k, const Across& n) {
  float e[3][3];
  for (int m = 0; m < 3; ++m) {
    const int32_t d = kBaseDirections[m];
    if (d == k) {
      BFPNVC(ix, iy, iz, K, k, e[m][0], e[m][1], e[m][2]);
      continue;
    }
    float p[3], q[3];
    BFDVEC(ix, iy, iz, K, d, p[0], p[1], p[2]);
    BFDVEC(n.ix, n.iy, n.iz, n.K, d, q[0], q[1], q[2]);
    for (int c = 0; c < 3; ++c) e[m][c] = 0.5f * (p[c] + q[c]);
  }
  float c[3][3];
  for (int m = 0; m < 3; ++m) {
    const float* x = e[(m + 1) % 3];
    const float* y = e[(m + 2) % 3];
    CROSS3(x[0], x[1], x[2], y[0], y[1], y[2], c[m][0], c[m][1], c[m][2]);
  }
  FaceBasis b{};
  b.jac = DOT3(e[0][0], e[0][1], e[0][2], c[0][0], c[0][1], c[0][2]);
  if (b.jac > 0.0f)
    for (int m = 0; m < 3; ++m)
      for (int x = 0; x < 3; ++x) b.a[m][x] = c[m][x] / b.jac;
  return b;
}

// The face bases depend on the grid alone, yet every diffusion and face-velocity pass needs them
// at every face: they are made once after each geometry refresh, for the faces of the active
// directions whose neighbour lies in the grid or across the x-cyclic planes. A face left out
// (its jac NaN), or a grid whose table would be too large, has its basis made where it is used.
struct FaceBasisTable {
  bool ready = false;
  bool made = false;
  std::vector<FaceBasis> slot[3];  // by base_index of the face direction; entry K-1
};
FaceBasisTable face_bases;
const PerRun per_run{face_bases};
constexpr double kFaceBasisBytes = 256.0 * 1024 * 1024;

void make_face_bases() {
  face_bases.ready = true;
  face_bases.made = false;
  for (auto& t : face_bases.slot) t.clear();
  const int64_t cells = int64_t(NX) * NY * NZ;
  int directions = 0;
  for (int32_t k : kBaseDirections) directions += active(k) ? 1 : 0;
  if (cells <= 0 || double(cells) * directions * sizeof(FaceBasis) > kFaceBasisBytes) return;
  for (int32_t k : kBaseDirections) {
    if (!active(k)) continue;
    std::vector<FaceBasis>& t = face_bases.slot[base_index(k)];
    t.assign(static_cast<size_t>(cells), FaceBasis{{}, std::nanf("")});
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
          const bool inside = k == FACE_N ? iy < NY : k == FACE_E ? ix < NX : iz < NZ;
          if (!inside && !(k == FACE_E && CLFCYC(K, FACE_E))) continue;
          t[K - 1] = face_basis(ix, iy, iz, K, k, across(ix, iy, iz, K, KP, k));
        }
  }
  face_bases.made = true;
}

inline __attribute__((always_inline)) FaceGradient face_gradient(
    int32_t ix, int32_t iy, int32_t iz, int32_t K, int32_t KP, int32_t k, int32_t l0phi,
    const std::array<int32_t, 7>& derivatives) {
  const Across n = across(ix, iy, iz, K, KP, k);
  if (!face_bases.ready) make_face_bases();
  const std::vector<FaceBasis>& t = face_bases.slot[base_index(k)];
  const bool kept = face_bases.made && static_cast<size_t>(K - 1) < t.size() &&
                    !std::isnan(t[K - 1].jac);
  FaceBasis made;
  const FaceBasis& b = kept ? t[K - 1] : (made = face_basis(ix, iy, iz, K, k, n));
  // The index differences along e[0], e[1], e[2].
  float diff[3];
  for (int m = 0; m < 3; ++m) {
    const int32_t d = kBaseDirections[m];
    if (d == k) {
      diff[m] = F[l0phi + n.KP] - F[l0phi + KP];
      continue;
    }
    const int32_t g = derivatives[d];
    diff[m] = active(d) && g ? 0.5f * (F[g + K] + F[g + n.K]) : 0.0f;
  }
  FaceGradient r;
  r.area[0] = at(gbpt.a_x[k], K), r.area[1] = at(gbpt.a_y[k], K), r.area[2] = at(gbpt.a_z[k], K);
  if (!(b.jac > 0.0f)) return r;
  for (int x = 0; x < 3; ++x) {
    r.grad[x] = diff[0] * b.a[0][x] + diff[1] * b.a[1][x] + diff[2] * b.a[2][x];
    r.ak[x] = b.a[base_index(k)][x];
  }
  return r;
}

// Faces open for the derivative: the thermal bits for the temperatures, else the flow bits.
bool open_for(int32_t K, int32_t q, bool thermal) { return CLFFAC(K, q, thermal); }

// The wall values of DPHDN: gradients next to wall patches of faces k or k+1.
void wall_gradients(int32_t G, int32_t k, int32_t IVAR) {
  const int32_t l0 = IPHUN[IVAR];
  const int32_t dist = L0B[gbpt.distance_item[k]];
  for (int32_t p = 1; p <= NUMPAT; ++p) {
    float type = 0.0f;
    int32_t ixf, ixl, iyf, iyl, izf, izl, itf, itl;
    GETPTN(NAMPAT[p].view(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    const int32_t t = static_cast<int32_t>(type);
    if (!is_wall_type(t)) continue;
    const int32_t face = PTFACE(t);
    if (face != k && face != k + 1) continue;
    float coef = 0.0f, wall = 0.0f;
    GETCOV(p, IVAR, coef, wall);
    if (!(coef > kWallCoefficient)) continue;
    const bool negative = face == k + 1;
    // Ranges as the record gives them, held inside the grid.
    ixf = std::max(ixf, 1), iyf = std::max(iyf, 1), izf = std::max(izf, 1);
    ixl = std::min(ixl, NX), iyl = std::min(iyl, NY), izl = std::min(izl, NZ);
    for (int32_t iz = izf; iz <= izl; ++iz)
      for (int32_t ix = ixf; ix <= ixl; ++ix)
        for (int32_t iy = iyf; iy <= iyl; ++iy) {
          const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
          const int32_t idx = k == FACE_N ? iy : k == FACE_E ? ix : iz;
          const int32_t last = k == FACE_N ? NY : k == FACE_E ? NX : NZ;
          const int32_t q = negative ? k : k + 1;  // the face toward the inner neighbour
          if (negative ? idx >= last : idx <= 1) continue;  // no inner neighbour
          const Across n = across(ix, iy, iz, K, KP, q);
          const float phi = F[l0 + KP], phin = F[l0 + n.KP];
          const float dw = BFDPF(ix, iy, iz, K, face);
          float& g = F[G + K];
          if (gbfs.lsg[5]) {
            const float dn = BFDPF(n.ix, n.iy, n.iz, n.K, negative ? k + 1 : k);
            const float face_value = (dw * phin + dn * phi) / (dw + dn);
            g = negative ? face_value - wall : wall - face_value;
          } else if (negative) {
            const float dp = F[dist + K];
            g = 0.5f * (2.0f * dw * (phin - phi) / dp + (phi - wall) * dp / dw);
          } else {
            const float dm = F[dist + n.K];
            g = 0.5f * ((wall - phi) * dm / dw + 2.0f * dw * (phi - phin) / dm);
          }
        }
  }
}

// Step 1 of BFFLDF and BFSRDF: the index derivatives of every active direction, completed across
// the block links.
void index_derivatives(int32_t IVAR) {
  if (NY > 1) DPHDN(gbpt.gradient_work[FACE_N], FACE_N, IVAR);
  if (NX > 1) DPHDN(gbpt.gradient_work[FACE_E], FACE_E, IVAR);
  if (NZ > 1) DPHDN(gbpt.gradient_work[FACE_H], FACE_H, IVAR);
  if (gbfs.GBLINK) LNKVEC(gbpt.gradient_work);
}

}  // namespace

void forget_face_bases() { face_bases.ready = false; }

float FACGAM(int32_t IVAR, int32_t K1, int32_t K2, int32_t k) {
  const int32_t g = exchange_store();
  const float g1 = at(g, K1), g2 = at(g, K2);
  if (!LSHARM(IVAR)) return 0.5f * (g1 + g2);
  const int32_t h = gbpt.thickness_item[k];
  const float a = item(h, K1), b = item(h, K2);
  return (a + b) * g1 * g2 / (a * g2 + b * g1 + TINY);
}

void DPHDN(int32_t G, int32_t k, int32_t IVAR) {
  if (FLAG) BANNER(1, "DPHDN", 0);
  NAMSUB = "dphdn";
  const int32_t l0 = IVAR >= 1 && IVAR <= MAX_NPHI ? IPHUN[IVAR] : 0;
  if (!G || !l0) {
    if (FLAG) BANNER(2, "dphdn", 0);
    return;
  }
  const bool thermal = IVAR == ITEM1 || IVAR == ITEM2;
  const int32_t dist = L0B[gbpt.distance_item[k]];
  const int32_t wp = gbpt.weight[k], wm = gbpt.weight[k + 1];
  over_block_cells(BlockRange::Solution, [&](int32_t, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    const bool up = open_for(K, k, thermal), down = open_for(K, k + 1, thermal);
    const float phi = F[l0 + KP];
    float g = 0.0f;
    if (up && down) {
      const Across p = across(ix, iy, iz, K, KP, k), m = across(ix, iy, iz, K, KP, k + 1);
      const float fp = F[l0 + p.KP], fm = F[l0 + m.KP];
      if (gbfs.lsg[5] && wp && wm) {
        g = (F[wp + K] * phi + (1.0f - F[wp + K]) * fp) -
            (F[wm + K] * phi + (1.0f - F[wm + K]) * fm);
      } else {
        const float dp = F[dist + K], dm = F[dist + m.K];
        g = 0.5f * ((fp - phi) * dm / dp + (phi - fm) * dp / dm);
      }
    } else if (up) {
      const Across p = across(ix, iy, iz, K, KP, k);
      const float fp = F[l0 + p.KP];
      g = IVAR == 1 ? fp - phi : 2.0f * BFDPF(ix, iy, iz, K, k + 1) * (fp - phi) / F[dist + K];
    } else if (down) {
      const Across m = across(ix, iy, iz, K, KP, k + 1);
      const float fm = F[l0 + m.KP];
      g = IVAR == 1 ? phi - fm : 2.0f * BFDPF(ix, iy, iz, K, k) * (phi - fm) / F[dist + m.K];
    }
    F[G + K] = g;
  });
  CHKF1(1, "dphdn");
  if (IVAR != 1) wall_gradients(G, k, IVAR);
  if (FLAG) BANNER(2, "dphdn", 0);
}

void CRSDIF(int32_t IX, int32_t IY, int32_t IZ, int32_t K, int32_t KP, int32_t k, int32_t L0PHI,
            float& X1, float& X2) {
  const FaceGradient f = face_gradient(IX, IY, IZ, K, KP, k, L0PHI, gbpt.gradient_work);
  X1 = DOT3(f.area[0], f.area[1], f.area[2], f.grad[0], f.grad[1], f.grad[2]);
  X2 = DOT3(f.area[0], f.area[1], f.area[2], f.ak[0], f.ak[1], f.ak[2]);
}

FaceGradient pressure_face_gradient(int32_t IX, int32_t IY, int32_t IZ, int32_t K, int32_t KP,
                                    int32_t k) {
  // The pressure's own derivative stores: the work fields may hold another variable's.
  return face_gradient(IX, IY, IZ, K, KP, k, IPHUN[1], gbpt.pressure_derivative);
}

void CRSDFW(int32_t IX, int32_t IY, int32_t IZ, int32_t K, int32_t KP, int32_t k, float wx,
            float wy, float wz, float& X1, float& X2, float bx, float by, float bz, float& X3) {
  const FaceGradient f = pressure_face_gradient(IX, IY, IZ, K, KP, k);
  const float w[3] = {wx, wy, wz}, b[3] = {bx, by, bz};
  X1 = X2 = X3 = 0.0f;
  for (int c = 0; c < 3; ++c) {
    X1 += w[c] * f.area[c] * f.grad[c];
    X2 += w[c] * f.area[c] * f.ak[c];
    if (!gbfs.lsg[1]) X3 += b[c] * f.area[c] * f.ak[c];
  }
}

float BFFLDF(int32_t IVAR) {
  if (FLAG) BANNER(1, "BFFLDF", 0);
  double flows = 0.0;
  index_derivatives(IVAR);
  CHKF1(1, "bffldf");
  const int32_t l0 = IPHUN[IVAR];
  float* su = F + gbls.K3SU;
  over_block_cells(BlockRange::Extents, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    for (int32_t k : {FACE_N, FACE_E, FACE_H}) {
      if (!active(k)) continue;
      if (last_along(BlockRange::Extents, b, k, ix, iy, iz) && !CLFCYC(K, k)) continue;
      const int32_t N = across(ix, iy, iz, K, KP, k).K;
      const float gam = FACGAM(IVAR, K, N, k);
      float x1 = 0.0f, x2 = 0.0f;
      CRSDIF(ix, iy, iz, K, KP, k, l0, x1, x2);
      const float a = gam * x1, c = gam * x2;
      if (const int32_t lk = gbls.coefficient(k)) F[lk + K] += c;
      if (const int32_t lo = gbls.coefficient(k + 1)) F[lo + N] += c;
      su[K] += a;
      su[N] -= a;
      flows += std::fabs(a);
    }
  });
  if (FLAG) BANNER(2, "bffldf", 0);
  return static_cast<float>(flows);
}

void BFSRDF(int32_t IVAR, int32_t T) {
  if (FLAG) BANNER(1, "BFSRDF", 0);
  ZERON(T, NX * NY * NZ);
  index_derivatives(IVAR);
  const int32_t l0 = IPHUN[IVAR];
  over_block_cells(BlockRange::Extents, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    for (int32_t k : {FACE_N, FACE_E, FACE_H}) {
      if (!active(k) || last_along(BlockRange::Extents, b, k, ix, iy, iz) || !CLFOPN(K, k))
        continue;
      const int32_t N = K + gbfs_faces.offset_k[k];
      float x1 = 0.0f, x2 = 0.0f;
      CRSDIF(ix, iy, iz, K, KP, k, l0, x1, x2);
      const float flux = FACGAM(IVAR, K, N, k) * x1;
      F[T + K] += flux;
      F[T + N] -= flux;
    }
  });
  if (FLAG) BANNER(2, "bfsrdf", 0);
}

}  // namespace braxo
