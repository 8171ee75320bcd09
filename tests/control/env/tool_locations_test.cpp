// Tool locations read from a fixture CONFIG file, the derived names, the path routines and the
// placing of a family program's source file.
#include "control/env/tool_locations.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "control/env/scratch_working_directory.hpp"
#include "control/env/settings_files.hpp"

namespace braxo::testing_support {
namespace {

// Runs each test in a scratch directory with the two global blocks, prefix_settings and
// tool_locations, back at their defaults. A test writes a file named config, RDPREF reads it into
// tool_locations, and the checks look at the derived names or at what DIRNMS then copies. RDPREF
// has to come before DIRNMS, which finds the family programs' sources through the prefixes read.
class ToolLocationsTest : public ScratchWorkingDirectory {
 protected:
  void SetUp() override {
    ScratchWorkingDirectory::SetUp();
    prefix_settings = PrefixSettings{};
    prefix_settings.CONFIG = "config";  // as PREFIX names it
    tool_locations = ToolLocations{};
  }
  // Both blocks are globals that outlive the fixture, so they are cleared here as well; otherwise
  // a later test in the same process could start with these prefixes.
  void TearDown() override {
    prefix_settings = PrefixSettings{};
    tool_locations = ToolLocations{};
    ScratchWorkingDirectory::TearDown();
  }
};

TEST_F(ToolLocationsTest, ConfigFileFillsTheBlockAndTheDerivedNames) {
  write("config",
        "BRXPRE=./old/\n"
        "* a comment line matches no key\n"
        "QTLPRE=/opt/vx/d_qtl/\n"
        "BRXPRE=/opt/vx/d_brx/\n"  // a later line replaces the earlier one
        "brxpre=/lower/case/is/no/key/\n"
        "LBXPRE=/opt/vx/d_lbx/\n"
        "FSKPRE=/opt/vx/\n"
        "FTNSUF=.f\n"
        "ALLPRE=/opt/vx/\n"
        "KRVPRE=C:/opt/vx/d_karvo/\n"
        "EXESUF=.exe\n"
        "WILDCA=?\n"
        "DUMREKSAL=\n"
        "AC3D=/opt/ac3d/\n"
        "BROSKELDER=/opt/shapes/\n");
  EXPECT_EQ(RDPREF(), 0);
  const ToolLocations& l = tool_locations;
  EXPECT_EQ(l.solver_prefix, "/opt/vx/d_brx/");
  // The single character is padded with blanks to a width of three.
  EXPECT_EQ(l.wildcard.str(), "?  ");
  EXPECT_EQ(l.file_separator.str(), "/") << "no FILSEP= line";
  EXPECT_EQ(l.plant_menu_directory, "/opt/vx/d_qtl/") << "a blank DUMREKSAL= value";
  EXPECT_EQ(l.window_subdirectory, "d_windf/");
  EXPECT_EQ(l.executable[2][0], "brxexe.exe");
  // Index 0 holds the bare file name; index 1 joins prefix, window subdirectory, name and EXESUF:
  // /opt/vx/d_brx/ + d_windf/ + brxexe + .exe.
  EXPECT_EQ(l.executable[2][1], "/opt/vx/d_brx/d_windf/brxexe.exe");
  EXPECT_EQ(l.executable[4][1], "/opt/vx/d_windf/fskexe.exe");
  EXPECT_EQ(l.tool[5], "/opt/shapes/broskeld.exe");
  EXPECT_EQ(l.tool[6], "/opt/vx/d_qtl/dumreksl.exe");
  EXPECT_EQ(l.tool[7], "/opt/ac3d/ac3d.exe");
  EXPECT_EQ(l.documentation_page, "/opt/vx/d_karvo/karvo.htm") << "without the drive";
  EXPECT_EQ(l.prefix_file, "/opt/vx/prefix");
  EXPECT_EQ(l.family_settings_file, "/opt/vx/vortanex.cfg");
  EXPECT_EQ(l.saved_settings_file, "vqxesav.cfg");
  EXPECT_EQ(l.config_file, "/opt/vx/config");
  EXPECT_EQ(l.model_input, "/opt/vx/d_qtl/model.q1");
  EXPECT_EQ(l.library_directory, "/opt/vx/d_qtl/d_spp/d_libs");
  EXPECT_EQ(l.settings_ini_file, "/opt/vx/qelm.ini");
  EXPECT_EQ(l.utilities_directory, "../d_utils/");
  EXPECT_EQ(l.current_drive, '/');

  std::string path;
  // Blanks after the directory are dropped, and an all-blank extension adds no dot.
  MKPATH("a  ", "b", "   ", path);
  EXPECT_EQ(path, "a/b");
  MKPATH("dir", "name", "txt", path);
  EXPECT_EQ(path, "dir/name.txt");
  BASNAM("/opt/vx/file.q1   ", path);
  EXPECT_EQ(path, "file.q1");
  BASNAM("plain", path);
  EXPECT_EQ(path, "plain");
}

// A family program's source file is copied only when no file of that name is here yet; any other
// name is copied from where it names, its letter case kept.
TEST_F(ToolLocationsTest, SourceFilesArePlacedOnlyWhenAbsent) {
  std::filesystem::create_directories("install/brx");
  std::filesystem::create_directories("install/d_fesko");
  write("install/brx/talpex.f", "source 1");
  write("install/d_fesko/fesko.f", "fesko");
  write("install/MixedCase.Txt", "mixed");
  write("config", "BRXPRE=install/brx/\nFSKPRE=install/\nFTNSUF=.f\n");
  RDPREF();

  std::string name = "talpex";
  DIRNMS(name);
  EXPECT_EQ(name, "talpex.f");
  EXPECT_EQ(read("talpex.f"), "source 1");
  // The source changes after the first copy, so copying it again would show as "source 2" in
  // talpex.f.
  write("install/brx/talpex.f", "source 2");
  name = "TalpexFile";
  DIRNMS(name);
  EXPECT_EQ(read("talpex.f"), "source 1") << "already here: not copied again";

  // A longer name that begins with fesko still stands for the program: it becomes fesko.f, fetched
  // from d_fesko under FSKPRE.
  name = "feskoing";
  DIRNMS(name);
  EXPECT_EQ(name, "fesko.f");
  EXPECT_EQ(read("fesko.f"), "fesko");

  // The 13 characters of MixedCase.Txt lose their last one, and the copy is made under the cut
  // name.
  name = "install/MixedCase.Txt";
  DIRNMS(name);
  EXPECT_EQ(name, "MixedCase.Tx") << "the file name has 12 characters";
  EXPECT_EQ(read("MixedCase.Tx"), "mixed");
}

}  // namespace
}  // namespace braxo::testing_support
