// The lines that say where a read failed or why a file could not be opened.
#include "util/messages/read_failures.hpp"

#include <filesystem>

#include "platform/recio/recio.hpp"

namespace braxo {

namespace {

constexpr std::size_t LINE_WIDTH = 80;
constexpr std::size_t FIELD_TEXT_WIDTH = 24;  // of a field's text, the rest marked as cut

std::string last_component(std::string_view file) {
  return std::filesystem::path(std::string(file)).filename().string();
}

// What a line names besides its file: the value's name, and the columns of its field.
struct Naming {
  std::string_view value_name;
  bool columns;
};

// The line as `compose` makes it from the file's name and what it names: in full when it fits a
// message line, else with the file's last component, then without the columns (the value's name
// and text still find the field), then without the value's name, then cut.
template <typename Compose>
std::string fitting(std::string_view file, std::string_view value_name, Compose compose) {
  const std::string full(file), last = last_component(file);
  const struct {
    const std::string& file;
    Naming naming;
  } attempts[] = {{full, {value_name, true}},
                  {last, {value_name, true}},
                  {last, {value_name, false}},
                  {last, {std::string_view(), true}}};
  std::string line;
  for (const auto& a : attempts) {
    line = " " + compose(a.file, a.naming);
    if (line.size() <= LINE_WIDTH) return line;
  }
  line.resize(LINE_WIDTH);
  return line;
}

std::string quoted_field(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "\"\"";
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > FIELD_TEXT_WIDTH) return "\"" + std::string(text.substr(0, FIELD_TEXT_WIDTH)) + "...\"";
  return "\"" + std::string(text) + "\"";
}

// What became of the field's text: the file ended inside it, or it is no value.
std::string verdict(int status, std::string_view text) {
  switch (status) {
    case recio::IO_END_OF_FILE: return "the file ends in " + quoted_field(text) + ".";
    case recio::IO_INPUT_OVERFLOW: return quoted_field(text) + " is out of range.";
    default: return quoted_field(text) + " does not convert.";
  }
}

}  // namespace

std::string read_failure_line(int32_t unit, std::string_view field_name) {
  const recio::ReadFailure& f = recio::last_read_failure();
  if (f.unit == 0 || f.unit != unit) return {};
  const std::string kind = f.lines ? "line" : "record";
  // A value without a name of its own is found by its columns, or else by its number.
  const std::string value = !field_name.empty()  ? std::string(field_name)
                            : f.first_column > 0 ? std::string()
                                                 : "value " + std::to_string(f.item);
  return fitting(f.file, value, [&](const std::string& file, const Naming& naming) {
    if (f.status == recio::IO_END_OF_FILE && f.text.empty()) {
      // No field was begun: the file has no record left for the read.
      if (f.record == 0) return "File " + file + " is empty.";
      return "File " + file + " ends after " + kind + " " + std::to_string(f.record) + ".";
    }
    std::string line = "File " + file + ", " + kind + " " + std::to_string(f.record);
    // A record that could not be taken at all (too long, or the system's read failed) is the
    // reason, whichever value was to come from it.
    const bool record_failed =
        f.status == recio::IO_RECORD_TOO_LONG || f.status == recio::IO_SYSTEM_ERROR;
    if (f.item == 0 || record_failed) return line + ": " + recio::failure_reason(f.status) + ".";
    const std::string name(naming.value_name);
    if (f.first_column > 0 && naming.columns) {
      line += ", columns " + std::to_string(f.first_column) + "-" + std::to_string(f.last_column);
      if (!name.empty()) line += " (" + name + ")";
    } else if (!name.empty()) {
      line += f.first_column > 0 ? " (" + name + ")" : ", " + name;
    }
    return line + ": " + verdict(f.status, f.text);
  });
}

std::string latest_read_failure_line() { return read_failure_line(recio::last_read_failure().unit); }

std::string text_line_place(int32_t unit, std::string_view what) {
  const std::string file = recio::unit_file(unit);
  if (file.empty()) return {};
  const std::string line = std::to_string(recio::unit_record(unit));
  return fitting(file, {}, [&](const std::string& name, const Naming&) {
    return "File " + name + ", line " + line + ": " + std::string(what) + ".";
  });
}

namespace {

// "File <name>, line <line>, <columns> (<value's name>): <what>." for a place in a text file;
// `columns` is "column 7" or "columns 3-9". Nothing for a file without a name.
std::string place_in_line(std::string_view file, int64_t line, const std::string& columns,
                          std::string_view field_name, std::string_view what) {
  if (file.empty()) return {};
  return fitting(file, field_name, [&](const std::string& name, const Naming& naming) {
    std::string text = "File " + name + ", line " + std::to_string(line);
    if (naming.columns) text += ", " + columns;
    if (!naming.value_name.empty()) text += " (" + std::string(naming.value_name) + ")";
    return text + ": " + std::string(what) + ".";
  });
}

}  // namespace

std::string column_place(int32_t unit, int column, std::string_view field_name,
                         std::string_view what) {
  return place_in_line(recio::unit_file(unit), recio::unit_record(unit),
                       "column " + std::to_string(column), field_name, what);
}

std::string field_place(std::string_view file, int64_t line, int first_column, int last_column,
                        std::string_view field_name, std::string_view what) {
  return place_in_line(file, line,
                       "columns " + std::to_string(first_column) + "-" + std::to_string(last_column),
                       field_name, what);
}

std::string open_failure_line(std::string_view file, std::string_view reason) {
  return fitting(file, {}, [&](const std::string& name, const Naming&) {
    return "File " + name + " could not be opened: " + std::string(reason) + ".";
  });
}

}  // namespace braxo
