// MLENH, ADDMSL and BZSLD2: the face-normal combination of grid-direction components.
//
// On a non-orthogonal grid the flux through a face depends on all three grid-direction
// components. The metric slabs MEPE..MHPH (the face's mass-flux-area items, loaded by BGEOMZ)
// weight them; with SYMBFC the neighbouring cells' and opposite faces' components join in so that
// the combination is symmetric.
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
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
#include "util/scoped_word.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

constexpr int32_t NO_FACE_BIT = 0;
constexpr int32_t NORTH_BIT = 1, SOUTH_BIT = 2, EAST_BIT = 3, WEST_BIT = 4, HIGH_BIT = 5,
                  LOW_BIT = 6;

bool whole_field_solid(int64_t w) { return w >= 1 && w <= NXNYNZ && LWSLD(static_cast<int32_t>(w)); }

// OUT += metric slab * component, the metric slab loaded with its item (a term needs both).
void add_term(float* out, int32_t metric_word, int32_t item, int32_t component, bool debug) {
  if (!item_stored(item) || metric_word <= 0) {
    body_fitted_item_missing(item, "MLENH");
  }
  if (SYMBFC) REDNUM(item, IZSTEP, metric_word, NXNYST);
  const float* m = F + metric_word;
  const float* c = F + component;
  for (int32_t i = 1; i <= NXNYST; ++i) out[i] += m[i] * c[i];
  if (debug) {
    std::string label(BFCITM[item].substr(0, 4));
    for (char& ch : label) ch = static_cast<char>(ch - 'A' + 'a');
    PRSLB0(metric_word, label);
  }
}

// One SYMBFC neighbour term: item `item` (read into the work word `metric_word`) times the value
// at `value` (a pointer already shifted to the neighbour), or at `replacement` where face bit
// `bit` of the partner cell (`partner` cells on) is set; over `cells` cells from `first` on.
void neighbour_term(int32_t out, int32_t metric_word, int32_t item, int32_t value, int32_t partner,
                    int32_t bit, int32_t replacement, bool heat, int32_t first, int32_t cells) {
  if (!item_stored(item)) {
    body_fitted_item_missing(item, "MLENH");
  }
  if (cells <= 0) return;
  REDNUM(item, IZSTEP, metric_word, NXNYST);
  const ScopedWord<int32_t> keep(NXNY, cells);
  ADDMSL(out, metric_word, value, partner, bit == NO_FACE_BIT ? 0 : replacement - value + partner,
         IZSTEP, bit, heat, first);
}

// The high- and low-slab components of the velocities of the phase for the SYMBFC terms.
void fill_neighbour_slabs(int32_t phase) {
  using namespace fbfc;
  if (NZ <= 1) return;
  const int32_t u = 2 + phase, v = 4 + phase, w = 6 + phase;
  if (!PARAB && KZWF > 0 && LSTORD(w)) {
    if (IZSTEP > 1) {
      slab::copy_words(F + KZWF, F + L0F(w) - NFM, NXNYST);
    } else {
      ZERNXY(KZWF);  // the low face of the first slab is the boundary
    }
  }
  if (IZSTEP >= NZ) return;
  if (NX > 1 && KXUF > 0 && LSTORD(u)) {
    slab::copy_words(F + KXUF, F + L0F(u) + NFM, NXNYST);
    if (!XCYCLE) slab::copy_words(F + KXUF + (NX - 1) * NY, F + KXUF + (NX - 2) * NY, NY);
  }
  if (NY > 1 && KYVF > 0 && LSTORD(v)) {
    slab::copy_words(F + KYVF, F + L0F(v) + NFM, NXNYST);
    for (int32_t ix = 1; ix <= NX; ++ix) F[KYVF + ix * NY] = F[KYVF + ix * NY - 1];
  }
}

