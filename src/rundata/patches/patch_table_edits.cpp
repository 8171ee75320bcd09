// ADDPAT and ADDCOV: the patch area grows in place while plates and fine-grid volumes are
// prepared, before the sort.
#include "rundata/patches/patch_table_edits.hpp"

#include <algorithm>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

int32_t variable_count() { return std::clamp(NPHI, 0, MAX_NPHI); }

// The patch number of the entry at q.
int32_t entry_patch(int64_t q) { return truncated_patch_number(F[q + 1]); }

}  // namespace

int64_t first_entry_as_read(int32_t ip, int32_t v) {
  if (v < 1 || v > variable_count()) return 0;
  for (int64_t q = I0PHCV[v]; q <= I0PHCL[v]; q += COVENT_WORDS) {
    if (q < 0 || q + COVENT_WORDS > NFDIM) break;
    if (entry_patch(q) == ip) return q;
  }
  return 0;
}

void ADDPAT(std::string_view name, int32_t type, int32_t ixf, int32_t ixl, int32_t iyf,
            int32_t iyl, int32_t izf, int32_t izl, int32_t itf, int32_t itl) {
  if (NUMPAT >= MAX_NPNAM) {
    // The name table is full: the patch cannot be numbered.
    WRTX40("No room in the PATCH-name table for");
    list_line_to_print_unit({"PATCH ", name, ": NUMPAT = ", NUMPAT});
    error_stop(1);
  }
  FSHIFT(PATREC_WORDS, I0PAT + PATREC_WORDS * NUMPAT);
  NPATCV += PATREC_WORDS;
  for (int32_t v = 1; v <= variable_count(); ++v) {
    I0PHCV[v] += PATREC_WORDS;
    I0PHCL[v] += PATREC_WORDS;
  }
  ++NUMPAT;
  NAMPAT[NUMPAT] = name;
  const int32_t words[PATREC_WORDS] = {NUMPAT, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl};
  for (int32_t k = 1; k <= PATREC_WORDS; ++k) {
    patch_word(NUMPAT, k) = static_cast<float>(words[k - 1]);
  }
}

void ADDCOV(int32_t ip, int32_t ivar, float coef, float val) {
  if (ivar < 1 || ivar > variable_count()) return;
  const bool has_entries = I0PHCL[ivar] >= I0PHCV[ivar];
  int64_t p = I0PHCV[ivar];
  if (has_entries) {
    if (ip < entry_patch(I0PHCL[ivar])) {
      while (p < I0PHCL[ivar] && entry_patch(p) <= ip) p += COVENT_WORDS;
    } else {
      p = static_cast<int64_t>(I0PHCL[ivar]) + COVENT_WORDS;
    }
  }
  // At the end of the area this only raises NFTOT; elsewhere it moves the entries above p.
  FSHIFT(COVENT_WORDS, static_cast<int32_t>(p));
  I0PHCL[ivar] = has_entries ? I0PHCL[ivar] + COVENT_WORDS : static_cast<int32_t>(p);
  for (int32_t v = 1; v <= variable_count(); ++v) {
    if (v == ivar || I0PHCV[v] < p) continue;
    I0PHCV[v] += COVENT_WORDS;
    I0PHCL[v] += COVENT_WORDS;
  }
  F[p + 1] = static_cast<float>(ip);
  F[p + 2] = coef;
  F[p + 3] = val;
  F[p + 4] = 0.0f;
}

}  // namespace braxo
