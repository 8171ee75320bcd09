// Stand-in for the built-in library DORE3 until it is built: no built-in model runs at any call
// point.
#include "talpex/library.hpp"

namespace braxo {

void DORE3() {}

}  // namespace braxo
