// ZMOVE and BLKCNT.
#include "assembly/z_grid_motion.hpp"

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Prints the reason with the part number, its end and NZ, then ends the run, so code after a call
// may rely on the tested condition.
[[gnu::cold, noreturn]] void bad_part(const char* text, int32_t idb, int32_t end) {
  WRTX40("zmove: impossible moving-grid setting");
  WRTX40(text);
  WRNI3("idb", idb, "izw", end, "nz", NZ);
  error_stop(1);
}

}  // namespace

// Works in two passes: the part table is checked first, then the faces are moved in ascending
// order, each part starting from the end of the last non-empty one. Face 0 has no word in the
// store; its position counts as 0.
void ZMOVE_GRID(const int32_t* izw, const float* wav, const float* zwn, float* zwo, int32_t nparts) {
  NAMSUB = "ZMOVE";
  if (KZWG <= 0 || KZDZO <= 0 || KZZW <= 0) {
    WRTX40("zmove: the moving-grid stores are not");
    WRTX40("laid out; set W1AD to ZMOVE");
    error_stop(1);
  }
  // Every part end lies within 0..NZ, the ends rise and every part has an old length, before any
  // face is moved.
  int32_t last = 0;
  float last_zwo = 0.0f;
  for (int32_t idb = 1; idb <= nparts; ++idb) {
    const int32_t end = izw[idb - 1];
    if (end < 0 || end > NZ) return bad_part("part end outside the slabs 0..NZ", idb, end);
    // A part with end 0 or a repeated end holds no slabs and is passed over, its positions
    // included. With ends 4, 4, 10 the third part covers slabs 5..10 and is measured from the
    // first part's end.
    if (end == 0 || end == last) continue;
    if (end < last) return bad_part("part ends decrease", idb, end);
    const float dzo = zwo[idb - 1] - last_zwo;
    if (dzo == 0.0f || !std::isfinite(dzo)) return bad_part("a part of zero old length", idb, end);
    last = end;
    last_zwo = zwo[idb - 1];
  }

  float* zw = F + KZZW;
  float* zg = F + KZZG;
  float* dz = F + KZDZ;
  float* dzg = F + KZDZG;
  float* zwg = F + KZWG;
  float* dzo_store = F + KZDZO;
  int32_t prev_end = 0;
  float prev_zwn = 0.0f, prev_zwo = 0.0f, prev_wav = 0.0f;
  float old_end = 0.0f;  // the position of face prev_end before this move
  float stored_end = 0.0f;  // its stored position before this call
  for (int32_t idb = 1; idb <= nparts; ++idb) {
    const int32_t end = izw[idb - 1];
    if (end == 0 || end == prev_end) continue;
    const float dzn = zwn[idb - 1] - prev_zwn;
    const float dzo = zwo[idb - 1] - prev_zwo;
    const float dw = wav[idb - 1] - prev_wav;
    // The stored position of the part's high end, before anything of this call moved it.
    const float stored_end_of_part = zw[end];
    // Needed only up to the first step: afterwards zw already holds the positions the previous
    // call left.
    if (ISTEP <= FSTEP) {
      // The stored faces of the part are made to span the old positions of its ends. The low
      // end of a later part is the earlier part's end as stored (zw there holds its new
      // position already).
      const float stored_prev = prev_end > 0 ? stored_end : 0.0f;
      const float len = zw[end] - stored_prev;
      if (len == 0.0f || !std::isfinite(len))
        return bad_part("a part of zero stored length", idb, end);
      // A linear map: with stored faces 0.5 and 2 and old ends 0 and 1, the faces become 0.25 and
      // 1.
      for (int32_t k = prev_end + 1; k <= end; ++k)
        zw[k] = (zw[k] - stored_prev) * dzo / len + prev_zwo;
    }
    // zw is overwritten in place, so the old position of the face below is carried along
    // separately from its new one.
    float old_km1 = old_end;
    float new_km1 = prev_end > 0 ? zw[prev_end] : 0.0f;
    for (int32_t k = prev_end + 1; k <= end; ++k) {
      const float old_k = zw[k];
      // The face keeps its relative place in the part: old ends 0 and 2 with a face at 0.5 give
      // 0.25, so new ends 0 and 4 put it at 1.
      const float frac = (old_k - prev_zwo) / dzo;
      zwg[k] = prev_wav + frac * dw;
      const float new_k = prev_zwn + frac * dzn;
      dzo_store[k] = old_k - old_km1;
      zw[k] = new_k;
      dz[k] = new_k - new_km1;
      zg[k] = 0.5f * (new_km1 + new_k);
      // Uses the centre written just before, possibly by the preceding part, so k must ascend.
      if (k > 1) dzg[k - 1] = zg[k] - zg[k - 1];
      old_km1 = old_k;
      new_km1 = new_k;
    }
    old_end = old_km1;
    stored_end = stored_end_of_part;
    prev_end = end;
    prev_zwn = zwn[idb - 1];
    prev_zwo = zwo[idb - 1];
    prev_wav = wav[idb - 1];
  }
  // The next call measures from these positions; skipped parts are updated too. The debug print
  // below therefore shows zwo equal to zwn.
  for (int32_t idb = 1; idb <= nparts; ++idb) zwo[idb - 1] = zwn[idb - 1];
  moving_z_grid = true;

  if (DBEXP && in_debug_window()) {
    WRNI1("no.parts", nparts);
    for (int32_t idb = 1; idb <= nparts; ++idb) {
      WRNI2("idb", idb, "izw", izw[idb - 1]);
      WRNR3("wav(idb)", wav[idb - 1], "zwn(idb)", zwn[idb - 1], "zwo(idb)", zwo[idb - 1]);
    }
    PRSLBT(KZZW, "zw");
    PRSLBT(KZZG, "zg");
    PRSLBT(KZDZ, "dz");
    PRSLBT(KZDZG, "dzg");
    PRSLBT(KZWG, "zwg");
  }
  NAMSUB = "zmove";
}

