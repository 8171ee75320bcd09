// Stand-in for the console layer's window title until the graphics interface is built: the
// title is set only while the graphics are active, through a graphics function that does not
// exist yet, so nothing happens.
#pragma once

#include <string_view>

namespace braxo {

inline void SETTTL(std::string_view /*title*/) {}

}  // namespace braxo
