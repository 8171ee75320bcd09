// Grid geometry of the domain and of each slab.
#pragma once

namespace braxo {

// Brings the slab stores of areas and volumes to the slab IZSTEP.
void GEOMIZ();

}  // namespace braxo
