// INTERM, CLFCVL, BCFCVL: momentum interpolation of the face velocities from the Cartesian
// components' equations.
#include "gbfc/cartesian_velocity_interpolation.hpp"

#include <cstdint>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "gbfc/cartesian_velocity_adjustment.hpp"
#include "gbfc/cartesian_velocity_kernels.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// The faces of one face variable in the current slab, with everything both face routines read.
struct FaceDirection {
  int32_t j = 0;             // CCV_X (U1, east), CCV_Y (V1, north), CCV_Z (W1, high)
  int32_t nx = 0, ny = 0;    // faces IX = 1..nx, IY = 1..ny
  int32_t step = 0;          // the neighbour in the option's stores: NY, 1 or NX*NY
  int32_t storage_step = 0;  // the same in a stored variable's storage (NFM for the high slab)
  const float* weight = nullptr;  // "FE", "FN", "FH" of the slab
  const float* p = nullptr;       // P1 of the slab
  const float* p_next = nullptr;  // P1 at the neighbour: element c is the neighbour of c
  float* u = nullptr;             // the face velocity of the slab
  float* d = nullptr;             // its pressure-correction coefficient KDU, KDV, KDW
  int32_t code = 0;               // face code 3, 1, 5
  int32_t porosity = 0;           // EPOR, NPOR, HPOR
  int32_t projected_area = 0;     // APROJE, APROJN, APROJH

  // False when the faces are not this routine's to make: another variable, the high faces of
  // the last slab (boundary faces), or a Cartesian component without its stores.
  bool set_up() {
    const int32_t n = INDVAR;
    j = n == stdvar::U1 ? CCV_X : n == stdvar::V1 ? CCV_Y : n == stdvar::W1 ? CCV_Z : -1;
    if (j < 0) return false;
    if (j == CCV_Z && IZSTEP >= NZ) return false;
    const CcvWords& w = ccv;
    const CcvComponentStores& cs = w.store.component[j];
    if (cs.PGC <= 0 || cs.H <= 0 || w.store.weight[j] <= 0) return false;
    nx = j == CCV_X ? NX - 1 : NX;
    ny = j == CCV_Y ? NY - 1 : NY;
    step = j == CCV_X ? NY : j == CCV_Y ? 1 : NX * NY;
    storage_step = j == CCV_Z ? NFM : step;
    weight = F + w.store.weight[j] + w.slab_offset;
    const int32_t lp = L0F(stdvar::P1);
    p = F + lp;
    p_next = j == CCV_Z ? F - LNEGH(stdvar::P1) : F + lp + step;
    u = F + L0F(n);
    const int32_t kd[3] = {KDU, KDV, KDW};
    d = F + kd[j];
    code = j == CCV_X ? 3 : j == CCV_Y ? 1 : 5;
    porosity = j == CCV_X ? EPOR : j == CCV_Y ? NPOR : HPOR;
    projected_area = j == CCV_X ? APROJE : j == CCV_Y ? APROJN : APROJH;
    return true;
  }
};

// The whole-field store l0 at the current slab (nullptr when not made).
const float* slab_of(int32_t l0) { return l0 > 0 ? F + l0 + ccv.slab_offset : nullptr; }

// G = 1/(1/PGC - DIFF): the coefficient with the diffusion links taken out of the central one.
float without_diffusion(float pgc, float diff) {
  return 1.0f / (1.0f / (TINY + pgc) - diff + TINY);
}

}  // namespace

void INTERM() {
  NAMSUB = "INTERM";
  const CcvWords& w = ccv;
  int32_t j = -1;
  for (int32_t k = 0; k < 3; ++k)
    if (w.velocity[k] > 0 && INDVAR == w.velocity[k]) j = k;
  const CcvComponentStores& cs = j >= 0 ? w.store.component[j] : CcvComponentStores{};
  if (cs.PGC > 0 && cs.H > 0 && cs.SP > 0 && cs.SU > 0) {
    const int32_t n = INDVAR, iz = IZSTEP;
    const bool x = w.active[CCV_X], y = w.active[CCV_Y], z = w.active[CCV_Z];
    const bool up = z && iz < NZ, down = z && iz > 1;
    float* pgc = F + cs.PGC + w.slab_offset;
    float* h = F + cs.H + w.slab_offset;
    const float *sp = F + cs.SP, *su = F + cs.SU;
    const float *ae = F + KAE, *aw = F + KAW, *an = F + KAN, *as = F + KAS;
    const float *ah = F + KAH, *ch = F + KCH, *al = F + KAL, *cl = F + KCL;
    const float* phi = F + L0F(n);
    const float* phi_h = up ? F - LNEGH(n) : nullptr;
    const float* phi_l = down ? F - LNEGL(n) : nullptr;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        float a = sp[c];
        if (x) a += ae[c] + aw[c];
        if (y) a += an[c] + as[c];
        if (up) a += ah[c] + ch[c];
        if (down) a += al[c] + cl[c];
        const float r = 1.0f / (a + 2.0f * TINY);
        pgc[c] = r;
        // Neighbours outside the grid have no link.
        float sum = su[c];
        if (x && ix < NX) sum += ae[c] * phi[c + NY];
        if (x && ix > 1) sum += aw[c] * phi[c - NY];
        if (y && iy < NY) sum += an[c] * phi[c + 1];
        if (y && iy > 1) sum += as[c] * phi[c - 1];
        if (up) sum += (ah[c] + ch[c]) * phi_h[c];
        if (down) sum += (al[c] + cl[c]) * phi_l[c];
        h[c] = sum * r;
      }
  }
  NAMSUB = "interm";
}

