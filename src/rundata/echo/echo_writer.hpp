// Line helpers of the settings echo's group writers.
//
// Names stand left-justified in their 8-column field; the second and later names of a line
// carry the statement separator ";" in front, so that a line reads as several statements of the
// input language.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/recio/recio.hpp"
#include "util/messages/messages.hpp"
#include "util/word_types.hpp"

namespace braxo::echo {

inline std::string name8(std::string_view name) { return FixedText<8>(name).str(); }
inline std::string next8(std::string_view name) {
  return FixedText<8>(";" + std::string(name)).str();
}

// A record of the printed output without its trailing blanks (a blank one keeps one blank).
inline void record(std::string_view text) {
  const std::string_view kept = trim_right(text);
  print_record(kept.empty() ? std::string_view(" ") : kept);
}
// A line of the echo's own, formatted with its leading blank column in the format.
inline void line(std::string_view format, recio::OutList items) {
  record(recio::format_text(format, items));
}
// A text line in 40 columns; a comment line (longer than 40) as it stands.
inline void text(std::string_view t) { WRTX40(FixedText<40>(t).view()); }
inline void comment(std::string_view t) { line("(1X,A)", {t}); }
// The separator and a group's title.
inline void title(std::string_view t) {
  WRSTAR();
  text(t);
}

// ---- Setting lines ----------------------------------------------------------------------------
inline void logical(std::string_view n, bool v) { WRNL1(name8(n), v); }
inline void logical2(std::string_view n1, bool v1, std::string_view n2, bool v2) {
  WRNL2(name8(n1), v1, next8(n2), v2);
}
inline void logical3(std::string_view n1, bool v1, std::string_view n2, bool v2,
                     std::string_view n3, bool v3) {
  WRNL3(name8(n1), v1, next8(n2), v2, next8(n3), v3);
}
inline void logical4(std::string_view n1, bool v1, std::string_view n2, bool v2,
                     std::string_view n3, bool v3, std::string_view n4, bool v4) {
  WRNL4(name8(n1), v1, next8(n2), v2, next8(n3), v3, next8(n4), v4);
}
inline void integer(std::string_view n, int32_t v) { WRNI1(name8(n), v); }
inline void integer2(std::string_view n1, int32_t v1, std::string_view n2, int32_t v2) {
  WRNI2(name8(n1), v1, next8(n2), v2);
}
inline void integer3(std::string_view n1, int32_t v1, std::string_view n2, int32_t v2,
                     std::string_view n3, int32_t v3) {
  WRNI3(name8(n1), v1, next8(n2), v2, next8(n3), v3);
}
inline void integer4(std::string_view n1, int32_t v1, std::string_view n2, int32_t v2,
                     std::string_view n3, int32_t v3, std::string_view n4, int32_t v4) {
  WRNI4(name8(n1), v1, next8(n2), v2, next8(n3), v3, next8(n4), v4);
}
inline void real(std::string_view n, float v) { WRNR1(name8(n), v); }
inline void real2(std::string_view n1, float v1, std::string_view n2, float v2) {
  WRNR2(name8(n1), v1, next8(n2), v2);
}
inline void real3(std::string_view n1, float v1, std::string_view n2, float v2,
                  std::string_view n3, float v3) {
  WRNR3(name8(n1), v1, next8(n2), v2, next8(n3), v3);
}
inline void real4(std::string_view n1, float v1, std::string_view n2, float v2,
                  std::string_view n3, float v3, std::string_view n4, float v4) {
  WRNR4(name8(n1), v1, next8(n2), v2, next8(n3), v3, next8(n4), v4);
}
inline void text4(std::string_view n, std::string_view v) { WRNTX4(name8(n), v); }

// ---- Gathered lines ---------------------------------------------------------------------------
// Of up to three settings of one kind only those that are set (true, not 0) are written, in the
// order given, on one line; nothing when none is.
template <class T>
struct Named {
  std::string_view name;
  T value;
};
void gathered_logical(std::initializer_list<Named<bool>> settings);
void gathered_integer(std::initializer_list<Named<int32_t>> settings);
void gathered_real(std::initializer_list<Named<float>> settings);

}  // namespace braxo::echo
