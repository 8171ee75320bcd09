// One patch over the whole current slab with COVAL entries, laid out in F from `area` on: the
// patch record, the COVAL table of every variable (entries of the patch, or none) and the words
// a group-13 call reads (CURPAT, IREG, the cell range).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"

namespace braxo::testing_support {

struct Coval {
  int32_t v;
  float co, val;
};

inline void one_patch_with_covals(const char* name, float type, const std::vector<Coval>& entries,
                                  int32_t area) {
  I0PAT = area;
  NUMPAT = 1;
  NAMPAT[1] = name;
  patch_word(1, 1) = 1.0f;
  patch_word(1, 2) = type;
  const float extent[8] = {1, static_cast<float>(NX), 1, static_cast<float>(NY), 1, 1, 1, 1};
  for (int k = 0; k < 8; ++k) patch_word(1, 3 + k) = extent[k];
  int32_t q = area + 10;
  std::fill(std::begin(I0PHCL), std::end(I0PHCL), 0);
  for (int32_t v = 1; v <= NPHI; ++v) {
    I0PHCV[v] = q;
    for (const Coval& e : entries) {
      if (e.v != v) continue;
      F[q + 1] = 1.0f;
      F[q + 2] = e.co;
      F[q + 3] = e.val;
      F[q + 4] = 0.0f;
      q += 4;
      I0PHCL[v] += 4;
    }
  }
  NPATCV = q - area;
  for (int32_t v = 1; v <= NPHI; ++v)
    if (I0PHCL[v] == 0) I0PHCV[v] = I0PAT + NPATCV;
  CURPAT = name;
  IREG = 1;
  IXF = IYF = 1;
  IXL = NX;
  IYL = NY;
}

}  // namespace braxo::testing_support
