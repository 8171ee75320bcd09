// Entries of models that are not built yet. Each stand-in of such a model routine reports here:
// the call is recorded, and a real run stops with a line naming the routine and saying that it
// is not built yet (an error stop), so that no run goes on without the model it asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace braxo {

// Names of the stand-ins entered, in call order. Lives for the process; tests clear it.
inline std::vector<std::string> not_built_calls;
// Tests set it to have the stand-ins record their calls and return.
inline bool not_built_record_only = false;

// Records the call of the stand-in `name`; unless record-only, writes "<name> is not built yet"
// to the printed output and the window and ends the run with an error stop.
void MODEL_NOT_BUILT(std::string_view name);

// Whether `name` was entered since the record was last cleared.
bool not_built_called(std::string_view name);

}  // namespace braxo
