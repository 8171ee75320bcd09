// Deferred correction of the upwind convection: differences, boundary values and face
// corrections per grid direction.
#include "gbfc/convection_correction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {


// The transported field: the density for the face densities, else the variable's values.
struct Field {
  int32_t l0 = 0;
  bool stored = true;  // K' form; the method's own stores use K
  float at(int32_t K, int32_t KP) const { return F[l0 + (stored ? KP : K)]; }
};

int32_t index_along(int32_t k, int32_t ix, int32_t iy, int32_t iz) {
  return k == FACE_N ? iy : k == FACE_E ? ix : iz;
}
int32_t count_along(int32_t k) { return k == FACE_N ? NY : k == FACE_E ? NX : NZ; }
int32_t plane_words(int32_t k) {
  return k == FACE_N ? NX * NZ : k == FACE_E ? NY * NZ : NX * NY;
}

bool boundary_patch_type(int32_t t) { return (t >= 2 && t <= 7) || (t >= 17 && t <= 22); }

// The cells of block b's solution extents in loop order (IZ outer, IX, IY innermost).
template <class Fn>
void over_solution_cells(int32_t b, Fn fn) {
  const auto& t = gbbl.solution;
  for (int32_t iz = t[FACE_L][b]; iz <= t[FACE_H][b]; ++iz)
    for (int32_t ix = t[FACE_W][b]; ix <= t[FACE_E][b]; ++ix)
      for (int32_t iy = t[FACE_S][b]; iy <= t[FACE_N][b]; ++iy) fn(ix, iy, iz);
}

// Whether any blocking field is stored: without one no face is closed and FACBLK is skipped.
bool faces_can_close(int32_t k) { return gbpt.vpor || gbpt.prps || gbpt.porosity[k]; }

// Step 2: D_k = phi(N) - phi(P) across every open face inside a block, and across the x-cyclic
// east border to column 1.
void differences(const Field& phi, int32_t k) {
  float* D = F + gbpt.gradient_work[k];
  std::fill(D + 1, D + 1 + static_cast<int64_t>(NX) * NY * NZ, 0.0f);
  const int32_t ok = gbfs_faces.offset_k[k], okp = gbfs_faces.offset_kp[k];
  const bool can_close = faces_can_close(k);
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    const int32_t last = gbbl.extent[k][b];
    over_solution_cells(b, [&](int32_t ix, int32_t iy, int32_t iz) {
      const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
      if (index_along(k, ix, iy, iz) != last) {
        if (!can_close || !FACBLK(KP, k)) D[K] = phi.at(K + ok, KP + okp) - phi.at(K, KP);
      } else if (k == FACE_E && x_cyclic_slab(iz)) {
        D[K] = phi.at(gbfs_k(1, iy, iz), gbfs_kp(1, iy, iz)) - phi.at(K, KP);
      }
    });
  }
}

// Step 3: patch values stand in for the cell value in the difference of the face they sit on.
void boundary_values(const Field& phi, int32_t IVAR) {
  const bool pressure_solved = ISOLF(1) > 0;
  for (int32_t p = 1; p <= NUMPAT; ++p) {
    const int32_t t = PATW02(p);
    if (!boundary_patch_type(t)) continue;
    const int32_t f = PTFACE(t);
    float c = 0.0f, v = 0.0f;
    GETCOV(p, IVAR, c, v);
    if (c < 0.0f || !gbfs_faces.active[f]) continue;
    if (c == 0.0f && pressure_solved) {
      float cp = 0.0f, vp = 0.0f;
      GETCOV(p, 1, cp, vp);
      if (cp != FIXFLU) continue;
    }
    const PatchCells r = patch_cells(p);
    const bool positive = f == FACE_N || f == FACE_E || f == FACE_H;
    const int32_t k = positive ? f : f - 1;
    const int32_t D = gbpt.gradient_work[k], B = gbpt.boundary_plane[f];
    if (!D) continue;
    for (int32_t iz = r.izf; iz <= r.izl; ++iz)
      for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
        for (int32_t iy = r.iyf; iy <= r.iyl; ++iy) {
          const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
          if (positive) {
            F[D + K] = v - phi.at(K, KP);
          } else if (index_along(k, ix, iy, iz) == 1) {
            if (B) F[B + FPLIDX(ix, iy, iz, f)] = phi.at(K, KP) - v;
          } else {
            F[D + K + gbfs_faces.offset_k[f]] = phi.at(K, KP) - v;
          }
        }
  }
}

