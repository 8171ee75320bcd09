// COMPNS, DIFEN, CMNSEW and ADDSGN: the east/west and north/south neighbour coefficients of the
// slab equation in correction form. The coefficients go to AE/AW or AN/AS, the convection
// residual at the current values to SU, the terms acting on the cell alone to AP, and the explicit
// diffusion flux of the + face to KDRE or KDRN, which COMP moves into SU.
//
// Neighbours by index wrap cyclically over the whole slab, as the slab shift NEXTXY does (the
// north neighbour of a column's last cell is the next column's first, the east neighbour of the
// last column the first); the boundary faces are then cleared explicitly.
#include <algorithm>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/convection_fluxes.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/flux_state.hpp"
#include "assembly/grid_geometry.hpp"
#include "assembly/imbalance_patches.hpp"
#include "assembly/neighbour_coefficients.hpp"
#include "assembly/neighbour_words.hpp"
#include "assembly/patch_source_words.hpp"
#include "assembly/sweep_verdicts.hpp"
#include "bfc/body_fitted_assembly_hooks.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/diag/slab_routines.hpp"
#include "control/dispatcher.hpp"
#include "control/env/trace.hpp"
#include "finegrid/cut_cell_diffusion.hpp"
#include "finegrid/domain_tables.hpp"
#include "models/solid_stress/solid_stress.hpp"
#include "models/two_phase/phase_diffusion.hpp"
#include "models/two_phase/virtual_mass.hpp"
#include "objects/object_assembly_hooks.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "assembly/assembly_kernels.hpp"
#include "util/per_run.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

using slab::store;

namespace {

constexpr float WALL_RESISTANCE_LIMIT = 1.0E14f;
constexpr float SOLID_GAMMA = 1.0E10f;
constexpr float SOLID_GAMMA_W = 5.0E9f;

// The direction table of one COMPNS call.
struct Lateral {
  bool east = false;        // east/west; otherwise north/south
  int32_t s = 1;            // stride of the + neighbour
  int32_t dg = 0, dx = 0;   // node distance, cell width
  bool g12df = false, g12cn = false;
  int32_t k12df = 0, k12cn = 0;
  int32_t kcp = 0, kcm = 0;  // upwind convection stores of the scalar cell
  int32_t vel = 0;           // signed face flux of the phase
  int32_t dre = 0;           // explicit diffusion-flux store
  int32_t iphd = 0;          // phase-diffusion flux store (whole field)
  int32_t inp = 0, inm = 0;  // neighbour-index slabs
  bool in_line = false;      // the variable is the velocity along the direction
  bool first_phase = true;
};
Lateral dir;
const PerRun per_run{dir};

// Cell i + s and i - s with the cyclic rule over the n cells of the slab.
inline int32_t plus(int32_t i, int32_t s, int32_t n) { return i + s <= n ? i + s : i + s - n; }
inline int32_t minus(int32_t i, int32_t s, int32_t n) { return i - s >= 1 ? i - s : i - s + n; }

// The entry of the variable in the residual-reference table.
float& totflo(int32_t n) { return F[static_cast<int64_t>(L0TTFL) + solved_entry(n)]; }

// The d-centre store of the variable: KD6 for a first-phase variable, else KD10.
int32_t d_centre() { return dir.first_phase ? KD6 : KD10; }

// Clears store l in the last `lines` rows (north) or columns (east) of the slab.
void clear_last_lines(int32_t l, bool east, int32_t lines) {
  float* p = store(l);
  if (east) {
    for (int32_t ix = std::max(1, NX - lines + 1); ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) p[iy + (ix - 1) * NY] = 0.0f;
  } else {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = std::max(1, NY - lines + 1); iy <= NY; ++iy) p[iy + (ix - 1) * NY] = 0.0f;
  }
}
// Clears store l in the first row (north) or column (east).
void clear_first_line(int32_t l, bool east) {
  float* p = store(l);
  if (east) {
    for (int32_t iy = 1; iy <= NY; ++iy) p[iy] = 0.0f;
  } else {
    for (int32_t ix = 1; ix <= NX; ++ix) p[1 + (ix - 1) * NY] = 0.0f;
  }
}

// ---- B: convection coefficients --------------------------------------------------------------

