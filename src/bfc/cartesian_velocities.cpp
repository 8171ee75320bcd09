// BCARTC, UVWCRT and LOWRES: Cartesian velocities from the resolutes.
#include "bfc/cartesian_velocities.hpp"

#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/geometry_storage.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

// The slab record IZSTEP of a conversion item: in place when in F, else read into a buffer kept
// for the process. A direction that is present needs its item: its absence stops the run.
const float* conversion_item(int32_t item, std::vector<float>& buffer, const char* routine) {
  // One word more than a slab, because the records are used from index 1 and the returned pointer
  // sits one word before the first value. The next call with the same buffer may overwrite the
  // record, so UVWCRT finishes with one item before it asks for the next.
  buffer.resize(static_cast<size_t>(NXNYST) + 1);
  const float* p = item_slab(item, IZSTEP, buffer.data() + 1);
  if (p == nullptr) {
    body_fitted_item_missing(item, routine);
  }
  return p - 1;  // 1-based like the slab stores
}

bool direction_present(int32_t d) { return d == 0 ? NX > 1 : d == 1 ? NY > 1 : NZ > 1 && !PARAB; }

// A neighbour number outside 1..NXNYNZ counts as not solid, so LOWRES can test offsets that leave
// the field.
bool whole_field_solid(int64_t w) { return w >= 1 && w <= NXNYNZ && LWSLD(static_cast<int32_t>(w)); }

}  // namespace

void LOWRES(int32_t OUT, int32_t R, int32_t OFFC, int32_t OFFR) {
  float* out = slab::store(OUT);
  const float* r = slab::store(R);
  const int64_t base = static_cast<int64_t>(IZSTEP - 1) * NX * NY;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    if (whole_field_solid(base + i)) {
      out[i] = 0.0f;
    } else if (whole_field_solid(base + i + OFFC)) {
      out[i] = r[i];
    } else {
      // In the first row or column, R(I+OFFR) lies before the slab. BCARTC overwrites that line
      // straight after the call, so the copy there must stay behind LOWRES.
      out[i] = r[i + OFFR];
    }
  }
}

void UVWCRT(int32_t CRT, int32_t ITEM, int32_t R1, int32_t D1, int32_t R2, int32_t D2,
            int32_t R3, int32_t D3, bool AFLAG, int32_t AREA, int32_t NDIR) {
  static std::vector<float> buffer;
  float* crt = slab::store(CRT);
  // R1 = 0 discards what earlier calls summed into CRT, and R2 and R3 are still added afterwards.
  // A negative R1 is skipped without clearing.
  if (R1 == 0) {
    ZERNXY(CRT);
  }
  const int32_t r[3] = {R1, R2, R3}, d[3] = {D1, D2, D3};
  for (int32_t k = 0; k < 3; ++k) {
    if (r[k] <= 0 || !direction_present(d[k])) continue;
    const float* c = conversion_item(ITEM + d[k], buffer, "UVWCRT");
    if (c == nullptr) return;
    const float* v = slab::store(r[k]);
    for (int32_t i = 1; i <= NXNYST; ++i) crt[i] += v[i] * c[i];
  }
  // Both SYMBFC calls of BCARTC end here, so the low-side sum is cleared in solid cells too and
  // the face tests below do not apply.
  if (SYMBFC) {
    for (int32_t i = 1; i <= NXNYST; ++i)
      if (LZSLD(i)) crt[i] = 0.0f;
    return;
  }
  if (!AFLAG) return;
  if (AREA > 0) {
    const float* a = conversion_item(AREA, buffer, "UVWCRT");
    if (a == nullptr) return;
    for (int32_t i = 1; i <= NXNYST; ++i)
      if (a[i] <= 0.0f && crt[i] < 2.0E10f) crt[i] = 0.0f;
  }
  if (NDIR == 3 && SOLIDM) MRKSLD(CRT, 0.0f, false, 0, NY);
  if (NDIR == 1 && SOLIDM) MRKSLD(CRT, 0.0f, false, 0, 1);
  if (NDIR == 5 && SOLIDN) PRPSET(CRT, 0.0f, true);
}

