// SORVUN and the face pressures UNPFAC, UNPFPR, UNPLNK of a Cartesian velocity component.
#include "multiblock/velocity_sources.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_storage.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "multiblock/velocity_source_terms.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// The area of face g of a cell of a grid that is not body-fitted (no corners to measure): the
// product of the widths across it.
float grid_face_area(int32_t ix, int32_t iy, int32_t iz, int32_t g) {
  const int32_t i = (ix - 1) * NY + iy;
  const float dx = word_or_zero(KXYDX, i), dy = word_or_zero(KXYDY, i), dz = word_or_zero(KZDZ, iz);
  return g <= 2 ? dx * dz : g <= 4 ? dy * dz : dx * dy;
}

}  // namespace

float UNPLNK(int32_t f, int32_t l, float pdef, int32_t q, bool& anyq, float& wmean) {
  int32_t a = 0, b = 0;
  LNKAB(f, l, a, b);
  const int32_t g = LNKFAC(f, l, a, b);
  const int32_t items[7] = {0, ASURFN, ASURFS, ASURFE, ASURFW, ASURFH, ASURFL};
  const int32_t area_store = L0B[items[g]];
  const int32_t p = IPHUN[1];
  double spa = 0.0, sa = 0.0, sw = 0.0, sq = 0.0;
  int32_t n = 0;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t c) {
    ++n;
    const float pressure = LWSLD(c) || p <= 0 ? pdef : F[p + storage_index(x, y, z)];
    float area;
    if (area_store > 0) {
      area = F[int64_t{area_store} + c];
    } else if (BFC) {
      float ux, uy, uz;
      SNOR(x, y, z, g, ux, uy, uz, area);
    } else {
      area = grid_face_area(x, y, z, g);
    }
    // The far cell's width towards the link is that of its own face g.
    sw += word_or_zero(WIDTH[g], c);
    spa += double{area} * pressure;
    sa += area;
    sq += word_or_zero(q, c);
  });
  anyq = sq != 0.0;
  wmean = n > 0 ? static_cast<float>(sw / n) : 0.0f;
  // A link of no area (a degenerate far face) has no mean: the cell's own pressure stands.
  return sa != 0.0 ? static_cast<float>(spa / sa) : pdef;
}

namespace {

// Face f of cell l is open: not closed in its flag word and with a neighbour in the grid (or
// across the x-cyclic seam).
bool face_open(int32_t l, int32_t f) {
  if (LWSHUT(l, f)) return false;
  int32_t ix, iy, iz;
  IJKCEL(l, ix, iy, iz);
  return neighbour_in_grid(ix, iy, iz, f, slab_x_cyclic(iz));
}

}  // namespace

float UNPFAC(int32_t f1, int32_t f2, int32_t l, int64_t locp, float pp, float wp, int64_t locwn, int32_t q) {
  bool any = false;
  float wn = 0.0f;
  if (CSTATP(f1, l)) return 0.5f * (pp + UNPLNK(f1, l, pp, q, any, wn));
  if (face_open(l, f1)) return 0.5f * (pp + F[locp + mb_offsets.offw[f1]]);
  float pn;
  if (CSTATP(f2, l)) {
    pn = UNPLNK(f2, l, pp, q, any, wn);
  } else if (!face_open(l, f2)) {
    return pp;
  } else {
    pn = F[locp + mb_offsets.offw[f2]];
    wn = F[locwn];
  }
  return pp + (pp - pn) * wp / (wp + wn + TINY);
}

float UNPFPR(int32_t f1, int32_t f2, int32_t l, int64_t locp, float pp, float wp, int64_t locwn, int32_t q,
             bool fq, const bool por[7]) {
  bool anyq = false;
  float wn = 0.0f;
  if (CSTATP(f1, l)) {
    const float r = UNPLNK(f1, l, pp, q, anyq, wn);
    if (anyq || fq || por[f2]) return f1 < f2 ? r : pp;
    return 0.5f * (r + pp);
  }
  if (!face_open(l, f1)) {
    if (CSTATP(f2, l)) {
      const float g = UNPLNK(f2, l, pp, q, anyq, wn);
      if (!(anyq || fq)) return pp + (pp - g) * wp / (wn + wp + TINY);
      return pp;
    }
    if (!por[f2] && !fq && face_open(l, f2)) {
      return pp + (pp - F[locp + mb_offsets.offw[f2]]) * wp / (wp + F[locwn] + TINY);
    }
    return pp;
  }
  const float pn = F[locp + mb_offsets.offw[f1]];
  if (por[f2] || fq || por[f1]) return f1 < f2 ? pn : pp;
  return 0.5f * (pn + pp);
}

