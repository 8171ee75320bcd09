// What the stages of one COMP call hand each other: the variable of the phase pass, the call's
// debug switch and the stores the first stages chose (mass, effective face area), and the
// residual-reference helpers the stages and the solve step share.
#pragma once

#include <cstdint>

#include "rundata/layout/work_array.hpp"

namespace braxo {

struct AssemblyCall {
  int32_t n = 0;             // the variable of the phase pass (MPHI)
  bool debug = false;        // DBGPHI of the variable, DBCOMP and the debug window
  bool first_phase = true;   // TERMS flag 5 of the variable
  int32_t mass = 0;          // mass store: KM1 (KM2 for phase 2) for scalars, KD2 for velocities
  int32_t area = 0;          // effective face area of a staggered cell (KD1 or the face store)
  bool pressure_force = false;  // the velocity's pressure force KD4 was formed (stage 16.2)
};

// The per-solved-variable table at `base` (L0TTFL, L0STRS, L0TTRS, L0TTLS), entry of variable n.
float& solved_table(int32_t base, int32_t n);
// The residual reference of variable n accumulated over the sweep.
float& TOTFLO(int32_t n);
// Only the cells whose flag bit 31 is clear enter the residual sums (GCV or several domains).
bool bit31_cells_only();
// sum |F(l+i)| over the cells, leaving out those with AP >= limit (limit <= 0: none left out)
// and, with bit31_cells_only(), those of bit 31; the last x column is left out when
// skip_last_column.
float residual_sum(int32_t l, int32_t ap, float limit, bool skip_last_column);

// Stages 17 to 23 of the assembly (from stage 19 for a phase fraction). False when the call
// ends at stage 18 (GALA with the IVFOL variable).
bool assemble_second_half(AssemblyCall& c, bool from_neighbour_stage);

}  // namespace braxo
