// GXHOCS: set-up of the higher-order schemes and the deferred correction of a HOCS patch, with
// the face sweeps GXHOEN and GXHOHL.
#include "models/convection/higher_order_schemes.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "amg/coupled_interface_state.hpp"
#include "assembly/assembly_words.hpp"
#include "bfc/geometry_access.hpp"
#include "control/constant_tables.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/convection/higher_order_limiters.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_words.hpp"
#include "util/patch/patch_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

HigherOrderSchemes& S = higher_order_schemes;
HigherOrderCall& C = higher_order_call;

// kappa of the schemes 1..5; scheme 3's third in single precision.
constexpr float kKappa[HOCS_LAST_KAPPA_SCHEME + 1] = {0.0f, -1.0f, 0.0f, 1.0f / 3.0f, 0.5f, 1.0f};

bool kappa_scheme(int32_t n) { return n >= 1 && n <= HOCS_LAST_KAPPA_SCHEME; }
bool limited_scheme(int32_t n) { return n > HOCS_LAST_KAPPA_SCHEME && n <= HOCS_LAST_SCHEME; }

// A velocity width or direction distance that is not positive would make the gradient
// meaningless: the cell is named and the program stops.
[[noreturn]] void bad_distance(int32_t i, bool with_distances, float dp, float de) {
  const int32_t ix = (i - 1) / NY + 1;
  const int32_t iy = (i - 1) % NY + 1;
  WRNI3("indvar", INDVAR, "ix", ix, "iy", iy);
  if (with_distances) WRNR2("dp", dp, "de", de);
  immediate_stop();
}

// The correction rate of one face: the higher-order flux minus the upwind flux. The scheme's
// own family decides the form, whichever of the two special values the patch's value is.
float face_correction(int32_t /*isc*/, float flx, float half, float gf, float gu) {
  const int32_t v = INDVAR;
  if (kappa_scheme(S.NSCHEM[v])) return flx * half * (S.HOWDN[v] * gf + S.HOWUP[v] * gu);
  return GXHOLM(gf, gu, S.NSCHEM[v]) * flx * gu * half;
}

// Values of the variable along the own direction of a face: W (one before P), P, E, EE.
struct Line {
  float w, p, e, ee;
};

// The face's gradients and correction from a line of values.
float line_correction(int32_t isc, float flx, float dg, float dup, float half, const Line& v) {
  const float gf = (v.e - v.p) / (dg + TINY);
  const float gu = flx >= 0.0f ? (v.p - v.w) / (dup + TINY) : (v.ee - v.e) / (dup + TINY);
  return face_correction(isc, flx, half, gf, gu);
}

// The Cartesian velocity of slab cell i (at the call's current component stores) projected on a.
float projected(const float (&a)[3], int32_t i) {
  float s = 0.0f;
  for (int c = 0; c < 3; ++c) s += a[c] * F[int64_t{C.cartesian[static_cast<std::size_t>(c)]} + i];
  return s;
}

// Direction vector at slab cell i: the centre of the cell `stride` beyond minus that of i, over
// the distance d; centres are whole-field items addressed at the current slab.
void direction(float (&a)[3], int32_t i, int32_t stride, float d) {
  const int64_t base = int64_t{IZSTEP - 1} * NXNY;
  const int32_t items[3] = {geometry_location(XP), geometry_location(YP), geometry_location(ZP)};
  for (int c = 0; c < 3; ++c)
    a[c] = (F[items[c] + base + i + stride] - F[items[c] + base + i]) / (d + TINY);
}

}  // namespace

// ---- Face sweeps ------------------------------------------------------------------------------

