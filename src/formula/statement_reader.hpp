// The formula language's statements of Q1.
#pragma once

namespace braxo {

// Reads and compiles every formula statement of Q1 (second start-up pass).
void PREZAB();

}  // namespace braxo
