// The electronics-cooling module PVLNGR: fans read from the named data (sets FANS and FAN1..FAN50),
// fan matching of each fan's characteristic against the pressure drop the flow computes, or the
// system characteristic recorded by stepping the fan flow through a range; the operating-point,
// hot-spot and system-characteristic reports with the files HOTSPOT and SYSDAT (reference 52)
// and the system curve file (reference 53); ramped values of "TM" patches.
//
// DORE3 enters PVLNGR at the end of each of its calls when NAMTLX is "PVLN", and the ventilation
// module JRVAGR at each of its calls. The fan names, velocities and face-shape codes are the fan
// list that SWRFAN shares (models/patches/patch_models.hpp, fan_list).
#pragma once

#include <cstdint>

#include "models/patches/patch_models.hpp"
#include "util/word_types.hpp"

namespace braxo {

void PVLNGR();

// The module's words: the fan settings are read per run; the "activated" messages, the system
// stepping and the hot spot live for the process, as the module keeps them.
struct CoolingFans {
  static constexpr int32_t kFans = FanList::kMax;
  static constexpr int32_t kPoints = 50;  // points of the system characteristic
  bool lmtch = false, lsyst = false;
  int32_t ifupdt = 1;
  float flmin = 0.0f, flmax = 0.0f;
  int32_t npoint = 0;
  int32_t dtf = 0;  // location before a store of NPHI words (kept for the layout; unused)
  // Per fan (index 0 is fan 1).
  int32_t veldir[kFans] = {}, fanfnc[kFans] = {};
  FixedText<16> fannam[kFans], fantyp[kFans];
  float pshut[kFans] = {}, q[kFans] = {}, x[kFans] = {}, area[kFans] = {}, rho[kFans] = {};
  float y[kFans] = {}, dp[kFans] = {}, dpl[kFans] = {};
  int32_t nzf[kFans] = {}, first_patch[kFans] = {};
  bool flag[kFans] = {};
  int32_t current = 0;  // the fan found last (1-based; 0 none)
  // System characteristic.
  bool system_started = false;
  float flow = 0.0f, dfl = 0.0f, dps = 0.0f, face_pressure = 0.0f, a_total = 0.0f;
  float p_high = 0.0f, p_low = 0.0f, velocity = 0.0f;
  int32_t nsw = 0, next_point = 0, k = 0;
  float svol[kPoints + 1] = {}, sdp[kPoints + 1] = {};
  int32_t area_slab = 0, area_fan = 0;  // the (slab, fan) whose area was added last
  float last_value = 0.0f;
  // Matching.
  bool matching_announced = false;
  bool whole_step = false;  // the update takes its step whole (the first after a restart)
  // Hot spot.
  float tmax = 0.0f, tmin = 0.0f;
  int32_t hot_ix = 0, hot_iy = 0, hot_iz = 0;
};
CoolingFans& cooling_fans();
// Forgets everything (a new program).
void reset_cooling_fans();

// The fan of the current patch: the first fan whose patch name is CURPAT (1-based; 0 none).
int32_t fan_of_current_patch();

}  // namespace braxo
