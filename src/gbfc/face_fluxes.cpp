// Face mass fluxes and the convection and diffusion hooks of the collocated body-fitted method.
#include "gbfc/face_fluxes.hpp"

#include "assembly/assembly_words.hpp"
#include "bfc/geometry_storage.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/cell_services.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

int32_t face_of(int32_t direction) {
  return direction == FACE_N ? FACE_N : direction == FACE_E ? FACE_E : FACE_H;
}

// Variables 3 to 8 are kept out, so GBFCNV and GBFDFN make no slab copies and clear no links for
// them. The test n >= 1 guards the ISOLF lookup.
bool solved_scalar(int32_t n) { return n >= 1 && ISOLF(n) > 0 && !(n >= 3 && n <= 8); }

}  // namespace

DensityStore density_store() {
  if (gbst.RHOW) {
    // RHOW may be the very location of the stored variable DEN1. It must then be indexed by KP
    // instead of K, and the flag carries that to at().
    const bool stored = DEN1 > 0 && DEN1 <= MAX_NPHI && gbst.RHOW == IPHUN[DEN1];
    return {gbst.RHOW, stored};
  }
  return {KRHO1, false};  // NZ = 1: slab index = K
}

// KP matters only when the density is a stored variable, but callers must pass both forms since
// they can't know which store serves.
float cell_density(int32_t K, int32_t KP) {
  if (!gbfs.GBRHOT) return RHO1;
  const DensityStore rho = density_store();
  return rho.l0 ? rho.at(K, KP) : RHO1;
}

void FIFLX() {
  if (FLAG) BANNER(1, "FIFLX", 0);
  const int32_t k = face_of(NDIR), iz = IZSTEP;
  const int32_t var = gbpt.grid_velocity[k];
  const int32_t lu = var ? IPHUN[var] : 0;
  const int32_t slide = k == FACE_N ? gbst.SLV1 : k == FACE_E ? gbst.SLU1 : gbst.SLW1;
  // With a sliding grid the flux is that of the velocity relative to the slide store.
  const bool relative = slide && gbfs.GBSLID;
  const int32_t area = L0B[gbpt.projected_item[k]];
  const int32_t whole = NZ > 1 ? gbpt.mass_flux[k] : 0;
  const DensityStore rho = density_store();
  float* kd5 = F + KD5;
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    for (int32_t ix = gbbl.extent[FACE_W][b]; ix <= gbbl.extent[FACE_E][b]; ++ix) {
      for (int32_t iy = gbbl.extent[FACE_S][b]; iy <= gbbl.extent[FACE_N][b]; ++iy) {
        const int32_t I = iy + NY * (ix - 1), K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
        // Zero first: closed faces, a missing velocity store and a missing density store all keep
        // this value, which also reaches the whole-field store below.
        kd5[I] = 0.0f;
        gbfs_cell[1] = iy, gbfs_cell[3] = ix, gbfs_cell[5] = iz;
        if (lu && CLFOPN(K, k)) {
          const float u = F[lu + KP] - (relative ? F[slide + K] : 0.0f);
          const float a = F[area + K];
          if (!gbfs.GBRHOT) {
            kd5[I] = a * RHO1 * u;
          } else if (gbfs.GBSRCC && gbpt.source_fields[k]) {
            // The source field is read at the cell itself whatever the sign of u, with no upwind
            // choice.
            kd5[I] = a * F[gbpt.source_fields[k] + K] * u;
          } else if (rho.l0) {
            // Upwind density: the cell's own for u > 0, otherwise the neighbour's, found across
            // the cyclic plane when cyc is set. With a = 2, u = -3 and densities 1.0 here and 1.2
            // beyond, the flux is 2*1.2*(-3) = -7.2.
            const bool cyc = CLFCYC(K, k);
            const float r = u > 0.0f ? rho.at(K, KP) : rho.at(BFNBPM(K, cyc, k), BFNBPS(KP, cyc, k));
            kd5[I] = a * r * u;
          }
        }
        if (whole) F[whole + K] = kd5[I];
      }
    }
  }
  if (FLAG) BANNER(2, "fiflx", 0);
}

