// PSICEL: the tracking pass, the step loop of one particle and its fate.
#include "models/particles/tracking_loop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "control/env/trace.hpp"
#include "util/messages/startup_trace.hpp"
#include "control/time_step_words.hpp"
#include "models/particles/cell_geometry.hpp"
#include "models/particles/gas_state.hpp"
#include "models/particles/heat_mass_transfer.hpp"
#include "models/particles/inlet_data.hpp"
#include "models/particles/interphase_sources.hpp"
#include "models/particles/marker_lines.hpp"
#include "models/particles/particle_momentum.hpp"
#include "models/particles/particle_motion.hpp"
#include "models/particles/particle_start.hpp"
#include "models/particles/start_records.hpp"
#include "models/particles/track_files.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_hook.hpp"
#include "models/particles/tracker_messages.hpp"
#include "models/particles/turbulent_dispersion.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {
namespace {

constexpr int32_t FATE_OPEN = -1;
constexpr int32_t STUCK_EXCHANGING = -2;     // stuck to a wall, still exchanging heat and mass
constexpr int32_t STAGNANT_EXCHANGING = -6;  // stagnant, still exchanging heat and mass
constexpr int32_t NO_MOVE_YET = 12345;
constexpr float SETTLED = 1.0e-6f;           // relative change of a settled particle per step

// What one track keeps besides TRKCOM.
struct Track {
  int32_t istate = 0;
  int32_t steps = 0;
  int32_t cells = 1;
  float least = 9999.0f;
  float largest = 0.0f;
  double sum = 0.0;  // summed step lengths, as the track time
  bool retry = true;
  bool removed = false;
  bool cyclic = false;  // the step crossed a cyclic join: no exchange in it
};

bool messages_due() {
  const TrackerCommon& t = TRKCOM;
  return t.GSHOW && t.GMSGFR > 0 && ISWEEP % t.GMSGFR == 0;
}

float magnitude(float a, float b, float c) { return std::sqrt(a * a + b * b + c * c); }

void set_to_gas_velocity() {
  TrackerCommon& t = TRKCOM;
  t.UCPARN = t.UCGASN;
  t.VCPARN = t.VCGASN;
  t.WCPARN = t.WCGASN;
  t.UPPARN = t.UPGASN;
  t.VPPARN = t.VPGASN;
  t.WPPARN = t.WPGASN;
}

// ---- Start of a track -----------------------------------------------------------------------

void prepare(Track& k) {
  TrackerCommon& t = TRKCOM;
  t.IP += 1;
  t.NPTOUT = 0;
  t.JTSCOU = 0;
  k = Track{};
  t.IFATE = FATE_OPEN;
  t.MVSTAT = NO_MOVE_YET;
  t.VELMAX = 1.0e-7f;
  t.PDEBUG = t.DBGON && ISWEEP >= t.DBGSWP && t.IP >= t.DBGPAR;
  t.TPART = 0.0;
  t.TCELL = 0.0;
  if (!STEADY) t.GDTMAX = std::min(t.GDTMAX, DT);
  PRETRK();
  if (messages_due()) {
    const std::string lines[] = {
        ">", recio::format_text("(A,I4)", {"TRAKON: Tracking particle ", std::abs(t.IPLAB)})};
    tracker_lines(t.LUTRK1, lines);
  }
}

// ---- The steps of a step --------------------------------------------------------------------

void cell_and_gas() {
  TrackerCommon& t = TRKCOM;
  t.JTSCOU += 1;
  UPDATE();
  CHKCYC();
  if (t.MVSTAT != 0) {
    FACECH(t.IXPARN, t.IYPARN, t.IZPARN);
    t.CELMIN = cell_transit_time();
  }
  BNDCHK();
  t.NEARWL = false;
  TWIN();
}

void first_point(const Track& k) {
  TrackerCommon& t = TRKCOM;
  if (t.GLASTS && t.JTSCOU == 1 && t.IPLAB < 0) {
    WRPLOT(0, static_cast<float>(t.TPART), t.IPLAB);
    t.IPLAB = -t.IPLAB;
    F[int64_t{t.ILOC0} + REC_LABEL] = std::fabs(F[int64_t{t.ILOC0} + REC_LABEL]);
  }
  if (t.GPTYPE == 10 && k.steps == 0) set_to_gas_velocity();
}

void speeds_and_stagnation() {
  TrackerCommon& t = TRKCOM;
  t.GVFLOW = magnitude(t.UCGASN, t.VCGASN, t.WCGASN);
  t.GVPART = magnitude(t.UCPARN, t.VCPARN, t.WCPARN);
  t.VELMAX = std::max({t.VELMAX, t.GVPART, t.GVFLOW}) + 1.0e-8f;
  t.RELVEC = std::max(magnitude(t.UCGASN - t.UCPARN, t.VCGASN - t.VCPARN, t.WCGASN - t.WCPARN),
                      1.0e-8f);
  // A particle stuck to a wall stays stuck.
  if (t.IFATE != STUCK_EXCHANGING && t.TPART > 1.0e-7f &&
      (t.GVPART + t.GVFLOW) / t.VELMAX < t.GSTAGR) {
    t.IFATE = t.GPTYPE < 40 ? 6 : STAGNANT_EXCHANGING;
  }
}

// The move; false when the track ends at once (the particle was abandoned).
bool move(Track& k) {
  TrackerCommon& t = TRKCOM;
  k.cyclic = false;
  // Particles that stagnate or stick while exchanging heat and mass are not moved.
  if (std::abs(t.IFATE) == 6 || t.IFATE == STUCK_EXCHANGING) return true;
  if (t.GTURBM) TDISPR();
  t.GDT = TRAKDT(DT, static_cast<float>(t.TPART));
  MOVPAR(t.MVSTAT);
  switch (t.MVSTAT) {
    case 1: t.IFATE = 1; break;
    case 2: t.IFATE = t.GPTYPE < 40 ? 2 : STUCK_EXCHANGING; break;
    case 7: t.IFATE = 10; break;
    case 30: t.IFATE = 9; return false;
    case 5: k.cyclic = true; break;
    default:
      if (t.GPTYPE == 10 || t.GPTYPE >= 30) {
        if (t.GTURBM && !t.NEARWL) ADDASH();
        if (t.GPTYPE == 10) {
          set_to_gas_velocity();
        } else {
          PARVEL(2);
        }
      }
      break;
  }
  return true;
}

void heat_and_mass(Track& k) {
  TrackerCommon& t = TRKCOM;
  if (t.VSOLVE) {
    PRMASS(k.istate, 2, t.MVSTAT);
    if (k.istate == 2) {
      t.IFATE = 3;
      WRFATE(3);
    }
  }
  if (t.TSOLVE) PRHEAT(k.istate, 2);
  TRKIUS(8, 5);
}

// A particle that melts or solidifies at a fixed temperature keeps its temperature and size while
// its solid fraction moves: it has not settled.
bool settled() {
  const TrackerCommon& t = TRKCOM;
  return std::fabs(t.TPARTN - t.TPARTO) <= SETTLED * std::fabs(t.TPARTO) &&
         std::fabs(t.DIPARN - t.DIPARO) <= SETTLED * std::fabs(t.DIPARO) &&
         std::fabs(t.SOLFRN - t.SOLFRO) <= SETTLED;
}

// The time and step limits. A fate already decided in this step (left, vaporised, removed from
// a wall) is kept.
void times_and_limits() {
  TrackerCommon& t = TRKCOM;
  t.TCELL += t.GDT;
  t.TPART += t.GDT;
  if (t.IFATE >= 0) return;
  // A particle that only exchanges heat and mass in place ends in a steady run once that
  // exchange has died away: nothing else would end its track.
  if (STEADY && (t.IFATE == STUCK_EXCHANGING || t.IFATE == STAGNANT_EXCHANGING) && settled()) {
    t.IFATE = -t.IFATE;
  }
  if (!STEADY && t.TPART >= DT) t.IFATE = 4;
  if ((t.GMXTIM > 0.0f && t.TPART >= t.GMXTIM) ||
      (t.GMXTIM < 0.0f && t.TCELL >= std::fabs(t.GMXTIM))) {
    t.IFATE = 5;
  }
  if (t.GMXSTP != 0 && t.JTSCOU > std::abs(t.GMXSTP)) t.IFATE = 7;
}

void event(Track& k) {
  TrackerCommon& t = TRKCOM;
  const bool gone = t.IFATE == 1 || t.IFATE == 10 || t.IFATE == 3;
  if (t.MVSTAT != 0 && t.MVSTAT < 10) {
    if (gone) {
      t.IEVENT = t.IFATE == 1 ? 1 : 2;
    } else if (t.MVSTAT == 3 || std::abs(t.IFATE) == 2) {
      t.IEVENT = 2;
    } else if (t.MVSTAT == 4 || t.MVSTAT == 6) {
      t.IEVENT = 3;
    } else if (t.MVSTAT == -1 || t.MVSTAT == 5) {
      t.IEVENT = 4;
      k.cells += 1;
    }
    TRKIUS(4, t.IEVENT);
  }
  // Transient runs drop the starts of particles that left, were removed or vaporised, in the
  // final pass of the step only: earlier passes of the step track every start again.
  if (gone && !STEADY && t.GLASTS && !k.removed) {
    remove_current_record();
    k.removed = true;
  }
}

void statistics(Track& k) {
  const TrackerCommon& t = TRKCOM;
  k.steps += 1;
  k.least = std::min(k.least, t.GDT);
  k.largest = std::max(k.largest, t.GDT);
  k.sum += t.GDT;
  TRKIUS(5, 0);
}

void output_point() {
  TrackerCommon& t = TRKCOM;
  if (!t.GLASTS || t.IFATE == 3) return;
  int32_t label = std::abs(t.IPLAB);
  // A jump across a cyclic join whose ends do not coincide begins a new line.
  if (t.MVSTAT == 5 && !t.CYCRNG) label = -label;
  t.NPTOUT += 1;
  int32_t n = t.NPTOUT;
  if (t.IFATE == 4) {
    BOOKIP();
    n = t.GOUTFR;  // the end of the time step is always written
  }
  WRPLOT(n, static_cast<float>(t.TPART), label);
}

void after_step(Track& k) {
  TrackerCommon& t = TRKCOM;
  if (t.MVSTAT == -1 || t.MVSTAT == 5) {
    t.TCELL = 0.0;
    if (t.GMXSTP <= 0) t.JTSCOU = 0;
  }
  if (t.IFATE != 3) {
    widen_range(t.RNGDIA, t.DIPARN);
    widen_range(t.RNGVEL, t.GVPART);
    widen_range(t.RNGTPA, t.TPARTN);
    widen_range(t.RNGTGA, t.TEMGAS);
    t.RNGVAP.lo = std::min(t.RNGVAP.lo, 0.0f);
    t.RNGVAP.hi = std::max(t.RNGVAP.hi, 1.05f * t.GCONGS);
  }
  if (LG[10] && k.retry && (t.IFATE == 5 || t.IFATE == 7 || t.IFATE == 9)) {
    k.retry = false;
    t.IFATE = FATE_OPEN;
  }
}

// One integration step; false when the track ends at once.
bool step(Track& k) {
  TrackerCommon& t = TRKCOM;
  cell_and_gas();
  first_point(k);
  speeds_and_stagnation();
  TRKIUS(3, 0);
  if (!move(k)) return false;
  if (!k.cyclic) {
    heat_and_mass(k);
    times_and_limits();
    // The residence field gathers the time spent in the cell the step began in.
    SOURCE(t.MVSTAT, static_cast<float>(t.TCELL));
  }
  if (t.IBONCF > 0) BOUNCE(t.IBONCF, t.MVSTAT);
  event(k);
  statistics(k);
  if (t.GKILL) {
    t.IFATE = 8;
    t.GKILL = false;
  }
  output_point();
  after_step(k);
  return true;
}

// ---- End of a track -------------------------------------------------------------------------

float mean_step(const Track& k) {
  return k.steps > 0 ? static_cast<float>(k.sum / k.steps) : -9999.9f;
}

void statistics_lines(const Track& k) {
  const TrackerCommon& t = TRKCOM;
  if (!t.PDEBUG && !messages_due()) return;
  const float mean = mean_step(k);
  const std::string lines[] = {
      "   TRAKON Statistics:",
      recio::format_text("(A,I4,A,1P,E9.2,A,I4)", {"   Tsteps  : ", k.steps, "   Average : ",
                                                   mean, "   Cell ave: ", k.steps / k.cells}),
      recio::format_text("(A,1P,E9.2,A,1P,E9.2)",
                         {"   Minimum : ", k.least, "   Maximum : ", k.largest})};
  tracker_lines(t.LUTRK1, lines);
}

void self_check_sums(const Track& k) {
  TrackerCommon& t = TRKCOM;
  if (!LG[10] || !t.GLASTS) return;
  const float mean = mean_step(k);
  t.GCHK[1] += static_cast<float>(k.sum);
  t.GCHK[2] += static_cast<float>(k.steps);
  t.GCHK[3] += mean;
  t.GCHK[4] += t.XCPARN;
  t.GCHK[5] += t.YCPARN;
  t.GCHK[6] += t.ZCPARN;
  if (STEADY || t.IFATE == 4) {
    t.GCHK[7] += t.TPARTN / 1000.0f;
    t.GCHK[8] += 1000.0f * t.DIPARN;
  }
}

void track(Track& k) {
  TrackerCommon& t = TRKCOM;
  TRKIUS(2, 0);
  FRSTCL(k.istate);
  if (k.istate != 0) {
    t.IFATE = 0;
  } else {
    while (t.IFATE < 0) {
      if (!step(k)) break;
    }
    statistics_lines(k);
    self_check_sums(k);
    TRKIUS(6, 0);
  }
  if (t.IFATE != 3) WRFATE(t.IFATE);
}

void relax_sources() {
  const TrackerCommon& t = TRKCOM;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t n : {t.NMOMX, t.NMOMY, t.NMOMZ, t.NHEAT, t.NMASS}) {
      if (n > 0 && LSTORD(n)) IZFN25(n, iz);
    }
  }
}

}  // namespace

