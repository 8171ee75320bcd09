// One run's table of formula statements, compiled by PREZAB from the run's named data and checked
// word by word against records worked out by hand: every statement kind and option, the stage
// words, IMAT forms, object and plain patches, R1 sources, MAKE stores, the compiler's and the
// bracket rewrite's edge cases, 48 tokens in one formula and 100 operand names in one run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formula/formula_case.hpp"
#include "formula/named_data_readers.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatRun;
using testing_support::Record;

// A statement of the table and what its header and records must hold.
struct Statement {
  std::string set, item, text;
  int32_t kind = 0;
  int32_t target = 0;
  int32_t aux = 0;
  std::string aux_name;  // word 3 as an operand-name index
  int32_t patch = 0;
  int32_t form = 0;
  int32_t object = 0;
  int32_t imat_value = 0, imat_relation = 0;
  int32_t word16 = 0;
  std::vector<Record> condition;
  std::vector<Record> formula;
  int32_t make_words = 0;  // a MAKE store right after the header
  bool make_scalar = false;
  bool compiled = true;

  Statement(std::string s, std::string i, std::string t, int32_t k)
      : set(std::move(s)), item(std::move(i)), text(std::move(t)), kind(k) {}
  Statement& to(int32_t v) { target = v; return *this; }
  Statement& word3(int32_t v) { aux = v; return *this; }
  Statement& named(std::string n) { aux_name = std::move(n); return *this; }
  Statement& on(int32_t p) { patch = p; return *this; }
  Statement& word5(int32_t f) { form = f; return *this; }
  Statement& object_number(int32_t o) { object = o; return *this; }
  Statement& imat(int32_t relation, int32_t value) {
    imat_relation = relation;
    imat_value = value;
    return *this;
  }
  Statement& stage_variable(int32_t v) { word16 = v; return *this; }
  Statement& records(std::vector<Record> r) { formula = std::move(r); return *this; }
  Statement& if_records(std::vector<Record> r) { condition = std::move(r); return *this; }
  Statement& make(int32_t words, bool scalar) {
    make_words = words;
    make_scalar = scalar;
    return *this;
  }
  Statement& not_compiled() { compiled = false; return *this; }
};

// Adds the statement as named data: values of 40 characters, a longer text continued ("$") in
// entries of set SOURCE, which are not statements of their own. Returns the entries used.
int32_t add(BrxdatRun& run, const Statement& s) {
  std::string rest = s.text;
  std::string set = s.set, item = s.item;
  int32_t used = 1;
  while (rest.size() > 40) {
    run.named_data(set, item, 'C', rest.substr(0, 39) + "$");
    rest = rest.substr(39);
    set = "SOURCE";
    item = "CONT";
    ++used;
  }
  run.named_data(set, item, 'C', rest);
  return used;
}

int32_t operations(const std::vector<Record>& records) {
  int32_t m = 0;
  for (const Record& r : records) m += r.oplink != 0 ? 1 : 0;
  return m;
}

Record name(const char* n, int32_t oplink, int32_t kindop, bool labsix = false) {
  return {oplink, kindop, KIND_FIELD, 0.0f, 0, n, labsix};
}
Record integer(int32_t v, int32_t oplink, int32_t kindop, bool labsix = false) {
  return {oplink, kindop, KIND_INTEGER, 0.0f, v, "", labsix};
}
Record real(float v, int32_t oplink = 0, int32_t kindop = 0) {
  return {oplink, kindop, KIND_REAL, v, 0, ""};
}

// "=" and the names joined by "+"; the records of their sum.
std::pair<std::string, std::vector<Record>> sum_of(const std::vector<std::string>& names) {
  std::string text = "=";
  std::vector<Record> records;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : "+") + names[i];
    const int32_t oplink = i + 1 < names.size() ? static_cast<int32_t>(i) + 2 : 0;
    records.push_back({oplink, i == 0 ? 0 : OP_ADD, KIND_FIELD, 0.0f, 0, names[i]});
  }
  return {text, records};
}

std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> names;
  for (int k = from; k <= to; ++k) names.push_back((k < 10 ? "N0" : "N") + std::to_string(k));
  return names;
}

class StatementTable : public testing_support::FormulaCase {};

