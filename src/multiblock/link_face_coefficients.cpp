// UNLKCF and its modes UNLKNF, UNLKPC, UNLKCD, and the heat exchange UNLKEN, of a link face.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "multiblock/diffusion_correction.hpp"
#include "multiblock/link_face_terms.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// The values of the face that describes a link face: its area and, per phase, its mass flux and
// face coefficient D.
struct FaceValues {
  float area = 0.0f;
  float flux[3] = {};
  float d[3] = {};
};


// The whole-field stores of face `face` of `cell`.
FaceValues stores_of(int32_t cell, int32_t face) {
  FaceValues v;
  const int64_t w = field_index_of(cell);
  v.area = word_or_zero(AREA[face], cell);
  for (int32_t p = 1; p <= 2; ++p) {
    v.flux[p] = word_or_zero(face_flux_store(p, face), w);
    v.d[p] = word_or_zero(face_coefficient_store(p, face), cell);
  }
  return v;
}

// The link slots k of face `face` of `owner`.
FaceValues slots_of(int32_t owner, int32_t face, int32_t k) {
  FaceValues v;
  auto slot = [&](int32_t s) {
    const int64_t r = link_record(s, face, owner);
    return r > 0 ? F[r + k] : 0.0f;
  };
  v.area = slot(subface::AREA);
  for (int32_t p = 1; p <= 2; ++p) {
    v.flux[p] = slot(subface::flux(p));
    v.d[p] = slot(subface::coefficient_d(p));
  }
  return v;
}

// The describing face of a link face f of cell l with one far cell a: l's own stores for an odd
// f; else a's stores of its face g, or the slots of a's own link at l's position among its far
// cells.
FaceValues one_far_face(int32_t f, int32_t l, int32_t a, int32_t g) {
  if (f % 2 == 1) return stores_of(l, f);
  if (!CSTATP(g, a)) return stores_of(a, g);
  const LinkPlace& p = link_place(g, a);
  if (std::abs(p.a) == std::abs(p.b)) return stores_of(a, g);
  int32_t x, y, z;
  IJKCEL(p.first, x, y, z);
  const int32_t k = ICLCNT(l, x, y, z, x + p.nx - 1, y + p.ny - 1, z + p.nz - 1);
  return slots_of(a, g, k);
}

// Far cell `far` (slot k) of a face f with several far cells.
FaceValues many_far_face(int32_t f, int32_t l, int32_t far, int32_t k, int32_t g) {
  return f % 2 == 1 ? slots_of(l, f, k) : stores_of(far, g);
}

float inflow(int32_t f, float flux) { return f % 2 == 1 ? -flux : flux; }

bool is_temperature(int32_t n) { return n > 0 && (n == ITEM1 || n == ITEM2); }

// The phase densities at cell l: constant, or l's own when held per cell.
float own_density(int32_t phase, int32_t l) {
  return density_per_cell(phase) ? cell_phase_density(phase, l, field_index_of(l)) : (phase == 1 ? RHO1 : RHO2);
}

// The diffusion part of a link coefficient: the link exchange coefficient over the half-width sum.
float link_diffusion(int32_t n, int32_t l, int32_t f, int32_t far, int32_t g, float area, float own_width) {
  if (!LTDIFF(n)) return 0.0f;
  const float widths = word_or_zero(WIDTH[g], far) + own_width;
  if (widths == 0.0f) return 0.0f;
  return UNGMLK(link_harmonic, l, f, far, g) * 2.0f * area / widths;
}

// The variable being assembled: its phase, fraction store, specific heat and the rules of UNLKCD.
struct Assembled {
  int32_t n, phase;
  bool frac, two, temp;
  int32_t fraction_store;
  float cp;
  explicit Assembled(int32_t l) : n(INDVAR) {
    phase = LTPHS1(n) ? 1 : 2;
    frac = n >= stdvar::R1 && n <= stdvar::RS;
    two = !ONEPHS && LTDIFF(n) && !frac;
    temp = is_temperature(n);
    const int32_t fv = phase == 1 ? stdvar::R1 : n == stdvar::RS ? stdvar::RS : stdvar::R2;
    fraction_store = ONEPHS && !frac ? 0 : IPHUN[fv];
    cp = phase == 1 ? CP1 : CP2;
    if (temp && KCPWF > 0) cp = F[int64_t{KCPWF} + l];
  }
  bool blocked(int32_t c) const { return temp ? LWSVP(c, true) : LWSLD(c); }
  float fraction(int32_t c) const { return fraction_store > 0 ? F[fraction_store + field_index_of(c)] : 1.0f; }
};

