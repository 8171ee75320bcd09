// The fatal messages of the multi-block method: 40-character lines of the one-line writer to the
// printed output (and, for the link set-up, to the screen as well), then the error stop WAYOUT(1).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace braxo {

[[noreturn]] void multiblock_stop(std::initializer_list<std::string_view> lines, bool screen = false);
// A link look-up that found no entry: the routine, the cell and the face, then the stop.
[[noreturn]] void missing_link_stop(std::string_view routine, int32_t cell, int32_t face);
// A link patch whose domain numbers or partner slot cannot be used, named, then the stop.
[[noreturn]] void link_patch_stop(std::string_view text, std::string_view patch);

}  // namespace braxo
