// Lines for the result file of the NOx model.
#include "models/chemistry/nox/result_file.hpp"

#include "control/env/file_references.hpp"

namespace braxo {
namespace {

int32_t open_result_unit() {
  const int32_t unit = reference_unit(RESULT_REF);
  return unit > 0 && recio::unit_is_open(unit) ? unit : 0;
}

}  // namespace

void result_file_list(recio::OutList items) {
  if (const int32_t unit = open_result_unit(); unit > 0) recio::write_list(unit, items);
}

void result_file_formatted(std::string_view format, recio::OutList items) {
  if (const int32_t unit = open_result_unit(); unit > 0) recio::write_formatted(unit, format, items);
}

}  // namespace braxo