void BLKCNT() {
  const int32_t n = IVARNM("BLOK");
  if (n <= 0 || !blok_field_in_core) return;
  const int32_t start = L0WF(n);
  const int32_t maxblk_in = MAXBLK;
  // Exact comparison: block numbers are whole values held as floats.
  auto holds = [&](float b) {
    for (int32_t k = 1; k <= NZ; ++k) {
      const float* v = F + start + static_cast<int64_t>(k - 1) * NFM;
      for (int32_t i = 1; i <= NXNY; ++i)
        if (v[i] == b) return true;
    }
    return false;
  };
  // After a gap is closed b stays put, because the shifted values may still miss it. Values 1 and
  // 4 with MAXBLK 4 become 1 and 3, then 1 and 2, with MAXBLK 2. Each pass raises b or lowers
  // MAXBLK, so the loop ends.
  int32_t b = 1;
  while (b <= MAXBLK) {
    if (holds(static_cast<float>(b))) {
      ++b;
      continue;
    }
    const float bf = static_cast<float>(b);
    for (int32_t k = 1; k <= NZ; ++k) {
      float* v = F + start + static_cast<int64_t>(k - 1) * NFM;
      for (int32_t i = 1; i <= NXNY; ++i)
        if (v[i] > bf) v[i] = v[i] - 1.0f;
    }
    MAXBLK = MAXBLK - 1;
  }
  if (MAXBLK == maxblk_in) return;
  WRBLNK();
  WRSTAR();
  WRBLNK();
  WRTX40(" values of the block-correction variable");
  WRTX40(" (blok) have been reset in order to");
  WRTX40(" to ensure contiguity of the values");
  WRBLNK();
  WRSTAR();
  WRBLNK();
}

}  // namespace braxo
