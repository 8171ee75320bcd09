// GXCCV, the entry of the Cartesian-velocity option, and its group routine GXCCVG.
#include "gbfc/cartesian_velocity.hpp"

#include <cmath>

#include "gbfc/cartesian_velocity_buoyancy.hpp"
#include "gbfc/cartesian_velocity_walls.hpp"
#include "gbfc/second_order_corrections.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

void GXCCV() {
  NAMSUB = "GXCCV";
  GXCCVG();
  if (!QUIK) SOUDGR();
  CCVGR();
  NAMSUB = "gxccv";
}

namespace {

bool current_patch_is_wall() {
  float type = 0.0f;
  int32_t ixf, ixl, iyf, iyl, izf, izl, itf, itl;
  GETPTN(CURPAT.view(), type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  return is_wall_type(static_cast<int32_t>(std::lround(type)));
}

}  // namespace

void GXCCVG() {
  NAMSUB = "GXCCVG";
  if (IGR == GROUP_START) {
    if (ISC == START_STORAGE && !NULLPR) WRTXU6("GXCCVG of 13.03.96 has been called");
  } else if (IGR == GROUP_SOURCES) {
    // A BUOY.. patch gets its buoyancy value before any other routine of the option sees it.
    if (CURPAT.view().substr(0, 4) == "BUOY") BUOYGR(BFC, CARTES, NX, NY);
    // The wall value is a wall patch's: the section-12 calls of other patches (CONM.. among them)
    // are not for it.
    if (BFC && ISC == SOURCE_VALUE && current_patch_is_wall()) BCVBFC();
  }
  NAMSUB = "gxccvg";
}

}  // namespace braxo
