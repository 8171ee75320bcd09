// The solver's saved values.
#include "chemlib/equilibrium/saved_values.hpp"

namespace braxo::equilibrium {

void reset_saved_values() { saved = SavedValues{}; }

}  // namespace braxo::equilibrium
