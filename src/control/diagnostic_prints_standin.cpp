// Stand-in for the titled slab print-outs until the diagnostic print family is built: the title
// line is written; the table of the slab's values (PRSLAB) is not.
#include "control/diagnostic_prints.hpp"

#include <string>

#include "util/messages/messages.hpp"

namespace braxo {

int PRSLBT(int32_t /*l0*/, std::string_view title) {
  std::string name(title.substr(0, std::min<size_t>(4, title.size())));
  name.resize(4, ' ');
  WRNI1(name + "    ", -999);
  return 0;
}

int PRSLB0(int32_t l0, std::string_view title) { return l0 != 0 ? PRSLBT(l0, title) : 0; }

int PRSLB2(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2) {
  PRSLBT(l1, t1);
  return PRSLBT(l2, t2);
}

int PRSLB3(int32_t l1, std::string_view t1, int32_t l2, std::string_view t2, int32_t l3,
           std::string_view t3) {
  PRSLB2(l1, t1, l2, t2);
  return PRSLBT(l3, t3);
}

}  // namespace braxo
