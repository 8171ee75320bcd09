// FNVLSP: the relative speed of the phases.
#include "props/relative_speed.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/grid_directions.hpp"
#include "control/auxiliary_indices.hpp"
#include "multiblock/unstructured_models.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr float NO_CAP = 1.0E10f;

// Kept for the run from the MODE 0 call.
struct Directions {
  bool present[3] = {false, false, false};  // x, y, z
  float cap[3] = {NO_CAP, NO_CAP, NO_CAP};
  float vcap = NO_CAP;
};
Directions dirs;
const PerRun per_run{dirs};

constexpr int32_t PHASE1[3] = {stdvar::U1, stdvar::V1, stdvar::W1};
constexpr int32_t PHASE2[3] = {stdvar::U2, stdvar::V2, stdvar::W2};

// Squared phase difference of the staggered components at cell i of the slab stores l1, l2.
float d2(int32_t l1, int32_t l2, int64_t i) {
  const float d = F[l1 + i] - F[l2 + i];
  return d * d;
}

// The staggered sum of the present directions at cell i (ix, iy) of the current slab: each
// direction's two faces, or its one face twice at the domain's boundary.
float staggered_sum(int32_t i, int32_t ix, int32_t iy, const int32_t (&l1)[3],
                    const int32_t (&l2)[3]) {
  float s2 = 0.0f;
  if (l1[0] > 0) {
    const int32_t a = l1[0], b = l2[0];
    if (ix == 1) {
      s2 += XCYCLE ? d2(a, b, i) + d2(a, b, i + int64_t{NX - 1} * NY) : 2.0f * d2(a, b, i);
    } else if (ix == NX) {
      s2 += 2.0f * d2(a, b, i - NY);
    } else {
      s2 += d2(a, b, i) + d2(a, b, i - NY);
    }
  }
  if (l1[1] > 0) {
    const int32_t a = l1[1], b = l2[1];
    if (iy == 1) {
      s2 += 2.0f * d2(a, b, i);
    } else if (iy == NY) {
      s2 += 2.0f * d2(a, b, i - 1);
    } else {
      s2 += d2(a, b, i) + d2(a, b, i - 1);
    }
  }
  if (l1[2] > 0) {
    const int32_t a = l1[2], b = l2[2];
    // The low face's component is the previous slab's, in the low store of the slab set.
    const int64_t low = IOFFNB[6];
    if (IZ <= 1) {
      s2 += 2.0f * d2(a, b, i);
    } else if (IZ >= NZ) {
      s2 += 2.0f * d2(a, b, i + low);
    } else {
      s2 += d2(a, b, i) + d2(a, b, i + low);
    }
  }
  return s2;
}

// phase_slip_speed at cell i, whose column ix and row iy the caller's loop already has.
float slip_speed_at(const PhaseVelocities& v, int32_t i, int32_t ix, int32_t iy) {
  if (CCM) {
    float s2 = 0.0f;
    for (int k = 0; k < 3; ++k)
      if (v.phase1[k] > 0) s2 += d2(v.phase1[k], v.phase2[k], i);
    return std::sqrt(s2);
  }
  // Each direction's two faces weigh a half: their mean square.
  return std::min(std::sqrt(0.5f * staggered_sum(i, ix, iy, v.phase1, v.phase2)), dirs.vcap);
}

}  // namespace

PhaseVelocities locate_phase_velocities() {
  PhaseVelocities v;
  for (int k = 0; k < 3; ++k) {
    if (!dirs.present[k]) continue;
    const int32_t one = CCM ? ccm_velocity_variables[0][k] : PHASE1[k];
    const int32_t two = CCM ? ccm_velocity_variables[1][k] : PHASE2[k];
    // A direction in which the second phase has no velocity has no slip to measure.
    if (!LSTORD(one) || !LSTORD(two)) continue;
    v.phase1[k] = L0F(one);
    v.phase2[k] = L0F(two);
  }
  return v;
}

float phase_slip_speed(const PhaseVelocities& v, int32_t i) {
  if (CCM) return slip_speed_at(v, i, 0, 0);  // the cell-centred speed needs no column or row
  const int32_t ix = (i - 1) / NY + 1, iy = i - (ix - 1) * NY;
  return slip_speed_at(v, i, ix, iy);
}

void FNVLSP(int32_t mode, int32_t lptr, float vmin) {
  if (mode == 0) {
    dirs = Directions{};
    for (int k = 0; k < 3; ++k) {
      if (CCM) {
        dirs.present[k] = ccm_velocity_variables[0][k] != 0;
        continue;
      }
      dirs.present[k] = LSOLVD(PHASE1[k]);
      if (dirs.present[k])
        dirs.cap[k] = std::min(std::fabs(VARMAX[PHASE1[k]]), std::fabs(VARMAX[PHASE2[k]]));
    }
    if (!CCM) dirs.vcap = std::min({dirs.cap[0], dirs.cap[1], dirs.cap[2]});
    return;
  }
  const PhaseVelocities v = locate_phase_velocities();
  const int32_t vrel = LBVREL > 0 ? L0F(LBVREL) : 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      float s = std::max(slip_speed_at(v, i, ix, iy), vmin);
      if (!CCM) s = std::min(s, dirs.vcap);
      F[int64_t{lptr} + i] = s;
      if (vrel > 0) F[int64_t{vrel} + i] = s;
    }
  }
}

}  // namespace braxo
