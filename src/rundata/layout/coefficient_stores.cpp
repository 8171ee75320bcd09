// The first half of the economy loop: per-domain geometry, whole-field convection, inflow and
// phase-diffusion stores, face flags, neighbour and upwind indices, whole-field solver stores,
// the K group after them, porosity and area stores, d(vel)/dp stores (mark NFTOTQ) and the
// enthalpy and radiation stores.
#include <algorithm>
#include <initializer_list>

#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/body_fitted_words.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/work_block_spacing.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/run_state.hpp"
#include "rundata/setup_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo::layout {
namespace {

int32_t& entry(int32_t d, const int32_t& word) { return KPTRDM[d][kword(word)]; }

// Steps 2b-2e for domain d: whole-field convection, inflow, phase diffusion and face flags.
void whole_field_domain_stores(int32_t d, bool c3d, bool f10, bool f10w) {
  NXNY = NXYZDM[d];
  ALLOC1(entry(d, I1E), !NOXDIR && c3d && LSTORD(stdvar::U1));
  ALLOC1(entry(d, I2E), entry(d, I1E) != 0 && !ONEPHS);
  ALLOC1(entry(d, I1N), !NOYDIR && c3d && LSTORD(stdvar::V1));
  ALLOC1(entry(d, I2N), entry(d, I1N) != 0 && !ONEPHS);
  ALLOC1(entry(d, I1H), !NOZDIR && c3d && LSTORD(stdvar::W1));
  ALLOC1(entry(d, I2H), entry(d, I1H) != 0 && !ONEPHS);
  trace_nftot("After 3D convection, NFTOT=");

  if (NOZDIR) {
    entry(d, IMIN1) = 0;
    entry(d, IMIN2) = 0;
  } else {
    ALLOC2(entry(d, IMIN1), entry(d, IMIN2), f10w);
  }
  trace_nftot("After 3D Inflows, NFTOT=");

  if (f10 && !NOZDIR) {
    ALLOC1(entry(d, IPHDE), !NOXDIR);
    ALLOC1(entry(d, IPHDN), !NOYDIR);
    ALLOC1(entry(d, IPHDH), true);
  } else {
    entry(d, IPHDE) = 0;
    entry(d, IPHDN) = 0;
    entry(d, IPHDH) = 0;
  }
  trace_nftot("After 3D Phase-Diff, NFTOT=");

  ALLOC1(L0FCDM[d], true);
  layout::take(layout_hooks.body_fitted_gradients, "GRDBFC", 0);
  trace_nftot("After DfDd-1, NFTOT=");
}

// Step 7: the whole-field solver stores, with the solver's work store IPBIGD last.
void whole_field_solver_stores() {
  const bool x = !NOXDIR, y = !NOYDIR, z = !NOZDIR;
  if (!WHOLEF) {
    marks.nftiup = words_taken();
    marks.nft3dd = marks.nftiup;
    for (int32_t* w : {&K3BB, &IPAWD, &IPAED, &IPASD, &IPAND, &IPALD, &IPAHD, &IPBIGD}) *w = 0;
    solver_room_end_whole = 0;
    return;
  }
  marks.nftiup = words_taken();
  if (DBINDX) list_line_to_print_unit({"Start of 3DD group at ", NFTOT});
  NXNY = NXYZMX;
  ALLOC1(K3BB, true);
  ALLOC2(IPAWD, IPAED, x);
  ALLOC2(IPASD, IPAND, y);
  ALLOC2(IPALD, IPAHD, z);
  if (JACOB) {
    for (int32_t v = 1; v <= NPHI; ++v) {
      if (ISTLPN(2, ENDIT[v])) {
        JACOB = false;
        break;
      }
    }
  }
  int64_t big = NXYZMX;
  if (CGSOLV || CCM) {
    int64_t m = NOXDIR || NOYDIR ? (JACOB ? 3 : 10) : (JACOB ? 1 : 14);
    if (CCM) {
      // The unstructured method lays its work blocks behind K3BB's first NX*NY*NZ words, over
      // the direction stores and this one: 20 blocks in three dimensions, else 14, each
      // MB_BLOCK_SPACING words longer than the grid's cell count.
      const int64_t active = int64_t{x} + y + z;
      m = std::max<int64_t>(m, (active == 3 ? 20 : 14) - 2 * active);
    }
    big = m * NXYZMX;
    if (CCM) big += int64_t{MB_WORK_BLOCKS} * MB_BLOCK_SPACING;
  }
  allocate_large(IPBIGD, big);
  NXNY = NXNYST;
  marks.nft3dd = words_taken();
  solver_room_end_whole = NFTOT;
}

// Step 10: porosity and area stores, with their defaults; the phase mass stores default to the
// volume store.
void porosity_and_area_stores() {
  if (DBINDX) list_line_to_print_unit({"Start of 2DD group"});
  NXNY = NXYDMX;
  ALLOC1(IVOL, LSTORD(VPOR) || ASAP);
  ALLOC1(IAEX, LSTORD(EPOR) || BFC || ASAP);
  ALLOC1(IANY, LSTORD(NPOR) || BFC || ASAP);
  ALLOC1(IAHZ, LSTORD(HPOR) || BFC || ASAP);
  if (IVOL == 0) IVOL = KXYVOL;
  ALLOC1(KUVTMP, IVOL > 0 && NX > 0);
  if (IAEX == 0) IAEX = KXYAE;
  if (IANY == 0) IANY = KXYAN;
  if (IAHZ == 0) IAHZ = KXYAH;
  if (KM1 == 0 || (RH1ONE && !LSTORD(stdvar::R1))) KM1 = IVOL;
  if (KM2 == 0 || (RH2ONE && !LSTORD(stdvar::R2))) KM2 = IVOL;
  marks.nftoti = words_taken();
  trace_nftot("After I group, NFTOT=");
}

}  // namespace