float cell_transit_time() {
  const TrackerCommon& t = TRKCOM;
  const float u = t.GPOLAR ? t.UPPARN : t.UCPARN;
  const float v = t.GPOLAR ? t.VPPARN : t.VCPARN;
  const float w = t.GPOLAR ? t.WPPARN : t.WCPARN;
  float least = 1.0e30f;
  auto direction = [&](int f, float speed) {
    const float d = magnitude(t.FACCEN[f][0] - t.FACCEN[f + 1][0],
                              t.FACCEN[f][1] - t.FACCEN[f + 1][1],
                              t.FACCEN[f][2] - t.FACCEN[f + 1][2]);
    least = std::min(least, d / (std::fabs(speed) + 1.0e-7f));
  };
  if (NX >= 2) direction(0, u);
  if (NY >= 2) direction(2, v);
  if (NZ >= 2) direction(4, w);
  return least;
}

void WRFATE(int32_t IFATE) {
  const TrackerCommon& t = TRKCOM;
  if (TSTSWP == 12345) return;
  const int32_t label = std::abs(t.IPLAB);
  if (IFATE == 0) {
    warning_005(label);
    return;
  }
  if (IFATE < 0 || IFATE > 10) {
    internal_error_001(IFATE);
    return;
  }
  // Without a line to write nothing is composed: a pass allocates nothing.
  if (IFATE == 9 || !messages_due()) return;
  std::string text;
  switch (IFATE) {
    case 1: text = " left through boundary"; break;
    case 2: text = " stuck to wall"; break;
    case 3: text = " totally vaporised"; break;
    case 4: text = " reached end of Eulerian t/step"; break;
    case 5:
      text = recio::format_text("(A,1P,E9.2)",
                                {" timed out. Tracking time > ", std::fabs(t.GMXTIM)});
      break;
    case 6: text = " in stagnation region"; break;
    case 7:
      text = recio::format_text("(A,I5)", {" timed out. Time steps > ", std::abs(t.GMXSTP)});
      break;
    case 8: text = " killed by user"; break;
    default: text = " removed from wall surface"; break;
  }
  tracker_line(t.LUTRK1,
               recio::format_text("(A,I5,A)", {"   TRAKON: Particle ", label, text}));
}

