// Stand-in for the cell-flag display fields until the start-up's flag routines are built: the
// display fields keep the values the start-up gave them.
#include "control/flag_display.hpp"

namespace braxo {

void FACDSP(int32_t /*l0face*/, int32_t /*nx*/, int32_t /*ny*/, int32_t /*nz*/,
            int32_t /*nfm*/) {}

}  // namespace braxo
