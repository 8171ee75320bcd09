// What the loaders of the chemistry link files (kinetics, transport) share: the header record
// and its check, and the refusal of a count or index that the tables cannot hold.
//
// Both files start with the same record: version (16 characters), precision tag (16 characters)
// and the writing program's error flag. Every refusal writes its lines on the output unit and
// stops the program at once (`immediate_stop`).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace braxo::link_files {

inline constexpr size_t HEADER_WORD = 16;

struct Header {
  std::string VERS = std::string(HEADER_WORD, ' ');
  std::string PREC = std::string(HEADER_WORD, ' ');
  bool KERR = false;
};

// Reads the header record from the unit; the recio status.
int read_header(int32_t unit, Header& header);

// The messages of a refused header, each group after a blank line: the error flag's two lines,
// the version's line, the precision's line.
struct HeaderTexts {
  std::string_view flag_first, flag_second, version, precision;
};

// Takes the header when its error flag is clear, its version equals one of `accepted` over all
// 16 characters (blank-padded) and its precision tag holds "DOUB"; otherwise writes the message
// of each fault, in that order, and stops.
void check_header(int32_t LOUT, const Header& header, std::span<const std::string_view> accepted,
                  const HeaderTexts& texts);

// A value of the file that the tables cannot hold: "record r, item = value: need".
struct ItemFault {
  std::string item;
  int64_t value;
  std::string need;
};

// " Error in <file> record <r>, <item> = <value>: <need>", then the stop.
[[noreturn]] void refuse_item(int32_t LOUT, std::string_view file, int record,
                              const ItemFault& fault);

// "must be <low> to <high>".
std::string range_text(int64_t low, int64_t high);

// A list-directed line, then the stop: the loaders' read failures.
[[noreturn]] void stop_listed(int32_t LOUT, std::string_view text);

}  // namespace braxo::link_files
