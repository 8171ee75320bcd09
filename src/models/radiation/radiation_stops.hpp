// The stop of the whole program that the radiation routines make after a text of their own (a
// fault that no later run could mend: too many materials in the optical data, a coating that
// defeats the optics): the text to the run-time window and to the printed output, then the
// immediate stop (every unit closed, exit status 1).
#pragma once

#include <string_view>

namespace braxo {

[[noreturn]] void radiation_program_stop(std::string_view text);

}  // namespace braxo
