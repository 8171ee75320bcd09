// Stand-in for the body-fitted storage mark until the body-fitted set-up is built: the copy of the
// next-free counter NFTOT that the body-fitted storage start keeps, above which the tracker's
// start records lie. Without body-fitted storage nothing is kept, and the mark is 0.
#pragma once

#include <cstdint>

namespace braxo {

inline int32_t body_fitted_storage_mark = 0;

}  // namespace braxo
