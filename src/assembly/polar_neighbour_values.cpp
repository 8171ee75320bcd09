// CENCOR, PWKFLX and SLBDFP: what the neighbour-coefficient routines need while they build one
// direction. CENCOR gives the neighbour values of the variable (for the velocities of a polar
// grid the rotated ones, and the centrifugal force of the radial velocity); PWKFLX adds the
// convective pressure work of a face to an energy equation; SLBDFP prints the slab-wise diffusion
// coefficients a group-12 patch has changed and the fluxes they give.
#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/neighbour_coefficients.hpp"
#include "assembly/neighbour_words.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/diag/slab_routines.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

inline int32_t next_cell(int32_t i, int32_t n) { return i < n ? i + 1 : 1; }
inline int32_t previous_cell(int32_t i, int32_t n) { return i > 1 ? i - 1 : n; }

// U of a polar grid with one angular cell: the north and south values scaled by the radius ratio.
void angular_single_column(int32_t u, int32_t ncnp, int32_t ncnm) {
  const int32_t n = NXNY;
  const float* pu = F + u;
  const float* r = F + KXYR;
  float* p = F + ncnp;
  float* m = F + ncnm;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t a = next_cell(i, n);
    const int32_t b = previous_cell(i, n);
    p[i] = pu[a] * r[a] / (TINY + r[i]);
    m[i] = pu[b] * r[b] / (TINY + r[i]);
  }
}

// U of a polar grid in the east direction: the neighbour's U rotated into this cell's frame by
// the radial velocity at the face between them.
void angular_rotated(int32_t u, int32_t v, int32_t ncnp, int32_t ncnm) {
  const float* pu = F + u;
  const float* pv = F + v;
  const float* dx = F + KXYDX;
  const float* r = F + KXYR;
  float* p = F + ncnp;
  float* m = F + ncnm;
  const int32_t last = XCYCLE ? NX : NX - 1;
  for (int32_t c = 1; c <= last; ++c) {
    const int32_t wcol = c > 1 ? c - 1 : NX;
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (c - 1) * NY;
      const int32_t iw = iy + (wcol - 1) * NY;
      float vbar;
      if (iy == 1) {
        vbar = pv[i];
      } else if (iy < NY) {
        vbar = 0.5f * (pv[i - 1] + pv[i]);
      } else {
        vbar = pv[i - 1];
      }
      const float t = vbar * dx[i] / r[i];
      m[i] = pu[iw] - t;
      p[iw] = pu[i] + t;
    }
  }
}

// The centrifugal force of the radial velocity V, from the angular velocity U of its phase.
void centrifugal_force(int32_t u) {
  const float* pu = F + u;
  const float* mass = F + KD2;
  const float* rv = F + KXYRV;
  float* su = F + KSU;
  if (NX > 1) {
    const bool solid_strain = SOLIDM && STRAIN;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY - 1; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        const float ubar = 0.5f * (pu[i] + pu[i + 1]);
        int32_t k = i;
        if (ubar >= 0.0f) {
          k = i + NY;
          if (k > NXNY) k -= NXNY;
          if (LZSLD(k)) continue;
        }
        if (solid_strain && (LZSLD(i) || LZSLD(i + 1) || LZSLD(k) || LZSLD(k + 1))) continue;
        su[k] += ubar * ubar * mass[k] / rv[k];
      }
    }
  } else {
    for (int32_t iy = 1; iy <= NY - 1; ++iy) {
      if (LZSLD(iy)) continue;
      const float us = pu[iy] + pu[iy + 1];
      su[iy] += 0.25f * mass[iy] * us * us / rv[iy];
    }
  }
}

}  // namespace

void CENCOR(int32_t n, bool debug) {
  const NeighbourPointers& w = neighbour_pointers;
  const int32_t ncnp = w.necp;
  const int32_t ncnm = w.necm;
  const bool u_angular = n == stdvar::U1 || n == stdvar::U2;
  const bool v_radial = n == stdvar::V1 || n == stdvar::V2;
  bool plain = true;
  if (u_angular && NX == 1) {
    angular_single_column(MVAR, ncnp, ncnm);
    plain = false;
  } else if (u_angular && NDIREC == 3 && LSOLVD(n + 2)) {
    // The columns that the rotation leaves out keep the plain values.
    NEXTXY(3, ncnp, MVAR);
    NEXTXY(4, ncnm, MVAR);
    angular_rotated(MVAR, L0F(n + 2), ncnp, ncnm);
    plain = false;
  } else if (v_radial && NDIREC == 1 && LSOLVD(n - 2)) {
    centrifugal_force(L0F(n - 2));
  }
  if (plain) {
    NEXTXY(NDIREC, ncnp, MVAR);
    NEXTXY(NDIREC + 1, ncnm, MVAR);
  }
  if (debug) {
    WRNI2("mphi", n, "ndirec", NDIREC);
    PRSLB3(KSU, "sucn", ncnp, "ncnp", ncnm, "ncnm");
  }
}

void PWKFLX(int32_t su, int32_t dir, int32_t c, int32_t rho, int32_t p) {
  const int32_t n = NXNY;
  const int32_t map = neighbour_map(dir);
  const bool lateral = dir <= 4;
  const float hunit = HUNIT;
  float* ps = F + su;
  const float* pc = F + c;
  const bool summed = flow_totals_summed();
  float sum = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    if (!(pc[i] > 0.0f)) continue;
    int64_t j;
    if (map > 0) {
      j = word_int(static_cast<int64_t>(map) + i);
    } else if (dir == 5 || dir == 6) {
      j = dir == 5 ? static_cast<int64_t>(i) + NFM : static_cast<int64_t>(i) - NFM;
    } else {
      const int32_t s = dir <= 2 ? 1 : NY;
      j = dir == 1 || dir == 3 ? (i + s <= n ? i + s : i + s - n) : (i - s >= 1 ? i - s : i - s + n);
    }
    // The density of the neighbouring slab is not used for the high and low faces.
    const float r = lateral ? F[rho + j] : F[static_cast<int64_t>(rho) + i];
    const float t = (F[static_cast<int64_t>(p) + i] - F[p + j]) * pc[i] * hunit / r;
    ps[i] += t;
    if (summed && !LZB31(i)) sum += std::fabs(t);
  }
  F[static_cast<int64_t>(L0TTFL) + solved_entry(INDVAR)] += sum;
}

void SLBDFP(int32_t dir, int32_t coef, int32_t flux, int32_t iz, int32_t n, int32_t offset,
            int32_t& ixprl, int32_t unit) {
  const char* face = dir == 1 ? "north    " : dir == 3 ? "east     " : "high     ";
  const std::string name(NAME[n].view());
  recio::write_list(unit, {"A group 12 patch exists for ", name, " at slab", iz});
  recio::write_list(unit, {" in the ", face, " direction"});
  recio::write_list(unit, {"The slabwise diffusion coefficients are:"});
  {
    ScopedWord<int32_t> range(ixprl);
    if ((n == stdvar::U1 || n == stdvar::U2) && !XCYCLE) ixprl = std::min(ixprl, NX - 1);
    PRSLAB(coef);
  }
  const int32_t phi = L0F(n);
  float* pf = F + flux;
  const float* pc = F + coef;
  for (int32_t i = 1; i <= NXNY; ++i)
    pf[i] = (F[static_cast<int64_t>(phi) + i] - F[static_cast<int64_t>(phi) + i + offset]) * pc[i];
  recio::write_list(unit, {"The slabwise diffusion fluxes before solution are:"});
  PRSLAB(flux);
}

}  // namespace braxo
