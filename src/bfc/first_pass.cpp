// BFCG1, the first geometry pass over one slab: cell centres, distances and unit vectors between
// neighbouring centres, projected and surface areas, widths, centre-to-face distances, volumes.
#include <cmath>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_driver.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/pass_state.hpp"
#include "bfc/slab_vectors.hpp"
#include "bfc/volumes.hpp"
#include "control/env/trace.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

namespace {

int32_t cells() { return NXNYST; }

// The four corners of a face, in the order of its vector-area rule A = 0.5*(P2-P4) x (P1-P3).
struct Face {
  int32_t p1, p2, p3, p4;
};
constexpr Face EAST_FACE{ESL, ENL, ENH, ESH};
constexpr Face WEST_FACE{WSL, WNL, WNH, WSH};
constexpr Face NORTH_FACE{ENL, WNL, WNH, ENH};
constexpr Face SOUTH_FACE{ESL, WSL, WSH, ESH};
constexpr Face HIGH_FACE{ENH, WNH, WSH, ESH};
constexpr Face LOW_FACE{ENL, WNL, WSL, ESL};

void face_area(const Face& f, VecSlab a) { face_vector_area(f.p1, f.p2, f.p3, f.p4, a); }

}  // namespace

void face_vector_area(int32_t c1, int32_t c2, int32_t c3, int32_t c4, VecSlab a) {
  // Column by column, the corner stores read in place (one corner skipped per column).
  for (int32_t ix = 1; ix <= NX; ++ix) {
    const int32_t shift = (ix - 1) * NY;
    const float* p[4][3];
    const int32_t corner[4] = {c1, c2, c3, c4};
    for (int32_t k = 0; k < 4; ++k)
      for (int32_t m = 0; m < 3; ++m) p[k][m] = &F[slab_corners.ref[corner[k]][m] + ix + shift];
    float* ax = a.x + shift;
    float* ay = a.y + shift;
    float* az = a.z + shift;
    for (int32_t iy = 0; iy < NY; ++iy) {
      const float ux = p[1][0][iy] - p[3][0][iy], uy = p[1][1][iy] - p[3][1][iy],
                  uz = p[1][2][iy] - p[3][2][iy];
      const float vx = p[0][0][iy] - p[2][0][iy], vy = p[0][1][iy] - p[2][1][iy],
                  vz = p[0][2][iy] - p[2][2][iy];
      ax[iy] = 0.5f * (uy * vz - uz * vy);
      ay[iy] = 0.5f * (uz * vx - ux * vz);
      az[iy] = 0.5f * (ux * vy - uy * vx);
    }
  }
}

namespace {

// A corner's coordinate stores, read at corner position I + (IX-1).
struct CornerStores {
  const float* c[3];
};
CornerStores corner_stores(int32_t k) {
  return {{&F[slab_corners.ref[k][0] + 1], &F[slab_corners.ref[k][1] + 1],
           &F[slab_corners.ref[k][2] + 1]}};
}
// The face's corners as per-cell slabs (one corner skipped per column in the corner stores).
VecSlab corner_slab(int32_t k, int32_t first_slot) {
  float* x = pass_work.slab(first_slot);
  float* y = pass_work.slab(first_slot + 1);
  float* z = pass_work.slab(first_slot + 2);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    const int32_t shift = (ix - 1) * NY;
    const float* cx = &F[slab_corners.ref[k][0] + ix + shift];
    const float* cy = &F[slab_corners.ref[k][1] + ix + shift];
    const float* cz = &F[slab_corners.ref[k][2] + ix + shift];
    for (int32_t iy = 0; iy < NY; ++iy) {
      x[shift + iy] = cx[iy];
      y[shift + iy] = cy[iy];
      z[shift + iy] = cz[iy];
    }
  }
  return {x, y, z};
}

// |A . n| with n the face's mean unit normal (QNORML of its four corners), into `out`.
void surface_area(const Face& f, ConstVecSlab a, float* out) {
  const VecSlab n = pass_work.vec(work::NORMAL);
  const VecSlab p0 = corner_slab(f.p1, work::M1);
  const VecSlab p1 = corner_slab(f.p2, work::M2);
  const VecSlab p2 = corner_slab(f.p3, work::M3);
  const VecSlab p3 = corner_slab(f.p4, work::T1);
  quad_normal(n, p0, p1, p2, p3, cells());
  vdot(out, a, n, cells());
  for (int32_t i = 0; i < cells(); ++i) out[i] = std::fabs(out[i]);
}

