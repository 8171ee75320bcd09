// UST199: the turbulent fluxes of a scalar, once per assembled variable (INDVAR). Level 2: the
// fluxes of a scalar algebraically from the stresses and the scalar's gradient (generalised
// gradient diffusion), relaxed by the flux variable's DTFALS. Level 3: the two productions of a
// transported flux variable, by the scalar gradient (...S1) and by the velocity gradient (...S2).
#include <algorithm>
#include <string>

#include "assembly/cell_gradients.hpp"
#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {
namespace {

using rsm::Field;
using rsm::at;
using rsm::read;
rsm::Words& W = rsm::words;

void zero(Field f) { std::fill_n(at(f) + 1, W.nxny, 0.0f); }

// DSDX, DSDY, DSDZ of scalar s over the current slab; the temperature rule of the gradient
// services for TEM1.
void scalar_gradient(int32_t s) {
  const int32_t l = L0F(s);
  const bool temperature = ITEM1 != 0 && s == ITEM1;
  if (NX != 1) GRADX(l, W.field[rsm::DSDX].loc, IZSTEP, temperature);
  else zero(rsm::DSDX);
  if (NY != 1) GRADY(l, W.field[rsm::DSDY].loc, IZSTEP, temperature);
  else zero(rsm::DSDY);
  if (!PARAB && NZ != 1) GRADZ(l, W.field[rsm::DSDZ].loc, IZSTEP, temperature);
  else zero(rsm::DSDZ);
}

// One component of the algebraic flux: F := -(sum of the stresses times the gradients), then
// relaxed towards RSCT1*F/EPDK from the previous value.
struct Term {
  Field stress, gradient;
  bool on;
};
void algebraic_component(int32_t v, Field flux, char letter, const Term (&terms)[3]) {
  float* f = F + L0FLUX(v, W.field[flux].loc, letter);
  const float relax = DTFFLX(v, W.field[flux].var, letter);
  float* old = at(rsm::NXY);
  const float* epdk = at(rsm::EPDK);
  std::copy_n(f + 1, W.nxny, old + 1);
  for (int32_t i = 1; i <= W.nxny; ++i) f[i] = -read(terms[0].stress)[i] * at(terms[0].gradient)[i];
  for (int t = 1; t < 3; ++t) {
    if (!terms[t].on) continue;
    const float* s = read(terms[t].stress);
    const float* g = at(terms[t].gradient);
    for (int32_t i = 1; i <= W.nxny; ++i) f[i] -= s[i] * g[i];
  }
  const float a = relax * W.c.RSCT1;
  for (int32_t i = 1; i <= W.nxny; ++i)
    f[i] = (1.0f - relax) * old[i] + a * f[i] / rsm::bounded(epdk[i]);
}

void algebraic_fluxes(int32_t v) {
  scalar_gradient(v);
  const bool x = NX > 1, y = NY > 1, z = NZ > 1;
  using namespace rsm;
  if (x)
    algebraic_component(v, UTRS, 'U',
                        {{U2RS, DSDX, true}, {UVRS, DSDY, y}, {UWRS, DSDZ, z}});
  if (y)
    algebraic_component(v, VTRS, 'V',
                        {{V2RS, DSDY, true}, {UVRS, DSDX, x}, {VWRS, DSDZ, z}});
  if (z)
    algebraic_component(v, WTRS, 'W',
                        {{W2RS, DSDZ, true}, {UWRS, DSDX, x}, {VWRS, DSDY, y}});
}

// The scalar whose flux variable v is: USC1 -> SC1, UTRS -> H1 (or TEM1 when H1 is not solved);
// 0 for any other name.
int32_t scalar_of_flux(int32_t v) {
  const std::string_view name = rsm::name_of(v);
  if (name.substr(1, 2) == "SC") return IVARNM(std::string(name.substr(1, 3)) + " ");
  if (name.substr(1, 3) == "TRS") return LSOLVD(stdvar::H1) ? stdvar::H1 : ITEM1;
  return 0;
}

// The current slab of the sister flux variable of v whose first letter is `letter`.
const float* sister(int32_t v, char letter) {
  std::string name(rsm::name_of(v));
  name[0] = letter;
  return F + L0F(IVARNM(name));
}

void add_product(float* y, const float* a, const float* b) {
  for (int32_t i = 1; i <= W.nxny; ++i) y[i] -= a[i] * b[i];
}

void flux_productions(int32_t v) {
  const int32_t s = scalar_of_flux(v);
  if (s == 0) return;
  scalar_gradient(s);
  using namespace rsm;
  const float* phi = F + L0F(v);
  const bool x = NX > 1, y = NY > 1, z = NZ > 1;
  const auto set = [&](Field p1, Field stress, Field sg, Field p2, Field vg) {
    float* a = at(p1);
    float* b = at(p2);
    const float* st = read(stress);
    const float* g = at(sg);
    const float* u = at(vg);
    for (int32_t i = 1; i <= W.nxny; ++i) {
      a[i] = -st[i] * g[i];
      b[i] = -phi[i] * u[i];
    }
  };
  // A term of a stress that does not exist is left out.
  const auto term = [&](Field p1, Field stress, Field sg, Field p2, char letter, Field vg) {
    if (present(stress)) add_product(at(p1), at(stress), at(sg));
    add_product(at(p2), sister(v, letter), at(vg));
  };
  switch (name_of(v)[0]) {
    case 'U':
      set(PUS1, U2RS, DSDX, PUS2, rsm::DUDX);
      if (y) term(PUS1, UVRS, DSDY, PUS2, 'V', rsm::DUDY);
      if (z) term(PUS1, UWRS, DSDZ, PUS2, 'W', rsm::DUDZ);
      break;
    case 'V':
      set(PVS1, V2RS, DSDY, PVS2, rsm::DVDY);
      if (present(UVRS) || x) term(PVS1, UVRS, DSDX, PVS2, 'U', rsm::DVDX);
      if (z) term(PVS1, VWRS, DSDZ, PVS2, 'W', rsm::DVDZ);
      break;
    case 'W':
      set(PWS1, W2RS, DSDZ, PWS2, rsm::DWDZ);
      if (x) term(PWS1, UWRS, DSDX, PWS2, 'U', rsm::DWDX);
      if (y) term(PWS1, VWRS, DSDY, PWS2, 'V', rsm::DWDY);
      break;
    default: break;
  }
}

}  // namespace

void UST199() {
  if (W.SFMODE <= 1) return;
  NAMSUB = "UST199";
  const int32_t v = INDVAR;
  if (W.SFMODE == 2 && v >= stdvar::H1 && !LGTURB(v) && rsm::is_flux_scalar(v)) {
    algebraic_fluxes(v);
  } else if (W.SFMODE == 3 && LGTURB(v)) {
    flux_productions(v);
  }
  NAMSUB = "ust199";
}

}  // namespace braxo
