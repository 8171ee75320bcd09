// A case directory is fresh per test, holds the settings files a run reads, takes a test's
// own settings and files, and is removed afterwards.
#include "support/case_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/brxdat_writer.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// Compares whole lines exactly, so a changed separator or a trailing blank counts as absent. The
// tests use it where a line's position does not matter, and std::find where its neighbour is
// checked too.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(CaseDirectory, HoldsTheSettingsFilesOfARunAndGoesAway) {
  // Declared outside the inner block so that the path outlives the CaseDirectory and can be looked
  // up after its destructor has run.
  std::string where;
  {
    CaseDirectory dir;
    where = dir.path();
    // The directory's path carries the suite and test name, so renaming this test means changing
    // this string as well.
    EXPECT_NE(where.find("CaseDirectory.HoldsTheSettingsFilesOfARunAndGoesAway"),
              std::string::npos);

    const std::vector<std::string> prefix = dir.read_lines("prefix");
    ASSERT_FALSE(prefix.empty());
    EXPECT_EQ(prefix[0].substr(0, 2), "* ");
    EXPECT_TRUE(contains(prefix, "CONFIG=config"));
    EXPECT_TRUE(contains(prefix, "COLDAT=coldat"));
    const std::vector<std::string> config = dir.read_lines("config");
    EXPECT_TRUE(contains(config, "BRXPRE=./"));
    EXPECT_TRUE(contains(config, "DELIM=;"));
    EXPECT_TRUE(contains(config, "LENREC=100"));
    EXPECT_TRUE(contains(config, "NBYT=4"));

    const std::vector<std::string> brxcon = dir.read_lines("brxcon");
    // Stops the test before brxcon[1] and back() could index a list that is too short.
    ASSERT_GE(brxcon.size(), 3u);
    EXPECT_EQ(brxcon[1], "BRXREF");
    EXPECT_EQ(brxcon.back(), "END");
    // The fields are number, name, comment, unit, open mode, close mode and record length; an
    // entry with a fraction, such as 55.1, gives only an alternative name.
    for (const char* line : {"6;/dev/stdout;window output;6;9;1;0", "10;brxdat;run data;10;2;1;0",
                             "14;result;printed results;14;3;1;0", "20;phi;restart fields;20;2;1;0",
                             "23;phida;field dump, direct access;23;6;1;LENREC*NBYT",
                             "2;scratch2;previous-time stores;2;13;2;LENREC*NBYT", "55.1;PRIVATE/cklink;",
                             "26;stopjob;stop file;26;2;2;0", "58;q1;input file;58;2;1;0"})
      EXPECT_TRUE(contains(brxcon, line)) << line;

    const std::vector<std::string> qelm = dir.read_lines("qelm.ini");
    auto monitor = std::find(qelm.begin(), qelm.end(), "[Monitor]");
    ASSERT_NE(monitor, qelm.end());
    EXPECT_EQ(*(monitor + 1), "Pause = OFF");
  }
  // A value other than empty or "0" keeps case directories on disk, so removal is checked only
  // without one.
  const char* keep = std::getenv("BRAXO_KEEP_CASES");
  if (keep == nullptr || *keep == '\0' || std::string(keep) == "0") {
    EXPECT_FALSE(std::filesystem::exists(where));
  }
}

