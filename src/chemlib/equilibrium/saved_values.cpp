// The solver's saved values and their start at every run.
#include "chemlib/equilibrium/saved_values.hpp"

#include "control/run_driver.hpp"
#include "control/run_state.hpp"

namespace braxo::equilibrium {

namespace {

// The run the saved values belong to: the run driver's coupling cycle and run counter.
struct RunKey {
  int32_t cycle = 0, run = 0;
  bool operator==(const RunKey&) const = default;
};
RunKey saved_for;

}  // namespace

void reset_saved_values() { saved = SavedValues{}; }

void begin_run_if_new() {
  const RunKey now{run_driver.ICYCLE, IMAIN};
  if (now == saved_for) return;
  reset_saved_values();
  saved_for = now;
}

}  // namespace braxo::equilibrium
