// The slab tables under a title line (PRSLB0, PRSLBT and the runs of two to four): the title as a
// name line, then the table of PRSLAB, which the diagnostic print-outs above give when the
// program loads (util reaches no layer above it).
#include <algorithm>
#include <string>

#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void PRSLB0(int32_t l0, std::string_view title) {
  if (l0 != 0) PRSLBT(l0, title);
}

void PRSLBT(int32_t l0, std::string_view title) {
  std::string name(title.substr(0, std::min<std::size_t>(title.size(), 4)));
  name.resize(4, ' ');
  WRNI1(name + "    ", -999);
  if (slab_table_print != nullptr) slab_table_print(l0);
}

void PRSLB2(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2) {
  PRSLBT(l1, t1);
  PRSLBT(l2, t2);
}

void PRSLB3(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2, int32_t l3,
            std::string_view t3) {
  PRSLB2(l1, t1, l2, t2);
  PRSLBT(l3, t3);
}

void PRSLB4(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2, int32_t l3,
            std::string_view t3, int32_t l4, std::string_view t4) {
  PRSLB2(l1, t1, l2, t2);
  PRSLB2(l3, t3, l4, t4);
}

}  // namespace braxo
