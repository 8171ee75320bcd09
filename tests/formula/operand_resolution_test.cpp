// Names of a compiled formula resolved on a laid-out run: variables' stores by the operation in
// front of them and the slab evaluated (OPRADR), run scalars, per-slab tables, geometry and MAKE
// stores (SCLINT), the assignment of a statement's scalar result (SCLREA), and the patch-type
// scaling of sources (SRCGEO).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/time_step_words.hpp"
#include "formula/formula_case.hpp"
#include "formula/operand_resolution.hpp"
#include "formula/run_scalars.hpp"
#include "formula/source_geometry.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatRun;

class OperandResolution : public testing_support::FormulaCase {
 protected:
  // The formula run with one statement compiled (the one the stops print) and the MAKE stores
  // MSCAL (a scalar holding 4.5) and MFIELD (a block), and a MAKE scalar named TIM.
  void SetUp() override {
    FormulaCase::SetUp();
    BrxdatRun run = testing_support::formula_run();
    run.named_data("STORED", "H1", 'C', "=H1*2");
    run.named_data("MAKE", "MSCAL", 'C', "=4.5");
    run.named_data("MAKE20", "MFIELD", 'C', "=0");
    run.named_data("MAKE", "TIM", 'C', "=0");
    compile(run);
    L0FCUR = L0FRST;
    F[-MKLOC[1]] = 4.5f;
    IXF = 1;
    IXL = NX;
    IYF = 1;
    IYL = NY;
  }

  // Entry 2 of the operand table after resolving `name` behind `code` (and `before` in entry 1).
  static void resolve(std::string_view name, int32_t code, int32_t before = 0) {
    KINDOP[1] = before;
    KINDOP[2] = code;
    KTYPE[2] = KIND_FIELD;
    RVAL[2] = 0.0f;
    IVAL[2] = 0;
    L0[2] = 0;
    OPRADR(name, 2);
  }
  static int32_t kpointer_number(const int32_t& word) { return NPHI4 + layout::kword(word); }
};

TEST_F(OperandResolution, VariablesResolveToTheStoreOfTheSlabEvaluated) {
  ASSERT_TRUE(INCORM);
  ASSERT_FALSE(LSWHF(1));  // P1 is solved slab by slab
  const int32_t u1 = L0F(IVARNM("U1"));
  IZSTEP = 3;
  struct Case {
    std::string what;
    std::string name;
    int32_t code, before;
    bool whole;
    int32_t expected;
  };
  // A whole-field stage at slab 3: variables' stores two slabs on, the slab-wise residual,
  // correction and coefficient stores by the slab's stride.
  const int32_t offset = 2 * NFM;
  const int32_t slab = 2 * NXNYST;
  const std::vector<Case> cases = {
      {"U1", "U1", 0, 0, true, u1 + offset},
      {"NORTH(U1)", "U1", OP_NORTH, 0, true, u1 + 1 + offset},
      {"EAST(U1)", "U1", OP_NORTH + 2, 0, true, u1 + NY + offset},
      {"RESI(P1)", "P1", OP_RESI, 0, true, KSU + slab},
      {"CORR(P1)", "P1", OP_CORR, 0, true, KD7 + slab},
      {"ANCO(U1)", "U1", OP_AECO + 2, 0, true, KAN + slab},
      {"NORTH(INDX(U1", "U1", OP_INDX, OP_NORTH, true, u1 + 1 + offset},
      {"INDX(U1", "U1", OP_INDX, OP_SUM, true, u1 + offset},
      {"U1 slab by slab", "U1", 0, 0, false, u1},
      {"RESI(P1) slab by slab", "P1", OP_RESI, 0, false, KSU},
      {"GAMM(H1) slab by slab", "H1", OP_GAMM, 0, false, KGAM},
  };
  for (const Case& c : cases) {
    ZWHOLE = c.whole;
    ZSLOFF = c.whole ? offset : 0;
    resolve(c.name, c.code, c.before);
    EXPECT_EQ(L0[2], c.expected) << c.what;
    EXPECT_EQ(KTYPE[2], KIND_FIELD) << c.what;
  }
  // A sum over slabs reads the slab it has reached.
  ZWHOLE = false;
  ZSLOFF = 0;
  SUMFLG = true;
  ZABQLZ = 5;
  resolve("U1", 0);
  EXPECT_EQ(L0[2], u1 + 2 * NFM);
}

TEST_F(OperandResolution, StoresOfOneSlabAreNotShifted) {
  // SUM(RESI(P1)): the slab residual store holds one slab; the sum over slabs cannot read it.
  IZSTEP = 3;
  SUMFLG = true;
  ZABQLZ = 1;
  expect_error_stop([] { resolve("P1", OP_RESI); });
  EXPECT_EQ(result_lines(),
            (std::vector<std::string>{" Zabquel operand P1 has no store of the slab asked for",
                                      " =H1*2"}));
  expect_printed_tail(abort_lines(), "one-slab store");
}

