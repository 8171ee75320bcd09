// The domain of a patch (INCDOM, CELDOM), the moved plates (PLTMOV, UDFMOV) and the object names
// of the patches (OBJNMS).
#include "objects/object_domains.hpp"

#include <cmath>
#include <string>

#include "objects/object_data.hpp"
#include "objects/object_setup.hpp"
#include "objects/object_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/named_data.hpp"

namespace braxo {
namespace {

// Word 2 of patch ip's DOMPAT entry; 0 (every domain) without the array or for another number.
int32_t domain_word(int32_t ip) {
  if (L0DMPT <= 0 || ip < 1 || ip > NUMPAT) return 0;
  const float w = DOMPAT(ip, 2);
  return std::fabs(w) < 2.0e9f ? static_cast<int32_t>(std::lround(w)) : 0;
}

struct MovedFace {
  char letter;
  int32_t code;
};

// The object patch ip is of class `index` and its name ends in "_" and a letter that `faces`
// pairs with `code`.
template <std::size_t N>
bool moved(int32_t ip, int32_t index, int32_t code, const MovedFace (&faces)[N]) {
  const int32_t k = object_of_patch(ip);
  if (k == 0 || !object_class_is(k, index)) return false;
  const std::string_view name = NAMPAT[ip].trimmed();
  if (name.size() < 2 || name[name.size() - 2] != '_') return false;
  const char letter = name.back();
  for (const MovedFace& f : faces)
    if (f.letter == letter) return f.code == code;
  return false;
}

}  // namespace

bool INCDOM(int32_t ip) {
  if (NUMDMN == 1) return true;
  const int32_t d = domain_word(ip);
  return d == 0 || d == IDMN;
}

int32_t CELDOM(int32_t ip) {
  if (NUMDMN == 1) return 1;
  return domain_word(ip);
}

bool PLTMOV(int32_t ip) {
  static constexpr MovedFace faces[6] = {{'E', 18}, {'W', 17}, {'N', 20},
                                         {'S', 19}, {'H', 22}, {'L', 21}};
  return ip >= 1 && ip <= NUMPAT && moved(ip, CLASS_PLATE, patch_type(ip), faces);
}

bool UDFMOV(int32_t ip) {
  static constexpr MovedFace faces[6] = {{'E', 3}, {'W', 2}, {'N', 5}, {'S', 4}, {'H', 7}, {'L', 6}};
  return ip >= 1 && ip <= NUMPAT && moved(ip, CLASS_USER_DEFINED, patch_type(ip), faces);
}

void OBJNMS() {
  for (int32_t ip = 1; ip <= NUMPAT && ip <= MAX_NPNAM; ++ip) {
    FixedText<12> name("NOTSET");
    SPDGTC("OBJNAM", "!" + NAMPAT[ip].str(), name);
    OBJNMT[ip] = name;
  }
}

}  // namespace braxo
