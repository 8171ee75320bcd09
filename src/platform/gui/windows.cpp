// Windows of the virtual display and their message queue.
#include "platform/gui/window.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "platform/gui/display.hpp"

namespace braxo::gui {

namespace {

// Keeps a virtual display's windows in memory and drives them through one shared message queue. A
// class must be registered before create_window can use it; each window then has a record found by
// its handle. Simulated input is posted to the newest window, taken out by get_message, optionally
// expanded by translate_message, and handed to the window's procedure by dispatch_message.
// send_message skips the queue and calls the procedure at once. All of this works on the single
// WindowSystem returned by windowing().
struct WindowRecord {
  WindowHandle handle = 0;
  WindowProcedure procedure = nullptr;
  std::string title;
  Rect outer;
  Surface client;
};

// Process-wide state of the display's windows.
struct WindowSystem {
  // The transparent comparator lets create_window look up a string_view without building a string.
  std::map<std::string, WindowClass, std::less<>> classes;
  std::map<WindowHandle, std::unique_ptr<WindowRecord>> windows;
  std::deque<Message> queue;
  // Incremented before use, so the first handle is 1 and 0 can mean "no window".
  WindowHandle last_handle = 0;
  std::function<void()> unfed_wait;
  int64_t batch_answers = 0;
  bool refuse_device_contexts = false;
};

WindowSystem& windowing() {
  static WindowSystem s;
  return s;
}

WindowRecord* find(WindowHandle w) {
  auto it = windowing().windows.find(w);
  return it == windowing().windows.end() ? nullptr : it->second.get();
}

// Handles only grow and the map is ordered by them, so the last key is the newest window still
// open.
WindowHandle newest_window() {
  return windowing().windows.empty() ? 0 : windowing().windows.rbegin()->first;
}

int client_width_of(const Rect& outer) {
  return outer.right - outer.left - 2 * display().border_height;
}
// The caption takes the top edge, so just one border counts here, while the width loses two.
int client_height_of(const Rect& outer) {
  return outer.bottom - outer.top - display().caption_height - display().border_height;
}

// Height goes in the upper 16 bits and width in the lower: 640 x 480 gives 480 * 65536 + 640 =
// 31457920. The masks keep a negative width from spilling into the height.
int64_t packed_size(int width, int height) {
  return (static_cast<int64_t>(height & 0xFFFF) << 16) | (width & 0xFFFF);
}

void queue_for_newest(Msg kind, int64_t first = 0, int64_t second = 0) {
  const WindowHandle w = newest_window();
  if (w != 0) post_message(w, kind, first, second);
}

}  // namespace

// A duplicate name returns false and leaves the first registration in place.
bool register_class(const WindowClass& window_class) {
  if (window_class.name.empty() || window_class.procedure == nullptr) return false;
  return windowing().classes.emplace(window_class.name, window_class).second;
}

void unregister_classes() { windowing().classes.clear(); }

WindowHandle create_window(std::string_view class_name, std::string_view title, int x, int y,
                           int outer_width, int outer_height) {
  if (!display().present) return 0;
  auto cls = windowing().classes.find(class_name);
  if (cls == windowing().classes.end()) return 0;
  auto record = std::make_unique<WindowRecord>();
  record->handle = ++windowing().last_handle;
  // The procedure is copied into the record, so unregister_classes does not affect windows already
  // open.
  record->procedure = cls->second.procedure;
  record->title = std::string(title);
  record->outer = {x, y, x + outer_width, y + outer_height};
  // An outer size smaller than the frame gives an empty client area instead of a negative one.
  record->client = Surface(std::max(client_width_of(record->outer), 0),
                           std::max(client_height_of(record->outer), 0));
  const WindowHandle handle = record->handle;
  windowing().windows.emplace(handle, std::move(record));
  return handle;
}

void show_window(WindowHandle w, int /*show_state*/) {
  WindowRecord* r = find(w);
  if (r == nullptr) return;
  send_message(w, Msg::Size, 0, packed_size(r->client.width(), r->client.height()));
  send_message(w, Msg::EraseBackground);
}

// Destroy is sent while the record still exists, so the procedure can still query its window.
// Purging the queue last also removes messages posted during that call.
bool destroy_window(WindowHandle w) {
  if (find(w) == nullptr) return false;
  send_message(w, Msg::Destroy);
  windowing().windows.erase(w);
  std::erase_if(windowing().queue, [w](const Message& m) { return m.window == w; });
  return true;
}

bool window_exists(WindowHandle w) { return find(w) != nullptr; }

// The pointer refers into the window's record and dangles once the window is destroyed.
Surface* window_surface(WindowHandle w) {
  WindowRecord* r = find(w);
  if (r == nullptr || windowing().refuse_device_contexts) return nullptr;
  return &r->client;
}

bool client_size(WindowHandle w, int& width, int& height) {
  WindowRecord* r = find(w);
  if (r == nullptr) return false;
  width = r->client.width();
  height = r->client.height();
  return true;
}

Rect window_rect(WindowHandle w) {
  WindowRecord* r = find(w);
  return r == nullptr ? Rect{} : r->outer;
}

Rect client_rect_on_display(WindowHandle w) {
  WindowRecord* r = find(w);
  if (r == nullptr) return Rect{};
  const int left = r->outer.left + display().border_height;
  const int top = r->outer.top + display().caption_height;
  return {left, top, left + r->client.width(), top + r->client.height()};
}

void set_window_text(WindowHandle w, std::string_view title) {
  if (WindowRecord* r = find(w)) r->title = std::string(title);
}

std::string window_text(WindowHandle w) {
  WindowRecord* r = find(w);
  return r == nullptr ? std::string() : r->title;
}

void post_message(WindowHandle w, Msg kind, int64_t first, int64_t second) {
  if (find(w) == nullptr) return;
  windowing().queue.push_back({w, kind, first, second});
}

bool peek_message(Message& m) {
  if (windowing().queue.empty()) return false;
  m = windowing().queue.front();
  return true;
}

bool get_message(Message& m) {
  if (!windowing().queue.empty()) {
    m = windowing().queue.front();
    windowing().queue.pop_front();
    return true;
  }
  // With nothing queued, the wait handler runs and a '/' character for the newest window is made
  // up, so the caller gets an answer instead of blocking. Only when no window is left does this
  // return false.
  ++windowing().batch_answers;
  const WindowHandle w = newest_window();
  if (w == 0) return false;
  if (windowing().unfed_wait) windowing().unfed_wait();
  m = {w, Msg::Char, '/', 0};
  return true;
}

// The character goes to the front so that the next get_message returns it ahead of input queued
// later than the key.
void translate_message(const Message& m) {
  if (m.kind == Msg::KeyDown && m.second != 0)
    windowing().queue.push_front({m.window, Msg::Char, m.second, 0});
}

int64_t dispatch_message(const Message& m) {
  WindowRecord* r = find(m.window);
  if (r == nullptr) return 0;
  // UserResize is turned into Size here. Clamping to 16 bits keeps packed_size lossless, and the
  // outer rectangle is rebuilt from the client size with its top left corner fixed: with a border
  // of 4, width 300 makes it 308 wide.
  if (m.kind == Msg::UserResize) {
    const int width = static_cast<int>(std::clamp<int64_t>(m.first, 0, 0xFFFF));
    const int height = static_cast<int>(std::clamp<int64_t>(m.second, 0, 0xFFFF));
    r->client.resize(width, height);
    r->outer.right = r->outer.left + width + 2 * display().border_height;
    r->outer.bottom = r->outer.top + height + display().caption_height + display().border_height;
    return send_message(m.window, Msg::Size, 0, packed_size(width, height));
  }
  return r->procedure(m.window, m.kind, m.first, m.second);
}

// Never blocks by itself; false means the queue was empty on entry, even if the handler has since
// added messages.
bool wait_message() {
  if (!windowing().queue.empty()) return true;
  if (windowing().unfed_wait) windowing().unfed_wait();
  return false;
}

int64_t send_message(WindowHandle w, Msg kind, int64_t first, int64_t second) {
  WindowRecord* r = find(w);
  if (r == nullptr) return 0;
  return r->procedure(w, kind, first, second);
}

int64_t default_procedure(WindowHandle w, Msg kind, int64_t /*first*/, int64_t /*second*/) {
  if (kind == Msg::Close) destroy_window(w);
  return 0;
}

void set_unfed_wait_handler(std::function<void()> handler) {
  windowing().unfed_wait = std::move(handler);
}

int64_t batch_answers() { return windowing().batch_answers; }

void count_batch_answer() { ++windowing().batch_answers; }

void press_key(Key key, int character) {
  queue_for_newest(Msg::KeyDown, static_cast<int64_t>(key), character);
}

void move_pointer(int x, int y) { queue_for_newest(Msg::PointerMove, 0, packed_size(x, y)); }

void press_button(Button b) {
  queue_for_newest(b == Button::Left ? Msg::LeftDown
                   : b == Button::Right ? Msg::RightDown
                                        : Msg::MiddleDown);
}

void release_button(Button b) {
  queue_for_newest(b == Button::Left ? Msg::LeftUp
                   : b == Button::Right ? Msg::RightUp
                                        : Msg::MiddleUp);
}

void request_close() { queue_for_newest(Msg::Close); }

void activate_application(bool active) { queue_for_newest(Msg::ActivateApp, active ? 1 : 0); }

// Only queues the request; the surface keeps its old size until the message is dispatched.
void resize_client(int width, int height) { queue_for_newest(Msg::UserResize, width, height); }

void clear_messages() { windowing().queue.clear(); }

void refuse_device_contexts(bool refuse) { windowing().refuse_device_contexts = refuse; }

// Windows vanish without a Destroy message. last_handle and batch_answers carry on, so old handles
// are not reused.
void reset_windows() {
  WindowSystem& s = windowing();
  s.windows.clear();
  s.classes.clear();
  s.queue.clear();
  s.unfed_wait = nullptr;
  s.refuse_device_contexts = false;
}

}  // namespace braxo::gui
