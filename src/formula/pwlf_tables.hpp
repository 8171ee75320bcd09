// PWLF( tables: piecewise-linear tables read from the text files that the compiler opened on
// units 80, 81, ...
#pragma once

#include <cstdint>

namespace braxo {

// The table of unit u at v: the end values beyond its ends, linear between its points.
float PWLFDT(int32_t u, float v);
// R := PWLFDT(u, X) in the selected cells.
void PWLFV(int32_t u, int32_t r, int32_t x);

}  // namespace braxo
