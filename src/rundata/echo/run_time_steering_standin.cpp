// Stand-in for the interactive run-time steering until it is built: nobody steers, the run goes
// on unchanged.
#include "rundata/echo/run_time_steering.hpp"

namespace braxo {

void GXUSTR(int32_t /*iswstp*/, int32_t /*isweep*/, int32_t /*ithyd*/, int32_t /*istep*/,
            int32_t /*unused1*/, int32_t /*unused2*/) {}

}  // namespace braxo
