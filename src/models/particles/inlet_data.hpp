// PARTIN: the particle starts of a time step from the inlet data, as start records.
//
// The inlet data are lines of items: a block of Q1 between a line whose first item is
// "<TRAKON-INLET-DATA>" and one beginning with "<END-TRAKON-INLET>" (file reference 37 named
// after Q1, data lines and the end mark indented by two blanks), or a file of the user's (reference
// 37 named GINLFN) with the same lines. Transient runs read at their first step also the
// continuation file that the previous run left (reference 38, GCONFN), without marks. Blank lines
// and lines holding "*" are skipped.
//
// A line holds the position, the velocity and the particle data the model needs (NITEMS items,
// those of directions with a single cell left out), then optionally NUMB (the number of starts,
// or of particles per start) and two items of a time window (earliest, latest) within which
// TIM - DT must lie. An item is a real number or a keyword (X Y Z U V W, DIA, LDEN, MDOT, NUM,
// TEM, SDEN) whose value the hook TRKIUS gives at point 9.
//
// A line that cannot be read whole is never taken in part: unreadable items, an item longer than
// its 20 characters, a line longer than 200 characters, a NUMB that is no whole number from 1 up,
// or a diameter or liquid density that is not positive give Warning 007 and the line is skipped;
// a wrong number of items (also more than 20) gives Warning 006.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

inline constexpr int32_t INLET_REFERENCE = 37;
inline constexpr int32_t CONTINUATION_REFERENCE = 38;
inline constexpr int32_t INLET_LINE_LENGTH = 200;
inline constexpr int32_t INLET_ITEM_LENGTH = 20;
inline constexpr int32_t INLET_MAX_ITEMS = 20;

// NITEMS: the full number of items of an inlet line for the particle model and the grid.
int32_t inlet_items();

void PARTIN();

// The value of one item (upper case, without blanks): a real number, or a keyword's value from
// the hook; below -1.0E20 when it is neither.
float inlet_item_value(std::string_view item);

}  // namespace braxo
