// Stand-in for the logical intrinsics until the intrinsics are built: records the call and does
// nothing.
#include "formula/logical_intrinsics.hpp"

namespace braxo {

void FNLCON(bool l) { fnlcon_calls.push_back(l); }
void FNLSHI(int32_t ib) { fnlshi_calls.push_back(ib); }

}  // namespace braxo
