// Prints of work-array words and of the layout blocks: PRFIDX, PRFIDS and PRINDX.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// The words F(first), F(first+step), ... up to F(last), those outside the work array left out,
// five a line.
void print_words(int64_t first, int64_t last, int64_t step) {
  std::vector<float> values;
  for (int64_t k = first; k <= last; k += step)
    if (k >= 1 && k <= NFDIM) values.push_back(F[k]);
  // The 1X stands outside the repeated group, so it shifts only the first line of values.
  print_formatted("(1X,100(1P5E12.3/))", {values});
}

void print_f_index(int32_t l0) {
  // The heading shows the offset l0 itself; the first word printed after it is F(l0+1).
  WRNI1("F INDEX ", l0);
  if (SEARCH) CHKF1(1, "CHECK   ");
}

// The words of a block with their six-character names, five pairs a line.
void print_named_block(std::string_view block, const int32_t* words, int count,
                       std::string_view spare_name = {}) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int k = 1; k <= count; ++k) {
    std::string name(word_name(block, k));
    // A word without a name takes the spare one, or six blanks when none is given; the fixed width
    // keeps the columns in line.
    if (name.empty()) name = spare_name;
    name.resize(6, ' ');
    names.push_back(std::move(name));
  }
  // One write per line: every line starts with its blank column.
  for (int first = 1; first <= count; first += 5) {
    std::vector<recio::OutItem> items;
    // The blocks are 1-based, so word 0 is not printed. With a count of 12 the lines hold words 1
    // to 5, 6 to 10, and 11 and 12.
    for (int k = first; k <= count && k < first + 5; ++k) {
      items.emplace_back(names[static_cast<std::size_t>(k - 1)]);
      items.emplace_back(words[k]);
    }
    print_formatted("(' ',5(A6,I7,1X))", items);
  }
}

}  // namespace

void PRFIDX(int32_t l0, int32_t n) {
  const TablePrintout table;
  print_f_index(l0);
  // The sums are widened to 64 bits first, so a large l0 plus n cannot overflow before print_words
  // drops the words outside the array.
  print_words(static_cast<int64_t>(l0) + 1, static_cast<int64_t>(l0) + n, 1);
}

void PRFIDS(int32_t l0, int32_t n, int32_t s) {
  const TablePrintout table;
  print_f_index(l0);
  // A step of 0 or less would keep the loop in print_words from reaching its end, so it counts as
  // 1. With l0 = 100, n = 10 and s = 4 the words are F(101), F(105) and F(109).
  print_words(static_cast<int64_t>(l0) + 1, static_cast<int64_t>(l0) + n, std::max(s, 1));
}

void PRINDX(int32_t idx) {
  const TablePrintout table;
  if (idx == 0) {
    WRNI4("KXFR", XFRAC, "KYFR", YFRAC, "KZFR", ZFRAC, "KTFR", TFRAC);
    print_record("  GENI COMMON SETTINGS *********");
    print_named_block("ISTATE", ISTATE, NSTATE);
    print_named_block("KPTR", KPTR, NKPTR);
    print_record("   IGE COMMON SETTINGS **********");
    print_named_block("IGE", IGE, NRUNST, "IGESP1");
    return;
  }
  // Guards the NAME lookup: a number outside 1..MAX_NPHI gives four blanks instead of a read past
  // the table.
  auto name_of = [](int32_t n) { return n >= 1 && n <= MAX_NPHI ? NAME[n].str() : "    "; };
  std::string line;
  // The ranges are tested in rising order, each starting just above the limit before it, and that
  // limit is subtracted to get back to the variable's number. If NPHI were 50, index 53 would be
  // the low value of variable 3.
  if (idx >= 2 && idx <= NPHI) {
    line = recio::list_text({"index is ", name_of(idx)});
  } else if (idx > NPHI && idx <= NPHI2) {
    line = recio::list_text({"index is low ", name_of(idx - NPHI)});
  } else if (idx > NPHI2 && idx <= NPHI3) {
    line = recio::list_text({"index is high ", name_of(idx - NPHI2)});
  } else if (idx > NPHI3 && idx <= NPHI4) {
    line = recio::list_text({"index is old ", name_of(idx - NPHI3)});
  } else if (idx > NPHI4 && idx <= NPHI4 + 300) {
    // Index NPHI4 + 1 is word 1 of KPTR; a word without a name shows as six blanks.
    std::string name(word_name("KPTR", idx - NPHI4));
    name.resize(6, ' ');
    line = recio::list_text({"index ", name});
  } else {
    line = recio::list_text({"index outside allowable range"});
  }
  print_record(line);
}

}  // namespace braxo
