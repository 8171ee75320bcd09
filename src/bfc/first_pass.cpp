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
  const Face f{c1, c2, c3, c4};
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      float p1[3], p2[3], p3[3], p4[3];
      corner_point(f.p1, i, ix, p1);
      corner_point(f.p2, i, ix, p2);
      corner_point(f.p3, i, ix, p3);
      corner_point(f.p4, i, ix, p4);
      const float u[3] = {p2[0] - p4[0], p2[1] - p4[1], p2[2] - p4[2]};
      const float v[3] = {p1[0] - p3[0], p1[1] - p3[1], p1[2] - p3[2]};
      a.x[i - 1] = 0.5f * (u[1] * v[2] - u[2] * v[1]);
      a.y[i - 1] = 0.5f * (u[2] * v[0] - u[0] * v[2]);
      a.z[i - 1] = 0.5f * (u[0] * v[1] - u[1] * v[0]);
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
// The face's corners as per-cell slabs (the corner skipped per column is accounted for by the
// index each reader uses).
VecSlab corner_slab(int32_t k, int32_t first_slot) {
  float* x = pass_work.slab(first_slot);
  float* y = pass_work.slab(first_slot + 1);
  float* z = pass_work.slab(first_slot + 2);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      x[i - 1] = corner_value(k, 0, i, ix);
      y[i - 1] = corner_value(k, 1, i, ix);
      z[i - 1] = corner_value(k, 2, i, ix);
    }
  }
  return {x, y, z};
}

// |A . n| with n the face's mean unit normal, into `out`.
void surface_area(const Face& f, ConstVecSlab a, float* out) {
  const VecSlab n = pass_work.vec(work::NORMAL);
  // The four corners per cell go through the T slots (two vector slots and the scratch).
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

void surface_item(int32_t item, const Face& f) {
  if (!item_stored(item)) return;
  const VecSlab a = pass_work.vec(work::AREA);
  face_area(f, a);
  float* out = pass_work.slab(work::S2);
  surface_area(f, a, out);
  write_item(item, IZSTEP, out);
}

// Step 3: east neighbours.
void east(int32_t iz, ConstVecSlab p, bool cyclic) {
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
  const VecSlab a = pass_work.vec(work::AREA);
  face_area(EAST_FACE, a);
  projected_area(APROJE, e, a);
  centre_to_face(CC2FCE, CC2FCW, 3, iz);
}

// Step 7: north neighbours (NY > 1: the last row repeats the row before).
void north(int32_t iz, ConstVecSlab p) {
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
  const VecSlab a = pass_work.vec(work::AREA);
  face_area(NORTH_FACE, a);
  projected_area(APROJN, e, a);
  centre_to_face(CC2FCN, CC2FCS, 1, iz);
}

// Step 14: high neighbours; the last slab has none, and gets defined values all the same: the
// high face's own area, the distance of the slab below, the centre-to-face distances.
void high(int32_t iz, ConstVecSlab p) {
  const VecSlab a = pass_work.vec(work::AREA);
  face_area(HIGH_FACE, a);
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
  if (NX > 1) east(IZ, p, XCYCLE);
  // The east face's area from its corners whatever the cell count.
  const VecSlab a = pass_work.vec(work::AREA);
  face_area(EAST_FACE, a);
  face_width(DHXPE, EAST_FACE, a, p);
  surface_item(ASURFE, EAST_FACE);
  surface_item(ASURFW, WEST_FACE);
  if (NY > 1) north(IZ, p);
  face_area(NORTH_FACE, a);
  face_width(DHYPN, NORTH_FACE, a, p);
  surface_item(ASURFN, NORTH_FACE);
  surface_item(ASURFS, SOUTH_FACE);
  if (!SYMBFC && BFXCYC && KZXCY > 0) {
    VECUVW(p, pass_work.vec(work::BEYOND), IZ, true);
  }
  float* v = pass_work.slab(work::S1);
  cell_volumes(v);
  write_item(VOLUME, IZ, v);
  surface_item(ASURFL, LOW_FACE);
  if (NZ > 1) {
    high(IZ, p);
  } else {
    centre_to_face(CC2FCH, CC2FCL, 5, IZ);
  }
  face_area(HIGH_FACE, a);
  face_width(DHZPH, HIGH_FACE, a, p);
  surface_item(ASURFH, HIGH_FACE);
  if (bfc_pass_debug) BANNER(2, "bfcg1", IZ);
}

}  // namespace braxo
