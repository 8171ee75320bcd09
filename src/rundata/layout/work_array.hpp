// The work array F and the allocator that hands out its blocks.
//
// F holds every stored field, coefficient array, patch and COVAL table and model table of a run:
// F[1]..F[NFDIM], word 0 unused. NFDIM is F's ceiling: the build's (BRAXO_NFDIM, in
// work_array_size.hpp, which CMake writes), or the lower one of the installation's settings
// (config, NFDIM=), or, under a memory limit that the ceiling exceeds, what the limit leaves. F
// is reserved at that length when the program starts, as address space only: its words read
// zero until written and the system gives the process a page of them when the page is first
// touched, so a run takes the memory its layout uses, whatever the ceiling. F never moves, so a
// pointer into it stays valid. It is mapped, not kept as static data, so that a memory limit
// is met with a smaller F or, below the least F may have, a stop that names the limit (the main
// program stops when F is null) rather than the end of the program before it starts.
//
// A block is known by its pointer L0: its n words are F[L0+1]..F[L0+n]; L0 = 0 means "not
// stored". Each layout starts the next-free counter NFTOT at 9, so the guard words F[1]..F[9]
// are never covered by a block.
//
// Words are single-precision reals by default. Words that hold locations, pointers, table
// indices, cell codes or bit patterns are written and read as exact 32-bit integers through
// word_int()/set_word_int(): a float cannot hold every location of an array of millions of
// words, and bit patterns must survive unchanged. Small integers that tables keep as reals
// (counts, codes, material numbers) are read back with word_nint(), rounded half away from zero.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array_size.hpp"

