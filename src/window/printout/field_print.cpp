// Stand-in for the print datum of the field print-out control until that control is built: every
// variable is marked by material with the solid threshold SOLPRP unchanged, which is kept in the
// saved copy as the control does.
#include "window/printout/field_print.hpp"

#include "rundata/input/materials_table.hpp"

namespace braxo {

void PRDATM(int32_t /*n*/) {
  print_mark_flag = true;
  saved_solid_threshold = SOLPRP;
}

}  // namespace braxo