// The in-line staggered velocity (U east, V north): the mass fluxes through the faces of the
// staggered cell, which lie at the scalar nodes.
void in_line_fluxes(int32_t area) {
  NeighbourPointers& w = neighbour_pointers;
  const int32_t n = NXNY;
  const int32_t s = VVLCTY ? 1 : NY;
  // On a non-orthogonal grid the flux through the staggered cell's faces comes from the
  // face-normal velocities the slab's flux pass left in KUCNO / KVCNO (of the phase).
  const int32_t u = NONORT ? face_velocity_store(VVLCTY ? 1 : 3, LTPHS1(INDVAR) ? 1 : 2) : MVAR;
  const int32_t ar = EQUVEL || ONEPHS ? area : KD1;
  const float* pu = store(u);
  const float* pa = store(ar);
  const float* rho = store(phase_density_store);
  const float* flux = store(dir.vel);
  const bool fine = LFGEM && LFGEM5;
  float* cnp = store(w.cnp);
  float* cnm = store(w.cnm);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      const int32_t j = plus(i, s, n);
      const bool closed = (VVLCTY && iy == NY) || (UVLCTY && ix == NX && !XCYCLE) || LZSLD(i) ||
                          LZSLD(j);
      if (closed) {
        cnp[i] = 0.0f;
      } else if (fine) {
        cnp[i] = 0.5f * (flux[i] + flux[j]);
      } else {
        cnp[i] = rho[j] * pa[i] * 0.5f * (pu[i] + pu[j]);
      }
    }
  }
  // The phase-diffusion mass flux never turns the convective flux round.
  if (!ONEPHS && dir.iphd > 0) {
    float* d = store(KDSTAG);
    const int64_t base = static_cast<int64_t>(dir.iphd) + static_cast<int64_t>(IZ - 1) * NXNY;
    const float* r1 = store(KRHO1);
    const float* r2 = store(KRHO2);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t j = plus(i, dir.s, n);
      float v = 0.5f * (F[base + i] + F[base + j]);
      if (dir.first_phase) v = -v * r1[j] / (TINY + r2[j]);
      d[i] = v;
    }
    ADDSGN(w.cnp, KDSTAG, n);
  }
  // The convection multiplier of the direction is applied once, with the - face, in CMNSEW.
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t k = minus(i, s, n);
    cnm[i] = fine ? 0.5f * (flux[i] + flux[k]) : 0.5f * (pu[i] + pu[k]) * pa[i] * rho[i];
  }
}

void convection_coefficients(int32_t area) {
  NeighbourPointers& w = neighbour_pointers;
  const int32_t ndirec = NDIREC;
  if (!STAG) {
    w.cnp = dir.kcp;
    w.cnm = dir.kcm;
    if (PARAB && TEM) {
      CPY2NXY(KD11, dir.kcp, KD12, dir.kcm);
      w.cnp = KD11;
      w.cnm = KD12;
    }
    if (WVLCTY && LSWHF(stdvar::W1)) {
      // W's lateral face: the mean of the scalar faces of this slab and of the next.
      float* cnp = store(dir.kcp);
      const float* vel = store(dir.vel);
      for (int32_t i = 1; i <= NXNY; ++i)
        cnp[i] = LZSLD(i) || LZSHUT(i, 5) ? 0.0f : 0.5f * (vel[i] + vel[i + NXNYST]);
      w.cnp = dir.kcp;
      w.cnm = KD12;
      NEXTXY(ndirec + 1, KD12, dir.kcp);
    }
    return;
  }
  w.cnp = KD11;
  w.cnm = KD12;
  if (!dir.in_line) {
    if (assembly_debug) WRTX40("staggered, but not in-line");
    FACAVG(4 - ndirec, KD11, dir.vel);
    NEXTXY(ndirec + 1, KD12, KD11);
  } else {
    if (assembly_debug) WRTX40("staggered and in-line");
    in_line_fluxes(area);
  }
  if (dir.east) {
    if (!XCYCLE) {
      clear_first_line(w.cnm, true);
      clear_last_lines(w.cnp, true, UVLCTY ? 2 : 1);
    }
  } else {
    clear_first_line(w.cnm, false);
    clear_last_lines(w.cnp, false, VVLCTY ? 2 : 1);
  }
}

// ---- D helpers -----------------------------------------------------------------------------------

// The face area of the in-line velocity, averaged to the staggered cell.
int32_t in_line_area(int32_t area) {
  const bool v_north = VVLCTY && !dir.east && (BFC || !CARTES);
  const bool u_east = UVLCTY && dir.east && BFC;
  if (!v_north && !u_east) return area;
  const int32_t back = v_north ? 2 : 4;
  const int32_t own = v_north ? KXYAS : KXYAW;
  NEXTXY(back, KD8, area);
  AVGNXY(KD8, KD8, area);
  float* a = store(KD8);
  const float* ar = store(area);
  const float* ow = store(own);
  if (v_north) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      const int32_t i = 1 + (ix - 1) * NY;
      a[i] = 0.5f * (ar[i] + ow[i]);
    }
  } else {
    for (int32_t iy = 1; iy <= NY; ++iy) a[iy] = 0.5f * (ar[iy] + ow[iy]);
  }
  const int32_t porosity = v_north ? NPOR : EPOR;
  if (porosity != 0 && SLBHAS(IZ, v_north ? 3 : 2)) MULNXY(KD8, L0F(porosity));
  return KD8;
}

}  // namespace

// ---- ADDSGN --------------------------------------------------------------------------------------

void ADDSGN(int32_t a, int32_t b, int32_t n) {
  float* pa = F + a;
  const float* pb = F + b;
  for (int32_t i = 1; i <= n; ++i) {
    const float x = pa[i];
    const float y = pb[i];
    // A zero flux has no sign to keep: it stays zero also against a negative addend.
    if (x * y > 0.0f) {
      pa[i] = x + y;
    } else if (x > 0.0f) {
      pa[i] = std::max(x + y, 0.0f);
    } else if (x < 0.0f) {
      pa[i] = std::min(x + y, 0.0f);
    }
  }
}

// ---- DIFEN ---------------------------------------------------------------------------------------

