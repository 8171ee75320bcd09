// BCVBFC, CCVWF, FNRLVL: the Cartesian components at walls.
#include "gbfc/cartesian_velocity_walls.hpp"

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string_view>

#include "bfc/geometry_access.hpp"
#include "util/messages/stop.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

constexpr int32_t FIRST_WALL_TYPE = 17, LAST_WALL_TYPE = 22;  // EWALL .. LWALL

bool is_wall(int32_t type) { return is_wall_type(type); }

// Does not return, so code after a failed type test may rely on having a wall type.
[[noreturn]] void not_a_wall(const char* first_line) {
  WRTX40(first_line);
  WRTX40("Patch type must be \"EWALL, WWALL, NWALL,");
  WRTX40("SWALL, HWALL or LWALL\".");
  error_stop(2, StopScope::program);
}

// The wall side of a wall type: k = t - 17 (0 E, 1 W, 2 N, 3 S, 4 H, 5 L), its direction index
// (0 x, 1 y, 2 z) and whether the wall is the cell's high-index face.
struct WallSide {
  // Type 20, for example, gives k = 3, dir = 1 and side = 0: the low y face.
  int32_t k, dir, side;
  explicit WallSide(int32_t type)
      : k(type - FIRST_WALL_TYPE), dir(k / 2), side(k % 2 == 0 ? 1 : 0) {}
  // The unit normal of the wall face of cell (ix, iy, iz) from its four corners.
  void normal(int32_t ix, int32_t iy, int32_t iz, float* n) const {
    // The offsets in the two other directions run (0,0), (1,0), (1,1), (0,1), so the corners go
    // round the face and never cross its diagonal. Callers use the normal twice in each product,
    // so its sign does not affect their results.
    const int32_t d2 = (dir + 1) % 3, d3 = (dir + 2) % 3;
    float p[4][3];
    const int32_t o2[4] = {0, 1, 1, 0}, o3[4] = {0, 0, 1, 1};
    for (int32_t q = 0; q < 4; ++q) {
      int32_t o[3] = {0, 0, 0};
      o[dir] = side, o[d2] = o2[q], o[d3] = o3[q];
      const int32_t i = ix + o[0], j = iy + o[1], l = iz + o[2];
      p[q][0] = CORNX(i, j, l), p[q][1] = CORNY(i, j, l), p[q][2] = CORNZ(i, j, l);
    }
    QUADN4(p[0], p[1], p[2], p[3], n);
  }
  // Points at three successive words, UC1, VC1 and WC1 of this side; type 20 starts at word 9,
  // "UC1S".
  const float* velocity() const { return &ccv.wall_velocity[static_cast<size_t>(3 * k)]; }
};

// The stored Cartesian components: their variable numbers, 0 where not stored.
void stored_components(int32_t (&v)[3]) {
  for (int32_t i = 0; i < 3; ++i) v[i] = ccv.velocity[i] > 0 && LSTORD(ccv.velocity[i]) ? ccv.velocity[i] : 0;
}

// The two tangential components of a wall of direction dir (x: VC1, WC1; y: UC1, WC1; z: UC1,
// VC1).
void tangential(int32_t dir, int32_t (&t)[2]) {
  t[0] = dir == 0 ? 1 : 0;
  t[1] = dir == 2 ? 1 : 2;
}

// The two flag values are not speeds, so the wall then counts as at rest.
float wall_value(float val) { return val == OPPVAL || val == SAME ? 0.0f : val; }

}  // namespace

