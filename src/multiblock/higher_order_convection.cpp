// NLCSCC, NLCSMB, NLCSLK, the four limiters, NLCSWL and VALIO.
#include "multiblock/higher_order_convection.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/cell_walk.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/method_messages.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/patch/patch_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

constexpr int32_t WALL_TYPE[7] = {0, TYPE_NWALL, TYPE_SWALL, TYPE_EWALL, TYPE_WWALL, TYPE_HWALL,
                                  TYPE_LWALL};

bool opposite_signs(float a, float b) { return a * b <= 0.0f; }

bool high_re_turbulence_option() { return IENUTA == 3 || IENUTA == 4 || IENUTA == 8; }
bool named(int32_t n, const char* name) {
  const int32_t v = IVARNM(name);
  return v > 0 && v == n;
}
bool k_like(int32_t n) { return n == 12 || named(n, "KP") || named(n, "KT"); }
bool e_like(int32_t n) { return n == 13 || named(n, "ET"); }

bool covers(int32_t ip, int32_t ix, int32_t iy, int32_t iz) {
  return ix >= patch_extent(ip, 3) && ix <= patch_extent(ip, 4) && iy >= patch_extent(ip, 5) &&
         iy <= patch_extent(ip, 6) && iz >= patch_extent(ip, 7) && iz <= patch_extent(ip, 8);
}

[[noreturn]] void screen_stop(const char* line1, const char* line2) {
  const ScopedWord keep_print(LUPRT, LUSCRN);
  multiblock_stop({line1, line2});
}

// What lies upstream of the upwind cell of a face.
struct Upstream {
  enum Kind { Stay, Wall, Boundary, Cell } kind = Stay;
  float phi = 0.0f;  // wall or boundary value, or the upstream cell's value
  float w = 0.0f;    // the upstream cell's width
};

// The variable being corrected and what the loop needs of it.
struct Scheme {
  int32_t n = 0;
  int32_t code = 0;
  int32_t phi = 0;   // whole-field store
  bool links = false;
  float value(const MbCell& c) const { return F[phi + c.s]; }
};

float face_flux(int32_t d, const MbCell& c) { return mb_plus_face_flux(d, c); }

// The width of a cell along the axis of face f; 0.5 on a direction found uniform.
float width(const MbCell& c, int32_t f, bool uniform) {
  if (uniform) return 0.5f;
  if (BFC) return WIDTH[f] > 0 ? F[int64_t{WIDTH[f]} + c.l] : 0.0f;
  const int32_t i = (c.ix - 1) * NY + c.iy;
  if (f <= 2) return KYDY > 0 ? F[int64_t{KYDY} + c.iy] : 0.0f;
  if (f <= 4) return KXYDX > 0 ? F[int64_t{KXYDX} + i] : 0.0f;
  return KZDZ > 0 ? F[int64_t{KZDZ} + c.iz] : 0.0f;
}
bool uniform_axis(int32_t f) { return mb_uniform[f <= 2 ? 2 : f <= 4 ? 1 : 3]; }

// Mean value and width over the far cells of the link across face f of cell c (vacant and
// porous far cells passed over), the far widths along the far cell's own face; far cells that are
// all vacant or porous leave the slopes as they are.
Upstream through_link(const Scheme& s, const MbCell& c, int32_t f, bool uniform) {
  Upstream u;
  int32_t a = 0, b = 0;
  LNKAB(f, c.l, a, b);
  const int32_t g = LNKFAC(f, c.l, a, b);
  float sum = 0.0f;
  int32_t count = 0;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t l) {
    if (LWSVP(l, true)) return;
    sum += width(mb_cell(x, y, z), g, uniform);
    ++count;
  });
  if (count == 0) return u;
  u.kind = Upstream::Cell;
  u.phi = NBRVAL(f, c.l, -s.phi);
  u.w = sum / static_cast<float>(count);
  return u;
}