void lay_out_geometry_and_solver_stores() {
  body_fitted_item_count = 0;
  L0FACE = 0;
  L0FACZ = 0;
  const bool c3d = (!PARAB && !NOZDIR && (LITHYD == 1 || WHOLEP)) || OBJPRS || LFGEM;
  const bool f10 = LSOLVD(stdvar::R2) && LTDIFF(stdvar::R2);
  const bool f10w = f10 && LSWHF(stdvar::R2);

  for (int32_t d = 1; d <= NUMDMN; ++d) {
    IDMN = d;
    INDXYZ();
    trace_nftot("After KX,Y,Z,XY group, NFTOT=");
    whole_field_domain_stores(d, c3d, f10, f10w);
  }
  NXNY = NXNYDM[1];
  INDINI();

  if (ILTLS >= 1) {
    NXNY = NXYDMX;
    ALLOC1(L0WDIS, IVARNM("WDIS") == 0);
    ALLOC1(L0WGAP, IVARNM("WGAP") == 0);
  } else {
    L0WDIS = 0;
    L0WGAP = 0;
  }
  if (CCM) {
    multiblock_storage = 0;
    layout::take(layout_hooks.multiblock_index, "MBINDX");
  }
  trace_nftot("After CCM-MBFGE group, NFTOT=");
  layout::take(layout_hooks.body_fitted_gradients, "GRDBFC", 1);
  trace_nftot("After DfDd-2, NFTOT=");
  INDUP(1);
  trace_nftot("After neighbour group, NFTOT=");
  if (LSTORD(stdvar::W2) || LSTORD(stdvar::W1) || LSTORD(stdvar::V2) || LSTORD(stdvar::V1) ||
      LSTORD(stdvar::U1) || LSTORD(stdvar::U2))
    INDUP(2);
  trace_nftot("After upwind group, NFTOT=");

  whole_field_solver_stores();

  // The K group follows the whole-field solver stores and is not laid over them: its slab stores
  // carry values from slab to slab and from sweep to sweep across the whole-field solution (the
  // high-slab properties that the first slab of the next sweep takes over, the carried face
  // coefficients), which would otherwise overwrite them.
  if (DBINDX) list_line_to_print_unit({"Start of K group"});
  INDK();
  marks.nft2dd = words_taken();
  trace_nftot("After K group, NFTOT=");

  marks.nftbfc = 0;
  if (BFC) {
    const int64_t c = SYMBFC ? 101 : 29;
    const int64_t allowance =
        c * NXYDMX + KUSER + static_cast<int64_t>(NXDMAX + 1) * (NYDMAX + 1);
    marks.nftbfc = allowance;
  }
  // The K group lies above the whole-field solver stores, so nft2dd is the larger mark and NFTOT
  // stands at it: only the body-fitted allowance can raise it.
  if (!NNORSL) set_nftot(std::max(marks.nftbfc, marks.nft2dd));
  marks.nft23d = words_taken();

  porosity_and_area_stores();
}

