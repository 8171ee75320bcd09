// BCOMP and the body-fitted wall factor.
#include "bfc/cross_diffusion.hpp"

#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/geometry_storage.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "assembly/assembly_kernels.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

bool x_present() { return NX > 1; }
bool y_present() { return NY > 1; }
bool z_present() { return NZ > 1 && !PARAB; }

// out := (phi - phi of the neighbour at `stride`) / (TINY + distance); the enthalpies compare
// their values over the phase's specific heat.
void difference(int32_t out, int32_t phi, int32_t ndir, int32_t stride, int32_t distance) {
  float* o = F + out;
  const float* p = F + phi;
  const float* d = F + distance;
  if (ENTH && ndir != 5) {
    BCMPDF(ndir, out, phi);
  } else {
    for (int32_t i = 1; i <= NXNYST; ++i) {
      const int64_t j = static_cast<int64_t>(i) + stride;
      // Within the slab only; the last line is overwritten by the caller.
      o[i] = ndir == 5 || j <= NXNYST ? p[i] - p[j] : 0.0f;
    }
  }
  for (int32_t i = 1; i <= NXNYST; ++i) o[i] = o[i] / (TINY + d[i]);
}

// Slab record `rec` of `item` into store l; an item the term needs but the layout did not store
// stops the run naming it.
bool load_item(int32_t item, int32_t rec, int32_t l) {
  if (!item_stored(item)) {
    body_fitted_item_missing(item, "BCOMP");
  }
  REDNUM(item, rec, l, NXNYST);
  return true;
}

// out := (phi - phi at `stride`) / (TINY + slab record `rec` of the distance item), the plain
// difference of a neighbouring slab's values (KD12 holds the distances meanwhile).
void slab_gradient(int32_t out, int32_t phi, int32_t stride, int32_t item, int32_t rec) {
  if (!load_item(item, rec, KD12)) return;
  float* o = F + out;
  const float* p = F + phi;
  const float* d = F + KD12;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const int64_t j = static_cast<int64_t>(i) + stride;
    const bool inside = stride == NFM || stride == -NFM || j <= NXNYST;
    o[i] = (inside ? p[i] - p[j] : 0.0f) / (TINY + d[i]);
  }
}
// Column NX takes column NX-1 (not across a cyclic boundary); row NY takes row NY-1.
void repeat_last_column(int32_t l) {
  if (!XCYCLE) slab::copy_words(F + l + (NX - 1) * NY, F + l + (NX - 2) * NY, NY);
}
void repeat_last_row(int32_t l) {
  for (int32_t ix = 1; ix <= NX; ++ix) F[l + ix * NY] = F[l + ix * NY - 1];
}

void repeat_zero_row(int32_t l) {
  for (int32_t ix = 1; ix <= NX; ++ix) F[l + ix * NY] = 0.0f;
}

void scalar_terms(int32_t& PE, int32_t& PN, int32_t& PH) {
  const int32_t phi = L0F(INDVAR);
  const bool last = LZLAST || IZSTEP == NZ;
  // The SYMBFC terms of MLENH also take the gradients of the high (and low) slab.
  const bool high_slab = SYMBFC && z_present() && IZSTEP < NZ;
  if (x_present()) {
    difference(KD7, phi, 3, NY, KXYDXG);
    repeat_last_column(KD7);
    if (high_slab) {
      slab_gradient(fbfc::KXUF, phi + NFM, NY, DXGPE, IZSTEP + 1);
      repeat_last_column(fbfc::KXUF);
    }
  }
  if (y_present()) {
    difference(KD8, phi, 1, 1, KXYDYG);
    repeat_last_row(KD8);
    if (high_slab) {
      slab_gradient(fbfc::KYVF, phi + NFM, 1, DYGPN, IZSTEP + 1);
      repeat_last_row(fbfc::KYVF);
    }
  }
  if (z_present() && !last) {
    difference(KD9, phi, 5, NFM, KXYDZG);
    if (SYMBFC) {
      if (IZSTEP == NZ - 1) {
        CPYNXY(fbfc::KYPTH, KD9);
      } else {
        slab_gradient(fbfc::KYPTH, phi + NFM, NFM, DZGPH, IZSTEP + 1);
      }
      if (IZSTEP < 2) {
        ZERNXY(fbfc::KZWF);
      } else {
        slab_gradient(fbfc::KZWF, phi - NFM, NFM, DZGPH, IZSTEP - 1);
      }
    }
  } else {
    ZERNXY(KD9);
  }
  auto scale = [](int32_t face, int32_t distance) {
    float* f = F + face;
    const float* k = F + KD12;
    const float* d = F + distance;
    for (int32_t i = 1; i <= NXNYST; ++i) f[i] = f[i] * k[i] * d[i];
  };
  if (x_present()) {
    MLENH(KD12, -3, KD7, KD8, KD9);
    scale(KDRE, KXYDXG);
    PE = KDRE;
  }
  if (y_present()) {
    MLENH(KD12, -1, KD7, KD8, KD9);
    scale(KDRN, KXYDYG);
    PN = KDRN;
  }
  if (z_present() && !last) {
    MLENH(KD12, -5, KD7, KD8, KD9);
    scale(KDRH, KXYDZG);
    PH = KDRH;
  }
}

