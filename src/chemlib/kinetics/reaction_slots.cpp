// The reactions' participant slots decoded once per loaded mechanism.
#include "chemlib/kinetics/reaction_slots.hpp"

#include <algorithm>

#include "chemlib/kinetics/kinetics_state.hpp"

namespace braxo::kinetics {

// Rebuilds the one shared table in place: a first pass records each reaction and counts the filled
// slots per species, a running sum turns the counts into ranges, and a last pass files every slot
// in its species' range.
void decode_reactions(const int32_t* ICKWRK) {
  const KineticsPointers& p = CKPTRS;
  DecodedReactions& d = decoded_reactions;
  d.II = p.II;
  d.KK = p.KK;
  d.reactant_width = 0;
  d.product_width = 0;
  d.reactions.clear();
  d.participants.clear();
  const int32_t* NU = word(ICKWRK, p.JINU);
  const int32_t* species = word(ICKWRK, p.JIKSP);
  std::vector<int32_t> named(static_cast<size_t>(p.KK) + 1, 0);  // filled slots per species
  for (int32_t I = 0; I < p.II; ++I) {
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(I) * p.MXSPR;
    d.reactions.push_back(decode_reaction(NU + first, species + first, p.KK));
    for (int32_t n = 0; n < SIDE_SLOTS; ++n) {
      // The width is the last filled position plus one, not a count: reactant species 7, 0, 9 give
      // 3.
      if (species[first + n] != 0) d.reactant_width = std::max(d.reactant_width, n + 1);
      if (species[first + SIDE_SLOTS + n] != 0) d.product_width = std::max(d.product_width, n + 1);
    }
    for (int32_t n = 0; n < REACTION_SLOTS; ++n)
      if (species[first + n] != 0) ++named[static_cast<size_t>(species[first + n])];
  }
  // Counts to starts: species k's terms begin where those of species 1..k-1 end.
  d.term_start.assign(static_cast<size_t>(p.KK) + 1, 0);
  // Counts of 2, 0, 1 give starts 0, 2, 2, 3; species 2 gets an empty range and is no participant.
  for (int32_t k = 0; k < p.KK; ++k) {
    d.term_start[static_cast<size_t>(k) + 1] = d.term_start[static_cast<size_t>(k)] + named[k + 1];
    if (named[k + 1] > 0) d.participants.push_back(k);
  }
  d.terms.assign(static_cast<size_t>(d.term_start.back()), SlotTerm{});
  // Write positions advance in a copy, so term_start keeps the range starts.
  std::vector<int32_t> next(d.term_start.begin(), d.term_start.end() - 1);
  for (int32_t n = 0; n < p.MXSPR; ++n) {
    for (int32_t I = 0; I < p.II; ++I) {
      const std::ptrdiff_t slot = static_cast<std::ptrdiff_t>(I) * p.MXSPR + n;
      if (species[slot] == 0) continue;
      d.terms[static_cast<size_t>(next[static_cast<size_t>(species[slot] - 1)]++)] = {NU[slot], I};
    }
  }
  d.source = ICKWRK;
}

PaddedScratch& padded_scratch_for(int32_t KK) {
  PaddedScratch& s = padded_scratch;
  const size_t words = static_cast<size_t>(KK) + 1;
  if (s.concentrations.size() < words) s.concentrations.resize(words);
  if (s.factors.size() < 2 * words) s.factors.resize(2 * words);
  // Set on every call, because after a larger mechanism these positions may hold its data. For KK
  // = 3 they are concentrations[3], factors[3] and factors[7].
  s.concentrations[words - 1] = 1.0;
  s.factors[words - 1] = 1.0;
  s.factors[2 * words - 1] = 1.0;
  return s;
}

const DecodedReactions& reactions_of(const int32_t* ICKWRK) {
  const DecodedReactions& d = decoded_reactions;
  // Compares the address and the sizes, not the slot contents.
  if (d.source != ICKWRK || d.II != CKPTRS.II || d.KK != CKPTRS.KK) decode_reactions(ICKWRK);
  return d;
}

// Clearing the source is enough to make the next lookup mismatch; the vectors keep their memory.
void forget_decoded_reactions() { decoded_reactions.source = nullptr; }

}  // namespace braxo::kinetics
