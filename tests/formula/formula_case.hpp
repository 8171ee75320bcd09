// A laid-out run whose formula statements come from its named data: read from a case-kit BRXDAT,
// laid out by INDX, then compiled by PREZAB. The result file (unit 14) and the printed output are
// recorded; the compiled headers and records are read back word by word.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "formula/compiled_records.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/logical_intrinsics.hpp"
#include "formula/moving_object_statements.hpp"
#include "formula/object_statements.hpp"
#include "formula/operand_table.hpp"
#include "formula/operations.hpp"
#include "formula/statement_reader.hpp"
#include "formula/statement_words.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/layout/layout_case.hpp"

namespace braxo::testing_support {

// The run of the formula tests: 3 x 4 x 5 cells; P1, U1, V1, W1, H1 stored and solved, PRPS
// stored; the patches INLET (west), HOT (volume) and BLOCK1 (volume) with the model-editor
// object CUBE for BLOCK1.
inline BrxdatRun formula_run() {
  BrxdatRun run;
  run.set("NX", 3).set("NY", 4).set("NZ", 5).set("IOPTN", 9);
  run.set("IPLTF", 1).set("IPLTL", 1).set("NPLT", 1);
  for (auto [n, name] : {std::pair{1, "P1"}, {3, "U1"}, {5, "V1"}, {7, "W1"}, {14, "H1"}}) {
    run.variable(n, name).set("ISLN", 6).set("IPRN", 7);
  }
  run.variable(20, "PRPS").set("ISLN", 2).set("IPRN", 7);
  run.patch("INLET", "WEST", {.iyl = 4, .izl = 5});
  run.patch("HOT", "VOLUME", {.ixl = 3, .iyl = 4, .izl = 5});
  run.patch("BLOCK1", "VOLUME", {.ixf = 2, .ixl = 2, .iyf = 2, .iyl = 3, .izf = 2, .izl = 3});
  run.named_data("OBJNAM", "^BLOCK1", 'C', "CUBE");
  return run;
}

class FormulaCase : public LayoutCase {
 protected:
  static constexpr int kResultUnit = 14;

  void SetUp() override {
    LayoutCase::SetUp();
    fresh_formula_state();
  }
  // A fresh process state, output units and formula words for a further run in the same test.
  void fresh_case() {
    result_.reset();
    fresh_state();
    fresh_formula_state();
  }
  void fresh_formula_state() {
    result_.emplace(kResultUnit);
    makefo_calls = 0;
    skinev_calls = 0;
    NFORMS = 0;
    NMAKE = 0;
    NCNAM = 0;
    L0FCUR = 0;
    SUMFLG = ZWHOLE = false;
    OLDSEL = ZSLOFF = 0;
    CNDBIT = 1;
    ZOBNUM = 0;
    SCLLOC = 0;
    LKINEV = false;
  }
  void TearDown() override {
    result_.reset();
    recio::close_unit(58);
    if (!q1_path_.empty()) std::filesystem::remove(q1_path_);
    LayoutCase::TearDown();
  }

  // Lays the run out and compiles its statements.
  void compile(const BrxdatRun& run) {
    lay_out(run);
    PREZAB();
  }

  // Q1 with these lines, on file reference 58 (whose name holds 48 characters: a short path).
  void use_q1(const std::vector<std::string>& lines) {
    q1_path_ = std::filesystem::temp_directory_path() / ("bxq1-" + std::to_string(::getpid()));
    std::ofstream out(q1_path_);
    for (const std::string& l : lines) out << l << "\n";
    out.close();
    FREFTB[58].name = q1_path_.string();
    ASSERT_EQ(FREFTB[58].name.trimmed(), q1_path_.string());
    FREFTB[58].LU = 58;
    FREFTB[58].IOPEN = 2;
    FREFTB[58].ICLOSE = 1;
  }

  // Runs `action`, which must end in an error stop of the last run (exit status 1).
  static void expect_error_stop(const std::function<void()>& action) {
    IMAIN = NRUN;  // the last run: the stop ends the program
    try {
      action();
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_status, 1);
    }
  }

