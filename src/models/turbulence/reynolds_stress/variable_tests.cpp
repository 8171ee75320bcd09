// LGTURB, LGNORM, LGCROS: the model's classification of a solved variable; L0FLUX, DTFFLX: the
// flux variables of a scalar.
#include <cmath>
#include <cstdlib>
#include <string>

#include "models/turbulence/reynolds_stress/model_helpers.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {
namespace {

bool flag_set(int32_t store, int32_t n) {
  if (store <= 0 || n < 1 || n > MAX_NPHI) return false;
  const int32_t s = std::abs(ISOLF(n));
  if (s == 0) return false;
  return std::lround(rsm::per_variable(store, s)) == 1;
}

bool enthalpy_or_temperature(int32_t n) {
  return n == stdvar::H1 || (ITEM1 != 0 && n == ITEM1);
}

// The flux variable of a scalar named SC...: the letter c and the first three characters of the
// scalar's name; 0 when none is stored.
int32_t named_flux(int32_t n, char c) {
  std::string name(1, c);
  name += rsm::name_of(n).substr(0, 3);
  return IVARNM(name);
}

}  // namespace

namespace rsm {
float diffusion_ratio(int32_t v) {
  const int32_t s = v >= 1 && v <= MAX_NPHI ? std::abs(ISOLF(v)) : 0;
  return s >= 1 && words.GCSRAT != 0 ? per_variable(words.GCSRAT, s) : 1.0f;
}
}  // namespace rsm

bool LGTURB(int32_t n) { return flag_set(rsm::words.GTURB, n); }
bool LGNORM(int32_t n) { return flag_set(rsm::words.GNORM, n); }
bool LGCROS(int32_t n) { return flag_set(rsm::words.GCROS, n); }

int32_t L0FLUX(int32_t n, int32_t l, char c) {
  if (enthalpy_or_temperature(n)) {
    // UTRS, VTRS or WTRS not stored: the location service's own stop, never cells near F(0).
    return l != 0 ? l : L0F(0);
  }
  if (rsm::name_of(n).substr(0, 2) == "SC") return L0F(named_flux(n, c));
  return 0;
}

float DTFFLX(int32_t n, int32_t m, char c) {
  int32_t v = 0;
  if (enthalpy_or_temperature(n)) {
    v = m;
  } else if (rsm::name_of(n).substr(0, 2) == "SC") {
    v = named_flux(n, c);
  } else {
    return 0.0f;
  }
  if (v < 1 || v > MAX_NPHI) {
    L0F(0);
    return 0.0f;
  }
  return std::fabs(DTFALS[v]);
}

}  // namespace braxo
