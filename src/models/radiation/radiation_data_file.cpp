// RADI.DAT: opening, the layout G count, the rows of a matrix, and the scans of layout D.
#include "models/radiation/radiation_data_file.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "util/messages/stop.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr std::string_view RADI_FILE = "RADI.DAT";
constexpr int32_t VALUES_PER_RECORD = 5;
constexpr int32_t FIELD = 13;

// Records read since the file was opened or rewound: the number of the record last read.
int32_t record = 0;
const PerRun per_run{with_fields, record};

[[gnu::cold, noreturn]] void read_error(std::string_view reason) {
  WRTX40("Error in reading the file RADI.DAT");
  WRTX80(" record " + std::to_string(record) + ": " + std::string(reason));
  error_stop(1);
}

// The next record as text; false at the end of the file (end_allowed) or after a reported error.
bool next_record(std::string& text, bool end_allowed, std::string_view what) {
  const int status = recio::read_line(RADI_UNIT, text);
  if (status == recio::IO_OK) {
    ++record;
    return true;
  }
  if (status == recio::IO_END_OF_FILE) {
    if (!end_allowed) {
      ++record;
      read_error("end of file where " + std::string(what) + " should be");
    }
    return false;
  }
  ++record;
  read_error(recio::status_text(status));
}

// The first six characters, blank-padded, as an (A6) read gives them.
std::string first_six(const std::string& text) {
  std::string s = text.substr(0, 6);
  s.resize(6, ' ');
  return s;
}
bool count_header(const std::string& s) { return s.substr(1, 5) == "GVIEW"; }
bool block_header(const std::string& s) { return s.substr(4, 2) == "GV"; }
bool matrix_header(const std::string& s) { return s.substr(1, 5) == "Radia"; }

// A count in free format from the next record.
int32_t read_count_record() {
  std::string text;
  if (!next_record(text, false, "the zone count")) return 0;
  int32_t n = 0;
  if (recio::read_list_internal(text, {n}) != recio::IO_OK) {
    read_error("the zone count is not an integer");
  }
  if (n < 0) read_error("the zone count is negative");
  return n;
}

// The values of one record of a row: every field present, a number, finite.
bool read_row_record(float* values, int32_t count) {
  std::string text;
  if (!next_record(text, false, "a row of values")) return false;
  if (static_cast<int32_t>(text.size()) < FIELD * count) {
    read_error("the row is short of values");
  }
  for (int32_t k = 0; k < count; ++k) {
    if (text.substr(static_cast<size_t>(FIELD * k), FIELD).find_first_not_of(' ') ==
        std::string::npos) {
      read_error("the row is short of values");
    }
  }
  const int status = recio::read_internal_as_written(
      text, "(5(1PE13.6))", {std::span<float>(values, static_cast<size_t>(count))});
  if (status != recio::IO_OK) {
    read_error("a value is not a number");
  }
  for (int32_t k = 0; k < count; ++k) {
    if (!std::isfinite(values[k])) {
      read_error("a value is not a finite number");
    }
  }
  return true;
}

}  // namespace

bool open_radiation_data_file() {
  record = 0;
  if (!sys::file_exists(RADI_FILE)) return false;
  recio::OpenOptions options;
  options.file = std::string(RADI_FILE);
  options.status = recio::FileStatus::Old;
  const int status = recio::open_unit(RADI_UNIT, options);
  if (status != recio::IO_OK) {
    field_file_open_failed(RADI_FILE, status);
  }
  return true;
}

void close_radiation_data_file() { recio::close_unit(RADI_UNIT); }

int32_t read_layout_g_count() {
  std::string text;
  if (!next_record(text, false, "the title record")) return 0;
  if (!next_record(text, false, "the zone count")) return 0;
  int32_t n = 0;
  if (recio::read_internal(text, "(I3)", {n}) != recio::IO_OK) {
    read_error("the zone count is not an integer");
  }
  if (n < 0) read_error("the zone count is negative");
  return n;
}

void read_matrix_rows(float* store, int32_t nzone, int32_t column_step, bool matrix) {
  bool negatives_allowed = false;
  float values[VALUES_PER_RECORD];
  for (int32_t i = 1; i <= nzone; ++i) {
    for (int32_t j0 = 1; j0 <= nzone; j0 += VALUES_PER_RECORD) {
      const int32_t count = std::min(VALUES_PER_RECORD, nzone - j0 + 1);
      if (!read_row_record(values, count)) return;
      // The first value of a matrix tells its form: a Gebhart matrix has a negative diagonal.
      if (matrix && i == 1 && j0 == 1) negatives_allowed = values[0] < 0.0f;
      for (int32_t k = 0; k < count; ++k) {
        if (values[k] < 0.0f && !negatives_allowed) {
          read_error(matrix ? "a negative entry in an exchange-coefficient matrix"
                            : "a negative view factor");
        }
        store[(i - 1) + int64_t{j0 - 1 + k} * column_step] = values[k];
      }
    }
  }
}

bool scan_layout_d(int32_t& nzone) {
  nzone = 0;
  bool counted = false;
  std::string text;
  while (next_record(text, true, "")) {
    const std::string s = first_six(text);
    if (count_header(s)) {
      nzone = read_count_record();
      counted = true;
    } else if (matrix_header(s)) {
      return true;
    }
  }
  if (!counted) return false;
  // View factors: back to just after the count record.
  recio::rewind_unit(RADI_UNIT);
  record = 0;
  while (next_record(text, false, "the count header")) {
    if (count_header(first_six(text))) break;
  }
  read_count_record();
  return false;
}

int32_t read_view_factor_blocks(int32_t nzone) {
  if (nzone > JPTHMX) {
    read_error("more zones than the view-factor store holds (" + std::to_string(JPTHMX) + ")");
  }
  int32_t m = 1;
  std::string text;
  while (next_record(text, true, "")) {
    if (!block_header(first_six(text))) continue;
    if (m > JLMX) {
      read_error("more bands than the view-factor store holds (" + std::to_string(JLMX) + ")");
    }
    read_matrix_rows(&GVIEW(1, 1, m), nzone, JPTHMX, false);
    ++m;
  }
  return m - 1;
}

}  // namespace braxo