void GXHOEN(int32_t ISC, int32_t DG, int32_t DW, int32_t AREA, int32_t DG2, bool LN, bool LT,
            int32_t D, int32_t E, int32_t K) {
  const std::size_t dir = K == 3 ? 0 : 1;
  const float* flux = slab::store(C.flux[dir]);
  const float* phi = slab::store(C.phi);
  const float* dg = slab::store(DG);
  const float* dw = slab::store(DW);
  float* val = slab::store(C.val);
  const int32_t slab_base = (IZSTEP - 1) * NXNY;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (GXHOBL(LN, LT, C.lz, D, E, NXNY, i + slab_base, K)) continue;
      float flx = flux[i];
      if (LN) {
        if (S.conv) {
          flx = 0.5f * (flux[i] + flux[i + D]);
        } else {
          const float* u = slab::store(C.velocity[dir]);
          const int32_t up = u[i] > 0.0f ? i : i + D;
          flx = 0.5f * (u[i] + u[i + D]) * F[C.density + up] * F[AREA + i];
          if (C.fraction > 0) flx *= F[C.fraction + up];
        }
      } else if (LT) {
        flx = 0.5f * (flux[i] + flux[i + E]);
      } else if (C.lz) {
        flx = 0.5f * (flux[i] + flux[i + NXNY]);
      }
      float dgv, dup, half;
      if (LN) {
        dgv = dw[i + D];
        if (dgv <= 0.0f) bad_distance(i, false, 0.0f, 0.0f);
        dup = flx >= 0.0f ? dw[i] : dw[i + 2 * D];
        half = flx >= 0.0f ? 0.5f * dw[i + D] : -0.5f * dw[i + D];
      } else {
        dgv = dg[i];
        dup = flx >= 0.0f ? dg[i - D] : dg[i + D];
        half = flx >= 0.0f ? 0.5f * dw[i] : -0.5f * dw[i + D];
      }
      const Line own{phi[i - D], phi[i], phi[i + D], phi[i + 2 * D]};
      if (!C.body_fitted_velocity) {
        const float c = line_correction(ISC, flx, dgv, dup, half, own);
        val[i] -= c;
        val[i + D] += c;
        continue;
      }
      // Curved grid: the neighbours' vectors seen along the direction of P, then of E.
      const int32_t stride = LN ? D : LT ? E : NXNY;
      const float* dist =
          LN ? dg : LT ? slab::store(DG2) : slab::store(geometry_location(DZGPH) + slab_base);
      const float dp = dist[i], de = dist[i + D];
      if (dp <= 0.0f || de <= 0.0f) bad_distance(i, true, dp, de);
      float a[3], b[3];
      direction(a, i, stride, dp);
      direction(b, i + D, stride, de);
      const Line p_view{projected(a, i - D), own.p, projected(a, i + D), projected(a, i + 2 * D)};
      const Line e_view{projected(b, i - D), projected(b, i), own.e, projected(b, i + 2 * D)};
      val[i] -= line_correction(ISC, flx, dgv, dup, half, p_view);
      val[i + D] += line_correction(ISC, flx, dgv, dup, half, e_view);
    }
  }
}

