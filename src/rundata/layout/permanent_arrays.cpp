// INDXYZ: the permanent x-, y-, z-, xy- and yz-wise arrays of one domain.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/constant_tables.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/work_array_limits.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/run_state.hpp"
#include "rundata/setup_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace layout {

const std::vector<int32_t>& permanent_array_words() {
  static const std::vector<int32_t> words = [] {
    std::vector<int32_t> w;
    for (const int32_t* k :
         {&KXDX, &KXXG, &KXXU, &KXDXG, &KXS, &KX1D, &KX2D, &KXD, &KXAPF, &KXAEF, &KXAWF, &KXSUF,
          &KXPP, &KYDY, &KYYG, &KYR, &KYR2, &KYRV, &KYRV2, &KYYV, &KYDYG, &KYS, &KY1D, &KY2D,
          &KYD, &KYAPF, &KYANF, &KYASF, &KYSUF, &KYPP, &KZDZ, &KZZG, &KZZW, &KZXCY, &KZDZG, &KZWG,
          &KZDZO, &KZP, &KZPP, &KZAP, &KZAH, &KZSU, &KZAL, &KZALF, &KZAPF, &KZAHF, &KZSUF, &KZ1D,
          &KZ2D, &KZD, &KZBLK, &KXYAH, &KXYAL, &KXYAE, &KXYAW, &KXYAN, &KXYAS, &KXYVOL, &KXYDZ,
          &KXYDZG, &KXYDZL, &KXYDX, &KXYDY, &KXYR, &KXYRV, &KXYXG, &KXYXU, &KXYYG, &KXYYV,
          &KXYDXG, &KXYDYG, &KYZAW, &KYZAE}) {
      w.push_back(kword(*k));
    }
    for (int32_t i = 1; i <= 20; ++i) w.push_back(kword(KXYEA1) + i - 1);
    for (int32_t i = 1; i <= 10; ++i) w.push_back(kword(KXYGR1) + i - 1);
    return w;
  }();
  return words;
}

}  // namespace layout

namespace {

using layout::kword;

void group_size(const char* label, int32_t start) {
  if (DBINDX) WRNI1(label, NFTOT - start);
}

// The line of the offset of `slab`, named so unless all the offsets are at fault.
[[gnu::cold, noreturn]] void refuse_xcyclic_offset(int32_t unit, int64_t first, int64_t slab,
                                                    bool one, std::string_view what) {
  WRTX40("X-cyclic offsets (record 35) refused:");
  WRTX80(run_data_value_place(unit, first, brxdat_format::XCYCLIC_OFFSETS, slab,
                              one ? "slab " + std::to_string(slab) : std::string(), what));
  WRTX80(" A slab that is x-cyclic has a positive offset (1), a slab that is not has 0.");
  error_stop(1);
}

// A positive offset makes its slab x-cyclic (its size means nothing more), 0 leaves it closed at
// its first and last columns. A negative or non-finite offset would make the slab cyclic for some
// steps of the assembly and not for others, and offsets all 0 leave an x-cyclic run without a
// cyclic slab: neither is taken. The record began on line `first` of the run data on `unit`.
void check_xcyclic_offsets(int32_t unit, int64_t first, const std::vector<float>& offsets) {
  for (std::size_t k = 0; k < offsets.size(); ++k) {
    const float o = offsets[k];
    if (o >= 0.0f && std::isfinite(o)) continue;
    refuse_xcyclic_offset(unit, first, static_cast<int64_t>(k) + 1, true,
                          CVTX13(o) + (o < 0.0f ? " is negative" : " is not a finite number"));
  }
  if (!offsets.empty() && std::none_of(offsets.begin(), offsets.end(), [](float o) { return o > 0.0f; })) {
    refuse_xcyclic_offset(unit, first, 1, false, "every offset 0, so no slab is x-cyclic");
  }
}

// A run whose class forced STEADY over the file's F reads no time fractions (record 33), which
// STEADY F writes before the offsets: where the offsets stand cannot be told, and read from the
// fractions' lines they would make the wrong slabs cyclic, or fail to read. The run stops naming
// both settings.
[[gnu::cold, noreturn]] void refuse_offsets_after_forced_steady() {
  WRTX80(" X-cyclic offsets (record 35) not read: the time fractions (record 33) that");
  WRTX80(" STEADY F writes stand before them, and the problem class makes the run steady,");
  WRTX80(" which reads no fractions.");
  for (const std::string& place :
       {setting_place("IDAT", 19, std::to_string(IOPTN) + ", which forces STEADY"),
        setting_place("LDAT", 19, "F: record 33 is there")}) {
    if (!place.empty()) WRTX80(place);
  }
  WRTX80(" Write STEADY T without record 33, or a class that does not force it (IOPTN 9).");
  error_stop(1);
}

// The x-cyclic offsets of each slab, read once per layout from the run data. The record is read
// even when the store lies beyond NFMAX; its values are then not kept (that pass cannot fit).
void read_xcyclic_offsets(int32_t nzs) {
  if (steady_forced_by_class) refuse_offsets_after_forced_steady();
  std::vector<float> offsets(static_cast<size_t>(std::max(nzs, 0)));
  const int32_t unit = std::abs(IDAT[8]);
  const int64_t first = run_data_next_line(unit);
  const int status =
      read_run_data_group(unit, brxdat_format::XCYCLIC_OFFSETS, {std::span<float>(offsets)});
  if (status != recio::IO_OK) {
    WRTX40("error in reading storsa or f(kzxcy+..");
    if (const std::string place = run_data_failure_line(unit); !place.empty()) WRTX80(place);
    LSWEEP = -999;
    return;
  }
  check_xcyclic_offsets(unit, first, offsets);
  if (static_cast<int64_t>(KZXCY) + nzs <= NFMAX) {
    std::copy(offsets.begin(), offsets.end(), &F[static_cast<int64_t>(KZXCY) + 1]);
  }
}

}  // namespace