// W's face in cell i is closed for its lateral links: a solid or blocked high side. In a fully
// developed duct (FDFSOL) the last slab's W is the duct's axial velocity, which the run solves, and
// the domain's end is the duct going on: its boundary bit, set in every cell of a one-slab run,
// closes nothing there. Only a solid high neighbour does (none exists beyond the last slab).
// Otherwise every lateral link would take the half-cell conductance of a wall.
namespace {
bool w_high_face_closed(int32_t i) { return FDFSOL && IZEQNZ ? LZHF(i) : LZSHUT(i, 5); }
}  // namespace

namespace {

// One call's conductance slab and the slabs it is formed from: the exchange coefficients g, the
// face areas a, the node distances pg across the face and the cell widths px along it; cell i's
// neighbour across the face is plus(i, s, n).
struct LateralSlabs {
  float* difp;
  const float* g;
  const float* a;
  const float* pg;
  const float* px;
  int32_t n, s, nvar;
  bool first;
};

// Exchange coefficients averaged arithmetically across the face.
void arithmetic_conductances(const LateralSlabs& c, bool in_line) {
  float* const difp = c.difp;
  const float *const g = c.g, *const a = c.a, *const pg = c.pg, *const px = c.px;
  const int32_t n = c.n, s = c.s, nvar = c.nvar;
  const bool first = c.first;
  if (!in_line && nvar < 12) {
    // W's face across x or y spans half its own cell's face and half the face of the cell
    // above; where a cut cell makes the two differ its conductance is the mean of theirs, as
    // U's and V's across their direction are the mean of the two cells they span.
    const bool cut_w = WVLCTY && LCUTCL && IZ < NZ && !PARAB;
    if (cut_w) cut_cell_w_conductances(IZ, NDIREC, KGAM, KGAMH, KD8);
    const float* w_conductance = store(KD8);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t j = plus(i, s, n);
      const bool si = LZSLD(i), sj = LZSLD(j);
      const float entry = first ? difp[i] : 0.0f;
      if (si && sj) {
        difp[i] = 0.0f;
        continue;
      }
      const bool closed_j = WVLCTY && w_high_face_closed(j);
      const bool closed = WVLCTY && (w_high_face_closed(i) || closed_j);
      if (!si && !sj && !closed && cut_w && w_conductance[i] >= 0.0f) {
        difp[i] = w_conductance[i];
      } else if (!si && !sj && !closed) {
        difp[i] = 0.5f * (g[i] + g[j]) * a[i] / (TINY + pg[i]);
      } else if (nvar >= 9) {
        difp[i] = 0.0f;
      } else {
        // The laminar conductance of the half cell on the fluid side of a wall.
        const int32_t k = sj ? j : i;
        const int32_t m = sj || closed_j ? i : j;
        if (LZVAC(k) && entry == 0.0f) {
          difp[i] = 0.0f;
        } else {
          const float f = NONORT ? pg[i] / (px[i] + px[j] + TINY) : 0.5f;
          difp[i] = a[i] / (f * px[m] / (g[m] + TINY) - entry + TINY);
        }
      }
    }
  } else if (!in_line) {
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t j = plus(i, s, n);
      difp[i] = 0.5f * (g[i] + g[j]) * a[i] / (TINY + pg[i]);
    }
  } else {
    float* k8 = store(KD8);
    for (int32_t i = 1; i <= n; ++i) k8[i] = g[i] * a[i] / (TINY + px[i]);
    for (int32_t i = 1; i <= n; ++i) difp[i] = k8[plus(i, s, n)];
  }
}

// Exchange coefficients combined harmonically: the two half cells' resistances in series.
void harmonic_conductances(const LateralSlabs& c, bool in_line) {
  float* const difp = c.difp;
  const float *const g = c.g, *const a = c.a, *const pg = c.pg, *const px = c.px;
  const int32_t n = c.n, s = c.s, nvar = c.nvar;
  const bool first = c.first;
  const bool r0 = first && nvar != 9;
  if (!in_line) {
    const bool radiation_t = LBT3 != 0 && nvar == LBT3;
    const float both = WVLCTY ? SOLID_GAMMA_W : SOLID_GAMMA;
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t j = plus(i, s, n);
      const float entry = first ? difp[i] : 0.0f;
      float f = 0.5f;
      if (NONORT) {
        if (g[i] >= both && g[j] >= both) {
          difp[i] = 0.0f;
          continue;
        }
        f = pg[i] / (px[i] + px[j] + TINY);
      }
      if (radiation_t) {
        const float hj = g[j] > 0.0f ? px[j] / (TINY + g[j]) : 0.0f;
        const float hi = g[i] > 0.0f ? px[i] / (TINY + g[i]) : 0.0f;
        const float r = f * (hj + hi);
        difp[i] = r > 0.0f ? a[i] / (r - difp[i] + TINY) : 0.0f;
        continue;
      }
      float r = f * (px[j] / (TINY + g[j]) + px[i] / (TINY + g[i]));
      if (r0) r -= entry;
      difp[i] = r <= WALL_RESISTANCE_LIMIT ? a[i] / (TINY + r) : 0.0f;
    }
  } else {
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t j = plus(i, s, n);
      const float entry = r0 ? difp[i] : 0.0f;
      if (LZAXB(j, NDIREC) && (LZSLD(i) || LZSHUT(j, NDIREC))) {
        difp[i] = 0.0f;
      } else {
        difp[i] = a[j] / (TINY + px[j] / (TINY + g[j]) - entry);
      }
    }
  }
}

}  // namespace

