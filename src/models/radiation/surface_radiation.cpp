// GXS2SR: the general zone routine of surface-to-surface radiation.
#include "models/radiation/surface_radiation.hpp"

#include <cmath>

#include "control/constant_tables.hpp"
#include "control/main_loop_words.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/radiation/radiation_data_file.hpp"
#include "models/radiation/surface_zone_setup.hpp"
#include "models/radiation/view_factor_routines.hpp"
#include "models/radiation/zone_cell_coupling.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

ZoneRunWords& W = surface_zone_words;

// ---- Group 1 ----------------------------------------------------------------------------------

void set_up() {
  if (!NULLPR) {
    WRTXU6("TALPEX file is GXS2SR of:     060502");
    WRTX40("TALPEX file is GXS2SR of:     060502");
  }
  W = ZoneRunWords{};
  W.first_sweep = true;
  W.radi_exists = open_radiation_data_file();
  request_slab_geometry_stores();
  W.turbulent = ENUT != 0.0f;
  NZONE = W.radi_exists ? read_layout_g_count() : count_zone_patches();
  request_zone_blocks(W.turbulent, false);
  // The shares kept for cells of neighbouring slabs join their equations at group 8 section 12.
  if (NZONE > 0 && NZ > 1) USOURC = true;
  const int32_t found = number_zone_patches(false);
  if (found != NZONE) zone_count_mismatch(NZONE, found);
}

void exchange_matrix() {
  if (W.radi_exists) {
    if (!NULLPR) {
      WRBLNK();
      WRSTAR();
      WRBLNK();
      list_line_to_print_unit({"Viewfactors read from RADI.DAT "});
      WRTXU6("Viewfactors read from RADI.DAT");
      WRBLNK();
      WRSTAR();
    }
    read_matrix_rows(&RFAC(1, 1), NZONE, NZONE, true);
    close_radiation_data_file();
  } else if (RSTFLD) {
    // RFAC comes back from the field file with the other named blocks.
    if (!NULLPR) {
      WRBLNK();
      WRTX40("View-factors are taken from PHI(DA) file");
      WRBLNK();
    }
  } else {
    if (!NULLPR) {
      WRBLNK();
      WRSTAR();
      WRBLNK();
      WRTXU6("viewfactor calculation begins");
      WRTX40("viewfactor calculation begins");
      WRBLNK();
      WRSTAR();
    }
    VIEW2D();
    if (!NULLPR) {
      WRTXU6("viewfactor calculation ends");
      WRTX40("viewfactor calculation ends");
    }
  }
  if (!NULLPR && NZONE > 0 && RFAC(1, 1) < 0.0f) WRTXU6("GEBHARD exchange matrix formulation used");
  W.tem1 = IVARNM("TEM1");
  W.prps = IVARNM("PRPS");
}

// ---- Start of a sweep --------------------------------------------------------------------------

// Kinds by the TEM1 entry (C, V): 1 computed (TLPX1, TLPX1), 2 fixed flux (TLPX1, q), 3 coupled
// (c > 0, n > 0), 4 fluid temperature (0.0, TLPX1), 5 anything else (fixed at its value). Kinds
// 2 and 3 are rewritten to TLPX1 so that from then on every zone of kinds 1 to 4 has value TLPX1.
void initialise_zones() {
  const float fi = FIINIT[W.tem1];
  const bool restart = fi == READFI || zone_temperatures_picked_up();
  for (int32_t k = 1; k <= NZONE; ++k) {
    const ZoneEntry e = zone_entry(zone_patch(k), W.tem1);
    const bool marked_c = ISTLPN(1, e.c), marked_v = ISTLPN(1, e.v);
    const bool fixed_flux = marked_c && !marked_v;
    const bool coupled = e.v > 0.0f && e.c > 0.0f;
    if (!restart) {
      // A coupled zone's value is its partner's number, no temperature.
      if (marked_v || marked_c || coupled) {
        AVTS(k) = fi;
      } else {
        AVTS(k) = e.v < 0.0f ? fi : e.v;
      }
    }
    QFLX(k) = fixed_flux ? e.v : 0.0f;
    if (fixed_flux) F[e.q + 3] = TLPX1;
    KDM(k) = NTS(k) = 0.0f;
    if (coupled) {
      if (!partner_in_range(k, e.v)) return;
      KDM(k) = e.c;
      NTS(k) = e.v;
      F[e.q + 2] = F[e.q + 3] = TLPX1;
    }
    if (!restart) clear_zone_terms(k);
  }
}

// One Newton step per sweep on each zone's balance: radiation received, fixed and external flux
// equal the flux into the cells and to the partner zone. RC and XCOF are never positive.
void update_zone_temperatures() {
  for (int32_t k = 1; k <= NZONE; ++k) {
    float p = 0.0f;
    const int32_t n = partner(k);
    if (n > 0) p = KDM(k) * (AVTS(k) - AVTS(n));
    AVTS(k) += (AVRF(k) - AVSH(k) + QFLX(k) + QEXT(k) - p) /
               (TINY + CC(k) + KDM(k) - RC(k) + CCF(k) - XCOF(k));
  }
}

// ---- End of a sweep ----------------------------------------------------------------------------

void zone_table() {
  list_line_to_print_unit({" zone printout "});
  list_line_to_print_unit({" zone        tsur         radf         htrf"});
  for (int32_t k = 1; k <= NZONE; ++k)
    print_formatted("(5(1PE13.6))", {static_cast<float>(k), AVTS(k), AVRF(k), AVSH(k)});
}

void end_of_sweep() {
  zone_radiation_terms(TMP1A);
  for (int32_t i = 1; i <= NZONE; ++i) {
    const ZoneEntry e = zone_entry(zone_patch(i), W.tem1);
    if (ISTLPN(1, e.v)) {
      zone_cell_sums(W, i);
    } else {
      AVSH(i) = AVRF(i);  // a fixed zone: its heat goes nowhere else
    }
  }
  if (last_zone_sweep() && !NULLPR) zone_table();
}

}  // namespace

bool last_zone_sweep() { return last_sweep_of_step(); }

void GXS2SR() {
  NAMSUB = "GXS2SR";
  const auto release = [] { release_neighbour_slab_shares(W.tem1, true); };
  const auto sources = [](int32_t section) { zone_sources(W, section); };
  zone_call_point(W, {set_up, exchange_matrix, release, sources, initialise_zones,
                      update_zone_temperatures, end_of_sweep, nullptr});
  NAMSUB = "gxs2sr";
}

}  // namespace braxo
