// Stand-in for PRN until the trace and print family has it: the store's title line and table
// through PRSLBT.
#include "control/diag/print_store.hpp"

#include "control/diag/diagnostic_prints.hpp"
#include "control/run_state.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

void PRN(std::string_view title, int32_t n) {
  NAMFUN = "PRN";
  PRSLBT(L0F(n), title);
}

}  // namespace braxo
