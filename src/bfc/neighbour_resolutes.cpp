// BCURVE and its slab routines: the neighbour velocities of the momentum equations, resolved on
// the solved direction (the curvature and non-orthogonality of the grid in those equations).
#include "bfc/neighbour_resolutes.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/geometry_storage.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

// Face areas are compared with this by a strict less-than, so a tiny leftover area counts as
// closed just as an exact zero does.
constexpr float BLOCKED_AREA = 1.0E-10f;
constexpr int32_t X_FACES = 2, Y_FACES = 3, Z_FACES = 5;  // primes of the slab feature word

using slab::store;

// ---- Shifts: the value of the neighbouring cell ----------------------------------------------
// South and north: 0 on the first and last row. West and east: across the x range cyclically.
void shift_s(int32_t out, int32_t in) {
  float* o = store(out);
  const float* p = store(in);
  // The descending order lets out and in be the same store: p[i - 1] is read before its own turn
  // to be overwritten. cross_pair and w_equation shift in place and depend on this.
  for (int32_t ix = NX; ix >= 1; --ix)
    for (int32_t iy = NY; iy >= 1; --iy) {
      const int32_t i = iy + (ix - 1) * NY;
      o[i] = iy > 1 ? p[i - 1] : 0.0f;
    }
}
void shift_n(int32_t out, int32_t in) {
  float* o = store(out);
  const float* p = store(in);
  // Ascending here for the same reason: p[i + 1] must still hold its old value when out and in are
  // one store.
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      o[i] = iy < NY ? p[i + 1] : 0.0f;
    }
}
void shift_w(int32_t out, int32_t in) {
  // The last column is saved first because an in-place shift overwrites it before column 1 needs
  // it. The + 1 skips element 0, as the slab stores are 1-based.
  std::vector<float> keep(store(in) + 1 + (NX - 1) * NY, store(in) + 1 + NX * NY);
  float* o = store(out);
  const float* p = store(in);
  for (int32_t i = NXNYST; i > NY; --i) o[i] = p[i - NY];
  for (int32_t iy = 1; iy <= NY; ++iy) o[iy] = keep[static_cast<size_t>(iy - 1)];
}
void shift_e(int32_t out, int32_t in) {
  // Column 1 is saved before the loop overwrites it in an in-place shift; it then becomes the last
  // column.
  std::vector<float> keep(store(in) + 1, store(in) + 1 + NY);
  float* o = store(out);
  const float* p = store(in);
  for (int32_t i = 1; i <= NXNYST - NY; ++i) o[i] = p[i + NY];
  for (int32_t iy = 1; iy <= NY; ++iy) o[(NX - 1) * NY + iy] = keep[static_cast<size_t>(iy - 1)];
}
void copy(int32_t out, int32_t in) { slab::copy_words(store(out), store(in), NXNYST); }

// ---- The cell estimates ----------------------------------------------------------------------
enum class Form { Mixed, Upwind, UpwindCyclic };

// Keeps the parts of the two face values that point into the cell: positive at the minus face,
// negative at the plus face. With minus = 2 and plus = -3 the result is -1; with minus = -1 and
// plus = 4 it is 0.
float inside(float minus, float plus) { return std::max(minus, 0.0f) + std::min(plus, 0.0f); }

// Picks one cell value from its two face values, the order of the tests being the priority. A
// range end or a blocked face leaves the opposite face as the source, taken whole in the mixed
// form and clipped to its inward part in the upwind forms. UpwindCyclic skips the range-end tests
// because its minus face wraps round.
float estimate(Form form, bool first, bool last, bool blocked_minus, bool blocked_plus,
               float minus, float plus) {
  const bool upwind = form != Form::Mixed;
  if (form != Form::UpwindCyclic) {
    if (first) return upwind ? std::min(plus, 0.0f) : plus;
    if (last) return upwind ? std::max(minus, 0.0f) : minus;
  }
  // The minus face is tested first, so a cell with both faces blocked takes its value from the
  // plus face.
  if (blocked_minus) return upwind ? std::min(plus, 0.0f) : plus;
  if (blocked_plus) return upwind ? std::max(minus, 0.0f) : minus;
  return inside(minus, plus);
}