void GXHOHL(int32_t K, int32_t ISC, int32_t DZW, int32_t DZG, int32_t AHIGH) {
  const int32_t pz = C.slab;  // P's slab: the current one for K 5, the one below for K 6
  // Per-slab arrays, or on body-fitted grids whole-field items at the cell.
  auto dz = [&](int32_t store, int32_t slab, int32_t i) {
    return BFC ? F[int64_t{store} + int64_t{slab - 1} * NXNY + i] : F[int64_t{store} + slab];
  };
  const float* flux = slab::store(C.flux[2]);
  const float* phi = slab::store(C.phi);
  float* val = slab::store(C.val);
  const int32_t h = NFM;
  const ScopedWord keep_ixl(IXL, C.lx ? std::min(IXL, NX - 1) : IXL);
  const ScopedWord keep_iyl(IYL, C.ly ? std::min(IYL, NY - 1) : IYL);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      if (GXHOBL(C.lz, C.lx, C.ly, NXNY, NY, 1, i + (pz - 1) * NXNY, 5)) continue;
      float flx = flux[i];
      if (C.lz) {
        if (S.conv) {
          flx = 0.5f * (flx + flux[i + NXNY]);
        } else {
          // The density and fraction stores stand at the current and the high slab in both
          // passes.
          const float* w = slab::store(C.velocity[2]);
          const bool up = w[i] > 0.0f;
          flx = 0.5f * (w[i] + w[i + h]) * (up ? F[C.density + i] : F[C.density_high + i]) *
                F[AHIGH + i];
          if (C.fraction > 0) flx *= up ? F[C.fraction + i] : F[C.fraction + h + i];
        }
      } else if (C.lx) {
        flx = 0.5f * (flx + flux[i + NY]);
      } else if (C.ly) {
        flx = 0.5f * (flx + flux[i + 1]);
      }
      float dgv, dup, half;
      if (C.lz) {
        dgv = dz(DZW, pz + 1, i);
        if (dgv <= 0.0f) bad_distance(i, false, 0.0f, 0.0f);
        dup = flx >= 0.0f ? dz(DZW, pz, i) : dz(DZW, pz + 2, i);
        half = flx >= 0.0f ? 0.5f * dgv : -0.5f * dgv;
      } else {
        dgv = dz(DZG, pz, i);
        dup = flx >= 0.0f ? dz(DZG, pz - 1, i) : dz(DZG, pz + 1, i);
        half = flx >= 0.0f ? 0.5f * dz(DZW, pz, i) : -0.5f * dz(DZW, pz + 1, i);
      }
      const Line own{phi[i - h], phi[i], phi[i + h], phi[i + 2 * h]};
      if (!C.body_fitted_velocity) {
        const float c = line_correction(ISC, flx, dgv, dup, half, own);
        if (K == 5) val[i] -= c;
        else val[i] += c;
        continue;
      }
      // The direction vector is the current slab's: P's view at the high face, E's at the low.
      const int64_t slab_base = int64_t{IZSTEP - 1} * NXNY;
      const int32_t stride = C.lz ? NXNY : C.lx ? NY : 1;
      const int32_t item = geometry_location(C.lz ? DZGPH : C.lx ? DXGPE : DYGPN);
      const float d = F[item + slab_base + i];
      if (d <= 0.0f) bad_distance(i, true, d, d);
      float a[3];
      direction(a, i, stride, d);
      if (K == 5) {
        const Line v{projected(a, i - h), own.p, projected(a, i + h), projected(a, i + 2 * h)};
        val[i] -= line_correction(ISC, flx, dgv, dup, half, v);
      } else {
        const Line v{projected(a, i - h), projected(a, i), own.e, projected(a, i + 2 * h)};
        val[i] += line_correction(ISC, flx, dgv, dup, half, v);
      }
    }
  }
}

// ---- The entry --------------------------------------------------------------------------------

namespace {

bool begins_hocs(const Text8& name) { return name.view().substr(0, 4) == "HOCS"; }

// A velocity that the assembly convects through its source alone: U and V with more than one
// cell in their own direction, W with more than one slab.
bool staggered_velocity(int32_t v) {
  if (v == stdvar::U1 || v == stdvar::U2) return NX > 1;
  if (v == stdvar::V1 || v == stdvar::V2) return NY > 1;
  if (v == stdvar::W1 || v == stdvar::W2) return NZ > 1;
  return false;
}

// A variable of a coupled solution (RARUR): its momentum is solved together with the continuity
// in one system each sweep, and its limited correction taken whole settles in a few sweeps (the
// SMART cavity on 128 x 128 in 13), where the relaxation would stretch that to a hundred and more.
bool solved_coupled(int32_t v) {
  const CoupledSolverState& st = coupled_solver;
  if (st.lbmigl <= 0) return false;
  for (int32_t k = 1; k <= st.NMIGSL; ++k)
    for (int32_t p = 1; p <= LIST_WORDS; ++p)
      if (static_cast<int32_t>(list_word(k, p)) == v) return true;
  return false;
}

// The stores of the relaxed corrections: one per HOCS patch and staggered velocity with a
// limited scheme, in a steady run that is not marched slab by slab.
void make_kept_corrections() {
  S.kept.clear();
  if (!STEADY || PARAB) return;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!begins_hocs(NAMPAT[ip])) continue;
    int32_t w1 = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    float type = 0.0f;
    GETPAT(ip, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    ixf = std::max(ixf, 1), iyf = std::max(iyf, 1), izf = std::max(izf, 1);
    ixl = std::min(ixl, NX), iyl = std::min(iyl, NY), izl = std::min(izl, NZ);
    if (ixl < ixf || iyl < iyf || izl < izf) continue;
    for (int32_t v = 3; v <= NPHI && v <= MAX_NPHI; ++v) {
      if (!limited_scheme(S.NSCHEM[v]) || !staggered_velocity(v)) continue;
      KeptCorrection k;
      k.patch = NAMPAT[ip];
      k.variable = v;
      k.ixf = ixf, k.iyf = iyf, k.izf = izf, k.izl = izl;
      k.ny = iyl - iyf + 1;
      k.nxny = k.ny * (ixl - ixf + 1);
      const int32_t words = k.nxny * (izl - izf + 1);
      GXMAKE(k.l0, words, "HOKP");
      if (k.l0 <= 0) return;
      std::fill_n(F + k.l0 + 1, words, 0.0f);
      S.kept.push_back(k);
    }
  }
}

