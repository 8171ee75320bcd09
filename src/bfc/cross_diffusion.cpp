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
#include "util/access/storage_access.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "assembly/assembly_kernels.hpp"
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

void scalar_terms(int32_t& PE, int32_t& PN, int32_t& PH) {
  const int32_t phi = L0F(INDVAR);
  const bool last = LZLAST || IZSTEP == NZ;
  if (x_present()) {
    difference(KD7, phi, 3, NY, KXYDXG);
    if (!XCYCLE) slab::copy_words(F + KD7 + (NX - 1) * NY, F + KD7 + (NX - 2) * NY, NY);
  }
  if (y_present()) {
    difference(KD8, phi, 1, 1, KXYDYG);
    for (int32_t ix = 1; ix <= NX; ++ix) F[KD8 + ix * NY] = F[KD8 + ix * NY - 1];
  }
  if (z_present() && !last) {
    difference(KD9, phi, 5, NFM, KXYDZG);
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

}  // namespace

void BCOMP(int32_t& PE, int32_t& PN, int32_t& PH) {
  NAMSUB = "BCOMP";
  const bool debug = DBGPHI[INDVAR] && DBCOMP && IZDB1 <= IZSTEP && IZSTEP <= IZDB2;
  if (debug) BANNER(1, "bcomp", INDVAR);
  if (SYMBFC) {
    body_fitted_unavailable("BCOMP SYMBFC");
    return;
  }
  const bool velocity = (UVLCTY && x_present()) || (VVLCTY && y_present()) ||
                        (WVLCTY && z_present());
  if (velocity) {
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
      return 0.0f;
    }
    return p[i - 1];
  };
  const float a = value(kArea[k]);
  const float d = value(kWidth[k]);
  return 2.0f * a / d;
}

}  // namespace braxo
