// UNSWRL and UNSWLK.
#include "multiblock/swirl_correction.hpp"

#include <cmath>
#include <cstdlib>

#include "bfc/geometry_storage.hpp"
#include "multiblock/cell_walk.hpp"
#include "multiblock/diffusion_correction.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/stage_services.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

float word(int32_t store, int64_t at) { return store > 0 ? F[store + at] : 0.0f; }

// The radius of a cell centre: from the centre coordinates on a body-fitted grid, else the row's.
float radius(const MbCell& c) {
  if (BFC) {
    const float x = word(L0B[XP], c.l), y = word(L0B[YP], c.l);
    return std::sqrt(x * x + y * y);
  }
  return word(KYR, c.iy);
}
MbCell cell_of(int32_t l) {
  int32_t x, y, z;
  IJKCEL(l, x, y, z);
  return mb_cell(x, y, z);
}

// Area, distance and mass flux of a face, as the cell for which it is a plus face holds them.
struct Face {
  float area = 0.0f, dist = 0.0f, flux = 0.0f;
};
Face plus_face(int32_t d, const MbCell& owner) {
  return {word(AREA[d], owner.l), word(DIST[d], owner.l), mb_plus_face_flux(d, owner)};
}

// The two terms of one face: diffusion with conductance x, convection of the far value when the
// face lets fluid into the cell.
float face_terms(float r, float rp, float x, float phip, bool inflow, float flux, float phinb) {
  const float ratio = mb_guarded(r, rp);
  float s = (1.0f - ratio) * x * phip;
  if (inflow) s += (ratio - 1.0f) * std::fabs(flux) * phinb;
  return std::isfinite(s) ? s : 0.0f;
}

struct Swirl {
  int32_t n = 0, p0 = 0;
  bool harm = false;
  bool radial_flow = false, axial_flow = false;  // V, W of the phase stored
};

// The face of cell p across face d when it has no link.
float open_face(const Swirl& w, const MbCell& p, const MbCell& nb, int32_t d, float rp, float phip) {
  const float r = radius(nb);
  float x;
  if (BFC) {
    const Face f = d % 2 == 1 ? plus_face(d, p) : plus_face(OPPOSITE_FACE[d], nb);
    float gamma;
    if (d == 1) gamma = UNGMIJ(w.n, 1, p.iy, p.iz, p.l, 1, nb.l, 2);
    else gamma = UNGMFC(w.harm, p.l, d);
    x = mb_guarded(gamma * f.area, f.dist);
  } else {
    // Circumferential arc over radius (the cell's angle), times the face radius and depth.
    const int32_t row = d == 2 ? p.iy - 1 : p.iy;
    const float arc = word(KXYDX, row), rc = d == 2 ? r : rp, rv = word(KYRV, row);
    const float gamma = d == 2 ? UNGMGD(w.harm, 1, p.iy, p.iz, p.l, 2) : UNGMIJ(w.n, 1, p.iy, p.iz, p.l, 1, nb.l, 2);
    x = mb_guarded(gamma * word(KZDZ, p.iz) * mb_guarded(arc, rc) * rv, std::fabs(rp - r));
  }
  const bool convects = d <= 2 ? w.radial_flow : w.axial_flow;
  float flux = 0.0f;
  if (convects) flux = d % 2 == 1 ? mb_plus_face_flux(d, p) : mb_plus_face_flux(OPPOSITE_FACE[d], nb);
  const bool inflow = convects && (d % 2 == 1 ? flux < 0.0f : flux > 0.0f);
  return face_terms(r, rp, x, phip, inflow, flux, F[w.p0 + nb.s]);
}

}  // namespace