void velocity_terms(int32_t& PE, int32_t& PN, int32_t& PH) {
  const bool last = LZLAST || IZSTEP == NZ;
  if (UVLCTY && NX < 3) ZERNXY(KDRE);
  if (VVLCTY && NY < 3) ZERNXY(KDRN);
  if (z_present() && ((WVLCTY && NZ < 3) || last)) ZERNXY(KDRH);
  if (x_present()) {
    MLENH(KD7, -3, KDRE, KDRN, KDRH);
    PE = KD7;
  }
  if (y_present()) {
    MLENH(KD8, -1, KDRE, KDRN, KDRH);
    PN = KD8;
  }
  if (z_present() && !last && !(WVLCTY && IZSTEP == NZ - 1)) {
    MLENH(KD12, -5, KDRE, KDRN, KDRH);
    PH = KD12;
  }
}

// ---- Velocity resolutes, SYMBFC -------------------------------------------------------------------
// The own-direction face term: the resolute against the neighbour's resolute turned onto this
// cell's direction (the pair items of the neighbour: its G triple against its Cartesian velocity,
// times its Q), times the mean face area and the neighbour's exchange coefficient over twice the
// face distance.
//
// The two cells resolve the face's flux along their own directions, which differ by the turn of
// the pair: the receiving cell takes the flux in its own frame, the giving cell's resolute turned
// onto the receiver's direction. Passing the giver's flux on whole would cancel, face by face, the
// turning that gives a curved flow its viscous term (-mu u/r^2 of a circular one).
struct PairTerm {
  const float* q = nullptr;
  const float* g[3] = {nullptr, nullptr, nullptr};
  const float* c[3] = {nullptr, nullptr, nullptr};
  // G of the pair of cell `pair` against the Cartesian velocity of cell `from`, times its Q
  // (0-based cells): C(from) . (e(pair) - e(its lower neighbour)).
  float turn(int32_t pair, int32_t from) const {
    float dot = 0.0f;
    for (int32_t d = 0; d < 3; ++d)
      if (g[d] != nullptr && c[d] != nullptr) dot += g[d][pair] * c[d][from];
    return dot * q[pair];
  }
  float turn(int32_t i) const { return turn(i, i); }
  // What the receiving cell `upper` of the pair takes beyond the giver's flux, per unit of the
  // face's coefficient: its frame's flux (C(lower) . e(upper) - its resolute) less the giver's.
  float frame_difference(int32_t lower, int32_t upper) const {
    return turn(upper, lower) - turn(upper);
  }
};
struct PairBuffers {
  std::vector<float> b[6];
};
PairBuffers pair_buffers;
const PerRun per_run{pair_buffers};
// The pair of slab rec (Q item, G triple) with the Cartesian velocity of the phase at slab dz
// from IZSTEP; `ok` false after a stop for an item not stored.
PairTerm pair_term(int32_t q_item, int32_t g_item, int32_t rec, int32_t dz, bool& ok) {
  PairTerm t;
  const int32_t phase = LTPHS1(INDVAR) ? 1 : 2;
  const int32_t numbers[3] = {phase == 1 ? NUCRT : NU2CR, phase == 1 ? NVCRT : NV2CR,
                              phase == 1 ? NWCRT : NW2CR};
  for (auto& b : pair_buffers.b) b.resize(static_cast<size_t>(NXNYST));
  t.q = item_slab(q_item, rec, pair_buffers.b[0].data());
  if (t.q == nullptr) {
    body_fitted_item_missing(q_item, "BCOMP");
    ok = false;
    return t;
  }
  for (int32_t d = 0; d < 3; ++d) {
    if (numbers[d] <= 0) continue;
    t.c[d] = F + L0F(numbers[d]) + static_cast<int64_t>(dz) * NFM + 1;
    t.g[d] = item_slab(g_item + d, rec, pair_buffers.b[1 + d].data());
  }
  ok = true;
  return t;
}