TEST_F(OperandResolution, RunScalarsGeometryAndMakeStores) {
  IZSTEP = 2;
  const int32_t dzg = L0F(kpointer_number(KZDZG));
  for (int32_t iz = 1; iz <= NZ; ++iz) F[dzg + iz] = 0.1f * static_cast<float>(iz);
  TIM = 12.5f;
  NX = 3;
  LKINEV = false;
  struct Case {
    std::string name;
    int32_t code;
    int32_t ktype;
    float rval;
    int32_t ival;
    int32_t l0;
  };
  const std::vector<Case> cases = {
      {"DZG", 0, KIND_REAL, 0.2f, 0, 0},                          // the table at slab 2
      {"DZG", OP_INDX, KIND_FIELD, 0.0f, 0, -kpointer_number(KZDZG)},  // the whole table
      {"TIM", 0, KIND_REAL, 12.5f, 0, 0},    // the run-state time before the MAKE scalar TIM
      {"NX", 0, KIND_INTEGER, 0.0f, 3, 0},
      {"IZ", 0, KIND_INTEGER, 0.0f, 2, 0},
      {"IZSTEP", 0, KIND_INTEGER, 0.0f, 2, 0},
      {"VOL", 0, KIND_FIELD, 0.0f, 0, IVOL},
      {"ANORTH", 0, KIND_FIELD, 0.0f, 0, IANY},
      {"KINEV", 0, KIND_REAL, 0.0f, 0, 0},   // no moving objects
      {"MSCAL", 0, KIND_REAL, 4.5f, 0, 0},
      {"MFIELD", 0, KIND_FIELD, 0.0f, 0, MKLOC[2]},
  };
  for (const Case& c : cases) {
    resolve(c.name, c.code);
    EXPECT_EQ(KTYPE[2], c.ktype) << c.name;
    EXPECT_EQ(RVAL[2], c.rval) << c.name;
    EXPECT_EQ(IVAL[2], c.ival) << c.name;
    EXPECT_EQ(L0[2], c.l0) << c.name;
  }
  ASSERT_GT(IVOL, 0);
  ASSERT_GT(MKLOC[2], 0);

  expect_error_stop([] { resolve("NOSUCH", 0); });
  EXPECT_EQ(result_lines(), (std::vector<std::string>{" name   NOSUCH", " =H1*2"}));
  // The statement is the fourth entry from the end of the named data.
  expect_printed_tail(
      abort_lines({text40("No storage is provided for the variable "),
                   " NOSUCH is neither a function nor a stored variable, setting or MAKE store.",
                   " Named-data entry at " + named_data_entry_place(NSPDAT - 3) +
                       ": set STORED, item H1."}),
      "no storage");
  EXPECT_NE(named_data_entry_place(NSPDAT - 3).find("brxdat line "), std::string::npos);
}

TEST_F(OperandResolution, ScalarResultsAreAssignedToTheirTargets) {
  struct Case {
    std::string target;
    int32_t ktype;
    float rval;
    int32_t ival;
    std::function<bool()> holds;
  };
  const int32_t u1 = IVARNM("U1");
  const int32_t h1 = IVARNM("H1");
  const int32_t dzg_table = L0F(kpointer_number(KZDZG));
  IZSTEP = 1;
  const float table_value = F[dzg_table + 1];
  const std::vector<Case> cases = {
      {"ISTEP", KIND_REAL, 2.5f, 0, [] { return ISTEP == 3; }},
      {"ISTEP", KIND_REAL, -2.5f, 0, [] { return ISTEP == -3; }},
      {"LSWEEP", KIND_INTEGER, 0.0f, 7, [] { return LSWEEP == 7; }},
      {"DT", KIND_INTEGER, 0.0f, 2, [] { return DT == 2.0f; }},
      {"IZ", KIND_INTEGER, 0.0f, 4, [] { return IZSTEP == 4; }},
      {"DZG", KIND_REAL, 0.3f, 0,
       [&] { return DZG == 0.3f && F[dzg_table + 1] == table_value; }},
      {"DTFALS(U1)", KIND_REAL, -1.0f, 0, [&] { return DTFALS[u1] == -1.0f; }},
      {"LITER(H1)", KIND_REAL, 2.6f, 0, [&] { return LITER[h1] == 3; }},
      {"DTFALSU1", KIND_REAL, -7.0f, 0, [&] { return DTFALS[u1] == -1.0f; }},
      {"DTFALS(U1", KIND_REAL, -7.0f, 0, [&] { return DTFALS[u1] == -1.0f; }},
  };
  for (const Case& c : cases) {
    TGNAME = c.target;
    KTYPE[1] = c.ktype;
    RVAL[1] = c.rval;
    IVAL[1] = c.ival;
    SCLREA();
    EXPECT_TRUE(c.holds()) << c.target << " " << c.rval << " " << c.ival;
  }

  // A new slab thickness holds for every cell of the patch range.
  IZSTEP = 1;
  IXF = 2;
  IXL = 2;
  TGNAME = "DZ";
  KTYPE[1] = KIND_REAL;
  RVAL[1] = 0.5f;
  SCLREA();
  EXPECT_EQ(DZ, 0.5f);
  const int32_t dz = L0F(kpointer_number(KXYDZ));
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      EXPECT_EQ(F[dz + (ix - 1) * NY + iy] == 0.5f, ix == 2) << ix << " " << iy;
    }
  }

  // A MAKE scalar target.
  SCLLOC = -MKLOC[1];
  TGNAME = "MSCAL";
  KTYPE[1] = KIND_INTEGER;
  IVAL[1] = 9;
  SCLREA();
  EXPECT_EQ(F[SCLLOC], 9.0f);
  SCLLOC = 0;
  EXPECT_TRUE(result_lines().empty());  // nothing reported
}

