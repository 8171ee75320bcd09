// Numeric attributes of object and plate patches from the named data (refinement factors,
// porosity, pressure-drop law, initial temperature): an attribute that is absent leaves the
// caller's default; one whose value does not read as a number stops the run with a line naming
// the patch, the set and the item, rather than being taken as absent.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// The attribute (set, item) of patch ip into `value`. Returns true when it was present and read;
// false when absent (value unchanged); a malformed value stops the run.
bool object_attribute(int32_t ip, std::string_view set, std::string_view item, float& value);
bool object_attribute(int32_t ip, std::string_view set, std::string_view item, int32_t& value);

}  // namespace braxo
