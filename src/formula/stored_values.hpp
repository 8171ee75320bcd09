// The formula language's stored-value statements.
#pragma once

#include <cstdint>

namespace braxo {

// Evaluates the stored-value statements of the given stage (9 residuals, 10 corrections,
// 11 coefficients, ...).
void STORFO(int32_t stage);

}  // namespace braxo
