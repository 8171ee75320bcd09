// UPDATE and the guarded ratio of the tracker's common data.
#include "models/particles/tracker_common.hpp"

#include <algorithm>

#include "control/time_step_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

// Carries the current particle's state from one integration step to the next and finds stored
// fields in the work array. UPDATE has to run before a step computes new values, or the old state
// is lost. Field look-ups either check the store at each call or keep its location in TRKCOM for a
// whole pass.
void UPDATE() {
  TrackerCommon& t = TRKCOM;
  t.IXPARO = t.IXPARN;
  t.IYPARO = t.IYPARN;
  t.IZPARO = t.IZPARN;
  t.IXINTO = t.IXINT;
  t.IYINTO = t.IYINT;
  t.IZINTO = t.IZINT;
  t.XCPARO = t.XCPARN;
  t.YCPARO = t.YCPARN;
  t.ZCPARO = t.ZCPARN;
  t.UCPARO = t.UCPARN;
  t.VCPARO = t.VCPARN;
  t.WCPARO = t.WCPARN;
  t.XPPARO = t.XPPARN;
  t.YPPARO = t.YPPARN;
  t.ZPPARO = t.ZPPARN;
  t.UPPARO = t.UPPARN;
  t.VPPARO = t.VPPARN;
  t.WPPARO = t.WPPARN;
  t.ROPARO = t.ROPARN;
  t.SOLFRO = t.SOLFRN;
  t.DIPARO = t.DIPARN;
  t.TPARTO = t.TPARTN;
  t.PMASSO = t.PMASSN;
  t.velocity_advanced = false;
  if (t.PDEBUG) {
    WRTX40("UPDATE..");
    WRNR1("TIME=", TIM);
  }
}

float* whole_field_slab(int32_t n, int32_t iz) {
  if (n <= 0 || iz < 1 || iz > NZ || !LSTORD(n)) return nullptr;
  const int64_t l0 = L0WFZ(n, iz);
  return L0WF(n) > 0 && words_in_work_array(l0, NXNY) ? F + l0 : nullptr;
}

int64_t look_up_pass_field(int32_t n) {
  // Slabs start NFM words apart and the last needs only NXNY words, so this one test covers every
  // slab that pass_field_slab later reaches.
  const bool held = LSTORD(n) && L0WF(n) > 0 &&
                    words_in_work_array(L0WFZ(n, 1), int64_t{NZ - 1} * NFM + NXNY);
  // A missing store is kept as -1, not 0, so that it is not looked up again at each step.
  TRKCOM.field_store[n] = held ? L0WFZ(n, 1) : -1;
  return TRKCOM.field_store[n];
}

void forget_pass_fields() {
  // The two marks for "not looked up yet" differ: 0 for a store, -1 for blocking_fields.
  std::fill(std::begin(TRKCOM.field_store), std::end(TRKCOM.field_store), int64_t{0});
  TRKCOM.blocking_fields = -1;
}

float* phase1_density_slab() {
  if (DEN1 > 0) return LSTORD(DEN1) ? F + L0F(DEN1) : nullptr;
  // The density store of the property routing (storage code -1).
  const int32_t store = IGSH != 0 ? KRHO1H : KRHO1;
  return DEN1 == -1 && store > 0 ? F + L0F(DEN1) : nullptr;
}

void widen_range(ValueRange& range, float v) {
  range.lo = std::min(range.lo, v);
  range.hi = std::max(range.hi, v);
}

float guarded_ratio(float a, float b, float c) { return std::max(a * b / c, 1.0e-8f); }

}  // namespace braxo