void estimate_x(int32_t P, int32_t AREA, Form form) {
  // The copy is needed because P is overwritten in place while the next column still needs this
  // column's face value. Its extra element keeps the 1-based indexing.
  const std::vector<float> f(store(P), store(P) + NXNYST + 1);  // the face values as on entry
  const float* a = store(AREA);
  const bool test = SLBHAS(IZSTEP, X_FACES);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      // The first column wraps to the last: with NY = 4 and NX = 3, cell 2 takes its minus face
      // from cell 10. The non-cyclic forms return the plus face there and ignore this value.
      const int32_t m = ix > 1 ? i - NY : i + (NX - 1) * NY;
      const bool has_minus = ix > 1 || form == Form::UpwindCyclic;
      store(P)[i] = estimate(form, ix == 1, ix == NX, test && has_minus && a[m] < BLOCKED_AREA,
                          test && a[i] < BLOCKED_AREA, f[static_cast<size_t>(m)],
                          f[static_cast<size_t>(i)]);
    }
}

void estimate_y(int32_t P, int32_t AREA, Form form) {
  const std::vector<float> f(store(P), store(P) + NXNYST + 1);
  const float* a = store(AREA);
  const bool test = SLBHAS(IZSTEP, Y_FACES);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy + (ix - 1) * NY;
      // On the first row m is a harmless in-range index; the mixed and upwind forms return before
      // using the minus value.
      const int32_t m = iy > 1 ? i - 1 : i;
      store(P)[i] = estimate(form, iy == 1, iy == NY, test && iy > 1 && a[m] < BLOCKED_AREA,
                          test && a[i] < BLOCKED_AREA, f[static_cast<size_t>(m)],
                          f[static_cast<size_t>(i)]);
    }
}

// On entry P holds the high-face values and B the low-face ones; on return P holds the estimate.
// No copy of P is needed, since a cell reads nothing but its own index. Note the argument order:
// the high area AH comes before the low area AL.
void estimate_z(int32_t P, int32_t B, int32_t AH, int32_t AL, int32_t IZ, Form form) {
  float* p = store(P);
  const float* b = store(B);
  const float* ah = store(AH);
  const float* al = store(AL);
  const bool test = SLBHAS(IZ, Z_FACES);
  for (int32_t i = 1; i <= NXNYST; ++i)
    p[i] = estimate(form, IZ == 1, IZ == NZ, test && al[i] < BLOCKED_AREA,
                    test && ah[i] < BLOCKED_AREA, b[i], p[i]);
}

// ---- The neighbour values --------------------------------------------------------------------
struct Stores {
  int32_t um, vm, wm, uh, vh, wh, ul, vl, wl;  // the resolute stores of the phase
  int32_t wlow;                                // the low-face W of the slab (0: z absent)
};

Stores stores_of(int32_t phase) {
  using namespace fbfc;
  // With EQUVEL set, phase 2 also reads the phase 1 resolutes, while wlow below still follows the
  // phase that was asked for.
  const bool first = phase == 1 || EQUVEL;
  Stores s{};
  if (first) {
    s = {URSM, VRSM, WRSM, URSH, VRSH, WRSH, URSL, VRSL, WRSL, 0};
  } else {
    s = {KURES2, KVRES2, KWRES2, KY1, KY2, KY3, KX3L, KY3L, KZ3L, 0};
  }
  const int32_t w = 6 + phase;
  if (NZ > 1 && !PARAB && LSTORD(w)) s.wlow = L0F(NPHI + w);
  return s;
}

// The work slabs: U, V, W handed to BPHI and two area slabs.
struct Work {
  // The indices are distinct, so three velocities, two areas and b, the shifted low-face W, can be
  // held at once. Helpers overwrite them freely, so nothing here lasts from one neighbour to the
  // next.
  int32_t u, v, w, a1, a2, b;
};
Work work() { return {fbfc::KXA, fbfc::KYA, fbfc::KZA, fbfc::KXB, fbfc::KYB, fbfc::KZB}; }

bool x_present() { return NX > 1; }
bool y_present() { return NY > 1; }
bool z_present() { return NZ > 1 && !PARAB; }

