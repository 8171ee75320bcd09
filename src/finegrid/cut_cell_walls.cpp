// FGPBFR: wall terms of the solid objects and cut planes of the current slab.
#include "finegrid/cut_cell_walls.hpp"

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "control/env/trace.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_cells.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/cell_geometry.hpp"
#include "finegrid/cut_cell_terms.hpp"
#include "models/turbulence/wall_law.hpp"
#include "objects/object_domains.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

constexpr float NO_AREA = 1.0e-16f;  // a face open less than this is no wall
constexpr int32_t CUT_PLANE = 7;     // the seventh wall face of a cut cell

// What one call works with: the variable, the domain and slab, the slab stores and the wall-law
// constants.
struct WallCall {
  int32_t var = 0, dom = 0, iz = 0, ny = 0;
  DomainCells cells{0};
  bool velocity = false, ke = false, ep = false, scalar = false, laminar = false;
  int32_t fv = 0;     // the face of a velocity's own direction
  float share = 1.0f;  // f: half the wall for a staggered velocity
  float vw = 0.0f;     // the domain's sliding velocity along the velocity
  int32_t phi = 0;     // slab pointer of the variable
  int32_t comp[3] = {};  // slab pointers of the velocity components U, V, W (0: not stored)
  int32_t width[NFACES + 1] = {};  // the slab's cell-width store of each face's direction
  float cq = 0.0f, cr = 0.0f, kq = 0.0f, eq = 0.0f;
  float s = 0.001f, sh = 0.001f;  // carried from wall to wall unless a wall law sets them
};

// The slab whose cells' walls are taken: the current one, or the one above it, whose walls W
// shares (its control volume reaches from its own cell's centre to the centre of the cell above).
struct CellSlab {
  int32_t iz;
  int32_t gl, mu;  // the slab's laminar exchange coefficient and viscosity stores
  int32_t shift;   // from a value of the current slab to the same cell's of this slab
  bool above;      // the slab above: the widths come from the grid and the records
  NeighbourOffsets offsets;

  CellSlab(int32_t dom, int32_t slab, int32_t gamma, int32_t nu, int32_t to_slab, bool is_above)
      : iz(slab), gl(gamma), mu(nu), shift(to_slab), above(is_above), offsets(dom, slab) {}
};

// The slab pointer of variable v when it is stored, else 0.
int32_t stored_slab(int32_t v) { return LSTORD(v) ? L0F(v) : 0; }

WallCall start_call(int32_t n) {
  WallCall w;
  w.var = n;
  w.dom = IDMN;
  w.iz = IZ;
  w.ny = NYDOM[w.dom];
  w.cells = DomainCells(w.dom);
  w.ke = n == stdvar::KE;
  w.ep = n == stdvar::EP;
  w.scalar = n >= stdvar::H1;
  w.laminar = !TURBON || n == ILTLS;
  w.velocity = VELCTY;
  w.fv = w.velocity ? VELFCE(n) : 0;
  w.share = w.velocity ? 0.5f : 1.0f;
  w.vw = w.fv > 0 ? VSLIDE[w.dom][w.fv] : 0.0f;
  w.phi = L0F(n);
  const bool first = !w.velocity || LTPHS1(n);
  w.comp[0] = stored_slab(first ? stdvar::U1 : stdvar::U2);
  w.comp[1] = stored_slab(first ? stdvar::V1 : stdvar::V2);
  w.comp[2] = stored_slab(first ? stdvar::W1 : stdvar::W2);
  const int32_t widths[NFACES + 1] = {0, KXYDY, KXYDY, KXYDX, KXYDX, KXYDZ, KXYDZ};
  for (int32_t k = 1; k <= NFACES; ++k) w.width[k] = widths[k];
  w.cq = std::sqrt(std::sqrt(CMUCD) + TINY);
  w.cr = std::pow(CMUCD + TINY, -0.5f);
  w.kq = AK * w.cq;
  w.eq = EWAL * w.cq;
  return w;
}

