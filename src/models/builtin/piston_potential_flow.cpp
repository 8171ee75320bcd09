// GXPIST, GXPOTV, GXPOTC and GXPSIV.
#include "models/builtin/piston_potential_flow.hpp"

#include <cmath>
#include <vector>

#include "assembly/z_grid_motion.hpp"
#include "bfc/geometry_access.hpp"
#include "util/messages/stop.hpp"
#include "objects/moving_blockages.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

// ---- GXPIST ------------------------------------------------------------------------------------

float crank_position(float theta) {
  const PistonState& s = piston_state;
  // The rod's sideways lean as a sine. The square root below needs it within -1..1, which the CZW1
  // test in GXPIST ensures.
  const float q = std::sin(theta) / CZW1;
  // At angle 0 the bracket is 2, giving zoff + 2*BZW1; at half a turn it is 0, giving zoff. The
  // stroke is therefore 2*BZW1.
  return s.zoff + BZW1 * (1.0f + std::cos(theta) + CZW1 * (1.0f - std::sqrt(1.0f - q * q)));
}

void print_piston(float tim) {
  const PistonState& s = piston_state;
  WRTX40("two-part expanding-grid parameters at:");
  WRNR1("time", tim);
  WRNR2("new zpis", s.zwn[0], "new zbwl", s.zwn[1]);
  WRNR2("old zpis", s.zwo[0], "old zbwl", s.zwo[1]);
  WRNR2("vel pist", s.wav[0], "vel bowl", s.wav[1]);
}

// ---- GXPOTV ------------------------------------------------------------------------------------

// Distances between neighbouring cell centres of the current slab along one direction: the
// slab store of a Cartesian or polar grid, or the body-fitted item (read into a buffer when it
// lies on the geometry file).
class CentreDistances {
 public:
  // Either source ends up indexed from 1, like the other slab stores. The buffer has one spare
  // leading element so that stepping the pointer back by one stays inside it.
  CentreDistances(bool bfc, int32_t slab_store, int32_t item) {
    if (!bfc) {
      d_ = F + slab_store;
      return;
    }
    buffer_.assign(static_cast<std::size_t>(NXNY) + 1, 0.0f);
    const float* d = item_slab(item, IZSTEP, buffer_.data() + 1);
    if (d == nullptr) geometry_item_missing(item);
    d_ = d - 1;
  }
  float operator[](int64_t i) const { return d_[i]; }

 private:
  const float* d_ = nullptr;
  std::vector<float> buffer_;
};

float* slab_of(int32_t variable) { return F + L0F(variable); }

// Run after each direction's subtraction, so that solid cells end with zero pressure whichever
// velocities are stored.
void solid_cells_zero(float* p1) {
  for (int32_t i = 1; i <= NXNY; ++i)
    if (LZSLD(i)) p1[i] = 0.0f;
}