// Where every estimate of the other components that exists is at most TINY, the own shifted
// resolute `own` replaces the neighbour value in `target`.
void upwind_fall_back(int32_t target, int32_t own, int32_t est1, bool has1, int32_t est2,
                      bool has2) {
  float* t = store(target);
  const float* o = store(own);
  for (int32_t i = 1; i <= NXNYST; ++i) {
    // A component that is absent counts as quiet; if both are absent, the whole slab takes the own
    // value. Call this after BPHI, which would otherwise overwrite the replacement.
    const bool quiet1 = !has1 || store(est1)[i] <= TINY;
    const bool quiet2 = !has2 || store(est2)[i] <= TINY;
    if (quiet1 && quiet2) t[i] = o[i];
  }
}

// Shifted copies by direction: -1 south/west, +1 north/east (dir 'y' or 'x').
void shifted(int32_t out, int32_t in, char axis, int32_t side) {
  if (axis == 'y') {
    side < 0 ? shift_s(out, in) : shift_n(out, in);
  } else {
    side < 0 ? shift_w(out, in) : shift_e(out, in);
  }
}

// z-avg(Pm, Ph): the mean of the slab and its high slab, the slab itself on the last one.
void z_avg(int32_t out, int32_t m, int32_t h) {
  // The last slab has no high slab to average with, so h is not read there.
  if (IZSTEP < NZ) {
    AVGNXY(out, m, h);
  } else {
    copy(out, m);
  }
}

// The W estimate of the neighbouring cell: W, its low face and both areas shifted alike.
void shifted_z_estimate(void (*shift)(int32_t, int32_t), const Stores& s, const Work& k,
                        Form form) {
  // All four slabs must move by the same shift, or the estimate would mix faces and areas of
  // different cells. This overwrites a1 and a2, so an area the caller put there must already have
  // been used.
  shift(k.w, s.wm);
  shift(k.b, s.wlow);
  shift(k.a1, IAHZ);
  shift(k.a2, KARL);
  estimate_z(k.w, k.b, k.a1, k.a2, IZSTEP, form);
}

// The high (5) or low (6) neighbour of U or V: the resolutes of that slab, W averaged onto the
// solved face (avg_dir 3 for U, 1 for V), through the z-link triple `item`.
void z_neighbour(int32_t ndirec, const Stores& s, const Work& k, int32_t item, int32_t avg_dir,
                 std::string_view high_label, std::string_view low_label) {
  const int32_t iz = IZSTEP;
  const bool high = ndirec == 5;
  if (z_present()) FACAVG(avg_dir, k.w, high ? s.wh : s.wl);
  // Records come in pairs per slab: for iz = 3 the low link is record 5 and the high link record
  // 6. The result goes to KD7 for either direction.
  BPHI(item, high ? 2 * iz : 2 * iz - 1, KD7, high ? s.uh : s.ul, high ? s.vh : s.vl, k.w, iz,
       high ? high_label : low_label, false);
}

// The neighbour pair across the other in-slab direction (`axis`) of U (own 0) or V (own 1):
// the own resolute shifted, the two others averaged onto the solved face (avg_dir) first.
void cross_pair(const Stores& s, const Work& k, int32_t own, int32_t avg_dir, char axis,
                int32_t item, std::string_view minus_label, std::string_view plus_label) {
  const int32_t iz = IZSTEP;
  const int32_t from[3] = {s.um, s.vm, s.wm}, to[3] = {k.u, k.v, k.w};
  const bool present[3] = {x_present(), y_present(), z_present()};
  for (int32_t side : {-1, 1}) {
    // Both sides start again from the resolute stores because the shifts alter the work slabs in
    // place.
    for (int32_t c = 0; c < 3; ++c) {
      if (!present[c]) continue;
      if (c == own) {
        shifted(to[c], from[c], axis, side);
      } else {
        // Averaging comes before shifting, so the mean is formed among this slab's own cells and
        // then moved as a whole to the neighbour's position.
        FACAVG(avg_dir, to[c], from[c]);
        shifted(to[c], to[c], axis, side);
      }
    }
    BPHI(item, side < 0 ? 2 * iz - 1 : 2 * iz, side < 0 ? KD7 : KD8, k.u, k.v, k.w, iz,
         side < 0 ? minus_label : plus_label, false);
  }
}

