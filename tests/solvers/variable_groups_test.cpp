#include "solvers/variable_groups.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/radiation/radiation_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "solvers/solver_fixture.hpp"

namespace braxo {
namespace {

class VariableGroups : public testing_support::SolverRun {
 protected:
  // Variables 11 T3, 12 TEM1, 14 H1, 15..17 C1..C3 stored (15..17 share one store: only their
  // names are looked up).
  void store_names() {
    const std::pair<int32_t, const char*> names[] = {{11, "T3"}, {12, "TEM1"}, {14, "H1"},
                                                     {15, "C1"}, {16, "C2"},   {17, "C3"}};
    for (const auto& [v, name] : names) {
      NAME[v] = name;
      store_variable(v, copy_store);
    }
  }
  const SimultaneousGroups& g = simultaneous_groups;
};

TEST_F(VariableGroups, GroupTextsGiveMembersInAscendingOrder) {
  lay_out(2, 2, 1);
  store_names();
  struct Row {
    const char* text;
    int32_t nmem;
    std::vector<int32_t> members;
  };
  const Row rows[] = {
      {"T3&TEM1", 2, {11, 12, 0, 0}},
      {"C3&C1&C2&T3", 4, {11, 15, 16, 17}},
      {"C2&H1&C1", 3, {14, 15, 16, 0}},
      {"TEMP1&C1", 0, {0, 0, 0, 0}},  // no "&" among the first five characters
      {"T3&XX", 0, {0, 0, 0, 0}},     // XX is not a stored variable
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    simultaneous_groups = SimultaneousGroups{};
    SIMPRS(1, row.text);
    EXPECT_EQ(g.nmem[1], row.nmem);
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(g.mem[1][k], row.members[k - 1]) << k;
  }
}

// A run whose group text yields no group does not keep an earlier run's members.
TEST_F(VariableGroups, SimgrpStartsFromAnEmptyTable) {
  lay_out(2, 2, 1);
  store_names();
  SIMGRP();
  EXPECT_TRUE(g.simsol);
  ASSERT_EQ(g.nmem[1], 2);
  int32_t group = -1, member = -1;
  SIMMEM(12, group, member, IPAP);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(member, 2);

  lay_out(2, 2, 1);  // the next run: T3 is not stored
  NAME[12] = "TEM1";
  store_variable(12, copy_store);
  SIMGRP();
  EXPECT_TRUE(g.simsol);  // the default text is there
  EXPECT_EQ(g.nmem[1], 0);
  SIMMEM(12, group, member, IPAP);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(member, 1);
}

// A slab-wise member saves and gets back one slab block: AP, SU and the links, NXNY words each.
TEST_F(VariableGroups, SlabWiseMembersMoveOneSlabBlock) {
  lay_out(3, 2, 3);
  store_names();
  SIMGRP();
  const int32_t words = 8 * NXNY;  // x, y and z links
  ASSERT_EQ(simultaneous_block_words(11), words);
  for (int32_t i = 1; i <= words; ++i) F[KAP + i] = static_cast<float>(i);
  int32_t group = 0, member = 0;
  SIMMEM(11, group, member, KAP);
  ASSERT_EQ(member, 0);
  const int32_t store = g.l0s[1][1];
  for (int32_t i = 1; i <= words; ++i) ASSERT_EQ(F[store + i], static_cast<float>(i));
  EXPECT_EQ(F[store + words + 1], 0.0f);  // nothing beyond the slab block was taken

  for (int32_t i = 1; i <= words; ++i) F[KAP + i] = -1.0f;
  restore_group_member(1, 1, KAP, 11);
  for (int32_t i = 1; i <= words; ++i) ASSERT_EQ(F[KAP + i], static_cast<float>(i));
  EXPECT_TRUE(std::isnan(F[KAP + words + 1]));  // the store after the block is left alone
}

// One linkless cell: T3 and TEM1 exchange through T = TLINK; after the coupling each member's
// own equation gives the solution of the coupled pair. TEM1 (12) is the last member N, T3 (11)
// member 1.
TEST_F(VariableGroups, LinklessCellGivesTheCoupledPair) {
  lay_out(1, 1, 1);
  store_names();
  set_whole_field(11);
  set_whole_field(12);
  TLINK = tlink_store;
  const double t = 2.0, apn = 1.0, sun = 3.0, apm = 0.5, sum = 1.0;  // N = TEM1, M = T3
  F[TLINK + 1] = static_cast<float>(t);
  SIMGRP();
  int32_t group = 0, member = 0;
  F[IPAP + 1] = static_cast<float>(apm);
  F[IPSU + 1] = static_cast<float>(sum);
  SIMMEM(11, group, member, IPAP);  // T3 put aside
  ASSERT_EQ(member, 0);
  F[IPAP + 1] = static_cast<float>(apn);
  F[IPSU + 1] = static_cast<float>(sun);
  SIMMEM(12, group, member, IPAP);
  ASSERT_EQ(member, 2);
  SIMCPL(12, group, member, IPAP);
  const double xn = F[IPSU + 1] / F[IPAP + 1];
  restore_group_member(group, 1, IPAP, 11);
  const double xm = F[IPSU + 1] / F[IPAP + 1];
  // (APN + T) xN - T xM = SUN; (APM + T) xM - T xN = SUM.
  const double det = (apn + t) * (apm + t) - t * t;
  EXPECT_NEAR(xn, (sun * (apm + t) + t * sum) / det, 1.0e-6);
  EXPECT_NEAR(xm, (sum * (apn + t) + t * sun) / det, 1.0e-6);
}

// Enthalpy form: the specific heat of each cell's own place; solid cells of the temperature form
// carry the summed diagonals.
TEST_F(VariableGroups, EnthalpySpecificHeatAndSolidCells) {
  lay_out(2, 2, 2);
  store_names();
  set_whole_field(11);
  set_whole_field(14);
  NAME[19] = "CP1";
  store_variable(19, cp_store);
  ISPH1 = 19;
  TLINK = tlink_store;
  for (int32_t c = 1; c <= 8; ++c) {
    F[cp_store + c] = 1.0f + static_cast<float>(c);
    F[TLINK + c] = 0.5f;
  }
  auto couple = [&](float apn, float sun, float apm, float sum) {
    simultaneous_groups = SimultaneousGroups{};
    SIMGRP();
    int32_t group = 0, member = 0;
    for (int32_t i = 1; i <= 8 * 8; ++i) F[IPAP + i] = 0.0f;  // no links
    for (int32_t c = 1; c <= 8; ++c) F[IPAP + c] = apm, F[IPSU + c] = sum;
    SIMMEM(11, group, member, IPAP);
    for (int32_t c = 1; c <= 8; ++c) F[IPAP + c] = apn, F[IPSU + c] = sun;
    SIMMEM(14, group, member, IPAP);
    SIMCPL(14, group, member, IPAP);
    return group;
  };

  ENTHEQ = true;  // group "T3&H1"; N = H1, M = T3
  const int32_t group = couple(2.0f, 1.0f, 3.0f, 4.0f);
  ASSERT_EQ(group, 1);
  const float cp6 = TINY + 7.0f, dm = 3.0f, t = 0.5f;
  const float r1 = t / (cp6 * dm + t);
  EXPECT_FLOAT_EQ(F[IPAP + 6], 2.0f + cp6 * dm * r1);

  ENTHEQ = false;
  NAME[12] = "OLD";
  NAME[14] = "TEM1";
  set_word_int(L0FACE + 3, 1 << 13);
  couple(2.0f, 1.0f, 3.0f, 4.0f);
  const float fac_t = 0.5f * t;  // N's name is not T3
  // |FAC*T| > 0.01: Y = (DM + DN)*(FAC*T)^2, both members on the summed diagonals.
  const float y2 = (3.0f + 2.0f) * fac_t * fac_t;
  EXPECT_FLOAT_EQ(F[IPAP + 3], 2.0f + 3.0f + y2);
  EXPECT_FLOAT_EQ(F[IPSU + 3], 1.0f + 4.0f + y2 * fac_t);
  EXPECT_FLOAT_EQ(F[simultaneous_groups.l0s[1][1] + 3], 3.0f + 2.0f + y2);
}

}  // namespace
}  // namespace braxo
