// Time-step repetition: GXRSET. At the start of each time step the domain mean of a monitored
// field is compared with the mean accepted at the step before; a change outside the band
// RSG(10)..RSG(11) sets a new DT and brings back the fields saved at the last accepted step.
#include <cmath>

#include "control/time_step_words.hpp"
#include "models/patches/patch_models.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/dump_control.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/patch_range_sums.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// Per run: the run's first call sets up and accepts, whatever its step, so that a restart or
// the next run of a multi-run never restores fields that were not saved in it.
struct RepetitionWords {
  bool first = true;
  float dtref = 0.0f;
  float fldlst = 0.0f;
};
RepetitionWords w;
const PerRun per_run{w};

// The mean of the monitored field over the domain, every slab read through its location.
float domain_mean() {
  const int32_t v = ISG[10];
  float total = 0.0f;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    float s = 0.0f;
    FN81(s, LNEGZ(v, iz));
    total += s;
  }
  return total / (static_cast<float>(NX) * static_cast<float>(NY) * static_cast<float>(NZ));
}

}  // namespace

void reset_time_step_repetition() { w = RepetitionWords{}; }

void GXRSET() {
  NAMSUB = "GXRSET";
  const float fldnew = domain_mean();
  bool accept = ISTEP < 2;
  if (w.first) {
    w.first = false;
    w.dtref = DT;
    w.fldlst = fldnew;
    accept = true;
  }
  const float change = std::fabs(fldnew) - std::fabs(w.fldlst);
  accept = accept || (RSG[10] <= change && change <= RSG[11]);
  if (accept) {
    w.fldlst = fldnew;
    FLDSAV(1);
  } else {
    DT = RSG[11] * w.dtref * RSG[12] / std::fabs(TINY + change);
    recio::write_list(LUPRT, {"GXRSET requires time-step repetition"});
    WRNI1("istep", ISTEP - 1);
    WRNR3("time", TIM, "old DT", w.dtref, "new DT", DT);
    WRNR2("fldlst", w.fldlst, "fldnew", fldnew);
    w.dtref = DT;
    FLDSAV(2);
  }
  NAMSUB = "gxrset";
}

}  // namespace braxo
