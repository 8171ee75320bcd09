// The program's entry and the window's life: registration and creation of the one main window
// (its size from qelm.ini or the full-screen rule, its place random), the device contexts,
// palette and font that all drawing uses, the window procedure that turns keys, pointer actions,
// close requests and resizing into the program's input events, the poll through which the
// computation reads them, the final message loop that closes the window, and the hand-over to
// the main program.
#pragma once

#include <cstdint>
#include <span>

#include "platform/gui/window.hpp"

namespace braxo {

// The process entry: connects the standard units, then StartApplication. Returns the exit status.
int WinMain();
// Registers the class, makes the window and the display, runs the program. A window that cannot
// be made is said so in a message and gives 1; otherwise the program's exit status.
int StartApplication();
bool RegisterMainClass();
gui::WindowHandle CreateMainWindow(int show_state);
// Creates the window and sets up the display; false when the window or its device context
// cannot be had.
bool InitDisplay(int show_state);
void ReleaseDisplay(gui::WindowHandle w);
// Opens the screen device, maps the world square onto it, runs the main program and ends the
// program (WAYOUT 0, then the end of the graphics). Returns 0.
int RunProgram();

int64_t MainWndProc(gui::WindowHandle w, gui::Msg message, int64_t first, int64_t second);

// MODE in: 0 wait for an event, 1 or another value look once (1 waits for a message while the
// program is not the active application). Out: KEY, BUTTON, MODE = the event kind (0 none,
// 1 key, 2 button, 3 pointer move), X, Y the pointer's last position in client pixels.
void GetInputEvent(int32_t& KEY, int32_t& BUTTON, int32_t& MODE, int32_t& X, int32_t& Y);
int GetInputEventF(int32_t& KEY, int32_t& BUTTON, int32_t& MODE, int32_t& X, int32_t& Y);
// Closes the window: posts a close and handles messages until the window is destroyed.
void PumpMessages(gui::WindowHandle w);
int RunMessageLoopF();

// From section [WINDOWS] of qelm.ini: InitWinSizeX and InitWinSizeY, 0 when missing.
void ReadInitWindowSize(int32_t& WIDTH, int32_t& HEIGHT);
int GetClientSizeF(int32_t& W, int32_t& H);

// Callable routines that nothing calls.
int ShowMessageNumberF(const int32_t& N);
int GetScreenSizeF(int32_t& W, int32_t& H);
int GetCommandLineF(std::span<char> TEXT);

}  // namespace braxo
