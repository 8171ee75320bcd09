// Entry boxes for integer, real and logical values.
#include "window/console/entry_boxes.hpp"

#include <string>

#include "platform/recio/recio.hpp"
#include "util/word_types.hpp"
#include "window/console/boxes.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {

namespace {

constexpr int32_t ENTRY_TEXT_COLOUR = 1;
constexpr int32_t ENTRY_MODE = 1;  // typed, placed at the left

// The typed text, without its trailing blanks (empty when the field was left blank).
std::string typed(float x, float y, float w, float h, int32_t fill, int32_t frame, int32_t size) {
  FixedText<80> text;
  FLDBOX(x, y, w, h, fill, frame, text.c, size, ENTRY_TEXT_COLOUR, ENTRY_MODE);
  return std::string(text.trimmed());
}

// Reads the text as one field as wide as the text, as written; ISTAT as the entry boxes give it.
template <typename T>
void read_value(const std::string& text, T& value, int32_t& ISTAT) {
  if (text.empty()) {
    ISTAT = 2;
    return;
  }
  ISTAT = recio::read_field_as_written(text, value) == recio::IO_OK ? 0 : 1;
}

}  // namespace

void INTBOX(int32_t& IVAL, int32_t& ISTAT, float X, float Y, float W, float H, int32_t IFILL,
            int32_t IFRAME, int32_t ISIZE) {
  read_value(typed(X, Y, W, H, IFILL, IFRAME, ISIZE), IVAL, ISTAT);
}

void REABOX(float& RVAL, int32_t& ISTAT, float X, float Y, float W, float H, int32_t IFILL,
            int32_t IFRAME, int32_t ISIZE) {
  read_value(typed(X, Y, W, H, IFILL, IFRAME, ISIZE), RVAL, ISTAT);
}

void LOGBOX(bool& LVAL, int32_t& ISTAT, float X, float Y, float W, float H, int32_t IFILL,
            int32_t IFRAME, int32_t ISIZE) {
  const std::string text = typed(X, Y, W, H, IFILL, IFRAME, ISIZE);
  if (text.empty()) {
    ISTAT = 2;
  } else if (text == "T" || text == "t") {
    LVAL = true;
    ISTAT = 0;
  } else if (text == "F" || text == "f") {
    LVAL = false;
    ISTAT = 0;
  } else {
    ISTAT = 1;
  }
}

}  // namespace braxo
