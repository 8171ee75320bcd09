// Shared steps of the application modules.
#include "apps/application_support.hpp"

#include <cctype>
#include <string>

#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

int32_t slab_of(int32_t n, int32_t iz) { return iz == IZSTEP ? L0F(n) : L0F(LNEGZ(n, iz)); }

const float* gas_density_slab() {
  const int32_t l = L0F(DEN1);
  return l > 0 ? F + l : nullptr;
}

void write_file_stamp(std::string_view routine, std::string_view date) {
  WRTXU6("Call special Talpex " + std::string(routine) + " of: " + std::string(date));
}

int32_t tm_patch_number(std::string_view name) {
  auto digit = [&](std::size_t i) {
    return i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) != 0;
  };
  int32_t k = 0;
  // Reading stops at the first character that is no digit or at the name's end: TM12A gives 12,
  // TM1234 gives 123 and TMX1 gives 0.
  for (std::size_t i = 2; i < 5 && digit(i); ++i) k = 10 * k + (name[i] - '0');
  return k;
}

void tm_patch_values(int32_t k) {
  const int32_t itf = PATITF(IREG), itl = PATITL(IREG);
  // The added half puts the ramp at the middle of the step: for ITF = 1 and ITL = 4 the factors
  // are 0.125, 0.375, 0.625 and 0.875. With ITL below ITF the divisor is 1.
  const float ramp = (static_cast<float>(ISTEP - itf) + 0.5f) / static_cast<float>(itl >= itf ? itl - itf + 1 : 1);
  const float v = RG[40 + k] * ramp;
  const int32_t val = L0F(VAL);
  patch_models::over_range([&](int64_t c) { F[val + c] = v; });
}

float mass_inflow() {
  float mass = 0.0f;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    float w4 = 0.0f;
    GETCV4(ip, stdvar::R1, w4);
    // Outflows are left out, not netted: flows of 2, -3 and 1.5 give 3.5.
    if (w4 > 0.0f) mass += w4;
  }
  return mass;
}

}  // namespace braxo
