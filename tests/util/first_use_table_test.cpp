#include "util/first_use_table.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "util/word_types.hpp"

namespace braxo {
namespace {

// A table as large as the named data many times over, at namespace scope like the system's.
FirstUseTable<FixedText<80>, 100000> big_table;

// Pages of [begin, end) that are resident.
int resident_pages(const void* begin, const void* end) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
  const uintptr_t to = reinterpret_cast<uintptr_t>(end) / page * page;
  if (to <= from) return 0;
  std::vector<unsigned char> v((to - from) / page);
  if (mincore(reinterpret_cast<void*>(from), to - from, v.data()) != 0) return -1;
  int n = 0;
  for (unsigned char c : v) n += c & 1;
  return n;
}

TEST(FirstUseTable, EntriesAreBlankAtFirstUseAndStayWhereTheyAre) {
  FirstUseTable<Text8, 50> t;
  EXPECT_EQ(t[3].view(), "        ");
  t[3] = "LID";
  Text8& third = t[3];
  EXPECT_EQ(t[49].view(), "        ");  // makes every entry up to the last
  EXPECT_EQ(&t[3], &third);
  EXPECT_EQ(t[3].view(), "LID     ");
  // A run of entries from a pointer is the same entries, made as far as the run reaches.
  FixedText<8>* run = t.entries(2, 3);
  EXPECT_EQ(run, &t[2]);
  EXPECT_EQ(run[1].view(), "LID     ");
  EXPECT_EQ(run[2].view(), "        ");
  int count = 0;
  for (const Text8& e : t) count += e.is_blank() ? 1 : 0;
  EXPECT_EQ(count, 49);

  t.reset();
  EXPECT_EQ(t[3].view(), "        ");
  EXPECT_EQ(&t[3], &third);
}

TEST(FirstUseTable, ALargeTableTakesMemoryOnlyForTheEntriesReached) {
  big_table[1] = "SET       ITEM";
  big_table[20] = "OTHER";
  EXPECT_EQ(big_table[1].trimmed(), "SET       ITEM");
  const char* base = big_table.entries(0, 1)->c;
  const char* end = base + big_table.size() * sizeof(FixedText<80>);
  // The first pages hold the entries reached; nothing beyond them was written (the first 4 MiB
  // are left out, which a system that backs memory by huge pages may fill at the first write).
  const int resident = resident_pages(base + (4 << 20), end);
  ASSERT_GE(resident, 0);
  EXPECT_EQ(resident, 0);
}

}  // namespace
}  // namespace braxo
