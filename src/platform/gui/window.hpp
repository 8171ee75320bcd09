// Windows of the virtual display and their message queue.
//
// A window is an object in memory: a title, an outer rectangle on the display and a client
// area of 8-bit pixels. What a user would do (press keys, move the pointer, click, resize or
// close the window) arrives as messages in one queue, which the program fetches and dispatches
// to the window's procedure, one message at a time, only when it asks for them.
//
// A batch run has nobody at the keyboard: a blocking fetch from an empty queue answers at once
// with the character "/" (the key that ends every question as cancelled), so a run never hangs.
// A test that scripts its input installs a handler that is told of every such unfed wait.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/raster.hpp"

namespace braxo::gui {

using WindowHandle = int32_t;  // 0: no window

enum class Msg {
  Destroy,
  Size,             // second: new client width (low 16 bits) and height (high 16 bits)
  ActivateApp,      // first: non-zero when the program becomes the active application
  EraseBackground,
  Close,
  Command,
  KeyDown,          // first: the key (Key below); second: its character, 0 for none
  Char,             // first: the character code
  PointerMove,      // second: x (low 16 bits) and y (high 16 bits) in client pixels
  LeftDown,
  RightDown,
  MiddleDown,
  LeftUp,
  RightUp,
  MiddleUp,
  LeftDoubleClick,
  Paint,
  UserResize,       // the user drags the border: first width, second height of the client
};

struct Message {
  WindowHandle window = 0;
  Msg kind = Msg::Paint;
  int64_t first = 0;
  int64_t second = 0;
};

// Keys as the keyboard reports them in key-down messages.
enum class Key : int {
  Other = 0,
  PageUp, PageDown, End, Home, Left, Up, Right, Down, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Escape, Enter, Backspace, Tab, Space, Character,
};

using WindowProcedure = int64_t (*)(WindowHandle, Msg, int64_t, int64_t);

struct WindowClass {
  std::string name;
  bool own_device_context = true;  // no double-click messages are asked for
  WindowProcedure procedure = nullptr;
  std::string icon_name;
  std::string menu_name;
};

// Registration refuses an empty name, a missing procedure or a name already registered.
bool register_class(const WindowClass& window_class);
void unregister_classes();
// Creates a window of a registered class with outer rectangle (x, y, outer width, outer
// height); the client area is the outer size less two borders across and a caption and a
// border down. None (0) when the display is absent or the class is unknown. Creation sends
// nothing; showing sends Size and then EraseBackground to the procedure.
WindowHandle create_window(std::string_view class_name, std::string_view title, int x, int y,
                           int outer_width, int outer_height);
void show_window(WindowHandle w, int show_state);
// Sends Destroy to the procedure; the window and its queued messages are then gone.
bool destroy_window(WindowHandle w);
bool window_exists(WindowHandle w);

// The client area's pixels (the window's own device context): none for a window that does not
// exist or while device contexts are refused.
Surface* window_surface(WindowHandle w);
bool client_size(WindowHandle w, int& width, int& height);
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Rect window_rect(WindowHandle w);  // outer rectangle on the display
Rect client_rect_on_display(WindowHandle w);
void set_window_text(WindowHandle w, std::string_view title);
std::string window_text(WindowHandle w);

// ---- The queue -------------------------------------------------------------------------------
void post_message(WindowHandle w, Msg kind, int64_t first = 0, int64_t second = 0);
// True when a message is queued; it stays queued.
bool peek_message(Message& m);
// Removes and returns the next message. Empty queue: the batch answer, a Char "/" for the
// newest live window, after telling the unfed-wait handler; false when no window lives.
bool get_message(Message& m);
// A key-down of a key that gives a character puts that Char message first in the queue.
void translate_message(const Message& m);
// Hands the message to its window's procedure; a user's resize first resizes the client area,
// then the procedure gets Size. Messages for a window that is gone are dropped.
int64_t dispatch_message(const Message& m);
// Waits for any message: true when one is queued; an empty queue is an unfed wait (false).
bool wait_message();
// Sends a message straight to the window's procedure, as the system does while it works on a
// window.
int64_t send_message(WindowHandle w, Msg kind, int64_t first = 0, int64_t second = 0);
int64_t default_procedure(WindowHandle w, Msg kind, int64_t first, int64_t second);

// Called on every wait that only the batch answer can end; none in a run.
void set_unfed_wait_handler(std::function<void()> handler);
// The number of waits that the batch answer has ended: blocking fetches from an empty queue, or
// with no window left to answer. A caller compares it before and after a wait to tell the batch
// answer from a key that somebody pressed. count_batch_answer is for a window layer that gives
// the batch answer itself once its own window is gone.
int64_t batch_answers();
void count_batch_answer();

// ---- What a user does ---------------------------------------------------------------------
// Each queues the messages the system would queue for the newest live window.
void press_key(Key key, int character = 0);     // key-down; its character follows on translation
void move_pointer(int x, int y);
enum class Button { Left, Right, Middle };
void press_button(Button b);
void release_button(Button b);
void request_close();                           // a click on the close box
void activate_application(bool active);
void resize_client(int width, int height);      // drag the border to this client size
void clear_messages();

// Refusal of device contexts (a display without memory for them); off in a run.
void refuse_device_contexts(bool refuse);

// Every window, class and message gone; the display as in a fresh process.
void reset_windows();

}  // namespace braxo::gui
