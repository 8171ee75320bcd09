// Whether a name is a property formula of the named data, which the property set-up of the
// storage layout asks of the settings: given to it when the program loads.
#include "formula/named_data_readers.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

const bool layout_steps_registered = [] {
  layout_hooks.is_property_formula = ISPRFO;
  return true;
}();

}  // namespace
}  // namespace braxo