// The central coefficient and source of a fraction variable are held scaled by the fraction (and
// shifted by the inter-phase mass transfer); the link terms are added to the plain values, so the
// scaling is undone on entry and redone on every way out.
class FractionScaling {
 public:
  FractionScaling(const Assembled& v, int32_t l) : on_(v.frac), n_(v.n), l_(l) {
    if (!on_) return;
    r_ = v.fraction(l);
    p2_ = PRNDTL[stdvar::P2];
    if (INTMDT > 0 && n_ != stdvar::RS && IPHUN[INTMDT] > 0) m_ = F[IPHUN[INTMDT] + field_index_of(l)];
    float& su = F[int64_t{K3SU} + l];
    float& ap = F[int64_t{K3AP} + l];
    su = n_ == stdvar::R1 ? su - m_ : n_ == stdvar::R2 ? su + m_ : su;
    ap = p2_ != 1.0f ? r_ * ap - std::fabs(su) * p2_ : r_ * ap + std::fabs(su);
  }
  ~FractionScaling() {
    if (!on_) return;
    float& su = F[int64_t{K3SU} + l_];
    float& ap = F[int64_t{K3AP} + l_];
    ap = p2_ != 1.0f ? (ap + std::fabs(su) * p2_) / (TINY + r_) : (ap - std::fabs(su)) / (TINY + r_);
    su = n_ == stdvar::R1 ? su + m_ : n_ == stdvar::R2 ? su - m_ : su;
  }
  FractionScaling(const FractionScaling&) = delete;
  FractionScaling& operator=(const FractionScaling&) = delete;

 private:
  bool on_;
  int32_t n_, l_;
  float r_ = 1.0f, p2_ = 1.0f, m_ = 0.0f;
};

// The convection-diffusion coefficient of one far cell from its describing face.
float cd_coefficient(const Assembled& v, int32_t f, int32_t l, int32_t far, int32_t g, const FaceValues& face,
                     float own_width) {
  const float fl_raw = LTCONV(v.n) && !LWSLD(far) ? face.flux[v.phase] : 0.0f;
  const float d = link_diffusion(v.n, l, f, far, g, face.area, own_width);
  if (v.frac) {
    const float in = inflow(f, fl_raw);
    F[int64_t{K3SU} + l] += in;
    if (in > 0.0f) F[int64_t{K3AP} + l] += in;
    return d;
  }
  const float fl = v.temp ? fl_raw * v.cp : fl_raw;
  return std::max(inflow(f, fl), 0.0f) + std::max(d - std::fabs(fl) * DIFCUT, 0.0f);
}

}  // namespace

float UNLKCF(int32_t f, int32_t ix, int32_t iy, int32_t iz, int32_t l, int32_t mode) {
  int32_t a = 0, b = 0;
  LNKAB(f, l, a, b);
  const int32_t g = LNKFAC(f, l, a, b);
  if (mode == 0) return UNLKNF(ix, iy, iz, l, f, g, a, b);
  if (mode == 1) return UNLKPC(ix, iy, iz, l, f, g, a, b);
  return UNLKCD(ix, iy, iz, l, f, g, a, b, word_or_zero(WIDTH[f], l));
}

float UNLKNF(int32_t, int32_t, int32_t, int32_t l, int32_t f, int32_t g, int32_t a, int32_t b) {
  const bool two = !ONEPHS;
  const float rho1 = own_density(1, l), rho2 = two ? own_density(2, l) : 1.0f;
  float q1 = 0.0f, q2 = 0.0f;
  if (std::abs(a) == std::abs(b)) {
    const int32_t far = std::abs(a);
    if (LWSLD(far)) return 0.0f;
    const FaceValues v = one_far_face(f, l, far, g);
    q1 = v.flux[1];
    if (two) q2 = v.flux[2];
    if (!DENPCO) {
      q1 /= rho1 + 1.0e-10f;
      if (two) q2 /= rho2;
    }
    return q1 + q2;
  }
  int32_t k = 0;
  for_far_cells(a, b, [&](int32_t, int32_t, int32_t, int32_t far) {
    ++k;
    if (LWSLD(far)) return;
    const FaceValues v = many_far_face(f, l, far, k, g);
    q1 += v.flux[1];
    if (two) q2 += v.flux[2];
  });
  if (!DENPCO) {
    q1 /= rho1;
    if (two) q2 /= rho2;
  }
  return q1 + q2;
}

