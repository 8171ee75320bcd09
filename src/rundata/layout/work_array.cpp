// Work-array allocation: the mapping of F, ALLOC1..ALLOC6, FSHIFT, the guard words, and the
// count of a layout past the run's in-core limit.
#include "rundata/layout/work_array.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "util/messages/stop.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// Allocator state kept between calls within one layout.
bool out_of_core_given = false;
int32_t last_out_of_core = 0;
int32_t last_out_of_core_records = 0;  // records taken by the last out-of-core block

// Records of a block of `words` on the geometry scratch file: one slab's records per slab begun.
int32_t out_of_core_records(int32_t words) {
  if (NXNYST <= 0 || words <= 0) return 0;
  const int64_t slabs = (static_cast<int64_t>(words) + NXNYST - 1) / NXNYST;
  return static_cast<int32_t>(std::min<int64_t>(slabs * ICEILD(NXNYST, LENREC), INT32_MAX));
}

// The count of words while NFTOT stands at its top (per layout).
int64_t count_beyond_nftot = 0;

// Per process: the reason the mapping of F failed (0 while it did not), and what fixed NFDIM.
int map_error = 0;
WorkArrayBound bound = WorkArrayBound::Build;

// A private mapping of `words` words that read zero; the system's pages are given as they are
// first touched and reserve no swap, so the size costs nothing until used. Null when refused.
float* map_words(int64_t words, int& error) {
  void* p = ::mmap(nullptr, static_cast<size_t>(words) * sizeof(float), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    error = errno;
    return nullptr;
  }
  return static_cast<float*>(p);
}

// The most bytes, to the MiB below `refused`, that the system maps at once: what a memory limit
// (or the system's commit limit) leaves the process now.
int64_t largest_mapping(int64_t refused) {
  constexpr int64_t MIB = int64_t{1} << 20;
  int64_t granted = 0;
  while (refused - granted > MIB) {
    const int64_t middle = (granted + refused) / 2 / MIB * MIB;
    void* p = ::mmap(nullptr, static_cast<size_t>(middle), PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
      refused = middle;
    } else {
      ::munmap(p, static_cast<size_t>(middle));
      granted = middle;
    }
  }
  return granted;
}

// The layout being counted past the run's NFMAX: the run's own limit while NFMAX stands at NFDIM.
struct PastCount {
  bool layout = false;  // within a LayoutCount
  bool past = false;    // a store of this layout lies past the run's NFMAX
  int32_t home_nfmax = 0;
};
PastCount past_count;

}  // namespace

float* map_work_array() {
  if (float* f = map_words(int64_t{NFDIM_BUILD} + 1, map_error)) {
    NFDIM = NFDIM_BUILD;
    return f;
  }
  // Refused: a memory limit below the ceiling. F takes what the limit leaves beside the
  // program's own room, when that holds the least F may have.
  const int64_t left = largest_mapping((int64_t{NFDIM_BUILD} + 1) * 4);
  const int64_t room = std::max(WORK_ARRAY_PROGRAM_ROOM, left / WORK_ARRAY_PROGRAM_SHARE);
  const int64_t words = (left - room) / 4 - 1;
  if (words < NFDIM_SMALLEST) return nullptr;
  float* f = map_words(words + 1, map_error);
  if (f == nullptr) return nullptr;
  NFDIM = static_cast<int32_t>(words);
  bound = WorkArrayBound::MemoryLimit;
  return f;
}

int work_array_map_error() { return map_error; }

WorkArrayBound work_array_bound() { return bound; }

void lower_work_array_ceiling(int32_t words) {
  if (F == nullptr || words >= NFDIM) return;
  // The pages wholly past the new end go back to the system: they count against a memory limit,
  // and a word past NFDIM is then no word of F.
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto end = reinterpret_cast<uintptr_t>(F + int64_t{words} + 1);
  const auto first_free = (end + page - 1) / page * page;
  const auto old_end = reinterpret_cast<uintptr_t>(F + int64_t{NFDIM} + 1);
  if (first_free < old_end) ::munmap(reinterpret_cast<void*>(first_free), old_end - first_free);
  NFDIM = words;
  bound = WorkArrayBound::Settings;
}

bool room_for_store(int64_t need, StoreFill fill) {
  if (need <= NFMAX) return true;
  // F itself is the one bound on what a count past NFMAX writes: a store's maker fills it at
  // once, and words past NFDIM are not there to fill. F never moves, so no pointer into it does.
  if (!past_count.layout || (fill == StoreFill::AtOnce && need > NFDIM)) return false;
  if (!past_count.past) {
    past_count.past = true;
    past_count.home_nfmax = NFMAX;
    NFMAX = NFDIM;
  }
  return true;
}

bool counting_past_work_array() { return past_count.past; }

int32_t run_in_core_limit() { return past_count.past ? past_count.home_nfmax : NFMAX; }

bool end_count_past_work_array() {
  const bool counted = past_count.past;
  if (counted) NFMAX = past_count.home_nfmax;
  past_count.past = false;
  return counted;
}

LayoutCount::LayoutCount() { past_count.layout = true; }

