// Q1 line and block readers.
#include "rundata/input/q1_readers.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include "util/files/file_opening.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/file_references.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {

namespace {

constexpr int KEY_LENGTH = 20;

// A key as the lines are compared with it: at most 20 characters, upper-cased.
FixedText<KEY_LENGTH> key_field(std::string_view key) {
  FixedText<KEY_LENGTH> field(key);
  UPCASE(std::span<char>(field.c, KEY_LENGTH), LENTRM(field.view()));
  return field;
}

// The file as the open named it; a long path gives way to its last component.
std::string shown(const std::string& path) {
  return path.size() > 40 ? std::filesystem::path(path).filename().string() : path;
}

std::string block_key(std::string_view block, std::string_view suffix) {
  return std::string(FixedText<4>(block).view()) + std::string(suffix);
}

// The block's setting line: runs `take` on the first line of the first block `block` whose
// first word is `name`; Q1 is closed afterwards whatever was found.
template <typename Take>
void read_block_setting(std::string_view block, Take take) {
  if (!Q1ISBG(block_key(block, "BEGIN"))) return;
  const std::string end_key = block_key(block, "END");
  while (!Q1ISEN(end_key)) {
    if (take()) {
      CLOSIF(Q1_REFERENCE);
      return;
    }
  }
}

}  // namespace

void Q1FIND(std::string_view key, int32_t& status) {
  status = -1;
  OPENF(Q1_REFERENCE, status);
  if (status != 0) return;
  q1_line_number = 0;
  const FixedText<KEY_LENGTH> wanted = key_field(key);
  do {
    Q1LINE(" ", status);
  } while (status == 0 && !WRDEQ(1, wanted.view()));
  if (status != 0) CLOSIF(Q1_REFERENCE);
}

void Q1LINE(std::string_view stop_key, int32_t& status) {
  status = 0;
  const FixedText<KEY_LENGTH> stop = key_field(stop_key);
  const int32_t unit = FREFTB[Q1_REFERENCE].LU;
  std::string text;
  do {
    if (recio::read_line(unit, text) != recio::IO_OK) {
      status = 1;
      CLOSIF(Q1_REFERENCE);
      return;
    }
    ++q1_line_number;
    // Q1 is searched for its keys and blocks: one that is no text (a device in its place) would
    // be searched for ever.
    if (const size_t column = recio::non_text_column(text); column > 0) {
      begin_stop_message();  // the stop shows this line on the screen
      WRTX80(q1_place(": a byte that is no character, in column " + std::to_string(column) + "."));
      CLOSIF(Q1_REFERENCE);
      error_stop(1);
    }
    text.resize(Q1_LINE_LENGTH, ' ');
  } while (LENTRM(text) == 0);

  q1_line = text;
  UPCASE(text, Q1_LINE_LENGTH);
  SPLT20(text, Q1_LINE_LENGTH);
  if (WRDEQ(1, stop.view())) {
    status = 1;
    CLOSIF(Q1_REFERENCE);
  }
}

bool Q1ISBG(std::string_view key) {
  int32_t status = 0;
  Q1FIND(key, status);
  return status == 0;
}

bool Q1ISEN(std::string_view stop_key) {
  int32_t status = 0;
  Q1LINE(stop_key, status);
  return status != 0;
}

void Q1BLKL(std::string_view block, std::string_view name, bool& value) {
  read_block_setting(block, [&] { return Q1VALL(1, name, value); });
}

void Q1BLKL(std::string_view block, std::string_view name, Logical& value) {
  bool v = value;
  Q1BLKL(block, name, v);
  value = v;
}

void Q1BLKI(std::string_view block, std::string_view name, int32_t& value) {
  read_block_setting(block, [&] {
    if (!Q1VALI(1, name, value)) return false;
    if (WRDERR() != 0) stop_on_q1_value(1, name);
    return true;
  });
}

void Q1BLKR(std::string_view block, std::string_view name, float& value) {
  read_block_setting(block, [&] {
    if (!Q1VALR(1, name, value)) return false;
    if (WRDERR() != 0) stop_on_q1_value(1, name);
    return true;
  });
}

