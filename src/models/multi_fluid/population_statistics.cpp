// The population statistics of every cell after each slab iteration: the means and spreads of
// the two attribute coordinates (AVEF, AVER, RMSA, RMSO), their cross moment (RMOA) and the
// population's reaction rate (REAC); and the trigger of the population display.
//
// The sums start at TINY, not at zero, so that a cell without fluid still has a defined mean.
#include <algorithm>
#include <cmath>

#include "models/multi_fluid/multi_fluid.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "window/monitor/run_time_monitor.hpp"

namespace braxo::mfm {

namespace {

void moments() {
  float xs[NFLMAX + 1], ys[NFLMAX + 1];
  for (int32_t j = 1; j <= NFLUIDS; ++j) {
    xs[j] = coordinate(fluid_jr(j, NFLR), NFLR);
    ys[j] = coordinate(fluid_jf(j, NFLR), NFLF);
  }
  const Fields& v = fields;
  auto out = [](int32_t var, int32_t l) { return var > 0 ? F + l : nullptr; };
  float* avef = out(v.AVEF, slab.AVEF);
  float* aver = out(v.AVER, slab.AVER);
  float* rmsa = out(v.RMSA, slab.RMSA);
  float* rmso = out(v.RMSO, slab.RMSO);
  float* rmoa = out(v.RMOA, slab.RMOA);
  for (int32_t i = 1; i <= NXNY; ++i) {
    double s = TINY, sx = TINY, sy = TINY, sxx = TINY, syy = TINY, sxy = TINY;
    for (int32_t j = 1; j <= NFLUIDS; ++j) {
      const float f = F[L0FLU[j] + i];
      s += f;
      sx += xs[j] * f;
      sy += ys[j] * f;
      sxx += xs[j] * xs[j] * f;
      syy += ys[j] * ys[j] * f;
      sxy += xs[j] * ys[j] * f;
    }
    if (sy <= 0.0) continue;
    const double r = 1.0 / s;
    const double mx = r * sx, my = r * sy;
    if (avef) avef[i] = static_cast<float>(FFUIN * std::max(my, 0.0));
    if (aver) aver[i] = static_cast<float>(mx);
    if (rmsa) rmsa[i] = static_cast<float>(std::sqrt(std::fabs(r * syy - my * my)));
    if (rmso) rmso[i] = static_cast<float>(std::sqrt(std::fabs(r * sxx - mx * mx)));
    if (rmoa) rmoa[i] = static_cast<float>(std::sqrt(std::fabs(r * sxy - mx * my)));
  }
}

void reaction_field() {
  float* reac = F + L0F(fields.REAC);
  if (NFLUIDS <= 1 || stores.CHMR <= 0) {
    std::fill(reac + 1, reac + 1 + NXNY, 0.0f);
    return;
  }
  // Every fluid counts, fluid 1 too: with RATEXP = 0 it has the row's largest rate.
  const float* chmr = F + stores.CHMR;
  for (int32_t i = 1; i <= NXNY; ++i) {
    float sum = 0.0f;
    for (int32_t j = 1; j <= NFLUIDS; ++j) sum += chmr[j] * F[L0FLU[j] + i];
    reac[i] = sum;
  }
}

}  // namespace

void population_statistics() {
  if (MFPOP && NFLUIDS > 1) {
    MFMPTR();
    moments();
    // The display comes with the field print-out; without a print interval it never comes.
    if (output_sweep && ISWEEP > 1 && NTPRIN >= 1 && ISTEP % NTPRIN == 0) MONNSP();
  }
  if (fields.REAC > 0) {
    if (MFPOP) MFMPTR();
    reaction_field();
  }
}

}  // namespace braxo::mfm
