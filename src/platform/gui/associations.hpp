// The table of class associations: which program the system opens a kind of file with, and
// where installed programs are. It lives in memory: empty in a run (no program is associated
// with anything), filled by tests. Keys are paths such as ".html" or "htmlfile\shell\open\command"
// under one of two roots; the value name "" is a key's default value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace braxo::gui {

enum class AssociationRoot { Classes, LocalMachine };

struct AssociationValue {
  std::string text;
  bool expandable = false;  // %NAME% parts stand for environment variables
};

void set_association(AssociationRoot root, std::string_view key, std::string_view value_name,
                     AssociationValue value);
// The value, or nothing when the key or the value is missing.
std::optional<AssociationValue> association(AssociationRoot root, std::string_view key,
                                            std::string_view value_name);
void clear_associations();

}  // namespace braxo::gui
