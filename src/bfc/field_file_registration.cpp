// A numbered field dump writes the body-fitted grid beside it (GRIDSV). Given to the dump
// control when the program loads.
#include "bfc/grid_files.hpp"
#include "rundata/fieldfile/field_file_hooks.hpp"

namespace braxo {
namespace {

const bool field_file_steps_registered = [] {
  field_file_hooks.save_grid = GRIDSV;
  return true;
}();

}  // namespace
}  // namespace braxo