void potential_x(float* pot, int32_t epor, bool bfc, bool with_p1) {
  float* u = slab_of(stdvar::U1);
  const float* por = epor > 0 && LSTORD(epor) ? slab_of(epor) : nullptr;
  const CentreDistances d(bfc, KXYDXG, DXGPE);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = iy + int64_t{ix - 1} * NY;
      const bool last = ix == NX;
      // A closed face is settled first, so the division below is not reached for it, nor for the
      // east edge of a grid that does not cycle.
      if (LZEF(static_cast<int32_t>(i)) || LZEF0(static_cast<int32_t>(i)) ||
          (por != nullptr && por[i] == 0.0f) || (last && !XCYCLE)) {
        u[i] = 0.0f;  // a closed face; the east boundary of a grid that does not cycle
        continue;
      }
      // The last column's east neighbour is the first column of the same row: with NX 4 and NY 10,
      // cell 33 pairs with 33 + 10 - 40 = 3.
      const int64_t e = last ? i + NY - NXNY : i + NY;
      u[i] = (pot[i] - pot[e]) / d[i];
    }
  }
  // The pressure needs a second pass, because on a cyclic grid the first column reads the velocity
  // of the last one.
  if (!with_p1) return;
  float* p1 = slab_of(stdvar::P1);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = iy + int64_t{ix - 1} * NY;
      if (XCYCLE) {
        const int64_t w = ix == 1 ? i + NXNY - NY : i - NY;
        // Half the square of the mean face velocity: faces of 2 and 4 give 0.125*36 = 4.5 =
        // 0.5*3*3. P1 is reduced, not set, so the contributions of the directions add up.
        p1[i] -= 0.125f * (u[i] + u[w]) * (u[i] + u[w]);
      } else if (ix == 1) {
        // On a grid that does not cycle the first column uses its east face alone and the last
        // column its west face alone, so the zero boundary velocity is not averaged in.
        p1[i] -= 0.5f * u[i] * u[i];
      } else if (ix == NX) {
        p1[i] -= 0.5f * u[i - NY] * u[i - NY];
      } else {
        p1[i] -= 0.125f * (u[i] + u[i - NY]) * (u[i] + u[i - NY]);
      }
    }
  }
  solid_cells_zero(p1);
}

void potential_y(float* pot, int32_t npor, bool bfc, bool with_p1) {
  float* v = slab_of(stdvar::V1);
  const float* por = npor > 0 && LSTORD(npor) ? slab_of(npor) : nullptr;
  const CentreDistances d(bfc, KXYDYG, DYGPN);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = iy + int64_t{ix - 1} * NY;
      // The last row has no neighbour within its column; pot[i + 1] there would belong to the next
      // column.
      if (iy == NY || LZNF(static_cast<int32_t>(i)) || LZNF0(static_cast<int32_t>(i)) ||
          (por != nullptr && por[i] == 0.0f)) {
        v[i] = 0.0f;
      } else {
        v[i] = (pot[i] - pot[i + 1]) / d[i];
      }
    }
  }
  if (!with_p1) return;
  float* p1 = slab_of(stdvar::P1);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = iy + int64_t{ix - 1} * NY;
      // The end rows use their one inner face, as the end columns do in potential_x.
      if (iy == 1) {
        p1[i] -= 0.5f * v[i] * v[i];
      } else if (iy == NY) {
        p1[i] -= 0.5f * v[i - 1] * v[i - 1];
      } else {
        p1[i] -= 0.125f * (v[i] + v[i - 1]) * (v[i] + v[i - 1]);
      }
    }
  }
  solid_cells_zero(p1);
}

void potential_z(int32_t pot_variable, int32_t hpor, float dzg, bool bfc, bool with_p1) {
  const float* pot = slab_of(pot_variable);
  // The potential of the next slab up, so this must not run on the last slab; GXPOTV sees to that.
  const float* pot_high = F + L0F(LNEGH(pot_variable));
  float* w = slab_of(stdvar::W1);
  const float* por = hpor > 0 && LSTORD(hpor) ? slab_of(hpor) : nullptr;
  std::vector<float> buffer;
  const float* item = nullptr;
  if (bfc) {
    buffer.assign(static_cast<std::size_t>(NXNY), 0.0f);
    item = item_slab(DZGPH, IZSTEP, buffer.data());
    if (item == nullptr) geometry_item_missing(DZGPH);
  }
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (LZHF(i) || LZHF0(i) || (por != nullptr && por[i] == 0.0f)) {
      w[i] = 0.0f;
    } else {
      // A body-fitted grid has a distance for each cell, indexed from 0 here, while other grids
      // use one distance for the whole slab.
      w[i] = (pot[i] - pot_high[i]) / (bfc ? item[i - 1] : dzg);
    }
  }
  if (!with_p1) return;
  float* p1 = slab_of(stdvar::P1);
  // The first slab has no W1 below it, so its pressure uses the high face alone.
  const float* w_low = IZSTEP > 1 ? F + L0F(LNEGL(stdvar::W1)) : nullptr;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (w_low == nullptr) {
      p1[i] -= 0.5f * w[i] * w[i];
    } else {
      p1[i] -= 0.125f * (w[i] + w_low[i]) * (w[i] + w_low[i]);
    }
  }
  solid_cells_zero(p1);
}

}  // namespace

