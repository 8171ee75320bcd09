// What the field file carries of the objects: the object masks as dump codes in the text file,
// and the moving bodies after the made storage. Given to the field file when the program loads.
#include <vector>

#include "objects/moving_objects.hpp"
#include "objects/object_dump.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file_hooks.hpp"

namespace braxo {
namespace {

// A run without objects (ASAP off) has no masks to turn.
void masks_to_dump_codes() {
  if (ASAP) VRDUMP(1);
}
void masks_from_dump_codes() {
  if (ASAP) VRDUMP(2);
}

// The KINEV objects: body i keeps the transformation of the dynamic record of its joint (of the
// joint after the i-th where none was noted), and a body without a name is written with a blank
// one.
std::vector<DumpedBody> moving_bodies() {
  std::vector<DumpedBody> bodies;
  for (int32_t i = 1; i <= kinev_object_count; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    const FixedText<16> name = k < kinev_object_names.size() ? kinev_object_names[k] : FixedText<16>();
    const int32_t joint = k < kinev_object_joints.size() ? kinev_object_joints[k] : i + 1;
    bodies.push_back({name, L0JREC + JOINT_DYNAMIC_WORDS * (joint - 1) + JOINT_MATRIX_WORD - 1});
  }
  return bodies;
}

const bool field_file_steps_registered = [] {
  field_file_hooks.masks_to_dump_codes = masks_to_dump_codes;
  field_file_hooks.masks_from_dump_codes = masks_from_dump_codes;
  field_file_hooks.moving_bodies = moving_bodies;
  return true;
}();

}  // namespace
}  // namespace braxo
