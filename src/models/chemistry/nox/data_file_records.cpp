// Records of the NOx data file: reading, fields, echo and rejection.
#include "models/chemistry/nox/data_file_records.hpp"

#include <cmath>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"

namespace braxo::nox_file {
namespace {

// Every real read is finite: a NaN or an infinity in the tables would pass into every cell.
bool finite_reals(recio::InList items) {
  for (const recio::InItem& item : items) {
    const auto* f = static_cast<const float*>(item.data());
    if (item.kind() == recio::InItem::Kind::Real32 ||
        item.kind() == recio::InItem::Kind::Real32Array) {
      for (size_t i = 0; i < item.count(); ++i)
        if (!std::isfinite(f[i])) return false;
    }
  }
  return true;
}

}  // namespace

bool reject(std::string_view reason) {
  WRTX40("ERROR IN NOX DATA FILE CH4DAT IN GXCRK0");
  const std::string path = recio::unit_file(file.in);
  if (!path.empty()) WRTX80(" file " + path);
  WRTX80(" section " + std::string(file.section) + ", record " + std::to_string(file.record) + ":");
  WRTX80(" " + std::string(reason));
  error_stop(1);
}

bool next_record(std::string& text, std::string_view what) {
  const int status = recio::read_line(file.in, text);
  ++file.record;
  if (status == recio::IO_END_OF_FILE)
    return reject("end of file where " + std::string(what) + " should be");
  if (status != recio::IO_OK) return reject(recio::status_text(status));
  // The file is searched for its sections: one that is no text would be searched for ever.
  if (const size_t column = recio::non_text_column(text); column > 0)
    return reject("a byte that is no character, in column " + std::to_string(column));
  if (text.size() < RECORD_LENGTH) text.resize(RECORD_LENGTH, ' ');
  return true;
}

bool read_fields(const std::string& text, std::string_view format, recio::InList items,
                 std::string_view fields) {
  if (recio::read_internal_as_written(text, format, items) != recio::IO_OK)
    return reject("unreadable " + std::string(fields));
  if (!finite_reals(items)) return reject(std::string(fields) + " not a finite number");
  return true;
}

void echo(std::string_view format, recio::OutList items) {
  if (file.out == LUPRT) {
    print_formatted(format, items);
  } else {
    recio::write_formatted(file.out, format, items);
  }
}

}  // namespace braxo::nox_file
