// The domain sizes and stores under the names the fine-grid routines use. They are the storage
// layout's per-domain tables (rundata/layout/layout_state.hpp), which lays the domains out; one
// table, two names.
#pragma once

#include <cstdint>

#include "finegrid/domain_tables.hpp"
#include "rundata/layout/layout_state.hpp"

namespace braxo {

inline int32_t (&NXDOM)[MAX_DOMAINS + 1] = NXDM;
inline int32_t (&NYDOM)[MAX_DOMAINS + 1] = NYDM;
inline int32_t (&NZDOM)[MAX_DOMAINS + 1] = NZDM;
inline int32_t (&NXNYD)[MAX_DOMAINS + 1] = NXNYDM;
inline int32_t (&NFMDOM)[MAX_DOMAINS + 1] = NFMDM;
inline int32_t (&L0FACD)[MAX_DOMAINS + 1] = L0FCDM;
inline auto& M0FDOM = M0FDM;

}  // namespace braxo
