// The solver with the monitor on: the same fields as without it, its picture and monicurr in the
// case directory, and no wait in a batch run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"
#include "window/display/pillow.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatFile;
using testing_support::BrxdatRun;
using testing_support::CaseDirectory;
using testing_support::SolverRun;

// A small run of 20 sweeps whose P1 and U1 are table variables of the monitor.
void write_case(CaseDirectory& dir, int tstswp) {
  BrxdatFile file;
  BrxdatRun& run = file.add_run().title("monitor run").set("SAVE", true).set("TSTSWP", tstswp);
  run.set("NX", 4).set("NY", 3).set("NZ", 2).set("XULAST", 1.0).set("YVLAST", 1.0);
  run.set("LSWEEP", 20);
  run.variable(1, "P1").set("ISLN", 6).set("ITERMS", 3 * 5 * 7 * 11).set("FIINIT", 2.5);
  run.variable(1, "P1").set("IPRN", 11 * 13);
  run.variable(3, "U1").set("ISLN", 6).set("FIINIT", 0.125).set("IPRN", 11 * 13);
  run.variable(5, "V1").set("ISLN", 2).set("FIINIT", -3.0);
  run.variable(7, "W1").set("ISLN", 2).set("FIINIT", 7.0);
  dir.write_brxdat(file);
}

TEST(MonitorRun, MonitorNeverChangesTheSolutionAndLeavesItsPicture) {
  BRAXO_NEEDS_PILLOW();
  CaseDirectory off(CaseDirectory::installation_settings);
  write_case(off, 1);
  const SolverRun plain = testing_support::run_solver(off, 60);
  ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
  EXPECT_FALSE(off.has_file("gxmoni.gif"));

  CaseDirectory on(CaseDirectory::installation_settings);
  write_case(on, 10001);
  const SolverRun watched = testing_support::run_solver(on, 60);
  ASSERT_EQ(watched.exit_status, 0) << watched.out << watched.err;
  EXPECT_FALSE(watched.timed_out);
  ASSERT_TRUE(on.has_file("gxmoni.gif"));
  ASSERT_TRUE(on.has_file("monicurr"));
  EXPECT_EQ(on.read_lines("monicurr").front(), "  Start of monitor location");
  const std::string dump = on.settings().dump_file();
  EXPECT_EQ(on.read_file(dump), off.read_file(dump));
  const testing_support::PillowImage image =
      testing_support::decode_with_pillow(on.path("gxmoni.gif"));
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.format, "GIF");
}

// A monitor file that cannot be written (here a directory takes its name: a read-only file is
// the same to the run, but not to a test run as root) is named in the printed output and on the
// screen; the run goes on to its end (a warning: the solution does not depend on these files).
TEST(MonitorRun, UnwritableMonitorFilesAreNamedAndTheRunGoesOn) {
  CaseDirectory dir(CaseDirectory::installation_settings);
  write_case(dir, 10001);
  for (const char* name : {"monicurr", "gxmoni.gif"})
    ASSERT_TRUE(std::filesystem::create_directory(dir.path(name))) << name;
  const SolverRun r = testing_support::run_solver(dir, 60);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::string result = dir.read_file("result");
  for (const char* line : {" GXMONI: monicurr cannot be written: the monitor's settings are not listed.",
                           " GXMONI: gxmoni.gif cannot be written: the monitor's picture is not saved."}) {
    EXPECT_NE(result.find(line), std::string::npos) << line;
    EXPECT_NE(r.out.find(line + 1), std::string::npos) << line;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("gxmoni.gif")));
}

}  // namespace
}  // namespace braxo
