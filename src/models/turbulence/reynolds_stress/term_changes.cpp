// UDFMOD and UCNMOD: the model's changes of the neighbour coefficients of one face direction
// (NDIREC 1 north, 3 east, 5 high). UDFMOD turns the isotropic diffusion of the turbulence
// equations into generalised-gradient diffusion (scaled by the normal stress across the face over
// k), adds the curvature terms of radial diffusion on polar grids and scales the scalar diffusion
// at scalar-flux level 1. UCNMOD adds, on polar grids, the terms by which convection in the
// angular direction couples the components of the stress tensor and of the flux vector.
#include <cstdlib>
#include <string>

#include "assembly/assembly_words.hpp"
#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"

namespace braxo {
namespace {

using rsm::Field;
using rsm::at;
using rsm::read;
rsm::Words& W = rsm::words;

int32_t east_of(int32_t i) { return i + NY > W.nxny ? i + NY - W.nxny : i + NY; }
int32_t east_faces() { return XCYCLE ? NX : NX - 1; }

void generalised_gradient(float g) {
  if (NDIREC == 1) {
    float* an = F + KAN;
    const float* r = at(rsm::V2DK);
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy < NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        an[i] = 0.5f * (r[i] + r[i + 1]) * an[i] * g;
      }
  } else if (NDIREC == 3) {
    float* ae = F + KAE;
    const float* r = at(rsm::U2DK);
    for (int32_t ix = 1; ix <= east_faces(); ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        ae[i] = 0.5f * (r[i] + r[east_of(i)]) * ae[i] * g;
      }
  } else if (NDIREC == 5) {
    float* ah = F + KD11;
    const float* r = at(rsm::W2DK);
    for (int32_t i = 1; i <= W.nxny; ++i) ah[i] = ah[i] * r[i] * g;
  }
}

enum class Curvature { None, Plain, Stress };

// The curvature factor NXY of variable v; None: v has no curvature term.
Curvature curvature_factor(int32_t v, float g) {
  float* nxy = at(rsm::NXY);
  const std::string_view name = rsm::name_of(v);
  const float* u2 = read(rsm::U2DK);
  const float* v2 = read(rsm::V2DK);
  auto each = [&](auto value) {
    for (int32_t i = 1; i <= W.nxny; ++i) nxy[i] = value(u2[i] / rsm::bounded(v2[i]));
  };
  const auto is = [&](Field f) { return W.field[f].var != 0 && v == W.field[f].var; };
  if (is(rsm::WTRS) || name.substr(0, 3) == "WSC") {
    each([](float) { return 0.0f; });
  } else if (v == stdvar::V1) {
    each([](float) { return 1.0f; });
  } else if (is(rsm::UVRS)) {
    each([](float q) { return 4.0f * q; });
  } else if (name.substr(1, 3) == "TRS" || is(rsm::UWRS) || is(rsm::VWRS) ||
             name.substr(1, 2) == "SC") {
    each([g](float q) { return q * g; });
  } else if (is(rsm::U2RS)) {
    each([](float q) { return -2.0f * (1.0f - q); });
    return Curvature::Stress;
  } else if (is(rsm::V2RS)) {
    each([](float q) { return 2.0f * (1.0f - q) * q; });
    return Curvature::Stress;
  } else {
    return Curvature::None;
  }
  return Curvature::Plain;
}

void polar_curvature(int32_t v, float g) {
  const Curvature kind = curvature_factor(v, g);
  if (kind == Curvature::None) return;
  const bool v1 = v == stdvar::V1;
  const float* r = F + (v1 ? W.geo.rv : W.geo.rg);
  const int32_t rows = v1 ? NY - 1 : NY;
  const float* an = F + KAN;
  float* su = F + KSU;
  float* ap = F + KAP;
  const float* nxy = at(rsm::NXY);
  const float* phi = F + L0F(v);
  for (int32_t iy = 1; iy <= rows; ++iy) {
    // The top row has no north neighbour and no radius beyond it: no outer term there; the
    // first row no south term.
    const float a = iy < NY ? r[iy + 1] / r[iy] - 1.0f : 0.0f;
    const float b = iy > 1 ? r[iy - 1] / r[iy] - 1.0f : 0.0f;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      const int32_t i = (ix - 1) * NY + iy;
      const float c = (iy > 1 ? b * an[i - 1] : 0.0f) + a * an[i];
      su[i] -= c * phi[i] * nxy[i];
      ap[i] += kind == Curvature::Stress ? c : c * nxy[i];
    }
  }
}

