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
// Writes monicurr afresh. A file that cannot be opened (read-only, say) is not written, and the
// first such failure of a run is reported in the printed output and on the screen.
void MONWRT();
// A monitor file that could not be written, reported once a run (the monitor's set-up clears
// the marks): the file's name and what the user loses without it, in the printed output and on
// the screen. The run goes on: the solution does not depend on these files.
void monitor_file_not_written(bool& reported, std::string_view file, std::string_view loss);

}  // namespace braxo
