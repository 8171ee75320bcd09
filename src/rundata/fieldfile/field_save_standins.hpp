// Stand-in for the field-file writer DUMP and the re-opening of the field file for a restart
// RSTXPT until they are built: each counts its calls and does nothing.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t dump_calls = 0;
inline int32_t rstxpt_calls = 0;

inline void DUMP() { ++dump_calls; }
inline void RSTXPT() { ++rstxpt_calls; }

}  // namespace braxo
