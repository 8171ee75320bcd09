// The formula language's stored-value statements.
#pragma once

#include <cstdint>

namespace braxo {

// Evaluates the stored-value statements of the given stage (9 residuals, 10 corrections,
// 11 coefficients, ...).
void STORFO(int32_t stage);

// Storage and update of the formula-defined and moving objects for the stage.
void SZABOB(int32_t stage);
// DT from the time-grid statement (TLAST is the special value TLPX).
void TGRIFO();

}  // namespace braxo
