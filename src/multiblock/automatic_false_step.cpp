// AUTDTS: the false time step of a variable from the equation just solved.
#include <algorithm>
#include <cmath>

#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "multiblock/velocity_pressure_updates.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

void AUTDTS(int32_t n, bool both) {
  if (n == ILTLS) return;
  const bool first = ONEPHS || LTPHS1(n);
  const float rho = first ? RHO1 : RHO2;
  const int32_t fraction = ONEPHS ? 0 : IPHUN[first ? stdvar::R1 : stdvar::R2];
  const int32_t residual_of = ONEPHS ? stdvar::P1 : first ? stdvar::R1 : stdvar::R2;
  const int32_t k = ISOLF(residual_of);
  const float r = k > 0 && L0TTRS > 0 ? F[int64_t{L0TTRS} + k] : 0.0f;
  const int32_t phi = IPHUN[n];
  double m = 0.0, e = 0.0, s = 0.0;
  int64_t count = 0;
  for_grid_cells([&](int32_t ix, int32_t iy, int32_t iz, int32_t l, int64_t w) {
    if (LWSLD(l)) return;
    ++count;
    const float alpha = fraction > 0 ? F[fraction + w] : 1.0f;
    m += double{CELVOL(ix, iy, iz, l)} * alpha * rho;
    const float su = F[int64_t{K3SU} + l], diag = F[int64_t{DIAG} + l];
    // The value the equation alone would give the cell; a cell without a diagonal has none.
    const float alone = diag != 0.0f ? su / diag : 0.0f;
    e += std::fabs(word_or_zero(phi, w) - alone);
    s += std::fabs(su);
  });
  // Without a fluid cell there is no mass to measure the step by: the step stays.
  if (count == 0) return;
  e /= static_cast<double>(count);
  const double dt = std::fabs(mb_false_step_factor) * std::min(e * m / (TINY + s), m / (TINY + r));
  DTFALS[n] = static_cast<float>(dt);
  if (both) DTFALS[n - 1] = static_cast<float>(dt);
}

}  // namespace braxo
