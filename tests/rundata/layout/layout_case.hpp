// A run read from a case-kit BRXDAT and laid out by INDX, with the words that the run set-up
// derives before the layout, the printed output on a recorded unit and the screen lines on
// another. The layout's debug print-out (DBINDX) is read back as name/value pairs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "control/constant_tables.hpp"
#include "control/env/file_references.hpp"
#include "control/setup_switches.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/global_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/misc/comparisons.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

// A run of nx*ny*nz cells with the special values the layout tests use and the layout's debug
// print-out on. `ioptn` 9 (one phase) or 18 (phases as read) forces nothing else.
inline BrxdatRun layout_run(int nx, int ny, int nz, int ioptn = 9) {
  BrxdatRun run;
  run.set("NX", nx).set("NY", ny).set("NZ", nz).set("IOPTN", ioptn);
  run.set("DEBUG", true).set("DBINDX", true);
  run.set("IPLTF", 1).set("IPLTL", 1).set("NPLT", 1);
  return run;
}

// A variable with its SOLUTN switches; OUTPUT has only the whole-field residual.
inline void add_variable(BrxdatRun& run, int n, const char* name, int isln) {
  run.variable(n, name).set("ISLN", isln).set("IPRN", 7);
}

class LayoutCase : public ::testing::Test {
 protected:
  static constexpr int kDataUnit = 41;
  static constexpr int kWindowUnit = 6;
  static constexpr int kPrintUnit = 71;
  static constexpr int kScreenUnit = 72;
  static constexpr int64_t kClearedWords = 400000;

  void SetUp() override { fresh_state(); }
  void TearDown() override {
    recio::close_unit(kDataUnit);
    for (int ref : {2, 4, 8}) CLOSIF(ref);
    reset_global_state();
  }

  // Reads the run's settings as the run loop does, derives the run set-up's words, sets NFMAX
  // from IDEB(11) and lays F out.
  void lay_out(const BrxdatRun& run) {
    read_run(run);
    INDX();
  }

  // A fresh process state and fresh output units, for a further layout in the same test.
  void fresh_state() {
    recio::close_unit(kDataUnit);
    for (int ref : {2, 4, 8}) CLOSIF(ref);
    reset_global_state();
    std::fill(&F[0], &F[kClearedWords], 0.0f);
    fill_guard_words();
    print_.reset();
    screen_.reset();
    print_.emplace(kPrintUnit);
    screen_.emplace(kScreenUnit);
  }

  void read_run(const BrxdatRun& run) {
    BrxdatFile file;
    file.add_run(run);
    dir_.write_brxdat(file);
    FREFTB[10].LU = kDataUnit;
    const std::string path = dir_.path(dir_.settings().reference(10)->name);
    ASSERT_EQ(recio::open_unit(kDataUnit, {.file = path, .status = recio::FileStatus::Old}),
              recio::IO_OK);
    restart_run_data_file();
    RDDF10(1, 0, 0);
    ASSERT_NE(LSWEEP, -999);
    // The run's units, as the run set-up gives them.
    FREFTB[6].LU = kWindowUnit;
    LUPRT = kPrintUnit;
    LUSCRN = kScreenUnit;
    IDAT[8] = kDataUnit;
    LENREC = 64;
    for (int ref : {2, 4, 8}) {
      FREFTB[ref].name = "scratch" + std::to_string(ref);
      FREFTB[ref].LU = 60 + ref;
      FREFTB[ref].IOPEN = 13;
      FREFTB[ref].ICLOSE = 2;
      FREFTB[ref].LREC = 4 * LENREC;  // bytes
    }
    // The scratch units in their IDAT words, as BRXSET copies them.
    for (const auto& [word, ref] : {std::pair{14, 2}, std::pair{15, 4}, std::pair{17, 8}})
      IDAT[word] = FREFTB[ref].LU;
    NFMAX = in_core_limit(IDEB[11], NX, NY, NZ);
    derive_setup_words();
  }