float UNLKPC(int32_t, int32_t, int32_t, int32_t l, int32_t f, int32_t g, int32_t a, int32_t b) {
  const int32_t phases = ONEPHS ? 1 : 2;
  float rho[3] = {0.0f, 1.0f, 1.0f};
  if (DENPCO) {
    for (int32_t p = 1; p <= phases; ++p) rho[p] = own_density(p, l);
  }
  // C1 + C2 of the describing face, the density of far cell `far` upwind of an inflow.
  auto coefficient = [&](int32_t far, const FaceValues& v) {
    float c = 0.0f;
    for (int32_t p = 1; p <= phases; ++p) {
      float ck = v.area * v.d[p];
      if (DENPCO) {
        const bool upwind = density_per_cell(p) && inflow(f, v.flux[p]) > 0.0f;
        ck *= upwind ? cell_phase_density(p, far, field_index_of(far)) : rho[p];
      }
      c += ck;
    }
    return c;
  };
  if (std::abs(a) == std::abs(b)) {
    const int32_t far = std::abs(a);
    return LWSLD(far) ? 0.0f : coefficient(far, one_far_face(f, l, far, g));
  }
  const int64_t slots = link_record(subface::coefficients(mb_first_phase), f, l);
  int32_t k = 0;
  for_far_cells(a, b, [&](int32_t, int32_t, int32_t, int32_t far) {
    ++k;
    const float c = LWSLD(far) ? 0.0f : coefficient(far, many_far_face(f, l, far, k, g));
    if (slots > 0) F[slots + k] = c;
  });
  return 0.0f;
}

float UNLKCD(int32_t, int32_t, int32_t, int32_t l, int32_t f, int32_t g, int32_t a, int32_t b, float own_width) {
  const Assembled v(l);
  const FractionScaling scaling(v, l);
  if (std::abs(a) == std::abs(b)) {
    const int32_t far = std::abs(a);
    if (v.blocked(far)) {
      if (v.n != ILTLS) return 0.0f;
      return LWBO(far, f) ? 1.0e-10f : LWBIT(far, f) ? 1.0e10f : 0.0f;
    }
    const FaceValues face = one_far_face(f, l, far, g);
    float c = cd_coefficient(v, f, l, far, g, face, own_width);
    if (v.two) {
      c += std::max(v.fraction(far) - v.fraction(l), 0.0f) * link_diffusion(v.n, l, f, far, g, face.area, own_width);
    }
    return c;
  }
  const int64_t slots = link_record(subface::coefficients(v.phase == 1), f, l);
  int32_t k = 0;
  for_far_cells(a, b, [&](int32_t, int32_t, int32_t, int32_t far) {
    ++k;
    float c = 0.0f;
    if (!v.blocked(far) || v.n == ILTLS) c = cd_coefficient(v, f, l, far, g, many_far_face(f, l, far, k, g), own_width);
    if (slots > 0) F[slots + k] = c;
  });
  return 0.0f;
}

float UNLKEN(int32_t phi, int32_t f, int32_t l) {
  const int32_t n = INDVAR;
  const bool first = LTPHS1(n);
  const bool temp = is_temperature(n);
  const int32_t phase = first ? 1 : 2;
  const float rho = first ? RHO1 : RHO2;
  const float cp_const = first ? CP1 : CP2;
  const bool stored_cp = temp && KCPWF > 0;
  const float cp_own = stored_cp ? F[int64_t{KCPWF} + l] : cp_const;
  const int64_t w = field_index_of(l);
  const int32_t p1 = IPHUN[stdvar::P1];
  const float phi_p = F[int64_t{phi} + w], p_p = word_or_zero(p1, w);
  int32_t a = 0, b = 0;
  LNKAB(f, l, a, b);
  const int32_t g = LNKFAC(f, l, a, b);
  const float own_width = word_or_zero(WIDTH[f], l);
  // The exchange with far cell `far` described by face v.
  auto exchange = [&](int32_t far, const FaceValues& v) {
    const int64_t wf = field_index_of(far);
    const float fl = LTCONV(n) && !LWSLD(far) ? v.flux[phase] : 0.0f;
    const float fl_in = std::max(inflow(f, fl), 0.0f);
    const float d = link_diffusion(n, l, f, far, g, v.area, own_width);
    const float phi_far = F[int64_t{phi} + wf];
    float e = 0.0f;
    if (link_source) e = (p_p - word_or_zero(p1, wf)) * fl_in / rho * HUNIT;
    if (!temp) {
      e += (phi_far - phi_p) * (fl_in + std::max(d - std::fabs(fl) * DIFCUT, 0.0f));
    } else {
      const float cp_far = stored_cp ? F[int64_t{KCPWF} + far] : cp_const;
      e += (phi_far - phi_p) * std::max(d - std::fabs(fl) * cp_own * DIFCUT, 0.0f) +
           ((TEMP0 + phi_far) * cp_far - (TEMP0 + phi_p) * cp_own) * fl_in;
    }
    return e;
  };
  if (std::abs(a) == std::abs(b)) {
    const int32_t far = std::abs(a);
    return LWSVP(far, true) ? 0.0f : exchange(far, one_far_face(f, l, far, g));
  }
  float e = 0.0f;
  int32_t k = 0;
  for_far_cells(a, b, [&](int32_t, int32_t, int32_t, int32_t far) {
    ++k;
    if (!LWSVP(far, true)) e += exchange(far, many_far_face(f, l, far, k, g));
  });
  return e;
}

}  // namespace braxo
