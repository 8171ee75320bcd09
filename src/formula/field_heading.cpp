// Stand-in for the printed-field heading of the formula language until the formula statements
// are built: no formula statement is stored, so no heading is written.
#include "formula/field_heading.hpp"

namespace braxo {

void FLDPRT(int32_t& /*n*/, bool /*whole_field*/) {}

}  // namespace braxo