bool solid_cell(int64_t w) { return w >= 1 && w <= NXNYNZ && LWSLD(static_cast<int32_t>(w)); }

// Copies of the in-slab face slabs that the own-direction term does not replace, with the
// boundary lines zeroed.
void copy_zeroed(int32_t out, int32_t in, bool last_row, bool last_column) {
  CPYNXY(out, in);
  if (last_row) repeat_zero_row(out);
  if (last_column && !XCYCLE) slab::fill_words(F + out + (NX - 1) * NY, 0.0f, NY);
}

void symmetric_u(int32_t& PE, int32_t& PN, int32_t& PH, bool last) {
  const int32_t iz = IZSTEP;
  bool ok = false;
  const PairTerm t = pair_term(VDIVXE, UCRVYE, iz, 0, ok);
  if (!ok || !load_item(UDIVZN, iz, KD9)) return;
  const float* u = F + L0F(INDVAR) + 1;
  const float* area = F + IAEX + 1;
  const float* gam = F + KGAM + 1;
  const float* dq = F + KD9 + 1;
  float* out = F + KD7 + 1;
  float* su = F + KSU + 1;
  const int64_t base = static_cast<int64_t>(iz - 1) * NXNYST;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    const int32_t east = ix < NX ? ix + 1 : 1, east2 = east < NX ? east + 1 : 1;
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy - 1 + (ix - 1) * NY, e = iy - 1 + (east - 1) * NY;
      const float turned = u[e] - t.turn(e);
      const int64_t e2 = base + iy + (east2 - 1) * NY;
      if (solid_cell(base + i + 1) || solid_cell(e2) || (!XCYCLE && ix >= NX - 1)) {
        out[i] = 0.0f;
        continue;
      }
      const float coefficient = 0.5f * (0.5f * (area[i] + area[e])) * gam[e] / (TINY + dq[i]);
      out[i] = 0.5f * (0.5f * (area[i] + area[e])) * ((u[i] - turned) / (TINY + dq[i])) * gam[e];
      su[e] += coefficient * t.frame_difference(i, e);
    }
  }
  PE = KD7;
  if (y_present()) {
    copy_zeroed(KD8, KDRN, true, true);
    PN = KD8;
  }
  if (z_present() && !last) {
    // The U control volume is the cell and its east neighbour.
    FACAVG(3, KD12, KDRH);
    if (!XCYCLE) slab::fill_words(F + KD12 + (NX - 1) * NY, 0.0f, NY);
    PH = KD12;
  }
}

void symmetric_v(int32_t& PE, int32_t& PN, int32_t& PH, bool last) {
  const int32_t iz = IZSTEP;
  bool ok = false;
  const PairTerm t = pair_term(VDIVXN, VCRVXE, iz, 0, ok);
  if (!ok || !load_item(VDIVZE, iz, KD9)) return;
  const float* v = F + L0F(INDVAR) + 1;
  const float* area = F + IANY + 1;
  const float* gam = F + KGAM + 1;
  const float* dq = F + KD9 + 1;
  float* out = F + KD8 + 1;
  float* su = F + KSU + 1;
  const int64_t base = static_cast<int64_t>(iz - 1) * NXNYST;
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t i = iy - 1 + (ix - 1) * NY;
      if (iy >= NY - 1) {
        out[i] = 0.0f;
        continue;
      }
      const int32_t n = i + 1;
      if (solid_cell(base + i + 1) || solid_cell(base + i + 3)) {
        out[i] = 0.0f;
        continue;
      }
      const float coefficient = gam[n] * (0.5f * (area[i] + area[n])) / (TINY + 2.0f * dq[i]);
      const float r = (v[i] - (v[n] - t.turn(n))) * (0.5f * (area[i] + area[n]));
      out[i] = gam[n] * r / (TINY + 2.0f * dq[i]);
      su[n] += coefficient * t.frame_difference(i, n);
    }
  PN = KD8;
  if (x_present()) {
    copy_zeroed(KD7, KDRE, true, true);
    PE = KD7;
  }
  if (z_present() && !last) {
    // The V control volume is the cell and its north neighbour.
    FACAVG(1, KD12, KDRH);
    repeat_zero_row(KD12);
    PH = KD12;
  }
}

