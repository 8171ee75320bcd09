// Residual-controlled save and restart RSTRCT.
#include "rundata/input/residual_restart.hpp"

#include <algorithm>
#include <cmath>

#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/fieldfile/restart_reader.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {

namespace {

// Resets the settings first, so a run without an RSTRBEGIN block keeps NTES, NSWP and IFSW at 0
// and start_of_sweep does nothing.
void read_settings(RestartTrials& t) {
  t = RestartTrials{};
  t.IPHL = NPHI;
  int32_t status = 0;
  Q1FIND("RSTRBEGIN", status);
  if (status != 0) return;
  for (Q1LINE("RSTREND", status); status == 0; Q1LINE("RSTREND", status)) {
    bool converted = true;
    if (WRDEQ(1, "NTES")) t.NTES = WRDINT(2), converted = WRDERR() == 0;
    if (WRDEQ(1, "NSWP")) t.NSWP = WRDINT(2), converted = WRDERR() == 0;
    if (WRDEQ(1, "IFSW")) t.IFSW = WRDINT(2), converted = WRDERR() == 0;
    if (WRDEQ(1, "IPHF")) t.IPHF = WRDINT(2), converted = WRDERR() == 0;
    if (WRDEQ(1, "IPHL")) t.IPHL = WRDINT(2), converted = WRDERR() == 0;
    if (WRDEQ(1, "RLXF")) t.RLXF = WRDREA(2), converted = WRDERR() == 0;
    if (!converted) WRTX40("ERROR READING DATA FROM Q1.");
  }
  WRNI3("NTES", t.NTES, "NSWP", t.NSWP, "IFSW", t.IFSW);
  WRNI2("IPHF", t.IPHF, "IPHL", t.IPHL);
  WRNR1("RLXF", t.RLXF);

  // The variable range must lie within the run's variables, and the trials must be countable.
  const int32_t nphi = std::min(NPHI, MAX_NPHI);
  // Keeps the loops over IPHF..IPHL inside the per-variable arrays; a range with IPHF above IPHL
  // stays as it is and makes those loops empty.
  if (t.IPHF < 1 || t.IPHL > nphi) {
    t.IPHF = std::max(t.IPHF, 1);
    t.IPHL = std::min(t.IPHL, nphi);
    WRTX40("RSTR: IPHF..IPHL limited to 1..NPHI");
  }
  // Written as a negation so that a NaN RLXF is refused too; RLXF must be positive because it is
  // later raised to a negative power.
  if (t.NTES < 0 || t.NSWP < 0 || !(t.RLXF > 0.0f)) {
    WRTX40("RSTR: NTES, NSWP or RLXF not usable,");
    WRTX40("so no trials are made");
    t.NTES = 0;
  }
}

// The residual sum of the solved variables among IPHF..IPHL; a stored variable that is not
// solved has no entry in the residual table.
float residual_sum(const RestartTrials& t) {
  float sum = 0.0f;
  for (int32_t n = t.IPHF; n <= t.IPHL; ++n) {
    if (LSTORD(n) && LSOLVD(n)) sum += PARAB ? STRSOF(n) : TTRSOF(n);
  }
  return sum;
}

void start_of_sweep(RestartTrials& t) {
  // The NSWP test also keeps the remainder below from dividing by zero.
  if (t.IFSW == 0 || t.NTES == 0 || t.NSWP == 0) return;
  const int32_t offset = ISWEEP - t.IFSW;
  // With IFSW=10, NSWP=5 and NTES=3 it acts at sweeps 10, 15, 20 and 25: the save, then the end of
  // each trial.
  if (offset < 0 || offset > t.NSWP * t.NTES || offset % t.NSWP != 0) return;

  const float sum = residual_sum(t);
  if (offset == 0) {
    DUMP();
    t.best = 0;
    t.best_sum = sum;
    return;
  }
  const int32_t k = offset / t.NSWP;  // the trial that has just ended
  RSTXPT();
  // The strict comparison keeps the earlier trial on a tie, and a trial whose sum is NaN is never
  // chosen.
  if (sum < t.best_sum) {
    t.best = k;
    t.best_sum = sum;
  }
  // The factors accumulate in DTFALS, so after the last trial it stands at RLXF to the power
  // NTES-1. With RLXF=0.5, NTES=3 and best=1, the factor 0.5^-2 = 4 turns 0.25 back into 1.
  const float factor =
      k < t.NTES ? t.RLXF : std::pow(t.RLXF, static_cast<float>(t.best - t.NTES));
  for (int32_t n = t.IPHF; n <= t.IPHL; ++n) {
    if (LSTORD(n)) DTFALS[n] *= factor;
  }
}

}  // namespace

void RSTRCT() {
  if (IGR == GROUP_START && ISC == START_STORAGE) read_settings(restart_trials);
  if (IGR == GROUP_STAGES && ISC == STAGE_SWEEP_START) start_of_sweep(restart_trials);
}

}  // namespace braxo
