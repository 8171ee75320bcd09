// Opening a file by its reference number.
#pragma once

#include <cstdint>

namespace braxo {

// Closes reference REF, then opens its file on its unit; ISTAT 0 on success.
int OPENF(int32_t REF, int32_t& ISTAT);

}  // namespace braxo
