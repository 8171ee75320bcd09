// The built-in user-routine library DORE3, entered by the dispatcher at every call point.
#pragma once

namespace braxo {

void DORE3();

}  // namespace braxo