float UNSWLK(int32_t IX, int32_t IY, int32_t IZ, int32_t L, int32_t d, int32_t N, int32_t P0, float RP,
             float PHIP) {
  (void)IX, (void)IY, (void)IZ;
  int32_t m1 = 0, m2 = 0;
  LNKAB(d, L, m1, m2);
  const int32_t df = LNKFAC(d, L, m1, m2);
  const bool harm = LSHARM(N);
  const bool plus = d % 2 == 1;
  auto term = [&](const MbCell& far, const Face& f) {
    const float gamma = UNGMLK(harm, L, d, far.l, df);
    const bool inflow = plus ? f.flux < 0.0f : f.flux > 0.0f;
    return face_terms(radius(far), RP, mb_guarded(gamma * f.area, f.dist), PHIP, inflow, f.flux,
                      F[P0 + far.s]);
  };
  const MbCell own = cell_of(L);
  if (std::abs(m1) == std::abs(m2)) {
    const MbCell far = cell_of(std::abs(m1));
    if (plus) return term(far, plus_face(d, own));
    // The face is the far cell's plus face: its stores, or its slots when it faces several cells.
    int32_t a = 0, b = 0;
    LNKAB(df, far.l, a, b);
    Face f = plus_face(df, far);
    if (std::abs(a) != std::abs(b)) {
      int32_t x1, y1, z1, x2, y2, z2;
      IJKCEL(std::abs(a), x1, y1, z1);
      IJKCEL(std::abs(b), x2, y2, z2);
      const int32_t k = ICLCNT(L, std::min(x1, x2), std::min(y1, y2), std::min(z1, z2), std::max(x1, x2),
                               std::max(y1, y2), std::max(z1, z2));
      const int32_t flux_store = mb_first_phase ? SUBFACE_FLUX_PHASE1 : SUBFACE_FLUX_PHASE2;
      if (LSUBPT[SUBFACE_AREA][df] > 0) f.area = F[LNKPOS(LSUBPT[SUBFACE_AREA][df], far.l, df) + k];
      if (LSUBPT[flux_store][df] > 0) f.flux = F[LNKPOS(LSUBPT[flux_store][df], far.l, df) + k];
    }
    return term(far, f);
  }
  // Several far cells: every cell of the box keeps its slot, a solid one adding nothing.
  const int32_t flux_store = mb_first_phase ? SUBFACE_FLUX_PHASE1 : SUBFACE_FLUX_PHASE2;
  const int32_t area_at = plus && LSUBPT[SUBFACE_AREA][d] > 0 ? LNKPOS(LSUBPT[SUBFACE_AREA][d], L, d) : 0;
  const int32_t flux_at = plus && LSUBPT[flux_store][d] > 0 ? LNKPOS(LSUBPT[flux_store][d], L, d) : 0;
  float s = 0.0f;
  int32_t k = 0;
  for_far_cells(m1, m2, [&](int32_t x, int32_t y, int32_t z, int32_t l) {
    ++k;
    if (LWSLD(l)) return;
    const MbCell far = mb_cell(x, y, z);
    Face f = plus_face(df, far);
    if (plus) {
      f.area = area_at > 0 ? F[int64_t{area_at} + k] : 0.0f;
      f.flux = flux_at > 0 ? F[int64_t{flux_at} + k] : 0.0f;
    }
    s += term(far, f);
  });
  return s;
}

void UNSWRL() {
  Swirl w;
  w.n = mb_first_phase ? NUC1 : NUC2;
  w.p0 = w.n > 0 ? whole_field_store(w.n) : 0;
  if (w.p0 <= 0 || K3SU <= 0) return;
  w.harm = LSHARM(w.n);
  w.radial_flow = whole_field_store(mb_first_phase ? 5 : 6) > 0;
  w.axial_flow = whole_field_store(mb_first_phase ? 7 : 8) > 0;
  const bool axial_faces = NZ != 1 && BFC;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const MbCell p = mb_cell(1, iy, iz);
      if (LWSLD(p.l)) continue;
      const float phip = F[w.p0 + p.s], rp = radius(p);
      float s = 0.0f;
      for (const int32_t d : {2, 1, 6, 5}) {
        if (d >= 5 && !axial_faces) continue;
        if (CSTATP(d, p.l)) {
          s += UNSWLK(1, iy, iz, p.l, d, w.n, w.p0, rp, phip);
          continue;
        }
        MbCell nb;
        if (mb_closed(w.n, p, d, nb)) continue;
        s += open_face(w, p, nb, d, rp, phip);
      }
      F[int64_t{K3SU} + p.l] += s;
    }
  }
}

}  // namespace braxo