TEST_F(StatementTable, EveryKindAndOptionCompilesToItsRecords) {
  using S = Statement;
  std::vector<Statement> table = {
      // Sources: fixed value, R1 (variable 1) linearised without its own name, linearised.
      S("SOURCE", "U1!INLET", "=2.5!FIXV", KIND_SOURCE).to(3).on(1).word5(2).records({real(2.5f)}),
      S("SOURCE", "R1!INLET", "=1.0!LINE", KIND_SOURCE).to(1).on(1).word5(1).records({real(1.0f)}),
      S("SOURCE", "H1!HOT", "=2.0*(300-H1)!LINE", KIND_SOURCE).to(14).on(2).word5(3).records(
          {real(2.0f, 3, 0), integer(300, 2, OP_MULTIPLY), name("H1", 0, OP_SUBTRACT)}),
      S("INITIAL", "V1", "=SIN(X)+1", KIND_INITIAL).to(5).records(
          {integer(0, 2, 0), name("X", 3, 19), integer(1, 0, OP_ADD)}),
      // Stored: two stages (2*11), a target that is no variable, the stage functions.
      S("STORED", "W1", "=W1*0.5!ZSLFIN!TSTFIN", KIND_STORED).to(7).word5(22).records(
          {name("W1", 2, 0), real(0.5f, 0, OP_MULTIPLY)}),
      S("STORED", "MYSUM", "=SUM(H1)!SWPFIN", KIND_STORED).named("MYSUM").word5(5).records(
          {integer(0, 2, 0), name("H1", 0, OP_SUM)}),
      S("STORED", "P1", "=RESI(P1)*2!RESIDU", KIND_STORED).to(1).word5(17).stage_variable(1)
          .records({integer(0, 2, 0), name("P1", 3, OP_RESI), integer(2, 0, OP_MULTIPLY)}),
      S("STORED", "U1", "=ANCO(U1)!EQCOEF", KIND_STORED).to(3).word5(23).stage_variable(3)
          .records({integer(0, 2, 0), name("U1", 0, 58)}),
      S("STORED", "V1", "=V1!RESIDU", KIND_STORED).to(5).word5(17).records({name("V1", 0, 0)}),
      // Properties: a plain name, a bracket form, a set name with further letters.
      S("PROPERTY", "RHO1", "=1.2", KIND_PROPERTY).word3(1).records({real(1.2f)}),
      S("PROPERTY", "PRNDTL(H1)", "=0.7", KIND_PROPERTY).to(14).word3(7).records({real(0.7f)}),
      S("PROPERTYX", "ENUL", "=1.E-5", KIND_PROPERTY).word3(6).records({real(1.E-5f)}),
      S("ZABOB", "SPH", "=SPHERE(1&2&3&0.5)!ZABOB_1", KIND_ZABOB).object_number(1).records(
          {integer(0, 2, 0), integer(1, 0, OP_SPHERE), integer(2, 0, 0), integer(3, 0, 0),
           real(0.5f)}),
      S("INITIAL", "U1", "=1.0!ZABOB_1", KIND_INITIAL).to(3).object_number(1).records(
          {real(1.0f)}),
      S("LONGNAME", "U1", "Velocity in x", KIND_LONGNAME).to(3).not_compiled(),
      S("LONGNAME", "V1", "=V1*2", KIND_LONGNAME).to(5).records(
          {name("V1", 2, 0), integer(2, 0, OP_MULTIPLY)}),
      S("XGRID", "XU", "=0.1", KIND_XGRID).named("XU").records({real(0.1f)}),
      S("TGRID", "DT", "=0.5", KIND_TGRID).named("DT").records({real(0.5f)}),
      S("MAKE", "MYSCAL", "=3.0", KIND_MAKE).stage_variable(1).make(1, true).records(
          {real(3.0f)}),
      // Ten values, fewer than the 12 of a slab: a slab is reserved.
      S("MAKE10", "MYARR", "=2", KIND_MAKE).stage_variable(2).make(12, false).records(
          {integer(2, 0, 0)}),
      S("PRINT", "P1", "=P1", KIND_PRINT).named("P1").records({name("P1", 0, 0)}),
      // IMAT relations (PRPS is stored); stage word 3*5; an object patch.
      S("STORED", "H1", "=1!IMAT>=3!ZSLSTR!SWPFIN", KIND_STORED).to(14).word5(15).imat(4, 3)
          .records({integer(1, 0, 0)}),
      S("STORED", "H1", "=2!IMAT!=3!ZSLSTR", KIND_STORED).to(14).word5(3).imat(6, 3).records(
          {integer(2, 0, 0)}),
      S("STORED", "H1!CUBE", "=0!SWPSTR", KIND_STORED).to(14).on(-3).word5(7).records(
          {integer(0, 0, 0)}),
      // The cutter: depth before class, functions as placeholder 0 and argument.
      S("STORED", "A", "=2*(A+B)!TSTSTR", KIND_STORED).named("A").word5(13).records(
          {integer(2, 3, 0), name("A", 2, OP_MULTIPLY), name("B", 0, OP_ADD)}),
      S("STORED", "A", "=MAX(A&B)*2", KIND_STORED).named("A").word5(1).records(
          {integer(0, 2, 0), name("A", 4, OP_MAX), name("B", 0, 0), integer(2, 0, OP_MULTIPLY)}),
      S("STORED", "A", "=A*(-B)", KIND_STORED).named("A").word5(1).records(
          {name("A", 3, 0), integer(0, 2, OP_MULTIPLY), name("B", 0, OP_SUBTRACT)}),
      S("STORED", "A", "=1.5E+3*X", KIND_STORED).named("A").word5(1).records(
          {real(1500.0f, 2, 0), name("X", 0, OP_MULTIPLY)}),
      S("STORED", "A", "=X^2^3", KIND_STORED).named("A").word5(1).records(
          {name("X", 3, 0), integer(2, 2, OP_POWER), integer(3, 0, OP_POWER)}),
      S("STORED", "A", "=((A))", KIND_STORED).named("A").word5(1).records({name("A", 0, 0)}),
      S("STORED", "A", "=ASIN(X)", KIND_STORED).named("A").word5(1).records(
          {integer(0, 2, 0), name("X", 0, OP_ASIN)}),
      // A bracket before ATAN( (which gets no "0+") stands where the placeholder 0 belongs.
      S("STORED", "A", "=2*(ATAN(X))", KIND_STORED).named("A").word5(1).records(
          {integer(2, 3, 0), integer(0, 2, OP_MULTIPLY), name("X", 0, OP_ATAN)}),
      S("ZABOB", "ALL", "=ALL!ZABOB_2", KIND_ZABOB).object_number(2).records(
          {integer(0, 2, 0), integer(0, 0, OP_ALL)}),
      S("STORED", "A", "=-A*B", KIND_STORED).named("A").word5(1).records(
          {name("A", 2, OP_SUBTRACT), name("B", 1, OP_MULTIPLY)}),
      // A name loses its first LL (the remainder of ALL).
      S("STORED", "A", "=CELL+1", KIND_STORED).named("A").word5(1).records(
          {name("CE", 2, 0), integer(1, 0, OP_ADD)}),
      // A PWLF( data file is opened on the run's first PWLF unit.
      S("STORED", "A", "=PWLF(PWTAB&X)", KIND_STORED).named("A").word5(1).records(
          {integer(0, 2, 0), {0, OP_PWLF, KIND_INTEGER, 0.0f, 80, ""}, name("X", 0, 0)}),
      // INDX( written with one index: only its "&" is read.
      S("STORED", "A", "=INDX(U1&1)", KIND_STORED).named("A").word5(1).records(
          {integer(0, 2, 0), name("U1", 0, OP_INDX), integer(1, 0, 0, true)}),
      // Bracket subscripts: U1[2] is INDX(U1&2&0&0), U1[&+1] is INDX(U1&0&+1&0).
      S("STORED", "A", "=U1[2]*2", KIND_STORED).named("A").word5(1).records(
          {integer(0, 2, 0), name("U1", 6, OP_INDX), integer(2, 0, 0, true),
           integer(0, 0, 0, true), integer(0, 0, 0, true), integer(2, 0, OP_MULTIPLY)}),
      S("STORED", "A", "=U1[&+1]", KIND_STORED).named("A").word5(1).records(
          {integer(0, 5, 0), name("U1", 2, OP_INDX), integer(0, 0, 0, true), integer(0, 0, 0),
           integer(1, 0, OP_ADD, true), integer(0, 0, 0)}),
      // IF parts: a relation; a sign behind .NE. on the placeholder 0, and behind .GT. on the
      // inserted 0, which gives the same records.
      S("STORED", "H1", "=1!IF(A.GT.0.5)", KIND_STORED).to(14).word5(1)
          .if_records({name("A", 2, 0), real(0.5f, 0, OP_GT)}).records({integer(1, 0, 0)}),
      S("STORED", "H1", "=1!IF(B.NE.-1)", KIND_STORED).to(14).word5(1)
          .if_records({name("B", 3, 0), integer(0, 2, OP_NE), integer(1, 0, OP_SUBTRACT)})
          .records({integer(1, 0, 0)}),
      S("STORED", "H1", "=1!IF(B.GT.-1)", KIND_STORED).to(14).word5(1)
          .if_records({name("B", 3, 0), integer(0, 2, OP_GT), integer(1, 0, OP_SUBTRACT)})
          .records({integer(1, 0, 0)}),
  };
  // 48 tokens (49 operands) in one formula, over three entries.
  const auto [tokens48, records48] = sum_of(std::vector<std::string>(49, "A"));
  table.push_back(S("STORED", "A", tokens48, KIND_STORED).named("A").word5(1).records(records48));
  // The run's names so far are 12; 88 more make 100.
  for (auto [from, to] : {std::pair{1, 45}, {46, 88}}) {
    const auto [text, records] = sum_of(numbered(from, to));
    table.push_back(S("STORED", "A", text, KIND_STORED).named("A").word5(1).records(records));
  }

  BrxdatRun run = testing_support::formula_run();
  std::vector<int32_t> entries;
  int32_t entry = 2;  // entry 1 is the object name
  for (const Statement& s : table) {
    if (s.set == "PROPERTYX") {
      run.named_data("STORE", "XX", 'C', "=1");  // no statement
      ++entry;
    }
    entries.push_back(entry);
    entry += add(run, s);
  }
  {
    std::ofstream table_file("PWTAB");
    table_file << "0.0 1.0\n";
  }
  compile(run);
  recio::close_unit(FIRST_PWLF_UNIT);
  std::filesystem::remove("PWTAB");
  EXPECT_EQ(next_pwlf_unit, FIRST_PWLF_UNIT + 1);

  const std::vector<int32_t> h = headers();
  ASSERT_EQ(NFORMS, static_cast<int32_t>(table.size()));
  ASSERT_EQ(h.size(), table.size());
  EXPECT_EQ(L0FRST, h.front());
  for (size_t k = 0; k < table.size(); ++k) {
    const Statement& s = table[k];
    const int32_t H = h[k];
    const std::string what = std::to_string(k + 1) + ": " + s.set + " " + s.item + " " + s.text;
    const int32_t make = H + STATEMENT_HEADER_WORDS;
    const int32_t condition = make + s.make_words;
    const int32_t n_if = static_cast<int32_t>(s.condition.size());
    const int32_t records = condition + CONDITION_RECORD_WORDS * n_if;
    const int32_t n = static_cast<int32_t>(s.formula.size());
    const int32_t next = records + EXPRESSION_RECORD_WORDS * n;

    EXPECT_EQ(header_word(H, HW_KIND), s.kind) << what;
    EXPECT_EQ(header_word(H, HW_TARGET), s.make_words > 1 ? make : s.target) << what;
    if (s.make_scalar) {
      EXPECT_EQ(header_word(H, HW_AUX), make + 1) << what;
    } else if (!s.aux_name.empty()) {
      EXPECT_EQ(testing_support::record_name(header_word(H, HW_AUX)), s.aux_name) << what;
    } else {
      EXPECT_EQ(header_word(H, HW_AUX), s.aux) << what;
    }
    EXPECT_EQ(header_word(H, HW_PATCH), s.patch) << what;
    EXPECT_EQ(header_word(H, HW_FORM), s.form) << what;
    EXPECT_EQ(header_word(H, HW_OBJECT), s.object) << what;
    EXPECT_EQ(header_word(H, HW_IMAT_VALUE), s.imat_value) << what;
    EXPECT_EQ(header_word(H, HW_IMAT_RELATION), s.imat_relation) << what;
    EXPECT_EQ(header_word(H, HW_IF_RECORDS), n_if > 0 ? condition : 0) << what;
    EXPECT_EQ(header_word(H, HW_IF_OPERANDS), n_if) << what;
    EXPECT_EQ(header_word(H, HW_IF_OPERATIONS), operations(s.condition)) << what;
    EXPECT_EQ(header_word(H, HW_RECORDS), s.compiled ? records : 0) << what;
    EXPECT_EQ(header_word(H, HW_OPERANDS), n) << what;
    EXPECT_EQ(header_word(H, HW_OPERATIONS), operations(s.formula)) << what;
    EXPECT_EQ(header_word(H, HW_ENTRY), entries[k]) << what;
    EXPECT_EQ(header_word(H, HW_STAGE_VARIABLE), s.word16) << what;
    EXPECT_EQ(header_word(H, HW_NEXT), k + 1 < h.size() ? next : 0) << what;
    if (k + 1 < h.size()) {
      EXPECT_EQ(h[k + 1], next) << what;
    }
    testing_support::expect_records(condition, s.condition, true, what);
    testing_support::expect_records(records, s.formula, false, what);
  }

  // Names in the order of first appearance, 100 of them.
  std::vector<std::string> names = {"H1", "X", "W1", "MYSUM", "P1", "U1",
                                    "V1", "XU", "DT", "A",     "B",  "CE"};
  for (const std::string& n : numbered(1, 88)) names.push_back(n);
  ASSERT_EQ(NCNAM, 100);
  for (int32_t i = 1; i <= NCNAM; ++i) EXPECT_EQ(CNAMOP[i].trimmed(), names[i - 1]) << i;

  // The MAKE table: a scalar at the word after its header, a block in place of a slab.
  ASSERT_EQ(NMAKE, 2);
  const int32_t scalar = h[18] + STATEMENT_HEADER_WORDS;
  EXPECT_EQ(MKNAME[1], "MYSCAL");
  EXPECT_EQ(MKLOC[1], -(scalar + 1));
  EXPECT_EQ(MKNAME[2], "MYARR");
  EXPECT_EQ(MKLOC[2], h[19] + STATEMENT_HEADER_WORDS);
  EXPECT_EQ(makefo_calls, 1);
  EXPECT_EQ(skinev_calls, 0);

  // Kinds, stages and object options met.
  const ZabquelPresence& p = zabquel_present;
  EXPECT_TRUE(p.SOURCE && p.INITIAL && p.STORED && p.PROPERTY && p.ZABOB && p.XGRID &&
              p.TGRID && p.MAKE && p.PRINT);
  EXPECT_FALSE(p.YGRID || p.ZGRID);
  EXPECT_TRUE(p.TSTSTR && p.SWPSTR && p.ZSLSTR && p.ZSLFIN && p.SWPFIN && p.TSTFIN &&
              p.RESIDU && p.EQCOEF);
  EXPECT_FALSE(p.CORREC || p.GAMCOF);
  EXPECT_TRUE(ZOBINI);
  EXPECT_FALSE(ZOBOTH);
  EXPECT_TRUE(ZOBTGU);
  EXPECT_FALSE(ZOBTGV || ZOBTGW || ZOBTGO);

  // The evaluator's storage after the last records: object bits, ten slabs, condition bits.
  const int32_t last = h.back();
  const int32_t end = last + STATEMENT_HEADER_WORDS +
                      EXPRESSION_RECORD_WORDS * static_cast<int32_t>(table.back().formula.size());
  const int32_t cells = NX * NY * NZ;
  EXPECT_EQ(ZOBMSK, end);
  for (int32_t k = 1; k <= TEMPORARY_SLABS; ++k) {
    EXPECT_EQ(TMPSLB[k], end + cells + (k - 1) * NXNY) << k;
  }
  EXPECT_EQ(CNDMSK, end + cells + TEMPORARY_SLABS * NXNY);
  EXPECT_EQ(NFTOT, CNDMSK + cells);
  for (int32_t k = 1; k <= cells; ++k) ASSERT_EQ(word_int(ZOBMSK + k), 0) << k;
  EXPECT_FALSE(testing_support::LayoutCase::has_line(printed(), "WARNING"));
}

}  // namespace
}  // namespace braxo
