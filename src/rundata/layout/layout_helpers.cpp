// Small helpers of the storage layout's groups: NFTOT kept in range, fills within NFMAX, traces.
#include <algorithm>

#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::layout {

void set_nftot(int64_t value) { set_words_taken(value); }

void allocate_large(int32_t& l0, int64_t words) {
  if (words <= INT32_MAX) {
    const ScopedWord<int32_t> block_length(NXNY, static_cast<int32_t>(words));
    ALLOC1(l0, true);
    return;
  }
  l0 = NFTOT;
  set_words_taken(words_taken() + words);
}

recio::OutItem word_count(int64_t words) {
  if (words <= INT32_MAX) return recio::OutItem(static_cast<int32_t>(words));
  return recio::OutItem(static_cast<long long>(words));
}

void fill_within_limit(int64_t first, int64_t last, float value) {
  // A layout counted past F is only counted: its run is skipped.
  if (counting_past_work_array()) return;
  if (first < NGUARD + 1 || last > NFMAX || last > NFDIM || first > last) return;
  std::fill(&F[first], &F[last + 1], value);
}

void trace_nftot(std::string_view text) {
  if (DBINDX) list_line_to_print_unit({text, NFTOT});
}

void list_line_to_screen_unit(recio::OutList items) {
  const int32_t unit = LUSCRN;
  if (unit == screen_unit()) {
    WINLIN(recio::list_text(items), true);
  } else {
    recio::write_list(unit, items);
  }
}

}  // namespace braxo::layout