// Directions 1 and 2 share one branch, as do 3 and 4: a single call forms both neighbours of the
// pair, minus side in KD7 and plus side in KD8. Directions 5 and 6 give one neighbour per call, in
// KD7.
void u_equation(int32_t ndirec, const Stores& s, bool up, const Work& k) {
  const int32_t iz = IZSTEP;
  const Form zf = up ? Form::Upwind : Form::Mixed;
  if (ndirec <= 2) {
    cross_pair(s, k, 0, 3, 'y', UDIVYE, "UDYS", "UDYN");
  } else if (ndirec <= 4) {
    // West: the own-direction neighbour; cross components estimated at this cell.
    shift_w(k.u, s.um);
    if (y_present()) {
      copy(k.v, s.vm);
      estimate_y(k.v, IANY, Form::Mixed);
    }
    if (z_present()) {
      copy(k.w, s.wm);
      estimate_z(k.w, s.wlow, IAHZ, KARL, iz, zf);
    }
    BPHI(UCRVYE, 2 * iz - 1, KD7, k.u, k.v, k.w, iz, "UCVW", false);
    // k.u still holds the west-shifted U at this point; the east shift below replaces it, so this
    // call cannot be moved down.
    if (up) upwind_fall_back(KD7, k.u, k.v, y_present(), k.w, z_present());
    // East: the east cell's estimates.
    shift_e(k.u, s.um);
    if (y_present()) {
      shift_e(k.v, s.vm);
      // The areas move east together with V, so that the blocked-face test looks at the east
      // cell's faces. estimate_y must run before shifted_z_estimate reuses a1.
      shift_e(k.a1, IANY);
      estimate_y(k.v, k.a1, up ? Form::Upwind : Form::Mixed);
    }
    if (z_present()) shifted_z_estimate(shift_e, s, k, zf);
    BPHI(UCRVYE, 2 * iz, KD8, k.u, k.v, k.w, iz, "UCVE", false);
    if (up) upwind_fall_back(KD8, k.u, k.v, y_present(), k.w, z_present());
  } else {
    z_neighbour(ndirec, s, k, UDIVZE, 3, "UDZH", "UDZL");
  }
}

// Mirrors u_equation with the axes exchanged: the own-direction pair is now south and north (1 and
// 2), and the cross pair is west and east (3 and 4). For the south neighbour the cross components
// are estimated at this cell, for the north one at the cell to the north.
void v_equation(int32_t ndirec, const Stores& s, bool up, const Work& k) {
  const int32_t iz = IZSTEP;
  const Form zf = up ? Form::Upwind : Form::Mixed;
  if (ndirec <= 2) {
    if (x_present()) {
      copy(k.u, s.um);
      estimate_x(k.u, IAEX, up ? Form::UpwindCyclic : Form::Mixed);
    }
    shift_s(k.v, s.vm);
    if (z_present()) {
      copy(k.w, s.wm);
      estimate_z(k.w, s.wlow, IAHZ, KARL, iz, zf);
    }
    BPHI(VCRVXE, 2 * iz - 1, KD7, k.u, k.v, k.w, iz, "VCVS", false);
    if (up) upwind_fall_back(KD7, k.v, k.u, x_present(), k.w, z_present());
    if (x_present()) {
      shift_n(k.u, s.um);
      // a1 carries the north row's east-face areas until estimate_x has used them;
      // shifted_z_estimate then takes the slab over.
      shift_n(k.a1, IAEX);
      estimate_x(k.u, k.a1, Form::Mixed);
    }
    shift_n(k.v, s.vm);
    if (z_present()) shifted_z_estimate(shift_n, s, k, zf);
    BPHI(VCRVXE, 2 * iz, KD8, k.u, k.v, k.w, iz, "VCVN", false);
    if (up) upwind_fall_back(KD8, k.v, k.u, x_present(), k.w, z_present());
  } else if (ndirec <= 4) {
    cross_pair(s, k, 1, 1, 'x', VDIVXE, "VDXW", "VDXE");
  } else {
    z_neighbour(ndirec, s, k, VDIVZE, 1, "VDZH", "VDZL");
  }
}

