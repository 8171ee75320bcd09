// Dump control: numbered dumps of the field file (and of the grid file) during a run, the
// selective dumps P1, P2, ... of DMPNOW, and the save and restore of the slab-cycle stores for a
// repeated time step.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// A numbered dump at every INTERVAL-th number NUM within FIRST..LAST (LAST 0: the last step or,
// in a steady run, the last sweep; FIRST at least the first step or sweep): the field file named
// after the first letter of NAME1 and NUM, and, when NAME2 is not blank, the grid file named after
// its first letter. The reference names are restored afterwards.
void DMPCTL(std::string_view name1, std::string_view name2, int32_t num, int32_t interval,
            int32_t first, int32_t last);
// The field file written now under the name FILE (the direct-access one under FILE + "DA"),
// without the grid file. The reference names are restored afterwards.
void dump_fields_as(std::string_view file);
// The selective dumps P1, P2, ... at the steps IDISPB, IDISPB + IDISPD, ... up to IDISPC.
void DMPNOW();
// MODE 1 saves the field save block F(NFTOTQ+1 .. NFTOTQ+IREWR), any other MODE restores it:
// in the free end of F when it fits there, else through the file "fldvar".
void FLDSAV(int32_t mode);

}  // namespace braxo
