// The readers of PREFIX, CONFIG and the reference file, and the reference lines.
#include "control/env/settings_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/env/env_fixture.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "rundata/layout/work_array_size.hpp"
#include "util/messages/stop.hpp"
#include "window/console/graphics_state.hpp"

namespace braxo::testing_support {
namespace {

class SettingsFiles : public InWorkingDirectory {
 protected:
  // One reference line as the reference-file reader hands it over: blanks removed, padded.
  void line(const std::string& text, int32_t lineno = 3) {
    std::string s = text;
    std::erase(s, ' ');
    const int32_t l = static_cast<int32_t>(s.size());
    s.resize(80, ' ');
    RDFREF(s, l, ';', MAXREF, lineno, BRAXO_PROGRAM);
  }
  // The stop of a settings reader: its exit status and the lines on unit 6.
  std::vector<std::string> stopped_by(const std::string& text) {
    try {
      line(text);
      ADD_FAILURE() << "no stop for " << text;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_status, 1);
    }
    return unit6_lines();
  }
};

TEST_F(SettingsFiles, ReferenceLinesSetTheFieldsTheyHold) {
  config_settings.LENREC = 100;
  struct Case {
    const char* line;
    const char* name;
    int32_t lu, iopen, iclose, lrec;
  };
  const Case cases[] = {
      {"6;name;;3;9;1;80", "name", 3, 9, 1, 80},
      {"6;name", "", 0, 0, 0, 0},                     // no second delimiter: nothing
      {"6;name;", "name", 0, 0, 0, 0},               // nothing after it: the name only
      {"6;name;free text;3;9", "name", 3, 0, 0, 0},  // a field without its delimiter ends it
      {"6;name;;3;9;2;LENREC", "name", 3, 9, 2, 100},
      {"6;name;;3;9;1;LENREC*NBYT", "name", 3, 9, 1, 0},  // NBYT never set
      {"6;name;;3;9;1;", "name", 3, 9, 1, 0},
      {"6 ; my file ; x ; 3 ; 9 ; 1 ; 80", "myfile", 3, 9, 1, 80},
      {";name;;3;9;1;80", "", 0, 0, 0, 0},
      {"6 name 3 9 1 80", "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FREFTB[6] = FileReference{};
    line(c.line);
    EXPECT_EQ(FREFTB[6].name.trimmed(), c.name);
    EXPECT_EQ(FREFTB[6].LU, c.lu);
    EXPECT_EQ(FREFTB[6].IOPEN, c.iopen);
    EXPECT_EQ(FREFTB[6].ICLOSE, c.iclose);
    EXPECT_EQ(FREFTB[6].LREC, c.lrec);
  }
  config_settings.NBYT = 4;
  line("6;name;;3;9;1;LENREC*NBYT");
  EXPECT_EQ(FREFTB[6].LREC, 400);
  FREFTB[1] = FileReference{"prefix", 7, 20, 1, 80};
  line("1;other;;8;3;1;0");
  EXPECT_EQ(FREFTB[1].name, "prefix");
  EXPECT_EQ(FREFTB[1].LU, 7);
}

TEST_F(SettingsFiles, PhidaAndXyzdaChooseBetweenTheFieldAndGeometryReferences) {
  for (bool phida : {false, true}) {
    reset_global_state();
    prefix_settings.PHIDA = phida;
    prefix_settings.XYZDA = phida;
    for (int ref : {12, 13, 20, 21, 22, 23}) line(std::to_string(ref) + ";f;;" + std::to_string(ref) + ";3;1;0");
    for (int ref : {12, 20, 22}) EXPECT_EQ(FREFTB[ref].LU != 0, !phida) << ref;
    for (int ref : {13, 21, 23}) EXPECT_EQ(FREFTB[ref].LU != 0, phida) << ref;
  }
}

TEST_F(SettingsFiles, AlternativeNamesAreTakenInOrder) {
  line("29.1;first;");
  line("29.2;second;");
  line("29.4;fourth;");  // skips the third: refused
  line("29.3;third");    // no second delimiter: the slot is taken with a blank name
  line("30.1;other;");
  EXPECT_EQ(REFNAM(129), "first");
  EXPECT_EQ(REFNAM(229), "second");
  EXPECT_EQ(REFNAM(329), "");
  EXPECT_EQ(REFNAM(429), "NO FILE FOUND");
  EXPECT_EQ(REFNAM(130), "other");
  EXPECT_EQ(UNITSL(29, 0, false), 0);
  EXPECT_EQ(UNITSL(29, 2, false), 2);
  EXPECT_EQ(UNITSL(31, 1, false), -1);
}

TEST_F(SettingsFiles, ReferenceNumbersOutsideTheTableAndUnreadableNumbersStop) {
  FREFTB[1].name = "refs";  // the reference file being read: named in the message
  for (const char* text : {"61;x;;61;3;1;0", "0;x;;5;3;1;0", "-3;x;;5;3;1;0"}) {
    SCOPED_TRACE(text);
    const std::vector<std::string> lines = stopped_by(text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " ERROR ON LINE    3 OF refs FILE.");
    EXPECT_EQ(lines[1], " " + std::string(text));
    EXPECT_EQ(lines[2], " IPASS= 0");
    EXPECT_EQ(lines[3], "989 IREF OUT OF RANGE.");
  }
  const std::vector<std::string> lines = stopped_by("14;result;;1x;3;1;0");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "991 ERROR IN INTERNAL READ.");
}

// A record length of LENREC * NBYT that no record can have (the product past the integers, as
// fuzzing found it, or below 0) stops naming the line; one that can is taken.
TEST_F(SettingsFiles, RecordLengthsOutsideTheIntegersStop) {
  FREFTB[1].name = "refs";
  struct Case {
    int32_t lenrec, nbyt;
    const char* field;
    int32_t lrec;  // -1: the line stops
  } cases[] = {{100, 4, "LENREC*NBYT", 400},   {100, 44444499, "LENREC*NBYT", -1},
               {-100, 4, "LENREC*NBYT", -1},   {100, -4, "LENREC*NBYT", -1},
               {-100, 4, "LENREC", -1},        {INT32_MAX, 1, "LENREC*NBYT", INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lenrec) + " " + std::to_string(c.nbyt) + " " + c.field);
    config_settings.LENREC = c.lenrec;
    config_settings.NBYT = c.nbyt;
    const std::string text = std::string("35;phida;;35;3;1;") + c.field;
    if (c.lrec < 0) {
      const std::vector<std::string> lines = stopped_by(text);
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[0], " ERROR ON LINE    3 OF refs FILE.");
      EXPECT_EQ(lines[3], "999 CHECK RHS OF NBYT OR LENREC.");
    } else {
      line(text);
      EXPECT_EQ(FREFTB[35].LREC, c.lrec);
    }
  }
}

