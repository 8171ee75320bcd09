// What the field file asks of the stores that subsystems above it own. The field dump, the
// restart reader and the dump control carry those stores without knowing them: each subsystem
// fills its steps here when the program loads, from a *_registration.cpp file in its own folder
// (the sliding blocks from multiblock/, the object masks and the moving bodies from objects/, the
// grid file from bfc/). A step that no subsystem registered is not taken, and the file is then
// written without that part; the order of the records in the file does not depend on who
// registered.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "util/word_types.hpp"

namespace braxo {

// A moving body in the field dump: its name, and the location in F after which its
// OBJECT_VALUES values (the body's transformation) lie.
struct DumpedBody {
  FixedText<16> name;
  int32_t values = 0;
};

struct FieldFileHooks {
  // Before DUMP writes and after a complete file: the sliding blocks turn their velocities into
  // the absolute frame that the file keeps, and back.
  void (*fields_to_file_frame)() = nullptr;
  void (*fields_from_file_frame)() = nullptr;
  // The text file only: the object masks are bit patterns, which a text line cannot keep; they
  // become dump codes before the made storage is written, and bit patterns again after the
  // moving bodies are written and after a restart file's made storage is read.
  void (*masks_to_dump_codes)() = nullptr;
  void (*masks_from_dump_codes)() = nullptr;
  // The moving bodies written after the made storage, in this order (none when empty).
  std::vector<DumpedBody> (*moving_bodies)() = nullptr;
  // The grid file that a numbered dump writes beside the field file (GRIDSV).
  void (*save_grid)() = nullptr;
  // A restart: each slab of a file variable as it is read into F(slab+1 ..) (the variable's name
  // in the file, the domain, the slab), then the end of the file's fields (the file's unit, as
  // READFL takes it). A layout that the file does not name is held against what its fields show.
  void (*restart_slab_read)(std::string_view name, int32_t domain, int32_t iz, int32_t slab) = nullptr;
  void (*restart_fields_read)(int32_t unit) = nullptr;
};
inline FieldFileHooks field_file_hooks;  // lives for the process

// Each step when registered.
inline void take_hook(void (*step)()) {
  if (step != nullptr) step();
}
inline std::vector<DumpedBody> dumped_moving_bodies() {
  return field_file_hooks.moving_bodies != nullptr ? field_file_hooks.moving_bodies()
                                                   : std::vector<DumpedBody>{};
}

}  // namespace braxo
