// Closing the graphics at the end of a run or of the program.
#pragma once

namespace braxo {

void GRCLZZ();  // close the graphics screen and ask the window to close
void GRENDS();  // end the graphics at the end of the program

}  // namespace braxo
