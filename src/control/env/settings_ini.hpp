// The qelm.ini reader: the value of one key of one section.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// KIND 1 real into RVAL, 2 integer into IVAL, 3 logical into LVAL (true when the value is ON),
// 4 text into TEXT (upper case, blank-padded to TEXT's size on entry). Only the output of KIND is
// written, and only when the key is found: every caller presets its default. Returns 0.
int INIRD(int32_t KIND, std::string_view SECTION, std::string_view KEY, float& RVAL,
          int32_t& IVAL, bool& LVAL, std::string& TEXT);

}  // namespace braxo
