// The electronics-cooling module PVLNGR: fan settings, fan matching, the system characteristic,
// the fan patches' coefficients and values, and the end-of-sweep reports and files.
#include "apps/electronics_cooling.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "apps/fan_data.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/diag/plot_and_table_prints.hpp"
#include "util/files/file_opening.hpp"
#include "control/main_loop_words.hpp"
#include "control/run_pickup.hpp"
#include "control/run_defaults.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "control/time_step_words.hpp"
#include "objects/object_data.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"
#include "util/slab/tables.hpp"

namespace braxo {

namespace {

CoolingFans state;
// The fans' settings carry over from run to run, and a run that picks up the previous run's
// fields goes on with the fans' coefficients (read_settings); the rest is the run's.
const PerRun per_run{keeping(state, &CoolingFans::ifupdt, &CoolingFans::veldir,
                             &CoolingFans::fanfnc, &CoolingFans::fannam, &CoolingFans::fantyp,
                             &CoolingFans::x)};

constexpr int32_t REPORT_REF = 52;        // HOTSPOT and SYSDAT, one after the other
constexpr int32_t SYSTEM_CURVE_REF = 53;  // the system curve written while it is stepped
constexpr float AIR_DENSITY = 1.189f;
constexpr int32_t INTERNAL_FAN = 2;
constexpr int32_t CIRCULAR_FACE = 2;
// The fan-face coefficient of a matched fan in slopes of its characteristic.
constexpr float FACE_STIFFNESS = 20.0f;

FanList& fans = fan_list;

bool first_sweep_of_run() { return ISWEEP == FSWEEP && ISTEP == FSTEP; }
// The run's last sweep: LSWEEP, or the sweep the loop adds after a settled one. The reports come
// once, there, with the fan densities FANVAL sums in that sweep (at the settled sweep itself
// they are not summed yet).
bool last_sweep() { return last_sweep_of_step(); }
bool p1_restarted() { return FIINIT[stdvar::P1] == READFI; }
// The first sweep of a run from the field file, which does not keep the fans' velocities: the
// fans' faces hold the read velocities while their areas and pressure jumps are measured.
bool held_sweep() { return p1_restarted() && ISTEP == FSTEP && ISWEEP == FSWEEP; }
// The coefficient the run data give a circular inlet fan's patch.
float circular_fan_coefficient() { return RDAT[68]; }

void cells(const auto& visit) { patch_models::over_range(visit); }

// ---- Group 1 section 1 ------------------------------------------------------------------------

void read_fan(int32_t i) {
  const std::string set = "FAN" + std::to_string(i + 1);
  SPDGTI(set, "VELDIR", state.veldir[i]);
  SPDGTI(set, "FANFNC", state.fanfnc[i]);
  SPDGTC(set, "FANNAM", state.fannam[i]);
  SPDGTC(set, "FANTYP", state.fantyp[i]);
  FixedText<16> patch;
  SPDGTC(set, "PATFAN", patch);
  std::copy_n(patch.c, 16, fans.name[i]);
}

void read_settings() {
  if (!NULLPR) WRTXU6("Call special Talpex PVLNGR of: 290400");
  if (NAMTLX == "PVLN") OBJTYPL[5] = "APERTURE";
  // A run that picks up the previous run's fields goes on with the fans' velocities and face
  // coefficients they were solved with; the face areas and densities are summed again by each run.
  const bool carried = run_picks_up();
  for (int32_t i = 0; i < CoolingFans::kFans; ++i) {
    if (!carried) fans.velocity[i] = state.x[i] = 0.0f;
    state.flag[i] = false;
    state.first_patch[i] = 0;
    state.area[i] = state.rho[i] = 0.0f;
  }
  state.lmtch = state.lsyst = false;
  SPDGTL("FANS", "LMTCH", state.lmtch);
  SPDGTL("FANS", "LSYST", state.lsyst);
  if (!state.lmtch && !state.lsyst) return;
  WRNL2("LMCH", state.lmtch, "LSYS", state.lsyst);
  WRTXU6("Fan data being read from BRXDAT");
  SPDGTI("FANS", "FUPDT", state.ifupdt);
  fans.count = 0;
  int32_t first_blank = 0;
  for (int32_t i = 0; i < CoolingFans::kFans; ++i) {
    read_fan(i);
    const bool blank = std::string_view(fans.name[i], 16).find_first_not_of(' ') ==
                       std::string_view::npos;
    if (blank) {
      if (first_blank == 0) first_blank = i + 1;
      continue;
    }
    // Fans are used by their place in the count: a gap would hand one fan's data to another.
    if (first_blank != 0)
      model_stop("PVLNGR: fan set FAN" + std::to_string(i + 1) + " follows the blank FAN" +
                     std::to_string(first_blank),
                 "number the fans 1..NFAN without gaps");
    ++fans.count;
  }
  if (state.lsyst) {
    SPDGTR("FANS", "FLMIN", state.flmin);
    SPDGTR("FANS", "FLMAX", state.flmax);
    SPDGTI("FANS", "NPOINT", state.npoint);
    if (state.npoint < 0 || state.npoint + 2 > CoolingFans::kPoints)
      model_stop("PVLNGR: NPOINT of set FANS is " + std::to_string(state.npoint),
                 "NPOINT + 2 must lie in 2..50");
  }
  if (state.lmtch) {
    WRNI1("IFUPDT", state.ifupdt);
    // The sweep test divides by the interval.
    if (state.ifupdt < 1)
      model_stop("PVLNGR: FUPDT of set FANS is " + std::to_string(state.ifupdt),
                 "FUPDT must be at least 1");
    GXMAKE(state.dtf, NPHI, "dtf");
  }
  if (state.lsyst) {
    WRNR2("FLRMIN", state.flmin, "FLRMAX", state.flmax);
    WRNI1("INPT", state.npoint);
  }
  if (BFC) GXMAKE(fan_bfc_work_slab, NX * NY, "FANW");
}

// ---- Group 19 section 2: curves, matching, system stepping ------------------------------------

void load_curves() {
  for (int32_t i = 1; i <= fans.count; ++i) {
    FANDAT(state.fantyp[i - 1].view(), i);
    state.pshut[i - 1] = TBLINT(1, 2, i, 0.0f);
  }
}

void step_system() {
  if (!state.system_started) {
    state.system_started = true;
    WRTX40("System characteristic option activated");
    WRBLNK();
    state.a_total = 0.0f;
    state.nsw = LSWEEP / (state.npoint + 2);
    state.next_point = state.nsw;
    state.flow = std::max(state.flmin, 1.0f);
    state.dfl = (state.flmax - state.flmin) / static_cast<float>(state.npoint + 1);
    state.k = 0;
    int32_t status = -1;
    OPENF(SYSTEM_CURVE_REF, status);
    if (status != 0) {
      WRTX40("PVLNGR: system curve file not opened:");
      WRTX80(REFSHO(SYSTEM_CURVE_REF, 78));
      error_stop(1);
    }
    recio::write_formatted(reference_unit(SYSTEM_CURVE_REF), "(1X,'ISWP',1X,'SDP',1X,'FLRT')",
                           {});
  } else {
    if (ISWEEP % 2 == 0 && unit_flagged_open(reference_unit(SYSTEM_CURVE_REF)))
      recio::write_formatted(reference_unit(SYSTEM_CURVE_REF), "(1X,I4,1X,1PE11.3,1X,1PE11.3)",
                             {ISWEEP, state.dps, state.flow});
    const bool due = ISWEEP == state.next_point || TTRSOF(stdvar::P1) < 1.0f;
    // The table holds NPOINT + 2 points: the stepping ends with the last.
    if (due && state.k < state.npoint + 2) {
      ++state.k;
      state.svol[state.k] = state.flow;
      state.sdp[state.k] = state.dps;
      if (state.k < state.npoint + 2) {
        state.flow += state.dfl;
        state.next_point += state.nsw;
        if (state.flow == state.flmax) LSWEEP = ISWEEP + state.nsw;
      }
    }
    // The run is there to trace the characteristic: fields settled at one flow do not end it
    // before the last point is taken.
    if (state.k < state.npoint + 2) hold_sweep_back();
  }
  state.velocity = state.a_total > 0.0f ? state.flow / (state.a_total * 3600.0f) : 0.0f;
}

void update_fan(int32_t i) {
  const int32_t f = i + 1;
  const float d = state.dpl[i];
  if (d <= state.pshut[i]) state.q[i] = TBLINT(2, 1, f, d);
  else state.q[i] *= 0.5f;
  const float aeff = state.area[i] * 3600.0f * state.y[i];
  if (!(aeff > 0.0f) || !std::isfinite(aeff))
    model_stop("PVLNGR: the face of fan " + std::string(state.fannam[i].trimmed()) +
                   " counts no open cell (AREA 0)",
               "place the fan patch on open cells");
  const float q = state.q[i];
  const float vf = q / aeff;
  const float s = (TBLINT(1, 2, f, q - 1.0f) - TBLINT(1, 2, f, q + 1.0f)) /
                  ((q + 1.0f) / aeff - (q - 1.0f) / aeff);
  if (s == 0.0f || !std::isfinite(s))
    model_stop("PVLNGR: the characteristic of fan type " +
                   std::string(state.fantyp[i].trimmed()) + " is flat at the operating point",
               "give the fan data a pressure that falls with the flow");
  const bool internal = state.fanfnc[i] == INTERNAL_FAN;
  // After a restart's held sweep the fields stand at the operating point they were converged at:
  // the whole step (whole_step) lands on the fan's velocity there.
  if (fans.icfan[i] == CIRCULAR_FACE && !internal) {
    state.x[i] = circular_fan_coefficient();
    if (state.whole_step) fans.velocity[i] = vf;
    else fans.velocity[i] -= (d / s) * (vf - fans.velocity[i]);
  } else {
    // The face holds the fan's velocity with a coefficient FACE_STIFFNESS times the curve's
    // slope, so the flow answers a velocity step only in part and the pressure it raises feeds
    // the next update: taken whole, the step overshoots by 19R/(20S+R) (R the duct's slope), and
    // every duct steeper than about 1.1 times the fan's curve swings ever wider instead of
    // settling. A step of 1/FACE_STIFFNESS of the way keeps the operating point and settles for
    // any duct, from a free outlet to a shut one.
    state.x[i] = FACE_STIFFNESS * s;
    const float target = vf + d / (FACE_STIFFNESS * s);
    if (state.whole_step) fans.velocity[i] = target;
    else fans.velocity[i] += (target - fans.velocity[i]) / FACE_STIFFNESS;
  }
}

void match_fans() {
  if (ISTEP > FSTEP) {
    for (int32_t i = 0; i < fans.count; ++i) state.area[i] = std::max(state.area[i], TINY);
  }
  if (!state.matching_announced) {
    state.matching_announced = true;
    WRSTAR();
    WRTX40("Fan Matching option activated");
  }
  // A run from the field file matches first once its held sweep has summed the fans' faces
  // (an update before would find no face), and then at once, whatever FUPDT: its fans have no
  // velocity to go on with until then.
  const bool restarted = p1_restarted() && ISTEP == FSTEP;
  if (restarted && ISWEEP == FSWEEP) return;
  const bool first_after_hold = restarted && ISWEEP == FSWEEP + 1;
  if (!first_after_hold && !((ISWEEP > 1 || p1_restarted()) && ISWEEP % state.ifupdt == 0)) return;
  state.whole_step = first_after_hold;
  for (int32_t i = 0; i < fans.count; ++i) update_fan(i);
  state.whole_step = false;
}

void start_of_sweep() {
  if (state.lmtch && first_sweep_of_run()) load_curves();
  if (state.lsyst) step_system();
  else if (state.lmtch) match_fans();
}

// ---- Group 13 ---------------------------------------------------------------------------------

// The fourth word of the info-patch entry of the object of patch ip whose class is below 19.
float open_area_factor(int32_t ip, float otherwise) {
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    if (patch_of_object(k) == ip && std::lround(VRINFO(k, 2)) < 19) return VRINFO(k, 4);
  }
  return otherwise;
}

void fan_coefficient(int32_t i) {
  if (first_sweep_of_run() || state.area[i] == TINY) {
    // A fan carried over from the previous run keeps its coefficient; a run from the field file
    // finds it at its first matching sweep.
    const float qf = TBLINT(2, 1, i + 1, 0.0f);
    if (!run_picks_up() && !p1_restarted()) state.x[i] = state.pshut[i] / (qf / 36.0f + 1.0E-10f);
    state.y[i] = 1.0f;
    float type = 0.0f;
    int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    GETPTN(CURPAT.view(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    state.nzf[i] = izl - izf + 1;
    if (LPBIT1(IREG) && state.fanfnc[i] != INTERNAL_FAN)
      state.y[i] = open_area_factor(IREG, state.y[i]);
  }
  const int32_t co = L0F(CO);
  const float x = state.x[i];
  if (held_sweep()) {
    cells([&](int64_t c) { F[co + c] = on_fan_face(c) ? FIXVAL : x; });
    return;
  }
  cells([&](int64_t c) { F[co + c] = x; });
}

// The ring of a circular face (the callers test the face's shape code themselves).
bool inside_ring(int64_t c) { return on_fan_face(c); }

void system_values(int32_t i) {
  const int32_t v = INDVAR;
  const bool circular = fans.icfan[i] == CIRCULAR_FACE;
  if (first_sweep_of_run() && v == stdvar::P1 &&
      (state.area_slab != IZSTEP || state.area_fan != i + 1)) {
    float a = 0.0f, d = 0.0f;
    FNAREA(patch_type(IREG), state.fanfnc[i], IXF, IXL, IYF, IYL, a, d);
    state.a_total += a;
    state.area_slab = IZSTEP;
    state.area_fan = i + 1;
  }
  const bool velocity = v == stdvar::U1 || v == stdvar::V1 || v == stdvar::W1;
  if (v == stdvar::P1) state.last_value = static_cast<float>(state.fanfnc[i]) * state.velocity;
  if (velocity) state.last_value = static_cast<float>(state.veldir[i]) * state.velocity;
  const float value = state.last_value;
  const int32_t val = L0F(VAL);
  if (v == stdvar::P1) {
    const int32_t rho = L0F(DEN1);
    cells([&](int64_t c) { F[val + c] = value * F[rho + c]; });
  } else if (velocity) {
    const char axis = fan_block.INJDIR;
    const int32_t along = axis == 'X' ? stdvar::U1 : axis == 'Y' ? stdvar::V1 : stdvar::W1;
    if (!circular) cells([&](int64_t c) { F[val + c] = value; });
    else if (v == along) cells([&](int64_t c) { F[val + c] = inside_ring(c) ? value : 0.0f; });
  }
  if (circular) fans.velocity[i] = state.velocity;
  if (state.fanfnc[i] != INTERNAL_FAN) {
    const int32_t p = L0F(stdvar::P1);
    cells([&](int64_t c) { state.face_pressure = std::max(state.face_pressure, std::fabs(F[p + c])); });
  }
}

void tm_values() {
  const int32_t k = tm_patch_number(CURPAT.view());
  if (k < 1 || k > TM_PATCH_LAST) {
    WRTX40("Error in number denoting a TM patch.");
    WRTX40("Check Q1 for TMx, where x must be 1 - 99");
    error_stop(1);
  }
  tm_patch_values(k);
}

void patch_values() {
  const int32_t i = fan_of_current_patch();
  if (i > 0) {
    state.current = i;
    const int32_t j = i - 1;
    if (state.lsyst && !state.lmtch) {
      system_values(j);
    } else if (state.lmtch && fans.icfan[j] == CIRCULAR_FACE && INDVAR == stdvar::P1) {
      const int32_t val = L0F(VAL), rho = L0F(DEN1);
      const float g = static_cast<float>(state.fanfnc[j]) * fans.velocity[j];
      cells([&](int64_t c) { F[val + c] = inside_ring(c) ? g * F[rho + c] : 0.0f; });
    }
  }
  if (NAMTLX == "PVLN" && CURPAT.view().starts_with("TM")) tm_values();
}

void fan_patch() {
  if (!state.lmtch && !state.lsyst && STEADY) return;
  if (ISC == SOURCE_COEFFICIENT && state.lmtch && fans.count > 0) {
    const int32_t i = fan_of_current_patch();
    if (i > 0) {
      state.current = i;
      fan_coefficient(i - 1);
    }
  } else if (ISC == SOURCE_VALUE) {
    patch_values();
  } else if (ISC == source_value_section(5) && state.lmtch && state.current > 0) {
    const int32_t j = state.current - 1;
    FANVAL(patch_type(IREG), state.fanfnc[j], INDVAR, fans.velocity[j], state.veldir[j],
           state.dp[j], state.flag[j], IXF, IXL, IYF, IYL, state.area[j], state.first_patch[j],
           IREG, state.rho[j]);
    if (held_sweep()) {
      const int32_t val = L0F(VAL), phi = L0F(INDVAR);
      cells([&](int64_t c) {
        if (on_fan_face(c)) F[val + c] = F[phi + c];
      });
    }
  }
}

// ---- Group 19 section 6: end of slab ----------------------------------------------------------

void end_of_slab() {
  for (int32_t i = 0; i < CoolingFans::kFans; ++i) state.flag[i] = ISWEEP >= 3;
  const int32_t nxny = NX * NY;
  if (state.lsyst && !state.lmtch && state.current > 0 &&
      state.fanfnc[state.current - 1] == INTERNAL_FAN) {
    const float* p = F + L0F(stdvar::P1);
    if (IZSTEP == 1) state.p_high = state.p_low = *std::max_element(p + 1, p + nxny + 1);
    for (int32_t c = 1; c <= nxny; ++c) {
      state.p_high = std::max(state.p_high, p[c]);
      state.p_low = std::min(state.p_low, p[c]);
    }
  }
  if (ITEM1 > 0 && last_sweep()) {
    const float* t = F + L0F(ITEM1);
    if (IZSTEP == 1) {
      state.tmax = -GREAT;
      state.tmin = *std::max_element(t + 1, t + nxny + 1);
    }
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const float v = t[patch_models::cell(ix, iy)];
        if (v >= state.tmax) {  // a tie keeps the later cell
          state.tmax = v;
          state.hot_ix = ix;
          state.hot_iy = iy;
          state.hot_iz = IZSTEP;
        }
        state.tmin = std::min(state.tmin, v);
      }
    }
  }
}

// ---- Group 19 section 7: end of sweep ---------------------------------------------------------

void fan_line(std::string_view name, std::string_view what, float v, std::string_view unit) {
  print_formatted("(1X,2A,1PE12.4,A)", {name, what, v, unit});
}

void operating_point_report() {
  const float qs = mass_inflow();
  WRSTAR();
  WRBLNK();
  WRTX40("Final result: Operating point data");
  if (!STEADY) WRNI1("TIME STP", ISTEP);
  if (BUOYD <= 0.0f) BUOYD = AIR_DENSITY;
  WRBLNK();
  if (qs <= 0.0f) {
    print_formatted("(1X,A,A)",
                    {"The following are internal Fans only,", "no system mass flow rate available"});
  } else {
    print_formatted("(1X,A,1PE12.4,A)", {"System mass flow rate: ", qs * 3600.0f, " kg/h"});
  }
  WRBLNK();
  for (int32_t i = 0; i < fans.count; ++i) {
    const std::string_view name = state.fannam[i].view();
    print_formatted("(1X,4A)", {"Fan Name: ", name, " Fan Type: ", state.fantyp[i].view()});
    const float nzf = state.nzf[i] != 0 ? static_cast<float>(state.nzf[i]) : 1.0f;
    const float aeff = state.area[i] * 3600.0f * state.y[i];
    fan_line(name, " mass flow rate:   ", state.q[i] * state.rho[i] / nzf, " kg/h");
    fan_line(name, " volume flow rate: ", state.q[i], " m^3/h");
    fan_line(name, " velocity:         ", aeff != 0.0f ? std::fabs(state.q[i] / aeff) : 0.0f,
             " m/s");
    fan_line(name, " pressure drop:    ", state.dp[i], " Pa");
    WRBLNK();
  }
  if (!STEADY) {
    WRBLNK();
    WRSTAR();
  }
}

// Writes reference 52 under `name` whole; a file that could not be written is reported.
template <class Write>
void write_report_file(const char* name, Write&& write) {
  CLOSIF(REPORT_REF);
  FREFTB[REPORT_REF].name = name;
  WholeFileWriting file(REPORT_REF);
  write(file.unit());
  const int status = file.finish();
  if (status != 0) {
    WRTX40(std::string("PVLNGR: file not written: ") + name);
    WRTX80(recio::failure_reason(status));
  }
}

void temperature_report() {
  WRBLNK();
  WRTX40("Maximum and minimum temperatures:");
  if (!STEADY) WRNI1("TIME STP", ISTEP);
  WRNR2("MAX.TEMP", state.tmax, "MIN.TEMP", state.tmin);
  WRBLNK();
  WRTX40("Location of the maximum-temperature cell");
  WRNI3("X-LOC", state.hot_ix, "Y-LOC", state.hot_iy, "Z-LOC", state.hot_iz);
  const int32_t ix = state.hot_ix, iy = state.hot_iy, iz = state.hot_iz;
  write_report_file("HOTSPOT", [&](int32_t u) {
    recio::write_formatted(u, "(1X,A,I3,A,I3,A,I3)",
                           {"MSG Hot spot location: x=", ix, " y=", iy, " z=", iz});
    recio::write_formatted(u, "(1X,A,1PE12.4,A)",
                           {"MSG    Max. temperature ", state.tmax, " deg"});
    const char* outline = "(1X,'GR OU ',A,I6,2(1X,A,2I6),' COL 15')";
    recio::write_formatted(u, outline, {"X", ix + 1, "Y", iy, iy, "Z", iz, iz});
    recio::write_formatted(u, outline, {"X", ix, "Y", iy, iy, "Z", iz, iz});
    recio::write_formatted(u, outline, {"Y", iy + 1, "X", ix, ix, "Z", iz, iz});
    recio::write_formatted(u, outline, {"Y", iy, "X", ix, ix, "Z", iz, iz});
  });
}

void system_file() {
  // Each sweep writes the file anew, so each version carries its heading.
  write_report_file("SYSDAT", [&](int32_t u) {
    recio::write_formatted(u, "(1X,A,1X,A)", {"SVOL", "SDP"});
    for (int32_t k = 1; k <= state.npoint + 2; ++k) {
      if (state.svol[k] > 0.0f && state.sdp[k] > 0.0f)
        recio::write_formatted(u, "(1X,1P,2E12.3)", {state.svol[k], state.sdp[k]});
    }
  });
  // The system curve file stays open for the later sweeps' lines until the run's last sweep.
  if (last_sweep()) CLOSIF(SYSTEM_CURVE_REF);
  WRBLNK();
  WRTX40("System characteristic points during the");
  WRTX40("course of calculation:");
  const int32_t n = std::max(state.k, 1);
  const Text4 label[1] = {Text4("SDP")};
  const int32_t scale[1] = {1};
  PLTPRN(std::span<const float>(state.svol + 1, n), n, state.k, "SVOL",
         std::span<const float>(state.sdp + 1, n), 1, 1, label, scale, 0.5f, 0.4f, 0, LUPRT);
}

void end_of_sweep() {
  if (state.lsyst && !state.lmtch) {
    state.dps = std::max(state.p_high - state.p_low, state.face_pressure);
    state.face_pressure = 0.0f;
    state.p_high = state.p_low = 0.0f;
  } else if (state.lmtch) {
    for (int32_t i = 0; i < fans.count; ++i) {
      state.dpl[i] = state.dp[i];
      if (!last_sweep()) state.dp[i] = 0.0f;
    }
  }
  if (state.lmtch && last_sweep()) operating_point_report();
  if (ITEM1 > 0 && last_sweep()) temperature_report();
  if (state.lsyst) system_file();
}

}  // namespace

CoolingFans& cooling_fans() { return state; }

void reset_cooling_fans() {
  state = CoolingFans{};
  fans = FanList{};
}

int32_t fan_of_current_patch() {
  FixedText<16> name(CURPAT.trimmed());
  for (int32_t i = 0; i < fans.count && i < CoolingFans::kFans; ++i)
    if (std::string_view(fans.name[i], 16) == name.view()) return i + 1;
  return 0;
}

void PVLNGR() {
  if (READQ1) {
    for (const char* line : {"Old PAVLEN input no longer accepted",
                             "Please run Q1 through Morvaneth before", "running BRAXO again"}) {
      WRTX40(line);
      WRTXU6(line);
    }
    error_stop(2, StopScope::program);
  }
  SWRFAN();
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "PVLNGR";
  if (IGR == GROUP_START && ISC == START_STORAGE) read_settings();
  else if (IGR == GROUP_SOURCES) fan_patch();
  else if (IGR == GROUP_STAGES && ISC == STAGE_SWEEP_START) start_of_sweep();
  else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_END) end_of_slab();
  else if (IGR == GROUP_STAGES && ISC == STAGE_SWEEP_END) end_of_sweep();
}

}  // namespace braxo
