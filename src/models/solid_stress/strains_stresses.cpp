// STRCAL and STREXP: strains, thermal strain and normal stresses of the solid cells of a slab.
//
// The displacements are staggered: U1(I) on the east face of cell I, V1(I) on its north face,
// W1(I) on its high face; a strain is the difference of the two face displacements of the cell
// over its width. Stresses are Hooke's law of an isotropic solid divided by the stiffness (the
// DRH1 field, else STIFFN), so with STIFFN = 1/E they are the stresses themselves.
#include "assembly/assembly_words.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "props/steel_expansion.hpp"
#include "props/thermal_expansion.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

namespace ss = solid_stress;

// The slab of a stored field, or null when the field is not stored.
float* slab_of(int32_t n) { return n > 0 && LSTORD(n) ? F + L0F(n) : nullptr; }
inline float at(const float* p, int32_t i) { return p ? p[i] : 0.0f; }

// The built-in table: linear between the rows, the end values beyond them.
float table_expansion(float t) {
  using steel_expansion::ROWS;
  using steel_expansion::T;
  using steel_expansion::V;
  int k = 0;
  while (k < ROWS && !(t < static_cast<float>(T[k]))) ++k;
  if (k == 0) return V[0] * 1.0E-6f;
  if (k == ROWS) return V[ROWS - 1] * 1.0E-6f;
  const float t0 = static_cast<float>(T[k - 1]);
  const float t1 = static_cast<float>(T[k]);
  return (V[k - 1] + (V[k] - V[k - 1]) * (t - t0) / (t1 - t0)) * 1.0E-6f;
}

struct Displacements {
  const float* u = nullptr;
  const float* v = nullptr;
  const float* w = nullptr;
  const float* w_low = nullptr;  // null in the first slab: the low boundary does not move
};

void x_strain(float* eps, const Displacements& d) {
  const int32_t n = NXNY;
  if (NX < 2) {
    for (int32_t i = 1; i <= n; ++i) eps[i] = 0.0f;
  } else {
    const float* dx = F + KXYDX;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        if (!LZSLD(i)) {
          eps[i] = 0.0f;
          continue;
        }
        float east, west;
        if (XCYCLE) {
          east = at(d.u, i);
          west = at(d.u, ix > 1 ? i - NY : i - NY + n);
        } else {
          // The domain's west and east boundaries do not move.
          east = ix < NX ? at(d.u, i) : 0.0f;
          west = ix > 1 ? at(d.u, i - NY) : 0.0f;
        }
        eps[i] = (east - west) / dx[i];
      }
  }
  if (CARTES || NY < 2) return;
  // The hoop strain: the radial displacement at the cell over its radius.
  const float* rv = F + KXYRV;
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (!LZSLD(i)) {
        eps[i] = 0.0f;
      } else if (iy == 1) {
        eps[i] += at(d.v, i) / rv[i];
      } else {
        eps[i] += (at(d.v, i) + at(d.v, i - 1)) / (rv[i] + rv[i - 1]);
      }
    }
}

void y_strain(float* eps, const Displacements& d) {
  const float* dy = F + KXYDY;
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (!LZSLD(i)) continue;
      const float south = iy > 1 ? at(d.v, i - 1) : 0.0f;
      eps[i] = (at(d.v, i) - south) / dy[i];
    }
}

void z_strain(float* eps, const Displacements& d) {
  for (int32_t i = 1; i <= NXNY; ++i)
    if (LZSLD(i)) eps[i] = (at(d.w, i) - at(d.w_low, i)) / DZ;
}

}  // namespace

float STREXP(float t, int32_t i) {
  if (IDVO1 > 0) return F[static_cast<int64_t>(L0F(IDVO1)) + i];
  switch (ss::IEXCOL) {
    case ss::EXPANSION_CONSTANT: return ss::EXCOLI;
    case ss::EXPANSION_PROPERTY: return THERMEX(i);
    case ss::EXPANSION_TABLE: return table_expansion(t);
    default: return ss::EXCOC1 + ss::EXCOC2 * t;
  }
}

void STRCAL() {
  NAMSUB = "STRCAL";
  const ss::StoredFields& f = ss::fields;
  float* epsx = slab_of(f.EPSX);
  float* epsy = slab_of(f.EPSY);
  float* epsz = slab_of(f.EPSZ);
  float* strx = slab_of(f.STRX);
  float* stry = slab_of(f.STRY);
  float* strz = slab_of(f.STRZ);
  const float* t = ITEM1 > 0 ? slab_of(ITEM1) : nullptr;
  float* epst = t ? slab_of(f.EPST) : nullptr;
  const float* drh1 = IDRH1 > 0 ? F + L0F(IDRH1) : nullptr;
  Displacements d;
  d.u = slab_of(stdvar::U1);
  d.v = slab_of(stdvar::V1);
  d.w = slab_of(stdvar::W1);
  if (d.w && IZ > 1) d.w_low = d.w - NFM;
  const int32_t n = NXNY;

  if (epsx) x_strain(epsx, d);
  if (epsy && NY > 1) y_strain(epsy, d);
  if (epsz && NZ > 1) z_strain(epsz, d);
  if (epst)
    for (int32_t i = 1; i <= n; ++i)
      if (LZSLD(i)) epst[i] = (t[i] - TSURR) * STREXP(t[i], i);

  const float nu = POISSN;
  const float a = (1.0f - nu) / ((1.0f + nu) * (1.0f - 2.0f * nu));
  const float b = nu / ((1.0f + nu) * (1.0f - 2.0f * nu));
  const float c = 1.0f / (1.0f - 2.0f * nu);
  // A strain counts only along a direction the grid resolves (x also on a polar grid: the hoop).
  const float* ex = NX > 1 || !CARTES ? epsx : nullptr;
  const float* ey = NY > 1 ? epsy : nullptr;
  const float* ez = NZ > 1 ? epsz : nullptr;
  auto store_stress = [&](float* s, int32_t i, float v) {
    if (drh1 && drh1[i] != 0.0f) {
      s[i] = v / drh1[i];
    } else if (ss::STIFFN > 0.0f) {
      s[i] = v / ss::STIFFN;
    }
  };
  for (int32_t i = 1; i <= n; ++i) {
    if (!LZSLD(i)) continue;
    const float x = at(ex, i), y = at(ey, i), z = at(ez, i), th = c * at(epst, i);
    if (strx && (NX > 1 || !CARTES)) store_stress(strx, i, a * x + b * y + b * z - th);
    if (stry && NY > 1) store_stress(stry, i, a * y + b * x + b * z - th);
    if (strz && NZ > 1) store_stress(strz, i, a * z + b * x + b * y - th);
  }
  NAMSUB = "STRCAL";
}

}  // namespace braxo
