// The print threshold: printed values of smaller magnitude show as 0.0. The built-in library
// sets it from the setting "PRINT0" (1.0E-11 unless DEBUG is set).
//
// Stand-in: only the word is declared here, with the library's usual value; the library that
// sets it comes with the user-routine library.
#pragma once

namespace braxo {

inline float print_threshold = 1.0E-11f;

}  // namespace braxo
