// Numeric attributes of object and plate patches, read with their faults named.
#include "objects/object_attributes.hpp"

#include <string>
#include <type_traits>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

std::string trimmed(std::string_view t) {
  const std::size_t end = t.find_last_not_of(' ');
  return std::string(t.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// mode 1 reads a real, 2 an integer; the text first, so that an entry that is present but does
// not read is told from one that is absent.
template <typename T>
bool read_attribute(int32_t ip, std::string_view set, std::string_view item, int32_t mode,
                    T& value) {
  std::string text(40, ' ');
  float r = 0.0f;
  int32_t i = 0, ierr = 0;
  bool l = false;
  SPDGET(set, item, 4, r, i, l, text, ierr);
  if (ierr != 0) return false;
  SPDGET(set, item, mode, r, i, l, text, ierr);
  if (ierr != 0) {
    WRLINE(" Patch " + std::string(NAMPAT[ip].trimmed()) + ": the value '" + trimmed(text) +
           "' of " + trimmed(set) + " " + trimmed(item) + " is not a number");
    error_stop(1);
  }
  if constexpr (std::is_same_v<T, float>) value = r;
  else value = i;
  return true;
}

}  // namespace

bool object_attribute(int32_t ip, std::string_view set, std::string_view item, float& value) {
  return read_attribute(ip, set, item, 1, value);
}

bool object_attribute(int32_t ip, std::string_view set, std::string_view item, int32_t& value) {
  return read_attribute(ip, set, item, 2, value);
}

}  // namespace braxo
