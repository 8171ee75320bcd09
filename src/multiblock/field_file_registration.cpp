// The field file takes the sliding blocks' velocities in the absolute frame: they are shifted
// into it before a dump and back after it. A restart file's blocks are held against the run's.
// Given to the field file when the program loads.
#include "multiblock/multiblock_data.hpp"
#include "multiblock/restart_blocks.hpp"
#include "multiblock/sliding_block.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file_hooks.hpp"

namespace braxo {
namespace {

bool sliding_run() { return CCM && SLIDE; }

const bool field_file_steps_registered = [] {
  field_file_hooks.fields_to_file_frame = [] {
    if (sliding_run()) SLDSHF(+1);
  };
  field_file_hooks.fields_from_file_frame = [] {
    if (sliding_run()) SLDSHF(-1);
  };
  field_file_hooks.restart_slab_read = note_restart_slab;
  field_file_hooks.restart_fields_read = check_restart_blocks;
  return true;
}();

}  // namespace
}  // namespace braxo