void w_equation(int32_t ndirec, const Stores& s, bool up, const Work& k) {
  const int32_t iz = IZSTEP;
  if (ndirec <= 4) {
    const char axis = ndirec <= 2 ? 'y' : 'x';
    for (int32_t side : {-1, 1}) {
      if (x_present()) {
        // The average is rebuilt for each side because the shift below works in place on k.u.
        z_avg(k.u, s.um, s.uh);
        shifted(k.u, k.u, axis, side);
      }
      if (y_present()) {
        z_avg(k.v, s.vm, s.vh);
        shifted(k.v, k.v, axis, side);
      }
      shifted(k.w, s.wm, axis, side);
      const int32_t item = axis == 'y' ? WDIVYE : WDIVXE;
      const char* label = axis == 'y' ? (side < 0 ? "WDYS" : "WDYN") : (side < 0 ? "WDXW" : "WDXE");
      BPHI(item, side < 0 ? 2 * iz - 1 : 2 * iz, side < 0 ? KD7 : KD8, k.u, k.v, k.w, iz, label,
           false);
    }
    return;
  }
  const bool high = ndirec == 5;
  const Form xf = up ? Form::UpwindCyclic : Form::Mixed;
  const Form yf = up ? Form::Upwind : Form::Mixed;
  if (x_present()) {
    // The cell crossed on the way to the high neighbour is the one in slab iz + 1, so the high
    // slab's velocities are used; towards the low neighbour it is this slab's own cell.
    copy(k.u, high ? s.uh : s.um);
    int32_t area = IAEX;
    if (high) {
      // The areas at hand belong to this slab, so those of slab iz + 1 are read from the stored
      // items. BCURVE turns away direction 5 on the last slab beforehand, which keeps iz + 1
      // within range. A failed read is reported through body_fitted_item_missing.
      if (!read_item(APROJE, iz + 1, store(k.a1) + 1, NXNYST))
        body_fitted_item_missing(APROJE, "BCURVE");
      area = k.a1;
    }
    estimate_x(k.u, area, xf);
  }
  if (y_present()) {
    copy(k.v, high ? s.vh : s.vm);
    int32_t area = IANY;
    if (high) {
      if (!read_item(APROJN, iz + 1, store(k.a2) + 1, NXNYST))
        body_fitted_item_missing(APROJN, "BCURVE");
      area = k.a2;
    }
    estimate_y(k.v, area, yf);
  }
  // The neighbour's W is passed straight from its store, without a work copy, because it needs
  // neither shift nor average.
  const int32_t own = high ? s.wh : s.wl;
  BPHI(WCRVYE, high ? 2 * iz : 2 * iz - 1, KD7, k.u, k.v, own, iz, high ? "WCVH" : "WCVL", false);
  if (up) upwind_fall_back(KD7, own, k.u, x_present(), k.v, y_present());
}

}  // namespace

// Cell by cell L = A*C + B*D: values 1, 2, 3, 4 give 1*3 + 2*4 = 11. L may be one of the inputs,
// since a cell reads only its own index.
void DOT2NXY(int32_t L, int32_t A, int32_t B, int32_t C, int32_t D) {
  float* l = store(L);
  const float* a = store(A);
  const float* b = store(B);
  const float* c = store(C);
  const float* d = store(D);
  for (int32_t i = 1; i <= NXNY; ++i) l[i] = a[i] * c[i] + b[i] * d[i];
}

// Zeroes P where a solid cell is found among the cell itself and those at OFF1, OFF2 and OFF1 +
// OFF2; with FLAG set, just OFF1 and OFF1 + OFF2 are looked at. For NX = 3, NY = 4, IZ = 2 and i =
// 5 the cell number is 17; offsets 1 and 4 test 17, 18, 21 and 22, or 18 and 22 with FLAG.
void BZRSLD(int32_t P, int32_t OFF1, int32_t OFF2, int32_t IZ, bool FLAG) {
  float* p = store(P);
  const int64_t base = static_cast<int64_t>(IZ - 1) * NX * NY;
  // Cell numbers outside the grid count as not solid, and the range test must come first so that
  // LWSLD is not asked about them.
  auto solid = [](int64_t w) { return w >= 1 && w <= NXNYNZ && LWSLD(static_cast<int32_t>(w)); };
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const int64_t w = base + i;
    const bool hit = FLAG ? solid(w + OFF1) || solid(w + OFF1 + OFF2)
                          : solid(w) || solid(w + OFF1) || solid(w + OFF2) || solid(w + OFF1 + OFF2);
    if (hit) p[i] = 0.0f;
  }
}

