// A time step's record of a residual, and whether it has stopped changing.
#include "assembly/residual_record.hpp"

#include <cmath>
#include <limits>

namespace braxo {
namespace {

BucketRecord<2>::Sums entry(float residual) {
  const double y = std::log(std::max(residual, std::numeric_limits<float>::min()));
  return {y, y * y};
}

}  // namespace

void ResidualRecord::add(float residual) { record_.add(entry(residual)); }

void ResidualRecord::replace_last(float residual) { record_.replace_last(entry(residual)); }

bool ResidualRecord::stopped_changing() const {
  const int32_t window = judged_window(record_.entries());
  if (window == 0) return false;
  const BucketRecord<2>::Halves h = record_.last_halves(window);
  if (h.later_count == 0 || h.earlier_count == 0) return false;
  const double mean_later = h.later[0] / h.later_count;
  const double mean_earlier = h.earlier[0] / h.earlier_count;
  // Each half's sum of squares about its own mean: the scatter, without the shift between them.
  const double spread = std::max(0.0, h.later[1] - h.later_count * mean_later * mean_later) +
                        std::max(0.0, h.earlier[1] - h.earlier_count * mean_earlier * mean_earlier);
  const double scatter = std::sqrt(spread / (h.later_count + h.earlier_count));
  // A float carries its residual to FLT_EPSILON of itself: so much of its logarithm is no change.
  return std::fabs(mean_later - mean_earlier) <= scatter + std::numeric_limits<float>::epsilon();
}

}  // namespace braxo
