// Logical intrinsics of the formula language that apply a statement's IF part to its selection.
#pragma once

#include <cstdint>
#include <vector>

namespace braxo {

// Apply the logical constant l (FNLCON) or the condition bit ib (FNLSHI) to the selection bit
// CNDBIT of the cells of the patch range; IFNODO tells whether no cell stays selected.
void FNLCON(bool l);
void FNLSHI(int32_t ib);

// Stand-in record of the calls, in call order.
inline std::vector<bool> fnlcon_calls;
inline std::vector<int32_t> fnlshi_calls;

}  // namespace braxo
