// The chemistry data block CHEMBEGIN .. CHEMEND that gives the simple chemically reacting system
// its species, molecular weights, specific-heat polynomials, reactions and unit system
// (TMP1 = TLPX10): GXCHDA reads it, GXSPLK finds species names for it, GXHREF fixes the enthalpy
// constants after the read.
//
// Source: Q1, or, when the special setting CSG(4) is not blank, the file named CSG(4) followed
// by "CHEM" (its name stands in for Q1's in the file table during the read).
//
// Block text (lines upper-cased, 68 characters read, words split as Q1 lines are; a first word
// beginning "*" is a comment; every line is echoed):
//   SIUNIT                  gas constant x1.0E-4, PRESS0 x0.1 (each time it appears)
//   SPECIES ... END         pairs: name (first 4 characters kept), molecular weight
//   THERM ... END           per range two lines: "name T1 T2 H298" (first range of the species)
//                           or "name T1 T2" (further ranges), then "a0 [a1 [a2 [a3]]]"
//   REACT name nu name nu   one reaction (at most 3), integer coefficients, reactants negative
//   RADIAT, TRANSP          a message each; nothing else
// Faults of the SPECIES and THERM sections and an unknown keyword stop the run with their
// messages; faults of a REACT line are reported and the run goes on.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

// max_species, max_reactions: room of the caller's arrays. names, wmol: max_species entries;
// blocks: max_ranges * words floats per species; counts: range count per species; nusto:
// max_species coefficients per reaction, max_reactions reactions. On return nspecies and
// nreactions are the counts read, gas the gas constant and press0 the reference pressure.
void GXCHDA(int32_t max_species, int32_t max_reactions, int32_t& nspecies, int32_t& nreactions,
            Text4* names, float* wmol, float* blocks, int32_t words, int32_t max_ranges,
            int32_t* counts, int32_t* nusto, float& gas, float& press0);

// Index (1-based) of the first of `count` names equal to `word` (blank-padded comparison); error
// 11 and index 0 when none is.
void GXSPLK(std::string_view word, const Text4* names, int32_t count, int32_t& index,
            int32_t& error);

// The enthalpy constant of each of the nranges ranges (7 words each, from `blocks`) such that
// h(t_ref) = H298, the constant the reader left there.
void GXHREF(float t_ref, int32_t nranges, float* blocks);

}  // namespace braxo
