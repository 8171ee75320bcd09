#include "rundata/fieldfile/field_file_errors.hpp"

#include <string>
#include <string_view>

#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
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

}  // namespace braxo
