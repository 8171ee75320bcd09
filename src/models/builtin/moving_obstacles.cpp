// GXMOBS, GXPORA and the two GXMOVE routines.
#include "models/builtin/moving_obstacles.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "objects/moving_blockages.hpp"
#include "objects/joint_motion.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_startup.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/bounds_selections.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// The slab pointers of the stored variables as they were; put back however the slab loop ends.
class SlabPointersKept {
 public:
  // Entry 0 is left out because the variables are numbered from 1.
  SlabPointersKept() { std::copy(M0F + 1, M0F + 1 + MAX_NPHI, kept_.begin()); }
  ~SlabPointersKept() { std::copy(kept_.begin(), kept_.end(), M0F + 1); }
  // A copy would have a destructor of its own and put the pointers back a second time, so copying
  // is disabled.
  SlabPointersKept(const SlabPointersKept&) = delete;
  SlabPointersKept& operator=(const SlabPointersKept&) = delete;

 private:
  std::array<int32_t, MAX_NPHI> kept_{};
};

// Patch type codes of the piston's directions.
constexpr int32_t EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7;

bool read_piston_patch() {
  bool present = false;
  // The name is checked first, so that a run without the patch stops with a clear message before
  // GETPTN is asked for it.
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) present = present || NAMPAT[ip] == "PISTON";
  if (!present) {
    WRTX40("GXMOBS: IPORIB = 2 moves the patch");
    WRTX40("named PISTON, which this run lacks.");
    error_stop(1);
  }
  PistonPatch& p = piston_patch;
  float type = 0.0f;
  GETPTN("PISTON", type, p.first[0], p.last[0], p.first[1], p.last[1], p.first[2], p.last[2],
         p.itf, p.itl);
  const int32_t t = static_cast<int32_t>(std::lround(std::fabs(type)));
  // A patch type outside the six directions leaves the axis at -1. Every cell then lies ahead of
  // the plane but none on it, so piston_slab changes nothing.
  p.axis = -1;
  if (t == EAST || t == WEST) p.axis = 0;
  if (t == NORTH || t == SOUTH) p.axis = 1;
  if (t == HIGH || t == LOW) p.axis = 2;
  p.towards_high = t == EAST || t == NORTH || t == HIGH;
  return true;
}

// The piston's leading plane at this step: the face index along each axis (first-1 on the axes
// it does not travel along, so that every cell lies ahead there) and the plane's porosity.
struct LeadingPlane {
  int32_t face[3];
  float w;
};

LeadingPlane leading_plane() {
  const PistonPatch& p = piston_patch;
  LeadingPlane plane{{p.first[0] - 1, p.first[1] - 1, p.first[2] - 1}, 0.5f};
  // The plane advances one cell every two steps, first half closed and then closed. Steps 1 and 2
  // stand at k = 0 with porosity 0.5 and 0.0, steps 3 and 4 at k = 1. The count starts from step 1
  // of the run, not from the patch's first step.
  int32_t k = ISTEP / 2;
  if (ISTEP % 2 == 0) {
    k = ISTEP / 2 - 1;
    plane.w = 0.0f;
  }
  if (p.axis >= 0) {
    const int32_t a = p.axis;
    plane.face[a] = p.towards_high ? p.first[a] + k : p.last[a] - k;
  }
  return plane;
}

void piston_slab(int32_t iz, const LeadingPlane& plane) {
  const PistonPatch& p = piston_patch;
  if (iz < p.first[2] || iz > p.last[2]) return;
  // L0F has to be asked again for each slab because the caller shifts the slab pointers in
  // between.
  float* vpor = F + L0F(VPOR);
  // Ahead of (or on) the plane along an axis: beyond it in the direction of travel.
  auto ahead = [&](int32_t a, int32_t index) {
    // Off the axis of travel the plane is at first - 1, so this holds for every cell of the patch.
    if (a != p.axis || p.towards_high) return index >= plane.face[a];
    return index <= plane.face[a];
  };
  for (int32_t ix = p.first[0]; ix <= p.last[0]; ++ix) {
    for (int32_t iy = p.first[1]; iy <= p.last[1]; ++iy) {
      float& v = vpor[iy + int64_t{ix - 1} * NY];
      if (ahead(0, ix) && ahead(1, iy) && ahead(2, iz)) {
        // Cells on the plane get its porosity and those further ahead keep theirs. Those behind it
        // are closed below.
        if (ix == plane.face[0] || iy == plane.face[1] || iz == plane.face[2]) v = plane.w;
      } else {
        v = 0.0f;
      }
    }
  }
}

