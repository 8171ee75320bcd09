#include "rundata/fieldfile/field_file_errors.hpp"

#include <string>
#include <string_view>

#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

void report(std::string_view what, int32_t unit, int status) {
  WRTX40(what);
  const std::string file = recio::unit_file(unit);
  WRTX80(" " + (file.empty() ? "on unit " + std::to_string(unit) : file));
  WRTX80(std::string(" ") + recio::status_text(status));
  BRXOUT(1);
}

}  // namespace

void field_file_write_failed(int32_t unit, int status) {
  report("Error in writing to the file", unit, status);
}

void field_file_read_failed(int32_t unit, int status) {
  report("Error in reading the file", unit, status);
}

bool field_file_flushed(int32_t unit) {
  const int status = recio::flush_unit(unit);
  if (status == recio::IO_OK) return true;
  field_file_write_failed(unit, status);
  return false;
}

void field_file_open_failed(std::string_view file, int status) {
  WRTX40("Unable to open the file");
  WRTX80(" " + std::string(file));
  WRTX80(std::string(" ") + recio::status_text(status));
  BRXOUT(1);
}

bool block_in_f(int64_t l0, int64_t n) {
  if (l0 >= 0 && n >= 0 && l0 + n <= NFDIM) return true;
  WRTX40("Store outside the work array F:");
  WRTX80(recio::format_text("(1X,A,I12,A,I12)", {"location", static_cast<long long>(l0), ", words",
                                                 static_cast<long long>(n)}));
  BRXOUT(1);
  return false;
}

}  // namespace braxo
