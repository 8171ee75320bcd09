// A multi-block run's restart against the blocks of the run that wrote the file.
//
// The field file does not name its blocks, but the materials' field it holds shows them: the
// method gives every cell of no block VACPRP. A file of the same sizes and block count written
// by another layout would be read cell for cell into the wrong blocks (and its PRPS would leave
// holes of VACPRP in the run's blocks), so the restart stops when a cell of no block of the run
// holds another material in the file, naming the run's blocks and those the file's PRPS shows.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// The run set-up of the method: nothing of an earlier run's restart file is kept.
void forget_restart_blocks();
// Each slab of the file as it is read: PRPS of the main grid is kept.
void note_restart_slab(std::string_view name, int32_t domain, int32_t iz, int32_t slab);
// After the file's fields: stops when the file's blocks are not the run's.
void check_restart_blocks(int32_t unit);

}  // namespace braxo