void DIFEN(int32_t dg, int32_t dx, bool dbg, bool in_line, int32_t s) {
  NeighbourPointers& w = neighbour_pointers;
  int32_t gam = KGAM;
  int32_t area = w.area;
  if (in_line) {
    dg = dx;
    area = in_line_area(area);
  }
  if (WVLCTY && NZ > 1 && !PARAB && KD7 != KGAM) {
    AVGNXY(KD7, KGAM, KGAMH);
    gam = KD7;
  }
  const LateralSlabs slabs{store(w.difp), store(gam), store(area), store(dg), store(dx),
                           NXNY,          s,          INDVAR,      dir.first_phase};
  if (!LSHARM(INDVAR)) {
    arithmetic_conductances(slabs, in_line);
  } else {
    if (dbg) WRTX40(" diff co for harm & .not.inline");
    harmonic_conductances(slabs, in_line);
  }
  // The staggered face across the velocity's own direction straddles two scalar faces.
  if (STAG && !in_line && !STRAIN) FACAVG(UVLCTY ? 3 : 1, w.difp, w.difp);
  if (dir.east) {
    if (!XCYCLE) clear_last_lines(w.difp, true, UVLCTY ? 2 : 1);
  } else {
    clear_last_lines(w.difp, false, VVLCTY ? 2 : 1);
  }
  if (dbg) PRSLB0(w.difp, "difp");
}

namespace {

// The solid-stress model decides the staggered faces next to solid: U1 and V1 where this slab
// holds solid, W1 also where the next one does.
void solid_stress_faces(bool dbg) {
  const bool u = UVLCTY && SOLIDM, v = VVLCTY && SOLIDM, w = WVLCTY && (SOLIDM || SOLIDN);
  if (!(u || v || w)) return;
  if (dbg) PRSLB0(neighbour_pointers.difp, " difp before stranu/v/w");
  if (u) {
    STRANU(dbg);
  } else if (v) {
    STRANV(dbg);
  } else {
    STRANW(dbg);
  }
  if (dbg) PRSLB0(neighbour_pointers.difp, " difp after stran u/v/w");
}

}  // namespace

// ---- COMPNS --------------------------------------------------------------------------------------

void COMPNS(int32_t n) {
  const int32_t nvar = std::abs(n);
  dir = Lateral{};
  dir.east = n < 0;
  const bool dbg = nvar >= 1 && nvar <= MAX_NPHI && DBGPHI[nvar] && in_debug_window() &&
                   (dir.east ? DBCMPE : DBCMPN);
  const char* name = dir.east ? "COMPEW" : "COMPNS";
  if (dbg || FLAG) BANNER(1, dir.east ? "compew" : "compns", nvar);
  NAMSUB = name;
  NeighbourPointers& w = neighbour_pointers;
  dir.first_phase = LTPHS1(nvar);
  if (dir.east) {
    NDIREC = 3;
    w.difp = KAE;
    w.difm = KAW;
    w.area = IAEX;
    dir.s = NY;
    dir.k12df = K12DFE;
    dir.g12df = G12DFE;
    dir.k12cn = K12CNE;
    dir.g12cn = G12CNE;
    dir.kcp = KCE;
    dir.kcm = KCW;
    dir.vel = dir.first_phase ? KCEA : KCEA2;
    dir.in_line = UVLCTY;
    dir.dg = KXYDXG;
    dir.dx = KXYDX;
    dir.dre = KDRE;
    dir.iphd = IPHDE;
    dir.inp = INE;
    dir.inm = INW;
  } else {
    NDIREC = 1;
    w.difp = KAN;
    w.difm = KAS;
    w.area = IANY;
    dir.s = 1;
    dir.k12df = K12DFN;
    dir.g12df = G12DFN;
    dir.k12cn = K12CNN;
    dir.g12cn = G12CNN;
    dir.kcp = KCN;
    dir.kcm = KCS;
    dir.vel = dir.first_phase ? KCNA : KCNA2;
    dir.in_line = VVLCTY;
    dir.dg = KXYDYG;
    dir.dx = KXYDY;
    dir.dre = KDRN;
    dir.iphd = IPHDN;
    dir.inp = INN;
    dir.inm = INS;
  }
  if (LCUTCL) {
    PBCAREA(INDVAR, IZ, NDIREC, KD1);
    w.area = KD1;
  }
  w.cnp = w.cnm = 0;
  if (CONV && dir.kcp > 0) convection_coefficients(w.area);

  if (!LTDIFF(nvar)) {
    ZER2NXY(w.difp, w.difm);
  } else {
    if (thin_plates_present() && (TEM || nvar == 14)) PLTSRC(NDIREC, w.difp, dir.dx);
    DIFEN(dir.dg, dir.dx, dbg, dir.in_line, dir.s);
    if (geometry_objects()) POROBJ(NDIREC, nvar, w.difp, false);
    if (dir.g12df) {
      MULNXY(w.difp, dir.k12df);
      if (dbg) {
        PRSLB0(dir.k12df, "k12d");
        SLBDFP(NDIREC, w.difp, KD7, IZ, nvar, dir.s, IXPRL, LUPRT);
      }
    } else if (STRAIN && VELCTY) {
      solid_stress_faces(dbg);
    }
  }
  CMNSEW(nvar, dir.vel, dbg);
  if (dbg || FLAG) BANNER(2, dir.east ? "compew" : "compns", nvar);
}