// The relaxed correction of the current patch and variable over the patch's cells of the
// current slab: VAL becomes the kept correction plus CORRECTION_RELAXATION of the change, and is
// kept for the next call.
// A variable of a coupled solution takes its correction whole (its lists are made after the
// stores, so it is asked here).
void relax_correction(int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl) {
  for (KeptCorrection& k : S.kept) {
    if (k.variable != INDVAR || k.patch != CURPAT) continue;
    if (solved_coupled(k.variable)) return;
    if (IZSTEP < k.izf || IZSTEP > k.izl) return;
    if (k.first_sweep == 0) k.first_sweep = ISWEEP;
    const bool whole = k.first_sweep == ISWEEP;
    float* val = slab::store(C.val);
    float* kept = F + k.l0 + (IZSTEP - k.izf) * k.nxny;
    for (int32_t ix = std::max(ixf, 1); ix <= std::min(ixl, NX); ++ix) {
      float* column = kept + (ix - k.ixf) * k.ny - k.iyf + 1;  // column[iy]: cell (ix, iy)
      for (int32_t iy = std::max(iyf, 1); iy <= std::min(iyl, NY); ++iy) {
        const int32_t i = iy + (ix - 1) * NY;
        if (!whole) val[i] = column[iy] + CORRECTION_RELAXATION * (val[i] - column[iy]);
        column[iy] = val[i];
      }
    }
    return;
  }
}

// A number that no scheme has would leave the variable upwinded without a word.
[[gnu::cold, noreturn]] void no_such_scheme(const char* item, int32_t n) {
  line_to_print_and_screen(" SCHEME " + std::string(item) + " is " + std::to_string(n) +
                           ", no scheme's number (0 upwind, 1-" +
                           std::to_string(HOCS_LAST_KAPPA_SCHEME) + " kappa, " +
                           std::to_string(HOCS_LAST_KAPPA_SCHEME + 1) + "-" +
                           std::to_string(HOCS_LAST_SCHEME) + " limited).");
  const std::string place =
      named_data_value_place(named_data_entry("SCHEME", item), std::to_string(n) + ", no scheme");
  if (!place.empty()) line_to_print_and_screen(place);
  error_stop(1);
}

void set_up() {
  if (!NULLPR) print_record("  NO   VARIABLE    SCHEME");
  for (int32_t i = 1; i <= NPHI && i <= MAX_NPHI; ++i) {
    S.NSCHEM[i] = 0;
    S.HOWDN[i] = S.HOWUP[i] = 0.0f;
    if (i <= 2 || !LSOLVD(i)) continue;
    char item[16];
    std::snprintf(item, sizeof item, "INLCS%03d", i);
    SPDGTI("SCHEME", item, S.NSCHEM[i]);
    const int32_t n = S.NSCHEM[i];
    if (n < 0 || n > HOCS_LAST_SCHEME) no_such_scheme(item, n);
    if (n == 0) continue;
    if (!NULLPR) print_formatted("(1X,I3,5X,A4,7X,I2)", {i, NAME[i].view(), n});
    if ((n == 12 || n == 10 || n < 6) && !NULLPR) {
      WRNI1("schemeno", n);
      WRTX40("Use of this scheme is not recommended");
      WRTX40("See VORTANEX Encyclopaedia entry on");
      WRTX40("\"Schemes of discretization\"");
    }
    if (kappa_scheme(n)) {
      S.HOWDN[i] = (kKappa[n] + 1.0f) * 0.5f;
      S.HOWUP[i] = (1.0f - kKappa[n]) * 0.5f;
    }
  }
  if (NX > 1)
    for (const int32_t* w : {&KXYDXG, &KXYDX, &IAEX}) MAKE(LB[layout::kword(*w)]);
  if (NY > 1)
    for (const int32_t* w : {&KXYDYG, &KXYDY, &IANY}) MAKE(LB[layout::kword(*w)]);
  if (NZ > 1) MAKE(LB[layout::kword(IAHZ)]);
  // The z sweep reads two slabs below and above a face: where the fields lie on the scratch
  // file, the work array must hold those too.
  bool any_scheme = false;
  for (int32_t i = 3; i <= NPHI && i <= MAX_NPHI; ++i) any_scheme = any_scheme || S.NSCHEM[i] != 0;
  if (any_scheme && NZ > 1 && !PARAB) SLABS_BESIDE = std::max(SLABS_BESIDE, 2);
  S.conv = NAMTLX == "CONV" && UCONV;
  make_kept_corrections();
}

