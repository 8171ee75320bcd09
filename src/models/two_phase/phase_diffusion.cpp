// PHDIFF and PHDMFL: the phase-diffusion fluxes of the volume fractions and the mass flows they
// carry into the other equations of each phase.
#include "models/two_phase/phase_diffusion.hpp"

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "control/main_loop_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

bool debugging() { return DBCMPR && main_loop_debug && DBGPHI[stdvar::R2]; }

// Offsets of the neighbour across face 1..6 (north, south, east, west, high, low) of a cell of
// the slab: the in-slab ones, with the high/low distance given.
struct Offsets {
  int32_t o[7] = {};
  Offsets(int32_t high, int32_t low) {
    o[1] = 1;
    o[2] = -1;
    o[3] = NY;
    o[4] = -NY;
    o[5] = high;
    o[6] = low;
  }
  // The offset from cell (ix, iy) across face k, wrapping the first and last columns of an
  // x-cyclic slab.
  int32_t at(int32_t k, int32_t ix, bool cyclic) const {
    if (cyclic && k == 4 && ix == 1) return NXM1NY;
    if (cyclic && k == 3 && ix == NX) return -NXM1NY;
    return o[k];
  }
};

// The east face of the last column joins the first column in an x-cyclic slab.
bool x_cyclic_slab() { return XCYCLE && KZXCY > 0 && F[KZXCY + IZ] != 0.0f; }

// Whether the neighbour across face k of cell (ix, iy) of slab iz lies in the domain: a face on
// the domain's boundary carries no phase diffusion.
bool inside(int32_t k, int32_t ix, int32_t iy, bool cyclic, int32_t iz = 0) {
  switch (k) {
    case 1: return iy < NY;
    case 2: return iy > 1;
    case 3: return ix < NX || cyclic;
    case 4: return ix > 1 || cyclic;
    case 5: return iz < NZ;
    case 6: return iz > 1;
    default: return false;
  }
}

// The phase-1 coefficients from those of R2 by the ratio of the face-summed
// densities.
void phase_one_coefficients(int32_t d, int32_t nslab, bool hisw, bool cyclic, int32_t la1p,
                            int32_t la1m, int32_t la2p, int32_t la2m) {
  const int32_t dopp = d + 1;
  int32_t rho1 = KRHO1, rho2 = KRHO2;
  Offsets off1(NFM, -NFM), off2(NXNY, -NXNY);
  if (!hisw && DEN1 > 0 && DEN2 > 0) {
    rho1 = M0F[DEN1];
    rho2 = M0F[DEN2];
    off2 = Offsets(NFM, -NFM);
  }
  if (hisw) {
    off1 = Offsets(KRHO1H - KRHO1, KRHO1L - KRHO1);
    off2 = Offsets(KRHO2H - KRHO2, KRHO2L - KRHO2);
  }
  for (int32_t k = 1; k <= nslab; ++k) {
    const int32_t flags = PARAB || nslab != 1 ? NXNY * (k - 1) : (IZ - 1) * NXNYST;
    const int32_t iz = nslab != 1 ? k : IZ;
    const int32_t s = NFM * (k - 1);
    const float* r1 = store(rho1 + s);
    const float* r2 = store(rho2 + s);
    float* a1p = store(la1p + s);
    float* a1m = store(la1m + s);
    const float* a2p = store(la2p + s);
    const float* a2m = store(la2m + s);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t j = iy + (ix - 1) * NY;
        if (LWSLD(flags + j)) continue;
        if (!LWSHUT(flags + j, dopp) && inside(dopp, ix, iy, cyclic, iz)) {
          const int32_t o1 = off1.at(dopp, ix, cyclic), o2 = off2.at(dopp, ix, cyclic);
          a1m[j] = (r1[j] + r1[j + o1]) * a2m[j] / (r2[j] + r2[j + o2]);
        }
        if (!LWSHUT(flags + j, d) && inside(d, ix, iy, cyclic, iz)) {
          const int32_t o1 = off1.at(d, ix, cyclic), o2 = off2.at(d, ix, cyclic);
          a1p[j] = (r1[j] + r1[j + o1]) * a2p[j] / (r2[j] + r2[j + o2]);
        }
      }
    }
  }
}

}  // namespace

