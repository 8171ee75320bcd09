// The vector steps of CRJLUN's iteration over one run of contiguous cells of the sweep: the trial
// increment, the search directions, the update, and the inner products and residual sums.
//
// The sums are kept in eight lanes of double precision, cell i of a run adding to lane i mod 8,
// and the lanes are added in a fixed order at the end: the same cells give the same sums on every
// processor, and no single chain of additions holds up the loop. A cell at which |MQDIR|, |RESOLD|
// or |QDIR| exceeds 1.0E18 stays out of the inner products. Every pointer points at the run's
// first cell; no store written shares words with another store of the same call.
#pragma once

#include <cstdint>

namespace braxo {

struct LaneSums {
  double a[8] = {}, b[8] = {};
  double total_a() const { return ((a[0] + a[1]) + (a[2] + a[3])) + ((a[4] + a[5]) + (a[6] + a[7])); }
  double total_b() const { return ((b[0] + b[1]) + (b[2] + b[3])) + ((b[4] + b[5]) + (b[6] + b[7])); }
};

// x += z.
void cr_trial_increment(float* x, const float* z, int32_t n);
// a += (r - rold)*mq, b += q*mq (the previous directions' products).
void cr_beta_sums(LaneSums& s, const float* r, const float* rold, const float* mq, const float* q, int32_t n);
// p = z - beta*p; q = (r - rold) - beta*q.
void cr_directions(float* p, float* q, const float* z, const float* r, const float* rold, float beta, int32_t n);
// a += rold*mq, b += q*mq.
void cr_alpha_sums(LaneSums& s, const float* rold, const float* mq, const float* q, int32_t n);
// The step along p from the trial x: x' = x - z + alpha*p; r = rold + alpha*q; z = z + alpha*mq,
// the preconditioned new residual (z the image of rold, mq of q, the preconditioner linear); then
// the next trial x, x = x' + z, and x' into the words of rold, whose values are used up; a += |x'|,
// b += |r|.
void cr_update(LaneSums& s, float* x, float* r, float* z, const float* p, float* rold_then_x, const float* q,
               const float* mq, float alpha, int32_t n);

}  // namespace braxo