  // The message line WRTX40 writes for a text (a 40-column field after one blank), trimmed.
  static std::string text40(std::string_view text) {
    std::string field(40, ' ');
    const std::string_view t = text.substr(0, std::min<size_t>(text.size(), 40));
    field.replace(40 - t.size(), t.size(), t);
    return std::string(trim_right(" " + field));
  }
  // The message lines of the formula language's abort: `before`, then the abort lines.
  static std::vector<std::string> abort_lines(std::vector<std::string> before = {}) {
    before.push_back(text40("Invalid Zabquel formula; run aborted."));
    before.push_back(" " + std::string(40, '-'));
    return before;
  }
  // The last lines of the printed output: `lines`, then the error stop's line.
  void expect_printed_tail(std::vector<std::string> lines, const std::string& what) {
    lines.push_back(" error stop");
    const std::vector<std::string> all = printed_lines();
    ASSERT_GE(all.size(), lines.size()) << what;
    const std::vector<std::string> tail(all.end() - static_cast<std::ptrdiff_t>(lines.size()),
                                        all.end());
    EXPECT_EQ(tail, lines) << what;
  }

  // The result file's lines, trailing blanks removed (closes the unit).
  std::vector<std::string> result_lines() {
    std::vector<std::string> lines = result_->records();
    for (std::string& l : lines) l = std::string(trim_right(l));
    return lines;
  }
  // The printed output without trailing blanks.
  std::vector<std::string> printed_lines() {
    std::vector<std::string> lines = printed();
    for (std::string& l : lines) l = std::string(trim_right(l));
    return lines;
  }

  // The compiled headers in list order.
  static std::vector<int32_t> headers() {
    std::vector<int32_t> h;
    for (int32_t p = L0FRST; p != 0 && h.size() <= static_cast<size_t>(NFORMS);
         p = header_word(p, HW_NEXT)) {
      h.push_back(p);
    }
    return h;
  }

  std::optional<RecordedUnit> result_;
  std::filesystem::path q1_path_;
};

// One operand record as the compiler writes it; `name` is the CNAMOP entry of word NAMIDX
// (empty for 0).
struct Record {
  int32_t oplink;
  int32_t kindop;
  int32_t ktype;
  float rval;
  int32_t ival;
  std::string name;
  bool labsix = false;
  bool lval = false;
};

inline std::string record_name(int32_t index) {
  return index == 0 ? std::string() : std::string(CNAMOP[index].trimmed());
}

// Compares the n records at p word by word (word 4 by its bits).
inline void expect_records(int32_t p, const std::vector<Record>& want, bool condition,
                           const std::string& what) {
  const int32_t size = condition ? CONDITION_RECORD_WORDS : EXPRESSION_RECORD_WORDS;
  for (size_t i = 0; i < want.size(); ++i) {
    const int64_t r = p + static_cast<int64_t>(size) * static_cast<int64_t>(i);
    const Record& w = want[i];
    const std::string at = what + " record " + std::to_string(i + 1);
    EXPECT_EQ(word_int(r + 1), w.oplink) << at << " OPLINK";
    EXPECT_EQ(word_int(r + 2), w.kindop) << at << " KINDOP";
    EXPECT_EQ(word_int(r + 3), w.ktype) << at << " KTYPE";
    EXPECT_EQ(word_int(r + 4), std::bit_cast<int32_t>(w.rval)) << at << " RVAL";
    EXPECT_EQ(word_int(r + 5), w.ival) << at << " IVAL";
    if (condition) {
      EXPECT_EQ(word_int(r + 6), w.lval ? 1 : 0) << at << " LVAL";
      EXPECT_EQ(record_name(word_int(r + 7)), w.name) << at << " NAMIDX";
      EXPECT_EQ(word_int(r + 8), w.labsix ? 1 : 0) << at << " LABSIX";
    } else {
      EXPECT_EQ(record_name(word_int(r + 6)), w.name) << at << " NAMIDX";
      EXPECT_EQ(word_int(r + 7), w.labsix ? 1 : 0) << at << " LABSIX";
    }
  }
}

}  // namespace braxo::testing_support
