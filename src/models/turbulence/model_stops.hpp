// The error stop of the turbulence models: what is wrong and what to set, to the print-out and
// the screen (broken into lines that fit them), then an error stop of the run.
#pragma once

#include <string>
#include <string_view>

namespace braxo {

// The current patch CURPAT without its trailing blanks.
std::string trimmed_patch_name();
// A system name (a variable's NAME) without its trailing blanks.
std::string trimmed_name(std::string_view name);

[[noreturn]] void model_stop(std::string_view problem, std::string_view remedy);

}  // namespace braxo
