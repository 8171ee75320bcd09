// The SOURCE statements' source terms: the fixed-value form (FIXVLS) and the plain and
// linearised forms (SRCZAB), with the cell selection they share. SORCFO, which hands each
// statement to them, is declared with the slab statements.
#pragma once

#include <cstdint>
#include <string_view>

#include "formula/evaluation_words.hpp"

namespace braxo {

// The statement L0FCUR as a fixed value of variable v over the current patch range of slab
// IZSTEP: AP (KCM for a mass equation) += C, SU (KMIN) = C * (value - current value), C = 1.0E16
// (1.0E5, or KINEV's VELCON, with moving objects). `text` is the statement's text, for the
// debug prints only. At the last iteration of the slab the fixed cells of a momentum or scalar
// equation are noted as held by COVAL entry q (patch_balance), when q is not 0.
void FIXVLS(std::string_view text, int32_t v, int64_t q);

// The statement L0FCUR as a plain (linearised false) or linearised source of variable v over the
// current patch range of slab IZSTEP, scaled by the type of patch IREG; adds the applied source
// to `total`.
void SRCZAB(std::string_view text, int32_t v, float& total, bool linearised);

namespace formula {

// The cells of the patch range that a source statement acts on: the condition bit, and the
// object patch's mask bit or the statement's formula-object bit. k is the slab cell index,
// n the cell's running number within the patch range.
struct SourceCells {
  int64_t condition = 0;
  uint32_t condition_bit = 0;
  int64_t object = 0;
  uint32_t object_bit = 0;
  int32_t mask = 0;  // 0 none, 1 MSKB1, 4 MSKB4
  bool operator()(int64_t k, int32_t n) const;
};
SourceCells source_cells();

// The coefficient store of a velocity (KD6 for U1, V1, W1; KD10 for U2, V2, W2), 0 otherwise.
int32_t velocity_coefficient_store(int32_t v);

// Stops the run (the statement and the formula error) when a store the source of variable v
// writes has no storage, so that nothing is written at a pointer of 0.
void require_source_stores(int32_t v, bool linearised);

}  // namespace formula
}  // namespace braxo
