// Incomplete LU factorisation of CONGRD and its substitutions: CGLU2D, CGFR2D, CGBK2D,
// CGLU3D, CGFR3D, CGBK3D.
//
// The cells are visited with the strided direction innermost (direction 2 of a plane, x in three
// dimensions), not in storage order: the lower factor of a cell reads the factors of the fill
// positions M1P2 = (i1-1, i2+1) and SE = (x+1, y-1), which this order has computed before the
// cell. A neighbour outside the range contributes nothing: its factor values and the links
// towards it count as 0. With ALPHA = 0 the factors are the incomplete LU factorisation that
// keeps exactly the listed fill positions; ALPHA moves part of the dropped products onto them.
#include "rundata/blocks.hpp"
#include "solvers/congrd.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/field_loops.hpp"

namespace braxo {

using slab::store;

namespace {

// Two-dimensional factor arrays (work arrays 7..14).
enum : int32_t { F2_LM1 = 7, F2_LM1P2, F2_LM2, F2_D, F2_UP2, F2_UP1M2, F2_UP1, F2_Y };
// Three-dimensional factor arrays (work arrays 7..20).
enum : int32_t {
  F3_LL = 7, F3_LLE, F3_LLN, F3_LS, F3_LSE, F3_LW, F3_D, F3_UE, F3_UNW, F3_UN, F3_UHS, F3_UHW,
  F3_UH, F3_Y
};

// The plane of a two-dimensional problem: n1 cells with unit stride along direction 1, n2 lines;
// the minus and plus links of both directions.
struct Plane {
  int32_t n1, n2;
  const float *am1, *ap1, *am2, *ap2;
};

Plane plane_of(int32_t plane) {
  const EquationSet& e = congrd_words.set;
  switch (plane) {
    case 2:  // NYA = 1: x along the lines, z across
      return {e.nxa, e.nza, store(e.aw), store(e.ae), store(e.al), store(e.ah)};
    case 3:  // NXA = 1: y along the lines, z across
      return {e.nya, e.nza, store(e.as), store(e.an), store(e.al), store(e.ah)};
    default:  // a slab: y along the columns, x across
      return {e.nya, e.nxa, store(e.as), store(e.an), store(e.aw), store(e.ae)};
  }
}

float* work(int32_t k) { return store(congrd_words.work[k]); }

// The factors of a plane, in the order of their work arrays: the lower factor towards the minus
// neighbours and the fill position M1P2, the pivot, the upper factor towards the plus neighbours
// and the fill position P1M2, and the vector of the forward substitution.
struct PlaneFactors {
  float *lm1, *lm1p2, *lm2, *d, *up2, *up1m2, *up1, *y;
};
PlaneFactors plane_factors() {
  return {work(F2_LM1), work(F2_LM1P2), work(F2_LM2),  work(F2_D),
          work(F2_UP2), work(F2_UP1M2), work(F2_UP1), work(F2_Y)};
}

// The factors of a three-dimensional problem, likewise: lower towards L, the fill positions LE
// and LN, S, the fill position SE and W; the pivot; upper towards E, the fill position NW, N, the
// fill positions HS and HW and H; the vector of the forward substitution.
struct BoxFactors {
  float *ll, *lle, *lln, *ls, *lse, *lw, *d, *ue, *unw, *un, *uhs, *uhw, *uh, *y;
};
BoxFactors box_factors() {
  return {work(F3_LL), work(F3_LLE), work(F3_LLN), work(F3_LS),  work(F3_LSE),
          work(F3_LW), work(F3_D),   work(F3_UE),  work(F3_UNW), work(F3_UN),
          work(F3_UHS), work(F3_UHW), work(F3_UH), work(F3_Y)};
}

// The cells of a three-dimensional problem: counts, the slab stride and whether the slabs are
// linked.
struct Box {
  int32_t nx, ny, nz, ns;
  bool z_links;
};
Box box() {
  const EquationSet& e = congrd_words.set;
  return {e.nxa, e.nya, e.nza, e.nslab, has_z_links(e)};
}

}  // namespace

void CGLU2D(int32_t plane, bool luflag) {
  const Plane p = plane_of(plane);
  const float a = luflag ? 0.9f : 0.0f;
  const float tiny = TINY;
  const int32_t n1 = p.n1, n2 = p.n2;
  const float* dg = work(CG_D);
  const auto [lm1, lm1p2, lm2, d, up2, up1m2, up1, y] = plane_factors();
  for (int32_t i1 = 1; i1 <= n1; ++i1) {
    for (int32_t i2 = 1; i2 <= n2; ++i2) {
      const int32_t c = i1 + (i2 - 1) * n1;
      const bool m1 = i1 > 1, p1 = i1 < n1, m2 = i2 > 1, p2 = i2 < n2;
      const bool m1p2 = m1 && p2;
      const int32_t cm1 = c - 1, cm2 = c - n1, cm1p2 = c - 1 + n1;
      const float up2_m1 = m1 ? up2[cm1] : 0.0f;
      const float up1m2_m1 = m1 ? up1m2[cm1] : 0.0f;
      const float up1_m1 = m1 ? up1[cm1] : 0.0f;
      const float up2_m1p2 = m1p2 ? up2[cm1p2] : 0.0f;
      const float up1m2_m1p2 = m1p2 ? up1m2[cm1p2] : 0.0f;
      const float up1_m1p2 = m1p2 ? up1[cm1p2] : 0.0f;
      const float up2_m2 = m2 ? up2[cm2] : 0.0f;
      const float up1m2_m2 = m2 ? up1m2[cm2] : 0.0f;
      const float up1_m2 = m2 ? up1[cm2] : 0.0f;
      const float a_m1 = m1 ? p.am1[c] : 0.0f;
      const float a_p1 = p1 ? p.ap1[c] : 0.0f;
      const float a_m2 = m2 ? p.am2[c] : 0.0f;
      const float a_p2 = p2 ? p.ap2[c] : 0.0f;

      const float l_m1 = -a_m1 / (1.0f - a * up2_m1 * up2_m1p2);
      const float l_m1p2 = -up2_m1 * l_m1;
      const float l_m2 = (-a_m2 - up1m2_m1 * l_m1) / (1.0f + 2.0f * a * up1m2_m2);
      const float dd = dg[c] - l_m1 * up1_m1 - l_m1p2 * (up1m2_m1p2 - 2.0f * a * up2_m1p2) -
                       l_m2 * (up2_m2 - 2.0f * a * up1m2_m2);
      const float piv = dd + tiny;
      lm1[c] = l_m1;
      lm1p2[c] = l_m1p2;
      lm2[c] = l_m2;
      d[c] = dd;
      up2[c] = (-a_p2 - l_m1p2 * (2.0f * a * up2_m1p2 + up1_m1p2)) / piv;
      up1m2[c] = -l_m2 * up1_m2 / piv;
      up1[c] = (-a_p1 - a * l_m2 * up1m2_m2) / piv;
    }
  }
}

// The term of the neighbour along the inner loop comes last, so that the recurrence along the
// loop carries one multiply, one subtraction and the division.
void CGFR2D(int32_t r_l0) {
  const Plane p = plane_of(congrd_words.plane);
  const int32_t n1 = p.n1, n2 = p.n2;
  const float tiny = TINY;
  const float* r = store(r_l0);
  const auto [lm1, lm1p2, lm2, d, up2, up1m2, up1, y] = plane_factors();
  for (int32_t i1 = 1; i1 <= n1; ++i1) {
    for (int32_t i2 = 1; i2 <= n2; ++i2) {
      const int32_t c = i1 + (i2 - 1) * n1;
      float s = r[c];
      if (i1 > 1) {
        s -= lm1[c] * y[c - 1];
        if (i2 < n2) s -= lm1p2[c] * y[c - 1 + n1];
      }
      if (i2 > 1) s -= lm2[c] * y[c - n1];
      y[c] = s / (d[c] + tiny);
    }
  }
}

void CGBK2D(int32_t z_l0) {
  const Plane p = plane_of(congrd_words.plane);
  const int32_t n1 = p.n1, n2 = p.n2;
  const auto [lm1, lm1p2, lm2, d, up2, up1m2, up1, y] = plane_factors();
  float* z = store(z_l0);
  for (int32_t i1 = n1; i1 >= 1; --i1) {
    for (int32_t i2 = n2; i2 >= 1; --i2) {
      const int32_t c = i1 + (i2 - 1) * n1;
      float s = y[c];
      if (i1 < n1) {
        if (i2 > 1) s -= up1m2[c] * z[c + 1 - n1];
        s -= up1[c] * z[c + 1];
      }
      if (i2 < n2) s -= up2[c] * z[c + n1];
      z[c] = s;
    }
  }
}

void CGLU3D(bool luflag) {
  const EquationSet& e = congrd_words.set;
  const float a = luflag ? 0.5f : 0.0f;
  const float tiny = TINY;
  const auto [nx, ny, nz, ns, z_links] = box();
  const float *aw = store(e.aw), *ae = store(e.ae), *as = store(e.as), *an = store(e.an), *al = store(e.al),
              *ah = store(e.ah);
  const float* dg = work(CG_D);
  const auto [ll, lle, lln, ls, lse, lw, d, ue, unw, un, uhs, uhw, uh, y] = box_factors();
  for (int32_t iz = 1; iz <= nz; ++iz) {
    for (int32_t iy = 1; iy <= ny; ++iy) {
      for (int32_t ix = 1; ix <= nx; ++ix) {
        const int32_t c = iy + (ix - 1) * ny + (iz - 1) * ns;
        const bool W = ix > 1, E = ix < nx, S = iy > 1, N = iy < ny;
        const bool L = z_links && iz > 1, H = z_links && iz < nz;
        const bool LE = L && E, LN = L && N, SE = S && E;
        const int32_t cL = c - ns, cLE = c + ny - ns, cLN = c + 1 - ns, cS = c - 1,
                      cSE = c + ny - 1, cW = c - ny;
        auto v = [](bool ok, const float* arr, int32_t k) { return ok ? arr[k] : 0.0f; };
        // Factors of the cells before this one.
        const float uE_L = v(L, ue, cL), uN_L = v(L, un, cL), uNW_L = v(L, unw, cL);
        const float uHS_L = v(L, uhs, cL), uHW_L = v(L, uhw, cL), uH_L = v(L, uh, cL);
        const float uE_LE = v(LE, ue, cLE), uN_LE = v(LE, un, cLE), uNW_LE = v(LE, unw, cLE);
        const float uHS_LE = v(LE, uhs, cLE), uHW_LE = v(LE, uhw, cLE), uH_LE = v(LE, uh, cLE);
        const float uE_LN = v(LN, ue, cLN), uN_LN = v(LN, un, cLN), uNW_LN = v(LN, unw, cLN);
        const float uHS_LN = v(LN, uhs, cLN), uHW_LN = v(LN, uhw, cLN), uH_LN = v(LN, uh, cLN);
        const float uE_S = v(S, ue, cS), uN_S = v(S, un, cS), uNW_S = v(S, unw, cS);
        const float uHS_S = v(S, uhs, cS), uHW_S = v(S, uhw, cS), uH_S = v(S, uh, cS);
        const float uE_SE = v(SE, ue, cSE), uN_SE = v(SE, un, cSE), uNW_SE = v(SE, unw, cSE);
        const float uHS_SE = v(SE, uhs, cSE), uHW_SE = v(SE, uhw, cSE), uH_SE = v(SE, uh, cSE);
        const float uE_W = v(W, ue, cW), uN_W = v(W, un, cW), uNW_W = v(W, unw, cW);
        const float uHS_W = v(W, uhs, cW), uHW_W = v(W, uhw, cW), uH_W = v(W, uh, cW);
        // Links of the cell towards the neighbours that exist.
        const float AW = v(W, aw, c), AE = v(E, ae, c), AS = v(S, as, c), AN = v(N, an, c),
                    AL = v(L, al, c), AH = v(H, ah, c);

        const float l_l = -AL / (1.0f + a * (uNW_L - (uN_LE + uE_LE) * uE_L -
                                             (uNW_LN + uE_LN + uN_LN) * (uN_L - uE_L * uNW_LE)));
        const float l_le = -uE_L * l_l;
        const float l_ln = -uN_L * l_l - uNW_LE * l_le;
        const float k_se = 2.0f * uHS_SE + uE_SE + uH_SE;
        const float l_s =
            (-AS - uHS_L * l_l + a * (k_se * l_le * uHS_LE - (-AW - uHW_L * l_l) * uHS_W)) /
            (1.0f + a * (2.0f * uHS_S + uHW_S - uNW_S * uHS_W - uE_S * k_se));
        const float l_se = -uHS_LE * l_le - uE_S * l_s;
        const float l_w = (-AW - uHW_L * l_l - uNW_S * l_s -
                           a * (uHW_S * l_s + uNW_L * l_l + uNW_LN * l_ln)) /
                          (1.0f + a * (2.0f * uHW_W + 2.0f * uNW_W + uHS_W));
        const float dd =
            dg[c] - uH_L * l_l - uHW_LE * l_le - uHS_LN * l_ln - uN_S * l_s - uNW_SE * l_se -
            uE_W * l_w +
            a * (2.0f * (uH_SE * l_se + uHS_W * l_w + uHW_S * l_s + uHW_W * l_w + uNW_L * l_l +
                         uE_LE * l_le + uN_LE * l_le + uE_LN * l_ln + uN_LN * l_ln +
                         uE_SE * l_se + uNW_W * l_w + uHS_S * l_s) +
                 3.0f * (uNW_L * l_ln + uHS_SE * l_se));
        const float piv = dd + tiny;
        ll[c] = l_l;
        lle[c] = l_le;
        lln[c] = l_ln;
        ls[c] = l_s;
        lse[c] = l_se;
        lw[c] = l_w;
        d[c] = dd;
        ue[c] = (-AE - uH_LE * l_le - uN_SE * l_se -
                 a * (2.0f * uE_LE * l_le + uN_LE * l_le + uE_LN * l_ln + uNW_L * l_ln +
                      2.0f * uN_LN * l_ln + uNW_W * l_w)) /
                piv;
        unw[c] = (-uHW_LN * l_ln - uN_W * l_w) / piv;
        un[c] = (-AN - uH_LN * l_ln -
                 a * (2.0f * uNW_L * l_ln + uN_LE * l_le + uE_LN * l_ln + uNW_L * l_l +
                      2.0f * uN_LN * l_ln + uNW_W * l_w)) /
                piv;
        uhs[c] = (-uH_S * l_s - uHW_SE * l_se) / piv;
        uhw[c] = -uH_W * l_w / piv;
        uh[c] = (-AH - a * (uHS_SE * l_se + uHS_S * l_s + uHS_W * l_w + uHW_S * l_s +
                            uH_SE * l_se + uHW_W * l_w)) /
                piv;
      }
    }
  }
}

void CGFR3D(int32_t r_l0) {
  const auto [nx, ny, nz, ns, z_links] = box();
  const float tiny = TINY;
  const float* r = store(r_l0);
  const auto [ll, lle, lln, ls, lse, lw, d, ue, unw, un, uhs, uhw, uh, y] = box_factors();
  for (int32_t iz = 1; iz <= nz; ++iz) {
    const bool L = z_links && iz > 1;
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const bool S = iy > 1, LN = L && iy < ny;
      for (int32_t ix = 1; ix <= nx; ++ix) {
        const int32_t c = iy + (ix - 1) * ny + (iz - 1) * ns;
        const bool E = ix < nx;
        float s = r[c];
        if (L) {
          s -= ll[c] * y[c - ns];
          if (E) s -= lle[c] * y[c + ny - ns];
        }
        if (LN) s -= lln[c] * y[c + 1 - ns];
        if (S) {
          s -= ls[c] * y[c - 1];
          if (E) s -= lse[c] * y[c + ny - 1];
        }
        if (ix > 1) s -= lw[c] * y[c - ny];
        y[c] = s / (d[c] + tiny);
      }
    }
  }
}

// The east term comes last: Z(E) is the value computed just before along the reversed x loop.
void CGBK3D(int32_t z_l0) {
  const auto [nx, ny, nz, ns, z_links] = box();
  const auto [ll, lle, lln, ls, lse, lw, d, ue, unw, un, uhs, uhw, uh, y] = box_factors();
  float* z = store(z_l0);
  for (int32_t iz = nz; iz >= 1; --iz) {
    const bool H = z_links && iz < nz;
    for (int32_t iy = ny; iy >= 1; --iy) {
      const bool N = iy < ny, HS = H && iy > 1;
      for (int32_t ix = nx; ix >= 1; --ix) {
        const int32_t c = iy + (ix - 1) * ny + (iz - 1) * ns;
        const bool W = ix > 1;
        float s = y[c];
        if (N) {
          if (W) s -= unw[c] * z[c - ny + 1];
          s -= un[c] * z[c + 1];
        }
        if (HS) s -= uhs[c] * z[c - 1 + ns];
        if (H) {
          if (W) s -= uhw[c] * z[c - ny + ns];
          s -= uh[c] * z[c + ns];
        }
        if (ix < nx) s -= ue[c] * z[c + ny];
        z[c] = s;
      }
    }
  }
}

}  // namespace braxo