// The stores and words of one direction's corrections.
struct Correction {
  int32_t k;
  bool density_faces;
  const float *m_at, *dist, *thick, *R;
  int32_t B;
  float* face_value;
  float* SU;
  int32_t ok, okp, os;
  bool can_close;
};

// The correction times the mass flux of the face of K towards KN, with the upstream distance dS
// and slope rU.
template <int32_t Scheme>
inline float face_flux(const Correction& c, int32_t K, int32_t KN, float dS, float rU) {
  const float m = c.m_at[K], dP = c.dist[K];
  const float w = dP * c.thick[K] / (c.thick[K] + c.thick[KN]);
  return LMTFAC(m, w, dS, rU, dP, c.R[K], c.dist[KN], c.R[KN], Scheme) * m;
}
// The first face of a direction: its upstream slope from the boundary plane over the distance
// to the face (across an x-cyclic seam, over the last column's node distance).
template <int32_t Scheme>
inline float first_face_flux(const Correction& c, int32_t K, int32_t KN, int32_t ix, int32_t iy,
                             int32_t iz, bool cyclic_slab) {
  const float m = c.m_at[K], dP = c.dist[K];
  const float w = dP * c.thick[K] / (c.thick[K] + c.thick[KN]);
  const float dS = cyclic_slab ? c.dist[gbfs_k(NX, iy, iz)] : w;
  const float rU = (c.B ? F[c.B + FPLIDX(ix, iy, iz, c.k)] : 0.0f) / dS;
  return LMTFAC(m, w, dS, rU, dP, c.R[K], c.dist[KN], c.R[KN], Scheme) * m;
}

// Step 4 over block b, face by face: the face densities, and variables whose faces can close.
template <int32_t Scheme>
void correct_block(const Field& phi, const Correction& c, int32_t b) {
  const int32_t k = c.k;
  const bool density_faces = c.density_faces;
  const float *dist = c.dist, *R = c.R;
  const auto& t = gbbl.solution;
  const int32_t first_idx = gbbl.extent[k + 1][b], last_idx = gbbl.extent[k][b];
  for (int32_t iz = t[FACE_L][b]; iz <= t[FACE_H][b]; ++iz) {
    const bool cyclic_slab = k == FACE_E && x_cyclic_slab(iz);
    for (int32_t ix = t[FACE_W][b]; ix <= t[FACE_E][b]; ++ix) {
      const int32_t iyf = t[FACE_S][b], iyl = t[FACE_N][b];
      int32_t K = gbfs_k(ix, iyf, iz), KP = gbfs_kp(ix, iyf, iz);
      for (int32_t iy = iyf; iy <= iyl; ++iy, ++K, ++KP) {
        const int32_t idx = index_along(k, ix, iy, iz);
        const bool last = idx == last_idx;
        const bool cyclic = last && cyclic_slab;
        // Faces left uncorrected carry the density of their own cell.
        if (density_faces) c.face_value[K] = phi.at(K, KP);
        if (last && !cyclic) continue;
        if (!cyclic && c.can_close && FACBLK(KP, k)) continue;
        const int32_t KN = cyclic ? gbfs_k(1, iy, iz) : K + c.ok;
        const int32_t KPN = cyclic ? gbfs_kp(1, iy, iz) : KP + c.okp;
        const float m = c.m_at[K];
        const float dP = dist[K], dN = dist[KN];
        const float w = dP * c.thick[K] / (c.thick[K] + c.thick[KN]);
        const float rP = R[K], rD = R[KN];
        const bool first = idx == first_idx;
        float rU = 0.0f, dS = w;
        if (cyclic) {
          const int32_t KS = gbfs_k(NX - 1, iy, iz);
          dS = dist[KS];
          rU = R[KS];
        } else if (first) {
          if (cyclic_slab) dS = dist[gbfs_k(NX, iy, iz)];
          rU = (c.B ? F[c.B + FPLIDX(ix, iy, iz, k)] : 0.0f) / dS;
        } else {
          dS = dist[K + c.os];
          rU = R[K + c.os];
        }
        float rDown = rD;
        if (density_faces && !cyclic) {
          if (first) rU = rP;
          if (idx + 1 == last_idx) rDown = rP;
        }
        const float corr = LMTFAC(m, w, dS, rU, dP, rP, dN, rDown, Scheme);
        if (density_faces) {
          c.face_value[K] = corr + (m > 0.0f ? phi.at(K, KP) : phi.at(KN, KPN));
        } else {
          c.SU[K] -= corr * m;
          c.SU[KN] += corr * m;
        }
      }
    }
  }
}

