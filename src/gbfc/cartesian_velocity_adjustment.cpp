// CADJVL, BFADJV, LSLDFC: interpolated face velocities of the Cartesian-velocity option.
#include "gbfc/cartesian_velocity_adjustment.hpp"

#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// The direction of a face variable: 0 east (U1), 1 north (V1), 2 high (W1); -1 for any other.
int32_t direction_of(int32_t ivar) {
  return ivar == stdvar::U1 ? CCV_X : ivar == stdvar::V1 ? CCV_Y : ivar == stdvar::W1 ? CCV_Z : -1;
}

// The faces P -> Q of direction d in the current slab: fn(ix, iy, c, q), q the offset of Q from
// P in the slab stores (the high neighbour: one slab of NX*NY words further).
template <class Fn>
void over_faces(int32_t d, Fn fn) {
  const int32_t nx = d == CCV_X ? NX - 1 : NX, ny = d == CCV_Y ? NY - 1 : NY;
  const int32_t q = d == CCV_X ? NY : d == CCV_Y ? 1 : NX * NY;
  for (int32_t ix = 1; ix <= nx; ++ix)
    for (int32_t iy = 1; iy <= ny; ++iy) fn(ix, iy, (ix - 1) * NY + iy, q);
}

// Offset of the neighbour in the stored-slab layout of P1 and PRPS (NFM for the high slab).
int32_t stored_offset(int32_t d) { return d == CCV_X ? NY : d == CCV_Y ? 1 : NFM; }

}  // namespace

bool LSLDFC(int32_t IX, int32_t IY, int32_t IOFF) {
  if (PRPS <= 0 || !LSTORD(PRPS)) return false;
  const float* m = F + L0F(PRPS);
  const int32_t c = (IX - 1) * NY + IY;
  return m[c] >= SOLPRP || m[c + IOFF] >= SOLPRP;
}

void CADJVL(int32_t IVAR) {
  NAMSUB = "CADJVL";
  const int32_t d = direction_of(IVAR);
  const CcvWords& w = ccv;
  const CcvComponentStores& s = d >= 0 ? w.store.component[static_cast<size_t>(d)] : CcvComponentStores{};
  // The top slab's high faces bound the grid: nothing lies beyond them to interpolate from.
  if (d < 0 || s.SU <= 0 || s.H <= 0 || s.PGC <= 0 || (d == CCV_Z && IZSTEP >= NZ)) {
    NAMSUB = "cadjvl";
    return;
  }
  const int32_t off = w.slab_offset;
  const float* fr = F + w.store.weight[static_cast<size_t>(d)] + off;
  const float* h = F + s.H + off;
  const float* pgc = F + s.PGC + off;
  const float* area = F + (d == CCV_X ? KAE : d == CCV_Y ? KAN : KAH);
  const float* p = F + L0F(stdvar::P1);
  const int32_t po = stored_offset(d);
  float* out = F + s.SU;
  over_faces(d, [&](int32_t ix, int32_t iy, int32_t c, int32_t q) {
    const float f = fr[c], g = 1.0f - f;
    float v = g * h[c] + f * h[c + q];
    if (!LSLDFC(ix, iy, po)) v += (g * pgc[c] + f * pgc[c + q]) * area[c] * (p[c] - p[c + po]);
    out[c] = v;
  });
  NAMSUB = "cadjvl";
}

void BFADJV(int32_t IVAR) {
  NAMSUB = "BFADJV";
  const int32_t d = direction_of(IVAR);
  const CcvWords& w = ccv;
  const CcvComponentStores& s = d >= 0 ? w.store.component[static_cast<size_t>(d)] : CcvComponentStores{};
  const auto du = static_cast<size_t>(d);
  // Only the direction's own Cartesian component enters, and only when the direction has cells
  // to span: otherwise every face that is not skipped gets 0. The top slab's high faces bound
  // the grid: with z active they are left alone, and nothing beyond is read.
  const bool own = d >= 0 && w.active[du] && s.H > 0 && s.PGC > 0 &&
                   w.store.face_vector[du][du] > 0;
  const bool top = d == CCV_Z && IZSTEP >= NZ;
  if (d < 0 || s.SU <= 0 || (top && w.active[du])) {
    NAMSUB = "bfadjv";
    return;
  }
  const int32_t off = w.slab_offset;
  const int32_t porosity = d == CCV_X ? EPOR : d == CCV_Y ? NPOR : HPOR;
  const float* por = porosity > 0 && LSTORD(porosity) ? F + L0F(porosity) : nullptr;
  const int32_t po = top ? 0 : stored_offset(d);
  float* out = F + s.SU;
  static std::vector<float> area_buffer;
  const float* area = own ? item_cells(d == CCV_X ? APROJE : d == CCV_Y ? APROJN : APROJH, IZSTEP, area_buffer) : nullptr;
  const float* fr = F + w.store.weight[du] + off;
  const float* h = own ? F + s.H + off : nullptr;
  const float* pgc = own ? F + s.PGC + off : nullptr;
  const float* b = own ? F + w.store.face_vector[du][du] + off : nullptr;
  const float* p = F + L0F(stdvar::P1);
  const float tiny = TINY;
  over_faces(d, [&](int32_t ix, int32_t iy, int32_t c, int32_t q) {
    if ((por && por[c] == 0.0f) || LSLDFC(ix, iy, po)) return;
    if (!own) {
      out[c] = 0.0f;
      return;
    }
    const float f = fr[c], g = 1.0f - f;
    float t = g * h[c] + f * h[c + q] + (g * pgc[c] + f * pgc[c + q]) * b[c] * (p[c] - p[c + po]);
    // The cross terms of the other active directions k: the mid-section component of the face's
    // direction times the cell's pressure difference along k (east faces: B1P2 DP2P, B1P3 DP3P).
    for (size_t k = 0; k < 3; ++k) {
      if (k == du || !w.active[k]) continue;
      const int32_t bcp = w.store.mid_section[du][k], dp = w.store.pressure_difference[k];
      if (bcp <= 0 || dp <= 0) continue;
      const float* m = F + bcp + off;
      const float* dpk = F + dp + off;
      t += g * pgc[c] * m[c] * dpk[c] + f * pgc[c + q] * m[c + q] * dpk[c + q];
    }
    out[c] = b[c] * t / ((area ? area[c] : 0.0f) + tiny);
  });
  NAMSUB = "bfadjv";
}

}  // namespace braxo
