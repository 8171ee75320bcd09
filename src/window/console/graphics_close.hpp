// Opening the screen device at start-up and closing the graphics at the end of a run or of the
// program.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Chooses the screen device NAME (8 characters) and opens it for drawing in the window.
void GRSTRT(std::string_view NAME, bool LFLAG, int32_t IDBG);
void GRCLZZ();  // close the graphics screen and ask the window to close
void GRENDS();  // end the graphics at the end of the program

}  // namespace braxo
