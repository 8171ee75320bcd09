// STRFLX: the continuity equation of the solid cells of a slab.
//
// In a solid cell the pressure-correction equation becomes the volumetric relation
//   F1*VOL*(F2*EPST - P1) = net outflow of the displacement field,
// so that at convergence P1 = F2*EPST - div(u)/F1: the term of Navier's equations that the
// displacement equations take as their pressure gradient. The face flux of the displacement
// field is the face displacement times the face area.
#include "assembly/assembly_words.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

namespace ss = solid_stress;

const float* stored_slab(int32_t n) { return n > 0 && LSTORD(n) ? F + L0F(n) : nullptr; }
inline float at(const float* p, int32_t i) { return p ? p[i] : 0.0f; }

// The slab's displacement fluxes and what the relation reads.
struct Slab {
  const float *u, *v, *w, *w_low;
  const float *aex, *any, *ahz, *al, *vol;
  float* p1;
  const float* epst;  // null unless both EPST and the temperature are stored

  Slab() {
    u = stored_slab(stdvar::U1);
    v = stored_slab(stdvar::V1);
    w = stored_slab(stdvar::W1);
    w_low = w && IZ > 1 ? w - NFM : nullptr;
    aex = F + IAEX;
    any = F + IANY;
    ahz = F + IAHZ;
    al = F + KARL;
    vol = F + IVOL;
    p1 = LSTORD(stdvar::P1) ? F + L0F(stdvar::P1) : nullptr;
    const bool temperature = ITEM1 > 0 && LSTORD(ITEM1);
    epst = temperature ? stored_slab(ss::fields.EPST) : nullptr;
  }
  float east(int32_t i) const { return at(u, i) * aex[i]; }
  float north(int32_t i) const { return at(v, i) * any[i]; }
  float high(int32_t i) const { return at(w, i) * ahz[i]; }
  float low(int32_t i) const { return at(w_low, i) * al[i]; }
};

// The east partner of cell i of column ix: the next column, on an X-cyclic grid the first
// column for the last; 0 when there is none.
int32_t east_partner(int32_t i, int32_t ix, int32_t iy) {
  if (ix < NX) return i + NY;
  return XCYCLE ? iy : 0;
}

void volumetric_relation(const Slab& s, float* ap, float* su, float* mn) {
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      const int32_t e = east_partner(i, ix, iy);
      const bool solid_east = e > 0 && LZSLD(e);
      const bool solid_north = iy < NY && LZSLD(i + 1);
      if (!LZSLD(i)) {
        // A fluid cell hands its outflow on to the solid cells it feeds.
        if (NX > 1 && solid_east) su[e] += s.east(i);
        if (NY > 1 && solid_north) su[i + 1] += s.north(i);
        continue;
      }
      const float q = ss::F1 * s.vol[i];
      if (mn) mn[i] = 0.0f;
      ap[i] = q;
      const float p = at(s.p1, i);
      float r = s.epst ? (ss::F2 * s.epst[i] - p) * q : -q * p;
      if (NX > 1 && (XCYCLE || ix < NX)) {
        const float f = s.east(i);
        r -= f;
        if (solid_east) su[e] += f;
      }
      if (NY > 1) {
        const float f = s.north(i);
        r -= f;
        if (solid_north) su[i + 1] += f;
      }
      if (NZ > 1) {
        if (IZ < NZ) r -= s.high(i);
        if (IZ > 1) r += s.low(i);
      }
      su[i] += r;
    }
}

// The net outflow of cell i through the faces of the domain's interior (and the X-cyclic seam).
float net_outflow(const Slab& s, int32_t i, int32_t ix, int32_t iy) {
  float out = 0.0f;
  if (NX > 1) {
    if (ix < NX || XCYCLE) out += s.east(i);
    if (ix > 1) {
      out -= s.east(i - NY);
    } else if (XCYCLE) {
      out -= s.east(i + (NX - 1) * NY);
    }
  }
  if (NY > 1) {
    out += s.north(i);
    if (iy > 1) out -= s.north(i - 1);
  }
  if (NZ > 1) {
    if (IZ < NZ) out += s.high(i);
    if (IZ > 1) out -= s.low(i);
  }
  return out;
}

// LSG57: P1 of the solid cells fixed from the thermal strain, the dilatation stored in DILA.
void dilatation_form(const Slab& s, float* ap) {
  const float nu = POISSN;
  const float c = (1.0f + nu) / (1.0f - nu);
  float* dila = F + L0F(ss::fields.DILA);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      dila[i] = 0.0f;
      if (!LZSLD(i)) continue;
      ap[i] = ss::FIXED_PRESSURE;
      if (s.epst && s.p1) s.p1[i] = c * s.epst[i];
      dila[i] = net_outflow(s, i, ix, iy) / s.vol[i];
    }
}

}  // namespace

void STRFLX(int32_t ap12, int32_t su12, int32_t mn12) {
  if (!(SOLIDL || SOLIDM || SOLIDN)) return;
  const Slab s;
  if (LSG57) {
    dilatation_form(s, F + ap12);
  } else {
    volumetric_relation(s, F + ap12, F + su12, mn12 > 0 ? F + mn12 : nullptr);
  }
}

}  // namespace braxo