// The location of a stored variable of the current slab, 0 when it is not stored.
int32_t stored(int32_t v) { return v > 0 && LSTORD(v) ? L0F(v) : 0; }

// The face-flux store of a direction: the whole-field store at the current slab, else the slab
// store.
int32_t face_flux(int32_t whole, int32_t slab_store) {
  return whole > 0 ? whole + (IZSTEP - 1) * NXNY : slab_store;
}

void gather_stores() {
  const int32_t v = INDVAR;
  const bool first = LTPHS1(v);
  C.phi = L0F(v);
  C.val = L0F(VAL);
  C.flux = {face_flux(first ? I1E : I2E, first ? KCEA : KCEA2),
            face_flux(first ? I1N : I2N, first ? KCNA : KCNA2),
            face_flux(first ? I1H : I2H, 0)};
  C.lx = v == stdvar::U1 || v == stdvar::U2;
  C.ly = v == stdvar::V1 || v == stdvar::V2;
  // A W with one slab has no high neighbour: it is convected as any other variable.
  C.lz = (v == stdvar::W1 || v == stdvar::W2) && NZ > 1;
  const bool lvel = C.lx || C.ly || C.lz;
  const int32_t second = first ? 0 : 1;
  C.velocity = {stored(stdvar::U1 + second), stored(stdvar::V1 + second),
                stored(stdvar::W1 + second)};
  C.body_fitted_velocity = BFC && NONORT && lvel;
  if (BFC && lvel) {
    const char* own[2][3] = {{"UCMP", "VCMP", "WCMP"}, {"U2CM", "V2CM", "W2CM"}};
    const std::size_t d = C.lx ? 0 : C.ly ? 1 : 2;
    C.velocity[d] = stored(IVARNM(own[second][d]));
  }
  if (C.body_fitted_velocity) {
    const char* cart[2][3] = {{"UCRT", "VCRT", "WCRT"}, {"U2CR", "V2CR", "W2CR"}};
    for (std::size_t d = 0; d < 3; ++d) C.cartesian[d] = stored(IVARNM(cart[second][d]));
  }
  C.density = L0F(first ? DEN1 : DEN2);
  const int32_t high = first ? KRHO1H : KRHO2H;
  C.density_high = high > 0 ? high : C.density;
  C.fraction = ONEPHS ? 0 : stored(first ? stdvar::R1 : stdvar::R2);
}

// The sweeps read the body-fitted items in place, across neighbouring slabs: an item kept on the
// geometry file (F had no room for it) is not there to read, and the file gives it one slab at a
// time. Such an item, or one not stored, stops the run naming it and the variable.
[[gnu::cold, noreturn]] void body_fitted_item_unreadable(int32_t item) {
  WRTX40("Higher-order schemes on a BFC grid read");
  WRTX40("item " + std::string(BFCITM[item]) + " in F, but it is " +
         (item_stored(item) ? "on BFCAXX." : "not stored."));
  WRNI1("indvar", INDVAR);
  error_stop(1);
}
// A velocity on a curved grid takes its neighbours' vectors from the Cartesian components.
[[gnu::cold, noreturn]] void cartesian_velocity_missing() {
  WRTX40("Higher-order schemes of a BFC velocity");
  WRTX40("need UCRT, VCRT, WCRT (U2CR..) stored.");
  WRNI1("indvar", INDVAR);
  error_stop(1);
}
// Every body-fitted item and field the sweeps of this call read is there; otherwise the stop.
bool body_fitted_items_present() {
  if (!BFC) return true;
  int32_t items[6] = {};
  int32_t n = 0;
  if (NZ > 1) {
    items[n++] = DZGPH;
    items[n++] = APROJH;
  }
  if (C.body_fitted_velocity) {
    for (int32_t centre : {XP, YP, ZP}) items[n++] = centre;
    if (C.lx) items[n++] = DXGPE;
    if (C.ly) items[n++] = DYGPN;
  }
  for (int32_t k = 0; k < n; ++k) {
    if (geometry_location(items[k]) == 0) {
      body_fitted_item_unreadable(items[k]);
    }
  }
  if (C.body_fitted_velocity) {
    for (int32_t c : C.cartesian) {
      if (c == 0) {
        cartesian_velocity_missing();
      }
    }
  }
  return true;
}

