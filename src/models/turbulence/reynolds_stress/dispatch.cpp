// GXRSTM: the entry of the Reynolds-stress model; one routine per call point.
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "rundata/run_state.hpp"

namespace braxo {

void GXRSTM() {
  NAMSUB = "GXRSTM";
  switch (IGR * 100 + ISC) {
    case 102: UST12(); break;
    case 103: UPRELM("RSTMGR OF 040398 VISITED                ", 40); break;
    case 809: UDFMOD(); break;
    case 810: UCNMOD(); break;
    case 812: UTURSO(); break;
    case 905: URSVIS(); break;
    case 912: URSLEN(); break;
    case 1302: UCOGND(); break;
    case 1313: UVLGND(); break;
    case 1903: UST193(); break;
    case 1904: UST194(); break;
    case 1909: UST199(); break;
    default: break;
  }
  NAMSUB = "gxrstm";
}

}  // namespace braxo