void symmetric_w(int32_t& PE, int32_t& PN, int32_t& PH, bool last) {
  const int32_t iz = IZSTEP;
  if (x_present()) {
    copy_zeroed(KD7, KDRE, false, true);
    PE = KD7;
  }
  if (y_present()) {
    copy_zeroed(KD8, KDRN, true, false);
    PN = KD8;
  }
  if (!z_present() || last) return;
  PH = KD12;
  if (iz == NZ - 1) {
    ZERNXY(KD12);
    return;
  }
  bool ok = false;
  const PairTerm t = pair_term(VDIVXH, WCRVYE, iz + 1, 1, ok);
  if (!ok || !load_item(APROJH, iz + 1, KD9) || !load_item(VDIVZH, iz, KDSTAG)) return;
  const float* w = F + L0F(INDVAR) + 1;
  const float* wh = w + NFM;
  const float* area = F + IAHZ + 1;
  const float* area_h = F + KD9 + 1;
  const float* gam_h = F + KGAMH + 1;
  const float* dq = F + KDSTAG + 1;
  float* out = F + KD12 + 1;
  const bool solids = SOLIDM || SOLIDN;
  const int64_t high = static_cast<int64_t>(iz) * NXNYST;
  for (int32_t i = 0; i < NXNYST; ++i) {
    float r = (w[i] - (wh[i] - t.turn(i))) * (area[i] + area_h[i]) / 2.0f;
    r = gam_h[i] * r / (TINY + 2.0f * dq[i]);
    if (solids && solid_cell(high + i + 1)) r = 0.0f;
    out[i] = r;
  }
}

void symmetric_velocity_terms(int32_t& PE, int32_t& PN, int32_t& PH) {
  const bool last = LZLAST || IZSTEP == NZ;
  if (UVLCTY) {
    symmetric_u(PE, PN, PH, last);
  } else if (VVLCTY) {
    symmetric_v(PE, PN, PH, last);
  } else {
    symmetric_w(PE, PN, PH, last);
  }
}

}  // namespace

void BCOMP(int32_t& PE, int32_t& PN, int32_t& PH) {
  NAMSUB = "BCOMP";
  const bool debug = DBGPHI[INDVAR] && DBCOMP && IZDB1 <= IZSTEP && IZSTEP <= IZDB2;
  if (debug) BANNER(1, "bcomp", INDVAR);
  const bool velocity = (UVLCTY && x_present()) || (VVLCTY && y_present()) ||
                        (WVLCTY && z_present());
  if (velocity && SYMBFC) {
    symmetric_velocity_terms(PE, PN, PH);
  } else if (velocity) {
    velocity_terms(PE, PN, PH);
  } else {
    scalar_terms(PE, PN, PH);
  }
  if (TEST) CHKF1(1, "bcomp");
  if (debug) {
    if (x_present()) PRSLB0(PE, "east");
    if (y_present()) PRSLB0(PN, "north");
    BANNER(2, "bcomp", INDVAR);
  }
  NAMSUB = "bcomp";
}

float body_fitted_wall_factor(int32_t k, int64_t c) {
  static constexpr int32_t kArea[7] = {0, ASURFN, ASURFS, ASURFE, ASURFW, ASURFH, ASURFL};
  static constexpr int32_t kWidth[7] = {0, DHYPN, DHYPN, DHXPE, DHXPE, DHZPH, DHZPH};
  if (k < 1 || k > 6 || NXNYST <= 0) return 0.0f;
  const int32_t iz = static_cast<int32_t>((c - 1) / NXNYST) + 1;
  const int32_t i = static_cast<int32_t>((c - 1) % NXNYST) + 1;
  // In F the value is read in place; from the geometry file a slab record is read.
  static std::vector<float> buffer;
  buffer.resize(static_cast<size_t>(NXNYST));
  auto value = [&](int32_t item) {
    const float* p = item_slab(item, iz, buffer.data());
    if (p == nullptr) {
      body_fitted_item_missing(item, "WALLFC");
    }
    return p[i - 1];
  };
  const float a = value(kArea[k]);
  const float d = value(kWidth[k]);
  return 2.0f * a / d;
}

}  // namespace braxo
