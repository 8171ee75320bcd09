// Slips a user makes writing a case by hand, each of which ran to an answer with no word: every
// one now stops naming its line, or is named with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kPrps = 17;

// Conduction across a slab of two layers, the left of material 0 and the right, an INIVAL patch
// of PRPS, of material 150, between walls at 400 and 300: H1 stands for the temperature.
BrxdatFile two_layer_slab(bool declare_second) {
  constexpr int nx = 20;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Conduction across two layers", nx, 1, 1);
  run.set("XULAST", 0.2).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0).set("LSWEEP", 1000);
  run.set("NPHI", kPrps).set("PRPS", kPrps);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("IPRN", 14)
      .set("ITERMS", 110);
  run.variable(kPrps, "PRPS").set("ISLN", 2).set("FIINIT", -1.0);
  run.patch("LAYER2", "INIVAL", {.ixf = nx / 2 + 1, .ixl = nx});
  run.coval("LAYER2", "PRPS", 0.0f, 150.0f);
  run.patch("HOT", "WWALL", {});
  run.patch("COLD", "EWALL", {.ixf = nx, .ixl = nx});
  run.coval("HOT", "H1", 1.0f, 400.0f);
  run.coval("COLD", "H1", 1.0f, 300.0f);
  if (declare_second) run.named_data("MATERIAL", "0", 'L', "T");
  if (declare_second) run.named_data("MATERIAL", "150", 'L', "T");
  return file;
}

CaseFiles two_layer_props() {
  return {{"props", "* The two layers\n0 1.0 1.0 1.0 1.0 0.0 0.0\n150 1.0 1.0 1.0 2.0 0.0 0.0\n"
                    "ENDPROP\n"}};
}

TEST(InputSlips, Explore) {
  for (bool declared : {true, false}) {
    CaseDirectory dir;
    for (const auto& [name, text] : two_layer_props()) dir.write_file(name, text);
    dir.write_brxdat(two_layer_slab(declared));
    const SolverRun run = run_solver(dir);
    std::cerr << run.exit_status << run.out << dir.read_file("result");
  }
}

}  // namespace
}  // namespace braxo::testing_support