// The SYMBFC terms of one face.
void symmetric_terms(int32_t face, int32_t out, int32_t e, int32_t n, int32_t h, bool heat) {
  using namespace fbfc;
  const bool x = NX > 1, y = NY > 1, z = NZ > 1 && !PARAB;
  const int32_t inner = (NX - 1) * NY, col = (NX - 1) * NY;
  if (face == 3 && x) {
    const int32_t w = MEPE;  // work word for the neighbour items
    // Columns 1..NX-1 read the east neighbour with the face-bit test, column NX column 1.
    auto both = [&](int32_t item, int32_t value_next, int32_t partner, int32_t bit,
                    int32_t replacement) {
      neighbour_term(out, w, item, value_next + NY, partner, bit, replacement + NY, heat, 0, inner);
      neighbour_term(out, w, item, value_next - col, 0, NO_FACE_BIT, 0, heat, inner, NY);
    };
    if (z) {
      both(MFAEEH, h, NY, HIGH_BIT, KZWF);
      neighbour_term(out, w, MFAEPL, KZWF, 0, LOW_BIT, h, heat, 0, NXNYST);
      both(MFAEEL, KZWF, NY, LOW_BIT, h);
    }
    if (y) {
      both(MFAEEN, n, NY, NO_FACE_BIT, 0);
      neighbour_term(out, w, MFAEPS, n - 1, 0, SOUTH_BIT, n, heat, 1, NXNYST - 1);
      both(MFAEES, n - 1, NY, SOUTH_BIT, n);
    }
  } else if (face == 1 && y) {
    const int32_t w = MNPN;
    // The last cell of the slab has no north neighbour in it (its items are 0 anyway).
    const int32_t last = NXNYST - 1;
    if (z) {
      neighbour_term(out, w, MFANNH, h + 1, 1, HIGH_BIT, KZWF + 1, heat, 0, last);
      neighbour_term(out, w, MFANPL, KZWF, 0, LOW_BIT, h, heat, 0, NXNYST);
      neighbour_term(out, w, MFANNL, KZWF + 1, 1, LOW_BIT, h + 1, heat, 0, last);
    }
    if (x) {
      neighbour_term(out, w, MFANNE, e + 1, 1, NO_FACE_BIT, 0, heat, 0, last);
      // West-cell terms: column 1 reads column NX without the test.
      neighbour_term(out, w, MFANPW, e - NY, -NY, EAST_BIT, e, heat, NY, inner);
      neighbour_term(out, w, MFANPW, e + col, 0, NO_FACE_BIT, 0, heat, 0, NY);
      neighbour_term(out, w, MFANNW, e - NY + 1, 1 - NY, EAST_BIT, e + 1, heat, NY, inner - 1);
      neighbour_term(out, w, MFANNW, e + col + 1, 0, NO_FACE_BIT, 0, heat, 0, NY);
    }
  } else if (face == 5 && z && IZSTEP < NZ) {
    const int32_t w = MHPH;
    const int32_t up = NXNYST;  // the high cell in the whole-field flag words
    if (x) {
      neighbour_term(out, w, MFAHHE, KXUF, up, EAST_BIT, KXUF - NY, heat, 0, NXNYST);
      neighbour_term(out, w, MFAHPW, e - NY, 0, WEST_BIT, e, heat, NY, inner);
      neighbour_term(out, w, MFAHPW, e + col, 0, NO_FACE_BIT, 0, heat, 0, NY);
      neighbour_term(out, w, MFAHHW, KXUF - NY, up, WEST_BIT, KXUF, heat, NY, inner);
      neighbour_term(out, w, MFAHHW, KXUF + col, 0, NO_FACE_BIT, 0, heat, 0, NY);
    }
    if (y) {
      neighbour_term(out, w, MFAHHN, KYVF, up, NORTH_BIT, KYVF - 1, heat, 0, NXNYST);
      neighbour_term(out, w, MFAHPS, n - 1, 0, SOUTH_BIT, n, heat, 1, NXNYST - 1);
      neighbour_term(out, w, MFAHHS, KYVF - 1, up, SOUTH_BIT, KYVF, heat, 1, NXNYST - 1);
    }
  }
}

}  // namespace

void ADDMSL(int32_t L, int32_t A, int32_t B, int32_t S, int32_t C, int32_t IZ, int32_t K,
            bool HEAT, int32_t OFF) {
  float* l = F + L;
  const float* a = F + A;
  const float* b = F + B;
  const int64_t base = static_cast<int64_t>(IZ - 1) * NX * NY;
  for (int32_t i = OFF + 1; i <= OFF + NXNY; ++i) {
    if (HEAT) {
      l[i] += a[i] * b[i];
      continue;
    }
    if (LZSLD(i)) continue;
    const int64_t partner = base + S + i;
    const bool bit = K > 0 && partner >= 1 && partner <= NXNYNZ &&
                     LWBIT(static_cast<int32_t>(partner), K);
    l[i] += a[i] * (bit ? b[i - S + C] : b[i]);
  }
}