// Step 4 over block b for a variable none of whose faces can close, the common case: the faces
// of each column are formed first into a column of face values (each from its own cells only, a
// plain loop over contiguous words), then added into SU. Every SU word takes its terms in the
// order of the face-by-face loop above, so the sums are the same to the bit. The tests of the
// first and last face are made once per column (east, high) or at the column's ends (north).
template <int32_t Scheme>
void correct_block_by_columns(const Correction& c, int32_t b) {
  const int32_t k = c.k, ok = c.ok, os = c.os;
  const auto& t = gbbl.solution;
  const int32_t first_idx = gbbl.extent[k + 1][b], last_idx = gbbl.extent[k][b];
  const int32_t iyf = t[FACE_S][b], iyl = t[FACE_N][b];
  // Workspace of one column of faces; it grows only when a longer column comes.
  static std::vector<float> faces;
  const size_t column = static_cast<size_t>(std::max(iyl - iyf + 1, 1));
  if (faces.size() < column) faces.resize(column);
  float* f = faces.data();
  float* SU = c.SU;
  for (int32_t iz = t[FACE_L][b]; iz <= t[FACE_H][b]; ++iz) {
    const bool cyclic_slab = k == FACE_E && x_cyclic_slab(iz);
    for (int32_t ix = t[FACE_W][b]; ix <= t[FACE_E][b]; ++ix) {
      const int32_t K0 = gbfs_k(ix, iyf, iz);
      const int32_t idx = k == FACE_E ? ix : iz;  // east and high: one index for the column
      if (k != FACE_N && idx == last_idx) {
        if (!cyclic_slab) continue;
        // The east faces of the last column, across the seam to column 1.
        for (int32_t iy = iyf; iy <= iyl; ++iy) {
          const int32_t K = K0 + iy - iyf, KN = gbfs_k(1, iy, iz), KS = gbfs_k(NX - 1, iy, iz);
          const float flux = face_flux<Scheme>(c, K, KN, c.dist[KS], c.R[KS]);
          SU[K] -= flux;
          SU[KN] += flux;
        }
        continue;
      }
      // The column's faces iyf..iy_end (north: the block's last cell has none).
      const int32_t iy_end = k == FACE_N ? std::min(iyl, last_idx - 1) : iyl;
      const int32_t n = iy_end - iyf + 1;
      if (n <= 0) continue;
      int32_t j = 0;
      if (k != FACE_N && idx == first_idx) {
        for (; j < n; ++j)
          f[j] = first_face_flux<Scheme>(c, K0 + j, K0 + j + ok, ix, iyf + j, iz, cyclic_slab);
      } else if (k == FACE_N && iyf == first_idx) {
        f[0] = first_face_flux<Scheme>(c, K0, K0 + ok, ix, iyf, iz, false);
        j = 1;
      }
      for (; j < n; ++j) {
        const int32_t K = K0 + j;
        f[j] = face_flux<Scheme>(c, K, K + ok, c.dist[K + os], c.R[K + os]);
      }
      if (k == FACE_N) {
        // A cell takes the flux of the face below it, then gives that of its own face.
        SU[K0] -= f[0];
        for (int32_t i = 1; i < n; ++i) SU[K0 + i] = (SU[K0 + i] + f[i - 1]) - f[i];
        SU[K0 + n] += f[n - 1];
      } else {
        for (int32_t i = 0; i < n; ++i) SU[K0 + i] -= f[i];
        for (int32_t i = 0; i < n; ++i) SU[K0 + ok + i] += f[i];
      }
    }
  }
}

