// The monitor's steering files: `snapshot`, which another program (or the user) writes in the
// run's directory to move the monitor location or change the relaxation of a running job, and
// `monicurr`, the monitor's answer listing the current settings in the same form.
#pragma once

#include <string_view>

namespace braxo {

// The unit on which monicurr is written.
inline constexpr int MONICURR_UNIT = 66;
// The stop-file reference, whose unit and disposal the snapshot file borrows.
inline constexpr int SNAPSHOT_REF = 26;

// Opens NAME on the unit and with the attributes of reference 26; false (nothing opened) when
// the reference has no unit or the open fails.
bool MONOPN(std::string_view NAME);
// Applies the open snapshot file, then writes monicurr.
void MONRDS();
// Writes monicurr afresh; a failed open writes nothing and says nothing.
void MONWRT();

}  // namespace braxo
