// INDXFN: bracket subscripts into INDX( references.
#include "formula/bracket_subscripts.hpp"

#include <algorithm>
#include <string_view>

#include "formula/statement_parser.hpp"

namespace braxo {
namespace {

constexpr std::size_t npos = std::string::npos;

// Characters in front of which an operand starts. "&" is among them, so that a subscripted
// operand that is a later argument of a function (MAX(A&B[1])) starts after its separator.
bool ends_operand_search(char c) { return std::string_view("=(^+-*/&").find(c) != npos; }

// The two characters ending at j close a dotted operator (.OR. .AND. .EQ. .GT. ...).
bool ends_dotted_operator(std::string_view text, std::size_t j) {
  return text[j] == '.' && j > 0 && std::string_view("RDEQT").find(text[j - 1]) != npos;
}

// The indices of an INDX( reference completed to three, each empty one made 0.
std::string complete_indices(std::string idx) {
  if (idx.find('&') == npos) idx += "&0&0";
  if (idx.empty() || idx[0] == '&') idx.insert(0, "0");
  if (std::count(idx.begin(), idx.end(), '&') < 2) idx += "&0";
  const std::size_t second = idx.find('&');
  if (second + 1 >= idx.size() || idx[second + 1] == '&') idx.insert(second + 1, "0");
  const std::size_t third = idx.find('&', second + 1);
  if (third + 1 >= idx.size() || idx[third + 1] == '&') idx.insert(third + 1, "0");
  return idx;
}

}  // namespace

void INDXFN(std::string& text) {
  std::size_t b = text.find('[');
  while (b != npos) {
    const std::size_t first = !text.empty() && text[0] == '=' ? 1 : 0;
    std::size_t a = first;
    for (std::size_t j = b; j-- > 0;) {
      if (ends_operand_search(text[j]) || ends_dotted_operator(text, j)) {
        a = j + 1;
        break;
      }
    }
    a = std::max(a, first);
    text.insert(a, "INDX(");
    b += 5;
    text[b] = '&';
    std::size_t after = b + 1;
    const std::size_t close = text.find(']', b);
    if (close != npos) {
      text[close] = ')';
      const std::string idx = complete_indices(text.substr(b + 1, close - b - 1));
      text.replace(b + 1, close - b - 1, idx);
      after = b + 1 + idx.size() + 1;
    }
    check_statement_length(text);
    b = after < text.size() ? text.find('[', after) : npos;
  }
}

}  // namespace braxo