void BCARTC(int32_t IPHS) {
  using namespace fbfc;
  if (NOSOLV || INIFLD) UVWRES(IPHS, 3);
  const bool first = IPHS == 1 || EQUVEL;
  const int32_t ursm = first ? KXWSL : KURES2, vrsm = first ? KYWSL : KVRES2;
  const bool last = IZSTEP == NZ || PARAB;
  const int32_t w_var = 6 + IPHS;
  int32_t wrsm = first ? KZWSL : KWRES2;
  // The last slab has no high face of its own, so its w resolute is the low slab's, which the
  // number NPHI + w_var addresses (w_var is 7 for phase 1, 8 for phase 2).
  if (last && NZ > 1 && !PARAB && LSTORD(w_var)) wrsm = L0F(NPHI + w_var);
  const bool x = NX > 1, y = NY > 1, z = NZ > 1 && !PARAB;

  int32_t sl = 0, slv = 0, slw = 0;
  if (SYMBFC) {
    if (x && ursm > 0) {
      sl = KURL;
      LOWRES(sl, ursm, -NY, -NY);
      // The first column has no west neighbour in the slab. It takes its own east-face value, or
      // on a cyclic slab that of column NX: with NX = 5 and NY = 4 the copy starts 16 words on and
      // takes words 17 to 20.
      const bool cyclic = KZXCY > 0 && F[int64_t{KZXCY} + IZSTEP] != 0.0f;
      slab::copy_words(slab::store(sl), slab::store(ursm + (cyclic ? (NX - 1) * NY : 0)), NY);
    }
    if (y && vrsm > 0) {
      slv = KVRL;
      LOWRES(slv, vrsm, -1, -1);
      for (int32_t ix = 1; ix <= NX; ++ix) F[slv + (ix - 1) * NY + 1] = F[vrsm + (ix - 1) * NY + 1];
    }
    if (z && LSTORD(w_var)) {
      slw = KWLMS;
      if (IZSTEP == 1) {
        slab::copy_words(slab::store(slw), slab::store(wrsm), NXNYST);
      } else {
        // The solid test steps NX*NY cells in whole-field numbering, while the values of
        // neighbouring slabs lie NFM words apart in F; the two offsets are not interchangeable.
        LOWRES(slw, L0F(w_var), -NX * NY, -NFM);
      }
    }
  }

  const int32_t ncrt = IPHS == 1 ? NUCRT : NU2CR;
  const int32_t nvcrt = IPHS == 1 ? NVCRT : NV2CR;
  const int32_t nwcrt = IPHS == 1 ? NWCRT : NW2CR;
  const int32_t u_var = 2 + IPHS;
  if (ncrt > 0) {
    const int32_t crt = L0F(ncrt);
    // With a single column the sum is formed only if U is not stored; a stored U is copied as it
    // stands.
    if (x || !LSTORD(u_var)) {
      ZERNXY(crt);
      UVWCRT(crt, UCARTE, ursm, 0, vrsm, 1, wrsm, 2, x, APROJE, 3);
      if (SYMBFC) UVWCRT(crt, CYCUXE, sl, 0, slv, 1, slw, 2, false, 0, 3);
    } else {
      CPYNXY(crt, L0F(u_var));
    }
  }
  if (nvcrt > 0) {
    const int32_t crt = L0F(nvcrt);
    ZERNXY(crt);
    // The component's own resolute goes first because R1 decides whether CRT is cleared. The D
    // codes keep each resolute paired with its item whatever the order.
    UVWCRT(crt, VCARTE, vrsm, 1, ursm, 0, wrsm, 2, y, APROJN, 1);
    if (SYMBFC) UVWCRT(crt, CYCUYE, slv, 1, sl, 0, slw, 2, false, 0, 1);
  }
  if (nwcrt > 0) {
    const int32_t crt = L0F(nwcrt);
    // PARAB makes last true on every slab, so such a run copies the low slab's values here
    // whenever NZ > 1.
    if (!last) {
      ZERNXY(crt);
      UVWCRT(crt, WCARTE, wrsm, 2, ursm, 0, vrsm, 1, z, APROJH, 5);
      if (SYMBFC) UVWCRT(crt, CYCUZE, slw, 2, sl, 0, slv, 1, false, 0, 5);
    } else if (NZ > 1) {
      CPYNXY(crt, L0F(NPHI + nwcrt));
    }
  }
  if (DBOUT && IZDB1 <= IZSTEP && IZSTEP <= IZDB2) {
    WRTX40("exit from uvwcrt .......................bcartc");
    if (ursm > 0 && x) PRSLB0(ursm, "ures");
    if (vrsm > 0 && y) PRSLB0(vrsm, "vres");
    if (wrsm > 0 && z) PRSLB0(wrsm, "wres");
    if (ncrt > 0) PRSLB0(L0F(ncrt), "ucrt");
    if (nvcrt > 0) PRSLB0(L0F(nvcrt), "vcrt");
    if (nwcrt > 0) PRSLB0(L0F(nwcrt), "wcrt");
  }
  NAMSUB = "bcartc";
}

}  // namespace braxo
