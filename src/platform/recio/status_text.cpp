// Names of the status codes, and the reasons of failures, for messages.
#include <cstring>

#include "platform/recio/recio.hpp"
#include "platform/recio/file_places.hpp"

namespace braxo::recio {

// Turns a status code into words for a message, either from a fixed table or, for failures that
// can come from the operating system, from the system's own error text. failure_reason falls back
// on status_text, so the two agree when no system error is recorded. The limit is spelled out by
// hand in one of the literals, and this check stops the build if the two part.
static_assert(MAX_TEXT_RECORD == 1048576, "the text of IO_RECORD_TOO_LONG names the limit");

// The result is a string literal even for a code outside the list, so it is never null and must
// not be freed.
const char* status_text(int status) {
  switch (status) {
    case IO_OK: return "success";
    case IO_END_OF_FILE: return "end of file";
    case IO_END_OF_RECORD: return "end of record";
    case IO_BAD_FORMAT: return "bad format";
    case IO_BAD_INPUT: return "bad input value";
    case IO_INPUT_OVERFLOW: return "input value out of range";
    case IO_FILE_NOT_FOUND: return "file not found";
    case IO_FILE_EXISTS: return "file already exists";
    case IO_UNIT_NOT_OPEN: return "unit not open";
    case IO_RECORD_NOT_WRITTEN: return "record not written";
    case IO_RECORD_OVERFLOW: return "record too long";
    case IO_WRONG_ACCESS: return "transfer not allowed on this unit";
    case IO_ITEM_MISMATCH: return "edit descriptor does not suit the item";
    case IO_BAD_ARGUMENT: return "invalid argument";
    case IO_SYSTEM_ERROR: return "system error";
    case IO_BAD_RECORD: return "corrupted record";
    case IO_RECORD_TOO_LONG: return "a line longer than 1048576 characters";
    case IO_SYMBOLIC_LINK: return "a symbolic link, which is neither followed nor removed";
    default: return "unknown status";
  }
}

std::string failure_reason(int status) {
  const bool from_system = status == IO_FILE_NOT_FOUND || status == IO_FILE_EXISTS ||
                           status == IO_SYSTEM_ERROR;
  // An error number of 0 would make strerror describe a success. The text is copied into the
  // returned string at once, because a later strerror call may overwrite its buffer.
  if (from_system && last_system_error() != 0) return std::strerror(last_system_error());
  return status_text(status);
}

}  // namespace braxo::recio
