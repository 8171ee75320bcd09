// Readers of the user's input file Q1 (file reference 58) while the solver runs.
//
// Q1 is read a line at a time, each line as its first 68 characters. A line read is kept three
// ways: as read (q1_line, for the echo of the run-time re-read), upper-cased, and split into the
// word table WRDTAB (words separated by blanks, commas and semicolons; an equals sign is an
// ordinary character).
//
// A block is a line whose first word is the block name followed by BEGIN (XPRTBEGIN), setting
// lines "name value", and a line whose first word is the block name followed by END. Every block
// read searches Q1 from its top: the first block of the name is used, and in it the first line
// of the setting. A missing Q1, block or line leaves the caller's value as it was. A value word
// that does not convert stops the run with a line naming Q1's file, the line, the word and the
// setting: going on with the setting unchanged would compute something else than asked.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t Q1_REFERENCE = 58;
inline constexpr int Q1_LINE_LENGTH = 68;

// The Q1 line last read, case unchanged, and its number in the file (blank lines counted).
inline FixedText<Q1_LINE_LENGTH> q1_line;
inline int32_t q1_line_number = 0;
inline const PerRun q1_readers_per_run{q1_line, q1_line_number};

// Opens Q1 afresh and reads up to the first line whose first word is `key` (upper-cased, at most
// 20 characters). status 0: found, Q1 stays open after that line; otherwise Q1 is closed.
void Q1FIND(std::string_view key, int32_t& status);
// Reads the next non-blank line. status 0: a line whose first word is not `stop_key`; status 1:
// the stop line, the end of Q1 or a read error, and Q1 is closed.
void Q1LINE(std::string_view stop_key, int32_t& status);
bool Q1ISBG(std::string_view key);
bool Q1ISEN(std::string_view stop_key);

// The setting `name` of the block `block` (4 characters) from its value word, when present.
void Q1BLKL(std::string_view block, std::string_view name, Logical& value);
void Q1BLKL(std::string_view block, std::string_view name, bool& value);
void Q1BLKI(std::string_view block, std::string_view name, int32_t& value);
void Q1BLKR(std::string_view block, std::string_view name, float& value);
// The value is the second word (at most 20 characters), cut or blank-padded to the text's width.
void Q1BLKC(std::string_view block, std::string_view name, std::span<char> value);
void Q1BLKC(std::string_view block, std::string_view name, std::string& value);

// Word i of the current line is `name`: then the value is set from word i + 1. A logical is
// true exactly when the word is "T".
bool Q1VALL(int32_t i, std::string_view name, bool& value);
bool Q1VALI(int32_t i, std::string_view name, int32_t& value);
bool Q1VALR(int32_t i, std::string_view name, float& value);
bool Q1VALC(int32_t i, std::string_view name, std::span<char> value);

// The value word of the current line's setting `name` (word i + 1) did not convert: one line
// naming Q1's file, the line, the word and the setting, and the run's error stop.
[[noreturn]] void stop_on_q1_value(int32_t i, std::string_view name);
// That line: " File <Q1's file>, line <n>: value <word i + 1> of <name> not read."
std::string q1_value_not_read(int32_t i, std::string_view name);
// " File <Q1's file>, line <n>" and `what`, for the current line: the whole path where the line
// has room for it within 80 columns, else the file's last component.
std::string q1_place(std::string_view what);

// ---- Models that take their settings from a block ------------------------------------------------
// A model whose settings come from a block of Q1 and that has no settings without it looks for
// the block at its start: a Q1 that cannot be opened, or one without the block's BEGIN line,
// leaves it nothing to compute with.
enum class Q1Block { found, no_q1, no_block };
// Opens Q1 afresh and looks for the line of `block` (4 characters) followed by BEGIN; Q1 is
// closed afterwards.
Q1Block look_for_q1_block(std::string_view block);
// Two lines to the printed output: `model` takes its settings from block `block` of Q1, and
// what is absent (Q1, with its file and the system's reason; or the block, with Q1's file).
void report_missing_q1_block(std::string_view model, std::string_view block, Q1Block state);
// Both: true when the block is there; otherwise the two lines, and the caller stops.
bool q1_block_found(std::string_view model, std::string_view block);

}  // namespace braxo
