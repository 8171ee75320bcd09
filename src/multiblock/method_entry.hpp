// The method's single entry into the solution cycle (GXUNST) and its start checks (MBSTRT).
//
// GR calls GXUNST at every call point when CCM is on; the special-model hub calls it again at
// group 9 sections 14 and 15. MBSTRT (group 1 section 1) checks the velocity variables the method
// needs, makes the solution whole-field, and turns the special settings, the scheme block, the
// named-data set "SCHEME" and the body-force and rotating-frame settings into the method's
// switches.
#pragma once

namespace braxo {

void GXUNST();
void MBSTRT();

}  // namespace braxo