// ---- CMNSEW --------------------------------------------------------------------------------------

namespace {

// E.12 and E.13: the convection residual of the two faces at the current values.
void convection_residual(int32_t nvar, int32_t cp) {
  const NeighbourPointers& w = neighbour_pointers;
  const int32_t n = NXNY;
  float* su = store(KSU);
  const float* phi = store(MVAR);
  float* cnp = store(w.cnp);
  float* cnm = store(w.cnm);
  const float* np = store(w.necp);
  const float* nm = store(w.necm);
  if (!TEM) {
    if (VELCTY && (SOLIDN || SOLIDM)) {
      // The - face's term goes first: NBRFLX tests each term against its own face.
      NBRFLX(KSU, w.cnm, w.cnp, w.necm, MVAR, w.necp, dir.in_line ? -NDIREC : NDIREC);
    } else {
      for (int32_t i = 1; i <= n; ++i)
        su[i] = su[i] + cnp[i] * (np[i] - phi[i]) + cnm[i] * (nm[i] - phi[i]);
    }
    if (NIMBPAT > 0) {
      int32_t face = dir.vel;
      if (UVLCTY || VVLCTY) {
        FACAVG(UVLCTY ? 3 : 1, KDSTAG, dir.vel);
        face = KDSTAG;
      } else if (WVLCTY) {
        float* d = store(KDSTAG);
        const float* v = store(dir.vel);
        for (int32_t i = 1; i <= n; ++i) d[i] = 0.5f * (v[i] + v[i + NXNYST]);
        face = KDSTAG;
      }
      IMBAL(NDIREC, 3, face, MVAR);
    }
    if (assembly_debug) {
      WRTX40("fluxes from positive and negative sides");
      float* d = store(KDSTAG);
      for (int32_t i = 1; i <= n; ++i) d[i] = cnp[i] * (np[i] - phi[i]);
      PRSLB0(KDSTAG, "+flx");
      for (int32_t i = 1; i <= n; ++i) d[i] = cnm[i] * (nm[i] - phi[i]);
      PRSLB0(KDSTAG, "-flx");
    }
  } else {
    // A temperature carries Cp*(T + TEMP0); the coefficients keep the neighbour's Cp.
    const float* c = store(cp);
    const float t0 = TEMP0;
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t kp = dir.inp > 0 ? word_int(static_cast<int64_t>(dir.inp) + i) : plus(i, dir.s, n);
      const int32_t km = dir.inm > 0 ? word_int(static_cast<int64_t>(dir.inm) + i) : minus(i, dir.s, n);
      su[i] = su[i] - (phi[i] + t0) * (cnm[i] + cnp[i]) * c[i];
      cnp[i] = cnp[i] * c[kp];
      cnm[i] = cnm[i] * c[km];
      su[i] = su[i] + (np[i] + t0) * cnp[i] + (nm[i] + t0) * cnm[i];
    }
  }
  if (flow_totals_summed()) {
    const bool masked = GCV || NUMDMN > 1;
    float sum = 0.0f;
    for (int32_t i = 1; i <= n; ++i) {
      if (masked && !LZNB31(i)) continue;
      sum += std::fabs(cnp[i] * np[i]) + std::fabs(cnm[i] * nm[i]);
    }
    totflo(nvar) += sum;
  }
}

