// The header check and item refusals of the chemistry link files.
#include "chemlib/kinetics/link_file_checks.hpp"

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::link_files {

// The list order is the record's field order: version, precision tag, error flag. A failed read
// does not stop here; the status goes back to the caller, who has to test it.
int read_header(int32_t unit, Header& header) {
  return recio::read_unformatted(unit, {header.VERS, header.PREC, header.KERR});
}

void check_header(int32_t LOUT, const Header& header, std::span<const std::string_view> accepted,
                  const HeaderTexts& texts) {
  // An accepted version is blank-padded to 16 characters before the whole-string comparison, so a
  // mere prefix of the file's version word does not match. An empty list accepts nothing.
  bool version_ok = false;
  for (std::string_view version : accepted) {
    std::string padded(version);
    padded.resize(HEADER_WORD, ' ');
    version_ok = version_ok || header.VERS == padded;
  }
  // The tag may hold the four letters anywhere, in upper case: "DOUBLE" passes, "SINGLE" does not.
  const bool precision_ok = header.PREC.find("DOUB") != std::string::npos;
  if (!header.KERR && version_ok && precision_ok) return;
  if (header.KERR) {
    recio::write_line(LOUT, "");
    recio::write_line(LOUT, texts.flag_first);
    recio::write_line(LOUT, texts.flag_second);
  }
  if (!version_ok) {
    recio::write_line(LOUT, "");
    recio::write_line(LOUT, texts.version);
  }
  if (!precision_ok) {
    recio::write_line(LOUT, "");
    recio::write_line(LOUT, texts.precision);
  }
  // Reached with at least one fault, after each one found has been reported, so a single run shows
  // them together.
  immediate_stop();
}

void refuse_item(int32_t LOUT, std::string_view file, int record, const ItemFault& fault) {
  recio::write_line(LOUT, " Error in " + std::string(file) + " record " + std::to_string(record) +
                              ", " + fault.item + " = " + std::to_string(fault.value) + ": " +
                              fault.need);
  immediate_stop();
}

std::string range_text(int64_t low, int64_t high) {
  return "must be " + std::to_string(low) + " to " + std::to_string(high);
}

void stop_listed(int32_t LOUT, std::string_view text) {
  recio::write_list(LOUT, {text});
  immediate_stop();
}

}  // namespace braxo::link_files
