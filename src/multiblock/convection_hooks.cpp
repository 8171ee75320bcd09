// MBFCNV and NORTFL: the convection hook of the multi-block method.
#include <cstdint>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "bfc/geometry_storage.hpp"
#include "multiblock/assembly_hooks.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// CONVEC's exchange slab of the section-8 call: the face fluxes of the convection direction.
int32_t exchange_slab() { return KD9; }

// A KZXCY of zero means there are no per-slab flags, so every slab then counts as not cyclic;
// testing it first keeps F from being read at a meaningless index.
bool slab_x_cyclic(int32_t iz) { return KZXCY > 0 && F[int64_t{KZXCY} + iz] != 0.0f; }

// A whole-field stored value, 0 when the store is missing.
float stored(int32_t store, int64_t s) { return store > 0 ? F[store + s] : 0.0f; }

// The phase's stores NORTFL reads; a component that is absent, or whose grid direction has one
// cell, keeps store 0 and so contributes nothing.
struct PhaseVelocities {
  int32_t u = 0, v = 0, w = 0;     // staggered U, V, W
  int32_t uc = 0, vc = 0, wc = 0;  // Cartesian UC, VC, WC
};

// Phase is 1 or 2, and the shift relies on the second phase's variable numbers following the
// first's by one. The staggered stores are looked up regardless of grid size; the one-cell test
// applies to the Cartesian components.
PhaseVelocities phase_velocities(int32_t phase) {
  PhaseVelocities p;
  const int32_t shift = phase - 1;
  p.u = whole_field_store(stdvar::U1 + shift);
  p.v = whole_field_store(stdvar::V1 + shift);
  p.w = whole_field_store(stdvar::W1 + shift);
  const int32_t* c = ccm_velocity_variables[phase - 1];
  if (c[0] > 0 && NX > 1) p.uc = whole_field_store(c[0]);
  if (c[1] > 0 && NY > 1) p.vc = whole_field_store(c[1]);
  if (c[2] > 0 && NZ > 1) p.wc = whole_field_store(c[2]);
  return p;
}

// A face-normal component at cell l, with k running 1 to 3 over the Cartesian components. A
// missing store gives 0, which drops that velocity term from the sum.
float cno(int32_t direction, int32_t k, int32_t l) {
  const int32_t store = CNO[direction][k];
  return store > 0 ? F[int64_t{store} + l] : 0.0f;
}

}  // namespace

