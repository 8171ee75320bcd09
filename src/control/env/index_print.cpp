// PRINDX (stand-in, see the header).
#include "control/env/index_print.hpp"

#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// The words of a block with their names, five name/value pairs a line.
void print_block(std::string_view block, const int32_t* words, int count) {
  for (int first = 1; first <= count; first += 5) {
    std::string line = " ";
    for (int k = first; k < first + 5 && k <= count; ++k) {
      line += recio::format_text("(A6,I7,1X)", {word_name(block, k), words[k]});
    }
    WRLINE(line);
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
