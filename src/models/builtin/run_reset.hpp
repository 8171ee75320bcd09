// The per-run state of the special models that is not rebuilt by a set-up call of its own: the
// piston grid's part ends, the PISTON patch of the moving obstacles and the letter masks. DORE3
// resets it at the start of every run.
#pragma once

namespace braxo {

void reset_special_models();

}  // namespace braxo
