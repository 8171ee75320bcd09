// The run-data document: docs/run-data.md made from the code's own tables, so that it cannot
// drift from what the reader reads. The records come from the table below, whose formats are the
// reader's (brxdat_format) and whose value counts the case kit's writer checks; the named
// settings from the one name table (named_words.def) with the value of the kit's new run; the
// per-variable arrays with the reader's defaults; meanings and units from the hand-kept
// meanings.tsv. The prose around the tables is the template run-data.md.in.
//
//   build/release/tools/run-data-doc/run-data-doc > docs/run-data.md
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "support/brxdat_writer.hpp"

namespace braxo::run_data_doc {

// One record of a run: a group of values that starts on a fresh line and fills whole lines of
// its format.
struct RecordSpec {
  const char* number;    // "1", "27"
  const char* contents;  // what the values are
  std::string_view format;
  int per_line;          // values a line
  const char* count;     // how many values, in the file's own words
  const char* when;      // the condition under which the record is there
  // Values the record holds in a given run; -1 when the run has no such record.
  std::function<int(const testing_support::WrittenRun&)> values;
};

std::span<const RecordSpec> run_data_records();

// Lines a record of `values` values takes (an empty record still takes one line).
int record_lines(const RecordSpec& record, int values);

struct Meaning {
  std::string units;
  std::string text;
};
// NAME -> meaning, from the tab-separated text of meanings.tsv (lines starting "#" are comments).
std::map<std::string, Meaning> parse_meanings(std::string_view text);

// The blocks whose every named word must have a meaning.
std::span<const std::string_view> blocks_with_every_meaning();

// The document: the template with its @RECORDS@, @VARIABLES@ and @SETTINGS@ lines replaced.
std::string run_data_document(std::string_view template_text, std::string_view meanings_text);

}  // namespace braxo::run_data_doc
