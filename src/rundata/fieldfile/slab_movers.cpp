// Movers of the out-of-core slab stores: REDSLB, WRTSLB, DSKVAR, OLDVAR, DSKDVL, DSKWHF.
#include "rundata/fieldfile/slab_movers.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "rundata/time_step_words.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// The previous-time store of variable n, and its place in the slab's run of OLD blocks on the
// scratch file (-1 when the store is not one of the in-core slab set).
int32_t old_store(int32_t n) { return M0F[NPHI3 + n]; }
int32_t old_place(int32_t n) {
  const int32_t at = old_store(n) - JOFRST;
  if (NXNY <= 0 || at < 0 || at % NXNY != 0 || at / NXNY >= NJ) return -1;
  return at / NXNY;
}

// Writes the slab store at l0 to variable n's OLD block of slab IZ.
void write_old(int32_t unit, int32_t n, int32_t l0) {
  const int32_t place = old_place(n);
  if (place < 0 || l0 == 0) return;
  const int32_t b = record_blocks(NXNY);
  WRTFIX(unit, ((IZ - 1) * NJ + place) * b, l0, NXNY);
}

// The first pass of a time step's first sweep: the step's first visit of each slab.
bool first_sweep_of_step() { return !(LOOPZ > 1 || ISWEEP > FSWEEP); }
// The same in the run's first step: the previous-time stores are still to be filled.
bool first_sweep() { return !(ISTEP > FSTEP) && first_sweep_of_step(); }

// OLD values of the slab from the run's current state: the phase masses for variables 9 and 10
// (and the phase-2 mass share for 11), the current stores for the other transient variables.
void store_old_values(int32_t unit, bool first) {
  if (old_store(stdvar::R1) != 0 && KM1 != 0) CPYNXY(old_store(stdvar::R1), KM1);
  if (LSTORD(stdvar::R2)) {
    if (old_store(stdvar::R2) != 0 && KM2 != 0) CPYNXY(old_store(stdvar::R2), KM2);
  } else if (!ONEPHS) {
    M0F[NPHI3 + 10] = M0F[NPHI3 + 9];
  }
  if (LSTORD(stdvar::RS) && old_store(stdvar::RS) != 0 && old_store(stdvar::R2) != 0)
    MDVTNXY(old_store(stdvar::RS), old_store(stdvar::R2), M0F[stdvar::RS], M0F[stdvar::R2]);
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (!LTTRAN(n)) continue;
    if (n >= stdvar::R1 && n <= stdvar::RS) {
      if (!INCORJ) write_old(unit, n, old_store(n));
    } else if (!INCORJ) {
      write_old(unit, n, M0F[n]);
      if (first && LSOLVD(n) && old_store(n) != 0) CPYNXY(old_store(n), M0F[n]);
    } else if (old_store(n) != 0 && M0F[n] != 0) {
      CPYNXY(old_store(n), M0F[n]);
    }
  }
}

// The OLD mass stores hold mass over DT; in the first step of a moving z-grid also scaled by the
// slab's old thickness over its new one. Variable 9 has its OLD mass store whether it is stored
// or not (the phase-1 mass of every transient term lives there), so every OLD store is scaled.
void scale_old_masses() {
  float factor = 1.0f / DT;
  if (ISTEP == FSTEP && KZDZO != 0 && KZDZ != 0) factor *= F[KZDZO + IZ] / F[KZDZ + IZ];
  for (const int32_t n : {9, 10, 11}) {
    if (old_store(n) == 0) continue;
    if (n == stdvar::R2 && old_store(stdvar::R2) == old_store(stdvar::R1))
      continue;  // one store, scaled once
    SCLNXY(old_store(n), factor);
  }
}

}  // namespace

void REDSLB(int32_t unit, int32_t iz, int32_t l0, int32_t s) {
  const int32_t b = record_blocks(NXNY);
  for (int32_t j = 0; j < s; ++j) REDFIX(std::abs(unit), ((iz - 1) * s + j) * b, l0 + j * NXNY, NXNY);
}

void read_stored_slab(int32_t n, int32_t iz, int32_t l0) {
  int32_t place = 0;  // stored variables before n
  for (int32_t m = 1; m < n; ++m) place += LSTORD(m) ? 1 : 0;
  REDFIX(IDAT[DEPENDENT_SCRATCH_UNIT_WORD], ((iz - 1) * NM + place) * record_blocks(NXNY), l0, NXNY);
}

void WRTSLB(int32_t unit, int32_t iz, int32_t l0, int32_t s) {
  const int32_t b = record_blocks(NXNY);
  const int32_t u = std::abs(unit);
  int32_t j = 0;  // position of the stored variable in the slab's run of blocks
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (!LSTORD(n)) continue;
    const int32_t k = ((iz - 1) * s + j) * b;
    const int32_t store = l0 + j * NXNY;
    ++j;
    const bool solved = LSOLVD(n);
    bool write = true;
    if (unit > 0) write = !LSWHF(n) && (solved || variable_changed[n]);
    if (!write) continue;
    WRTFIX(u, k, store, NXNY);
    if (!solved) variable_changed[n] = false;
  }
}

