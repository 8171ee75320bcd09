// Stand-in for the inter-phase transfer terms until they are built: the transfer rate of each
// variable from the bulk to the interface, which those terms fill in and the field print-out
// reports; nothing fills it yet, so every rate stays 0.0.
#pragma once

#include "rundata/blocks.hpp"

namespace braxo {

inline float interphase_transfer_rate[MAX_NPHI + 1] = {};

}  // namespace braxo