// What lies beyond cell c across its face f, c being the upwind cell of a face whose flux runs
// towards f's opposite.
Upstream beyond(const Scheme& s, const MbCell& c, int32_t f, bool uniform) {
  if (s.links && CSTATP(f, c.l)) return through_link(s, c, f, uniform);
  MbCell nb;
  const bool outside = !mb_neighbour(c, f, nb);
  Upstream u;
  if (!outside && !LWSHUT(c.l, f)) {
    u.kind = Upstream::Cell;
  } else if (LWWP(c.l, f)) {
    u.kind = Upstream::Wall;
    u.phi = NLCSWL(f, s.n, c.ix, c.iy, c.iz, s.value(c));
    return u;
  } else if (CSTATF(c.l, f)) {
    int32_t flag = 0;
    float v = 0.0f;
    VALIO(f, s.n, c.ix, c.iy, c.iz, flag, v);
    if (flag == 0) return u;
    u.kind = Upstream::Boundary;
    u.phi = flag == 2 ? s.value(c) : v;
    return u;
  } else if (!outside && mb_temperature(s.n) && !LWBO(c.l, f)) {
    u.kind = Upstream::Cell;  // a temperature conducts through a face shut by its face bit only
  } else {
    return u;
  }
  u.phi = s.value(nb);
  u.w = width(nb, f, uniform);
  return u;
}

float limited(int32_t code, float k, float gC, float gD, float gU) {
  switch (code) {
    case 1: return NLMINM(gD, gU);
    case 2: return NLSUPB(gD, gU);
    case 3: return NLSMRT(k, gC, gD, gU);
    case 4: return NLQUIK(gC, gD, gU);
    default: return 0.0f;
  }
}

// C = psi*F*wC for the upwind cell C (value phiC, width wC), the downstream cell D and what
// lies upstream of C.
float correction(const Scheme& s, float flux, float phiC, float wC, float phiD, float wD,
                 const Upstream& up) {
  const float wU = up.kind == Upstream::Cell ? up.w : wC;
  const float e = mb_guarded(1.0f, wC + wD);
  const float u = mb_guarded(1.0f, wC + wU);
  const float c = mb_guarded(1.0f, 2.0f * wC + wU + wD);
  const float k = e * (2.0f * wC + wU + wD);
  const float gD = (phiD - phiC) * e;
  float gU = gD, gC = gD;
  switch (up.kind) {
    case Upstream::Wall:
      gU = mb_guarded(phiC - up.phi, wC);
      gC = mb_guarded(phiC + phiD - 2.0f * up.phi, 3.0f * wC + wD);
      break;
    case Upstream::Boundary:
    case Upstream::Cell:
      gU = (phiC - up.phi) * u;
      gC = (phiD - up.phi) * c;
      break;
    case Upstream::Stay: break;
  }
  const float psi = limited(s.code, k, gC, gD, gU);
  const float result = psi * flux * wC;
  return std::isfinite(result) ? result : 0.0f;
}

// The correction through the face between cell p (its plus face d) and the cell e across it,
// whose face facing p is g; flux along d.
void face_correction(const Scheme& s, const MbCell& p, int32_t d, const MbCell& e, int32_t g,
                     float flux) {
  const bool uniform = uniform_axis(d);
  const float phiP = s.value(p), phiE = s.value(e);
  const float wP = width(p, d, uniform), wE = width(e, g, uniform);
  float c;
  if (flux > 0.0f) {
    c = correction(s, flux, phiP, wP, phiE, wE, beyond(s, p, OPPOSITE_FACE[d], uniform));
  } else {
    c = correction(s, flux, phiE, wE, phiP, wP, beyond(s, e, OPPOSITE_FACE[g], uniform));
  }
  F[int64_t{K3SU} + p.l] -= c;
  F[int64_t{K3SU} + e.l] += c;
}

