// Message and confirmation boxes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace braxo {

// Shows the first N of LINES in a box titled "Warning Message" with two buttons by kind K:
// below 100 Yes/No, 100..900 OK/Cancel, above 900 Continue/Abort; IANS 0 for the first, 1 for
// the second. Other answers (ESC, a click beside the buttons) ask again; the batch answer is 0.
// Without the graphics window the lines go to unit 6 and the run stops (code 2).
void WRNBOX(std::span<const std::string> LINES, int32_t N, int32_t K, int32_t& IANS);

}  // namespace braxo