void scalar_ratio(float g) {
  if (NDIREC == 1) {
    FN25(-KAN, g);
    FN25(-KAS, g);
  } else if (NDIREC == 3) {
    FN25(-KAE, g);
    FN25(-KAW, g);
  } else if (NDIREC == 5) {
    FN25(-KD11, g);
  }
}

}  // namespace

void UDFMOD() {
  NAMSUB = "UDFMOD";
  const int32_t v = INDVAR;
  const float g = rsm::diffusion_ratio(v);
  const bool turbulent = LGTURB(v);
  if (W.RSMODE > 1 && turbulent) generalised_gradient(g);
  if (!CARTES && NDIREC == 1 && (v == stdvar::V1 || turbulent)) polar_curvature(v, g);
  if (W.SFMODE == 1 && rsm::is_flux_scalar(v)) scalar_ratio(g);
  NAMSUB = "udfmod";
}

namespace {

// The field of the variable named `name`, or null when none is stored (the term then stops
// through the location service).
const float* named_field(std::string name) { return F + L0F(IVARNM(name)); }

// The coupling field of variable v into NXY; false: v has none.
bool coupling(int32_t v) {
  float* nxy = at(rsm::NXY);
  const std::string_view name = rsm::name_of(v);
  const auto is = [&](Field f) { return W.field[f].var != 0 && v == W.field[f].var; };
  const auto set = [&](float a, const float* x, float b, const float* y) {
    for (int32_t i = 1; i <= W.nxny; ++i) nxy[i] = a * x[i] + b * y[i];
  };
  const float* zero = rsm::zero_slab.data();
  if (is(rsm::U2RS)) set(-2.0f, read(rsm::UVRS), 0.0f, zero);
  else if (is(rsm::V2RS)) set(2.0f, read(rsm::UVRS), 0.0f, zero);
  else if (is(rsm::UVRS)) set(1.0f, read(rsm::U2RS), -1.0f, read(rsm::V2RS));
  else if (is(rsm::UWRS)) set(-1.0f, read(rsm::VWRS), 0.0f, zero);
  else if (is(rsm::VWRS)) set(1.0f, read(rsm::UWRS), 0.0f, zero);
  else if (is(rsm::UTRS)) set(-1.0f, F + L0F(W.field[rsm::VTRS].var), 0.0f, zero);
  else if (is(rsm::VTRS)) set(1.0f, F + L0F(W.field[rsm::UTRS].var), 0.0f, zero);
  else if (name.substr(0, 3) == "USC") set(-1.0f, named_field("VSC" + std::string(1, name[3])), 0.0f, zero);
  else if (name.substr(0, 3) == "VSC") set(1.0f, named_field("USC" + std::string(1, name[3])), 0.0f, zero);
  else return false;
  return true;
}

}  // namespace

void UCNMOD() {
  NAMSUB = "UCNMOD";
  const int32_t v = INDVAR;
  const bool call = (NX == 1 && NDIREC == 1) || (NX != 1 && NDIREC == 3);
  if (LGTURB(v) && !CARTES && W.u1_stored && call && coupling(v)) {
    const float* nxy = at(rsm::NXY);
    const float* rg = F + W.geo.rg;
    if (NX == 1) {
      float* su = F + KSU;
      const float* den = at(rsm::DEN1);
      const float* vol = F + W.geo.vol;
      const float* u = F + L0F(stdvar::U1);
      for (int32_t i = 1; i <= W.nxny; ++i) su[i] += den[i] * vol[i] * nxy[i] * u[i] / rg[i];
    } else {
      float* kd8 = F + KD8;
      float* kd7 = F + KD7;
      const float* dxu = F + W.geo.dxu;
      for (int32_t ix = 1; ix <= east_faces(); ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t i = (ix - 1) * NY + iy, e = east_of(i);
          const float c = 0.5f * (nxy[i] + nxy[e]) * dxu[i] / rg[i];
          kd8[i] -= c;
          kd7[e] += c;
        }
    }
  }
  NAMSUB = "ucnmod";
}

}  // namespace braxo