TEST_F(SettingsFiles, KeyValues) {
  struct Case {
    const char* line;
    bool value;
  };
  for (const Case& c : std::vector<Case>{{"PHIDA=T", true},
                                         {"PHIDA=t", true},
                                         {"PHIDA=.TRUE.", true},
                                         {"PHIDA=.true.", true},
                                         {"PHIDA=YES", false},
                                         {"PHIDA=F", false},
                                         {"PHIDA=", false}}) {
    const std::string s = c.line;
    EXPECT_EQ(KEYLOG(s, static_cast<int32_t>(s.size()), 6), c.value) << c.line;
  }
  EXPECT_EQ(KEYINT("LENREC=250", 10, 7), 250);
  EXPECT_EQ(KEYINT("LENREC=", 7, 7), 0);
  EXPECT_EQ(KEYTXT("CPOST=.cfg", 10, 6, 8), ".cfg    ");
  EXPECT_EQ(KEYTXT("CPOST=", 6, 6, 4), "    ");
  EXPECT_THROW(KEYINT("LENREC=1OO", 10, 7), ProgramStop);
}

TEST_F(SettingsFiles, ConfgzzReadsPrefixConfigAndTheReferenceFile) {
  write("prefix",
        "* comment\n"
        " CONFIG = cfg/../mycfg \n"
        "COLDAT:col=dat\n"
        "BRXCON=*mycon\n"
        "PHIDA = .true.\n"
        "DBGFIL=F\n"
        "NPLOT=12\n"
        "no key here\n");
  write("mycfg",
        "BRXPRE=" + dir_.string() + "/\n"
        "CPOST=.cfg\n"
        "LENREC=50\n"
        "SITE=my site\n"
        "DELIM=:\n");
  write("mycon.cfg",
        "14:early::14:3:1:0\n"
        "* a comment\n"
        "BRXREF\n"
        "10:mydata:run data:10:2:1:0\n"
        "21:phida:restart:21:7:1:LENREC\n"
        "20:phi:restart:20:2:1:0\n"
        "END\n"
        "14:late::14:3:1:0\n");
  std::filesystem::create_directory(dir_ / "cfg");
  EXPECT_EQ(CONFGZZ(2), 0);
  EXPECT_EQ(prefix_settings.CONFIG, "cfg/../mycfg");
  EXPECT_EQ(prefix_settings.COLDAT, "col=dat");
  EXPECT_EQ(prefix_settings.reference_file, "*mycon");
  EXPECT_TRUE(prefix_settings.PHIDA);
  EXPECT_FALSE(prefix_settings.DBGFIL);
  EXPECT_EQ(prefix_settings.NPLOT, 12);
  EXPECT_EQ(config_settings.LENREC, 50);
  EXPECT_EQ(config_settings.CPOST, ".cfg");
  EXPECT_EQ(config_settings.SITE, "my site");
  EXPECT_EQ(config_settings.DELIM, ':');
  EXPECT_EQ(FREFTB[10].name, "mydata");
  EXPECT_EQ(FREFTB[21].LREC, 50);
  EXPECT_EQ(FREFTB[20].LU, 0) << "PHIDA leaves the text restart file unconfigured";
  EXPECT_EQ(FREFTB[14].LU, 0) << "lines outside BRXREF..END are not read";
  EXPECT_FALSE(monitor_pause);
  EXPECT_TRUE(unit6_lines().empty());
}

