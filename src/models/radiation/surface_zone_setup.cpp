// Storage requests and partner zones of the zone routines.
#include "models/radiation/surface_zone_setup.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "control/constant_tables.hpp"
#include "control/run_pickup.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/radiation/surface_radiation.hpp"
#include "models/radiation/zone_cell_coupling.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

// The zone temperatures as the last sweep of the process's latest zone run left them, and that
// run's number: the zone blocks are made and zeroed again at every run's start.
std::vector<float> zone_temperatures_left;
// Zero until a run has saved temperatures. In run 1 the number test IRUN - 1 is met by this zero,
// but the empty vector then fails the size test.
int32_t zone_temperatures_run = 0;

// The length is narrowed to 32 bits. For RFAC, with its n * n words, this allows at most 46340
// zones.
void request(int32_t& l0, int64_t n, std::string_view name) {
  GXMAKE(l0, static_cast<int32_t>(n), name);
  ZERON(l0, static_cast<int32_t>(n));
}

}  // namespace

void request_slab_geometry_stores() {
  for (const int32_t* store : {&KXYDX, &KXYDY, &KXYXU, &KXYYV}) MAKE(LB[layout::kword(*store)]);
}

void request_zone_blocks(bool turbulent, bool deposition) {
  ZoneBlocks& b = zone_blocks;
  // All locations are reset first, so a block not requested for this run does not keep its place
  // from an earlier one.
  b = ZoneBlocks{};
  const int64_t n = NZONE;
  const int64_t cells = int64_t{NX} * NY * NZ;
  if (deposition) {
    request(b.NETS, n, "NETS");
    request(b.ZONO, NUMPAT, "ZONO");
  }
  request(b.RPNO, n, "RPNO");
  request(b.AVRF, n, "AVRF");
  request(b.AVTS, n, "AVTS");
  request(b.AVSH, n, "AVSH");
  request(b.RC, n, "RC");
  request(b.CC, n, "CC");
  request(b.CCF, n, "CCF");
  request(b.QFLX, n, "QFLX");
  request(b.RFAC, n * n, "RFAC");
  request(b.COND, cells, "COND");
  request(b.EXRD, 2 * n, "EXRD");
  request(b.EXLN, 2 * n, "EXLN");
  request(b.QEXT, n, "QEXT");
  if (deposition) request(b.QMET, n, "QMET");
  request(b.XCOF, n, "XCOF");
  request(b.KDM, n, "KDM");
  request(b.NTS, n, "NTS");
  if (turbulent) {
    request(b.WPNO, 2 * n, "WPNO");
    request(b.CP1, cells, "CP1");
    request(b.HTC, cells, "HTC");
  }
  if (deposition) request(b.L0F0, n, "L0F0");
  // The face areas are stored only for grids that are not body-fitted, the same condition under
  // which zone_call_point has them copied.
  if (!BFC) {
    request(b.AN, cells, "AN");
    request(b.AS, cells, "AS");
    request(b.AE, cells, "AE");
    request(b.AH, cells, "AH");
  }
  // The variant passes HIGH shares on through slab-sized delay stores, while the general routine
  // keeps them in whole fields. Both use NBSL and NBAL for LOW shares.
  if (deposition) {
    const int64_t slab = int64_t{NX} * NY;
    request(b.SUP1, slab, "SUP1");
    request(b.SUP2, slab, "SUP2");
    request(b.APP1, slab, "APP1");
    request(b.APP2, slab, "APP2");
  } else {
    request(b.NBSH, cells, "NBSH");
    request(b.NBAH, cells, "NBAH");
  }
  request(b.NBSL, cells, "NBSL");
  request(b.NBAL, cells, "NBAL");
}

// The order is fixed: check and pair, initialise, update, set the fluid-temperature zones, save. A
// failed check leaves first_sweep set and the zones untouched.
void start_zone_sweep(ZoneRunWords& w, void (*initialise)(), void (*update)()) {
  if (ISWEEP == FSWEEP) {
    if (!check_zone_types()) return;
    if (w.turbulent) pair_zones_with_walls(w);
  }
  if (w.first_sweep) {
    initialise();
    match_external_surfaces(w.tem1);
    w.first_sweep = false;
  }
  // Later passes over the slabs and the first sweep of a step leave the zone temperatures alone.
  if (LOOPZ == 1 && ISWEEP != FSWEEP) update();
  fluid_temperature_zones(w.tem1);
  // Saved at every sweep, so the last one leaves its temperatures for the next run. This must
  // follow initialise, which compares the stored number with IRUN - 1.
  zone_temperatures_run = IRUN;
  zone_temperatures_left.resize(static_cast<size_t>(std::max(NZONE, 0)));
  for (int32_t k = 1; k <= NZONE; ++k) zone_temperatures_left[static_cast<size_t>(k - 1)] = AVTS(k);
}

