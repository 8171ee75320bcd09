// Deferred correction of the upwind convection: differences, boundary values and face
// corrections per grid direction.
#include "gbfc/convection_correction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

inline bool no_extremum(float ru, float rc) { return ru * rc > 0.0f; }
inline float smaller(float a, float b) { return std::fabs(b) < std::fabs(a) ? b : a; }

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

// Step 2: D_k = phi(N) - phi(P) across every open face inside a block, and across the x-cyclic
// east border to column 1.
void differences(const Field& phi, int32_t k) {
  const int32_t D = gbpt.gradient_work[k];
  std::fill(&F[D + 1], &F[D + 1] + static_cast<int64_t>(NX) * NY * NZ, 0.0f);
  over_block_cells(BlockRange::Solution, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    if (!last_along(BlockRange::Extents, b, k, ix, iy, iz)) {
      if (!FACBLK(KP, k))
        F[D + K] = phi.at(K + gbfs_faces.offset_k[k], KP + gbfs_faces.offset_kp[k]) -
                   phi.at(K, KP);
    } else if (k == FACE_E && x_cyclic_slab(iz)) {
      F[D + K] = phi.at(gbfs_k(1, iy, iz), gbfs_kp(1, iy, iz)) - phi.at(K, KP);
    }
  });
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
    const int32_t ixf = std::max(std::abs(PATIXF(p)), 1), ixl = std::min(std::abs(PATIXL(p)), NX);
    const int32_t iyf = std::max(std::abs(PATIYF(p)), 1), iyl = std::min(std::abs(PATIYL(p)), NY);
    const int32_t izf = std::max(std::abs(PATIZF(p)), 1), izl = std::min(std::abs(PATIZL(p)), NZ);
    const bool positive = f == FACE_N || f == FACE_E || f == FACE_H;
    const int32_t k = positive ? f : f - 1;
    const int32_t D = gbpt.gradient_work[k], B = gbpt.boundary_plane[f];
    for (int32_t iz = izf; iz <= izl; ++iz)
      for (int32_t ix = ixf; ix <= ixl; ++ix)
        for (int32_t iy = iyf; iy <= iyl; ++iy) {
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

// Step 4 for direction k: the correction of every face that the differences reach.
void corrections(const Field& phi, int32_t k, int32_t IVAR, bool density_faces) {
  const int32_t D = gbpt.gradient_work[k], B = gbpt.boundary_plane[k];
  const int32_t M = gbpt.mass_flux[k];
  const int32_t dist = geometry_location(gbpt.distance_item[k]);
  const int32_t thick = geometry_location(gbpt.thickness_item[k]);
  const int32_t face_value = density_faces ? gbpt.source_fields[k] : 0;
  const int32_t SU = gbls.K3SU;
  const int32_t scheme = gbfs_scheme[IVAR];
  if (!M || !dist || !thick || (density_faces ? !face_value : !SU)) return;
  over_block_cells(BlockRange::Solution, [&](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    const bool last = last_along(BlockRange::Extents, b, k, ix, iy, iz);
    const bool cyclic = last && k == FACE_E && x_cyclic_slab(iz);
    // Faces left uncorrected carry the density of their own cell.
    if (density_faces) F[face_value + K] = phi.at(K, KP);
    if (last && !cyclic) return;
    if (!cyclic && FACBLK(KP, k)) return;
    const int32_t KN = cyclic ? gbfs_k(1, iy, iz) : K + gbfs_faces.offset_k[k];
    const int32_t KPN = cyclic ? gbfs_kp(1, iy, iz) : KP + gbfs_faces.offset_kp[k];
    const float m = F[M + K];
    const float dP = F[dist + K], dN = F[dist + KN];
    const float w = dP * F[thick + K] / (F[thick + K] + F[thick + KN]);
    const float rP = F[D + K] / dP, rD = F[D + KN] / dN;
    const int32_t idx = index_along(k, ix, iy, iz);
    const bool first = idx == gbbl.extent[k + 1][b];
    float rU = 0.0f, dS = w;
    if (cyclic) {
      const int32_t KS = gbfs_k(NX - 1, iy, iz);
      dS = F[dist + KS];
      rU = F[D + KS] / dS;
    } else if (first) {
      if (k == FACE_E && x_cyclic_slab(iz)) dS = F[dist + gbfs_k(NX, iy, iz)];
      rU = (B ? F[B + FPLIDX(ix, iy, iz, k)] : 0.0f) / dS;
    } else {
      const int32_t KS = K + gbfs_faces.offset_k[k + 1];
      dS = F[dist + KS];
      rU = F[D + KS] / dS;
    }
    float rDown = rD;
    if (density_faces && !cyclic) {
      if (first) rU = rP;
      if (idx + 1 == gbbl.extent[k][b]) rDown = rP;
    }
    const float c = LMTFAC(m, w, dS, rU, dP, rP, dN, rDown, scheme);
    if (density_faces) {
      F[face_value + K] = c + (m > 0.0f ? phi.at(K, KP) : phi.at(KN, KPN));
    } else {
      const float corr = c * m;
      F[SU + K] -= corr;
      F[SU + KN] += corr;
    }
  });
}

}  // namespace

float QKINT(float ru, float rc, float du, float dp, float delta) {
  return (ru * dp + rc * du) / (du + dp) + (rc - ru) * delta / (du + dp);
}

float LIMMMD(float ru, float rc, float factor) {
  return no_extremum(ru, rc) ? smaller(ru, factor * rc) : 0.0f;
}

float LIMMC(float ru, float rc) {
  return no_extremum(ru, rc) ? smaller(smaller(0.5f * (ru + rc), 2.0f * ru), 2.0f * rc) : 0.0f;
}

float LIMSBE(float ru, float rc) {
  if (!no_extremum(ru, rc)) return 0.0f;
  if (ru > 0.0f) return std::max(std::min(2.0f * rc, ru), std::min(2.0f * ru, rc));
  return std::min(std::max(2.0f * rc, ru), std::max(2.0f * ru, rc));
}

float LIMSMT(float ru, float rc, float q) {
  return no_extremum(ru, rc) ? smaller(smaller(q, 4.0f * ru), 2.0f * rc) : 0.0f;
}

float LMTFAC(float m, float w, float dS, float rU, float dP, float rP, float dN, float rD,
             int32_t n) {
  const bool forward = m > 0.0f;
  const float sigma = forward ? 1.0f : -1.0f;
  const float delta = forward ? w : dP - w;
  const float ru = forward ? rU : rD, rc = rP, du = forward ? dS : dN;
  float psi = 0.0f;
  switch (n) {
    case 1: psi = rc; break;
    case 2: psi = ru; break;
    case 3: psi = QKINT(ru, rc, du, dP, delta); break;
    case 4: psi = LIMMMD(ru, rc, 1.0f); break;
    case 5: psi = LIMMC(ru, rc); break;
    case 6: psi = LIMMMD(ru, rc, 2.0f); break;
    case 7: psi = LIMSBE(ru, rc); break;
    case 8: psi = LIMSMT(ru, rc, QKINT(ru, rc, du, dP, delta)); break;
    default: return 0.0f;
  }
  return sigma * delta * psi;
}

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