void CLFCVL() {
  NAMSUB = "CLFCVL";
  FaceDirection f;
  if (f.set_up()) {
    const CcvWords& w = ccv;
    const CcvComponentStores& cs = w.store.component[f.j];
    const float *pgc = slab_of(cs.PGC), *h = slab_of(cs.H);
    const float* diff = UDIFF ? slab_of(w.store.DIFF) : nullptr;
    const int32_t area_k[3] = {KXYAE, KXYAN, KXYAH};
    const float* area = F + area_k[f.j];
    const int32_t s = f.step;
    for (int32_t ix = 1; ix <= f.nx; ++ix)
      for (int32_t iy = 1; iy <= f.ny; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        const bool closed = LSLDFC(ix, iy, f.storage_step);
        const float wn = f.weight[c], wp = 1.0f - wn;
        f.d[c] = closed ? 0.0f : (wn * pgc[c + s] + wp * pgc[c]) * area[c];
        f.u[c] = (f.p[c] - f.p_next[c]) * f.d[c] + wn * h[c + s] + wp * h[c];
        if (diff && !closed)
          f.d[c] = (wn * without_diffusion(pgc[c + s], diff[c + s]) +
                    wp * without_diffusion(pgc[c], diff[c])) * area[c];
      }
  }
  NAMSUB = "clfcvl";
}

void BCFCVL() {
  NAMSUB = "BCFCVL";
  FaceDirection f;
  if (f.set_up()) {
    const CcvWords& w = ccv;
    const float* diff = UDIFF ? slab_of(w.store.DIFF) : nullptr;
    const float* por = f.porosity > 0 && LSTORD(f.porosity) ? F + L0F(f.porosity) : nullptr;
    static std::vector<float> area_buffer, midline_buffer;
    const float* projected = item_cells(f.projected_area, IZSTEP, area_buffer);
    // The face-area estimates of the slab's faces, in one pass over the corners.
    midline_buffer.resize(static_cast<size_t>(NX) * NY + 1);
    face_midline_areas(f.code, IZSTEP, midline_buffer.data());
    // Per Cartesian direction i: its PGC and H, the face vector's component i, and the
    // mid-section component i with the pressure differences of the two other grid directions.
    struct Component {
      const float *pgc = nullptr, *h = nullptr, *b = nullptr;
      const float *mid[2] = {}, *dp[2] = {};
      int32_t cross = 0;
    } comp[3];
    int32_t used = 0;
    for (int32_t i = 0; i < 3; ++i) {
      const CcvComponentStores& cs = w.store.component[i];
      Component k;
      k.pgc = slab_of(cs.PGC), k.h = slab_of(cs.H), k.b = slab_of(w.store.face_vector[f.j][i]);
      if (!w.active[i] || !k.pgc || !k.h || !k.b) continue;
      for (int32_t jj = 0; jj < 3; ++jj) {
        if (jj == f.j || !w.active[jj]) continue;
        const float *m = slab_of(w.store.mid_section[i][jj]),
                    *dp = slab_of(w.store.pressure_difference[jj]);
        if (!m || !dp) continue;
        k.mid[k.cross] = m, k.dp[k.cross] = dp, ++k.cross;
      }
      comp[used++] = k;
    }
    const int32_t s = f.step;
    for (int32_t ix = 1; ix <= f.nx; ++ix)
      for (int32_t iy = 1; iy <= f.ny; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        if ((por && por[c] == 0.0f) || LSLDFC(ix, iy, f.storage_step)) continue;
        const float g = midline_buffer[static_cast<size_t>(c)];
        const float wn = f.weight[c], wp = 1.0f - wn;
        const float dp = f.p[c] - f.p_next[c];
        float d = 0.0f, u = 0.0f;
        for (int32_t q = 0; q < used; ++q) {
          const Component& k = comp[q];
          const float b = k.b[c];
          const float t = b * (wn * k.pgc[c + s] + wp * k.pgc[c]);
          const float td = diff ? b * (wn * without_diffusion(k.pgc[c + s], diff[c + s]) +
                                       wp * without_diffusion(k.pgc[c], diff[c]))
                                : t;
          // A degenerate face (no area) gives no coefficient rather than an infinite one.
          if (g > 0.0f) d += td * b / g;
          float r = dp * t + wn * k.h[c + s] + wp * k.h[c];
          for (int32_t m = 0; m < k.cross; ++m)
            r += wn * k.pgc[c + s] * k.mid[m][c + s] * k.dp[m][c + s] +
                 wp * k.pgc[c] * k.mid[m][c] * k.dp[m][c];
          u += r * b;
        }
        f.d[c] = d;
        f.u[c] = u / (TINY + (projected ? projected[c] : 0.0f));
      }
  }
  NAMSUB = "bcfcvl";
}

}  // namespace braxo