void polar_areas_slab() {
  const float* xg = F + KXXG;
  const float* yg = F + KYYG;
  const float* yv = F + KYYV;
  float* por[4] = {nullptr, nullptr, nullptr, nullptr};
  const int32_t fields[4] = {EPOR, NPOR, HPOR, VPOR};
  for (int c = 0; c < 4; ++c)
    if (LSTORD(fields[c])) por[c] = F + L0F(fields[c]);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    // Porosity is the local radius times sin(x) over the outermost radius. With RINNER = 1, YVLAST
    // = 3, yg = 1 and a sine of 1 it is 2 / 4 = 0.5. NPOR differs in using the radius of the north
    // face.
    const float s = std::sin(xg[ix]) / (YVLAST + RINNER);
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = iy + int64_t{ix - 1} * NY;
      const float at_centre = (RINNER + yg[iy]) * s;
      if (por[0] != nullptr) por[0][i] = at_centre;
      if (por[1] != nullptr) por[1][i] = (RINNER + yv[iy]) * s;
      if (por[2] != nullptr) por[2][i] = at_centre;
      if (por[3] != nullptr) por[3][i] = at_centre;
    }
  }
}

}  // namespace

void GXMOBS() {
  NAMSUB = "GXMOBS";
  PORCHG = true;
  const bool first_step = ISTEP == FSTEP;
  if (first_step) {
    PRPBLK = PORPRP;
    PRPOPN = 1.0f;
  }
  // The patch is read at the first step only; later steps rely on the values kept in piston_patch.
  if (IPORIB == 2 && first_step && !read_piston_patch()) return;
  const PistonPatch& p = piston_patch;
  const bool piston_moves = IPORIB == 2 && p.itf <= ISTEP && ISTEP <= p.itl && LSTORD(VPOR);
  const LeadingPlane plane = leading_plane();
  // Must be constructed before the loop, since SHFTL0 changes the pointers that it puts back on
  // return.
  const SlabPointersKept kept;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    if (IPORIB == 1) polar_areas_slab();
    if (piston_moves) piston_slab(iz, plane);
    // The shift comes after the slab's work, so the first pass uses the pointers as they stood on
    // entry.
    if (NZ > 1) SHFTL0(iz);
  }
  NAMSUB = "gxmobs";
}

void GXPORA(bool& CHANGED) {
  // This return leaves CHANGED as the caller set it; past this point it is reset.
  if (!LSTORD(VPOR)) return;
  NAMSUB = "GXPORA";
  CHANGED = false;
  if (!LSTORD(stdvar::P2)) {
    // Without a second pressure only slabs up to IPORIA are changed. Cells with porosity of 1.0E-6
    // or less are skipped, so blocked cells stay blocked.
    if (IZSTEP <= IPORIA) {
      float* vpor = F + L0F(VPOR);
      const float* p1 = F + L0F(stdvar::P1);
      for (int32_t i = 1; i <= NXNY; ++i)
        if (vpor[i] > 1.0E-6f) vpor[i] = PORIB * p1[i] + PORIA;
      CHANGED = true;
    }
  } else {
    // The two pressures enter with coefficients of opposite sign, and this branch applies to all
    // slabs, whatever IPORIA is.
    FN10(VPOR, stdvar::P1, stdvar::P2, PORIA, PORIB, -PORIB);
    CHANGED = true;
  }
  if (CHANGED) {
    // The limits are applied before the copies, so that the east and north porosities receive the
    // limited values.
    FN47(VPOR, VARMIN[VPOR], VARMAX[VPOR]);
    if (LSTORD(EPOR) && NX > 1) FN0(EPOR, VPOR);
    if (LSTORD(NPOR) && NY > 1) FN0(NPOR, VPOR);
    if (KZBLK > 0) SLBPRM(IZSTEP);
  }
  NAMSUB = "gxpora";
}

void GXMOVE_MOTION(bool KINEV) {
  const bool trace = DEBUG || FLAG;
  if (trace) BANNER(1, "gxmove", 0);
  if (IGR == GROUP_START) {
    recio::write_list(14, {"in group 1, KINEV=", KINEV});
  } else if (IGR == GROUP_STAGES && ISC == STAGE_STEP_START && kinev_object_count > 0) {
    MOVOBJ(TIM);
  }
  if (trace) BANNER(2, "gxmove", 0);
}

void GXMOVE_VELOCITIES() {
  const bool trace = DEBUG || FLAG;
  if (trace) BANNER(1, "gxmove", 0);
  if (L0OBJI > 0) {
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          // Whole-field cell number: with NX = 5 and NY = 4, the cell ix = 3, iy = 1, iz = 2 is 20
          // + 1 + 8 = 29.
          const int64_t cell = int64_t{iz - 1} * NXNY + iy + int64_t{ix - 1} * NY;
          const int32_t n = static_cast<int32_t>(std::lround(F[L0OBJI + cell]));
          // Cells that belong to no object pass these zeros on to PUTUVW.
          float vel[3] = {0.0f, 0.0f, 0.0f};
          if (n > 0) {
            // The high corner of the cell.
            const float corner[3] = {XULAST * F[int64_t{XFRAC} + ix], YVLAST * F[int64_t{YFRAC} + iy],
                                     ZWLAST * F[int64_t{ZFRAC} + iz]};
            OBVELP(corner, n, vel);
          }
          PUTUVW(ix, iy, iz, vel);
        }
      }
    }
  }
  if (trace) BANNER(2, "gxmove", 0);
}

}  // namespace braxo