// E: the convection part of CMNSEW.
void convection_part(int32_t nvar, int32_t cp, bool dbg) {
  NeighbourPointers& w = neighbour_pointers;
  const int32_t n = NXNY;
  const int32_t s = dir.s;
  if (G12CON) {
    MULNXY(w.cnp, K12CON);
    MULNXY(w.cnm, K12CON);
  }
  if (dir.g12cn) {
    float* cnp = store(w.cnp);
    float* cnm = store(w.cnm);
    const float* k = store(dir.k12cn);
    // The - face's multiplier is the + face's of the cell behind.
    for (int32_t i = 1; i <= n; ++i) {
      cnp[i] = cnp[i] * k[i];
      cnm[i] = cnm[i] * k[minus(i, s, n)];
    }
  }
  if (STAG || (WVLCTY && LSWHF(stdvar::W1))) {
    if (DIFCUT != 0.0f && STAG && KDVL > 0) CPYNXY(KDVL, w.cnp);
    POSNXY(w.cnp, -w.cnp);
    POSNXY(w.cnm, w.cnm);
  }
  if (!ONEPHS && !EQUVEL && LTDIFF(stdvar::R2)) PHDMFL(NDIREC, w.cnm, w.cnp);
  if (STRAIN && VELCTY) STRZCN(nvar, w.cnp, w.cnm, NY, NXNY, dbg);
  if (UCONV) {
    if (w.cnp != KD11) CPY2NXY(KD11, w.cnp, KD12, w.cnm);
    GR(8, 8);
    w.cnp = KD11;
    w.cnm = KD12;
  }
  w.necp = KD8;
  w.necm = KD7;
  if (BFC && VELCTY) {
    BCURVE(NDIREC, dbg);
    if (SOLIDM && STAG) {
      if (VVLCTY && !dir.east) {
        MRKSLD(w.necm, 0.0f, false, -1, 0);
        MRKSLD(w.necp, 0.0f, false, 1, 2);
      } else if (VVLCTY) {
        MRKSLD(w.necm, 0.0f, false, -NY, 1 - NY);
        MRKSLD(w.necp, 0.0f, false, NY, NY + 1);
      } else if (!dir.east) {
        MRKSLD(w.necm, 0.0f, false, -1, NY - 1);
        MRKSLD(w.necp, 0.0f, false, 1, NY + 1);
      } else {
        MRKSLD(w.necm, 0.0f, false, -NY, 0);
        MRKSLD(w.necp, 0.0f, false, NY, 2 * NY);
      }
    }
  } else if (!CARTES && nvar <= 6 && LTSORC(nvar)) {
    CENCOR(nvar, dbg);
  } else {
    NEXTXY(NDIREC, w.necp, MVAR);
    NEXTXY(NDIREC + 1, w.necm, MVAR);
  }
  if (UCONNE) GR(8, 10);
  if (!ONEPHS && VELCTY && CVM != 0.0f) VMASOR(nvar, 2, 0, 0);
  if (IPARAB == 5 && (UVLCTY || VVLCTY) && IMACHZ > 0 && LSTORD(IMACHZ)) {
    const float* mach = store(L0F(IMACHZ));
    const int32_t o = VVLCTY ? 1 : NY;
    float* np = store(w.necp);
    float* nm = store(w.necm);
    for (int32_t i = 1; i <= n; ++i) {
      if (mach[plus(i, o, n)] < 1.0f) np[i] = 0.0f;
      if (mach[i] < 1.0f) nm[i] = 0.0f;
    }
  }
  const bool energy = TEM || (nvar >= IDAT[45] && nvar <= IDAT[46]);
  const bool compressible = dir.first_phase ? DRH1DP != 0.0f : DRH2DP != 0.0f;
  if (LTSORC(nvar) && energy && LSTORD(stdvar::P1) && compressible) {
    PWKFLX(KSU, NDIREC, w.cnp, KRHO1, L0F(stdvar::P1));
    PWKFLX(KSU, NDIREC + 1, w.cnm, KRHO1, L0F(stdvar::P1));
  }
  convection_residual(nvar, cp);
}

