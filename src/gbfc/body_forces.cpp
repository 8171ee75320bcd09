// Body forces on the velocity components of the collocated body-fitted method: buoyancy and the
// rotating frame as patch values (group 13), and the axisymmetric swirl terms into the source.
#include "gbfc/body_forces.hpp"

#include <cmath>

#include "bfc/geometry_storage.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/linear_solver.hpp"
#include "multiblock/vector_frames.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "control/constant_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// Forces on the velocity components are evaluated at cell centres as Cartesian vectors and then
// reduced to the component being solved. BFBUOY and BFROTA write one slab of patch values into VAL
// through over_slab_columns, which also sets the current-cell words that BFROTA reads back. BFSCYL
// works differently: it walks all slabs of the blocks itself and adds to the source words of the
// solver.
constexpr int32_t kPropertyOfBuoyancy = 16;
constexpr int32_t kPropertySlab = 223;  // LB word of the auxiliary slab field

// An offset of 0 means that the field is not stored; it then reads as 0 and its term drops out.
inline float at(int32_t l0, int32_t K) { return l0 ? F[l0 + K] : 0.0f; }

// The component of a Cartesian vector v along the solved variable: x, y, z for UC1, VC1, WC1 in
// the Cartesian mode, e . v in the grid mode (0 for any other variable).
float component_of(int32_t ivar, int32_t K, const float* v) {
  int32_t k = 0;
  bool isU = false, isV = false, isW = false;
  SDRVC1(ivar, k, isU, isV, isW);
  if (!gbfs.lsg[2]) return isU ? v[0] : isV ? v[1] : isW ? v[2] : 0.0f;
  if (k == 0) return 0.0f;
  float e[3];
  BFUDV(K, k, e[0], e[1], e[2]);
  // With v (0, 0, -9.81) and a direction e of (0, 0.6, 0.8) the component is -7.848.
  return DOT3(e[0], e[1], e[2], v[0], v[1], v[2]);
}

// fn(I, K, KP) for every column of every block's solution extents in slab IZSTEP, keeping the
// column in the method's current-cell words; non-flow cells get VAL 0.
template <class Fn>
void over_slab_columns(float* val, Fn fn) {
  const int32_t iz = IZSTEP;
  for (int32_t b = 1; b <= gbbl.NBLK; ++b)
    for (int32_t ix = gbbl.solution[FACE_W][b]; ix <= gbbl.solution[FACE_E][b]; ++ix)
      for (int32_t iy = gbbl.solution[FACE_S][b]; iy <= gbbl.solution[FACE_N][b]; ++iy) {
        gbfs_cell[1] = iy, gbfs_cell[3] = ix, gbfs_cell[5] = iz;
        const int32_t I = iy + (ix - 1) * NY, K = gbfs_k(ix, iy, iz);
        if (!CLFFLO(K)) {
          val[I] = 0.0f;
          continue;
        }
        fn(I, K, gbfs_kp(ix, iy, iz));
      }
}


}  // namespace