void GXPIST(int32_t ISTEP, int32_t NZ, float TIM, float DT, int32_t ISWEEP, int32_t LSWEEP,
            int32_t NPRINT, int32_t NTPRIN) {
  if (NZ < IZW1) return;
  NAMSUB = "GXPIST";
  PistonState& s = piston_state;
  const float* zw = F + KZZW;
  // Two laws of motion: a crank of radius BZW1 turning at AZW1 with a rod of CZW1 crank radii, or,
  // in the other branch, a constant speed BZW1.
  if (!ISTLPN(1, AZW1)) {
    if (ISTEP == 1) {
      // The rod must reach the crank pin: a ratio below 1 has no position at some angles.
      if (BZW1 <= 0.0f || CZW1 < 1.0f) {
        WRTX40("unsuitable settings for piston movement");
        immediate_stop_closing_units();
      }
      s.izw[0] = IZW1;
      s.izw[1] = NZ;
      // The distance between the two moving planes stays fixed in the crank law, so the second
      // always follows the first and shares its speed.
      s.bowl = zw[NZ] - zw[IZW1];
      // Chosen so that angle 0 returns the starting grid plane: with the plane at 0.5 and BZW1
      // 0.05, zoff is 0.4 and crank_position(0) is 0.4 + 0.05*2 = 0.5.
      s.zoff = zw[IZW1] - 2.0f * BZW1;
      s.zwo[0] = crank_position(AZW1 * (TIM - DT));
      s.zwo[1] = s.bowl + s.zwo[0];
    }
    s.zwn[0] = crank_position(AZW1 * TIM);
    s.zwn[1] = s.bowl + s.zwn[0];
    s.wav[0] = s.wav[1] = (s.zwn[0] - s.zwo[0]) / DT;
  } else {
    if (ISTEP == 1) {
      s.izw[0] = IZW1;
      s.izw[1] = NZ;
      // The new positions are seeded with the starting grid, because the loop below first hands
      // them on as the old ones.
      s.zwn[1] = zw[NZ];
      s.zwn[0] = zw[IZW1];
      s.wav[0] = s.wav[1] = BZW1;
    }
    for (int k = 0; k < 2; ++k) {
      // The old position must be saved before the new one moves: from 0.5, with speed 2 and DT
      // 0.01, the pair becomes 0.5 and 0.52.
      s.zwo[k] = s.zwn[k];
      s.zwn[k] += BZW1 * DT;
    }
  }
  ZMOVE_GRID(s.izw, s.wav, s.zwn, s.zwo, 2);
  // The tests for positive NPRINT and NTPRIN come before the remainders, which would otherwise
  // divide by zero.
  const bool print_sweep = ISWEEP == LSWEEP || (NPRINT > 0 && ISWEEP % NPRINT == 0);
  if (print_sweep && !NULLPR && NTPRIN > 0 && ISTEP % NTPRIN == 0) print_piston(TIM);
  NAMSUB = "gxpist";
}

void GXPOTV(int32_t EPOR, int32_t NPOR, int32_t HPOR, int32_t NZ, float DZG, bool BFC) {
  NAMSUB = "GXPOTV";
  const int32_t pot_variable = IVARNM("POT");
  float* pot = slab_of(pot_variable);
  const bool with_p1 = LSTORD(stdvar::P1);
  if (LSTORD(stdvar::U1) && NX > 1) potential_x(pot, EPOR, BFC, with_p1);
  if (LSTORD(stdvar::V1) && NY > 1) potential_y(pot, NPOR, BFC, with_p1);
  // The last slab is left out because it has no potential above it to difference against.
  if (LSTORD(stdvar::W1) && NZ > 1 && IZSTEP != NZ) potential_z(pot_variable, HPOR, DZG, BFC, with_p1);
  NAMSUB = "gxpotv";
}

