// Text assignment, the text scanners and the comparison of the text sort.
#include "util/misc/comparisons.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "util/misc/system_routines.hpp"

namespace braxo {
namespace {

// The scanned length: n, but never beyond the text.
std::size_t scan_length(std::string_view text, int32_t n) {
  return n <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), text.size());
}

// The largest value TXT2I gives for the first three characters: three base-98 digits.
constexpr int32_t kMaxPackedTriple = 98 * 98 * 98 - 1;
constexpr int32_t kMaxPackedSingle = 255 - 32;

}  // namespace

void assign_text(std::span<char> to, std::string_view from) {
  const std::size_t n = std::min(to.size(), from.size());
  if (n > 0) std::memmove(to.data(), from.data(), n);
  if (to.size() > n) std::memset(to.data() + n, ' ', to.size() - n);
}

int32_t LASTNB(std::string_view text, int32_t n) {
  for (std::size_t i = scan_length(text, n); i > 0; --i) {
    if (text[i - 1] != ' ') return static_cast<int32_t>(i);
  }
  return 0;
}

void SQZTXT(std::string_view a, int32_t n, std::span<char> b, int32_t& k) {
  // Forward order with k <= i lets b be a itself: every character is read before it can be
  // overwritten.
  const std::size_t len = scan_length(a, n);
  std::size_t count = 0;
  for (std::size_t i = 0; i < len && count < b.size(); ++i) {
    if (a[i] != ' ') b[count++] = a[i];
  }
  k = static_cast<int32_t>(count);
}

int32_t RDINT1(std::string_view text, int32_t n) {
  const std::size_t len = scan_length(text, n);
  std::size_t i = 0;
  while (i < len && IDIGIT(text[i]) < 0) ++i;
  if (i == len) return -1;
  int64_t value = 0;
  for (; i < len && IDIGIT(text[i]) >= 0; ++i) {
    value = value * 10 + IDIGIT(text[i]);
    if (value > std::numeric_limits<int32_t>::max()) return -1;
  }
  return static_cast<int32_t>(value);
}

void TXT2I(std::string_view text, int32_t& i1, int32_t& i2) {
  int32_t code[4];
  for (std::size_t k = 0; k < 4; ++k) {
    const unsigned char c = k < text.size() ? static_cast<unsigned char>(text[k]) : ' ';
    code[k] = static_cast<int32_t>(c) - 32;
  }
  i1 = code[0] + 98 * (code[1] + 98 * code[2]);
  i2 = code[3];
}

void TXTHLP(int32_t i1, int32_t i2, std::span<char> text) {
  char out[4] = {'?', '?', '?', '?'};
  if (i1 >= 0 && i1 <= kMaxPackedTriple) {
    int32_t rest = i1;
    for (int k = 0; k < 3; ++k) {
      out[k] = static_cast<char>(rest % 98 + 32);
      rest /= 98;
    }
  }
  if (i2 >= 0 && i2 <= kMaxPackedSingle) out[3] = static_cast<char>(i2 + 32);
  const std::size_t n = std::min<std::size_t>(4, text.size());
  std::copy_n(out, n, text.data());
}

bool text_sorts_after(std::string_view a, std::string_view b) {
  constexpr std::size_t kCompared = 80;
  char fa[kCompared];
  char fb[kCompared];
  const std::size_t la = std::min(a.size(), kCompared);
  const std::size_t lb = std::min(b.size(), kCompared);
  std::copy_n(a.data(), la, fa);
  std::copy_n(b.data(), lb, fb);
  // Letters fold to upper case only over the part both items have, so the order does not
  // depend on the case of letters either item lacks a partner for.
  const std::size_t common = std::min(trim_right(std::string_view(fa, la)).size(),
                                      trim_right(std::string_view(fb, lb)).size());
  CASEUL(std::span<char>(fa, la), static_cast<int32_t>(common));
  CASEUL(std::span<char>(fb, lb), static_cast<int32_t>(common));
  const std::size_t len = std::max(la, lb);
  for (std::size_t i = 0; i < len; ++i) {
    const unsigned char ca = i < la ? static_cast<unsigned char>(fa[i]) : ' ';
    const unsigned char cb = i < lb ? static_cast<unsigned char>(fb[i]) : ' ';
    if (ca != cb) return ca > cb;
  }
  return false;
}

}  // namespace braxo