// F.1: the cylindrical-polar terms (x the angle, y the radius).
void polar_terms(int32_t nvar) {
  NeighbourPointers& w = neighbour_pointers;
  const int32_t n = NXNY;
  float* ap = store(KAP);
  float* su = store(KSU);
  const float* phi = store(MVAR);
  const float* gam = store(KGAM);
  const float* vol = store(IVOL);
  const bool strain_d = STRAIN && GETDVL;
  float* dc = strain_d ? store(d_centre()) : nullptr;
  if (w.radius == 0) w.radius = KXYR;
  if (w.radius_v == 0) w.radius_v = KXYRV;
  const bool solid_strain = SOLIDM && STRAIN;
  if (!dir.east && VVLCTY) {
    const float* r = store(KXYR);
    const float* rv = store(KXYRV);
    const float* dxc = store(KXYDX);
    const bool with_u = NX > 1 && LSOLVD(nvar - 2);
    const float* u = with_u ? store(L0F(nvar - 2)) : nullptr;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      const float h = DZ * F[KXDX + ix];
      for (int32_t iy = 1; iy <= NY - 1; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        const bool si = LZSLD(i), sn = LZSLD(i + 1);
        float wgt = 0.5f * (vol[i] + vol[i + 1]) / (rv[i] * rv[i]);
        if (solid_strain) {
          if (!si && sn) {
            wgt = 0.5f * h * F[KYDY + iy + 1] / rv[i];
          } else if (si && !sn) {
            wgt = 0.5f * h * (rv[i] - r[i]) / rv[i];
          } else if (si && sn) {
            wgt = iy == 1 ? (F[KYR + 2] - RINNER) * h / rv[i] : h * F[KYDYG + iy] / rv[i];
          }
        }
        ap[i] += wgt * gam[i];
        if (strain_d) dc[i] += wgt;
        float phie = phi[i];
        if (with_u) {
          float up = u[i], upn = u[i + 1], uw = 0.0f, uwn = 0.0f;
          if (ix > 1) {
            uw = u[i - NY];
            uwn = u[i + 1 - NY];
          } else if (XCYCLE) {
            uw = u[i + (NX - 1) * NY];
            uwn = u[i + 1 + (NX - 1) * NY];
          }
          if (solid_strain && !si && sn) up = uw = 0.0f;
          if (solid_strain && si && !sn) upn = uwn = 0.0f;
          phie = phi[i] - (uw + uwn - upn - up) * r[i] / dxc[i];
        }
        su[i] -= wgt * gam[i] * phie;
      }
    }
  } else if (!dir.east && UVLCTY) {
    float* difp = store(w.difp);
    float* difm = store(w.difm);
    NEXTXY(2, w.difm, w.difp);
    difm[1] = 0.0f;
    float r0 = RINNER;
    if (BFC && RINNER < 0.0f) r0 = 0.5f * (CORRAD(1, 1, IZ) + CORRAD(1, 1, IZ + 1));
    r0 += TINY;
    const float* r = store(KXYR);
    const float* rv = store(KXYRV);
    float rm = r0, rvm = r0;
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const float rp = r[iy];
      const float rn = iy < NY ? r[iy + 1] : 2.0f * r[NY] - r[NY - 1];
      const float fn = (rp + rn) / (2.0f * rv[iy]);
      const float fs = (rp + rm) / (2.0f * rvm);
      const float cn = fn * (rn / rp - 1.0f);
      const float cs = fs * (rm / rp - 1.0f);
      for (int32_t ix = 1; ix <= NX; ++ix) {
        const int32_t i = iy + (ix - 1) * NY;
        float an = difp[i];
        float as = difm[i];
        const bool si = LZSLD(i);
        if (!si && iy > 1 && LZSLD(i - 1)) as = 0.0f;
        if (si && iy < NY && !LZSLD(i + 1)) an = 0.0f;
        difp[i] = fn * difp[i];
        difm[i] = fs * difm[i];
        const float e = cs * as + cn * an;
        ap[i] += e;
        su[i] -= e * phi[i];
        if (strain_d) dc[i] += NUSTRA ? e / F[KDRH1 + i] : e;
      }
      rm = rp;
      rvm = rv[iy];
    }
  } else if (dir.east && UVLCTY && LSTORD(nvar + 2)) {
    const float* v = store(L0F(nvar + 2));
    const float* r = store(KXYR);
    const float* pg = store(dir.dg);
    const int32_t last = XCYCLE ? NX : NX - 1;
    for (int32_t ix = 1; ix <= last; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        const int32_t e = ix < NX ? i + NY : iy;
        if (solid_strain) {
          auto one = [](int32_t a, int32_t b) { return LZSLD(a) != LZSLD(b); };
          bool skip;
          if (iy == 1) {
            skip = one(i, e);
          } else if (iy == NY) {
            skip = one(i - 1, e - 1);
          } else {
            skip = one(i, e) || one(i - 1, e - 1);
          }
          if (skip) continue;
        }
        float dv;
        if (iy == 1) {
          dv = 2.0f * (v[e] - v[i]);
        } else if (iy == NY) {
          dv = 2.0f * (v[e - 1] - v[i - 1]);
        } else {
          dv = v[e] + v[e - 1] - v[i] - v[i - 1];
        }
        const float c = 0.5f * (vol[i] + vol[e]) * gam[i] / (pg[i] * r[i]);
        ap[i] += c;
        su[i] += dv * c;
      }
    }
  } else if (dir.east && VVLCTY) {
    if (BFC && RINNER < 0.0f) {
      const int32_t offset = (IZ - 1) * NXNY;
      if (I3D2R != 0) w.radius = I3D2R + offset;
      if (I3D2RV != 0) w.radius_v = I3D2RV + offset;
    } else {
      w.radius = KXYR;
      w.radius_v = KXYRV;
    }
    float* difp = store(w.difp);
    const float* r = store(w.radius);
    const float* rv = store(w.radius_v);
    // The last cell (the north boundary of the last column) takes its north neighbour by the
    // cyclic rule of the slab: the first cell.
    for (int32_t i = 1; i <= n; ++i) difp[i] = difp[i] * r[i] * r[plus(i, 1, n)] / (rv[i] * rv[i]);
  }
  if (assembly_debug) {
    WRTX40(" ap & su after change");
    PRSLB2(KAP, "ap", KSU, "su");
  }
}

// An enthalpy among materials: DIFP and DIFM hold the conductance K over the cp of the cell and of
// its - neighbour. The link of each neighbour becomes K over the neighbour's cp (DIFM already is),
// and AP takes what the cell's own cp adds to its diagonal, so that the diagonal is K/cp of the
// cell on both faces.
void enthalpy_links(int32_t cp) {
  const NeighbourPointers& w = neighbour_pointers;
  const int32_t n = NXNY, s = dir.s;
  float* difp = store(w.difp);
  const float* difm = store(w.difm);
  float* ap = store(KAP);
  const float* c = store(cp);
  for (int32_t i = 1; i <= n; ++i) {
    const float link_plus = enthalpy_link(difp[i], c[i], c[plus(i, s, n)]);
    const float own_minus = enthalpy_link(difm[i], c[minus(i, s, n)], c[i]);
    ap[i] += (difp[i] - link_plus) + (own_minus - difm[i]);
    difp[i] = link_plus;
  }
}

