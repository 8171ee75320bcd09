// Cell services of the collocated body-fitted method: the cell-centre Cartesian velocities, blocked
// cells zeroed, face conductances and the neighbour index across a face.
#include "gbfc/cell_services.hpp"

#include "bfc/geometry_storage.hpp"
#include "control/run_state.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// An index outside 1..MAX_NPHI or a variable without storage reads as 0.0, so CRTGBF can pass the
// component index 0 of an absent velocity without testing it first.
float variable_at(int32_t n, int64_t kp) {
  return n >= 1 && n <= MAX_NPHI && IPHUN[n] ? F[IPHUN[n] + kp] : 0.0f;
}
void set_variable(int32_t n, int64_t kp, float v) {
  if (n >= 1 && n <= MAX_NPHI && IPHUN[n]) F[IPHUN[n] + kp] = v;
}

}  // namespace

void CRTGBF() {
  if (FLAG) BANNER(1, "CRTGBF", 0);
  const int32_t items[3] = {NUCRT, NVCRT, NWCRT};
  const int32_t comps[3] = {IUC1, IVC1, IWC1};
  for (int32_t b = 1; b <= gbbl.NBLK; ++b) {
    for (int32_t iz = gbbl.extent[FACE_L][b]; iz <= gbbl.extent[FACE_H][b]; ++iz) {
      for (int32_t ix = gbbl.extent[FACE_W][b]; ix <= gbbl.extent[FACE_E][b]; ++ix) {
        for (int32_t iy = gbbl.extent[FACE_S][b]; iy <= gbbl.extent[FACE_N][b]; ++iy) {
          const int64_t kp = gbfs_kp(ix, iy, iz);
          // Blocked cells are zeroed before the LSG(2) choice, so both forms leave them at rest
          // for the wall-speed routines that read these items.
          if (CELBLK(static_cast<int32_t>(kp))) {
            for (int32_t it : items) set_variable(it, kp, 0.0f);
            continue;
          }
          if (!gbfs.lsg[2]) {
            // An absent component is skipped, not written as zero, so its item keeps whatever it
            // held. The projected form below writes all three items.
            for (int c = 0; c < 3; ++c)
              if (comps[c]) set_variable(items[c], kp, variable_at(comps[c], kp));
            continue;
          }
          BFBASV(ix, iy, iz);
          // The volume is indexed by K while the velocities use K', whose slabs lie NFM words
          // apart; the two indices must not be swapped.
          const float vol = gbpt.volume ? F[gbpt.volume + gbfs_k(ix, iy, iz)] : 0.0f;
          float u[3];
          grid_to_cartesian(gbfs_base, variable_at(IUC1, kp), variable_at(IVC1, kp),
                            variable_at(IWC1, kp), vol, u);
          for (int c = 0; c < 3; ++c) set_variable(items[c], kp, u[c]);
        }
      }
    }
  }
}

void ZBLKWH(int32_t LW, int32_t IVAR) {
  if (FLAG) BANNER(1, "ZBLKWH", 0);
  // ITEM1 and ITEM2 follow the thermal blocking rule, so a cell closed to flow for its PRPS alone
  // keeps its value unless that PRPS is PORPRP or VACPRP.
  const bool thermal = IVAR != 0 && (IVAR == ITEM1 || IVAR == ITEM2);
  int64_t n = 0;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        // The count advances for open cells too, y fastest, then x, then z, which keeps it in step
        // with the array.
        ++n;
        const int32_t kp = gbfs_kp(ix, iy, iz);
        if (thermal ? VARBLK(IVAR, kp) : CELBLK(kp)) F[LW + n] = 0.0f;
      }
    }
  }
}

