// Keys and entry boxes of the window's dialogues.
//
// Stand-in for the menu layer's key poll and entry boxes until it is built: they take what is
// typed from the window's input events (keys; a click ends a key wait), draw nothing and keep no
// position. An entry ends at the Enter key. A batch run has nobody at the keyboard: a wait that
// finds no event takes the batch answer at once (a blank entry, which keeps the value; no key),
// and the window layer is told of it as an unfed wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// Asks for a pending event without waiting: flag 1 and the key's character when a key was
// pressed, flag 0 otherwise. mode is the window poll's mode (any value but 0: look once).
void GETPNT(int32_t& flag, char& c, int32_t mode);

// An input field at (x, y) of width w and height h with its label and current text: the text
// typed into it, up to `length` characters (blank when nothing was typed).
std::string FLDBOX(float x, float y, float w, float h, std::string_view label,
                   std::string_view current, int32_t length);
// Integer, real and logical entry boxes: a blank entry, or one that does not read, keeps the
// value; LOGBOX takes "T" or "t" as true and "F" or "f" as false.
void INTBOX(float x, float y, std::string_view label, int32_t& value);
void REABOX(float x, float y, std::string_view label, float& value);
void LOGBOX(float x, float y, std::string_view label, bool& value);

// Whether an event waits in the window's queue; when none does, the window layer hears of the
// unfed wait and the caller takes the batch answer.
bool input_pending();

// The next key typed, waiting for it: true with its character code, or 0 for a click; false
// when no event is left (the batch answer).
bool next_key(int32_t& key);

}  // namespace braxo
