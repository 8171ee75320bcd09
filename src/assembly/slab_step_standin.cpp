// Stand-in for the slab step until it is built: MZSTEP sets the slab flags and the pointer of
// the slab's cell flag words, brings the slab in from the scratch file when the dependent
// variables are out of core, runs the stage-3 statements and the dispatcher's start of the slab
// and the slab geometry; SLBNXT and SLBGET leave the areas and the volume as they are.
#include "assembly/slab_step.hpp"

#include "assembly/assembly_words.hpp"
#include "assembly/grid_geometry.hpp"
#include "control/dispatcher.hpp"
#include "control/run_state.hpp"
#include "formula/stored_values.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/layout/layout_tables.hpp"

namespace braxo {

void MZSTEP() {
  NAMSUB = "MZSTEP";
  IZEQ1 = IZSTEP == 1 || PARAB;
  IZEQNZ = IZSTEP == NZ || PARAB;
  L0FACZ = IZSTEP == 1 || PARAB ? L0FACE : L0FACE + (IZSTEP - 1) * NXNY;
  if (!INCORM && !(NZ == 1 || PARAB)) DSKVAR(1, IDAT[15]);
  STORFO(3);
  GR(19, 3);
  if (!INIFLD) GEOMIZ();
}

void SLBNXT() {}
void SLBGET() {}

}  // namespace braxo