// The largest magnitude of the velocity components parallel to wall face k, each at the cell and
// at its low neighbour along the component's direction (none for the first cell).
float parallel_speed(const WallCall& w, const CellSlab& s, int32_t j, int32_t k) {
  // Per component: the faces it is normal to, and its own direction's low face.
  static constexpr int32_t normal_faces[3][2] = {{3, 4}, {1, 2}, {5, 6}};
  static constexpr int32_t low_face[3] = {4, 2, 6};
  float sum = 0.0f;
  for (int a = 0; a < 3; ++a) {
    if (w.comp[a] == 0 || k == normal_faces[a][0] || k == normal_faces[a][1]) continue;
    const int32_t low = low_face[a];
    const int32_t at = w.comp[a] + s.shift + j;
    float v = std::fabs(F[at]);
    if (ICURF[low] != IDLIM[w.dom][low]) v = std::max(v, std::fabs(F[at + NBSLB[w.dom][low]]));
    sum += v * v;
  }
  return std::sqrt(sum);
}

// Fixes a turbulence value at the cell: AP far beyond the links and no source, so that the
// solution keeps the value set here.
void fix_value(int32_t var, int32_t j, float value) {
  F[KAP + j] = 1.1f * FIXVAL;
  F[KSU + j] = 0.0f;
  F[L0F(var) + j] = clip_to_limits(value, VARMIN[var], VARMAX[var]);
}

// The P function of the laminar and turbulent Prandtl numbers.
float p_function(float prl, float prt) {
  if (prl == prt) return 0.0f;
  const float r = prl / prt;
  return 9.0f * (r - 1.0f) * std::pow(r, -0.25f);
}

// The wall law of WALLCO for one wall: sets s and sh, or fixes KE or EP. d the wall distance,
// speed the parallel speed, re their Reynolds number.
void wall_law(WallCall& w, const CellSlab& slab, int32_t j, float d, float speed, float re) {
  const float prl = PRNDTL[w.var], prt = PRT[w.var];
  const float nu = F[slab.mu + j];
  const bool rough = WALLA != 0.0f;
  if (WALLCO == TLPX1) {
    w.s = re > 0.1f ? std::max(0.0395f * std::pow(re, -0.25f), 1.0f / re) : 1.0f / re;
    w.sh = prl == prt ? w.s : w.s * std::pow(prl, -2.0f / 3.0f);
  } else if (WALLCO == TLPX2) {
    const float rr = rough ? WALLA * re / d : 0.0f;
    float e = EWAL;
    w.s = WFSOLV(re, ISKINA + 5, ISKINB, rough, rr, e);
    if (w.ke || w.ep) {
      const float kw = clip_to_limits(w.cr * w.s * speed * speed, VARMIN[stdvar::KE],
                                      VARMAX[stdvar::KE]);
      if (w.ke) {
        fix_value(stdvar::KE, j, kw);
      } else {
        fix_value(stdvar::EP, j, CD * std::pow(kw, 1.5f) / (AK * d));
      }
    } else if (w.scalar) {
      w.sh = WFRESI(re, w.s, prl, prt, p_function(prl, prt), rough, e);
    }
  } else if (WALLCO == TLPX3) {
    const float sqk = std::sqrt(std::max(F[L0F(stdvar::KE) + slab.shift + j], 0.0f));
    const float e = rough ? w.cq * EW(w.cq * WALLA * sqk / (nu + TINY)) : w.eq;
    const float l = std::log(1.01f + e * sqk * d / (nu + TINY));
    if (w.ke) return;
    // At rest (no parallel speed) or without turbulence energy the law would divide by zero.
    w.s = w.kq * sqk / ((speed + TINY) * l);
    if (w.ep) {
      const float k = F[L0F(stdvar::KE) + j];
      fix_value(stdvar::EP, j,
                std::pow((std::sqrt(CMUCD) + TINY) * k, 1.5f) * l / (2.0f * AK * d));
    } else if (w.scalar) {
      float p = p_function(prl, prt);
      if (rough) p = PFUNR(e, p);
      w.sh = prl == prt ? w.s
                        : w.s / (prt * (1.0f + w.s * (p / w.cq) * speed / (sqk + TINY)));
    }
  }
}

// Adds T with the value phi - Vw to the equation of slab cell j.
void add_term(const WallCall& w, int32_t j, float phi, float t) {
  F[KSU + j] -= (phi - w.vw) * t;
  F[KAP + j] += t;
}