void FIDFLX() {
  if (FLAG) BANNER(1, "FIDFLX", 0);
  if (NDIREC == FACE_N) {
    ZERON(KAN, NXNYST);
    ZERON(KAS, NXNYST);
  } else if (NDIREC == FACE_E) {
    ZERON(KAW, NXNYST);
    ZERON(KAE, NXNYST);
  } else {
    ZERON(KD11, NXNYST);
  }
  if (FLAG) BANNER(2, "fidflx", 0);
}

void GBFCNV(int32_t N, int32_t IZ, bool& DONE) {
  if (FLAG) BANNER(1, "GBFCNV", 0);
  if (gbfs.GBCONV && N == 9) FIFLX();
  // DONE keeps the copy from being repeated: it is made by the first solved scalar that finds DONE
  // false, and the caller has to clear it before another slab is to be copied.
  if (solved_scalar(N) && gbfs.GBRHOW && !DONE) {
    const DensityStore rho = density_store();
    // A stored variable's slabs lie NFM apart, the method's own store has them NXNYST apart. With
    // NFM = 500 and NXNYST = 100, slab 3 starts at 1000 or at 200.
    const int32_t base = (IZ - 1) * (rho.stored ? NFM : NXNYST);
    for (int32_t k = 1; k <= NXNYST; ++k) F[rho.l0 + base + k] = F[KRHO1 + k];
    if (gbst.INOU) {
      // Net inflow, KMIN1 less KMOUT1, where a store that was not made counts as 0. INOU has slabs
      // NXNYST apart, whichever density store is used.
      const int32_t io = gbst.INOU + (IZ - 1) * NXNYST;
      for (int32_t k = 1; k <= NXNYST; ++k)
        F[io + k] = (KMIN1 ? F[KMIN1 + k] : 0.0f) - (KMOUT1 ? F[KMOUT1 + k] : 0.0f);
    }
    DONE = true;
  }
  if (FLAG) BANNER(2, "gbfcnv", 0);
}

void GBFDFN(int32_t N, int32_t IZ, bool& DONE) {
  if (FLAG) BANNER(1, "GBFDFN", 0);
  if (solved_scalar(N)) {
    // Stands outside the DONE test, so the links are cleared for every solved scalar, while the
    // exchange coefficient is copied once.
    if (!gbfs.lsg[4]) FIDFLX();
    if (gbfs.GBGDIF && !DONE && gbst.GDIF != KGAM) {
      const int32_t g = gbst.GDIF + (IZ - 1) * NXNYST;
      for (int32_t k = 1; k <= NXNYST; ++k) F[g + k] = F[KGAM + k];
      DONE = true;
    } else if (gbfs.GBGDIF && !DONE) {
      DONE = true;  // the slab store itself serves
    }
  }
  if (FLAG) BANNER(2, "gbfdfn", 0);
}

void BFCFDF() {
  if (FLAG) BANNER(1, "BFCFDF", 0);
  over_block_cells(BlockRange::Extents, [](int32_t, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
    // Taking just the north, east and high faces visits a face between two cells once, from its
    // lower side.
    for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
      if (!gbfs_faces.active[d] || !CLFOPN(K, d)) continue;
      const int32_t N = BFNBPM(K, CLFCYC(K, d), d);
      const float c = FACGAM(INDVAR, K, N, d) * BFFCND(ix, iy, iz, K, KP, d);
      // The same conductance goes to both cells of the face, into this cell's link towards d and
      // the neighbour's link back, d + 1 being the opposite direction. For d = 3 that is
      // coefficient 3 of K and 4 of N. Both are added to, so the stores must hold their starting
      // values beforehand.
      if (const int32_t lk = gbls.coefficient(d)) F[lk + K] += c;
      if (const int32_t lo = gbls.coefficient(d + 1)) F[lo + N] += c;
    }
  });
  if (FLAG) BANNER(2, "bfcfdf", 0);
}

}  // namespace braxo
