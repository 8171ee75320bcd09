// The numerical library's error-message package.
//
// The least-squares, fitting and machine-constant routines report misuse and failures through
// XERROR (a message alone) and XERVAL (a message with up to two integer and two real values). The
// package prints each message with its level and error number, counts how often each message has
// occurred, stops printing a message after it has been printed often enough, keeps a summary table
// of up to ten distinct messages and ends the run on a fatal error.
//
// Levels: -1 a warning printed on its first occurrence only; 0 a warning; 1 a recoverable error;
// 2 a fatal error. The control flag KONTRL (parameter word 2, fixed at 2) makes recoverable errors
// fatal too, so every level-1 or level-2 message prints its long form, the summary table, and ends
// the run through XERSTP: an immediate stop of the program (status 1) with no closing lines.
//
// Messages go to every output unit of the package: one unit, 0, which stands for the unit given by
// I1MACH(4), i.e. unit 6. A text is written in pieces of at most 72 characters, each as one line
// after a blank. Lines that begin with "0" or "1" carry a line-printer carriage-control character,
// which is written as the first character like any other.
//
// MESSG is always printed and tabulated whole, trailing blanks included; NMESSG is only tested for
// being positive (some callers pass a count that differs from their literal's length).
//
// The message table, its counts, the overflow counter and the parameter words live for the
// process; only a summary with NMESSG = 0 clears the table.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// A message without values: XERVAL with NI = 0 and NR = 0.
void XERROR(std::string_view MESSG, int32_t NMESSG, int32_t NERR, int32_t LEVEL);

// A message with the first NI (at most 2) of the integers I1, I2 and the first NR (at most 2) of
// the single-precision reals R1, R2, each on a line of its own after the message. Invalid input
// (NMESSG <= 0, NERR = 0, LEVEL outside -1..2) is itself a fatal error: "XERROR -- INVALID INPUT".
void XERVAL(std::string_view MESSG, int32_t NMESSG, int32_t NERR, int32_t LEVEL, int32_t NI,
            int32_t I1, int32_t I2, int32_t NR, float R1, float R2);

// NMESSG > 0: records the message (its first 20 characters, NERR and LEVEL) in the table and sets
// ICOUNT to the number of its occurrences so far (1 when the table had no room; the overflow
// counter counts those). NMESSG <= 0: prints the summary table (nothing when it is empty); with
// NMESSG = 0 the counts and the overflow counter are then cleared, with NMESSG < 0 they are kept.
void XERTAB(std::string_view MESSG, int32_t NMESSG, int32_t NERR, int32_t LEVEL, int32_t& ICOUNT);

// Writes MESSG to every output unit in lines of at most 72 characters, each after a blank. An
// empty text writes nothing; a text of one blank writes a blank line.
void XERLIN(std::string_view MESSG, int32_t NMESSG);

// The output units: N = parameter word 5 (at most 5), IUNITA(1) = word 3, IUNITA(k) = word k+4.
// IUNITA: written, 5 words, position 1 first. A unit of 0 stands for I1MACH(4).
void XERUNT(int32_t* IUNITA, int32_t& N);

// Parameter word IWHICH (1..9): 1 the last error number reported [0], 2 KONTRL [2], 3 the first
// output unit [0], 4 MAXMES, the most times a message is printed [10], 5 the number of output
// units [1], 6..9 the second to fifth units [0]. Returns the word; when ISET, stores IVALUE in it
// afterwards. Another IWHICH returns 0 and stores nothing.
int32_t XERPAR(int32_t IWHICH, int32_t IVALUE, bool ISET);

// Ends the run at once: an immediate stop of the program with no further message.
[[noreturn]] void XERSTP(std::string_view MESSG, int32_t NMESSG);

// Hook for a trace-back dump; does nothing.
void XERDMP();

// Hook that could change KONTRL for one message (MESSG is a 20-character copy); does nothing.
void XERUSR(std::string_view MESSG, int32_t NMESSG, int32_t NERR, int32_t LEVEL, int32_t& KONTRL);

}  // namespace braxo
