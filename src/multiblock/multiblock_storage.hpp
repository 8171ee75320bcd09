// The storage of the multi-block method: UNPATR reads the "MB" patches into the domain boxes and
// link slots; MBINDX, called once by the storage layout in a CCM run, decides whether the run has
// several blocks (MBON), sets the sliding-shift data and lays out the method's whole-field stores.
//
// Link-patch names: "MB", the kind (D domain box, S sliding link, else an ordinary link), the own
// domain number (one or two digits), a separator, the partner domain number (one or two digits).
#pragma once

#include <cstdint>

#include "rundata/layout/layout_tables.hpp"

namespace braxo {

int MBINDX();
void UNPATR();

}  // namespace braxo
