// GXMAKE, MAKE; GETONE, GETZ, GETWHF, PRN, GETCRT.
#include "control/storage_requests.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bfc/body_fitted_entries.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// A field request that would read outside its store or F, or write past the caller's array:
// the service, what is wrong and the numbers, then an error stop. Nothing has been touched.
[[gnu::cold, gnu::noinline, noreturn]] void refuse(std::string_view service, std::string_view what,
                                                   std::string_view n1, int32_t i1,
                                                   std::string_view n2, int32_t i2) {
  WRSTAR();
  WRTX40(std::string(service) + " refused: " + std::string(what));
  WRNI2(n1, i1, n2, i2);
  WRTX40("Please check the TALPEX coding.");
  // The callers have no return after a refusal, so the reads and copies that follow their checks
  // rely on this call never coming back.
  error_stop(1);
}

// F(l0+1 .. l0+count) lies within the work array.
bool within_f(int32_t l0, int64_t count) {
  // The sum is taken in 64 bits so that a large count cannot wrap round and pass. A count of 0
  // passes for an l0 from 0 up to NFDIM.
  return l0 >= 0 && static_cast<int64_t>(l0) + count <= NFDIM;
}

}  // namespace

int GXMAKE(int32_t& l0, int32_t n, std::string_view name) {
  {
    // ALLOC1 is given no length: it takes the block length from NXNY, which therefore holds n for
    // this inner scope only.
    const ScopedWord block_length(NXNY, n);
    // Added in 64 bits, so a request that takes the total past the 32-bit range still compares as
    // too large.
    const int64_t need = static_cast<int64_t>(NFTOT) + n;
    if (!room_for_store(need)) {
      FTOOSM(need, NFMAX);
      l0 = 0;  // no block past NFMAX, whatever the stop did
      return 0;
    }
    ALLOC1(l0, true);
  }
  if (DBINDX || FLAG) {
    WRLINE("debug from gxmake for variable " + std::string(FixedText<4>(name).view()));
    WRNI2("l0", l0, "number", n);
  }
  return 0;
}

int MAKE(int32_t& k) {
  if (IGR == GROUP_START && (ISC == START_STORAGE || ISC == START_SECOND_STORAGE)) {
    k = truncated_tlpx();
    return 0;
  }
  WRTX40("Please call MAKE only from sections     ");
  WRTX40("1 or 3 of Group 1 of TALPEX.            ");
  error_stop(1);
}

int GETONE(int32_t n, float& value, int32_t iy, int32_t ix) {
  NAMFUN = "GETONE";
  if (iy < 1 || iy > NY || ix < 1 || ix > NX) {
    refuse("GETONE", "cell outside the slab", "iy", iy, "ix", ix);
  }
  const int32_t l = L0F(n);
  // Cells are stored column by column with iy running fastest, counted from 1: with NY = 10, ix =
  // 3 and iy = 4 give 2 * 10 + 4 = 24, read at F[l + 24].
  const int64_t at = static_cast<int64_t>(ix - 1) * NY + iy;
  if (!within_f(l, at)) {
    refuse("GETONE", "cell outside F", "l0f", l, "cell", static_cast<int32_t>(at));
  }
  value = F[l + at];
  return 0;
}

int GETZ(int32_t n, std::span<float> array, int32_t nval) {
  NAMFUN = "GETZ  ";
  if (nval < 0 || static_cast<size_t>(nval) > array.size()) {
    refuse("GETZ", "nval beyond the array", "nval", nval, "size",
           static_cast<int32_t>(std::min<size_t>(array.size(), INT32_MAX)));
  }
  const int32_t l = L0F(n);
  if (!within_f(l, nval)) {
    refuse("GETZ", "values outside F", "l0f", l, "nval", nval);
  }
  std::copy_n(&F[l + 1], nval, array.begin());
  return 0;
}

int GETWHF(int32_t n, std::span<float> array, int32_t ndim) {
  if (IXL < 0) return 0;
  const int32_t nx = std::max(NX, 0);
  const int32_t ny = std::max(NY, 0);
  // With ndim smaller than ny, each column would overwrite the tail of the one before it in the
  // caller's array.
  if (ndim < ny) {
    refuse("GETWHF", "ndim below ny", "ndim", ndim, "ny", ny);
  }
  // The last column needs only its ny values, not a full ndim: nx = 3, ny = 4 and ndim = 10 need 2
  // * 10 + 4 = 24 words, not 30.
  const int64_t needed = nx == 0 ? 0 : static_cast<int64_t>(nx - 1) * ndim + ny;
  if (static_cast<uint64_t>(needed) > array.size()) {
    refuse("GETWHF", "array too small", "ndim", ndim, "nx", nx);
  }
  const int32_t l = L0F(n);
  if (!within_f(l, static_cast<int64_t>(nx) * ny)) {
    refuse("GETWHF", "slab outside F", "l0f", l, "nx*ny", nx * ny);
  }
  // The columns lie ny apart in F but ndim apart in the array; the ndim - ny words after each
  // column keep what the caller had there.
  for (int32_t ix = 1; ix <= nx; ++ix) {
    const float* column = &F[l + (ix - 1) * ny + 1];
    std::copy_n(column, ny, array.begin() + static_cast<int64_t>(ix - 1) * ndim);
  }
  return 0;
}

int PRN(std::string_view title, int32_t n) {
  if (IXL < 0) return 0;
  NAMFUN = "PRN   ";
  PRSLBT(L0F(n), title);
  return 0;
}

int GETCRT() {
  BCARTC(1);
  if (!ONEPHS) BCARTC(2);
  return 0;
}

}  // namespace braxo
