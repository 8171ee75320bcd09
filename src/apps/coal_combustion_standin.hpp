// Stand-ins for the passes of the coal-combustion module that are not built yet. Each records its
// call and stops a real run with "not built yet".
#pragma once

#include <string_view>

#include "control/not_built.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

// The source relaxation of a rate: out := fresh until the blend is built.
inline void C5RLX(float& fresh, float& /*old*/, float& /*x1*/, float& /*x2*/, float& /*y1*/,
                  float& /*y2*/, float& /*tipo*/, float& out) {
  MODEL_NOT_BUILT("C5RLX");
  out = fresh;
}
// The source and boundary values of the coded patches (group 13).
inline void coal_patch_values() { MODEL_NOT_BUILT("coal_patch_values"); }
// The dumpphi trigger and the balances at the end of a sweep (group 19 section 7).
inline void coal_sweep_end() { MODEL_NOT_BUILT("coal_sweep_end"); }
// The NOx post-processor.
inline void NOXGR() { MODEL_NOT_BUILT("NOXGR"); }
// The check of a rate variable's relaxation settings.
inline void CHKRLX(int32_t) { MODEL_NOT_BUILT("CHKRLX"); }
// The module's stop: its text as a message line, then the immediate stop of the program.
inline void coal_stop(std::string_view text) {
  WRTX80(text);
  MODEL_NOT_BUILT("coal_stop");
}

}  // namespace braxo