TEST_F(OperandResolution, TargetsThatCannotBeAssignedStop) {
  struct Case {
    std::string target;
    int32_t ktype;
    std::vector<std::string> result;
    std::vector<std::string> printed;
  };
  const std::vector<Case> cases = {
      {"DTFALS(XX)", KIND_REAL, {" Invalid variable name: XX"}, abort_lines()},
      {"NX", KIND_INTEGER,
       {" Invalid variable name: NX", " Please, set (MAKE NX             ) in Q1", " =H1*2"},
       abort_lines()},
      {"H1", KIND_FIELD, {" =H1*2"}, abort_lines()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    result_.reset();
    result_.emplace(kResultUnit);
    TGNAME = c.target;
    KTYPE[1] = c.ktype;
    RVAL[1] = 1.0f;
    IVAL[1] = 1;
    expect_error_stop([] { SCLREA(); });
    EXPECT_EQ(result_lines(), c.result);
    expect_printed_tail(c.printed, c.target);
    print_.reset();
    print_.emplace(kPrintUnit);
  }
}

TEST_F(OperandResolution, SourcesAreScaledByThePatchTypesAreaOrVolume) {
  // Every store of the table with its own values: store k holds 100k + cell.
  struct Type {
    int32_t itype;
    const int32_t* store;  // nullptr: left unchanged
    const char* variable = "H1";
  };
  const std::vector<Type> types = {
      {1, nullptr},  {2, &KXYAE},  {17, &KXYAE}, {3, &KXYAW},   {18, &KXYAW}, {4, &KXYAN},
      {19, &KXYAN},  {5, &KXYAS},  {20, &KXYAS}, {6, &KXYAH},   {21, &KXYAH}, {7, &KXYAL},
      {22, &KXYAL},  {8, &KXYVOL}, {9, &IAEX},   {10, &IANY},   {11, &IAHZ},  {12, &IVOL},
      {13, &KD2, "P1"}, {13, &KM1}, {14, nullptr}, {15, nullptr}, {16, nullptr}, {23, nullptr},
  };
  IZSTEP = 1;
  int32_t k = 0;
  for (const Type& t : types) {
    if (t.store == nullptr) continue;
    ASSERT_GT(*t.store, 0) << t.itype;
    const int32_t l = L0F(kpointer_number(*t.store));
    ++k;
    for (int32_t c = 1; c <= NXNY; ++c) F[l + c] = static_cast<float>(100 * k + c);
  }
  const int32_t l = TMPSLB[1];
  const auto fill_ones = [&] {
    for (int32_t c = 1; c <= NXNY; ++c) F[l + c] = 1.0f;
  };
  GETDVL = false;
  for (const Type& t : types) {
    fill_ones();
    SRCGEO(l, IVARNM(t.variable), t.itype);
    const int32_t s = t.store ? L0F(kpointer_number(*t.store)) : 0;
    for (int32_t c = 1; c <= NXNY; ++c) {
      EXPECT_EQ(F[l + c], t.store ? F[s + c] : 1.0f) << t.itype << " cell " << c;
    }
  }

  // A U velocity whose source also goes to its velocity coefficients, at a NORTH patch: the mean
  // of the north areas of the cell and its east neighbour; the last column keeps its own. At an
  // EAST patch the cell's own east area. A V velocity at an EAST patch: the cell and its north
  // neighbour; the last row keeps its own.
  GETDVL = true;
  ZSRCFL = false;
  struct Averaged {
    std::string what;
    bool u;
    int32_t itype;
    const int32_t* store;
  };
  const std::vector<Averaged> averaged = {
      {"U at NORTH", true, 4, &KXYAN},
      {"U at EAST", true, 2, &KXYAE},
      {"V at EAST", false, 2, &KXYAE},
  };
  for (const Averaged& a : averaged) {
    UVLCTY = a.u;
    VVLCTY = !a.u;
    fill_ones();
    SRCGEO(l, IVARNM(a.u ? "U1" : "V1"), a.itype);
    const int32_t s = L0F(kpointer_number(*a.store));
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        int32_t other = c;
        if (a.itype == 4 && ix < NX) other = c + NY;
        if (a.u == false && iy < NY) other = c + 1;
        EXPECT_EQ(F[l + c], 0.5f * (F[s + c] + F[s + other])) << a.what << " " << ix << " " << iy;
      }
    }
  }
  UVLCTY = VVLCTY = GETDVL = false;
}

}  // namespace
}  // namespace braxo
