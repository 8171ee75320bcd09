// The slab table PRSLAB, which the titled slab prints of util print under their title line: given
// to them when the program loads.
#include "util/messages/diagnostic_prints.hpp"

namespace braxo {
namespace {

const bool slab_table_registered = [] {
  slab_table_print = PRSLAB;
  return true;
}();

}  // namespace
}  // namespace braxo