void INDXYZ() {
  if (FLAG || DBINDX) BANNER(1, "indxyz", IDMN);
  const int32_t d = IDMN;
  const int32_t nzs = NUMDMN > 1 ? NZDM[d] : NZSTEP;
  const int32_t requested = truncated_tlpx();

  if (DBINDX) WRTX40("Start of KX group");
  int32_t start = NFTOT;
  NXNY = NXDM[d];
  ALLOC5(KXDX, KXXG, KXXU, KXDXG, KXS, true);
  ALLOC6(KX1D, KX2D, KXD, KXAPF, KXAEF, KXAWF, true);
  ALLOC2(KXSUF, KXPP, true);
  group_size("nfkx", start);

  if (DBINDX) WRTX40("Start of KY group");
  start = NFTOT;
  NXNY = NYDM[d];
  ALLOC6(KYDY, KYYG, KYR, KYR2, KYRV, KYRV2, true);
  ALLOC3(KYYV, KYDYG, KYS, true);
  ALLOC6(KY1D, KY2D, KYD, KYAPF, KYANF, KYASF, true);
  ALLOC2(KYSUF, KYPP, true);
  if (KYPP == KYSUF) KYPP = 0;  // a domain without y cells
  group_size("nfky", start);

  if (DBINDX) WRTX40("Start of KZ group");
  start = NFTOT;
  NXNY = nzs;
  const bool first_pass = KZDZ == 0;
  ALLOC3(KZDZ, KZZG, KZZW, true);
  ALLOC1(KZXCY, NX > 1 && XCYCLE);
  if (first_pass && KZXCY != 0) read_xcyclic_offsets(nzs);
  ALLOC1(KZDZG, true);
  ALLOC2(KZWG, KZDZO, W1AD == ZMOVE || ISTLPN(1, W1AD));
  const bool slab_pressure = LSOLVD(stdvar::P1) && !WHOLEP;
  ALLOC1(KZP, slab_pressure);
  ALLOC1(KZPP, XZPR || WHOLEF || YZPR || slab_pressure);
  ALLOC4(KZAP, KZAH, KZSU, KZAL, LSOLVD(stdvar::P1) || WHOLEF);
  ALLOC4(KZALF, KZAPF, KZAHF, KZSUF, WHOLEF);
  ALLOC3(KZ1D, KZ2D, KZD, true);
  // Blockage factors of slabs 0..NZS+1: the word before the store is slab 0's.
  layout::set_nftot(static_cast<int64_t>(NFTOT) + 1);
  NXNY = nzs + 1;
  ALLOC1(KZBLK, VPOR > 0 || EPOR > 0 || NPOR > 0 || HPOR > 0 || IPRPS >= 1);
  if (KZBLK != 0) layout::fill_within_limit(KZBLK, static_cast<int64_t>(KZBLK) + nzs + 1, 1.0f);
  if (BFC) {
    NXNY = nzs;
    layout::take(layout_hooks.body_fitted_index, "BINDEX", 3);
  }
  group_size("nfkz", start);

  if (DBINDX) WRTX40("Start of KXY group");
  start = NFTOT;
  NXNY = NXNYDM[d];
  ALLOC1(KXYAH, true);
  KXY0 = KXYAH;
  ALLOC1(KXYAL, BFC || AZXU != 0.0f || AZYV != 0.0f);
  ALLOC1(KXYAE, true);
  ALLOC1(KXYAW, BFC);
  ALLOC1(KXYAN, true);
  ALLOC1(KXYAS, !CARTES || BFC);
  ALLOC2(KXYVOL, KXYDZ, true);
  ALLOC1(KXYDZG, NZ > 1 && !PARAB);
  ALLOC1(KXYDZL, (AXDZ != 0.0f || AYDZ != 0.0f || BFC) && !PARAB);
  // One array serves both faces where the second is not stored.
  if (KXYAL == 0) KXYAL = KXYAH;
  if (KXYAW == 0) KXYAW = KXYAE;
  if (KXYAS == 0) KXYAS = KXYAN;
  ALLOC2(KXYDX, KXYDY, true);
  ALLOC2(KXYR, KXYRV, !CARTES);
  ALLOC4(KXYXG, KXYXU, KXYYG, KXYYV, true);
  ALLOC1(KXYDXG, !NOXDIR);
  ALLOC1(KXYDYG, !NOYDIR);
  for (int32_t i = 1; i <= 20; ++i) ALLOC1(KPTR[kword(KXYEA1) + i - 1], LB[221 + i] == requested);
  for (int32_t i = 1; i <= 10; ++i) ALLOC1(KPTR[kword(KXYGR1) + i - 1], LB[148 + i] == requested);
  group_size("nfkxy", start);

  if (DBINDX) WRTX40("Start of KYZ group");
  start = NFTOT;
  NXNY = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(NYDM[d]) * NZDM[d], INT32_MAX));
  ALLOC2(KYZAW, KYZAE, XCYCLE);
  group_size("nfkyz", start);

  // The domains' copies, which CELLRG installs: a run with objects, and a fine-grid or cut-cell
  // run, whose set-up makes its domains current through them even with the main grid alone.
  if (OBJPRS || LFGEM || LCUTCL) {
    for (int32_t w : layout::permanent_array_words()) KPTRDM[d][w] = KPTR[w];
  }
  if (FLAG || DBINDX) BANNER(2, "indxyz", IDMN);
}

}  // namespace braxo
