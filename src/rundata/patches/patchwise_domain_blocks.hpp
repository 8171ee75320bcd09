// The blocks of the patch-wise variables in a run of several domains.
//
// In a run with embedded grids every ordinary patch covers, in each domain pass, the cells of
// that domain in its region (PATDOM), and an embedded grid of ratio r gives it up to r times as
// many cells along each direction. The values a pass computes there (wall-function results, the
// mass flows of an inlet, ...) belong to that domain: the next domain's pass must not overwrite
// them before the next variable's pass reads them. So a patch-wise variable keeps, for an
// ordinary patch of such a run, one block per domain, one after the other from the location
// that its table entry holds: domain 1's block (the patch's own cells) first, then the block of
// domain 2, 3, ..., each sized for the largest range the patch takes in that domain (for a grid
// that slides along a direction, the grid's whole extent there). L0PVAR hands out the block of
// the current domain IDMN and stops the run, naming the patch and the domain, when the patch's
// current range would not fit in it.
//
// Object patches (their cells are those of their own domain in every pass), the object mask
// MASK and every patch of a run of one domain keep the one block of the patch's own extent.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/per_run.hpp"

namespace braxo {

// Per patch ip (index 0 unused): words of its block in domain d = 1..MAX_DOMAINS; entry 0 is 1
// when the patch keeps blocks per domain. Empty in a run of one domain; set by the storage
// layout before the blocks are laid out (size_patch_domain_blocks), cleared with the patch
// tables.
inline std::vector<std::array<int32_t, MAX_DOMAINS + 1>> pwv_domain_words;
inline const PerRun patchwise_domain_blocks_per_run{pwv_domain_words};

// Patch ip keeps one block per domain for patch-wise variable n.
inline bool has_domain_blocks(int32_t n, int32_t ip) {
  return n != PV_MASK && ip >= 1 && static_cast<size_t>(ip) < pwv_domain_words.size() &&
         pwv_domain_words[static_cast<size_t>(ip)][0] == 1;
}
// Offset of domain d's block from the first block of patch ip (domains 1..d-1 before it).
inline int32_t domain_block_offset(int32_t ip, int32_t d) {
  int32_t offset = 0;
  for (int32_t k = 1; k < d; ++k) offset += pwv_domain_words[static_cast<size_t>(ip)][k];
  return offset;
}
// Words of patch ip's block in domain d.
inline int32_t domain_block_words(int32_t ip, int32_t d) {
  return pwv_domain_words[static_cast<size_t>(ip)][d];
}
// Words that patch-wise variable n keeps for patch ip in all: every domain's block, or the one
// block of the patch's extent.
inline int32_t patchwise_patch_words(int32_t n, int32_t ip) {
  if (!has_domain_blocks(n, ip)) return patch_block_cells(ip);
  return domain_block_offset(ip, std::min(NUMDMN, MAX_DOMAINS) + 1);
}

}  // namespace braxo