// The width item of a face: twice the distance from the centre to the face's plane.
void face_width(int32_t item, const Face& f, ConstVecSlab a, ConstVecSlab centre) {
  if (!item_stored(item)) return;
  float* area = pass_work.slab(work::S1);
  float* out = pass_work.slab(work::S2);
  for (int32_t i = 0; i < cells(); ++i) {
    area[i] = std::sqrt(a.x[i] * a.x[i] + a.y[i] * a.y[i] + a.z[i] * a.z[i]);
  }
  const CornerStores c1 = corner_stores(f.p1), c2 = corner_stores(f.p2), c3 = corner_stores(f.p3),
                     c4 = corner_stores(f.p4);
  DHFACE(out, area, c1.c, c2.c, c3.c, c4.c, centre);
  write_item(item, IZSTEP, out);
}

// Projected area |e . A| into the item.
void projected_area(int32_t item, ConstVecSlab e, ConstVecSlab a) {
  if (!item_stored(item)) return;
  float* out = pass_work.slab(work::S1);
  vdot(out, e, a, cells());
  for (int32_t i = 0; i < cells(); ++i) out[i] = std::fabs(out[i]);
  write_item(item, IZSTEP, out);
}

// Centre-to-face distance items, written only when held in F.
void centre_to_face(int32_t first_item, int32_t second_item, int32_t face, int32_t iz) {
  if (L0B[first_item] <= 0) return;
  float* a = pass_work.slab(work::S1);
  float* b = pass_work.slab(work::S2);
  face_distances(a, b, face, iz);
  write_item(first_item, iz, a);
  if (L0B[second_item] > 0) write_item(second_item, iz, b);
}

// |A . n| of the face into the item; the face's vector area is formed here unless given.
void surface_item(int32_t item, const Face& f, const VecSlab* given = nullptr) {
  if (!item_stored(item)) return;
  const VecSlab a = given != nullptr ? *given : pass_work.vec(work::T2);
  if (given == nullptr) face_area(f, a);
  float* out = pass_work.slab(work::S2);
  surface_area(f, a, out);
  write_item(item, IZSTEP, out);
}

// Step 3: east neighbours.
void east(int32_t iz, ConstVecSlab p, bool cyclic, ConstVecSlab a) {
  const VecSlab e = pass_work.vec(work::UE);
  float* d = pass_work.slab(work::DE);
  for (int32_t ix = 1; ix < NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy - 1 + (ix - 1) * NY, j = i + NY;
      e.x[i] = p.x[j] - p.x[i];
      e.y[i] = p.y[j] - p.y[i];
      e.z[i] = p.z[j] - p.z[i];
    }
  }
  vnormalise({e.x, e.y, e.z}, d, (NX - 1) * NY);
  if (cyclic) {
    const VecSlab beyond = pass_work.vec(work::BEYOND);
    XCYPVE(p, beyond, e, d, iz);
    if (KYZCYP > 0) {
      const int64_t base = KYZCYP + int64_t{iz - 1} * NY;
      const int32_t last = (NX - 1) * NY;
      for (int32_t iy = 0; iy < NY; ++iy) {
        F[base + 1 + iy] = beyond.x[last + iy];
        F[base + int64_t{NZ} * NY + 1 + iy] = beyond.y[last + iy];
        F[base + 2 * int64_t{NZ} * NY + 1 + iy] = beyond.z[last + iy];
      }
    }
  } else {
    for (int32_t iy = 0; iy < NY; ++iy) {
      const int32_t last = iy + (NX - 1) * NY, before = last - NY;
      e.x[last] = e.x[before], e.y[last] = e.y[before], e.z[last] = e.z[before];
      d[last] = d[before];
    }
  }
  write_item(DXGPE, iz, d);
  projected_area(APROJE, e, a);
  centre_to_face(CC2FCE, CC2FCW, 3, iz);
}

