// The unit a file reference's file is opened, written and closed on.
#pragma once

#include <cstdint>

#include "rundata/file_references.hpp"

namespace braxo {

// The distillation file: the sign of its unit in the table asks for a stop when the run's check
// fails; the file itself is written on the unit's absolute value.
inline constexpr int32_t DISTILLATION_REF = 30;

// The table's unit of a reference, the distillation file's without its sign; 0 for an
// unconfigured or out-of-range reference.
inline int32_t written_unit(int32_t ref) {
  const int32_t unit = reference_unit(ref);
  return ref == DISTILLATION_REF && unit < 0 ? -unit : unit;
}

}  // namespace braxo
