// Choice and sizing of the window's text font.
#include "window/display/text_font.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "control/env/settings_ini.hpp"
#include "platform/gui/display.hpp"
#include "platform/gui/message_box.hpp"

namespace braxo {

namespace {

constexpr int32_t REGULAR_WEIGHT = 400;
constexpr int32_t MIN_CLIENT_WIDTH = 30;
constexpr int32_t LINE_CHARACTERS = 80;
constexpr int32_t FEWEST_FITTING = 75;  // a font's own width is kept when 75..85 characters fit
constexpr int32_t MOST_FITTING = 85;

struct WeightName {
  std::string_view word;
  int32_t weight;
};
constexpr WeightName WEIGHTS[] = {
    {"THIN", 100},   {"EXTRALIGHT", 200}, {"LIGHT", 300},     {"NORMAL", 400}, {"MEDIUM", 500},
    {"SEMIBOLD", 600}, {"BOLD", 700},     {"EXTRABOLD", 800}, {"HEAVY", 900},
};

// The face name of a family upper-cased and without blanks, as the Font key is compared.
std::string squeezed_upper(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Tallest font for a display of this full-screen client width.
int32_t height_cap(int full_width) {
  if (full_width < 801) return 16;
  if (full_width < 1025) return 18;
  if (full_width < 1153) return 20;
  return 24;
}

std::optional<gui::Font> refuse() {
  gui::message_box("Error in BuildFontList", "Error");
  return std::nullopt;
}

}  // namespace

void ReadFontWeight(int32_t& WEIGHT) {
  WEIGHT = 0;
  std::string value(32, ' ');
  float r = 0.0f;
  int32_t i = 0;
  bool l = false;
  INIRD(4, "[WINDOWS]", "Font_weight", r, i, l, value);
  const std::string_view word = trim_right(value);
  for (const WeightName& w : WEIGHTS)
    if (word == w.word) WEIGHT = w.weight;
}

void ReadFontName(FixedText<32>& NAME) {
  NAME = DEFAULT_FONT_NAME;
  std::string value = NAME.str();
  float r = 0.0f;
  int32_t i = 0;
  bool l = false;
  INIRD(4, "[WINDOWS]", "Font", r, i, l, value);
  NAME = trim_right(value);
  ReadFontWeight(text_font_state.font_weight);
}

std::optional<gui::Font> BuildFontList(gui::WindowHandle w, int32_t& FONTTYPE, int32_t& FAMILY,
                                       int32_t /*mode*/) {
  const std::vector<gui::FontFamily>& catalogue = gui::font_catalogue();
  if (catalogue.empty() || catalogue.front().faces.empty()) return refuse();
  ReadFontName(text_font_state.font_name);
  const std::string wanted(text_font_state.font_name.trimmed());

  // The first family whose first face's name matches; within it the first regular upright face.
  // When no family matches, the first face of the first family.
  std::size_t family = 0;
  bool matched = false;
  for (std::size_t f = 0; f < catalogue.size() && !matched; ++f) {
    if (catalogue[f].faces.empty()) continue;
    matched = squeezed_upper(catalogue[f].faces.front().description.face_name) == wanted;
    if (matched) family = f;
  }
  const std::vector<gui::FontFace>& faces = catalogue[family].faces;
  const gui::FontFace* face = &faces.front();
  for (const gui::FontFace& candidate : faces) {
    if (matched && candidate.description.weight == REGULAR_WEIGHT && !candidate.description.italic) {
      face = &candidate;
      break;
    }
  }

  const int32_t average = gui::create_font(face->description).metrics.average_width;
  if (average <= 0) return refuse();
  int cw = 0;
  int ch = 0;
  gui::client_size(w, cw, ch);
  const int32_t client_width = std::max(cw, MIN_CLIENT_WIDTH);
  const int32_t fitting = client_width / average;
  const int32_t width = fitting >= FEWEST_FITTING && fitting <= MOST_FITTING
                            ? average
                            : client_width / LINE_CHARACTERS;
  const gui::FontDescription& d = face->description;
  int32_t height = d.width == 0 ? 0 : d.height * width / d.width + 1;
  height = std::min(height, height_cap(gui::display().full_client_width));
  // A font of no width or no height would draw nothing: the window keeps the font it has.
  if (width <= 0 || height <= 0) return refuse();

  gui::FontDescription made = d;
  made.width = width;
  made.height = height;
  made.weight = text_font_state.font_weight;
  text_font_state.char_width = width;
  text_font_state.char_height = height;
  FONTTYPE = face->font_type;
  FAMILY = static_cast<int32_t>(family) + 1;
  return gui::create_font(made);
}

int GetFontMetricsF(int32_t& W, int32_t& H) {
  W = text_font_state.char_width;
  H = text_font_state.char_height;
  return 0;
}

}  // namespace braxo