// The coefficient T of wall face k (area a, distance d from the wall to the node) of cell j of
// slab s; 0 where the wall fixes KE or EP instead.
float wall_coefficient(WallCall& w, const CellSlab& s, int32_t j, int32_t k, float a, float d) {
  const float gl = F[s.gl + j];
  if (w.laminar) return gl * w.share * a / (TINY + d);
  const float speed = parallel_speed(w, s, j, k);
  const float re = (d * speed + TINY) / (F[s.mu + j] + TINY);
  wall_law(w, s, j, d, speed, re);
  if (w.ke || w.ep) return 0.0f;
  const float factor = w.scalar ? w.sh * PRNDTL[w.var] : w.s;
  return re * factor * gl * w.share * a / (TINY + d);
}

// One wall face k of cell j of the current slab (area a, distance d from the wall to the node).
void wall_term(WallCall& w, const CellSlab& s, int32_t j, int32_t c, int32_t k, float a, float d) {
  float t = wall_coefficient(w, s, j, k, a, d);
  if (!w.laminar && (w.ke || w.ep)) return;
  add_term(w, j, F[w.phi + j], t);
  // The staggered velocity below along its own direction shares the wall, twice over when the
  // wall is the face the velocity sits on. W's lies in the slab below, whose equations are not
  // the current slab's: it takes its share when its own slab is assembled (walls_above).
  const int32_t fv = w.fv;
  if (!w.velocity || fv == 5 || ICURF[fv] == 1 || w.cells.solid(c - NBWFD[w.dom][fv])) return;
  if (k == fv || k == fv + 1) t *= 2.0f;
  const int32_t nb = j - NBSLB[w.dom][fv];
  add_term(w, nb, F[w.phi + nb], t);
}

// The wall faces of fluid cell c (slab cell j, in slab s): faces towards solid neighbours and, for
// a cut cell (record), its cut plane. Each calls `wall` with the face, its area and the distance
// of the cell's node from it.
template <class Wall>
void for_each_wall(const WallCall& w, const CellSlab& s, int32_t ix, int32_t iy, Wall wall) {
  const int32_t n = w.dom;
  const int32_t j = iy + (ix - 1) * w.ny;
  const int32_t c = j + (s.iz - 1) * NXNYD[n];
  const DomainCells& cells = w.cells;
  if (cells.solid(c)) return;
  // Most cells have no solid neighbour and are not cut: one test of the seven words.
  int32_t offset[NFACES + 1];
  s.offsets.at(ix, iy, offset);
  const uint32_t near = cells.flag(c + offset[1]) | cells.flag(c + offset[2]) |
                        cells.flag(c + offset[3]) | cells.flag(c + offset[4]) |
                        cells.flag(c + offset[5]) | cells.flag(c + offset[6]);
  const bool any = ((near >> DomainCells::SOLID_BIT) & 1u) != 0;
  const int32_t record = cells.cut(c) ? PBIDX2(n, c) : 0;
  if (!any && record == 0) return;
  bool walls[NFACES + 1] = {};
  for (int32_t k = 1; k <= NFACES; ++k) walls[k] = offset[k] != 0 && cells.solid(c + offset[k]);
  SETCUR_CELL(ix, iy, s.iz);
  for (int32_t k = 1; k <= NFACES; ++k) {
    if (!walls[k]) continue;
    const float a = record != 0 ? F[record + pbrec::fluid_area(k)] : FGFARE(n, ix, iy, s.iz, k);
    if (a <= NO_AREA) continue;
    // The slab above has no width stores of its own here: its widths are the ones FGPBGM gives.
    const int32_t d = k - 1 + k % 2;  // the face's direction: 1 y, 3 x, 5 z
    const float width = s.above ? cut_cell_width(n, d, ICURF[d], record) : F[w.width[k] + j];
    wall(k, a, 0.5f * width);
  }
  if (record != 0) wall(CUT_PLANE, F[record + pbrec::CUT_AREA], F[record + pbrec::FLUID_DISTANCE]);
}