template <int32_t Scheme>
void correct(const Field& phi, const Correction& c, int32_t b) {
  if (!c.density_faces && !c.can_close) {
    correct_block_by_columns<Scheme>(c, b);
  } else {
    correct_block<Scheme>(phi, c, b);
  }
}

// Step 4 for direction k: the correction of every face that the differences reach.
void corrections(const Field& phi, int32_t k, int32_t IVAR, bool density_faces) {
  const int32_t M = gbpt.mass_flux[k];
  const int32_t dist_l0 = geometry_location(gbpt.distance_item[k]);
  const int32_t thick_l0 = geometry_location(gbpt.thickness_item[k]);
  const int32_t face_l0 = density_faces ? gbpt.source_fields[k] : 0;
  if (!M || !dist_l0 || !thick_l0 || (density_faces ? !face_l0 : !gbls.K3SU)) return;
  const float* dist = F + dist_l0;
  // The differences become slopes once, so that a face reads its three slopes without dividing
  // (the slope of N across face k is N's own; a node distance of 0 gives slope 0).
  float* R = F + gbpt.gradient_work[k];
  for (int64_t K = 1, n = static_cast<int64_t>(NX) * NY * NZ; K <= n; ++K)
    R[K] = dist[K] != 0.0f ? R[K] / dist[K] : 0.0f;
  const Correction c{k, density_faces, F + M, dist, F + thick_l0, R, gbpt.boundary_plane[k],
                     F + face_l0, F + gbls.K3SU, gbfs_faces.offset_k[k], gbfs_faces.offset_kp[k],
                     gbfs_faces.offset_k[k + 1], faces_can_close(k)};
  // The scheme is a constant of each face loop, chosen here once.
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    switch (gbfs_scheme[IVAR]) {
      case 1: correct<1>(phi, c, b); break;
      case 2: correct<2>(phi, c, b); break;
      case 3: correct<3>(phi, c, b); break;
      case 4: correct<4>(phi, c, b); break;
      case 5: correct<5>(phi, c, b); break;
      case 6: correct<6>(phi, c, b); break;
      case 7: correct<7>(phi, c, b); break;
      case 8: correct<8>(phi, c, b); break;
      default: correct<0>(phi, c, b); break;
    }
  }
}

}  // namespace

void BFSRCR(int32_t IVAR) {
  NAMSUB = "bfsrcr";
  if (FLAG) BANNER(1, "BFSRCR", 0);
  const bool density_faces = IVAR == DENSITY_FACE_VARIABLE;
  Field phi;
  if (density_faces) {
    const DensityStore rho = density_store();
    phi = {rho.l0, rho.stored};
  } else if (IVAR >= 1 && IVAR <= MAX_NPHI) {
    phi = {IPHUN[IVAR], true};
  }
  for (int32_t k : {FACE_N, FACE_E, FACE_H})
    if (const int32_t B = gbpt.boundary_plane[k])
      std::fill(&F[B + 1], &F[B + 1] + plane_words(k), 0.0f);
  CHKF1(1, "bfsrcr");
  if (phi.l0) {
    for (int32_t k : {FACE_N, FACE_E, FACE_H})
      if (count_along(k) > 1 && gbpt.gradient_work[k]) differences(phi, k);
    if (!density_faces) boundary_values(phi, IVAR);
    for (int32_t k : {FACE_N, FACE_E, FACE_H})
      if (count_along(k) > 1 && gbpt.gradient_work[k]) corrections(phi, k, IVAR, density_faces);
  }
  if (FLAG) BANNER(2, "bfsrcr", 0);
}

}  // namespace braxo