void BZSLD2(int32_t L, int32_t STRIDE, int32_t TEST, bool FLAG) {
  float* l = F + L;
  const int64_t base = static_cast<int64_t>(IZSTEP - 1) * NXNYST;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const bool zero = FLAG ? (TEST > 0 && LZBIT(i, TEST)) || LZSLD(i)
                           : whole_field_solid(base + i) || whole_field_solid(base + i + STRIDE);
    if (zero) l[i] = 0.0f;
  }
}

void MLENH(int32_t OUT, int32_t NDIR, int32_t E, int32_t N, int32_t H, bool DEBUG) {
  using namespace fbfc;
  NAMSUB = "MLENH";
  const int32_t face = NDIR < 0 ? -NDIR : NDIR;
  const bool x = NX > 1, y = NY > 1, z = NZ > 1 && !PARAB;
  const bool heat = INDVAR == stdvar::H1 || (ITEM1 != 0 && INDVAR == ITEM1) ||
                    (ITEM2 != 0 && INDVAR == ITEM2);
  if (SYMBFC && NDIR > 0) fill_neighbour_slabs(flux_phase.iphs);
  if (TEST) CHKF1(1, "mlenh");
  ZERNXY(OUT);
  float* out = F + OUT;
  if (face == 3) {
    if (x) add_term(out, MEPE, MFAEPE, E, DEBUG);
    if (x && z) add_term(out, MEPH, MFAEPH, H, DEBUG);
    if (x && y) add_term(out, MEPN, MFAEPN, N, DEBUG);
  } else if (face == 1) {
    if (y) add_term(out, MNPN, MFANPN, N, DEBUG);
    if (y && z) add_term(out, MNPH, MFANPH, H, DEBUG);
    if (y && x) add_term(out, MNPE, MFANPE, E, DEBUG);
  } else if (face == 5) {
    if (z) add_term(out, MHPH, MFAHPH, H, DEBUG);
    if (z && x) add_term(out, MHPE, MFAHPE, E, DEBUG);
    if (z && y) add_term(out, MHPN, MFAHPN, N, DEBUG);
  }
  if (TEST) CHKF1(2, "mlenh");
  if (SYMBFC) symmetric_terms(face, OUT, E, N, H, heat);

  const bool solids = SOLIDM || SOLIDN;
  if (!SYMBFC || !solids) {
    if (NDIR > 0) {
      if (face == 3 && SOLIDM) MRKSLD(OUT, 0.0f, false, 0, NY);
      if (face == 1 && SOLIDM) MRKSLD(OUT, 0.0f, false, 0, 1);
      if (face == 5) {
        if (SOLIDM) PRPSET(OUT, 0.0f, false);
        if (SOLIDN) PRPSET(OUT, 0.0f, true);
      }
    }
  } else if (NDIR > 0) {
    BZSLD2(OUT, 0, face == 3 ? 3 : face == 1 ? 1 : 5, true);
  } else if (!heat) {
    BZSLD2(OUT, face == 3 ? NY : face == 1 ? 1 : NXNYST, 0, false);
  }
  if (DEBUG) PRSLB0(OUT, face == 3 ? "nrme" : face == 1 ? "nrmn" : "nrmh");
  if (TEST) CHKF1(11, "mlenh");
  NAMSUB = "mlenh";
}

int32_t face_velocity_store(int32_t face, int32_t IPHS) {
  using namespace fbfc;
  const int32_t second = face == 3 ? KUCNO2 : face == 1 ? KVCNO2 : KWCNO2;
  if (IPHS != 1 && !EQUVEL && second > 0) return second;
  return face == 3 ? KUCNO : face == 1 ? KVCNO : KWCNO;
}

int32_t face_normal_velocity(int32_t face, int32_t IPHS) {
  using namespace fbfc;
  const int32_t out = face_velocity_store(face, IPHS);
  if (IPHS == 1 || EQUVEL) {
    MLENH(out, face, URSM, VRSM, WRSM);
  } else {
    MLENH(out, face, KURES2, KVRES2, KWRES2);
  }
  return out;
}

}  // namespace braxo