void Q1BLKC(std::string_view block, std::string_view name, std::span<char> value) {
  read_block_setting(block, [&] { return Q1VALC(1, name, value); });
}

void Q1BLKC(std::string_view block, std::string_view name, std::string& value) {
  Q1BLKC(block, name, std::span<char>(value.data(), value.size()));
}

bool Q1VALL(int32_t i, std::string_view name, bool& value) {
  if (!WRDEQ(i, key_field(name).view())) return false;
  value = WRDEQ(i + 1, "T");
  return true;
}

bool Q1VALI(int32_t i, std::string_view name, int32_t& value) {
  if (!WRDEQ(i, key_field(name).view())) return false;
  value = WRDINT(i + 1);
  // A setting line without its value word is as unreadable as a bad value.
  if (i + 1 > WRDTAB.NCMDWD) WRDTAB.IWDERR = -1;
  return true;
}

bool Q1VALR(int32_t i, std::string_view name, float& value) {
  if (!WRDEQ(i, key_field(name).view())) return false;
  value = WRDREA(i + 1);
  return true;
}

bool Q1VALC(int32_t i, std::string_view name, std::span<char> value) {
  if (!WRDEQ(i, key_field(name).view())) return false;
  const std::string_view word =
      i + 1 >= 1 && i + 1 <= MAX_LINE_WORDS ? WRDTAB.CMDWRD[i + 1].view() : std::string_view();
  std::fill(value.begin(), value.end(), ' ');
  std::copy_n(word.begin(), std::min(word.size(), value.size()), value.begin());
  return true;
}

Q1Block look_for_q1_block(std::string_view block) {
  int32_t status = -1;  // a quiet open: the model reports what is absent
  OPENF(Q1_REFERENCE, status);
  if (status != 0) return Q1Block::no_q1;
  CLOSIF(Q1_REFERENCE);
  if (!Q1ISBG(block_key(block, "BEGIN"))) return Q1Block::no_block;
  CLOSIF(Q1_REFERENCE);
  return Q1Block::found;
}

void report_missing_q1_block(std::string_view model, std::string_view block, Q1Block state) {
  if (state == Q1Block::found) return;
  begin_stop_message();  // the stop that follows shows these lines, not what came before
  const std::string name(FixedText<4>(block).trimmed());
  WRTX80(" " + std::string(model) + " takes its settings from the block " + name + " of Q1 (" +
         name + "BEGIN ... " + name + "END),");
  if (state == Q1Block::no_q1) {
    const FailedOpen& open = last_failed_open();
    WRTX80(" and Q1 cannot be read: file " + shown(open.path) + ": " + open.reason + ".");
  } else {
    WRTX80(" and Q1 (file " + shown(FNDFIL(REFNAM(Q1_REFERENCE).view())) + ") has no line " + name +
           "BEGIN.");
  }
}

bool q1_block_found(std::string_view model, std::string_view block) {
  const Q1Block state = look_for_q1_block(block);
  report_missing_q1_block(model, block, state);
  return state == Q1Block::found;
}

std::string q1_place(std::string_view what) {
  const std::string file = FNDFIL(REFNAM(Q1_REFERENCE).view());
  const std::string at = ", line " + std::to_string(q1_line_number) + std::string(what);
  // The whole path where the line has room for it, else the file's last component.
  std::string line = " File " + file + at;
  if (line.size() > 80) line = " File " + std::filesystem::path(file).filename().string() + at;
  return line;
}

std::string q1_value_not_read(int32_t i, std::string_view name) {
  const std::string_view word = i + 1 >= 1 && i + 1 <= WRDTAB.NCMDWD
                                    ? WRDTAB.CMDWRD[i + 1].trimmed()
                                    : std::string_view("(none)");
  return q1_place(": value " + std::string(word) + " of " +
                  std::string(key_field(name).trimmed()) + " not read.");
}

void stop_on_q1_value(int32_t i, std::string_view name) {
  begin_stop_message();  // the stop shows this line on the screen
  WRTX80(q1_value_not_read(i, name));
  CLOSIF(Q1_REFERENCE);
  error_stop(1);
}

}  // namespace braxo