void link_face(const Scheme& s, const MbCell& p, int32_t d) {
  int32_t a = 0, b = 0;
  LNKAB(d, p.l, a, b);
  const int32_t g = LNKFAC(d, p.l, a, b);
  if (std::abs(a) == std::abs(b)) {
    const int32_t far = std::abs(a);
    if (LWSLD(far)) return;
    int32_t x, y, z;
    IJKCEL(far, x, y, z);
    face_correction(s, p, d, mb_cell(x, y, z), g, face_flux(d, p));
    return;
  }
  const int32_t store = KSUBF[mb_first_phase ? SUBFACE_FLUX_PHASE1 : SUBFACE_FLUX_PHASE2];
  const int32_t lstore = LSUBPT[mb_first_phase ? SUBFACE_FLUX_PHASE1 : SUBFACE_FLUX_PHASE2][d];
  if (store <= 0 || lstore <= 0) return;
  const int32_t p0 = LNKPOS(lstore, p.l, d);
  int32_t slot = 0;
  for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t l) {
    ++slot;
    if (!LWSLD(l)) face_correction(s, p, d, mb_cell(x, y, z), g, F[int64_t{p0} + slot]);
  });
}

// A face between two cells that both meet it as a plus face (a link between blocks of opposite
// orientation) is treated once, from the cell of the smaller index, so that its correction is not
// applied twice.
bool link_face_of_other_cell(int32_t d, int32_t l) {
  int32_t a = 0, b = 0;
  LNKAB(d, l, a, b);
  const int32_t g = LNKFAC(d, l, a, b);
  return g % 2 == 1 && std::abs(a) == std::abs(b) && std::abs(a) < l;
}

Scheme scheme_of(int32_t n, bool links) {
  Scheme s;
  s.n = n;
  s.code = n >= 1 && n <= MAX_NPHI ? ISCHM[n] : 0;
  s.phi = whole_field_store(n);
  s.links = links;
  return s;
}

void correct_all(int32_t n, bool links) {
  const Scheme s = scheme_of(n, links);
  if (s.phi <= 0 || K3SU <= 0) return;
  mb_every_cell([&](const MbCell& p) {
    if (LWSLD(p.l)) return;
    for (const int32_t d : {3, 1, 5}) {
      if (!mb_active(d)) continue;
      if (links && CSTATP(d, p.l)) {
        if (!link_face_of_other_cell(d, p.l)) link_face(s, p, d);
        continue;
      }
      MbCell e;
      if (mb_closed(n, p, d, e)) continue;
      face_correction(s, p, d, e, OPPOSITE_FACE[d], face_flux(d, p));
    }
  });
}

}  // namespace

float NLMINM(float gD, float gU) {
  if (opposite_signs(gD, gU)) return 0.0f;
  return std::fabs(gU) < std::fabs(gD) ? gU : gD;
}

float NLSUPB(float gD, float gU) {
  if (opposite_signs(gD, gU)) return 0.0f;
  if (gD >= 0.0f) return std::max(std::min(2.0f * gD, gU), std::min(2.0f * gU, gD));
  return std::min(std::max(2.0f * gD, gU), std::max(2.0f * gU, gD));
}

float NLSMRT(float K, float gC, float gD, float gU) {
  if (opposite_signs(gC, gU)) return 0.0f;
  const float r1 = (2.0f + 0.5f * K) / (8.0f + 0.5f * K);
  // The upper break R2 grows without bound as K reaches 8 and turns negative beyond: there the
  // break is taken as infinite, the limit from below.
  const bool no_upper_break = 4.0f - 0.5f * K <= 0.0f;
  const float r2 = no_upper_break ? 0.0f : (6.0f - 0.5f * K) / (4.0f - 0.5f * K);
  const float quick = gC + 0.25f * (gD - gU);
  if (gC >= 0.0f) {
    if (r1 * gC > gU) return 4.0f * gU;
    if (no_upper_break || r2 * gC > gU) return quick;
    if (2.0f * gC > gU) return 2.0f * gD;
    return 0.0f;
  }
  if (r1 * gC < gU) return 4.0f * gU;
  if (no_upper_break || r2 * gC < gU) return quick;
  if (2.0f * gC < gU) return 2.0f * gD;
  return 0.0f;
}

