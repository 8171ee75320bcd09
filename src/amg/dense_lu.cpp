// LUFACT_DENSE, LUSOLV_DENSE.
#include "amg/dense_lu.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// The library-wide scale vector of the row pivoting.
float scale[10];
const PerRun per_run{scale};

}  // namespace

void LUFACT_DENSE(float* A, int32_t N, int32_t NP, int32_t* INDX, float& D) {
  lu_factor(A, N, NP, INDX, D, scale);
}

void LUSOLV_DENSE(const float* A, int32_t N, int32_t NP, const int32_t* INDX, float* B) {
  lu_solve(A, N, NP, INDX, B);
}

}  // namespace braxo
