// Stand-in for the key poll and the entry boxes (see the header): keys from the window's input
// events.
#include "window/console/entry_boxes.hpp"

#include <cctype>
#include <string>

#include "platform/gui/window.hpp"
#include "window/console/text_words.hpp"
#include "window/display/application.hpp"

namespace braxo {

namespace {

// Event kinds of the window's poll.
constexpr int32_t KEY_EVENT = 1;
constexpr int32_t BUTTON_EVENT = 2;
constexpr int32_t LOOK_ONCE = 2;
constexpr int32_t ENTER = 13;
constexpr int32_t BACKSPACE = 8;
constexpr int32_t ESCAPE = 27;

// One queued message through the window's poll; its event kind (0 for none).
int32_t poll_once(int32_t& key, int32_t& button) {
  int32_t mode = LOOK_ONCE;
  int32_t x = 0;
  int32_t y = 0;
  GetInputEvent(key, button, mode, x, y);
  return mode;
}

}  // namespace

bool input_pending() {
  gui::Message pending;
  if (gui::peek_message(pending)) return true;
  gui::wait_message();  // nothing queued: the window layer hears of the unfed wait
  return false;
}

bool next_key(int32_t& key) {
  gui::Message pending;
  while (gui::peek_message(pending)) {
    int32_t button = 0;
    const int32_t kind = poll_once(key, button);
    if (kind == KEY_EVENT) return true;
    if (kind == BUTTON_EVENT && button != 0) {
      key = 0;
      return true;
    }
  }
  gui::wait_message();  // nothing queued: the window layer hears of the unfed wait
  key = 0;
  return false;
}

void GETPNT(int32_t& flag, char& c, int32_t /*mode*/) {
  flag = 0;
  gui::Message pending;
  while (gui::peek_message(pending)) {
    int32_t key = 0;
    int32_t button = 0;
    if (poll_once(key, button) == KEY_EVENT) {
      flag = 1;
      c = static_cast<char>(key);
      return;
    }
  }
}

std::string FLDBOX(float /*x*/, float /*y*/, float /*w*/, float /*h*/, std::string_view /*label*/,
                   std::string_view /*current*/, int32_t length) {
  std::string typed;
  int32_t key = 0;
  while (next_key(key)) {
    if (key == ENTER) break;
    if (key == ESCAPE) return std::string();
    if (key == BACKSPACE) {
      if (!typed.empty()) typed.pop_back();
    } else if (key >= 32 && key < 127 && static_cast<int32_t>(typed.size()) < length) {
      typed += static_cast<char>(key);
    }
  }
  return typed;
}

namespace {
// The entry of a box without its surrounding blanks.
std::string entry(float x, float y, std::string_view label) {
  const std::string typed = FLDBOX(x, y, 0.0f, 0.0f, label, "", 20);
  const std::size_t first = typed.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : std::string(trim_right(typed.substr(first)));
}
}  // namespace

void INTBOX(float x, float y, std::string_view label, int32_t& value) {
  int32_t v = 0;
  const std::string typed = entry(x, y, label);
  if (!typed.empty() && integer_of_word(typed, v)) value = v;
}

void REABOX(float x, float y, std::string_view label, float& value) {
  float v = 0.0f;
  const std::string typed = entry(x, y, label);
  if (!typed.empty() && real_of_word(typed, v)) value = v;
}

void LOGBOX(float x, float y, std::string_view label, bool& value) {
  const std::string typed = entry(x, y, label);
  if (typed == "T" || typed == "t") value = true;
  if (typed == "F" || typed == "f") value = false;
}

}  // namespace braxo
