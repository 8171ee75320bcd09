// GXCCV, the entry of the Cartesian-velocity option, and its group routine GXCCVG.
#include "gbfc/cartesian_velocity.hpp"

#include "gbfc/cartesian_velocity_buoyancy.hpp"
#include "gbfc/cartesian_velocity_walls.hpp"
#include "gbfc/second_order_corrections.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void GXCCV() {
  NAMSUB = "GXCCV";
  GXCCVG();
  if (!QUIK) SOUDGR();
  CCVGR();
  NAMSUB = "gxccv";
}

void GXCCVG() {
  NAMSUB = "GXCCVG";
  if (IGR == 1) {
    if (ISC == 1 && !NULLPR) WRTXU6("GXCCVG of 13.03.96 has been called");
  } else if (IGR == 13) {
    // A BUOY.. patch gets its buoyancy value before any other routine of the option sees it.
    if (CURPAT.view().substr(0, 4) == "BUOY") BUOYGR(BFC, CARTES, NX, NY);
    if (BFC && ISC == 12) BCVBFC();
  }
  NAMSUB = "gxccvg";
}

}  // namespace braxo