// Has a side effect: on success it writes the saved temperatures to AVTS. They are used only if
// they come from the run directly before and the number of zones is the same. The callers test
// READFI first, so temperatures from the field file are not overwritten.
bool zone_temperatures_picked_up() {
  if (!run_picks_up() || zone_temperatures_run != IRUN - 1 || NZONE < 1 ||
      zone_temperatures_left.size() != static_cast<size_t>(NZONE))
    return false;
  for (int32_t k = 1; k <= NZONE; ++k) AVTS(k) = zone_temperatures_left[static_cast<size_t>(k - 1)];
  return true;
}

void zone_call_point(ZoneRunWords& w, const ZoneRoutineSteps& steps) {
  // The test on tem1 keeps the source steps idle until exchange_matrix has found the variable
  // number.
  const bool temperature_equation = w.tem1 > 0 && INDVAR == w.tem1;
  switch (IGR) {
    case 1:
      if (ISC == START_STORAGE) steps.set_up();
      if (ISC == START_AFTER_ECHO) steps.exchange_matrix();
      break;
    case 8:
      if (ISC == TERMS_SOURCES && temperature_equation) steps.release();
      break;
    case 9:
      if (ISC == PROPERTY_LAMINAR_PRANDTL) copy_slab_conductivities(w);
      if (ISC == PROPERTY_SPECIFIC_HEAT_1) copy_slab_specific_heats(w);
      break;
    case 13:
      if (temperature_equation) steps.sources(ISC);
      break;
    case 19:
      if (ISC == STAGE_SWEEP_START) start_zone_sweep(w, steps.initialise, steps.update);
      // Clearing both flags lets the property calls of group 9 copy once more for the new slab.
      if (ISC == STAGE_SLAB_START) w.conductivity_copied = w.specific_heat_copied = false;
      if (ISC == STAGE_ITERATION_START && ISWEEP == FSWEEP && !BFC) copy_slab_face_areas();
      if (ISC == STAGE_SWEEP_END) steps.end_of_sweep();
      break;
    case 23:
      if (steps.balance != nullptr && last_zone_sweep()) steps.balance();
      break;
    default:
      break;
  }
}

// Uses the same 0.1 offset as partner, so both read a number alike. With NZONE = 5, 5.8 passes and
// means zone 5, while 5.95 is refused.
bool partner_in_range(int32_t k, float number) {
  const float n = number + 0.1f;
  if (n >= 1.0f && n < static_cast<float>(NZONE) + 1.0f) return true;
  WRSTAR();
  list_line_to_print_unit({"Radiative zone ", k, " of PATCH ", NAMPAT[zone_patch(k)].view(),
                           " is coupled to zone ", number});
  list_line_to_print_unit({"The partner must be a zone number from 1 to ", NZONE});
  error_stop(1);
}

// Gives 0 for an uncoupled zone or a number out of range, so callers can test the result before
// indexing. The negated comparisons also turn a NaN into 0.
int32_t partner(int32_t k) {
  const float n = NTS(k) + 0.1f;
  if (!(NTS(k) > 0.0f) || !(n < static_cast<float>(NZONE) + 1.0f)) return 0;
  return static_cast<int32_t>(n);
}

// QFLX(k) must be set before this call, as the received radiation starts from it. EXRD and EXLN
// hold two words per zone: zone 3 owns words 5 and 6.
void clear_zone_terms(int32_t k) {
  AVRF(k) = QFLX(k);
  AVSH(k) = RC(k) = CC(k) = CCF(k) = QEXT(k) = XCOF(k) = 0.0f;
  EXRD(2 * k - 1) = EXRD(2 * k) = EXLN(2 * k - 1) = EXLN(2 * k) = 0.0f;
}

}  // namespace braxo
