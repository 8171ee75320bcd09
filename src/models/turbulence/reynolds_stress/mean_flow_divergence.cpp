// The stress and scalar-flux divergence of the mean-flow equations. Every term is a flux through
// a face: what leaves cell i for its neighbour j is taken from KSU(i) and given to KSU(j), so the
// terms of a closed box add up to nothing. The density in every term is that of cell i.
//
// Neighbours: north i+1; east i+NY, taken modulo NX*NY so that under XCYCLE the last column's
// east neighbour is the first; a stored variable's value in the next slab lies NFM words on. At
// the first and last slab of a run that is not parabolic the low and high z terms drop out, and
// nothing is read beyond the slabs of the domain.
#include "models/turbulence/reynolds_stress/mean_flow_divergence.hpp"

#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/fieldfn/copies_products.hpp"

namespace braxo {
namespace {

using rsm::Field;
using rsm::at;
using rsm::present;
using rsm::read;
rsm::Words& W = rsm::words;

// The slab frame of one call: counts, neighbour offsets and the z-term switches.
struct Frame {
  int32_t nxny = 0, ny = 0;
  int32_t nx_faces = 0;   // columns with an east face: NX - 1, or NX under XCYCLE
  int32_t nx_cells = 0;   // the same, or NX when NX = 1 (the U1 z, y and polar terms)
  int32_t stride = 0;     // S, one slab of a stored variable
  int32_t high = 0;       // offset of the value above: S, or 0 when parabolic or at the top
  bool low_term = false;  // fL: the face below the slab is inside the domain
  bool high_term = false; // fH
  bool z = false;         // z terms allowed
  float* su = nullptr;
  const float* den = nullptr;
  int32_t east(int32_t i) const { return i + ny > nxny ? i + ny - nxny : i + ny; }
};

Frame frame() {
  Frame f;
  f.nxny = W.nxny;
  f.ny = NY;
  f.nx_faces = XCYCLE ? NX : NX - 1;
  f.nx_cells = (XCYCLE || NX == 1) ? NX : NX - 1;
  f.stride = W.slab_stride;
  const bool top = !PARAB && IZSTEP >= NZ;
  f.high = PARAB || top ? 0 : f.stride;
  f.high_term = PARAB || !top;
  f.low_term = PARAB || IZSTEP > 1;
  f.z = NZ != 1 && !(IZSTEP == 1 && PARAB);
  f.su = F + KSU;
  f.den = at(rsm::DEN1);
  return f;
}

const float* high_area() { return PARAB ? at(rsm::AH) : F + W.geo.ahigh; }

// flux leaves cell i for cell j
inline void pass(const Frame& f, int32_t i, int32_t j, float flux) {
  f.su[i] -= flux;
  f.su[j] += flux;
}

// The z terms of a face-centred velocity (V1: j = iN; U1: j = iE) with the shear stress s:
// KSU(i) loses (fH*A*Wh - fL*A*Wl)*DEN(i).
template <class Neighbour>
void z_terms(const Frame& f, const float* s, int32_t columns, int32_t rows, Neighbour next) {
  const float* ah = high_area();
  const int32_t h = f.high, S = f.stride;
  for (int32_t ix = 1; ix <= columns; ++ix)
    for (int32_t iy = 1; iy <= rows; ++iy) {
      const int32_t i = (ix - 1) * f.ny + iy, j = next(i);
      const float a = 0.5f * (ah[i] + ah[j]);
      float t = 0.0f;
      if (f.high_term) t += a * 0.25f * (s[i] + s[j] + s[i + h] + s[j + h]);
      if (f.low_term) t -= a * 0.25f * (s[i - S] + s[j - S] + s[i + h - S] + s[j + h - S]);
      f.su[i] -= t * f.den[i];
    }
}

void w_momentum(const Frame& f) {
  const int32_t h = f.high;
  // The normal stress across the high face; at the top of the domain the value outside is the
  // last cell's own, and the term vanishes.
  if (f.z && f.high_term && present(rsm::W2RS)) {
    const float* ww = at(rsm::W2RS);
    const float* ah = high_area();
    const int32_t above = PARAB ? 0 : f.stride, here = above - f.stride;
    for (int32_t i = 1; i <= f.nxny; ++i)
      f.su[i] -= ah[i] * f.den[i] * (ww[i + above] - ww[i + here]);
  }
  // h' of the lateral faces: the value above only when the slab above is in the domain.
  const int32_t hp = NZ == 1 || PARAB ? 0 : h;
  if (NX != 1 && present(rsm::UWRS)) {
    const float* uw = at(rsm::UWRS);
    const float* ae = F + W.geo.aeast;
    for (int32_t ix = 1; ix <= f.nx_faces; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy, e = f.east(i);
        pass(f, i, e, 0.25f * (uw[i] + uw[e] + uw[i + hp] + uw[e + hp]) * f.den[i] * ae[i]);
      }
  }
  if (NY != 1 && present(rsm::VWRS)) {
    const float* vw = at(rsm::VWRS);
    const float* an = F + W.geo.anorth;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy < NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy, n = i + 1;
        pass(f, i, n, 0.25f * (vw[i] + vw[n] + vw[i + hp] + vw[n + hp]) * f.den[i] * an[i]);
      }
  }
}

void v_momentum(const Frame& f) {
  const float* vol = F + W.geo.vol;
  if (NY != 1) {
    const float* vv = read(rsm::V2RS);
    const float* uu = read(rsm::U2RS);
    const float* dyv = F + W.geo.dyv;
    const float* rg = CARTES ? nullptr : F + W.geo.rg;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy < NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy, n = i + 1;
        float t = -(vol[n] / dyv[n] * vv[n] - vol[i] / dyv[i] * vv[i]) * f.den[i];
        if (rg)
          t += 0.5f * (vol[i] + vol[n]) * f.den[i] / (0.5f * (rg[i] + rg[n])) * 0.5f *
               (uu[i] + uu[n]);
        f.su[i] += t;
      }
  }
  if (f.z && present(rsm::VWRS))
    z_terms(f, at(rsm::VWRS), NX, NY - 1, [](int32_t i) { return i + 1; });
  if (NX != 1 && present(rsm::UVRS)) {
    const float* uv = at(rsm::UVRS);
    const float* ae = F + W.geo.aeast;
    for (int32_t ix = 1; ix <= f.nx_faces; ++ix)
      for (int32_t iy = 1; iy < NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy, e = f.east(i);
        pass(f, i, e,
             0.5f * (ae[i] + ae[i + 1]) * f.den[i] * 0.25f * (uv[i] + uv[e] + uv[i + 1] + uv[e + 1]));
      }
  }
}

