// Stand-in for the VF-DATA reader until it is built: a variable whose initial value is 2*READFI
// records the call and stops with "VFDATA is not built yet".
#include "control/not_built.hpp"
#include "rundata/fieldfile/initial_field_file.hpp"

namespace braxo {

void VFDATA(int32_t /*n*/, int32_t /*ref*/, bool& fail) {
  fail = true;
  MODEL_NOT_BUILT("VFDATA");
}

}  // namespace braxo
