// Stand-in for the property routing: constants only.
#include "props/property_routing_standin.hpp"

#include <string>

#include "control/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

// The run data's constant of property `prop`, with the name shown when it is an option.
struct Constant {
  const char* name;
  // Points at the run data itself, not a copy, so INDPRP tests and fills with the value held at
  // the time of the call.
  float* value;
};

// A number without a case, such as 20, gives two null pointers, which INDPRP treats like an option
// it cannot evaluate.
Constant constant_of(int32_t prop) {
  switch (prop) {
    case 1: return {"RHO1", &RHO1};
    case 2: return {"DRH1DP", &DRH1DP};
    case 3: return {"RHO2", &RHO2};
    case 4: return {"DRH2DP", &DRH2DP};
    case 5: return {"ENUT", &ENUT};
    case 6: return {"ENUL", &ENUL};
    case 12: return {"EL1", &EL1};
    case 13: return {"EL2", &EL2};
    case 14: return {"CP1", &CP1};
    case 15: return {"CP2", &CP2};
    case 16: return {"DVO1DT", &DVO1DT};
    case 17: return {"DVO2DT", &DVO2DT};
    case 18: return {"EMISS", &EMISS};
    case 19: return {"SCATT", &SCATT};
    default: return {nullptr, nullptr};
  }
}

[[gnu::cold]] void option_not_available(int32_t prop, const char* name) {
  WRTX40("property option not available in this");
  WRTX40("build; property number and setting:");
  WRNI1("property", prop);
  // The name is null for a property without a case above; the number printed before it then
  // identifies the property alone.
  if (name != nullptr) WRTX40(name);
  BRXOUT(1);
}

}  // namespace

void INDPRP(int32_t prop, int32_t mode) {
  if (indprp_hook != nullptr) {
    indprp_hook(prop, mode);
    return;
  }
  const Constant c = constant_of(prop);
  // The null test must stay first, because ISTLPX is handed the dereferenced pointer.
  if (c.value == nullptr || ISTLPX(*c.value)) {
    option_not_available(prop, c.name);
    // Keeps a null pointer from reaching the fill below should BRXOUT come back.
    return;
  }
  // Properties are looked up under their negated number; without a positive location nothing is
  // written.
  const int32_t store = L0F(-prop);
  if (store > 0) FILLNXY(store, *c.value);
}

}  // namespace braxo