void PSICEL() {
  TrackerCommon& t = TRKCOM;
  const bool trace = FLAG || t.DBGON;
  if (trace) BANNER(1, "psicel", 0);
  trace_startup({"in psicel isweep,gswp1=", ISWEEP, t.GSWP1});
  if (ISWEEP == t.GSWP1 && (STEADY || (t.GINJT1 <= TIM && TIM <= t.GINJT2))) {
    trace_startup({"enter partin"});
    PARTIN();
    trace_startup({"exit partin"});
  }
  t.GRADP[0] = t.GRADP[1] = t.GRADP[2] = 0.0f;
  t.FVISIT = true;
  t.drag_transfer_number = 0.0f;
  gather_boundary_patches();
  forget_pass_fields();
  forget_running_sums();
  if (t.NTRACK == 0) {
    if (trace) BANNER(2, "psicel", 0);
    return;
  }
  relax_sources();
  if (t.GPTYPE == 10 && (NX == 1 || NY == 1 || NZ == 1) && t.GMKSPC != 0.0f) {
    trace_startup({"enter orgnsr"});
    ORGNSR();
    trace_startup({"exit orgnsr"});
  }
  t.IP = 0;
  Track k;
  trace_startup({"enter tracking"});
  while (t.IP < t.NTRACK) {
    prepare(k);
    track(k);
  }
  trace_startup({"exit tracking"});
  TRKIUS(7, 0);
  if (trace) BANNER(2, "psicel", 0);
}

}  // namespace braxo
