// The source relaxation of the coal-combustion rates and the module's stop. A rate variable is
// stored, never solved, so its solver settings carry the blend: PRT and PRNDTL the thresholds X1,
// X2 of the relative change, RESREF and ENDIT the factors Y1, Y2, DTFALS the type TIPO.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// OUT := the new rate blended with the old one by a factor of the relative change H: Y1 up to
// X1, Y2 from X2, between them linear in H (TIPO <= 3.1) or in 1/H; types 1, 4 pass decreases,
// 2, 5 increases unrelaxed.
void C5RLX(float& fresh, float& old, float& x1, float& x2, float& y1, float& y2, float& tipo,
           float& out);
// The check of rate variable v's relaxation settings at the start of a run (nothing for v 0);
// a bad setting stops the program through coal_stop.
void CHKRLX(int32_t v);
// The module's stop: text as a message line of the printed output, then the immediate end of
// the program with " ERROR STOP REACHED. CHECK RESULT FILE ".
[[noreturn]] void coal_stop(std::string_view text);

}  // namespace braxo
