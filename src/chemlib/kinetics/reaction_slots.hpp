// Each reaction's participant slots in the shape the rate kernels read them, and the table of
// them that the library decodes once per loaded mechanism.
//
// The slot tables of ICKWRK (JINU, JIKSP) hold six slots per reaction, reactants 1-3 and products
// 4-6, species 0 marking an empty slot. Read as they are, every pass over the reactions (the
// equilibrium constants, the rates of progress, the production rates) would test each slot again.
// `ReactionSlots` holds a reaction's six slots as indices into padded arrays of KK+1 words whose
// last word is 1.0 (`PaddedScratch`): an empty slot takes that word to the power 1, a factor of
// exactly 1.0, so every reaction takes the same straight path and gives the values the
// slot-by-slot reading gives.
//
// `decoded_reactions` is the per-link state of the library: CKLKRD decodes the slots when it has
// read them; CKSTRD (which restores the table starts, not the caller's arrays) and a CKLKRD that
// stops on a bad file forget it, and the first rate call afterwards decodes the slots of the
// ICKWRK it is given. A table decoded from one ICKWRK is never used with another. A caller that
// rewrites the slot tables of a loaded mechanism in place must load it again.
#pragma once

#include <cstdint>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "util/per_run.hpp"

namespace braxo::kinetics {

// Slots per side of a reaction: reactants at 0..2, products at 3..5.
inline constexpr int32_t SIDE_SLOTS = 3;
inline constexpr int32_t REACTION_SLOTS = 2 * SIDE_SLOTS;

// One reaction's slots in slot order; KK is the padding index.
struct ReactionSlots {
  int32_t species[REACTION_SLOTS];  // 0-based species; KK for an empty slot
  int32_t factor[REACTION_SLOTS];   // into the joined factors: k for exp(SMH(k)) (a coefficient
                                    // of 0 or more), KK+1+k for exp(-SMH(k)); KK when empty
  int32_t nu[REACTION_SLOTS];       // signed coefficient; 0 for an empty slot
  int32_t magnitude[REACTION_SLOTS];  // |coefficient| (at most INT32_MAX); 1 when empty
  int32_t progress[REACTION_SLOTS];   // the power of the rate of progress: the magnitude of a
                                      // reactant's coefficient, a product's as it is; 1 when empty
  int64_t change;                   // net change of moles: the sum of the six coefficient words
  double order;                     // the sum of the coefficients' magnitudes
};

// The slots of one reaction from its six coefficient and species words (NU, NUNK of the reaction)
// of a mechanism of KK species.
inline ReactionSlots decode_reaction(const int32_t* nu, const int32_t* species, int32_t KK) {
  ReactionSlots r{};
  for (int32_t n = 0; n < REACTION_SLOTS; ++n) {
    r.change += nu[n];
    r.species[n] = KK;
    r.factor[n] = KK;
    r.magnitude[n] = 1;
    r.progress[n] = 1;
    if (species[n] == 0) continue;
    const int32_t k = species[n] - 1;
    const int64_t size = std::min<int64_t>(std::llabs(static_cast<int64_t>(nu[n])), INT32_MAX);
    r.species[n] = k;
    r.factor[n] = nu[n] < 0 ? KK + 1 + k : k;
    r.nu[n] = nu[n];
    r.magnitude[n] = static_cast<int32_t>(size);
    r.progress[n] = n < SIDE_SLOTS ? r.magnitude[n] : nu[n];
    r.order += static_cast<double>(size);
  }
  return r;
}

// The padded scratch of the rate kernels, grown to the largest KK they have served (allocation
// only then): the concentrations (KK words and 1.0), then the factors exp(SMH) (KK words, 1.0)
// and exp(-SMH) (KK words, 1.0).
struct PaddedScratch {
  std::vector<double> concentrations;
  std::vector<double> factors;
};
inline PaddedScratch padded_scratch;
// The scratch for KK species, its padding words set.
PaddedScratch& padded_scratch_for(int32_t KK);

// A filled slot as the production rates read it: WDOT(k) += coefficient*net(reaction).
struct SlotTerm {
  int32_t coefficient;  // signed: negative for a reactant
  int32_t reaction;     // 0-based
};

struct DecodedReactions {
  const int32_t* source = nullptr;  // the ICKWRK decoded; nullptr while nothing is decoded
  int32_t II = 0, KK = 0;
  // Slots of a side beyond these widths are empty in every reaction (factors of 1.0 to skip).
  int32_t reactant_width = 0, product_width = 0;
  std::vector<ReactionSlots> reactions;  // II records
  // Every filled slot, species by species (those of species k from term_start[k] up to
  // term_start[k+1]), and within a species slot by slot over all reactions: each species' sum
  // takes its terms in the order in which the slot-by-slot reading adds them.
  std::vector<SlotTerm> terms;
  std::vector<int32_t> term_start;    // KK+1 words
  std::vector<int32_t> participants;  // 0-based species named by some reaction, ascending
};
inline DecodedReactions decoded_reactions;
inline const PerRun reaction_slots_per_run{padded_scratch, decoded_reactions};

// The slots of the loaded mechanism (CKPTRS) as ICKWRK holds them, decoded now unless the table
// already holds them.
const DecodedReactions& reactions_of(const int32_t* ICKWRK);
// Decodes the slots of the loaded mechanism from ICKWRK.
void decode_reactions(const int32_t* ICKWRK);
// Drops the decoded table: the next rate call decodes afresh.
void forget_decoded_reactions();

}  // namespace braxo::kinetics