void BFBUOY() {
  NAMSUB = "BFBUOY";
  if (FLAG) BANNER(1, "BFBUOY", 0);
  float* val = F + L0F(VAL);
  const int32_t n = INDVAR;
  const int32_t section = ISC;
  const bool first = LTPHS1(n);
  const int32_t rho = section == source_value_section(2) ? L0F(first ? DEN1 : DEN2) : 0;
  int32_t temp = 0;
  if (section == source_value_section(3)) {
    // ITEM1 names the field that drives buoyancy when it is set and ISOLF accepts it; otherwise H1
    // or H2 is taken according to the phase of the solved variable.
    const int32_t t = ITEM1 != 0 && ISOLF(ITEM1) > 0 ? ITEM1 : (first ? stdvar::H1 : stdvar::H2);
    temp = L0F(t);
  }
  const float g_vector[3] = {BUOYA, BUOYB, BUOYC};
  // The exact comparison is meant: BUOYD here either holds a number for the linear law or equals
  // the marker value that selects the expansion form.
  const bool expansion = BUOYD == TLPXN(10);
  over_slab_columns(val, [&](int32_t I, int32_t K, int32_t) {
    const float g = component_of(n, K, g_vector);
    switch (section) {
      case source_value_section(1): val[I] = g; break;
      case source_value_section(2): {
        const float r = F[rho + I];
        // BUOYD acts as reference density. With BUOYD 1.2, a density of 1.0 and g -9.81 the value
        // is (1 - 1.2) * -9.81 = 1.962, so lighter fluid is driven against gravity.
        val[I] = r != 0.0f ? (1.0f - BUOYD / r) * g : 0.0f;  // no density: no buoyancy
        break;
      }
      case source_value_section(3):
        val[I] = expansion ? (BUOYE - F[temp + I]) * g : (BUOYD * F[temp + I] + BUOYE) * g;
        break;
      case source_value_section(4):
        val[I] = BUOYA + static_cast<float>(IBUOYB) * BUOYB + static_cast<float>(IBUOYC) * BUOYC;
        break;
      default: break;
    }
  });
  if (section == source_value_section(3) && expansion && LB[kPropertySlab] != 0) {
    {
      // SLBPRP takes the property and its target slab from IPROP and KPROP. The inner block ends
      // before FN26 so that both words have their old values again by then.
      const ScopedWord<int32_t> keep_prop(IPROP), keep_slab(KPROP);
      IPROP = kPropertyOfBuoyancy;
      KPROP = L0F(LB[kPropertySlab]);
      SLBPRP(0, false, false);
    }
    FN26(VAL, LB[kPropertySlab]);
  }
  NAMSUB = "bfbuoy";
  if (FLAG) BANNER(2, "bfbuoy", 0);
}

void BFROTA() {
  NAMSUB = "BFROTA";
  if (FLAG) BANNER(1, "BFROTA", 0);
  float* val = F + L0F(VAL);
  const float A[3] = {ROTAXA, ROTAYA, ROTAZA};
  float ax[3] = {ROTAXB - ROTAXA, ROTAYB - ROTAYA, ROTAZB - ROTAZA};
  const float len = VLEN3(ax[0], ax[1], ax[2]);
  const float w = ANGVEL;
  // The force needs the full velocity vector whichever component is being solved, hence the
  // separate Cartesian fields.
  const int32_t u = gbpt.cartesian_item[FACE_E], v = gbpt.cartesian_item[FACE_N],
                wz = gbpt.cartesian_item[FACE_H];
  over_slab_columns(val, [&](int32_t I, int32_t K, int32_t KP) {
    // The test is written so that a length that is not a number also ends here, before the
    // division by len.
    if (!(len > 0.0f)) {  // no axis: no frame force
      val[I] = 0.0f;
      return;
    }
    const float a[3] = {ax[0] / len, ax[1] / len, ax[2] / len};
    const float U[3] = {at(u, KP), at(v, KP), at(wz, KP)};
    float c[3];
    BFCENT(gbfs_cell[3], gbfs_cell[1], IZSTEP, K, c[0], c[1], c[2]);
    const float r[3] = {c[0] - A[0], c[1] - A[1], c[2] - A[2]};
    const float s = DOT3(r[0], r[1], r[2], a[0], a[1], a[2]);
    // With unit axis a, this is 2w (a x U) + w * w * (a x (a x r)); s * a - r removes the part of
    // r along the axis, so the place of A on the axis has no effect. For a (0, 0, 1), w 10, r (2,
    // 0, 0) and no velocity, f is (-200, 0, 0), and the minus sign below makes it 200 outward.
    const float f[3] = {2.0f * w * (U[2] * a[1] - U[1] * a[2]) + w * w * (s * a[0] - r[0]),
                        2.0f * w * (U[0] * a[2] - U[2] * a[0]) + w * w * (s * a[1] - r[1]),
                        2.0f * w * (U[1] * a[0] - U[0] * a[1]) + w * w * (s * a[2] - r[2])};
    val[I] = -component_of(INDVAR, K, f);
  });
  NAMSUB = "bfrota";
  if (FLAG) BANNER(2, "bfrota", 0);
}