void DSKVAR(int32_t mode, int32_t unit) {
  if (mode != 1) {
    WRTSLB(std::abs(unit), IZ, M0FRST, NM);
    return;
  }
  // The slab window: SLABS_BESIDE sets below the current one and as many above, NFM words apart.
  const int32_t beside = PARAB ? 1 : SLABS_BESIDE;
  auto set_of = [](int32_t k) { return M0FRST + k * NFM; };  // k slabs above the current
  if (IZSTEP == 1 || PARAB) {
    for (int32_t k = 0; k <= beside && IZ + k <= NZ; ++k) REDSLB(unit, IZ + k, set_of(k), NM);
  } else {
    // Every set moves one slab down, the lowest first; the highest comes from the file.
    for (int32_t k = -beside; k < beside; ++k) COPYN(set_of(k), set_of(k + 1), NFM);
    if (IZ + beside <= NZ) REDSLB(unit, IZ + beside, set_of(beside), NM);
  }
  if (DBSHFT) {
    WRTX40("contents of l,m,n groups after shift");
    for (int32_t n = 1; n <= NPHI; ++n)
      if (DBGPHI[n] && LSTORD(n))
        PRSLB3(M0F[NPHI + n], NAME[n].view(), M0F[n], NAME[n].view(), M0F[NPHI2 + n], NAME[n].view());
  }
}

void OLDVAR(int32_t mode, int32_t unit) {
  const int32_t u = std::abs(unit);
  if (mode == 2) {
    store_old_values(u, false);
  } else {
    const bool first = first_sweep();
    if (!first) {
      if (!INCORJ) REDSLB(u, IZ, JOFRST, NJ);
    } else {
      store_old_values(u, true);
    }
    // The end of a step stores the masses as they are, on the scratch file and in core alike;
    // every step divides them by its own DT. Read back from the file they are divided at every
    // visit; in core once, at the step's first visit of the slab (a parabolic run stores nothing
    // at a step's end, so only its first sweep's masses are divided).
    if (!INCORJ || first || (!PARAB && first_sweep_of_step())) scale_old_masses();
  }
  if (DBSHFT) {
    WRTX40("km1o and km2o stored at step end in ctms");
    PRSLB3(old_store(stdvar::R1), "KM1O", old_store(stdvar::R2), "KM2O", old_store(stdvar::RS),
           "KM3O");
    WRTX40("contents of j group after shift");
  }
}

void velocity_correction_records(int32_t iz, int32_t (&records)[6]) {
  const int32_t b = record_blocks(NXNY);
  int32_t k = (iz - 1) * b * NDVDP;
  const bool x = LSOLVD(stdvar::U1) && NX > 1, y = LSOLVD(stdvar::V1) && NY > 1;
  const std::pair<int32_t, bool> blocks[6] = {{KDU, x},      {KDV, y},      {KDW, true},
                                              {KDU2, x && !ONEPHS}, {KDV2, y && !ONEPHS},
                                              {KDW2, !ONEPHS}};
  for (int j = 0; j < 6; ++j) {
    records[j] = -1;
    if (!blocks[j].second || blocks[j].first == 0) continue;
    records[j] = k;
    k += b;
  }
}

namespace {

// The slab stores of the d(vel)/dp blocks, in the order of velocity_correction_records.
std::array<int32_t, 6> velocity_correction_stores() { return {KDU, KDV, KDW, KDU2, KDV2, KDW2}; }

// Writes (mode 2) or reads slab iz's d(vel)/dp blocks from or into the slab stores.
void move_velocity_correction_slab(int32_t mode, int32_t iz, int32_t unit) {
  int32_t records[6];
  velocity_correction_records(iz, records);
  const std::array<int32_t, 6> stores = velocity_correction_stores();
  for (size_t j = 0; j < stores.size(); ++j) {
    if (records[j] < 0) continue;
    if (mode == 2) {
      WRTFIX(unit, records[j], stores[j], NXNY);
    } else {
      REDFIX(unit, records[j], stores[j], NXNY);
    }
  }
}

}  // namespace

void DSKDVL(int32_t mode, int32_t izoff, int32_t unit) {
  move_velocity_correction_slab(mode, IZSTEP + izoff - 1, std::abs(unit));
}

void start_velocity_correction_file(int32_t unit) {
  for (const int32_t l0 : velocity_correction_stores())
    if (l0 > 0) FILLNXY(l0, RDAT[60]);
  for (int32_t iz = 1; iz <= NZ; ++iz) move_velocity_correction_slab(2, iz, std::abs(unit));
}

void DSKWHF(int32_t mode, int32_t unit) {
  const int32_t u = std::abs(unit);
  const int32_t b = record_blocks(NXNY);
  // Whole-field store flag, slab store; AH exists below the last slab and AL above the first.
  auto coefficients = [](int32_t iz) {
    return std::array<std::pair<int32_t, int32_t>, 8>{{{IPAE, KAE},
                                                       {IPAW, KAW},
                                                       {IPAN, KAN},
                                                       {IPAS, KAS},
                                                       {iz < NZ ? IPAH : 0, KAH},
                                                       {iz > 1 ? IPAL : 0, KAL},
                                                       {IPAP, KAP},
                                                       {IPSU, KSU}}};
  };
  if (mode == 2) {
    int32_t k = (IZSTEP - 1) * b * NWHF;
    for (const auto& [flag, slab] : coefficients(IZSTEP)) WRTWHF(flag, b, u, k, slab, NXNY);
    return;
  }
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    int32_t k = (iz - 1) * b * NWHF;
    for (const auto& coefficient : coefficients(iz))
      REDWHF(coefficient.first, b, u, k, coefficient.first + (iz - 1) * NXNY, NXNY);
  }
}

}  // namespace braxo