  // What the first pass of the run set-up leaves for the layout: the variable tables at their
  // scratch places, the direction and solution switches, the property selectors, LB.
  static void derive_setup_words() {
    NZSTEP = NZ;
    IDAT[45] = std::clamp<int32_t>(IDAT[45], 1, NPHI);
    IDAT[46] = std::clamp<int32_t>(IDAT[46], 1, NPHI);
    ONEX = NX == 1;
    ONEY = NY == 1;
    ONEZ = NZ == 1 || PARAB;
    XONLY = ONEY && ONEZ;
    YONLY = ONEZ && ONEX;
    ZONLY = ONEX && ONEY;
    if (!PARAB) IPARAB = -1;
    L0ST = scratch_variable_table(4);
    L0SL = scratch_variable_table(5);
    L0IST = scratch_variable_table(6);
    L0ISL = scratch_variable_table(7);
    std::fill(&F[L0ST + 1], &F[L0ST + 4 * NPHI + 1], 0.0f);
    NSTO = NSOL = 0;
    for (int32_t n = 1; n <= NPHI; ++n) {
      if (ISLN[n] % 2 != 0) continue;
      F[L0ST + ++NSTO] = static_cast<float>(n);
      F[L0IST + n] = static_cast<float>(NSTO);
      if (ISLN[n] % 3 != 0) continue;
      if (ONEPHS && n >= 9 && n <= 11) {
        ISLN[n] /= 3;
        continue;
      }
      F[L0SL + ++NSOL] = static_cast<float>(n);
      F[L0ISL + n] = static_cast<float>(NSOL);
    }
    WHOLEP = LSWHF(1);
    TURBON = ENUT != 0.0f;
    WHFCOF = false;
    for (int32_t n = 1; n <= NPHI && !WHFCOF; ++n) {
      for (int k : {1, 2, 5, 6}) WHFCOF = WHFCOF || ISTLPN(k, ENDIT[n]);
    }
    set_property_selector_codes();
    IPRPS = IVARNM("PRPS");
    SETIDX();
  }

  // A run of a multi-run with runs left: an error stop unwinds with RunStop.
  static void runs_left() {
    IMAIN = 1;
    NRUN = 2;
  }

  // ---- The printed output -----------------------------------------------------------------------
  std::vector<std::string> printed() { return print_->records(); }
  std::vector<std::string> screen() { return screen_->records(); }

  // Name/value pairs of the debug print-out: the index print-out's columns of six-character
  // names with seven-digit values, and the "name = value" message lines. The last value wins.
  static std::map<std::string, int64_t> printed_words(const std::vector<std::string>& lines) {
    std::map<std::string, int64_t> words;
    static const std::regex pair(R"(([A-Za-z][A-Za-z0-9 ]{0,7})=\s*(-?\d+))");
    // The storage-state block takes 12 lines, the K-pointer block 61.
    constexpr int kBlockLines = NSTATE / 5 + (NKPTR + 4) / 5;
    int block_lines = 0;
    for (const std::string& line : lines) {
      if (line.find("GENI COMMON SETTINGS") != std::string::npos) {
        block_lines = kBlockLines;
        continue;
      }
      if (block_lines > 0) {
        --block_lines;
        for (size_t at = 1; at + 13 <= line.size(); at += 14) {
          const std::string name(trim_right(std::string_view(line).substr(at, 6)));
          const std::string value = line.substr(at + 6, 7);
          const size_t first = name.find_first_not_of(' ');
          if (first == std::string::npos) continue;
          words[name.substr(first)] = std::strtoll(value.c_str(), nullptr, 10);
        }
        continue;
      }
      for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it) {
        std::string name = (*it)[1].str();
        name.erase(0, name.find_first_not_of(' '));
        name = std::string(trim_right(name));
        words[name] = std::strtoll((*it)[2].str().c_str(), nullptr, 10);
      }
    }
    return words;
  }

  // The list "m0f sections: name, current, low, high, old": per variable name its four pointers.
  static std::map<std::string, std::vector<int64_t>> printed_sections(
      const std::vector<std::string>& lines) {
    std::map<std::string, std::vector<int64_t>> sections;
    bool in_list = false;
    for (const std::string& line : lines) {
      if (line.find("m0f sections") != std::string::npos) {
        in_list = true;
        continue;
      }
      if (!in_list) continue;
      std::vector<std::string> tokens;
      for (size_t at = 0; at < line.size();) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos) break;
        const size_t stop = line.find(' ', at);
        tokens.push_back(line.substr(at, stop - at));
        at = stop;
      }
      if (tokens.size() != 5 || tokens[1].find_first_not_of("-0123456789") != std::string::npos) {
        in_list = false;
        continue;
      }
      for (size_t k = 1; k < 5; ++k)
        sections[tokens[0]].push_back(std::strtoll(tokens[k].c_str(), nullptr, 10));
    }
    return sections;
  }

  // Index of the first line holding `text` at or after `from`; lines.size() when none.
  static size_t find_line(const std::vector<std::string>& lines, std::string_view text,
                          size_t from = 0) {
    for (size_t k = from; k < lines.size(); ++k)
      if (lines[k].find(text) != std::string::npos) return k;
    return lines.size();
  }
  static bool has_line(const std::vector<std::string>& lines, std::string_view text) {
    return find_line(lines, text) < lines.size();
  }

  CaseDirectory dir_;
  std::optional<RecordedUnit> print_;
  std::optional<RecordedUnit> screen_;
};

}  // namespace braxo::testing_support