namespace braxo {

inline constexpr float GUARD_WORD = -10101.0f;  // value of F[1]..F[9] from each run's set-up
inline constexpr int32_t NGUARD = 9;

// What fixed NFDIM: the build's ceiling, the installation's settings, or a memory limit.
enum class WorkArrayBound { Build, Settings, MemoryLimit };
WorkArrayBound work_array_bound();

// The length of F in this process (see above); the build's ceiling until F is mapped.
inline int32_t NFDIM = NFDIM_BUILD;

// Under a memory limit F leaves the rest of the program a quarter of what the limit leaves the
// process, at least WORK_ARRAY_PROGRAM_ROOM bytes, for all it keeps outside F: buffers of its
// output and files grow with the grid, by up to some 40 bytes a cell (the 720 x 720 cavity takes
// 20 MB more than the 8 x 8, the 64 x 64 x 64 cube 8 MB more), against at least 120 bytes of F a
// cell (30 words, a laminar run in three dimensions): a run that F holds has its room. The
// least room is some three times what the examples keep beside F, code and libraries included
// (20 to 22 MB).
inline constexpr int64_t WORK_ARRAY_PROGRAM_ROOM = 64000000;  // 64 MB
inline constexpr int64_t WORK_ARRAY_PROGRAM_SHARE = 4;  // the room: 1/4 of what is left

// NFDIM + 1 words that read zero, NFDIM set to their count; null when not even NFDIM_SMALLEST
// words can be had beside the program's own needs, the system's reason then in
// work_array_map_error(). F is mapped once and never moves.
float* map_work_array();
int work_array_map_error();
inline float* F = map_work_array();

// The installation's ceiling (config, NFDIM=, within the build's): the words of F past it are
// given back and NFDIM becomes it. A ceiling at or above NFDIM (a memory limit left F less)
// changes nothing.
void lower_work_array_ceiling(int32_t words);

// Out-of-core allocation state of the body-fitted storage start.
inline int32_t NFBFCS = -1;  // out-of-core allocation is on while >= 1
inline int32_t NFXTRA = 0;   // words handed out of core in this layout

// ---- Exact and rounded views of F words -------------------------------------------------------
inline int32_t word_int(int64_t k) { return std::bit_cast<int32_t>(F[k]); }
inline void set_word_int(int64_t k, int32_t value) { F[k] = std::bit_cast<float>(value); }
inline int32_t word_nint(int64_t k) { return static_cast<int32_t>(std::lround(F[k])); }
// The n words after location l0, F[l0+1]..F[l0+n], lie inside F[1]..F[NFDIM] (n <= 0: none to
// read, which is inside).
inline bool words_in_work_array(int64_t l0, int64_t n) {
  return n <= 0 || (l0 >= 0 && n <= NFDIM && l0 <= NFDIM - n);
}

// ---- The count of words ------------------------------------------------------------------------
// NFTOT is the INTEGER word that the system reads. A layout of a very large grid asks for more
// words than it can count: NFTOT then stays at its top (no such layout fits), while the layout
// goes on counting in 64 bits, so that the report of a layout that does not fit gives the true
// number of words and factor.
// The words taken so far: NFTOT, or the 64-bit count once NFTOT has reached its top.
int64_t words_taken();
// NFTOT := value (kept at its top beyond the INTEGER range), the 64-bit count := value.
void set_words_taken(int64_t value);

// ---- Allocation --------------------------------------------------------------------------------
// Each hands out blocks of NXNY words in argument order when `flag` is true, else returns 0 for
// every pointer and takes nothing.
void ALLOC1(int32_t& l0, bool flag);
void ALLOC2(int32_t& l1, int32_t& l2, bool flag);
void ALLOC3(int32_t& l1, int32_t& l2, int32_t& l3, bool flag);
void ALLOC4(int32_t& l1, int32_t& l2, int32_t& l3, int32_t& l4, bool flag);
void ALLOC5(int32_t& l1, int32_t& l2, int32_t& l3, int32_t& l4, int32_t& l5, bool flag);
void ALLOC6(int32_t& l1, int32_t& l2, int32_t& l3, int32_t& l4, int32_t& l5, int32_t& l6,
            bool flag);

// One block of `words` words: ALLOC1 with NXNY set to the block length for the call. NXNY gets
// its value back afterwards, also when the allocation stops the run.
void allocate_words(int32_t& l0, int32_t words);

// Inserts n words (n > 0) after F[l], or removes -n words there (n < 0), moving the tail up to
// NFTOT and adjusting NFTOT. No pointer is adjusted: callers move their own.
void FSHIFT(int32_t n, int32_t l);

// Fills the guard words; guard_words_intact() is the check-sum rule of the work-array guard.
void fill_guard_words();
bool guard_words_intact();

// The in-core limit for a run: a negative setting -m of NFMAX means min(m + NX*NY*NZ, NFDIM);
// any other setting means NFDIM.
int32_t in_core_limit(int32_t nfmax_setting, int32_t nx, int32_t ny, int32_t nz);

// Resets the allocator for a new layout (NFTOT = 9, out-of-core allocation off).
void start_layout();

// ---- Counting past the work array -----------------------------------------------------------------
// A store that the layout of a run asks for beyond NFMAX stops the run, with a report of the
// words the run needs. For that report to name a build in which the run goes through, the layout
// must be counted to its end: within a LayoutCount a store that does not fit is laid out all the
// same, and the run is then skipped. The count is arithmetic: NFTOT grows past NFMAX (and past
// NFDIM), F stays where it is and nothing more is mapped, so every pointer into F taken before
// stays valid. While the layout is counted past, NFMAX stands at NFDIM: the words a store's
// maker fills at once are F's own, which the skipped run never uses; the layout's own fills of
// words past NFMAX are skipped.
//
// room_for_store(need, fill): true when F holds `need` words within NFMAX, or within a
// LayoutCount when the store may be counted past it: a store filled at once (its maker writes it
// on the spot) while its words lie within F, a store filled later (only when the run goes on)
// whatever its end. False otherwise: the caller then reports at once.
enum class StoreFill { AtOnce, Later };
bool room_for_store(int64_t need, StoreFill fill = StoreFill::AtOnce);
// The layout is being counted past the run's NFMAX.
bool counting_past_work_array();
// The run's own NFMAX, also while the layout is counted past it.
int32_t run_in_core_limit();
// Puts the run's own NFMAX back; true when the layout was being counted past it.
bool end_count_past_work_array();

// The scope of one run's storage layout, within which room_for_store may count past NFMAX. Its
// end puts NFMAX back, also when a stop unwinds through it.
class LayoutCount {
 public:
  LayoutCount();
  ~LayoutCount();
  LayoutCount(const LayoutCount&) = delete;
  LayoutCount& operator=(const LayoutCount&) = delete;
};

}  // namespace braxo