void BMIXX(int32_t P, int32_t AREA) { estimate_x(P, AREA, Form::Mixed); }
// The upwind x form wraps at the range ends, unlike BUPWY and BUPWZ, which treat first and last
// specially.
void BUPWX(int32_t P, int32_t AREA) { estimate_x(P, AREA, Form::UpwindCyclic); }
void BMIXY(int32_t P, int32_t AREA) { estimate_y(P, AREA, Form::Mixed); }
void BUPWY(int32_t P, int32_t AREA) { estimate_y(P, AREA, Form::Upwind); }
void BMIXZ(int32_t P, int32_t B, int32_t AH, int32_t AL, int32_t IZ) {
  estimate_z(P, B, AH, AL, IZ, Form::Mixed);
}
void BUPWZ(int32_t P, int32_t B, int32_t AH, int32_t AL, int32_t IZ) {
  estimate_z(P, B, AH, AL, IZ, Form::Upwind);
}

// Sums coefficient times velocity over the directions with more than one cell, giving the
// neighbour velocity resolved on the solved direction. OUT is cleared before the inputs are read,
// so it must not be the same store as A, B or C.
void BPHI(int32_t ITEM, int32_t REC, int32_t OUT, int32_t A, int32_t B, int32_t C, int32_t IZ,
          std::string_view LABEL, bool DEBUG) {
  // Kept between calls to save reallocation, so calls must not overlap. The extra element matches
  // the + 1 offset passed to item_slab.
  static std::vector<float> buffer;
  buffer.resize(static_cast<size_t>(NXNYST) + 1);
  float* out = store(OUT);
  for (int32_t i = 1; i <= NXNYST; ++i) out[i] = 0.0f;
  const int32_t velocity[3] = {A, B, C};
  const bool present[3] = {NX > 1, NY > 1, NZ > 1};
  for (int32_t d = 0; d < 3; ++d) {
    if (!present[d]) continue;
    const float* v = store(velocity[d]);
    const float* item = item_slab(ITEM + d, REC, buffer.data() + 1);
    // The order of directions matters here: this assignment drops earlier terms, but a later
    // direction with a stored item still adds to it.
    if (item == nullptr) {
      // No coefficient stored: the velocity itself, whatever was summed before.
      for (int32_t i = 1; i <= NXNYST; ++i) out[i] = v[i];
      continue;
    }
    --item;  // 1-based like the slab stores
    for (int32_t i = 1; i <= NXNYST; ++i) out[i] += item[i] * v[i];
  }
  if (DEBUG) {
    WRNI1(std::string(LABEL) + " iz", IZ);
    PRSLB0(OUT, LABEL);
  }
}

// Entry point for one direction of the current slab: it refreshes the resolutes, picks the stores
// of the phase and hands over to the routine of the velocity being solved. Results are left in KD7
// and, for the in-slab pairs, KD8.
void BCURVE(int32_t NDIREC, bool DEBUG) {
  if (DEBUG) BANNER(1, "bcurve", NDIREC);
  // Set afresh for the current slab from its entry in F; a KZXCY of zero or less means no such
  // table, and the slab is not cyclic.
  XCYCLE = KZXCY > 0 && F[int64_t{KZXCY} + IZSTEP] != 0.0f;
  const int32_t phase = LTPHS1(INDVAR) ? 1 : 2;
  // Must precede the equation routines, which read the resolute stores; stores_of merely selects
  // their indices.
  UVWRES(phase, 1);
  const Stores s = stores_of(phase);
  const Work k = work();
  // A high or low neighbour that does not exist has no value to give.
  if ((NDIREC == 5 && IZSTEP >= NZ) || (NDIREC == 6 && IZSTEP <= 1)) {
    // Tested ahead of the dispatch, so the routines below never look for a slab above NZ or below
    // 1.
    ZERNXY(KD7);
  } else if (SYMBFC) {
    symmetric_neighbour_resolutes(
        NDIREC, phase, {s.um, s.vm, s.wm, s.uh, s.vh, s.wh, s.ul, s.vl, s.wl});
  } else if (UVLCTY) {
    u_equation(NDIREC, s, UUP, k);
  } else if (VVLCTY) {
    v_equation(NDIREC, s, VUP, k);
  } else if (WVLCTY) {
    w_equation(NDIREC, s, WUP, k);
  }
  if (DEBUG) {
    PRSLB0(KD7, "kd7");
    if (NDIREC < 5) PRSLB0(KD8, "kd8");
    WRNI1("ndirec", NDIREC);
    WRNI1("indvar", INDVAR);
    BANNER(2, "bcurve", NDIREC);
  }
}

}  // namespace braxo
