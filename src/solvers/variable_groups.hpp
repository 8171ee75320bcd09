// Simultaneous solution of variable groups: the equations of two to four variables are put
// aside when assembled, and when the last member is assembled the pair of a temperature group
// is coupled cell by cell, the last member solved and then every earlier member with its own
// coefficients restored.
//
// The coefficient block of a variable starts at the pointer its caller passes (IPAP for the
// whole-field loop, KAP for a slab): AP, SU, then the two links of x (NX > 1), of y (NY > 1) and
// of z (NZ > 1), each array one block long and one after another.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int MAX_SIMULTANEOUS_GROUPS = 3;
inline constexpr int MAX_GROUP_MEMBERS = 4;

struct SimultaneousGroups {
  FixedText<20> text[MAX_SIMULTANEOUS_GROUPS + 1];
  Logical simsol;   // GROUP1 is not blank: the callers consult SIMMEM
  int32_t nsimg = 0;  // number of the last non-blank group text
  int32_t nmem[MAX_SIMULTANEOUS_GROUPS + 1] = {};
  int32_t mem[MAX_SIMULTANEOUS_GROUPS + 1][MAX_GROUP_MEMBERS + 1] = {};
  int32_t l0s[MAX_SIMULTANEOUS_GROUPS + 1][MAX_GROUP_MEMBERS] = {};  // store of member k (1..3)
  int32_t len = 0;  // words of a whole-field coefficient block
};
inline SimultaneousGroups simultaneous_groups;
inline const PerRun variable_groups_per_run{simultaneous_groups};

// Sets the groups up once per run.
void SIMGRP();
// Reads group text `text` into row g of the group table.
void SIMPRS(int32_t g, std::string_view text);
// group := the group of n (0 for none); member := 1 when n is in no group, 0 for a member other
// than the last (its block is saved), NMEM(group) for the last member.
void SIMMEM(int32_t n, int32_t& group, int32_t& member, int32_t l0blk);
// Couples the last member n of `group` with member 1 when the pair is a temperature pair.
void SIMCPL(int32_t n, int32_t group, int32_t member, int32_t l0blk);

// Words of the coefficient block of variable n as its caller holds it: NXNYNZ per array for a
// whole-field variable, NXNY for a slab-wise one.
int32_t simultaneous_block_words(int32_t n);
// The callers' restore of member k of `group` (k < NMEM) into the current block before it is
// solved.
void restore_group_member(int32_t group, int32_t k, int32_t l0blk, int32_t n);

}  // namespace braxo