LayoutCount::~LayoutCount() {
  end_count_past_work_array();
  past_count.layout = false;
}

int64_t words_taken() {
  if (NFTOT < INT32_MAX) return NFTOT;
  return std::max<int64_t>(count_beyond_nftot, INT32_MAX);
}

void set_words_taken(int64_t value) {
  NFTOT = static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
  count_beyond_nftot = value;
}

void start_layout() {
  NFTOT = NGUARD;
  count_beyond_nftot = 0;
  NFBFCS = -1;
  NFXTRA = 0;
  out_of_core_given = false;
  last_out_of_core = 0;
  last_out_of_core_records = 0;
}

void ALLOC1(int32_t& l0, bool flag) {
  if (NXNY < 0) {
    WRTX40("Negative number of storage elements");
    WRTX40("requested (in GXMAKE ? NFUSER ?).");
    WRTX40("namfun = " + NAMFUN.str() + " namsub = " + NAMSUB.str());
    WRTX40("Please check Q1 and/or TALPEX coding.");
    error_stop(2);
  }
  if (NFTOT == NGUARD) out_of_core_given = false;

  // NFTOT beyond the INTEGER range stays at its top (such a layout cannot fit anyway) while the
  // words are still counted.
  const int64_t before = words_taken();
  if (flag) {
    l0 = NFTOT;
    set_words_taken(before + NXNY);
  } else {
    l0 = 0;
  }

  // During the body-fitted storage start, blocks beyond the in-core limit go to the geometry
  // scratch file: each gets a negative record location and begins after the records of the
  // block before it, so that blocks of any lengths never overlap on the file.
  if (flag && NFBFCS >= 1 && NFTOT > NFMAX) {
    set_words_taken(before);
    if (!out_of_core_given) {
      out_of_core_given = true;
      NFXTRA = NXNY;
      l0 = -1;
    } else {
      l0 = last_out_of_core - last_out_of_core_records;
      NFXTRA += NXNY;
    }
    last_out_of_core = l0;
    last_out_of_core_records = out_of_core_records(NXNY);
  }
}

void ALLOC2(int32_t& l1, int32_t& l2, bool flag) {
  ALLOC1(l1, flag);
  ALLOC1(l2, flag);
}

void ALLOC3(int32_t& l1, int32_t& l2, int32_t& l3, bool flag) {
  ALLOC2(l1, l2, flag);
  ALLOC1(l3, flag);
}

void ALLOC4(int32_t& l1, int32_t& l2, int32_t& l3, int32_t& l4, bool flag) {
  ALLOC2(l1, l2, flag);
  ALLOC2(l3, l4, flag);
}

void ALLOC5(int32_t& l1, int32_t& l2, int32_t& l3, int32_t& l4, int32_t& l5, bool flag) {
  ALLOC2(l1, l2, flag);
  ALLOC3(l3, l4, l5, flag);
}

void ALLOC6(int32_t& l1, int32_t& l2, int32_t& l3, int32_t& l4, int32_t& l5, int32_t& l6,
            bool flag) {
  ALLOC2(l1, l2, flag);
  ALLOC4(l3, l4, l5, l6, flag);
}

void allocate_words(int32_t& l0, int32_t words) {
  const ScopedWord<int32_t> block_length(NXNY);
  NXNY = words;
  ALLOC1(l0, true);
}

void FSHIFT(int32_t n, int32_t l) {
  // NFMAX bounds the array in use: the run set-up holds it within NFDIM, and a count past the
  // run's limit sets it to NFDIM, the end of F. A removal that would reach into the guard words would write
  // outside every block: refuse it like a lack of room.
  const int64_t new_top = static_cast<int64_t>(NFTOT) + n;
  if (new_top > NFMAX || static_cast<int64_t>(l) + n < NGUARD) {
    WRTX40("Size of F-array is not enough to insert");
    WRTX40(" the part requested form FSHIFT.");
    error_stop(1);
  }
  const int32_t count = NFTOT - l;
  if (count > 0) {
    // memmove moves the words bit for bit, in the safe direction for the overlap.
    std::memmove(&F[static_cast<int64_t>(l) + n + 1], &F[static_cast<int64_t>(l) + 1],
                 static_cast<size_t>(count) * sizeof(float));
  }
  NFTOT += n;
}

void fill_guard_words() { std::fill(&F[1], &F[NGUARD + 1], GUARD_WORD); }

bool guard_words_intact() {
  float sum = 0.0f;
  for (int k = 1; k <= NGUARD; ++k) sum += F[k];
  if (!(std::fabs(sum) <= 100000.0f)) return false;
  return static_cast<int64_t>(sum - 0.1f) == -90909;
}

int32_t in_core_limit(int32_t nfmax_setting, int32_t nx, int32_t ny, int32_t nz) {
  if (nfmax_setting < 0) {
    const int64_t wanted = -static_cast<int64_t>(nfmax_setting) +
                           static_cast<int64_t>(nx) * ny * nz;
    return static_cast<int32_t>(std::min<int64_t>(wanted, NFDIM));
  }
  return NFDIM;
}

}  // namespace braxo
