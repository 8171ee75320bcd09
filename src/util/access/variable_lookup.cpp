// Variable look-up by name and the storage and solution tests.
#include "util/access/variable_lookup.hpp"

#include <algorithm>

#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Answers by name or number whether a variable is stored or solved, and trims switch words. The
// name search walks only the stored variables, in stored order, and skips entries outside 1..nphi,
// so the name of an unstored variable gives 0.
int32_t IVARNM(std::string_view name) {
  const int32_t nsto = std::min(NSTO, MAX_NPHI);
  const int32_t nphi = std::min(NPHI, MAX_NPHI);
  for (int32_t k = 1; k <= nsto; ++k) {
    const int32_t v = NSTVAR(k);
    if (v >= 1 && v <= nphi && text_equal(NAME[v].view(), name)) return v;
  }
  return 0;
}

int32_t IVARP2(std::string_view name) {
  const int32_t v = IVARNM(name);
  if (v == 0 && text_equal(name, "P2")) return 2;
  return v;
}

bool LSTORD(int32_t n) {
  if (n <= 0) return false;
  if (n <= NPHI) return ISTOF(n) > 0;
  if (n <= NPHI4) return n <= M0F_SIZE && M0F[n] != 0;
  if (n - NPHI4 <= NKPTR) return KPTR[n - NPHI4] > 0;
  return false;
}

bool LSOLVD(int32_t n) { return n >= 1 && n <= NPHI && ISOLF(n) > 0; }

int32_t switch_part(int32_t word) {
  constexpr int32_t kAllSwitches = 2 * 3 * 5 * 7 * 11 * 13;
  if (word >= -kAllSwitches && word <= kAllSwitches) return word;
  // Each prime counts once: 40000 = 2^6 * 5^4 gives 10. A negative word beyond the range gives a
  // positive part.
  int32_t part = 1;
  for (const int32_t prime : {2, 3, 5, 7, 11, 13})
    if (word % prime == 0) part *= prime;
  return part;
}

}  // namespace braxo