void u_momentum(const Frame& f) {
  const float* vol = F + W.geo.vol;
  if (NX != 1) {
    const float* uu = read(rsm::U2RS);
    const float* dxu = F + W.geo.dxu;
    for (int32_t ix = 1; ix <= f.nx_faces; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy, e = f.east(i);
        f.su[i] -= (vol[e] / dxu[e] * uu[e] - vol[i] / dxu[i] * uu[i]) * f.den[i];
      }
  }
  if (f.z && present(rsm::UWRS))
    z_terms(f, at(rsm::UWRS), f.nx_cells, NY, [&f](int32_t i) { return f.east(i); });
  const bool uv = present(rsm::UVRS);
  if (NY != 1 && uv) {
    const float* s = at(rsm::UVRS);
    const float* an = F + W.geo.anorth;
    for (int32_t ix = 1; ix <= f.nx_cells; ++ix)
      for (int32_t iy = 1; iy < NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy, e = f.east(i);
        pass(f, i, i + 1,
             0.5f * (an[i] + an[e]) * f.den[i] * 0.25f * (s[i] + s[i + 1] + s[e] + s[e + 1]));
      }
  }
  if (!CARTES && uv) {
    const float* s = at(rsm::UVRS);
    const float* rg = F + W.geo.rg;
    for (int32_t ix = 1; ix <= f.nx_cells; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy, e = f.east(i);
        f.su[i] -= 0.5f * (vol[i] + vol[e]) * f.den[i] / (0.5f * (rg[i] + rg[e])) * 0.5f *
                   (s[i] + s[e]);
      }
  }
}

void scalar_fluxes(const Frame& f, int32_t v) {
  const int32_t weight = W.field[rsm::NXY].loc;
  if (ITEM1 != 0 && v == ITEM1) FN0(-weight, -KCP1);
  else FN1(-weight, 1.0f);
  const float* c = at(rsm::NXY);
  if (NX != 1) {
    const float* fx = F + L0FLUX(v, W.field[rsm::UTRS].loc, 'U');
    const float* ae = F + W.geo.aeast;
    for (int32_t ix = 1; ix <= f.nx_faces; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy, e = f.east(i);
        pass(f, i, e, 0.5f * (fx[i] + fx[e]) * f.den[i] * ae[i] * c[i]);
      }
  }
  if (NY != 1) {
    const float* fy = F + L0FLUX(v, W.field[rsm::VTRS].loc, 'V');
    const float* an = F + W.geo.anorth;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy < NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        pass(f, i, i + 1, 0.5f * (fy[i] + fy[i + 1]) * f.den[i] * an[i] * c[i]);
      }
  }
  if (f.z) {
    const float* fz = F + L0FLUX(v, W.field[rsm::WTRS].loc, 'W');
    const float* ah = high_area();
    const int32_t h = f.high, S = f.stride;
    for (int32_t i = 1; i <= f.nxny; ++i) {
      float t = 0.0f;
      if (f.high_term) t += ah[i] * 0.5f * (fz[i] + fz[i + h]);
      if (f.low_term) t -= ah[i] * 0.5f * (fz[i - S] + fz[i + h - S]);
      f.su[i] -= t * f.den[i] * c[i];
    }
  }
}

}  // namespace

void mean_flow_divergence(int32_t v) {
  if (W.RSMODE <= 1) return;
  const Frame f = frame();
  if (v == W.field[rsm::W1].var && v != 0) {
    w_momentum(f);
  } else if (v == W.field[rsm::V1].var && v != 0) {
    v_momentum(f);
  } else if (v == W.field[rsm::U1].var && v != 0) {
    u_momentum(f);
  } else if (W.SFMODE > 1 && rsm::is_flux_scalar(v)) {
    scalar_fluxes(f, v);
  }
}

}  // namespace braxo
