// Stand-in for the object set-up until it is built: the switch telling that the run has
// model-editor objects, and VRCLNM, which here adds no domain.
#pragma once

#include "util/word_types.hpp"

namespace braxo {

// The run has model-editor objects; set by the object set-up of the patch storage.
inline Logical OBJPRS;

// Object set-up of every ASAP run: may add one domain per fine-grid volume.
inline void VRCLNM() {}

}  // namespace braxo
