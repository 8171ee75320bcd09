// FURNGR: the furnace module. COALIN does the burners, ports and porosities first; FURNGR adds
// the harmonic averaging of the phase fractions and the exchange coefficients of the friction
// walls (patches HWW...) and of the tube banks that take heat from the gas (patches HT...).
#include <cmath>
#include <string>

#include "apps/annular_burners.hpp"
#include "apps/application_support.hpp"
#include "apps/coal_properties.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

using patch_models::over_range;

// The prime factor of a solution word that asks for the harmonic mean of the face coefficients.
constexpr int32_t HARMONIC_AVERAGING = 13;

void harmonic_phase_fractions() {
  int32_t& r1 = ISLN[stdvar::R1];
  if (r1 % HARMONIC_AVERAGING == 0) return;
  r1 *= HARMONIC_AVERAGING;
  ISLN[stdvar::R2] = r1;
}

const float* velocity(int32_t v) { return LSTORD(v) ? F + L0F(v) : nullptr; }
float at(const float* field, int64_t c) { return field ? field[c] : 0.0f; }

// The settings the tube-bank rule divides by must be positive.
void check_tube_bank(const FurnaceSettings& s) {
  const std::pair<const char*, float> divisors[] = {
      {"DTUBE", s.DTUBE}, {"MUWALL", s.MUWALL}, {"CP1", CP1}};
  for (auto [name, v] : divisors)
    if (!(v > 0.0f))
      model_stop("FURNGR: " + std::string(name) + " = " + std::to_string(v) +
                     " is not positive at the tube-bank patch " + CURPAT.str(),
                 std::string("set a positive ") + name + (name == std::string("CP1")
                                                              ? " (the gas specific heat)"
                                                              : " in set FURN"));
}

void wall_coefficients(const FurnaceWords& w) {
  const std::string_view name = CURPAT.view();
  float* co = F + L0F(CO);
  const float* den1 = gas_density_slab();
  const auto rho = [&](int64_t c) { return den1 ? den1[c] : RHO1; };
  if (INDVAR == stdvar::U1 && name.starts_with("HWW")) {
    const float* u = F + L0F(stdvar::U1);
    over_range([&](int64_t c) { co[c] = 0.5f * rho(c) * std::fabs(u[c]); });
  }
  if (!name.starts_with("HT")) return;
  const FurnaceSettings& s = w.settings;
  check_tube_bank(s);
  // The speed across the tubes: E tubes lie along x, L tubes along z.
  const char axis = name[2];
  const float* a = axis == 'E' ? velocity(stdvar::V1) : velocity(stdvar::U1);
  const float* b = axis == 'E' ? velocity(stdvar::W1) : velocity(stdvar::V1);
  const bool across = axis == 'E' || axis == 'L';
  const float pr = std::pow(s.PRWALL, 0.333f);
  over_range([&](int64_t c) {
    const float speed = across ? std::sqrt(at(a, c) * at(a, c) + at(b, c) * at(b, c)) : 0.0f;
    co[c] = tube_bank_coefficient(s, pr, rho(c), speed, CP1);
  });
}

}  // namespace

float tube_bank_coefficient(const FurnaceSettings& s, float pr_power, float rho, float speed,
                            float cp1) {
  const float re = s.DTUBE * rho * speed / s.MUWALL;
  const float nu = 0.26f * std::pow(re, 0.6f) * pr_power;
  return 4.0f * nu * s.KWALL / (s.DTUBE * cp1);
}

void FURNGR() {
  NAMSUB = "FURNGR";
  if (IXL < 0) IXL = -IXL;
  COALIN();
  NAMSUB = "FURNGR";
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    if (!NULLPR) write_file_stamp("FURNGR", "050599");
    harmonic_phase_fractions();
  } else if (IGR == GROUP_SOURCES && ISC == SOURCE_COEFFICIENT) {
    wall_coefficients(furnace_words);
  }
  NAMSUB = "furngr";
}

}  // namespace braxo
