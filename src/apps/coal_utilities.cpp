// The coal-combustion module's utilities: patch flows by name (BFUENT), the mean gas temperature
// of a slab (TEMAVE), the stored-variable check and the range of a field.
#include <algorithm>
#include <string>

#include "apps/application_support.hpp"
#include "apps/coal_combustion.hpp"
#include "apps/coal_relaxation.hpp"
#include "props/property_block.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// visit(value) for the cells of slab iz of storage n that are not solid.
template <class Visit>
void open_cells(int32_t n, int32_t iz, Visit&& visit) {
  const int32_t l0 = slab_of(n, iz);
  const int32_t nxny = NX * NY;
  const int64_t first = int64_t{iz - 1} * nxny;
  for (int32_t i = 1; i <= nxny; ++i)
    if (!LWSVP(static_cast<int32_t>(first + i), false)) visit(F[l0 + i]);
}

}  // namespace

void BFUENT(int32_t n, std::string_view text, float& sum, std::string_view name) {
  const int32_t v = IVARNM(name);
  sum = 0.0f;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (n > 0) {
      // Both blank-padded to n characters.
      std::string lead(NAMPAT[ip].view()), wanted(text);
      lead.resize(static_cast<size_t>(n), ' ');
      wanted.resize(static_cast<size_t>(n), ' ');
      if (lead != wanted) continue;
    }
    float w4 = 0.0f;
    GETCV4(ip, v, w4);
    if (w4 != NO_COVAL) sum += w4;
  }
}

SlabTemperature coal_temperature(int32_t phase) {
  const bool second = phase == 2;
  if (!temperature_property_stored(phase)) return {nullptr, second ? TMP2 : TMP1};
  return {F + L0F(second ? TEMP2 : TEMP1), 0.0f};
}

float TEMAVE(int32_t iz) {
  double sum = 0.0;
  int32_t count = 0;
  open_cells(TEMP1, iz, [&](float t) {
    sum += t;
    ++count;
  });
  return count == 0 ? 0.0f : static_cast<float>(sum / count);
}

void coal_require_stored(int32_t n, std::string_view name) {
  if (n != 0 && LSTORD(n)) return;
  std::string text(name.substr(0, 40));
  text.resize(40, ' ');
  coal_stop(text + " not stored. Program halted");
}

void coal_value_range(int32_t n, float& vmin, float& vmax) {
  vmin = 1.0E30f;
  vmax = -1.0E30f;
  for (int32_t iz = 1; iz <= NZ; ++iz)
    open_cells(n, iz, [&](float v) {
      vmin = std::min(vmin, v);
      vmax = std::max(vmax, v);
    });
}

}  // namespace braxo