float BFFCND(int32_t IX, int32_t IY, int32_t IZ, int32_t K, int32_t, int32_t d) {
  if (d != FACE_N && d != FACE_E && d != FACE_H) return 0.0f;
  const int32_t N = K + gbfs_faces.offset_k[d];
  const bool east_end = IX == NX && d == FACE_E;
  // Position in the second NY*NZ plane of the cyclic stores, used in place of the neighbour N on
  // the east face of the last column. With NY = 4, NZ = 3, IY = 2 and IZ = 3 it is 12 + 2 + 8 =
  // 22.
  const int64_t m = static_cast<int64_t>(NY) * NZ + IY + static_cast<int64_t>(NY) * (IZ - 1);
  // Base vectors V_1, V_3, V_5 with entries 1, 3, 5 = x, y, z, as BFCNTR reads them.
  float v[7][7] = {};
  // The vector along d comes from BFPNVC for this face; the other two are equal-weight means of
  // the vectors held at the cells on either side.
  for (int32_t c : {FACE_N, FACE_E, FACE_H}) {
    float w[3];
    if (c == d) {
      BFPNVC(IX, IY, IZ, K, c, w[0], w[1], w[2]);
    } else {
      const int32_t lx = gbpt.dir_x[c], ly = gbpt.dir_y[c], lz = gbpt.dir_z[c];
      const int32_t cx = gbpt.cyc_x[c], cy = gbpt.cyc_y[c], cz = gbpt.cyc_z[c];
      auto at = [](int32_t l, int64_t i) { return l ? F[l + i] : 0.0f; };
      const int64_t other = N;
      w[0] = 0.5f * (at(lx, K) + (east_end ? at(cx, m) : at(lx, other)));
      w[1] = 0.5f * (at(ly, K) + (east_end ? at(cy, m) : at(ly, other)));
      w[2] = 0.5f * (at(lz, K) + (east_end ? at(cz, m) : at(lz, other)));
    }
    v[c][1] = w[0];
    v[c][3] = w[1];
    v[c][5] = w[2];
  }
  float jk[3];
  CROSS3(v[1][1], v[1][3], v[1][5], v[5][1], v[5][3], v[5][5], jk[0], jk[1], jk[2]);
  const float J = DOT3(v[3][1], v[3][3], v[3][5], jk[0], jk[1], jk[2]);
  // With E1 = V_3, E2 = V_5, E3 = V_1: R1 = a^3, R2 = a^5, R3 = a^1.
  float a3[7] = {}, a5[7] = {}, a1[7] = {};
  for (int32_t c : {1, 3, 5}) BFCNTR(c, v[3], v[5], v[1], J, a3, a5, a1);
  const float* a = d == FACE_E ? a3 : d == FACE_H ? a5 : a1;
  const int64_t k = K;
  auto at = [](int32_t l, int64_t i) { return l ? F[l + i] : 0.0f; };
  // A component whose area store is absent adds nothing to the product.
  return a[1] * at(gbpt.a_x[d], k) + a[3] * at(gbpt.a_y[d], k) + a[5] * at(gbpt.a_z[d], k);
}

// With CYC on, KP and d are ignored: the result is column 1 of the row gbfs_cell[1] and slab
// gbfs_cell[5], so those must describe the current cell and CYC must be set only for an east face
// that wraps. Row 2, slab 3 and NFM = 40 give 2 + 80 = 82.
int32_t BFNBPS(int32_t KP, bool CYC, int32_t d) {
  return CYC ? gbfs_cell[1] + NFM * (gbfs_cell[5] - 1) : KP + gbfs_faces.offset_kp[d];
}
// The opposite wrap, to column NX: with NY = 4, NX = 5, NFM = 40, row 2 and slab 3 the result is 2
// + 16 + 80 = 98.
int32_t BFNBNS(int32_t KP, bool CYC, int32_t d) {
  return CYC ? gbfs_cell[1] + NY * (NX - 1) + NFM * (gbfs_cell[5] - 1)
             : KP + gbfs_faces.offset_kp[d];
}
// Same wrap as BFNBPS, but slabs are NXNYST apart, so the result suits only arrays in the K order.
int32_t BFNBPM(int32_t K, bool CYC, int32_t d) {
  return CYC ? gbfs_cell[1] + NXNYST * (gbfs_cell[5] - 1) : K + gbfs_faces.offset_k[d];
}
int32_t BFNBNM(int32_t K, bool CYC, int32_t d) {
  return CYC ? gbfs_cell[1] + NY * (NX - 1) + NXNYST * (gbfs_cell[5] - 1)
             : K + gbfs_faces.offset_k[d];
}

}  // namespace braxo