// Sets VAL to w - n (n.(w - u)), so that VAL - u is purely tangential and the wall exerts no drag
// along its normal. With n = (0,1,0), w = 0 and u = (3,2,0), VC1 gets 2, its own value, and UC1
// gets 0, the wall's.
void BCVBFC() {
  NAMSUB = "BCVBFC";
  float type = 0.0f;
  int32_t ixf, ixl, iyf, iyl, izf, izl, itf, itl;
  GETPTN(CURPAT.view(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  const int32_t t = static_cast<int32_t>(std::lround(type));
  if (!is_wall(t)) not_a_wall("BCVBFC: CALL DISALLOWED.");
  int32_t v[3] = {IVARP2("UC1"), IVARP2("VC1"), IVARP2("WC1")};
  // A component that is not stored becomes 0 and drops out of the normal sum below.
  for (int32_t& n : v)
    if (n > 0 && !LSTORD(n)) n = 0;
  // Stays -1 when the current variable is none of the three components; VAL is then left
  // untouched.
  int32_t i = -1;
  for (int32_t q = 0; q < 3; ++q)
    if (v[q] > 0 && INDVAR == v[q]) i = q;
  if (i >= 0) {
    const WallSide wall(t);
    float w[3] = {0.0f, 0.0f, 0.0f};
    // A wall velocity given along a one-cell direction is ignored here.
    for (int32_t q = 0; q < 3; ++q)
      if (ccv.active[q]) w[q] = wall.velocity()[q];
    const float* u[3] = {};
    for (int32_t q = 0; q < 3; ++q)
      if (v[q] > 0) u[q] = F + L0F(v[q]);
    float* val = F + L0F(VAL);
    const int32_t order[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
    // IXL can carry a negative sign as a flag, so the loop bound takes its magnitude.
    for (int32_t ix = IXF; ix <= std::abs(IXL); ++ix)
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        float n[3];
        wall.normal(ix, iy, IZSTEP, n);
        float sum = 0.0f;
        for (const int32_t j : order[i])
          if (u[j]) sum += n[j] * (w[j] - u[j][c]);
        val[c] = w[i] - n[i] * sum;
      }
  }
  NAMSUB = "bcvbfc";
}

// Fills the relative speeds of patch IPAT in slab IZ. Range and type come from the patch tables,
// not from the current-patch words, so the patch need not be the one in hand. The results are
// packed from 1 over the patch's own cells, y running fastest.
void CCVWF(int32_t IPAT, int32_t IZ) {
  float type = 0.0f;
  int32_t ixf, ixl, iyf, iyl, izf, izl, itf, itl;
  GETPTN(NAMPAT[IPAT].view(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  const int32_t t = static_cast<int32_t>(std::lround(type));
  const int32_t l = L0PVAR(PV_RLVL, IPAT, IZ);
  if (l <= 0) return;  // the patch keeps no relative speed
  float* rlvl = F + l;
  const int32_t cells = (ixl - ixf + 1) * (iyl - iyf + 1);
  // Cleared before the type test, so a patch that is not a wall ends with zeros, and the sums of
  // squares below start from zero.
  for (int32_t m = 1; m <= cells; ++m) rlvl[m] = 0.0f;
  if (!is_wall(t)) return;
  const WallSide wall(t);
  int32_t v[3];
  stored_components(v);
  const float* u[3] = {};
  for (int32_t q = 0; q < 3; ++q)
    if (v[q] > 0) u[q] = F + L0WFZ(v[q], IZ);
  // Without body-fitted coordinates the wall is normal to a grid direction, so the two other
  // components are the tangential velocity. The wall speed here is the patch's own value for each
  // variable, not the CCVG items.
  if (!BFC) {
    int32_t tc[2];
    tangential(wall.dir, tc);
    for (const int32_t q : tc) {
      if (!u[q]) continue;
      float coef = 0.0f, val = 0.0f;
      GETCOV(IPAT, v[q], coef, val);
      const float w = wall_value(val);
      // Restarts for each component, so that both squares land in the same cell's word.
      int32_t m = 0;
      for (int32_t ix = ixf; ix <= ixl; ++ix)
        for (int32_t iy = iyf; iy <= iyl; ++iy) {
          const float r = u[q][(ix - 1) * NY + iy] - w;
          rlvl[++m] += r * r;
        }
    }
    // The root waits until both components are in: differences of 3 and 4 leave 25, hence 5.
    for (int32_t m = 1; m <= cells; ++m) rlvl[m] = std::sqrt(rlvl[m]);
    return;
  }
  // The tangential part of the velocity relative to the wall: (u - w) - n n.(u - w).
  const float* w = wall.velocity();
  int32_t m = 0;
  for (int32_t ix = ixf; ix <= ixl; ++ix)
    for (int32_t iy = iyf; iy <= iyl; ++iy) {
      const int32_t c = (ix - 1) * NY + iy;
      float n[3], r[3];
      wall.normal(ix, iy, IZ, n);
      // A component that is not stored counts as zero fluid velocity, but the wall's own velocity
      // is still subtracted.
      for (int32_t q = 0; q < 3; ++q) r[q] = (u[q] ? u[q][c] : 0.0f) - w[q];
      const float normal = n[0] * r[0] + n[1] * r[1] + n[2] * r[2];
      float sum = 0.0f;
      for (int32_t q = 0; q < 3; ++q) {
        // With n = (0,0,1) and r = (3,4,7) the normal part is 7, leaving (3,4,0) and a speed of 5.
        const float s = r[q] - n[q] * normal;
        sum += s * s;
      }
      rlvl[++m] = std::sqrt(sum);
    }
}

// Does for the current patch IREG and slab IZSTEP what CCVWF does on grids not body-fitted, over
// the current range and with the same packing. It takes the tangential components from the wall
// type alone and uses no face normals.
void FNRLVL() {
  NAMSUB = "FNRLVL";
  const int32_t t = ITYPE;
  if (!is_wall(t)) not_a_wall("FNRLVL: CALL DISALLOWED.");
  // Integer division pairs the types: 17 and 18 give 0, 19 and 20 give 1, 21 and 22 give 2,
  // matching WallSide::dir.
  const int32_t dir = (t - 15) / 2 - 1;
  const int32_t v[3] = {IVARNM("UC1"), IVARNM("VC1"), IVARNM("WC1")};
  int32_t tc[2];
  tangential(dir, tc);
  float w[2] = {0.0f, 0.0f};
  const float* u[2] = {};
  for (int32_t q = 0; q < 2; ++q) {
    const int32_t var = v[tc[q]];
    if (var <= 0 || !LSTORD(var)) continue;
    u[q] = F + L0F(var);
    float coef = 0.0f, val = 0.0f;
    GETCVN(NAMPAT[IREG].view(), var, coef, val);
    w[q] = val == SAME ? 0.0f : val;
  }
  const int32_t l = L0PVAR(PV_RLVL, IREG, IZSTEP);
  float* rlvl = F + l;
  int32_t m = 0;
  // A patch that keeps no relative speed leaves before rlvl is read or written; NAMSUB is put in
  // lower case on this exit too.
  if (l <= 0) {
    NAMSUB = "fnrlvl";
    return;
  }
  for (int32_t ix = IXF; ix <= std::abs(IXL); ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t c = (ix - 1) * NY + iy;
      float sum = 0.0f;
      for (int32_t q = 0; q < 2; ++q)
        if (u[q]) sum += (u[q][c] - w[q]) * (u[q][c] - w[q]);
      // The counter must advance for every cell, even when neither component is stored (the speed
      // is then 0), or later cells would shift.
      rlvl[++m] = std::sqrt(sum);
    }
  NAMSUB = "fnrlvl";
}

}  // namespace braxo