TEST(CaseDirectory, TakesTheTestsOwnSettingsAndFiles) {
  CaseDirectory dir;
  dir.set_prefix("PHIDA", "T");
  // Renames the settings file itself: the BRXPRE line is read back from "cfg" below, not from
  // "config".
  dir.set_prefix("CONFIG", "cfg");
  dir.set_config("BRXPRE", dir.path() + "/");
  // Replaces the default entry 10, whose name is brxdat. write_brxdat follows the reference, so
  // the run data land in "mydata".
  dir.set_reference({.iref = 10, .name = "mydata", .comment = "run data", .lu = 10, .iopen = 2});
  // Without a comment the field stays empty but keeps its separators: "30;distil;;30;3;1;0".
  dir.set_reference({.iref = 30, .name = "distil", .lu = 30, .iopen = 3});
  dir.set_reference({.iref = 59, .name = "extra", .lu = 59, .iopen = 3});
  // With 58 gone, the new 59 must come directly after 57, which the check on extra - 1 relies on.
  dir.remove_reference(58);
  dir.set_qelm("[Monitor]", "Pause", "ON");
  dir.set_qelm("[FTN386]", "32bittext", "ON");
  BrxdatFile file;
  file.add_run().set("NX", 3);
  dir.write_brxdat(file);
  dir.write_file("q1", "TALK=T;RUN(1,1)\n");

  EXPECT_EQ(dir.read_file("mydata"), file.text());
  EXPECT_EQ(dir.read_lines("q1"), std::vector<std::string>{"TALK=T;RUN(1,1)"});
  const std::vector<std::string> prefix = dir.read_lines("prefix");
  EXPECT_TRUE(contains(prefix, "PHIDA=T"));
  EXPECT_TRUE(contains(prefix, "CONFIG=cfg"));
  EXPECT_TRUE(contains(dir.read_lines("cfg"), "BRXPRE=" + dir.path() + "/"));

  // The reference file stays where the prefix now points: the case directory by its full path.
  const std::vector<std::string> brxcon = dir.read_lines("brxcon");
  EXPECT_TRUE(contains(brxcon, "10;mydata;run data;10;2;1;0"));
  EXPECT_FALSE(contains(brxcon, "10;brxdat;run data;10;2;1;0"));
  EXPECT_TRUE(contains(brxcon, "30;distil;;30;3;1;0"));
  // A new reference goes in order among the others; the alternative names follow them all.
  auto end = std::find(brxcon.begin(), brxcon.end(), "END");
  ASSERT_NE(end, brxcon.end());
  // The line before END is still an alternative name, so 59 was put among the numbered references
  // and not appended.
  EXPECT_EQ(*(end - 1), "57.1;*maskdef;");
  auto extra = std::find(brxcon.begin(), brxcon.end(), "59;extra;;59;3;1;0");
  ASSERT_NE(extra, brxcon.end());
  EXPECT_EQ(*(extra - 1), "57;maskdef;mask definitions;57;2;1;0");
  EXPECT_FALSE(contains(brxcon, "58;q1;input file;58;2;1;0"));

  const std::vector<std::string> qelm = dir.read_lines("qelm.ini");
  EXPECT_TRUE(contains(qelm, "Pause = ON"));
  auto ftn = std::find(qelm.begin(), qelm.end(), "[FTN386]");
  ASSERT_NE(ftn, qelm.end());
  EXPECT_EQ(*(ftn + 1), "32bittext = ON");

  // The name contains a blank, and the entry is refused although reference 14 itself exists.
  EXPECT_THROW(dir.set_reference({.iref = 14, .name = "my result", .lu = 14, .iopen = 3}),
               KitError);
  // Number 61 asks for unit 14, which the default reference 14 (result) already uses.
  EXPECT_THROW(dir.set_reference({.iref = 61, .name = "x", .lu = 14, .iopen = 3}), KitError);
}

// share/braxo/ holds the same settings as the kit; BRAXO_UPDATE_SHARE=1 rewrites it from them.
TEST(CaseDirectory, InstallationSettingsAreTheKitDefaults) {
  const std::string source = BRAXO_SOURCE_TREE;
  // Only the variable's presence counts: even an empty value or "0" turns rewriting on, unlike
  // BRAXO_KEEP_CASES.
  const bool update = std::getenv("BRAXO_UPDATE_SHARE") != nullptr;
  for (const auto& [name, text] : installation_files(default_settings())) {
    const std::string path = source + "/share/braxo/" + name;
    // The temporary stream closes at the end of this statement, so the comparison below reads the
    // finished file. Binary mode keeps line ends unconverted, as the text is compared exactly.
    if (update) std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(read_text_file(path), text)
        << path << " differs from the kit's defaults (BRAXO_UPDATE_SHARE=1 rewrites it)";
  }
}

}  // namespace
}  // namespace braxo::testing_support
