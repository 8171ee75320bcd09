// The example case of the repository is the kit's own: examples/default/brxdat holds the run data
// composed here. BRAXO_UPDATE_EXAMPLES=1 rewrites it from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/brxdat_writer.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// A two-dimensional channel of 20 by 10 cells: uniform inflow at the west, fixed pressure at the
// east; pressure and the two velocities solved, the fields saved at the end.
BrxdatFile default_example() {
  BrxdatFile file;
  BrxdatRun& run = file.add_run();
  run.title("Laminar flow in a plane channel");
  run.set("NX", 20).set("NY", 10).set("NZ", 1);
  run.set("XULAST", 2.0).set("YVLAST", 0.1).set("ZWLAST", 1.0);
  run.set("LSWEEP", 50).set("SAVE", true);
  run.set("RHO1", 1.0).set("ENUL", 1.0e-3);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 20).set("FIINIT", 0.0);
  run.variable(3, "U1").set("ISLN", 6).set("FIINIT", 0.01);
  run.variable(5, "V1").set("ISLN", 6).set("FIINIT", 0.0);
  run.patch("IN", "WEST", {.iyl = 10});
  run.patch("OUT", "EAST", {.ixf = 20, .ixl = 20, .iyl = 10});
  run.coval("IN", "P1", run.get_real("FIXFLU"), 0.01f);
  run.coval("IN", "U1", 0.0f, 0.01f);
  run.coval("OUT", "P1", 1000.0f, 0.0f);
  return file;
}

TEST(ExampleCase, DefaultExampleIsTheKitsChannel) {
  const std::string path = std::string(BRAXO_SOURCE_TREE) + "/examples/default/brxdat";
  const std::string text = default_example().text();
  if (std::getenv("BRAXO_UPDATE_EXAMPLES") != nullptr)
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  EXPECT_EQ(read_text_file(path), text)
      << path << " differs from the kit's example (BRAXO_UPDATE_EXAMPLES=1 rewrites it)";
}

}  // namespace
}  // namespace braxo::testing_support
