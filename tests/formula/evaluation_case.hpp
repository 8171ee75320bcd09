// A compiled run whose statements are evaluated by QFORM: the fields U1, V1, W1, H1 and PRPS
// hold values the tests know cell by cell, every slab in core; the patch MID covers columns 2..3,
// rows 2..3 and slabs 2..4 of the 3 x 4 x 5 grid.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formula/evaluator.hpp"
#include "formula/formula_case.hpp"
#include "objects/object_masks.hpp"
#include "rundata/layout/layout_state.hpp"

namespace braxo::testing_support {

class EvaluationCase : public FormulaCase {
 public:
  static float u(int ix, int iy, int iz) { return 1.0f + 0.5f * ix + 0.25f * iy + 2.0f * iz; }
  static float v(int ix, int iy, int iz) { return -(0.5f * ix + 0.125f * iy) - 0.5f * iz; }
  static float w(int ix, int iy, int iz) { return 0.2f * ix - 0.15f * iy - 0.05f * iz; }
  static float h(int ix, int iy, int iz) { return (ix + iy + iz) % 2 == 0 ? 2.0f : -1.0f; }

 protected:
  static constexpr int kU1 = 3, kV1 = 5, kW1 = 7, kH1 = 14, kPRPS = 20;

  void SetUp() override {
    FormulaCase::SetUp();
    clear_object_masks();
  }
  void TearDown() override {
    clear_object_masks();
    FormulaCase::TearDown();
  }

  // The run of the formula tests with the patches MID and LATER (steps 3..5).
  static BrxdatRun evaluation_run() {
    BrxdatRun run = formula_run();
    run.set("LSTEP", 5);
    run.patch("MID", "VOLUME", {.ixf = 2, .ixl = 3, .iyf = 2, .iyl = 3, .izf = 2, .izl = 4});
    run.patch("LATER", "VOLUME",
              {.ixf = 1, .ixl = 3, .iyf = 1, .iyl = 4, .izf = 1, .izl = 5, .itf = 3, .itl = 5});
    return run;
  }

  // Compiles the run with the statements (set, item, text) in the case directory, then fills
  // the known fields and makes slab 3 current.
  void compile_statements(BrxdatRun run,
                          const std::vector<std::array<std::string, 3>>& statements) {
    for (const auto& [set, item, text] : statements) {
      std::string rest = text, s = set, i = item;
      while (rest.size() > 40) {
        run.named_data(s, i, 'C', rest.substr(0, 39) + "$");
        rest = rest.substr(39);
        s = "SOURCE";
        i = "CONT";
      }
      run.named_data(s, i, 'C', rest);
    }
    const std::filesystem::path kept = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    try {
      compile(run);
    } catch (...) {
      std::filesystem::current_path(kept);
      throw;
    }
    std::filesystem::current_path(kept);
    IMAIN = NRUN;  // a stop ends the program
    ISTEP = 1;
    for (int iz = 1; iz <= NZ; ++iz) {
      for (int ix = 1; ix <= NX; ++ix) {
        for (int iy = 1; iy <= NY; ++iy) {
          cell(kU1, ix, iy, iz) = u(ix, iy, iz);
          cell(kV1, ix, iy, iz) = v(ix, iy, iz);
          cell(kW1, ix, iy, iz) = w(ix, iy, iz);
          cell(kH1, ix, iy, iz) = h(ix, iy, iz);
        }
      }
    }
    at_slab(3);
  }

  // The cell of variable n in slab iz (every slab of a variable lies NFM words from the last).
  static float& cell(int n, int ix, int iy, int iz) {
    return F[int64_t{M0FDM[1][n]} + int64_t{iz - 1} * NFM + int64_t{ix - 1} * NY + iy];
  }
  // Slab iz current: the variables' slab pointers moved there, as the slab loop does.
  static void at_slab(int iz) {
    IZSTEP = iz;
    for (int n = 1; n <= NPHI; ++n) {
      if (M0FDM[1][n] != 0) M0F[n] = M0FDM[1][n] + (iz - 1) * NFM;
    }
  }

  // A one-slab target store beyond the layout, filled with `fill`.
  static int32_t target_slab(float fill) {
    const int32_t l = NFTOT + 1000;
    std::fill(&F[l + 1], &F[l + NXNY + 1], fill);
    return l;
  }

  // The header of the k-th statement (0-based).
  static int32_t header(size_t k) { return headers().at(k); }

  // Fresh printed output and result file (a stop closes every unit).
  void reopen_output() {
    result_.reset();
    result_.emplace(kResultUnit);
    print_.reset();
    print_.emplace(kPrintUnit);
    LUPRT = kPrintUnit;
  }

  // The message line WRTX40 writes for a text (a 40-column field after one blank), trimmed.
  static std::string text40(std::string_view text) {
    std::string field(40, ' ');
    const std::string_view t = text.substr(0, std::min<size_t>(text.size(), 40));
    field.replace(40 - t.size(), t.size(), t);
    return std::string(trim_right(" " + field));
  }

  static void evaluate(int32_t h, int32_t target, int32_t slabsel = 0) {
    L0FCUR = h;
    QFORM(target, slabsel, false);
  }
};

}  // namespace braxo::testing_support
