// Stand-in for the evaluator's temporary-slab pool until the evaluator is built: hands the
// temporaries out in order and takes nothing back before the next reset.
#include "formula/evaluator.hpp"

#include "formula/evaluation_words.hpp"

namespace braxo {
namespace {
int32_t temporaries_in_use = 0;
}  // namespace

void FRMLIM(int32_t mode, int32_t /*slot*/, int32_t& out) {
  if (mode == 0) {
    temporaries_in_use = 0;
  } else if (mode == 1) {
    out = temporaries_in_use < TEMPORARY_SLABS ? -TMPSLB[++temporaries_in_use] : 0;
  }
}

}  // namespace braxo
