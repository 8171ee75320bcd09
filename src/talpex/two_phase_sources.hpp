// Source options of the built-in library that act only in two-phase runs, chosen by the source
// patch's name:
//   GXLATG ("LATG")  the stratified-flow force: R2 read as the area fraction of a circular
//                    segment, its segment force differenced between neighbouring cells;
//   GXDISP ("KEDI")  the k-e interphase terms of the first phase (turbulence exchange with the
//                    dispersed phase);
//   GXIPST ("IPST")  an explicit interphase-transfer source of the current variable, in the form
//                    of a time scheme chosen by characters 5-6 of the patch name ("FE", "CN" or
//                    the plain difference).
// Each works on the value store VAL and the coefficient store CO of the current call over the
// current patch range (GXIPST over the whole slab).
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

void GXLATG();
void GXDISP();
// lfric: the variable (or storage number) of the friction coefficient; cintv: the transfer
// setting of the current variable; patnam: the patch's 8-character name.
void GXIPST(int32_t lfric, float cintv, std::string_view patnam);

}  // namespace braxo
