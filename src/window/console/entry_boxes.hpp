// Entry boxes: an entry field in which the user types an integer, a real or a logical value.
// ISTAT 0 a value was read, 1 the text is not valid (the value is unchanged), 2 the field was
// left blank (the value is unchanged).
#pragma once

#include <cstdint>

namespace braxo {

void INTBOX(int32_t& IVAL, int32_t& ISTAT, float X, float Y, float W, float H, int32_t IFILL,
            int32_t IFRAME, int32_t ISIZE);
void REABOX(float& RVAL, int32_t& ISTAT, float X, float Y, float W, float H, int32_t IFILL,
            int32_t IFRAME, int32_t ISIZE);
// "T" or "t" true, "F" or "f" false; anything else is not valid.
void LOGBOX(bool& LVAL, int32_t& ISTAT, float X, float Y, float W, float H, int32_t IFILL,
            int32_t IFRAME, int32_t ISIZE);

}  // namespace braxo
