// TRKIUS and the program's own defaults of the hook.
#include "models/particles/tracker_hook.hpp"

#include "control/time_step_words.hpp"
#include "models/particles/marker_lines.hpp"
#include "models/particles/tracker_common.hpp"
#include "rundata/blocks.hpp"

namespace braxo {
namespace {

// The values of the inlet keywords 1..12; NUMB (10) and TEMP (11) have none.
void keyword_value(int32_t k) {
  constexpr float VALUES[13] = {0.0f, 0.0f, 1.0f,   0.2f, 0.1f, 0.1f, 2.0f,
                                0.001f, 1000.0f, 0.1f, 0.0f, 0.0f, 350.0f};
  if (k == 1) {
    TRKCOM.TRKVAL = 2.0f * TIM;
  } else if (k >= 2 && k <= 12 && k != 10 && k != 11) {
    TRKCOM.TRKVAL = VALUES[k];
  }
}

}  // namespace

void TRKIUS(int32_t ipoint, int32_t isub) {
  if (trkius_entry != nullptr) {
    trkius_entry(ipoint, isub);
  } else {
    TRKIUS_DEFAULT(ipoint, isub);
  }
}

void TRKIUS_DEFAULT(int32_t ipoint, int32_t isub) {
  switch (ipoint) {
    case 1: TRKCOM.PRPSLD = 100; break;
    case 3:
      if (LG[30]) marker_line_end_points();
      break;
    case 9: keyword_value(isub); break;
    default: break;
  }
}

}  // namespace braxo