// F: the diffusion part of CMNSEW.
void diffusion_part(int32_t nvar, int32_t cp, int32_t h0) {
  NeighbourPointers& w = neighbour_pointers;
  const int32_t n = NXNY;
  if (!CARTES) polar_terms(nvar);
  if (UDIFF) {
    diffusion_link_slab = w.difp;
    GR(8, 9);
  }
  // The diffusion of this direction is in difp (KD11 holds the convection of the + faces here).
  if (LCUTCL) FGZRDF(w.difp);
  if (CONV && DIFCUT != 0.0f && !G12CON && !dir.g12cn) {
    int32_t g = dir.vel;
    if (STAG && KDVL > 0) {
      g = KDVL;
    } else if (TEM || ENTH) {
      PRODNXY(KDSTAG, dir.vel, cp);
      g = KDSTAG;
    }
    float* difp = store(w.difp);
    const float* pg = store(g);
    const float cut = DIFCUT;
    for (int32_t i = 1; i <= n; ++i) difp[i] = std::max(difp[i] - cut * std::fabs(pg[i]), 0.0f);
  }
  CPYNXY(dir.dre, w.difp);
  if (assembly_debug) PRSLB0(dir.dre, " diff flux = diff coeff");
  if (ENTH) {
    float* difp = store(w.difp);
    const float* c = store(cp);
    for (int32_t i = 1; i <= n; ++i) difp[i] = difp[i] / (TINY + c[i]);
  }
  NEXTXY(NDIREC + 1, w.difm, w.difp);
  if (!dir.east) F[w.difm + 1] = 0.0f;
  if (material_enthalpy) enthalpy_links(cp);
  if (NONORT) {
    // In place: KD11 may hold the convection coefficients of the + faces.
    scale_by_face_ratio(w.difp, dir.east ? MFAEPE : MFANPN);
  }
  int32_t cpp = 0, h0p = 0;
  if (ENTH) {
    NEXTXY(NDIREC, KD7, cp);
    cpp = KD7;
    if (h0 > 0) {
      NEXTXY(NDIREC, KDSTAG, h0);
      h0p = KDSTAG;
    }
  }
  const int32_t nb = KD8;
  if (!(NONORT && BFC && VELCTY)) NEXTXY(NDIREC, nb, MVAR);
  if (UDIFNE) GR(8, 11);
  if (VELCTY || !NONORT) {
    float* dre = store(dir.dre);
    const float* phi = store(MVAR);
    const float* b = store(nb);
    if (!ENTH) {
      for (int32_t i = 1; i <= n; ++i) dre[i] = dre[i] * (phi[i] - b[i]);
    } else {
      const float* c = store(cp);
      const float* c1 = store(cpp);
      for (int32_t i = 1; i <= n; ++i) {
        const int32_t j = plus(i, dir.s, n);
        if (SOLIDM && h0 > 0 && (LZSLD(i) || LZSLD(j))) {
          dre[i] = dre[i] * ((phi[i] - F[h0 + i]) / c[i] - (b[i] - F[h0p + i]) / c1[i]);
        } else {
          dre[i] = dre[i] * (phi[i] / c[i] - b[i] / c1[i]);
        }
      }
    }
    if (assembly_debug) PRSLB0(dir.dre, "diffusion resolutes from CMNSEW");
  }
}

}  // namespace

void CMNSEW(int32_t n, int32_t vel, bool dbg) {
  NeighbourPointers& w = neighbour_pointers;
  dir.vel = vel;
  int32_t cp = 0, h0 = 0;
  if (TEM || ENTH) cp = dir.first_phase ? KCP1 : KCP2;
  if (ENTH) h0 = dir.first_phase ? KH01 : KH02;
  const bool explicit_variable = LSEXPL(n);
  const bool conv = CONV && w.cnp > 0;
  if (conv) convection_part(n, cp, dbg);
  if (LTDIFF(n)) diffusion_part(n, cp, h0);

  const int32_t nn = NXNY;
  float* ap = store(KAP);
  float* difp = store(w.difp);
  float* difm = store(w.difm);
  const bool getd = GETDVL;
  float* dc = getd ? store(d_centre()) : nullptr;
  if (LTDIFF(n)) {
    if (LSPBP(n) && !explicit_variable)
      for (int32_t i = 1; i <= nn; ++i) ap[i] += difp[i] + difm[i];
    if (getd) {
      if (ADDDIF && ILTLS == 0)
        for (int32_t i = 1; i <= nn; ++i) dc[i] += difp[i] + difm[i];
      if (STRAIN && SOLIDM) {
        for (int32_t i = 1; i <= nn; ++i)
          if (LZSLD(i)) dc[i] += NUSTRA ? (difp[i] + difm[i]) / F[KDRH1 + i] : difp[i] + difm[i];
      }
    }
  }
  if (conv && !explicit_variable) {
    const float* cnp = store(w.cnp);
    const float* cnm = store(w.cnm);
    if ((RECIP || LSPBP(n)) && !MIGL) {
      for (int32_t i = 1; i <= nn; ++i) ap[i] += cnp[i] + cnm[i];
    } else {
      for (int32_t i = 1; i <= nn; ++i) {
        difp[i] += cnp[i];
        difm[i] += cnm[i];
      }
    }
    if (getd && !MIGL)
      for (int32_t i = 1; i <= nn; ++i) dc[i] += cnp[i] + cnm[i];
  }
  if (dbg) {
    PRSLB2(KAP, "ap", KSU, "su");
    PRSLB3(dir.dre, "dren", w.difp, "ae/n", w.difm, "aw/s");
    if (getd) PRSLB0(d_centre(), "apdv");
  }
}

}  // namespace braxo