void GXPOTC(int32_t /*EPOR*/, int32_t /*NPOR*/, int32_t HPOR, float PORIA, float PORIB,
            int32_t NZ) {
  NAMSUB = "GXPOTC";
  if (!LSTORD(HPOR)) {
    WRTX40("Store HPOR for POTVEL = T and NZ > 1");
    error_stop(1);
  }
  if (LSTORD(stdvar::W1) && IZSTEP != NZ) {
    PORCHG = true;
    // A negative DTFALS is taken as a relaxation factor, so -0.3 moves the porosity 0.3 of the
    // way; otherwise the new value is taken whole.
    const float relax = DTFALS[HPOR] < 0.0f ? -DTFALS[HPOR] : 1.0f;
    float* hpor = slab_of(HPOR);
    const float* w = slab_of(stdvar::W1);
    for (int32_t i = 1; i <= NXNY; ++i) {
      // Closed faces stay closed, since the formula would open them again.
      if (hpor[i] <= 1.0E-6f) continue;
      const float t = 1.0f - w[i] * w[i] * PORIA;
      // Stops before the power is taken of a number that is zero or negative. With W1 0.5, PORIA
      // 0.2 and PORIB 2.5, t is 0.95 and the target porosity about 0.88.
      if (t <= 1.0E-5f) {
        WRTX40("!! Velocity supersonic. Method invalid!!");
        error_stop(1);
      }
      hpor[i] += (std::pow(t, PORIB) - hpor[i]) * relax;
    }
  }
  NAMSUB = "gxpotc";
}

void GXPSIV(bool BFC) {
  NAMSUB = "GXPSIV";
  if (BFC) {
    // The widths between faces of a body-fitted grid are not cell widths along x and y.
    WRTX40("GXPSIV: a stream function PSIV gives");
    WRTX40("velocities only on Cartesian or polar");
    WRTX40("grids; this run is body-fitted (BFC=T).");
    error_stop(1);
  }
  const int32_t psiv = IVARNM("PSIV");
  const float* psi = slab_of(psiv);
  if (LSTORD(stdvar::U1) && NX > 1) {
    float* u = slab_of(stdvar::U1);
    const float* dyv = F + KXYDY;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t i = iy + int64_t{ix - 1} * NY;
        // U1 is the change of PSIV along y and V1, below, minus its change along x, so the flows
        // through a cell's faces balance. Row 1 has no value below it, and psi[i - 1] would belong
        // to another column.
        u[i] = iy == 1 ? 0.0f : (psi[i] - psi[i - 1]) / dyv[i];
      }
    }
  }
  if (LSTORD(stdvar::V1) && NY > 1) {
    float* v = slab_of(stdvar::V1);
    const float* dxu = F + KXYDX;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t i = iy + int64_t{ix - 1} * NY;
        // Column 1 has no column to its west, so i - NY would fall before the store's first value.
        v[i] = ix == 1 ? 0.0f : (psi[i - NY] - psi[i]) / dxu[i];
      }
    }
  }
  const int32_t psid = IVARNM("PSID");
  // PSID is optional. It receives the mean of four neighbouring PSIV values; the first row and
  // first column lack some of these and are left unchanged.
  if (psid > 0) {
    float* centre = slab_of(psid);
    for (int32_t ix = 2; ix <= NX; ++ix) {
      for (int32_t iy = 2; iy <= NY; ++iy) {
        const int64_t i = iy + int64_t{ix - 1} * NY;
        centre[i] = 0.25f * (psi[i] + psi[i - 1] + psi[i - NY] + psi[i - NY - 1]);
      }
    }
  }
  NAMSUB = "dore3";
}

}  // namespace braxo