namespace {

// The component being solved: its store index c (UC1 UC2 VC1 VC2 WC1 WC2 = 1..6), axis (0 x,
// 1 y, 2 z) and own plus face d0.
struct Component {
  int32_t c, axis, d0;
};
Component classify(int32_t n) {
  if (n == NUC1) return {1, 0, 3};
  if (n == NUC2) return {2, 0, 3};
  if (n == NVC1) return {3, 1, 1};
  if (n == NVC2) return {4, 1, 1};
  if (n == NWC1) return {5, 2, 5};
  return {6, 2, 5};
}

int32_t coefficient_store(int32_t f) {
  const int32_t k3[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
  return k3[f];
}

// The whole-field store of a component variable, 0 when the component is absent.
int32_t component_store(int32_t n) { return n > 0 ? IPHUN[n] : 0; }

// The plus and minus faces of each axis.
constexpr int32_t PLUS[3] = {3, 1, 5}, MINUS[3] = {4, 2, 6};

// What SORVUN keeps for the cell in hand.
struct Cell {
  int32_t ix, iy, iz, l, i;
  int64_t w;
  bool xs;
  float t1 = 0, t2 = 0, t3 = 0;
  float ex = 0, ey = 0, ez = 0, lw = 1, vol = 0;
};

class Sources {
 public:
  explicit Sources(int32_t n) : n_(n), comp_(classify(n)) {
    phi_ = IPHUN[n];
    s_ = KSUFV[comp_.c];
    q_ = KDFACE[comp_.c];
    first_ = LTPHS1(n);
    extra_ = (mb_lsg[2] || mb_lsg[1] || mb_lsg[9]) && ONEPHS && LTDIFF(n);
    rho_ = ONEPHS || first_ ? RHO1 : RHO2;
    fraction_ = ONEPHS ? 0 : IPHUN[first_ ? 9 : 10];
    if (mb_lsg6 || CORIOL != 0.0f) {
      uf_ = component_store(n == NVC1 ? NUC1 : NUC2);
      vf_ = component_store(n == NUC1 ? NVC1 : NVC2);
    }
  }

  void run() {
    const int64_t cells = int64_t{NX} * NY * NZ;
    if (!extra_ && q_ > 0) std::fill(&F[int64_t{q_} + 1], &F[int64_t{q_} + cells + 1], 0.0f);
    if (SLIDE && comp_.axis == 0) UNSLDS(n_);
    const int32_t porosity_face[3] = {3, 1, 5};
    if (mb_partial_porosity[1 + comp_.axis]) UNPORC(pst_, porosity_face[comp_.axis], pf_);
    mb_offsets.plain();
    for_domain_cells([&](Cell& c) { cell_sources(c); }, true);
    if (mb_body_forces) for_domain_cells([&](Cell& c) { body_forces(c); }, false);
    mb_offsets.plain();
  }

 private:
  template <class Visit>
  void for_domain_cells(Visit visit, bool seams) {
    for (int32_t d = 1; d <= NUMDOM; ++d) {
      const int32_t* box = DOMBOX_MB[d];
      for (int32_t iz = box[5]; iz <= box[6]; ++iz) {
        const bool xs = seams && slab_x_cyclic(iz);
        for (int32_t ix = box[1]; ix <= box[2]; ++ix) {
          mb_offsets.row(ix, xs);
          for (int32_t iy = box[3]; iy <= box[4]; ++iy) {
            Cell c{ix, iy, iz, cell_index(ix, iy, iz), (ix - 1) * NY + iy, storage_index(ix, iy, iz), xs};
            visit(c);
          }
        }
        mb_offsets.row(1, false);
      }
    }
  }

  float alpha(const Cell& c) const { return fraction_ > 0 ? F[fraction_ + c.w] : 1.0f; }
  float phi(int64_t w) const { return F[phi_ + w]; }
  float coef(int32_t f, int32_t l) const { return word_or_zero(coefficient_store(f), l); }

  void geometry(Cell& c) const {
    if (BFC) {
      c.vol = word_or_zero(mb_volume, c.l);
      DIRCEL(c.ix, c.iy, c.iz, comp_.d0, c.ex, c.ey, c.ez, true);
      c.lw = VLEN3(c.ex, c.ey, c.ez);
      return;
    }
    const float dx = word_or_zero(KXYDX, c.i), dy = word_or_zero(KXYDY, c.i), dz = word_or_zero(KZDZ, c.iz);
    c.vol = dx * dy * dz;
    c.ex = c.ey = c.ez = 0.0f;
    if (comp_.axis == 0) c.ex = dx, c.lw = dx;
    if (comp_.axis == 1) c.ey = dy, c.lw = dy;
    if (comp_.axis == 2) c.ez = dz, c.lw = dz;
  }

  // The correction of face f: the far or neighbouring cell's velocity projected on the cell's own
  // direction e, less its stored component; the own direction's faces go to T2, the others' to
  // T3. The own faces take the projection on e too: projected on the line between the centres
  // (VELFC, LNKVD), a neighbour along a turning grid line kept three quarters of what it differs
  // by, and circular flow lost three quarters of its -u/r^2 (2 % of the wall speed on an annulus
  // of radii 1 and 2 whatever the grid, of the opposite sign in a turning frame).
  void correction(Cell& c, int32_t f, bool own) {
    const float a = coef(f, c.l);
    const int32_t jx = c.ix + mb_offsets.dix[f], jy = c.iy + mb_offsets.diy[f], jz = c.iz + mb_offsets.diz[f];
    const int64_t wn = c.w + mb_offsets.offw[f];
    float& term = own ? c.t2 : c.t3;
    if (CSTATP(f, c.l)) {
      if ((f == 1 || f == 2) && SLIDE && CSTP41(c.l)) return;
      term += LNKVP(phi_, f, c.l, a, c.ex, c.ey, c.ez, c.lw);
      return;
    }
    const bool seam = c.xs && ((f == 4 && c.ix == 1) || (f == 3 && c.ix == NX));
    if (seam) {
      // The neighbour's direction is measured at its cyclic image beside the cell.
      float gx, gy, gz;
      DIRCEL(f == 4 ? NX + 1 : 0, c.iy, c.iz, comp_.d0, gx, gy, gz, true);
      term += (VELPRJ(jx, jy, jz, gx, gy, gz, VLEN3(gx, gy, gz)) - phi(wn)) * a;
      return;
    }
    if (!face_open(c.l, f)) return;
    term += (VELPRJ(jx, jy, jz, c.ex, c.ey, c.ez, c.lw) - phi(wn)) * a;
  }

  // Link couplings, friction and corrections of the two faces of an axis.
  void axis_terms(Cell& c, int32_t axis) {
    const int32_t plus = PLUS[axis], minus = MINUS[axis];
    for (const int32_t f : {plus, minus}) {
      if (CSTATP(f, c.l)) c.t1 += LNKSUM(-phi_, f, c.l);
    }
    if (LAMIN) {
      for (const int32_t f : {minus, plus}) {
        if (LWBIT(c.l, f) && !LWBO(c.l, f)) {
          UNWFRC(c.ix, c.iy, c.iz, c.l, c.w, f, n_, int64_t{K3AP} + c.l, int64_t{K3SU} + c.l);
        }
      }
    }
    const bool corrections = mb_lsg[3] && (axis != 2 || !mb_lsg[10]);
    if (corrections) {
      for (const int32_t f : {minus, plus}) correction(c, f, axis == comp_.axis);
    }
  }

  // The face pressures of the component's own axis: (minus face, plus face).
  void face_pressures(const Cell& c, float& p_minus, float& p_plus) const {
    const int32_t plus = PLUS[comp_.axis], minus = MINUS[comp_.axis];
    const int64_t locp = int64_t{IPHUN[1]} + c.w;
    const float pp = F[locp];
    int64_t loc_minus_nb, loc_plus_nb;  // widths of the neighbours across the plus / minus face
    float wp;
    if (BFC) {
      const int64_t loc = int64_t{WIDTH[plus]} + c.l;
      wp = F[loc];
      loc_plus_nb = loc + mb_offsets.offc[plus], loc_minus_nb = loc + mb_offsets.offc[minus];
    } else if (comp_.axis == 2) {
      const int64_t loc = int64_t{KZDZ} + c.iz;
      wp = F[loc];
      loc_plus_nb = loc + 1, loc_minus_nb = loc - 1;
    } else {
      const int64_t loc = int64_t{comp_.axis == 0 ? KXYDX : KXYDY} + c.i;
      wp = F[loc];
      loc_plus_nb = loc + mb_offsets.offc[plus], loc_minus_nb = loc + mb_offsets.offc[minus];
    }
    if (!extra_) {
      p_minus = UNPFAC(minus, plus, c.l, locp, pp, wp, loc_plus_nb, q_);
      p_plus = UNPFAC(plus, minus, c.l, locp, pp, wp, loc_minus_nb, q_);
      return;
    }
    bool por[7] = {};
    for (const int32_t f : {plus, minus}) {
      int32_t jx = c.ix + mb_offsets.dix[f], jy = c.iy + mb_offsets.diy[f], jz = c.iz + mb_offsets.diz[f];
      const bool inside = jx >= 1 && jx <= NX && jy >= 1 && jy <= NY && jz >= 1 && jz <= NZ;
      por[f] = inside && q_ > 0 && F[int64_t{q_} + c.l + mb_offsets.offc[f]] != 0.0f && !LWBO(c.l, f);
    }
    const bool fq = word_or_zero(q_, c.l) != 0.0f;
    p_minus = UNPFPR(minus, plus, c.l, locp, pp, wp, loc_plus_nb, q_, fq, por);
    p_plus = UNPFPR(plus, minus, c.l, locp, pp, wp, loc_minus_nb, q_, fq, por);
  }

  float pressure_force(const Cell& c) const {
    const int32_t n_cells[3] = {NX, NY, NZ};
    if (n_cells[comp_.axis] == 1) return 0.0f;
    float p_minus, p_plus;
    face_pressures(c, p_minus, p_plus);
    const float a = c.vol / c.lw;
    const bool up[3] = {bool(UUP), bool(VUP), bool(WUP)};
    if (up[comp_.axis]) {
      const int32_t plus = PLUS[comp_.axis], minus = MINUS[comp_.axis];
      // A wall that no link or face condition opens carries the corrections and polar terms.
      auto wall = [&](int32_t f) { return !face_open(c.l, f) && !CSTATP(f, c.l) && !(mb_lsg[9] || CSTATF(c.l, f)); };
      if (wall(minus)) p_minus = p_plus - c.t3 / a;
      if (wall(plus)) p_plus = c.t3 / a + p_minus;
    }
    float fp = (p_minus - p_plus) * a;
    if (pf_) fp *= F[int64_t{pst_} + c.l];
    return fp;
  }

  // The axisymmetric terms of a grid of one cell in x.
  void polar_terms(Cell& c) const {
    if (!mb_lsg6) return;
    float rinv;
    if (!BFC) {
      const float r = word_or_zero(KYR, c.iy);
      rinv = r != 0.0f ? 1.0f / r : 0.0f;
    } else {
      const float xc = CELCRN(c.ix, c.iy, c.iz, 1), yc = CELCRN(c.ix, c.iy, c.iz, 2);
      const float r = std::sqrt(xc * xc + yc * yc);
      rinv = r != 0.0f ? 1.0f / r : 0.0f;
    }
    const float share = c.vol * c.ey / c.lw;
    if (uf_ > 0) {
      const float u = F[uf_ + c.w];
      c.t3 += rho_ * alpha(c) * u * u * rinv * share;
    }
    c.t3 -= rinv * word_or_zero(KGAMMA, c.l) * rinv * phi(c.w) * share;
  }

  void cell_sources(Cell& c) {
    float& su = F[int64_t{K3SU} + c.l];
    if (LWSLD(c.l)) {
      su = 0.0f;
      if (s_ > 0) F[int64_t{s_} + c.l] = 0.0f;
      return;
    }
    geometry(c);
    if (NX > 1) {
      axis_terms(c, 0);
    } else {
      polar_terms(c);
    }
    if (NY > 1) axis_terms(c, 1);
    if (NZ > 1) axis_terms(c, 2);
    const float fp = pressure_force(c);
    const float st = c.t2 + c.t1 + c.t3 + su;
    if (s_ > 0) F[int64_t{s_} + c.l] = st;
    su = fp * alpha(c) + st;
  }

  void body_forces(Cell& c) {
    if (LWSLD(c.l)) return;
    geometry(c);
    float b = 0.0f, r = 0.0f, cor = 0.0f;
    if (mb_buoyancy) b = UNBUOY(c.ix, c.iy, c.iz, c.ex, c.ey, c.ez, c.lw);
    const bool in_region = c.ix >= RGNBOX[1] && c.ix <= RGNBOX[2] && c.iy >= RGNBOX[3] && c.iy <= RGNBOX[4] &&
                           c.iz >= RGNBOX[5] && c.iz <= RGNBOX[6];
    if (ROTON && in_region) r = UNROTF(c.ix, c.iy, c.iz, c.ex, c.ey, c.ez, c.lw);
    if (CORIOL != 0.0f) {
      if (comp_.axis == 0 && vf_ > 0) {
        cor = CORIOL * rho_ * F[vf_ + c.w];
      } else if (comp_.axis == 1 && uf_ > 0) {
        cor = -CORIOL * rho_ * F[uf_ + c.w];
      }
    }
    const float t = (r + b + cor) * alpha(c) * c.vol;
    F[int64_t{K3SU} + c.l] += t;
    if (s_ > 0) F[int64_t{s_} + c.l] += t;
  }

  int32_t n_;
  Component comp_;
  int32_t phi_ = 0, s_ = 0, q_ = 0, fraction_ = 0, uf_ = 0, vf_ = 0, pst_ = 0;
  bool first_ = true, extra_ = false, pf_ = false;
  float rho_ = 0.0f;
};

}  // namespace

void SORVUN(int32_t n) {
  if (FLAG) BANNER(1, "SORVUN", 150100);
  Sources(n).run();
  if (FLAG) BANNER(2, "SORVUN", 0);
}

}  // namespace braxo