void PHDIFF(int32_t d, int32_t nslab, int32_t lphd, int32_t lmin1, int32_t lmin2, int32_t la1p,
            int32_t la1m, int32_t la2p, int32_t la2m) {
  NAMSUB = "phdiff";
  const bool dbg = debugging();
  if (FLAG || dbg) BANNER(1, "PHDIFF", d);
  ScopedWord nxny(NXNY, NXNYST);
  const int32_t dopp = d + 1;
  const bool hisw = d == 5 && !LSWHF(stdvar::R2);
  const bool cyclic = d == 3 && x_cyclic_slab();
  if (!(LSOLVD(stdvar::R1) && !hisw))
    phase_one_coefficients(d, nslab, hisw, cyclic, la1p, la1m, la2p, la2m);
  const Offsets off(NFM, -NFM);
  for (int32_t k = 1; k <= nslab; ++k) {
    const int32_t flags = PARAB || nslab != 1 ? NXNY * (k - 1) : (IZ - 1) * NXNYST;
    const int32_t iz = nslab != 1 ? k : IZ;
    const int32_t s = NFM * (k - 1);
    const float* r2 = store(M0F[stdvar::R2] + s);
    float* phd = store(lphd + s);
    float* m1 = store(lmin1 + s);
    float* m2 = store(lmin2 + s);
    const float* a1p = store(la1p + s);
    const float* a1m = store(la1m + s);
    const float* a2p = store(la2p + s);
    const float* a2m = store(la2m + s);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t j = iy + (ix - 1) * NY;
        if (LWSLD(flags + j)) {
          phd[j] = 0.0f;
          continue;
        }
        float a = 0.0f, b = 0.0f, x = 0.0f, y = 0.0f;
        if (!LWSHUT(flags + j, dopp) && inside(dopp, ix, iy, cyclic, iz)) {
          const float dm = r2[j + off.at(dopp, ix, cyclic)] - r2[j];
          a = -dm * a1m[j];
          b = dm * a2m[j];
        }
        if (!LWSHUT(flags + j, d) && inside(d, ix, iy, cyclic, iz)) {
          const float dp = r2[j + off.at(d, ix, cyclic)] - r2[j];
          x = -dp * a1p[j];
          y = dp * a2p[j];
        }
        phd[j] = y;
        m2[j] += b + y;
        m1[j] += a + x;
      }
    }
  }
  if (FLAG || dbg) BANNER(2, "PHDIFF", d);
}

void PHDMFL(int32_t d, int32_t cnm, int32_t cnp) {
  NAMSUB = "phdmfl";
  const bool dbg = debugging();
  if (ISWEEP < ISWR1) return;
  if ((WVLCTY && d >= 5) || (UVLCTY && d == 3) || (VVLCTY && d == 1)) return;
  if (FLAG || dbg) BANNER(1, "PHDMFL", d);
  const bool cyclic = d == 3 && x_cyclic_slab();
  const float* phd = store(d == 1 ? KPHDN : d == 3 ? KPHDE : d == 5 ? KPHDH : KPHDH - NXNY);
  float* dst = store(KDSTAG);
  const bool first = LTPHS1(INDVAR);
  const float sign = first ? -1.0f : 1.0f;
  const Offsets rho1_off(KRHO1H - KRHO1, KRHO1L - KRHO1);
  const Offsets rho2_off(KRHO2H - KRHO2, KRHO2L - KRHO2);
  const float* rho1 = store(KRHO1);
  const float* rho2 = store(KRHO2);
  // The neighbour of cell j across face k for a cell-to-cell formula; a cell at the domain's edge
  // stands for its missing neighbour (the face there carries no flux).
  auto across = [&](int32_t k, int32_t ix, int32_t iy) {
    if (k >= 5) return 0;
    return inside(k, ix, iy, cyclic) ? Offsets(0, 0).at(k, ix, cyclic) : 0;
  };
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t j = iy + (ix - 1) * NY;
      if (!first) {
        dst[j] = phd[j];
        continue;
      }
      const int32_t o1 = d >= 5 ? rho1_off.o[d] : across(d, ix, iy);
      const int32_t o2 = d >= 5 ? rho2_off.o[d] : across(d, ix, iy);
      dst[j] = (rho1[j] + rho1[j + o1]) * phd[j] / (rho2[j] + rho2[j + o2] + TINY);
    }
  }
  if (dbg) {
    PRSLB0(d == 1 ? KPHDN : d == 3 ? KPHDE : KPHDH, "dfph");
    PRSLB0(KRHO1, "rho1");
    PRSLB0(KRHO2, "rho2");
    PRSLB0(KDSTAG, first ? "dst1" : "dst2");
  }
  if (VELCTY && !(WVLCTY && PARAB)) {
    const bool ycyclic = UVLCTY && x_cyclic_slab();
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t j = iy + (ix - 1) * NY;
        if (LZSLD(j) || LZSHUT(j, NDIR)) {
          dst[j] = 0.0f;
          continue;
        }
        if (WVLCTY) {
          const float r = first ? (rho1[j] + F[KRHO1H + j]) / (rho2[j] + F[KRHO2H + j]) : 1.0f;
          dst[j] = 0.5f * (dst[j] + r * phd[j + NXNY]);
        } else {
          const int32_t o = inside(NDIR, ix, iy, ycyclic) ? Offsets(0, 0).at(NDIR, ix, ycyclic) : 0;
          dst[j] = 0.5f * (dst[j] + dst[j + o]);
        }
      }
    }
    if (dbg) PRSLB0(KDSTAG, "dst3");
  }
  float* cp = store(cnp);
  float* cm = store(cnm);
  const float t = d == 6 ? -1.0f : 1.0f;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t j = iy + (ix - 1) * NY;
      if (LZSLD(j) || LZSHUT(j, d)) continue;
      if (d < 5) {
        const float v = sign * dst[j];
        if (v > 0.0f) {
          cp[j] += v;
        } else if (inside(d, ix, iy, cyclic)) {
          cm[j + Offsets(0, 0).at(d, ix, cyclic)] += std::fabs(v);
        }
      } else {
        const float v = t * sign * dst[j];
        if (v > 0.0f) cp[j] += v;
      }
    }
  }
  if (FLAG || dbg) BANNER(2, "PHDMFL", d);
}

}  // namespace braxo
