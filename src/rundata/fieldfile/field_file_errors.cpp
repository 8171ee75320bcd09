// The stops on failures of the field, grid and scratch files, each naming the file.
#include "rundata/fieldfile/field_file_errors.hpp"

#include <string>
#include <string_view>

#include "util/messages/stop.hpp"
#include "platform/recio/file_places.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"

namespace braxo {

namespace {

// The message lines of a failed transfer: what failed, the file, the system's reason.
void report(std::string_view what, std::string_view file, std::string_view reason) {
  WRTX40(what);
  WRTX80(" " + std::string(file));
  WRTX80(" " + std::string(reason));
}

std::string file_of(int32_t unit) {
  const std::string file = recio::unit_file(unit);
  return file.empty() ? "on unit " + std::to_string(unit) : file;
}

}  // namespace

void field_file_write_failed(int32_t unit, int status) {
  const std::string reason = recio::failure_reason(status);
  const std::string file = file_of(unit);
  // The file cannot be completed: it is given up now, so that a file written whole leaves its
  // temporary nowhere and its old file as it was, and the space it took is free for the
  // messages.
  recio::close_unit(unit);
  // A write that a stop signal broke off (a pipe that nobody reads) ends the run as interrupted,
  // without the report of a failed write.
  poll_interrupt();
  report("Error in writing to the file", file, reason);
  error_stop(1);
}

void field_file_not_written(std::string_view file, int status) {
  const std::string reason = recio::failure_reason(status);
  const std::string kept = recio::kept_temporary();
  poll_interrupt();
  report("Error in writing to the file", file, reason);
  // Written whole but unable to take its name: the fields are in its temporary, which stays.
  if (!kept.empty()) {
    // Named from the working folder when it lies there.
    const std::string here = sys::current_directory() + "/";
    const bool inside = here.size() > 1 && kept.starts_with(here);
    WRTX80(" The run's fields are kept whole in");
    for (const std::string& line : message_lines(" " + (inside ? kept.substr(here.size()) : kept)))
      WRLINE(line);
  }
  error_stop(1);
}

void field_file_read_failed(int32_t unit, int status) {
  report("Error in reading the file", file_of(unit), recio::failure_reason(status));
  const std::string place = read_failure_line(unit);
  if (!place.empty()) WRTX80(place);
  error_stop(1);
}

bool field_file_flushed(int32_t unit) {
  const int status = recio::flush_unit(unit);
  if (status == recio::IO_OK) return true;
  field_file_write_failed(unit, status);
}

void field_file_open_failed(std::string_view file, int status) {
  report("Unable to open the file", file, recio::failure_reason(status));
  error_stop(1);
}

bool block_in_f(int64_t l0, int64_t n) {
  if (l0 >= 0 && n >= 0 && l0 + n <= NFDIM) return true;
  WRTX40("Store outside the work array F:");
  WRTX80(recio::format_text("(1X,A,I12,A,I12)", {"location", static_cast<long long>(l0), ", words",
                                                 static_cast<long long>(n)}));
  error_stop(1);
}

}  // namespace braxo