// Step 7: north neighbours (NY > 1: the last row repeats the row before).
void north(int32_t iz, ConstVecSlab p, ConstVecSlab a) {
  const VecSlab e = pass_work.vec(work::UN);
  float* d = pass_work.slab(work::DN);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy - 1 + (ix - 1) * NY;
      const int32_t a = iy < NY ? i : i - 1;
      e.x[i] = p.x[a + 1] - p.x[a];
      e.y[i] = p.y[a + 1] - p.y[a];
      e.z[i] = p.z[a + 1] - p.z[a];
    }
  }
  vnormalise(e, d, cells());
  write_item(DYGPN, iz, d);
  projected_area(APROJN, e, a);
  centre_to_face(CC2FCN, CC2FCS, 1, iz);
}

// Step 14: high neighbours; the last slab has none, and gets defined values all the same: the
// high face's own area, the distance of the slab below, the centre-to-face distances.
void high(int32_t iz, ConstVecSlab p, ConstVecSlab a) {
  float* d = pass_work.slab(work::DH);
  if (iz < NZ) {
    const VecSlab h = pass_work.vec(work::H);
    slab_centres(iz + 1, h);
    const VecSlab e = pass_work.vec(work::UH);
    vdiff(e, h, p, cells());
    vnormalise(e, d, cells());
    write_item(DZGPH, iz, d);
    projected_area(APROJH, e, a);
  } else {
    if (iz > 1 && read_item(DZGPH, iz - 1, d, cells())) write_item(DZGPH, iz, d);
    if (item_stored(APROJH)) {
      float* out = pass_work.slab(work::S2);
      surface_area(HIGH_FACE, a, out);
      write_item(APROJH, iz, out);
    }
  }
  centre_to_face(CC2FCH, CC2FCL, 5, iz);
}

}  // namespace

void BCENTZ(int32_t IZ) {
  if (IZ < 0) return;  // the corners are read in place through the slab corner references
  const VecSlab p = pass_work.vec(work::P);
  slab_centres(IZ, p);
  write_item(XP, IZ, p.x);
  write_item(YP, IZ, p.y);
  write_item(ZP, IZ, p.z);
}

void BFCG1(int32_t MODE, int32_t IZ) {
  if (MODE != 1) return;
  if (bfc_pass_debug) BANNER(1, "bfcg1", IZ);
  IZSTEP = IZ;
  XCYCLE = KZXCY > 0 && F[int64_t{KZXCY} + IZ] != 0.0f;
  pass_work.prepare(work::COUNT, NXNYST);
  BCENTZ(IZ);
  const VecSlab p = pass_work.vec(work::P);
  // Each face's vector area is formed once from its corners, whatever the cell counts.
  const VecSlab a = pass_work.vec(work::AREA);
  face_area(EAST_FACE, a);
  if (NX > 1) east(IZ, p, XCYCLE, a);
  face_width(DHXPE, EAST_FACE, a, p);
  surface_item(ASURFE, EAST_FACE, &a);
  surface_item(ASURFW, WEST_FACE);
  face_area(NORTH_FACE, a);
  if (NY > 1) north(IZ, p, a);
  face_width(DHYPN, NORTH_FACE, a, p);
  surface_item(ASURFN, NORTH_FACE, &a);
  surface_item(ASURFS, SOUTH_FACE);
  if (!SYMBFC && BFXCYC && KZXCY > 0) {
    VECUVW(p, pass_work.vec(work::BEYOND), IZ, true);
  }
  float* v = pass_work.slab(work::S1);
  cell_volumes(v);
  write_item(VOLUME, IZ, v);
  surface_item(ASURFL, LOW_FACE);
  face_area(HIGH_FACE, a);
  if (NZ > 1) {
    high(IZ, p, a);
  } else {
    centre_to_face(CC2FCH, CC2FCL, 5, IZ);
  }
  face_width(DHZPH, HIGH_FACE, a, p);
  surface_item(ASURFH, HIGH_FACE, &a);
  if (bfc_pass_debug) BANNER(2, "bfcg1", IZ);
}

}  // namespace braxo