void patch_call() {
  if (ISC != SOURCE_VALUE && ISC != source_value_section(1)) return;
  const int32_t isch = S.NSCHEM[INDVAR >= 1 && INDVAR <= MAX_NPHI ? INDVAR : 0];
  FN1(VAL, 0.0f);
  if (!kappa_scheme(isch) && !limited_scheme(isch)) return;
  gather_stores();
  if (!body_fitted_items_present()) return;

  const ScopedWord keep_ixf(IXF), keep_ixl(IXL), keep_iyf(IYF), keep_iyl(IYL);
  float type = 0.0f;
  int32_t izf = 0, izl = 0, itf = 0, itl = 0;
  GETPTN(CURPAT.view(), type, IXF, IXL, IYF, IYL, izf, izl, itf, itl);
  const int32_t patch_ixf = IXF, patch_ixl = IXL, patch_iyf = IYF, patch_iyl = IYL;
  // A velocity has one cell fewer in its own direction.
  if (C.lx) IXL = std::min(IXL, NX - 1);
  if (C.ly) IYL = std::min(IYL, NY - 1);
  if (C.lz) izl = std::min(izl, NZ - 1);
  const int32_t dxg = KXYDXG, dyg = KXYDYG;
  const int32_t dxu = BFC ? dxg : KXYDX, dyv = BFC ? dyg : KXYDY;
  // The x- and y-sweeps need the slab inside the patch: a W of the last slab is none of its cells.
  const bool slab_in_patch = IZSTEP >= izf && IZSTEP <= izl;

  if (NX > 1 && slab_in_patch && C.flux[0] > 0 && !(C.lz && I1E == 0 && I2E == 0)) {
    const ScopedWord first(IXF, IXF + 1), last(IXL, IXL - 2);
    GXHOEN(ISC, dxg, dxu, IAEX, dyg, C.lx, C.ly, NY, 1, 3);
  }
  if (NY > 1 && slab_in_patch && C.flux[1] > 0 && !(C.lz && I1N == 0 && I2N == 0)) {
    const ScopedWord first(IYF, IYF + 1), last(IYL, IYL - 2);
    GXHOEN(ISC, dyg, dyv, IANY, dxg, C.ly, C.lx, 1, NY, 1);
  }
  if (NZ > 1 && C.flux[2] > 0) {
    const int32_t dzw = BFC ? geometry_location(DZGPH) : KZDZ;
    const int32_t dzg = BFC ? geometry_location(DZGPH) : KZDZG;
    const int32_t ahigh = BFC ? geometry_location(APROJH) + (IZSTEP - 1) * NXNY : IAHZ;
    const HigherOrderCall keep = C;
    C.slab = IZSTEP;
    if (IZSTEP >= izf + 1 && IZSTEP <= izl - 2) GXHOHL(5, ISC, dzw, dzg, ahigh);
    if (IZSTEP >= izf + 2 && IZSTEP <= izl - 1) {
      // The low face: P is the slab below, its stores one slab back.
      C.slab = IZSTEP - 1;
      C.flux[2] -= NXNY;
      C.phi -= NFM;
      C.velocity[2] -= C.velocity[2] > 0 ? NFM : 0;
      for (int32_t& c : C.cartesian) c -= c > 0 ? NFM : 0;
      GXHOHL(6, ISC, dzw, dzg, ahigh);
    }
    C = keep;
  }
  if (!S.kept.empty()) relax_correction(patch_ixf, patch_ixl, patch_iyf, patch_iyl);
}

}  // namespace

void GXHOCS() {
  const ScopedWord keep_name(NAMSUB);
  NAMSUB = "GXHOCS";
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    set_up();
  } else if (IGR == GROUP_SOURCES && begins_hocs(CURPAT)) {
    patch_call();
  }
}

}  // namespace braxo
