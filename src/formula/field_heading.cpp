// FLDPRT: the heading line of a printed field, from the variable's first LONGNAME statement, and
// the statement's formula evaluated into the variable when its text begins with "=".
#include "formula/field_heading.hpp"

#include <string>

#include "formula/compiled_records.hpp"
#include "formula/evaluator.hpp"
#include "formula/named_data_readers.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {
namespace {

constexpr std::size_t HEADING_LENGTH = 80;
constexpr std::string_view PATCH_OPTION = "!PATCH=";

// The header of the first LONGNAME statement of variable n in list order; 0 when none.
int32_t longname_statement(int32_t n) {
  int32_t h = L0FRST;
  for (int32_t k = 0; k < NFORMS && h > 0; ++k) {
    if (header_word(h, HW_KIND) == KIND_LONGNAME && header_word(h, HW_TARGET) == n) return h;
    h = header_word(h, HW_NEXT);
  }
  return 0;
}

}  // namespace

void FLDPRT(int32_t& n, bool whole_field) {
  const int32_t variable = n;
  if (variable < 1 || variable > MAX_NPHI) return;
  std::string heading = "Field Values of " + NAME[variable].str();
  const int32_t h = longname_statement(variable);
  std::string text;
  if (h > 0) {
    int32_t entry = header_word(h, HW_ENTRY);
    FNDQ1L("*", "*", entry, text);
    const std::string_view t =
        std::string_view(text).substr(0, static_cast<std::size_t>(std::max(LENTRM(text), 0)));
    const std::size_t p = t.find(PATCH_OPTION);
    heading += ": ";
    if (p == std::string_view::npos) {
      heading += t;
    } else {
      heading += std::string(t.substr(0, p)) + " " + std::string(PATCH_OPTION) + " " +
                 std::string(t.substr(p + PATCH_OPTION.size()));
    }
  }
  if (heading.size() > HEADING_LENGTH) heading.resize(HEADING_LENGTH);
  WRBLNK();
  list_line_to_print_unit({trim_right(heading)});

  if (h > 0 && !text.empty() && text[0] == '=') {
    const ScopedWord<int32_t> statement(L0FCUR, h);
    const ScopedWord<int32_t> target(TGVAR, variable);
    if (whole_field) {
      const int32_t iz0 = IZ;
      const ScopedWord<int32_t> keep_iz(IZ);
      for (int32_t k = 1; k <= NZ; ++k) {
        IZ = k;
        QFORM(-variable, iz0 - k, false);
      }
    } else {
      QFORM(-variable, 0, false);
    }
  }
  n = variable;
}

}  // namespace braxo
