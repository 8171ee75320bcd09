// The statement parser: one formula statement (its assembled text and its named-data entry) into
// a statement header and operand records, and the fatal formula error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/recio/recio.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Compiles the statement text (1000 characters; rewritten in place) of named-data entry i, of
// the given kind, as a new statement at the end of the list, or, in place, again into the
// current header L0FCUR and its record blocks.
void PARSING(std::string& text, int32_t i, int32_t kind, bool inplace);

// The object name (15 characters) whose OBJNAM entry names the patch: a character entry of set
// `set` whose value is the patch name and whose item name, without its first character, names a
// patch of the run (for a SOURCE statement, a cut-cell object patch IR1..IR2); blank when none.
FixedText<15> OBJNMF(std::string_view set, std::string_view patch);

// The fatal formula error: the current statement's text on the result unit, the abort lines and
// the error stop.
[[noreturn]] void FRMERR();

// The line naming the named-data entry of the current statement L0FCUR (none before the first):
// "Named-data entry at brxdat line 57: set SOURCE, item H1!HEAT.", so that a stop says where.
void statement_place_line();
// The same line for named-data entry i.
void entry_place_line(int32_t i);
// That line, "Invalid Zabquel formula; run aborted." and a line of dashes, then the error stop.
[[noreturn]] void formula_abort();
// The same for named-data entry i, which need not be a compiled statement.
[[noreturn]] void entry_abort(int32_t i);
// One list-directed line on the formula's list unit (14).
void formula_list_line(recio::OutList items);

// Stage keywords of STORED statements with their primes, in the order of the stage word.
struct StageKeyword {
  std::string_view keyword;
  int32_t prime;
};
std::span<const StageKeyword> stage_keywords();

// The value of the option whose keyword (of `length` characters) starts at p: up to the
// character before the next "!", or to the text's last non-blank character.
std::string_view option_value(std::string_view text, std::size_t p, std::size_t length);

// Stops the run when a rewritten statement text would be longer than 1000 characters.
void check_statement_length(std::string& text);

}  // namespace braxo
