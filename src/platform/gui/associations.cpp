// The in-memory table of class associations (empty in a run, filled by tests).
#include "platform/gui/associations.hpp"

#include <map>
#include <tuple>

namespace braxo::gui {

namespace {

using AssociationKey = std::tuple<AssociationRoot, std::string, std::string>;

std::map<AssociationKey, AssociationValue>& table() {
  static std::map<AssociationKey, AssociationValue> t;  // lives for the process
  return t;
}

}  // namespace

void set_association(AssociationRoot root, std::string_view key, std::string_view value_name,
                     AssociationValue value) {
  table()[{root, std::string(key), std::string(value_name)}] = std::move(value);
}

std::optional<AssociationValue> association(AssociationRoot root, std::string_view key,
                                            std::string_view value_name) {
  auto it = table().find({root, std::string(key), std::string(value_name)});
  if (it == table().end()) return std::nullopt;
  return it->second;
}

void clear_associations() { table().clear(); }

}  // namespace braxo::gui
