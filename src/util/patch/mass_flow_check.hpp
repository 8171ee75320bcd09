// The check that every mass-flow patch carries COVALs for the convected variables of its phase:
// a missing one is reported and the run goes on.
#pragma once

#include <cstdint>

namespace braxo {

// Checks the mass-flow patches of phase 1 or 2 (their COVALs of variable 8 + iphase).
void CHKFLO(int32_t iphase);
// Checks variables v1..v2 of patch ipat for phase iphase. flag is left as it is.
void CHKCOV(int32_t ipat, int32_t iphase, int32_t v1, int32_t v2, bool& flag);

}  // namespace braxo
