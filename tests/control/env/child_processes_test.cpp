// Child processes in a scratch directory: real commands started and waited for, a program that
// is not there, the batch file, launches beyond the ten slots, and the program's command line.
#include "control/env/child_processes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/env/scratch_working_directory.hpp"

namespace braxo::testing_support {
namespace {

using ChildProcesses = ScratchWorkingDirectory;

TEST_F(ChildProcesses, StartedAndWaitedForAsTheChildTakes) {
  int32_t status = -1;
  const double start = sys::elapsed_seconds();
  PRCWAT("sleep 0.3", 1, status);
  const double waited = sys::elapsed_seconds() - start;
  EXPECT_EQ(status, 32);
  EXPECT_GE(waited, 0.29);
  EXPECT_LT(waited, 3.0);

  // A run without the wait comes back at once; its slot is freed once the child has ended.
  PRCRUN("touch \"made by child\"", 1, status);
  EXPECT_EQ(status, 32);
  EXPECT_TRUE(appears("made by child")) << "a quoted argument keeps its blank";
  RUNWAT("  sh -c \"exit 3\"   ", 1, status);
  EXPECT_EQ(status, 32) << "started, whatever its exit code";
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) sys::wait_for_exit(process_table[k].child);
  PRCSWP();
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) EXPECT_EQ(process_table[k].in_use, 0) << k;
}

TEST_F(ChildProcesses, AMissingProgramShowsTheBoxAndIsRetriedWithItsSuffixes) {
  int32_t status = -1;
  ::testing::internal::CaptureStderr();
  PRCRUN("no-such-program-here argument", 1, status);
  std::string box = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(box, "Error: No such file or directory\nno-such-program-here argument\n");

  // A first word without an extension is tried as .com, then as .bat (a shell script here); the
  // whole word is kept however long it is.
  const std::string tool = "./a_tool_with_a_long_name";
  write(tool + ".bat", "echo \"$1\" > tool-ran\n");
  ::testing::internal::CaptureStderr();
  RUNBAT(tool + " first-argument", status);
  box = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 32);
  ASSERT_TRUE(appears("tool-ran"));
  sys::wait_for_exit(process_table[1].child);
  EXPECT_EQ(read("tool-ran"), "first-argument\n");
  EXPECT_NE(box.find("Error: No such file or directory\n" + tool + " first-argument\n"),
            std::string::npos);
  EXPECT_NE(box.find(tool + ".com first-argument"), std::string::npos);

  // A first word with an extension is not tried again.
  ::testing::internal::CaptureStderr();
  RUNBAT("./missing.exe x", status);
  box = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(box.find(".com"), std::string::npos);
}

TEST_F(ChildProcesses, ACommandNamingABatchFileRunsThroughExecBat) {
  int32_t status = -1;
  ::testing::internal::CaptureStderr();  // the shell's words on the batch file's first lines
  RUNBAT("touch made_by.bat", status);
  EXPECT_EQ(status, 32);
  ASSERT_TRUE(appears("made_by.bat"));
  sys::wait_for_exit(process_table[1].child);
  ::testing::internal::GetCapturedStderr();
  std::ifstream in("exec.bat");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"@echo off", "call /vortanex/d_utils/d_windf/windf",
                                             "touch made_by.bat" + std::string(112, ' ')}));
}

TEST_F(ChildProcesses, AnEleventhLaunchStillStarts) {
  int32_t status = -1;
  for (int k = 1; k <= 10; ++k) {
    PRCRUN("sleep 0.4", 1, status);
    ASSERT_EQ(status, 32);
  }
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) EXPECT_EQ(process_table[k].in_use, 1) << k;
  PRCRUN("touch eleventh", 1, status);
  EXPECT_EQ(status, 32);
  EXPECT_TRUE(appears("eleventh"));
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) sys::wait_for_exit(process_table[k].child);
  PRCSWP();
  EXPECT_EQ(process_table[1].in_use, 0);
}

TEST_F(ChildProcesses, ArgumentsOfTheProgramsCommandLine) {
  sys::set_program_arguments({"/opt/braxo/bin/braxo", "a", "b c", "d"});
  EXPECT_EQ(ARGCNT(), 3);
  EXPECT_EQ(ARGNUM(), 3);
  std::string text;
  ARGGET(2, text);
  EXPECT_EQ(text, "b c");
  ARGGET(4, text);
  EXPECT_EQ(text, "");
  std::string field(6, '#');
  ARGTXT(2, field);
  EXPECT_EQ(field, "b c   ");
  ARGOPT(5, field);
  EXPECT_EQ(field, "      ");
  EXPECT_EQ(argument_count, 3);
  ARGOPT(1, field);
  EXPECT_EQ(field, "a     ");
  // Only 255 characters of the line are looked at.
  sys::set_program_arguments({"prog", std::string(250, 'x'), "beyond"});
  EXPECT_EQ(ARGCNT(), 1);
  EXPECT_EQ(command_words("prog  \"\" x"), (std::vector<std::string>{"prog", "", "x"}));
}

TEST_F(ChildProcesses, SmallServicesOfTheLaunchers) {
  std::string name = "run.BAT   ";
  BATSUF(name);
  EXPECT_EQ(name, "run.BAT   ");
  name = "tool      ";
  BATSUF(name);
  EXPECT_EQ(name, "tool.bat  ");
  write("from", "contents");
  EXPECT_NE(CPYFIL("from", "to"), 0);
  EXPECT_EQ(read("to"), "contents");
  EXPECT_EQ(CPYFIL("absent", "to"), 0);
  char buffer[300];
  int32_t length = 0;
  EXPECT_EQ(CWDGET(buffer, length), static_cast<int32_t>(sys::current_directory().size()));
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), sys::current_directory());

  // RUNPTH: the program's backslashes are separators, the batch suffix is added; status -1.
  // Inside exec.bat the shell runs the command itself, so the batch file must be executable.
  std::filesystem::create_directory("sub");
  write("sub/mark.bat", "touch \"$1\"\n");
  std::filesystem::permissions("sub/mark.bat", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  int32_t status = 0;
  ::testing::internal::CaptureStderr();
  RUNPTH(".\\sub\\mark", "marked", 1, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(appears("marked"));
  RUNPRG("./sub/mark.bat", "marked-too", status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(appears("marked-too"));
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) sys::wait_for_exit(process_table[k].child);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace braxo::testing_support