// The walls of one cell of the current slab.
void cell_walls(WallCall& w, const CellSlab& s, int32_t ix, int32_t iy) {
  const int32_t j = iy + (ix - 1) * w.ny;
  const int32_t c = j + (s.iz - 1) * NXNYD[w.dom];
  for_each_wall(w, s, ix, iy, [&](int32_t k, float a, float d) { wall_term(w, s, j, c, k, a, d); });
}

// W's share of the walls of the cell above its own (slab s), as U and V share those of the cell
// beyond them along their direction: twice over for the cell's high and low faces.
void walls_above(WallCall& w, const CellSlab& s, int32_t ix, int32_t iy) {
  const int32_t j = iy + (ix - 1) * w.ny;
  if (w.cells.solid(j + (s.iz - 2) * NXNYD[w.dom])) return;
  for_each_wall(w, s, ix, iy, [&](int32_t k, float a, float d) {
    float t = wall_coefficient(w, s, j, k, a, d);
    if (k == 5 || k == 6) t *= 2.0f;
    add_term(w, j, F[w.phi + j], t);
  });
}

// Symmetry patches in the current domain (INCDOM) normal to the velocity's direction couple the velocity
// next to them: their high-side form takes the velocity one cell back.
void symmetry_patches(const WallCall& w) {
  const int32_t n = w.dom, fv = w.fv;
  // The low-side (WEST, SOUTH, LOW) and high-side (EAST, NORTH, HIGH) patch types of fv.
  const int32_t low_type = fv == 1 ? 5 : fv == 3 ? 3 : 7;
  const int32_t high_type = fv == 1 ? 4 : fv == 3 ? 2 : 6;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const Text8& name = NAMPAT[ip];
    if (!(name_begins(name, "^SYM") || name_begins(name, "SYM "))) continue;
    const int32_t type = patch_type(ip);
    if ((type != low_type && type != high_type) || !INCDOM(ip)) continue;
    if (w.iz < patch_extent(ip, 7) || w.iz > patch_extent(ip, 8)) continue;
    IXF = patch_extent(ip, 3), IXL = patch_extent(ip, 4);
    IYF = patch_extent(ip, 5), IYL = patch_extent(ip, 6);
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        SETCUR_CELL(ix, iy, w.iz);
        const int32_t j = iy + (ix - 1) * w.ny;
        // A high-side patch on the domain's first cell has no velocity behind it.
        float phi = 0.0f;
        if (type == low_type) {
          phi = F[w.phi + j];
        } else if (ICURF[fv] > 1) {
          phi = F[w.phi + j - NBSLB[n][fv]];
        }
        const float a = FGFARE(n, ix, iy, w.iz, fv);
        const float d = cell_width(n, fv, ICURF[fv]);
        const float t = a * F[KGAM + j] / (d + NO_AREA);
        F[KSU + j] -= t * phi;
        F[KAP + j] += t;
      }
    }
  }
}

}  // namespace

bool FGPBFR(int32_t n) {
  if (!(n == ILTLS || n == stdvar::KE || n == stdvar::EP || VELCTY)) return false;
  if (FLAG) {
    BANNER(1, "FGPBFR", n);
    WRTX40("%% modifies SU & AP for pressure & velocities");
    WRTX40("%% contains wall functions etc");
  }
  WallCall w = start_call(n);
  const CellSlab own(w.dom, w.iz, KGMLM, KMULM, 0, false);
  for (int32_t ix = 1; ix <= NXDOM[w.dom]; ++ix)
    for (int32_t iy = 1; iy <= w.ny; ++iy) cell_walls(w, own, ix, iy);
  if (w.fv == 5 && FACEON[5] && w.iz < IDLIM[w.dom][5]) {
    const CellSlab above(w.dom, w.iz + 1, KGMLMH > 0 ? KGMLMH : KGMLM,
                         KMULMH > 0 ? KMULMH : KMULM, NBSLB[w.dom][5], true);
    for (int32_t ix = 1; ix <= NXDOM[w.dom]; ++ix)
      for (int32_t iy = 1; iy <= w.ny; ++iy) walls_above(w, above, ix, iy);
    SETCUR_CELL(NXDOM[w.dom], w.ny, w.iz);
  }
  if (w.velocity && w.fv > 0) symmetry_patches(w);
  if (FLAG) BANNER(2, "fgpbfr", n);
  return true;
}

}  // namespace braxo
