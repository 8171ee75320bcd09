// A walk over the interface links of link set 1: every record, read without the velocity
// adjustment (as for variable 1), handed to the caller's step as o[1..13] (parent domain,
// opposite face, parent IX IY IZ, embedded domain, face, fine IX, IY, IZ first and last).
#pragma once

#include <cstdint>

#include "finegrid/fine_grid_links_standin.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

template <class Step>
void for_each_link(Step&& step) {
  const int32_t l0 = L0STLN[1];
  if (l0 == 0) return;
  const int32_t count = word_nint(int64_t{l0} + 1), length = word_nint(int64_t{l0} + 2);
  int32_t o[14];
  for (int32_t r = 1; r <= count; ++r) {
    GETSTF(l0 + 2 + length * (r - 1), o, 1);
    step(static_cast<const int32_t(&)[14]>(o));
  }
}

// Every cell of a link's fine patch, IZ outermost and IY innermost: step(ix, iy, iz).
template <class Step>
void for_each_patch_cell(const int32_t (&o)[14], Step&& step) {
  for (int32_t iz = o[12]; iz <= o[13]; ++iz)
    for (int32_t ix = o[8]; ix <= o[9]; ++ix)
      for (int32_t iy = o[10]; iy <= o[11]; ++iy) step(ix, iy, iz);
}

}  // namespace braxo
