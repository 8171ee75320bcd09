// Waiting for a key or a pointer click in the window and turning it into one character, and
// polling for a key while the computation runs. Every wait is one request to the graphics
// interface's input function, which takes its events from the window's queue.
#pragma once

#include <cstdint>

namespace braxo {

// Key codes of the console after the translation of WAITEV.
inline constexpr char KEY_PAGE_UP = 15;
inline constexpr char KEY_UP = 16;
inline constexpr char KEY_DOWN = 17;
inline constexpr char KEY_LEFT = 18;
inline constexpr char KEY_RIGHT = 19;
inline constexpr char KEY_PAGE_DOWN = 20;
inline constexpr char KEY_LEFT_CLICK = 14;

// Input lines are echoed to the echo unit while on (switched on after an ENDUSE line).
inline bool LECHO = false;
// The echo unit; 0: echoed input goes nowhere.
inline int32_t echo_unit = 0;
// The last key came from the batch answer (RCSrun, an empty queue or a device without input):
// nobody is there to type, so the routines that read lines end at once.
inline bool key_batch_answered = false;
// The pointer position of the last key read by GETKYP or GETKYB, world units.
inline float last_key_x = 0.0f;
inline float last_key_y = 0.0f;

// Waits for a key or a click: KEY one character (arrows 16..19, pages 15 and 20, a left click
// 14, a right click "?", other special keys their code's low 8 bits), X, Y the pointer position
// in world units; ISTAT 0.
void WAITEV(float& X, float& Y, char& KEY, int32_t& ISTAT);
// One request to the input function with the pointer at world (X, Y); returns the interface's
// status (0: a device answered).
int32_t GETEVT(int32_t& KEYCODE, int32_t& BUTTON, float& X, float& Y, int32_t& KIND);
// WAITEV with a left click given as RETURN (13).
void GETEVK(float& X, float& Y, char& KEY, int32_t& IDUM, int32_t& ISTAT);
// GETEVK with the key in upper case.
void GETKEY(float& X, float& Y, char& KEY, int32_t& IDUM, int32_t& ISTAT);
// GETEVK, echoed and remembered, then in upper case.
void GETKYP(float& X, float& Y, char& KEY, int32_t& IDUM, int32_t& ISTAT);
// WAITEV (a left click stays 14), echoed twice and remembered, then in upper case.
void GETKYB(float& X, float& Y, char& KEY, int32_t& IDUM, int32_t& ISTAT);
// The dialogues' names: one key, and one key in upper case.
inline void KEYGET(float& X, float& Y, char& KEYCH, int32_t& IDUM, int32_t& ISTAT) {
  GETEVK(X, Y, KEYCH, IDUM, ISTAT);
}
inline void KEYUPC(float& X, float& Y, char& KEYCH, int32_t& IDUM, int32_t& ISTAT) {
  GETKEY(X, Y, KEYCH, IDUM, ISTAT);
}

// Keyboard-only mode: the texts of menu fields are typed at the console (CONTXT) instead of in
// the fields. The learning file of the dialogues is the echo unit, written while LECHO is on.
inline bool keyboard_only = false;

// Polls for a key without waiting: IGOT 1 and KEY the key when one was pressed, else IGOT 0;
// then the window is refreshed.
void GETPNT(int32_t& IGOT, char& KEY);

}  // namespace braxo
