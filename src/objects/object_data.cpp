// Look-ups in the object data that VRBBOX leaves.
#include "objects/object_data.hpp"

#include <cmath>

#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"

namespace braxo {

// Truncation takes the integer part, so 3.7 gives object 3. The size test comes before the cast
// because a float outside the int32 range has no defined conversion; a NaN fails it too and gives
// 0.
int32_t object_of_patch(int32_t ip) {
  if (L0MSKX <= 0 || ip < 1 || ip > NUMPAT) return 0;
  const float w = F[int64_t{L0MSKX} + ip];
  const int32_t k = std::fabs(w) < 2.0e9f ? static_cast<int32_t>(w) : 0;
  return k >= 1 && k <= NVROBJ ? k : 0;
}

int32_t patch_of_object(int32_t k) {
  if (k < 1 || k > NVROBJ || L0VRIN <= 0) return 0;
  const int32_t ip = static_cast<int32_t>(std::lround(VRINFO(k, 1)));
  return ip >= 1 && ip <= NUMPAT ? ip : 0;
}

int32_t facetdat_number(int32_t k) {
  if (k < 1 || k > NVROBJ || L0VRLM <= 0) return 0;
  const float w = std::fabs(VRLIMS(k, 1));
  return w < 2.0e9f ? static_cast<int32_t>(std::lround(w)) : 0;
}

int32_t facet_block(int32_t k) {
  if (k < 1 || k > NVROBJ || static_cast<size_t>(k) >= object_found.size() ||
      !object_found[static_cast<size_t>(k)])
    return 0;
  // With NFMAX 1000 and k 2, word 999 holds the offset; 300 there gives 700, so the first frame
  // header starts at F(701).
  const int32_t offset = word_int(int64_t{NFMAX} - k + 1);
  return offset > 0 ? NFMAX - offset : 0;
}

// Steps over whole frames, each taken to be as long as the first. With 6 facets a frame is 80
// words, so the facets of frame 2 start after b + 88.
int32_t frame_facets(int32_t k, int32_t f) {
  const int32_t b = facet_block(k);
  if (b == 0) return 0;
  const int64_t frame = int64_t{FACET_WORDS} * object_facet_count(k) + FRAME_HEADER_WORDS;
  return static_cast<int32_t>(b + frame * (f - 1) + FRAME_HEADER_WORDS);
}

int32_t object_facet_count(int32_t k) {
  const int32_t b = facet_block(k);
  return b == 0 ? 0 : word_nint(int64_t{b} + 1);
}

int32_t object_orientation(int32_t k) {
  const int32_t b = facet_block(k);
  return b == 0 ? 0 : word_nint(int64_t{b} + FRAME_HEADER_WORDS);
}

int32_t object_frames(int32_t k) {
  if (k < 1 || static_cast<size_t>(k) >= LIMBL0.size() || LIMBL0[static_cast<size_t>(k)] <= 0)
    return 1;
  return word_nint(int64_t{LIMBL0[static_cast<size_t>(k)]} + 2);
}

// With no objects, zero locations and empty vectors, the look-ups above fail their range tests and
// do not read F at locations left from an earlier layout.
void clear_object_data() {
  NVROBJ = 0;
  L0VRIN = L0VRLM = L0MSKX = L0DMPT = L0FGBX = 0;
  LIMBL0.clear();
  object_found.clear();
  object_facetdat.clear();
  facetdat_lines = -1;
  facetdat_ended_early = false;
  for (int32_t n = 0; n <= MAX_NORMAL_OBJECT; ++n) NORML0[n] = CNRML0[n] = 0;
  LIMNAM.clear();
  for (int32_t d = 0; d <= MAX_DOMAINS; ++d) L0CLVR[d] = L0CLIM[d] = 0;
  LLIMBS = false;
}

}  // namespace braxo
