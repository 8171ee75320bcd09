// Readers of the named-data table for the formula language: the assembled text of a statement,
// the patch name of a text, the REALREAD/INTREAD/LOGREAD lists, and whether a PROPERTY statement
// sets a property.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The text of the statement at named-data entry i: its value field joined with the values of
// its continuation entries (a value whose last character is "$" continues in the next entry),
// followed by "!PATCH=" and the item name's part after its "!", if any. TEXT is 1000 characters,
// blank-filled, and blank when the entry's set name does not begin with `set` or its item name
// (before "!") is not `item` ("*" matches any). On return i is the last entry read: a matched
// statement's last continuation, or, for an item that does not match, the last continuation of
// the statement passed over. A set that does not match leaves i unchanged.
void FNDQ1L(std::string_view set, std::string_view item, int32_t& i, std::string& text);

// The patch name of a text's "!PATCH=" option (at most 8 characters, ending before the next
// "!"), blank when the text has none.
FixedText<8> FRMPAT(std::string_view text);

// Value lists read by READQ1: elements 1..n of the kind read are overwritten.
inline constexpr int32_t NARSIZ = 20;
inline float Q1RVAL[NARSIZ + 1];
inline int32_t Q1IVAL[NARSIZ + 1];
inline bool Q1LVAL[NARSIZ + 1];
inline const PerRun named_data_readers_per_run{Q1RVAL, Q1IVAL, Q1LVAL};

// The "&"-separated list of the first entry of set REALREAD (kind 1), INTREAD (2) or LOGREAD
// (other) whose item is `item` and whose value does not begin with a blank. True when found and
// every value read; an over-long list or a wrong value is reported and gives false. (READQ1 of
// the list readers; the name READQ1 alone is the special setting LSG(83).)
bool READQ1_LIST(std::string_view item, int32_t kind);
bool RDQ1RL(std::string_view item);
bool RDQ1IN(std::string_view item);
bool RDQ1LG(std::string_view item);

// A PROPERTY statement sets the property `name` (its first `length` characters); announced with
// a message line unless the print-out is suppressed.
bool ISPRFO(std::string_view name, int32_t length);

}  // namespace braxo
