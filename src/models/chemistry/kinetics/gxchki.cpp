// GXCHKI's entry: the call points and the prologue of every call after group 1.
#include <cstdlib>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/kinetics/kinetics_interface.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace kinetics_parts {
namespace {

using namespace kinetics_interface_words;
KineticsInterfaceState& S = kinetics_interface;

// Zero doubles as "no such slab": variable number 0 and a variable without storage both give 0,
// and users of the result test for > 0 before they index F.
int32_t stored_slab(int32_t n) { return n > 0 && LSTORD(n) ? L0F(n) : 0; }

}  // namespace

void to_both(std::string_view text) {
  WRTX40(text);
  WRTXU6(text);
}

void stop() { error_stop(1); }

int64_t cell_store(int32_t store, int32_t i) { return int64_t{store} + S.slab_offset + i; }

// Cells run fastest, then species, then slabs. With KK = 3, NXNY = 10 and slab_offset = 20, cell 4
// of species 2 lies at store + 60 + 10 + 4 = store + 74.
int64_t species_store(int32_t store, int32_t k, int32_t i) {
  return int64_t{store} + int64_t{S.slab_offset} * S.KK + int64_t{k - 1} * NXNY + i;
}

void prologue() {
  S.debug_window = DEBUG && IZDB1 <= IZ && IZ <= IZDB2 && ISWDB1 <= ISWEEP && ISWEEP <= ISWDB2;
  IXL = std::abs(IXL);
  NXNY = NX * NY;
  S.lp1 = S.settings.VARPRS ? stored_slab(stdvar::P1) : 0;
  S.ltem = stored_slab(S.temperature);
  S.lden = DEN1 != 0 ? L0F(DEN1) : 0;
  S.lqdot = stored_slab(S.QDOT);
  S.qdot_relaxation = -1.0;
  // Only a DTFALS from -1 up to, but not including, 0 counts as a relaxation factor: -0.3 gives
  // 0.3. Otherwise the -1.0 set above stays and marks that there is none.
  if (S.lqdot > 0 && DTFALS[S.QDOT] >= -1.0f && DTFALS[S.QDOT] < 0.0f)
    S.qdot_relaxation = -static_cast<double>(DTFALS[S.QDOT]);
  S.lenth = stored_slab(S.ENTH);
  S.lcond = stored_slab(S.COND);
  S.lmmwt = stored_slab(S.MMWT);
  S.lmaterial = stored_slab(IPRPS);
  if (IGR == GROUP_TERMS || IGR == GROUP_PROPERTIES || IGR == GROUP_INITIAL_VALUES ||
      IGR == GROUP_SOURCES || IGR == GROUP_STAGES) {
    // With whole-field species the third slab of 10 cells starts at offset 20; otherwise the
    // stores are reused slab by slab from 0. Groups outside this test keep the offset and species
    // slabs of an earlier call.
    S.slab_offset = S.whole_field_species ? (IZ - 1) * NXNY : 0;
    if (S.species_on_variables())
      for (int32_t k = 1; k <= S.KK; ++k) species_slab(k) = L0F(S.species_variable(k));
  }
}

}  // namespace kinetics_parts

void GXCHKI() {
  float unused = 0.0f;
  GXCHKI(0, unused);
}

void GXCHKI(int32_t ICELL, float& VALUE) {
  namespace parts = kinetics_parts;
  if (IGR == GROUP_START) {
    // set_up() replaces the whole state, so it raises this flag again as its last step.
    kinetics_interface.first_stage_call = true;
    if (ISC == START_STORAGE) parts::set_up();
    return;
  }
  // Nothing was set up (the interface is off for this run): no call point has work.
  if (kinetics_interface.KK <= 0) return;
  // Must precede the dispatch: the parts below index F through the slab locations and the offset
  // refreshed here.
  parts::prologue();
  switch (IGR) {
    case 8:
      if (ISC == TERMS_DIFFUSION) parts::face_coefficients();
      if (ISC == TERMS_DIFFUSION_NEIGHBOURS) parts::face_fluxes();
      if (ISC == TERMS_SOURCES) parts::temperature_terms();
      if (ISC == TERMS_SOLVE) parts::solver_call();
      break;
    case 9: parts::cell_property(ICELL, VALUE); break;
    case 11: parts::initial_values(); break;
    case 13: parts::patch_sources(); break;
    case 19: parts::stage_work(); break;
    default: break;
  }
}

}  // namespace braxo
