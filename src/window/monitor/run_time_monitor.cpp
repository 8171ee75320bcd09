// The monitor cycle: the check at the start of the run, the set-up, the updates that store the
// curve points, the end of the run and the poll.
#include "window/monitor/run_time_monitor.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assembly/sweep_verdicts.hpp"
#include "control/env/settings_files.hpp"
#include "models/multi_fluid/multi_fluid_words.hpp"
#include "control/env/settings_ini.hpp"
#include "control/main_loop_words.hpp"
#include "control/print_control.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/value_checks.hpp"
#include "window/console/boxes.hpp"
#include "window/console/graphics_devices.hpp"
#include "window/console/keys.hpp"
#include "window/console/world_coordinates.hpp"
#include "window/console/world_drawing.hpp"
#include "window/monitor/monitor_files.hpp"
#include "window/monitor/monitor_picture.hpp"
#include "window/monitor/monitor_state.hpp"

namespace braxo {

namespace {

MonitorState& m = monitor;

// The curve point of the sample at or before sweep i: the first five sweeps each have one, then
// every ksamp-th sweep.
int32_t sampled_point(int32_t i, int32_t ksamp) { return std::min(i, (i - 5) / ksamp + 5); }

bool table_variable(int32_t v) {
  if (IPRN[v] % 11 != 0) return false;
  return !(CCM && v >= 3 && v <= 8);
}

void read_switch(std::string_view key, bool& value) {
  float r = 0.0f;
  int32_t i = 0;
  std::string text;
  INIRD(3, "[Monitor]", key, r, i, value, text);
}

// Group 1 section 1: is there anything to show?
void check_run() {
  if (TSTSWP == 12345) TSTSWP = 10001;
  m.finished = true;
  m.NTAB = 0;
  for (int32_t k = 1; k <= NSTO; ++k)
    if (table_variable(NSTVAR(k))) ++m.NTAB;
  if (m.NTAB == 0 || (!PARAB && LSWEEP <= FSWEEP)) {
    WRTXU6("Message from graphic monitor:");
    WRTXU6("Output of spot values and residuals not");
    WRTXU6("activated, or lsweep.le.fsweep.");
    TSTSWP = 1;
    return;
  }
  m.update_section = PARAB ? 5 : 6;
}

// Section 1 of group 19 at the first time step.
void set_up() {
  m.finished = false;
  m.sweep = false;
  m.time = true;
  m.zplanes = false;
  m.figures = false;
  m.pause = false;
  m.spinner = NFTOT >= 100000;
  m.ended = false;
  read_switch("Sweep", m.sweep);
  read_switch("Zplanes", m.zplanes);
  read_switch("Time", m.time);
  read_switch("Figures", m.figures);
  read_switch("Pause", m.pause);
  read_switch("Spinner", m.spinner);
  m.redraw = true;
  m.interrupt = false;
  m.picture_not_written = m.settings_not_written = false;
  m.pass_counter = 0;
  m.total_points = 10;
  m.current_point = 1;
  const int32_t n = PARAB ? LITHYD : LSWEEP - FSWEEP + 1;
  m.KSAMP = monitor_sample_interval(n, m.NTAB, TSTSWP);
  GRSTRT(prefix_settings.VDUNAM.view(), false, 0);
  SETXFM(0, 4096, 0, 3120, 0.0f, 1.0f, 0.0f, 1.0f);
  MONFRM(m.KSAMP, m.sweep, m.zplanes, m.time);
  MONTIM(1, 0.0f);
  if (SELREF && RESFAC == 0.0f) RESFAC = 0.001f;
  m.dump_letters[0] = 'p';
  m.dump_letters[1] = 'x';
  MONFRM(m.KSAMP, m.sweep, m.zplanes, m.time);
  if (ISWEEP < LSWEEP) MONWRT();
}

int32_t passes_per_drawing() {
  int32_t npass = LSOLVD(stdvar::P1) ? 1 : 0;
  const int32_t last = ISWEEP >= ISWC1 ? NPHI : IVARNM("EP");
  for (int32_t v = 3; v <= last; ++v)
    if (LSTORD(v) && LSWHF(v)) ++npass;
  return std::max(npass, 1);
}

// The spot value of variable v at the monitor cell of the current slab.
float spot_value(int32_t v) {
  const int32_t ix = std::clamp(IXMON, 1, std::max(NX, 1));
  const int32_t iy = std::clamp(IYMON, 1, std::max(NY, 1));
  const int64_t cell = iy + static_cast<int64_t>(ix - 1) * NY;
  float value = F[L0F(v) + cell];
  if (!CARTES && IURPRN != 0 && KXYR > 0) {
    const float r = F[KXYR + cell];
    value *= std::pow(r, static_cast<float>(IURPRN));
  }
  return value;
}

void store_point() {
  int32_t i = 0, n = 0;
  bool last = false;
  if (PARAB) {
    i = ITHYD;
    n = LITHYD;
    last = i == n;
  } else {
    i = ISWEEP - FSWEEP + 1;
    n = LSWEEP - FSWEEP + 1;
    // A run that converges moves its sweep counter on to LSWEEP for its last sweep.
    last = i == n || last_sweep_of_step();
  }
  if (last) m.redraw = true;
  // The last sweep always ends the curves: between samples it takes the point of the sample
  // before it, so that the picture ends on the values the run ends with.
  const int32_t p = last ? sampled_point(i, m.KSAMP) : monitor_point(i, m.KSAMP);
  if (p < 1) return;
  const int32_t total = monitor_total_points(n, m.KSAMP);
  // A point beyond the histories (the sweep count raised during the run) is dropped.
  if ((p + 4) * m.NTAB > MONITOR_HISTORY) return;
  std::vector<int32_t> vars;
  vars.reserve(static_cast<std::size_t>(m.NTAB));
  for (int32_t k = 1; k <= NSTO && static_cast<int32_t>(vars.size()) < m.NTAB; ++k)
    if (table_variable(NSTVAR(k))) vars.push_back(NSTVAR(k));
  const int32_t ntab = static_cast<int32_t>(vars.size());
  if (PARAB || IZSTEP == (m.MONDOM ? NZ : IZMON)) {
    for (int32_t k = 1; k <= ntab; ++k) {
      const int32_t v = vars[static_cast<std::size_t>(k - 1)];
      float value = 0.0f;
      if (!m.MONDOM) {
        value = spot_value(v);
      } else {
        HILOVR(v);
        value = hilovr_highest;
      }
      MONVAL[monitor_word(p, k)] = value;
    }
  }
  if (!(PARAB || IZSTEP == NZ)) return;
  for (int32_t k = 1; k <= ntab; ++k) {
    const int32_t v = vars[static_cast<std::size_t>(k - 1)];
    float value = 0.0f;
    if (PARAB) {
      value = STRSOF(v);
    } else if (!m.MONDOM) {
      // The residual ratio itself, as the sweep test and the printed tables give it, also when
      // the solver chooses the references (SELREF): scaled by RESFAC it would read as a
      // per cent that no print-out of the run shows.
      value = ISOLF(v) == 0 ? 1.0E-20f : TTRSOF(v);
    } else {
      HILOVR(v);
      value = hilovr_lowest;
    }
    MONRES[monitor_word(p, k)] = value;
  }
  const bool first_point = PARAB ? ITHYD == 1 : ISWEEP == FSWEEP;
  if (first_point) {
    for (int32_t k = 1; k <= ntab; ++k) {
      m.redraw = true;
      m.finished = false;
      MONNAM[k] = NAME[vars[static_cast<std::size_t>(k - 1)]].view();
      const float start[4] = {1.0E20f, -1.0E20f, 1.0E20f, -1.0E20f};
      for (int32_t q = -3; q <= 0; ++q) MONVAL[monitor_word(q, k)] = start[q + 3];
      if (m.MONDOM) {
        for (int32_t q = -3; q <= 0; ++q) MONRES[monitor_word(q, k)] = start[q + 3];
      } else {
        // Ratios from 1 (log 0) upwards: the sweep test's cut-off is the plot's lower edge.
        MONRES[monitor_word(-1, k)] = 1.0f;
        MONRES[monitor_word(0, k)] = 1.0f;
        MONRES[monitor_word(-3, k)] = 0.0f;
        MONRES[monitor_word(-2, k)] = 0.0f;
      }
    }
  }
  if (++m.pass_counter == m.NPASS) {
    m.total_points = total;
    m.current_point = p;
    MONDRW(m.total_points, m.current_point, m.NTAB, m.redraw, m.figures);
    m.pass_counter = 0;
  }
  m.redraw = m.finished;
}

void update() {
  if (PARAB && IZSTEP > 1 && !(IZMON > 0 && IZSTEP % IZMON == 0)) return;
  m.NPASS = passes_per_drawing();
  MONCNT(1, m.sweep, m.zplanes, m.time);
  if (m.interrupt && !m.finished) {
    MONTIM(2, 0.0f);
    m.redraw = true;
    m.interrupt = false;
    monitor_panel();
    MONPNT();
    MONTIM(3, 0.0f);
  }
  store_point();
  monitor_poll();
}

// The picture as gxmoni.gif.
void save_picture() {
  if (IMGFIL("gxmoni.gif", 10) == IMAGE_NOT_WRITTEN)
    monitor_file_not_written(m.picture_not_written, "gxmoni.gif",
                             "the monitor's picture is not saved");
}

// The run's last picture: its curves end on the ratios the run ends by, those of its last
// residual table (the sweep in which the test held, not the residuals its last solution left),
// and span the frame over the sweeps the run took, not those LSWEEP allowed.
void end_on_the_last_table() {
  if (!m.MONDOM && !PARAB) {
    int32_t k = 0;
    for (int32_t s = 1; s <= NSTO && k < m.NTAB; ++s) {
      const int32_t v = NSTVAR(s);
      if (!table_variable(v)) continue;
      ++k;
      const VariableVerdict* verdict = ending_verdict(v);
      if (verdict != nullptr && ISOLF(v) != 0)
        MONRES[monitor_word(m.current_point, k)] = verdict->ratio;
    }
  }
  m.total_points = std::max(m.current_point, 1);
}

void end_of_run() {
  m.ended = true;
  if (MFMON) {
    MONNSP();
  } else {
    end_on_the_last_table();
    MONFRM(m.KSAMP, m.sweep, m.zplanes, m.time);
    m.figures = true;
    m.redraw = true;
    MONDRW(m.total_points, m.current_point, m.NTAB, m.redraw, m.figures);
    MONTIM(2, 0.0f);
  }
  save_picture();
  if (MONOPN("snapshot")) {
    MONRDS();
    CLOSEF(SNAPSHOT_REF);
  }
  if (!m.pause) {
    GRCLZZ();
    m.finished = true;
    m.spinner = false;
  } else {
    monitor_end_menu();
  }
  monitor_poll();
}

}  // namespace

int32_t monitor_sample_interval(int32_t n, int32_t ntab, int32_t tstswp) {
  int32_t k = 1;
  if (ntab > 0) k = (n - 5) / std::max(MONITOR_HISTORY / ntab - 9, 1) + 1;
  k = std::max(k, tstswp - 10000);
  return 2 * (k / 2) + 1;
}

int32_t monitor_point(int32_t i, int32_t ksamp) {
  if (i < 1) return 0;
  if (i > 5 && (i - 5) % ksamp != 0) return 0;
  return sampled_point(i, ksamp);
}

int32_t monitor_total_points(int32_t n, int32_t ksamp) {
  return std::max(sampled_point(n, ksamp), 1);
}

void monitor_end_job() {
  m.finished = true;
  if (PARAB) {
    LITHYD = ITHYD;
    kept_lithyd = ITHYD;
    NZSTEP = IZSTEP + 1;
  } else {
    LSWEEP = ISWEEP + 1;
    end_step_with_sweep();
    if (!STEADY) {
      LSTEP = ISTEP;
      force_field_print();
    }
  }
}

void monitor_poll() {
  if (m.finished) return;
  if (++m.poll_counter != MONPOL) return;
  m.poll_counter = 0;
  if (m.spinner) MONCNT(3, m.sweep, m.zplanes, m.time);
  if (MONOPN("snapshot")) {
    save_picture();
    MONRDS();
    CLOSEF(SNAPSHOT_REF);
  }
  int32_t got = 0;
  char key = ' ';
  GETPNT(got, key);
  if (got != 0 && !m.interrupt) {
    m.interrupt = true;
    TXTBOX(0.59f, 0.015f, 0.31f, 0.065f, 2, 1, "Interrupt accepted|wait for menu to appear", 3, 1,
           2);
  }
}

void GXMONI() {
  ++gxmoni_calls;
  if (monitor_record_only) return;
  NAMSUB = "GXMONI";
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    if (FLAG) BANNER(1, "moni 1", 0);
    check_run();
    return;
  }
  if (IGR == GROUP_STAGES && ISC == STAGE_STEP_START && ISTEP == FSTEP) {
    set_up();
    monitor_poll();
    return;
  }
  if (IGR == GROUP_STAGES && IDMN == 1 && ISC == m.update_section) {
    update();
    return;
  }
  if (IGR == GROUP_STAGES && ISC == STAGE_STEP_END && ISTEP >= LSTEP) {
    end_of_run();
    return;
  }
  monitor_poll();
}

}  // namespace braxo
