// PRINDX (stand-in, see the header).
#include "control/env/index_print.hpp"

#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// The words of a block with their names, five name/value pairs a line.
void print_block(std::string_view block, const int32_t* words, int count) {
  for (int first = 1; first <= count; first += 5) {
    std::vector<recio::OutItem> items;
    for (int k = first; k < first + 5 && k <= count; ++k) {
      items.emplace_back(word_name(block, k));
      items.emplace_back(words[k]);
    }
    WRLINE(recio::format_text("(' ',5(A6,I7,1X))", items));
  }
}

}  // namespace

int PRINDX(int32_t idx) {
  if (idx != 0) return 0;
  WRNI4("KXFR", XFRAC, "KYFR", YFRAC, "KZFR", ZFRAC, "KTFR", TFRAC);
  WRLINE("  GENI COMMON SETTINGS *********");
  print_block("ISTATE", ISTATE, NSTATE);
  print_block("KPTR", KPTR, NKPTR);
  return 0;
}

}  // namespace braxo
