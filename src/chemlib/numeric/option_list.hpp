// The option vector of the constrained least-squares routines: a linked list held in a double
// array. An option starts at position KP: OPT(KP) is the position of the next option, OPT(KP+1)
// the key, OPT(KP+2...) its data; the first option is at position 1, and a link of 1 ends the
// list (OPT(1) = 1 is the empty list). Integers in the list are read by truncation toward zero.
// A link outside 1..100000, or a word the list needs beyond the end of OPT, makes the list
// undefined; more than 1000 options make it cycling.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "chemlib/numeric/column_major.hpp"
#include "chemlib/numeric/vector_kernels.hpp"

namespace braxo::numeric {

enum class OptionListStatus { Ok, Undefined, Cycling };

// OPT(position), or nothing when the position lies outside OPT.
inline std::optional<double> option_word(std::span<const double> opt, int64_t position) {
  if (position < 1 || position > static_cast<int64_t>(opt.size())) return std::nullopt;
  return opt[position - 1];
}

// Walks the list and calls apply(KP, key) for each option in list order; apply returns false
// when the option's data lie beyond the end of OPT. A key outside the 32-bit range is passed as 0
// (no routine knows it).
template <class Apply>
OptionListStatus walk_options(std::span<const double> opt, Apply&& apply) {
  constexpr double LAST_POSITION = 100000.0;
  constexpr int32_t MAX_OPTIONS = 1000;
  auto link = [&](int64_t position, int32_t& value) {
    const std::optional<double> word = option_word(opt, position);
    if (!word) return false;
    const double t = std::trunc(*word);
    if (!(t > 0.0 && t <= LAST_POSITION)) return false;
    value = static_cast<int32_t>(t);
    return true;
  };

  int32_t kq = 0;
  if (!link(1, kq)) return OptionListStatus::Undefined;
  int32_t kp = 1;
  int32_t count = 0;
  while (kq > 1) {
    if (++count > MAX_OPTIONS) return OptionListStatus::Cycling;
    const std::optional<double> key_word = option_word(opt, kp + 1);
    if (!key_word) return OptionListStatus::Undefined;
    const double key = std::trunc(*key_word);
    const int32_t k = std::fabs(key) < 2147483647.0 ? static_cast<int32_t>(key) : 0;
    if (!apply(kp, k)) return OptionListStatus::Undefined;
    int32_t kr = 0;
    if (!link(kq, kr)) return OptionListStatus::Undefined;
    kp = kq;
    kq = kr;
  }
  return OptionListStatus::Ok;
}

// The two options that set column scale factors. Listed factors: OPT(KP+2..KP+N+1) into cscale
// (false when they run beyond OPT). Unit lengths: 1/(Euclidean norm of column j of W over rows
// 1..m), 0 for a zero column.
inline bool read_listed_scales(std::span<const double> opt, int32_t kp, int32_t n, double* cscale) {
  for (int32_t j = 1; j <= n; ++j) {
    const std::optional<double> v = option_word(opt, kp + 1 + j);
    if (!v) return false;
    cscale[j - 1] = *v;
  }
  return true;
}
inline void unit_length_scales(const double* w, int32_t mdw, int32_t m, int32_t n, double* cscale) {
  for (int32_t j = 1; j <= n; ++j) {
    const double norm = DVNRM2(m, address(w, mdw, 1, j), 1);
    cscale[j - 1] = norm != 0.0 ? 1.0 / norm : 0.0;
  }
}

}  // namespace braxo::numeric