void BFSCYL(int32_t IVAR) {
  if (FLAG) BANNER(1, "BFSCYL", 0);
  float* su = F + gbls.K3SU;
  const int32_t luc = IUC1 ? IPHUN[IUC1] : 0, lvc = IVC1 ? IPHUN[IVC1] : 0;
  const int32_t vol = gbpt.volume;
  const int32_t gdif = gbst.GDIF ? gbst.GDIF : KGAM;
  const auto radius = [](int32_t ix, int32_t iy, int32_t iz, int32_t K) {
    float c[3];
    BFCENT(ix, iy, iz, K, c[0], c[1], c[2]);
    // The axis of symmetry is the line x = y = 0, so z plays no part in the radius.
    return std::sqrt(c[0] * c[0] + c[1] * c[1]);
  };
  for (int32_t b = 1; b <= gbbl.NBLK; ++b)
    for (int32_t iz = gbbl.solution[FACE_L][b]; iz <= gbbl.solution[FACE_H][b]; ++iz)
      for (int32_t iy = gbbl.solution[FACE_S][b]; iy <= gbbl.solution[FACE_N][b]; ++iy) {
        const int32_t ix = 1, K = gbfs_k(ix, iy, iz), KP = gbfs_kp(ix, iy, iz);
        if (!CLFFLO(K)) continue;
        const float r = radius(ix, iy, iz, K);
        if (!(r > 0.0f)) continue;  // a centre on the axis carries no swirl term
        if (IVAR == IUC1 && luc) {
          float s = 0.0f;
          for (int32_t k : {FACE_N, FACE_H}) {
            const int32_t area = L0B[gbpt.projected_item[k]], dist = L0B[gbpt.distance_item[k]];
            const int32_t flux = gbpt.mass_flux[k];
            if (CLFOPN(K, k)) {
              const int32_t N = K + gbfs_faces.offset_k[k], NP = KP + gbfs_faces.offset_kp[k];
              // q is the neighbour's radius over the cell's own. At equal radii it is 1 and both
              // terms of the face vanish.
              const float q = radius(ix, iy + gbfs_faces.shift_y[k], iz + gbfs_faces.shift_z[k], N) / r;
              const float c = FACGAM(IUC1, K, N, k) * F[area + K] / F[dist + K];
              s += (1.0f - q) * c * F[luc + KP];
              // Only inflow counts, which is a negative flux on the high face. The extra part q -
              // 1 makes the incoming swirl carry its radius with it: flux -2, neighbour value 3
              // and q 1.5 add 2 * 3 * 0.5 = 3.
              if (flux && F[flux + K] < 0.0f) s -= F[flux + K] * F[luc + NP] * (q - 1.0f);
            }
            if (CLFOPN(K, k + 1)) {
              const int32_t N = K + gbfs_faces.offset_k[k + 1], NP = KP + gbfs_faces.offset_kp[k + 1];
              const float q = radius(ix, iy + gbfs_faces.shift_y[k + 1], iz + gbfs_faces.shift_z[k + 1], N) / r;
              // The low face is the high face of neighbour N, so area, distance and flux are read
              // at N. Inflow is then a positive flux, which turns the sign below.
              const float c = FACGAM(IUC1, K, N, k) * F[area + N] / F[dist + N];
              s += (1.0f - q) * c * F[luc + KP];
              if (flux && F[flux + N] > 0.0f) s += F[flux + N] * F[luc + NP] * (q - 1.0f);
            }
          }
          su[K] += s;
        } else if ((IVAR == IVC1 || (gbfs.lsg[2] && IVAR == IWC1)) && luc) {
          const float rho = cell_density(K, KP), w = F[luc + KP], gam = at(gdif, K), v = at(vol, K);
          if (!gbfs.lsg[2]) {
            const float vr = lvc ? F[lvc + KP] : 0.0f;
            // Centrifugal force less the viscous term, times the volume. With density 1, swirl 10,
            // radius 2, no diffusion and volume 0.1 it is 100 / 2 * 0.1 = 5.
            su[K] += (rho * w * w - gam * vr / r) / r * v;
          } else {
            float c[3], e[3];
            BFCENT(ix, iy, iz, K, c[0], c[1], c[2]);
            const float vr = (c[0] * at(gbpt.cartesian_item[FACE_E], KP) +
                              c[1] * at(gbpt.cartesian_item[FACE_N], KP)) / r;
            BFUDV(K, CMPFAC(IVAR), e[0], e[1], e[2]);
            // The force points along the radius, so it is scaled by the part of e in that
            // direction; a grid direction parallel to the axis, e = (0, 0, 1), receives none.
            su[K] += (rho * w * w - gam * vr / r) / r * v * (c[0] * e[0] + c[1] * e[1]) / r;
          }
        }
      }
  if (FLAG) BANNER(2, "bfscyl", 0);
}

}  // namespace braxo
