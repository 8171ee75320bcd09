// The two stops of the collocated body-fitted method: the documented start-up stops, which print
// their lines and end the program through WAYOUT(1), and the stops on bad input (a degenerate
// cell, a link or block table that the data overrun), which print lines naming the cell or patch
// and end the run through BRXOUT(1).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace braxo {

[[noreturn]] void gbfs_wayout(std::initializer_list<std::string_view> lines);
[[noreturn]] void gbfs_stop(std::initializer_list<std::string_view> lines);
// "IX= 3 IY= 1 IZ= 2" for the messages naming a cell.
std::string gbfs_cell_text(int32_t ix, int32_t iy, int32_t iz);

}  // namespace braxo