void lay_out_velocity_coefficient_stores() {
  if (DBINDX) list_line_to_print_unit({"Start of Q group"});
  const int64_t start = words_taken();
  const bool x = !NOXDIR;
  if (INCORQ) {
    // Stores of an earlier pass that this one does not lay out must not be left behind.
    for (int32_t d = 1; d <= MAX_DOMAINS; ++d) {
      for (const int32_t* w : {&IQDU, &IQDV, &IQDW, &IQDU2, &IQDV2, &IQDW2}) entry(d, *w) = 0;
    }
    if (WHOLEP) {
      for (int32_t d = 1; d <= NUMDMN; ++d) {
        NXNY = NXYZDM[d];
        ALLOC1(entry(d, IQDU), LSOLVD(stdvar::U1) && x);
        ALLOC1(entry(d, IQDV), LSOLVD(stdvar::V1));
        ALLOC1(entry(d, IQDW), LSOLVD(stdvar::W1));
        ALLOC1(entry(d, IQDU2), LSOLVD(stdvar::U2) && x);
        ALLOC1(entry(d, IQDV2), LSOLVD(stdvar::V2));
        ALLOC1(entry(d, IQDW2), LSOLVD(stdvar::W2));
      }
    }
    for (int32_t* w : {&IQDU, &IQDV, &IQDW, &IQDU2, &IQDV2, &IQDW2}) *w = entry(1, *w);
  }
  marks.nfq = words_taken() - start;
  if (INCORQ) {
    NDVDP = 0;
    for (int32_t w : {IQDU, IQDV, IQDW, IQDU2, IQDV2, IQDW2}) NDVDP += w >= 1 ? 1 : 0;
  } else {
    // The slab stores of the K group serve as d(vel)/dp stores; the whole fields are on file.
    IQDU = KDU;
    IQDV = KDV;
    IQDW = KDW;
    IQDU2 = KDU2;
    IQDV2 = KDV2;
    IQDW2 = KDW2;
  }
  NFTOTQ = NFTOT;
  marks.nftotq = words_taken();
  if (NFTOT <= NFMAX) fill_within_limit(static_cast<int64_t>(marks.nftiup) + 1, NFTOT, RDAT[60]);
}

void lay_out_property_slab_stores() {
  // Slab stores: one slab of the largest domain each.
  NXNY = NXYDMX;
  const bool h01 = IVARNM("H0_1") == 0;
  const bool h02 = !ONEPHS && IVARNM("H0_2") == 0;
  ALLOC1(KH01, h01);
  ALLOC2(KH01H, KH01L, h01 && NZ != 1);
  ALLOC1(KH02, h02);
  ALLOC2(KH02H, KH02L, h02 && NZ != 1);
  ALLOC1(KEMISS, IVARNM("EMIS") == 0 && PRPUSD[property_slot::EMISSV]);
  ALLOC1(KSCATT, IVARNM("SCAT") == 0 && PRPUSD[property_slot::SCATTR]);

  for (int32_t store : {KH01, KH01H, KH01L, KH02, KH02H, KH02L}) {
    if (store != 0) fill_within_limit(static_cast<int64_t>(store) + 1, static_cast<int64_t>(store) + NXNY, 0.0f);
  }
  if (KEMISS != 0) {
    fill_within_limit(static_cast<int64_t>(KEMISS) + 1, static_cast<int64_t>(KEMISS) + NXNY,
                      EMISS > 0.0f ? EMISS : 0.0f);
  }
  if (KSCATT != 0) {
    fill_within_limit(static_cast<int64_t>(KSCATT) + 1, static_cast<int64_t>(KSCATT) + NXNY,
                      SCATT > 0.0f ? SCATT : 0.0f);
  }
  if (DBINDX) {
    const auto w = [](int64_t mark) { return static_cast<int32_t>(std::min<int64_t>(mark, INT32_MAX)); };
    WRNI4("NFTIUP", w(marks.nftiup), "NFT3DD", w(marks.nft3dd), "NFT2DD", w(marks.nft2dd),
          "NFTBFC", w(marks.nftbfc));
    WRNI4("NFT23D", w(marks.nft23d), "NFTOTI", w(marks.nftoti), "NFQ", w(marks.nfq), "NFTOTQ",
          NFTOTQ);
  }
  trace_nftot("After Q group, nftot=");
}

}  // namespace braxo::layout