// CONFIG's NFDIM= may lower the work array's ceiling, never below the least F may have nor above
// the build's (F is reserved at the build's as the program starts); a value outside, beyond the
// integer range or no whole number, stops the reading, naming the line, the file and the range.
TEST_F(SettingsFiles, TheWorkArrayCeilingOfConfigLiesWithinTheBuilds) {
  write("prefix", "CONFIG=mycfg\nCOLDAT=coldat\nBRXCON=mycon\n");
  write("mycon", "BRXREF\nEND\n");
  const std::string range = " the work array's ceiling must be a whole number of words from "
                            "1000000 to " + std::to_string(NFDIM_BUILD) + ",";
  struct Case {
    std::string value;  // as written, blanks squeezed out
    bool taken;
  };
  const std::string build = std::to_string(NFDIM_BUILD);
  for (const Case& c : {Case{"1000000", true}, Case{build, true}, Case{"999999", false},
                        Case{"0", false}, Case{std::to_string(NFDIM_BUILD + 1LL), false},
                        Case{"3000000000", false}, Case{"99999999999999999999999", false},
                        Case{"12abc", false}, Case{"-5", false}, Case{"1E6", false},
                        Case{"", false}}) {
    SCOPED_TRACE(c.value);
    write("mycfg", "LENREC=50\n NFDIM = " + c.value + "\n");
    if (c.taken) {
      EXPECT_EQ(CONFGZZ(2), 0);
      EXPECT_EQ(std::to_string(config_settings.NFDIM), c.value);
      continue;
    }
    try {
      CONFGZZ(2);
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_status, 1);
    }
    const std::vector<std::string> lines = unit6_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3],
              " NFDIM=" + c.value + " on line 2 of the CONFIG file mycfg:");
    EXPECT_EQ(lines[lines.size() - 2], range);
  }
  // No NFDIM= line: the build's ceiling stands.
  write("mycfg", "LENREC=50\n");
  EXPECT_EQ(CONFGZZ(2), 0);
  EXPECT_EQ(config_settings.NFDIM, 0);
}

TEST_F(SettingsFiles, InstallationSettingsNameTheInstallationsFiles) {
  // The settings chain of the installation folder: its PREFIX names its CONFIG, whose relative
  // program prefix makes "*brxcon" the installation's reference file.
  const std::filesystem::path home = dir_ / "home";
  std::filesystem::create_directory(home);
  std::ofstream(home / "config") << "BRXPRE=./\n";
  std::ofstream(home / "brxcon") << "BRXREF\n10;brxdat;;10;2;1;0\nEND\n";
  settings_folder = home.string() + "/";
  FREFTB[1] = FileReference{"config", 7, 1, 1, 80};
  int32_t status = 0;
  OPENF(1, status);
  EXPECT_EQ(status, 0);
  CLOSEF(1);
  config_settings.program_prefix = "./";
  EXPECT_EQ(FNDFIL("*brxcon"), home.string() + "/./brxcon");
  EXPECT_EQ(FNDFIL("brxdat"), "brxdat") << "the files of a run stay in the working directory";
}

}  // namespace
}  // namespace braxo::testing_support
