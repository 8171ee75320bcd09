// The expression compiler: a formula or an IF condition cut, left to right at the earliest
// operator or function name, into a flat list of operands (the operand table), each carrying the
// code of the operator in front of it; the operations then ordered by bracket depth, deepest
// first, and within a depth by class. No tree is built. Operand texts become constants, names of
// the operand-name table, or (after PWLF() data files opened at once.
//
// Texts are 0-based std::strings here; a statement text is at most 1000 characters and every
// insertion that would carry it beyond stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// Compiles the formula of a statement text (from after its "=" to before its first "!") into
// the expression records of the current statement L0FCUR (header words 12..14). In place: into
// the statement's existing block when it is large enough.
void FRMCMP(std::string& text, bool inplace);
// Compiles an IF condition (its closing bracket already dropped) into condition records (header
// words 9..11).
void FRMCM2(std::string ctext, bool inplace);

// Checks the brackets of text[0, end) and normalises it in place: "(+" loses the "+", "(-" and a
// dotted operator followed by "-" get a "0" before the "-", "(" before most function names gets
// "0+" after it. end follows the insertions; levels is a bound on the bracket depth plus one.
void FRMBRK(std::string& text, std::size_t& end, int32_t& levels);

// The earliest token of text: its position (npos when there is none) and its code.
struct FormulaToken {
  std::size_t pos;
  int32_t code;
};
FormulaToken FRMOPC(std::string_view text);

// Decodes operand text into entry k of the operand table.
void OPRDEC(std::string_view otext, int32_t k);
// Operand text without the remainders of tokens whose first letter the cutter skipped, without
// the letters LL of ALL, and without brackets.
std::string FRMSCN(std::string_view otext);
// Marks the index entries after entry k of an INDX( reference: LABSIX of each of the next three
// of them whose "&" in text[from, end) is not followed by a sign.
void INDXFL(std::string_view text, std::size_t from, std::size_t end, int32_t k);
// The index of name (15 characters) in the operand-name table, added when new.
int32_t CNMADD(std::string_view name);

}  // namespace braxo
