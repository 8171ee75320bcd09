// A time step's own record of each variable's residual, and the one question the sweep test asks
// of it: has the residual stopped changing?
//
// The record keeps the logarithm of the residual of every sweep of the step (in the variable's
// own units, not over its reference: a reference that SELREF forms from the same flows falls with
// the residual, so that a ratio can hold still while the field still converges). It is kept in
// at most RECORD_BUCKETS buckets of equal length (BucketRecord); when they are full, neighbours
// are merged and the length doubles, so that a record of any length costs the same few words and
// still gives the sums of any run of whole buckets exactly.
//
// A residual has stopped changing when, over the last half of the step's sweeps, the mean of its
// logarithm over the later half of that window lies within the scatter of the sweeps about their
// means of the earlier: what trend there is moves it by less than it jitters. A residual that
// falls or rises steadily has not stopped, however slowly, provided it does so beyond its
// scatter; one that holds still, repeats itself or swings about a level has. The window is the
// last half of the record, so that the start of a step (sweeps from initial values, or from the
// fields of the step before) never decides it, and it holds at least MIN_WINDOW sweeps.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace braxo {

// The fewest sweeps the window holds: each of its halves then has six, so that the difference of
// their means is known to within about 0.6 of the scatter (sqrt(4/12)); fewer cannot tell a trend
// from jitter. A stall is thus judged from the step's 2 * MIN_WINDOW-th recorded sweep on.
inline constexpr int32_t MIN_WINDOW = 12;
inline constexpr int32_t RECORD_BUCKETS = 64;

// K sums a sweep, kept in buckets of equal length that merge pairwise when they are full.
template <int K>
class BucketRecord {
 public:
  using Sums = std::array<double, K>;
  // The sums over the whole buckets that hold the last `wanted` entries (or all there are), split
  // into an earlier and a later half of about equal counts.
  struct Halves {
    Sums earlier{}, later{};
    int32_t earlier_count = 0, later_count = 0;
  };

  void add(const Sums& v) {
    if (used_ == 0 || buckets_[used_ - 1].count == length_) {
      if (used_ == RECORD_BUCKETS) merge();
      ++used_;
    }
    Bucket& last = buckets_[used_ - 1];
    ++last.count;
    for (int k = 0; k < K; ++k) last.sums[k] += v[k];
    last_ = v;
    ++entries_;
  }
  // The last entry taken again with new sums.
  void replace_last(const Sums& v) {
    if (used_ == 0) {
      add(v);
      return;
    }
    Bucket& last = buckets_[used_ - 1];
    for (int k = 0; k < K; ++k) last.sums[k] += v[k] - last_[k];
    last_ = v;
  }
  int32_t entries() const { return entries_; }

  Halves last_halves(int32_t wanted) const {
    Halves h;
    int32_t b = used_ - 1;
    auto take = [&](Sums& half, int32_t& count, int32_t want) {
      while (b >= 0 && count < want) {
        count += buckets_[b].count;
        for (int k = 0; k < K; ++k) half[k] += buckets_[b].sums[k];
        --b;
      }
    };
    take(h.later, h.later_count, wanted / 2);
    take(h.earlier, h.earlier_count, wanted - h.later_count);
    return h;
  }

 private:
  struct Bucket {
    int32_t count = 0;
    Sums sums{};
  };
  void merge() {
    for (int32_t b = 0; b < RECORD_BUCKETS / 2; ++b) {
      Bucket merged;
      merged.count = buckets_[2 * b].count + buckets_[2 * b + 1].count;
      for (int k = 0; k < K; ++k) merged.sums[k] = buckets_[2 * b].sums[k] + buckets_[2 * b + 1].sums[k];
      buckets_[b] = merged;
    }
    std::fill(buckets_ + RECORD_BUCKETS / 2, buckets_ + RECORD_BUCKETS, Bucket{});
    used_ = RECORD_BUCKETS / 2;
    length_ *= 2;
  }
  Bucket buckets_[RECORD_BUCKETS];
  int32_t used_ = 0;    // buckets in use, the last possibly not full
  int32_t length_ = 1;  // entries a full bucket holds
  int32_t entries_ = 0;
  Sums last_{};
};

// The window a record is judged over: the last half of its entries, at least MIN_WINDOW of them;
// 0 while it holds fewer than 2 * MIN_WINDOW.
inline int32_t judged_window(int32_t entries) {
  return entries < 2 * MIN_WINDOW ? 0 : std::max(MIN_WINDOW, entries / 2);
}

class ResidualRecord {
 public:
  // Starts the record afresh (a new time step).
  void clear() { *this = ResidualRecord{}; }
  // The residual of the next sweep (0 is taken at the smallest normal value: a field exact to
  // the last bit stays there, without a trend).
  void add(float residual);
  // The residual of the last sweep recorded, taken again (a variable judged once in each domain's
  // pass: the last pass's residual is the whole field's).
  void replace_last(float residual);
  // Sweeps recorded.
  int32_t sweeps() const { return record_.entries(); }
  // Whether the residual has stopped changing (above); false while the record holds fewer than
  // 2 * MIN_WINDOW sweeps.
  bool stopped_changing() const;

 private:
  BucketRecord<2> record_;  // the logarithm and its square
};

}  // namespace braxo
