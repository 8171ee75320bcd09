// The solution start-up START1: pass 1 before the storage layout checks the settings, derives the
// run switches and the stored and solved variable lists ("start1"), then the auxiliary-variable
// indices, property codes and phase settings ("start2"); pass 2 after the layout builds the grid
// geometry, the restart and initial fields, the cell flag words, the bounds of the initial fields
// and the last settings ("start3" .. "start6").
#pragma once

#include <cstdint>

namespace braxo {

// pass 1 before the storage layout, pass 2 after it; imain the number of the run in its cycle
// (unread: whether a later run picks up the previous one's fields is run_picks_up()).
int START1(int32_t pass, int32_t imain);

// The sections, called by START1 in turn.
void startup_checks();       // "start1"
void auxiliary_indices();    // "start2"
void startup_second_pass();

// Switch `prime` of a per-variable switch word: set when the word is not divisible by it, clear
// when it is.
inline void set_switch(int32_t& word, int32_t prime) {
  if (word % prime != 0) word *= prime;
}
inline void clear_switch(int32_t& word, int32_t prime) {
  if (word % prime == 0 && word != 0) word /= prime;
}

// A message line of the start-up: the text after one blank.
void startup_line(const char* text);

}  // namespace braxo
