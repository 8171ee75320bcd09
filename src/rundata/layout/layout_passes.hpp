// Shared by the routines of the storage layout: the marks of the economy loop, the groups laid
// out in each pass, and small helpers for their traces and fills.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/per_run.hpp"

namespace braxo::layout {

// F-array positions recorded during a pass (the labels are those of the debug print-out).
// Counted in 64 bits like the words taken (words_taken()), so that going back to a mark keeps
// the true count.
struct Marks {
  int64_t loop_start = 0;  // NFTOT when the loop is entered (after the second dispatcher call)
  int64_t nftiup = 0;      // before the 3DD group
  int64_t nft3dd = 0;      // after it
  int64_t nft2dd = 0;      // after the K group
  int64_t nftbfc = 0;      // the body-fitted allowance
  int64_t nft23d = 0;      // after the overlap rule
  int64_t nftoti = 0;      // after the I group
  int64_t nfq = 0;         // words of the d(vel)/dp stores
  int64_t nftotq = 0;      // after them (NFTOTQ)
  int64_t m_start = 0;     // start of the dependent-variable group
  int64_t m_end = 0;       // its end (after the high-slab pointers)
  int64_t nfp = 0;         // words of the whole-field coefficient group
  int64_t blk_start = 0;   // start and end of the block-correction group
  int64_t blk_end = 0;
  int64_t first_pass = 0;  // the words of the loop's first pass, which takes no cut
};
inline Marks marks;
inline const PerRun layout_passes_per_run{marks};

// Groups 6..14: per-domain geometry, domain 1 made current, neighbour and upwind indices, 3DD,
// the K group and the 2DD and I group.
void lay_out_geometry_and_solver_stores();
// Group 15, first part: the d(vel)/dp stores and the mark NFTOTQ.
void lay_out_velocity_coefficient_stores();
// Group 15, second part: the enthalpy and radiation stores after NFTOTQ.
void lay_out_property_slab_stores();
// Group 16: previous-time stores.
void lay_out_previous_time_stores();
// Groups 17 and 18: dependent-variable slab stores and the slab pointers of M0F.
void lay_out_dependent_variable_stores();
// Groups 19..21: whole-field coefficient, block-correction and plot stores; MINF.
void lay_out_coefficient_and_plot_stores();

// The economy loop (groups 6..22): true when the array fits; false when the run has been marked
// to be skipped.
bool economy_loop();
// Group 23: body-fitted storage start, scratch files and the completion.
void complete_layout();
// A layout that does not fit: F and NFMAX put back, the "F-array too small" report with the
// words `need` (those of a layout that takes no cut), the run marked to be skipped and the
// premature-termination lines. Returns false; in a multi-run the report's stop unwinds to the
// run loop once the run has been marked.
bool report_too_small(int64_t need);

// The K-pointer words of the permanent x-, y-, z-, xy- and yz-wise arrays (INDXYZ), whose
// per-domain entries the current-domain switch makes current.
const std::vector<int32_t>& permanent_array_words();

// ---- Helpers ------------------------------------------------------------------------------------
// NFTOT := value, kept within the INTEGER range (a layout that passes it cannot fit anyway)
// while the layout's 64-bit count takes the value itself.
void set_nftot(int64_t value);
// One block of `words` words, also beyond the INTEGER range (counted only: such a layout does
// not fit).
void allocate_large(int32_t& l0, int64_t words);
// A count of words as a list-directed item: an INTEGER while it is one, else 64 bits.
recio::OutItem word_count(int64_t words);
// A location computed from others, kept within the INTEGER range: in a pass that does not fit,
// blocks handed out at the top of the count give locations that no store uses.
inline int32_t location(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
// F(first..last) := value, only when the words lie within NFMAX (a pass that does not fit writes
// nothing there).
void fill_within_limit(int64_t first, int64_t last, float value);
// With DBINDX: a list-directed line of the text and NFTOT on the printed output.
void trace_nftot(std::string_view text);
// A list-directed line on the screen unit (the window pane when it is the window's unit).
void list_line_to_screen_unit(recio::OutList items);
// The position of a K-pointer word in the block.
inline int32_t kword(const int32_t& word) { return static_cast<int32_t>(&word - KPTR); }

}  // namespace braxo::layout