// Fills the exchange slab for slab IZSTEP with upwind mass fluxes through the north (1), east (3)
// or high (5) faces. INDVAR, IZSTEP and user_hook_direction must be set beforehand, since nothing
// is passed in. For other directions, or with mb_lsg[4] off, the slab keeps its contents apart
// from the blocked faces zeroed below.
void NORTFL() {
  const TraceScope trace("NORTFL", FLAG);
  const int32_t n = INDVAR, iz = IZSTEP, d = user_hook_direction;
  const int32_t phase = n == stdvar::R1 ? 1 : 2;
  const int32_t ex = exchange_slab();
  if (mb_lsg[4] && (d == 1 || d == 3 || d == 5)) {
    const PhaseVelocities p = phase_velocities(phase);
    // Store 0 makes the volume fraction 1 in the flux product below.
    const int32_t fraction = ONEPHS ? 0 : whole_field_store(n);
    const bool varies = phase == 1 ? bool(VARRH1) : bool(VARRH2);
    const int32_t den_store = mb_den_variable[phase] > 0 ? whole_field_store(mb_den_variable[phase]) : 0;
    const int32_t rho_slab = phase == 1 ? KRHO1 : KRHO2;
    const int32_t rho_high = phase == 1 ? KRHO1H : KRHO2H;
    const float rho_const = phase == 1 ? RHO1 : RHO2;
    const int32_t item = L0B[d == 1 ? APROJN : d == 3 ? APROJE : APROJH];
    // Turns the face code into the first index of CNO: east 3 becomes 1, north 1 becomes 2, high 5
    // becomes 3.
    const int32_t direction = d == 3 ? 1 : d == 1 ? 2 : 3;
    const bool cyclic = slab_x_cyclic(iz);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        const int32_t l = cell_index(ix, iy, iz);
        const int64_t s = storage_index(ix, iy, iz);
        // The zero stands for solid cells, shut faces and the domain's last faces, unless an
        // x-cyclic seam gives the last column a neighbour.
        float flux = 0.0f;
        const bool inside = d == 1 ? iy < NY : d == 3 ? ix < NX : iz < NZ;
        const bool seam = d == 3 && ix == NX && cyclic;
        if (!LWSLD(l) && !LWSHUT(l, d) && (inside || seam)) {
          // The neighbour across the face: storage index and slab index.
          int64_t s_nb = s + 1;
          int32_t i_nb = i + 1;
          if (d == 3) {
            // Across the seam the neighbour is in column 1, where the slab index (ix - 1) * NY +
            // iy reduces to iy.
            s_nb = seam ? storage_index(1, iy, iz) : s + NY;
            i_nb = seam ? iy : i + NY;
          } else if (d == 5) {
            // The high neighbour is one whole-field slab (NFM words) further on but has the same
            // position within its slab, so i is unchanged.
            s_nb = s + NFM;
            i_nb = i;
          }
          auto mean = [&](int32_t store) { return 0.5f * (stored(store, s) + stored(store, s_nb)); };
          const float c1 = cno(direction, 1, l), c2 = cno(direction, 2, l), c3 = cno(direction, 3, l);
          float q;
          // The velocity along the face's own grid direction is staggered and already sits on the
          // face, so it is read at s unaveraged; the two Cartesian components are cell values and
          // need the mean of both sides.
          if (d == 1) {
            q = c1 * mean(p.uc) + c2 * stored(p.v, s) + c3 * mean(p.wc);
          } else if (d == 3) {
            q = c1 * stored(p.u, s) + c2 * mean(p.vc) + c3 * mean(p.wc);
          } else {
            q = c1 * mean(p.uc) + c2 * mean(p.vc) + c3 * stored(p.w, s);
          }
          // Fraction and density both come from the upwind cell, and a zero velocity counts as
          // own. With q = -2, neighbour density 1.2, fraction 1 and area 0.5, the flux is -1.2.
          const bool own = q >= 0.0f;
          const int64_t s_up = own ? s : s_nb;
          const float r = fraction > 0 ? F[fraction + s_up] : 1.0f;
          float rho = rho_const;
          if (varies) {
            // A whole-field density takes precedence over the slabs. Without one, a high neighbour
            // must be read from the next slab's density, because the current slab holds nothing
            // for iz + 1.
            if (den_store > 0) {
              rho = F[den_store + s_up];
            } else if (own) {
              rho = F[int64_t{rho_slab} + i];
            } else {
              rho = F[int64_t{d == 5 ? rho_high : rho_slab} + i_nb];
            }
          }
          const float area = item > 0 ? F[int64_t{item} + l] : 0.0f;
          flux = rho * r * area * q;
        }
        F[int64_t{ex} + i] = flux;
        CHKF1(i, "nortfl");
      }
    }
  }
  // Also runs for the even direction codes that the loop above skips. CSTATP takes a whole-field
  // cell number: with NXNYST = 200, iz = 3 and i = 5 it is 405. Zeroing before the copy below
  // keeps the stored fluxes consistent with the slab.
  if (MBON && d >= 1 && d <= 6) {
    for (int32_t i = 1; i <= NXNYST; ++i) {
      if (CSTATP(d, (iz - 1) * NXNYST + i)) F[int64_t{ex} + i] = 0.0f;
    }
  }
  const int32_t flux_store[2][3] = {{I1N, I1E, I1H}, {I2N, I2E, I2H}};
  // Directions other than 1, 3 and 5 give -1, hence store 0 and no whole-field copy.
  const int32_t which = d == 1 ? 0 : d == 3 ? 1 : d == 5 ? 2 : -1;
  const int32_t whole = which < 0 ? 0 : flux_store[phase - 1][which];
  if (LDIR[5] && whole > 0) {
    const int64_t base = whole + int64_t{iz - 1} * NFM;
    for (int32_t i = 1; i <= NXNYST; ++i) F[base + i] = F[int64_t{ex} + i];
  }
}

// Runs in a fixed order: fluxes first, then the mask, then the saving of density and mass
// imbalance. DONE is the caller's flag that limits the saving to one pass; it must be false on
// entry for anything to be saved.
void MBFCNV(int32_t N, int32_t IZ, bool& DONE) {
  const TraceScope trace("MBFCNV", FLAG);
  CHKF1(1, "mbfcnv");
  if (N >= stdvar::R1 && N <= stdvar::R1 + 2 && (MBON || mb_convective_variables)) NORTFL();
  CHKF1(2, "mbfcnv");
  // Placed after NORTFL so that the fluxes are made even for a variable that is not solved.
  if (!LSOLVD(N)) return;
  if (flux_stage == 0) MBMASK(NDIREC);
  CHKF1(3, "mbfcnv");
  if ((mb_density_made[1] || mb_density_made[2]) && !DONE) {
    const bool first = LTPHS1(N);
    const int32_t phase = first ? 1 : 2;
    const int64_t slab = int64_t{IZ - 1} * NXNYST;
    // This guards the density copy alone: the imbalance below is saved for N's phase when either
    // phase's density was made.
    if (mb_density_made[phase]) {
      const int32_t to = phase == 1 ? KDEN1 : KDEN2, from = phase == 1 ? KRHO1 : KRHO2;
      for (int32_t i = 1; i <= NXNYST; ++i) F[to + slab + i] = F[int64_t{from} + i];
    }
    CHKF1(4, "mbfcnv");
    const int32_t imb = first ? KIMBC : KIMBS;
    if (imb > 0) {
      const int32_t in = first ? KMIN1 : KMIN2, out = first ? KMOUT1 : KMOUT2;
      // Inflow minus outflow per cell, so a positive value means the cell gains mass; inflow 3 and
      // outflow 2.5 store 0.5.
      for (int32_t i = 1; i <= NXNYST; ++i) F[imb + slab + i] = F[int64_t{in} + i] - F[int64_t{out} + i];
    }
    DONE = true;
  }
  CHKF1(5, "mbfcnv");
}

}  // namespace braxo