float NLQUIK(float gC, float gD, float gU) {
  if (opposite_signs(gD, gU)) return 0.0f;
  return gC + 0.25f * (gD - gU);
}

float NLCSWL(int32_t d, int32_t N, int32_t IX, int32_t IY, int32_t IZ, float PHIC) {
  float coef = NO_COVAL, val = 0.0f;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (d < 1 || d > 6 || patch_type(ip) != WALL_TYPE[d] || !covers(ip, IX, IY, IZ)) continue;
    GETCOV(ip, N, coef, val);
  }
  const bool k = k_like(N), e = e_like(N);
  if (k || e) {
    if (k && high_re_turbulence_option()) return val;
    if (val == TLPX2 || (e && high_re_turbulence_option())) return PHIC;
    screen_stop("ERROR !!! At present, CCM-NLCS supports ", "      only VAL=TLPX2 for high-RE models.");
  }
  return coef == NO_COVAL ? PHIC : val;
}

void VALIO(int32_t d, int32_t N, int32_t IX, int32_t IY, int32_t IZ, int32_t& FLAG, float& VALUE) {
  FLAG = 0;
  VALUE = 0.0f;
  if (d < 1 || d > 6) return;
  const bool first = LTPHS1(N);
  const int32_t mass = first ? 1 : 2;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (patch_type(ip) != FACE_PATCH_TYPE[d] || !covers(ip, IX, IY, IZ)) continue;
    float mcoef = 0.0f, mval = 0.0f, coef = 0.0f, val = 0.0f;
    GETCOV(ip, mass, mcoef, mval);
    GETCOV(ip, N, coef, val);
    FLAG = 0;
    VALUE = 0.0f;
    if (mcoef == NO_COVAL) continue;
    if (mcoef != FIXFLU) {
      if (coef != NO_COVAL && val == SAME) FLAG = 2;
      continue;
    }
    if (coef == NO_COVAL)
      screen_stop("ERROR: INLET patch found, no value set. ", "  RUN terminated from VALIO !!!         ");
    const int32_t* comp = ccm_velocity_variables[first ? 0 : 1];
    const int32_t k = N == comp[0] ? 1 : N == comp[1] ? 2 : N == comp[2] ? 3 : 0;
    float value = val;
    if (NAMPAT[ip].view().substr(0, 3) == "BFC" && first && k > 0) {
      float uvw[3] = {0.0f, 0.0f, 0.0f};
      const int32_t grid_velocity[3] = {3, 5, 7};
      for (int32_t m = 0; m < 3; ++m) {
        float c = 0.0f, v = 0.0f;
        GETCOV(ip, grid_velocity[m] + (first ? 0 : 1), c, v);
        uvw[m] = c == NO_COVAL ? 0.0f : v;
      }
      float gx, gy, gz;
      GEOCOE(IX, IY, IZ, k, gx, gy, gz, true);
      value = mb_guarded(gx * uvw[0] + gy * uvw[1] + gz * uvw[2], std::sqrt(gx * gx + gy * gy + gz * gz));
    }
    if (value == SAME) {
      FLAG = 2;
    } else {
      FLAG = 1;
      VALUE = value;
    }
  }
}

void NLCSCC(int32_t N) { correct_all(N, false); }
void NLCSMB(int32_t N) { correct_all(N, true); }

void NLCSLK(int32_t d, int32_t IX, int32_t IY, int32_t IZ, int32_t L, int32_t N) {
  const Scheme s = scheme_of(N, true);
  if (s.phi <= 0 || K3SU <= 0) return;
  MbCell p = mb_cell(IX, IY, IZ);
  p.l = L;
  link_face(s, p, d);
}

}  // namespace braxo
