#include "rundata/input/materials_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "util/files/file_opening.hpp"
#include "control/env/settings_files.hpp"
#include "props/property_block.hpp"
#include "rundata/input/input_fixture.hpp"
#include "props/material_properties.hpp"
#include "util/access/named_data.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// The special values as the materials file codes them: TLPXn = -10110 - 10n.
void set_special_values() {
  TLPX = -10110.0f;
  for (int n = 1; n <= 10; ++n) TLPXN(n) = -10110.0f - 10.0f * static_cast<float>(n);
}

class MaterialsTable : public testing_support::InputFiles {
 protected:
  void SetUp() override {
    InputFiles::SetUp();
    set_special_values();
    runs_left();
  }

  // Named data SPEDAT(SET, MATERIAL, m, L, T) for each material the run names.
  static void name_materials(const std::vector<std::string>& items) {
    NSPDAT = 0;
    SPEDAT[++NSPDAT] = "OTHERSET  3              R1.0";
    for (const std::string& item : items) {
      std::string entry = "MATERIAL  " + item;
      entry.resize(25, ' ');
      SPEDAT[++NSPDAT] = entry + "LT";
    }
  }

  // The six values of material m.
  static std::vector<float> values_of(int32_t m) {
    const int32_t l0 = L0MAT(m, 0);
    return std::vector<float>(&F[l0 + 1], &F[l0 + 7]);
  }
  // The count and constants of property k of material m.
  static std::vector<float> constants_of(int32_t m, int32_t k) {
    const int32_t l = L0MAT(m, k);
    return std::vector<float>(&F[l + 1], &F[l + 2 + static_cast<int32_t>(F[l + 1])]);
  }

  // Runs the readers expecting an error stop; returns the printed lines.
  std::vector<std::string> stopped_reading() {
    int32_t code = 0;
    try {
      read_material_tables();
    } catch (const RunStop& stop) {
      code = stop.code;
    }
    EXPECT_EQ(code, 1) << printed_lines();
    // The end of the run writes its own two lines last.
    std::vector<std::string> lines = window_lines();
    if (lines.size() >= 2 && lines.back() == " error stop") lines.resize(lines.size() - 2);
    return lines;
  }
};

const std::vector<std::string> kKeys = {"SOLPRP 100", "PORPRP 198", "VACPRP 199"};

std::vector<std::string> with_keys(std::vector<std::string> lines) {
  lines.insert(lines.begin(), kKeys.begin(), kKeys.end());
  return lines;
}

TEST_F(MaterialsTable, PropsFileFillsTheEntriesOfTheNamedMaterials) {
  name_materials({"3", "105"});
  use_props({"* materials of the test case",
             "SOLPRP 101 * a line with an asterisk is a comment",
             "SOLPRP=100",
             " PORPRP, 198",
             "VACPRP 199",
             "",
             "  105 1 2 3 4 5 6",
             "3 1000. 1.0E-3 4200. 0.6 2.0E-4",
             "7 1.2 1.8E-5 1005 0.7 3.4E-3 1.0E-5",
             "105 tlpx2 1.5E-5 1005 0.7 3.4E-3 0.0",
             "5.0 0.1"});
  const int32_t start = NFTOT;
  read_material_tables();

  EXPECT_EQ(NMATST, 2);
  EXPECT_EQ(NFPRPS, start);
  EXPECT_EQ(IMAT1, start + 1);
  EXPECT_EQ(IMAT2, start + 9);
  EXPECT_EQ(F[IMAT1], 3.0f);
  EXPECT_EQ(F[IMAT2], 105.0f);
  EXPECT_EQ(SOLPRP, 100.0f);
  EXPECT_EQ(PORPRP, 198.0f);
  EXPECT_EQ(VACPRP, 199.0f);

  // Five values: the sixth is 0.0. No special value: no constants.
  EXPECT_EQ(values_of(3), (std::vector<float>{1000.0f, 1.0E-3f, 4200.0f, 0.6f, 2.0E-4f, 0.0f}));
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(L0MAT(3, k), -999) << k;

  EXPECT_EQ(values_of(105),
            (std::vector<float>{-10130.0f, 1.5E-5f, 1005.0f, 0.7f, 3.4E-3f, 0.0f}));
  EXPECT_EQ(constants_of(105, 1), (std::vector<float>{2.0f, 5.0f, 0.1f}));
  for (int k = 2; k <= 6; ++k) EXPECT_EQ(L0MAT(105, k), -999) << k;
  EXPECT_EQ(window_lines(), std::vector<std::string>{
                                message_line("Properties being read from  PROPS")});
  EXPECT_FALSE(recio::unit_is_open(kPropsUnit));
}

TEST_F(MaterialsTable, AMaterialAppearingTwiceIsTakenFromItsFirstLine) {
  name_materials({"3", "9"});
  use_props(with_keys({"3 1 2 3 4 5 6",
                       "3 TLPX1 2 3 TLPX10 5 6",
                       "9 1 2 3 4 5",       // constants of the second line of 3: not a material
                       "10 11 12",          // and these too
                       "9 10 20 30 40 50 60"}));
  read_material_tables();
  EXPECT_EQ(values_of(3), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(values_of(9), (std::vector<float>{10, 20, 30, 40, 50, 60}));
}

TEST_F(MaterialsTable, SpecialValuesAreCodedAndTakeTheirConstantsInTheirOrder) {
  name_materials({"0"});
  use_props(with_keys({"0 TLPX 2.0 TLPX10 4.0 TLPX99 6.0", "1", "3 4", "5 6 7"}));
  read_material_tables();
  EXPECT_EQ(F[IMAT1], 0.0f);
  EXPECT_EQ(values_of(0), (std::vector<float>{-10110.0f, 2, -10210.0f, 4, -11100.0f, 6}));
  EXPECT_EQ(constants_of(0, 1), (std::vector<float>{1, 1}));
  EXPECT_EQ(constants_of(0, 3), (std::vector<float>{2, 3, 4}));
  EXPECT_EQ(constants_of(0, 5), (std::vector<float>{3, 5, 6, 7}));
  EXPECT_EQ(special_property_option(-10110.0f), 0);
  EXPECT_EQ(special_property_option(-10210.0f), 10);
}

TEST_F(MaterialsTable, AnAlternativeFileIsReadFirstAndPropsCompletesTheTable) {
  name_materials({"3", "5"});
  use_props(with_keys({"3 1 1 1 1 1 1", "5 50 50 50 50 50 50"}));
  write_file("q1", {"PROPERTY LINES NEED TWO LEADING BLANKS", "3 9 9 9 9 9 9", "  MATBEGIN",
                    "  SOLPRP 100", "  * comment", "  3 30 30 30 30 30", "  4 40 40 40 40 40",
                    "  MATEND", "  5 9 9 9 9 9"});
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  CSG[10] = "Q1";
  read_material_tables();
  std::filesystem::current_path(here);

  EXPECT_EQ(values_of(3), (std::vector<float>{30, 30, 30, 30, 30, 0}));
  EXPECT_EQ(values_of(5), (std::vector<float>{50, 50, 50, 50, 50, 50}));
  EXPECT_EQ(window_lines(), (std::vector<std::string>{
                                message_line("Properties being read from  Q1"),
                                message_line("Properties being read from  PROPS")}));
  EXPECT_EQ(FREFTB[28].name, path_of("props.dat")) << "the reference has its own name again";
}

TEST_F(MaterialsTable, MatflgGivesTheNumberOfMaterialLinesInQ1) {
  name_materials({"1", "2"});
  use_props(with_keys({"2 20 20 20 20 20"}));
  write_file("q1", {"  MATFLG T X 1", "  1 10 10 10 10 10", "  2 99 99 99 99 99", "  MATEND"});
  CSG[10] = "q1";
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  read_material_tables();
  std::filesystem::current_path(here);
  EXPECT_EQ(values_of(1), (std::vector<float>{10, 10, 10, 10, 10, 0}));
  EXPECT_EQ(values_of(2), (std::vector<float>{20, 20, 20, 20, 20, 0}));
}

TEST_F(MaterialsTable, MissingKeysComeFromTheDefaultFileThenFromTheDefaults) {
  config_settings.program_prefix = dir_.string() + "/";
  write_file("props", {"SOLPRP 101", "PORPRP 197", "VACPRP 196"});
  use_props({"PORPRP 150", "VACPRP 160"});
  RDPKEY();
  EXPECT_EQ(SOLPRP, 101.0f);
  EXPECT_EQ(PORPRP, 150.0f);
  EXPECT_EQ(VACPRP, 160.0f);
  EXPECT_EQ(FREFTB[28].name, path_of("props.dat"));
  EXPECT_EQ(window_lines(),
            (std::vector<std::string>{message_line("SOLPRP, etc. are not defined in the"),
                                      message_line("PROPS-file specified in BRXCON. BRAXO"),
                                      message_line("will attempt to use the default one.")}));

  std::filesystem::remove(path_of("props"));
  SOLPRP = PORPRP = VACPRP = 0.0f;
  text_window.NWLINE = 0;
  RDPKEY();
  EXPECT_EQ(SOLPRP, 100.0f);
  EXPECT_EQ(PORPRP, 150.0f);
  EXPECT_EQ(VACPRP, 160.0f);
  EXPECT_EQ(window_lines().back(), message_line("SOLPRP, etc. set to default values"));

  // A key whose number does not read ends the run, showing the line.
  use_props({"* keys", "SOLPRP 100", "PORPRP one-nine-eight"});
  text_window.NWLINE = 0;
  EXPECT_THROW(RDPKEY(), RunStop);
  const std::vector<std::string> lines = window_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], message_line("Error reading property keys"));
  EXPECT_EQ(lines[1], " line     3: PORPRP one-nine-eight");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[2].starts_with(" in file ")) << lines[2];
  EXPECT_EQ(FREFTB[28].name, path_of("props.dat"));

  // A line of bytes that are no text (a device in the place of the file) ends the search there,
  // however many lines could follow.
  use_props({"* keys", std::string("SOLPRP 1\0", 9), "SOLPRP 100"});
  text_window.NWLINE = 0;
  EXPECT_THROW(RDPKEY(), RunStop);
  const std::vector<std::string> device = window_lines();
  ASSERT_GE(device.size(), 2u);
  EXPECT_EQ(device[1], " line     2: a byte that is no character, in column 9.");
}

TEST_F(MaterialsTable, VacuumEntryIsAddedForGcvAndOldVersionsTakeTheWholeFile) {
  name_materials({"3"});
  use_props({"SOLPRP 100", "PORPRP 198", "VACPRP 7"});
  GCV = true;
  SETABL();
  ASSERT_EQ(NMATST, 2);
  EXPECT_EQ(F[IMAT2], 7.0f);

  start_layout();
  GCV = false;
  OLDVER = true;
  SETABL();
  EXPECT_EQ(NMATST, 8);
  for (int32_t m = 0; m < 8; ++m) EXPECT_EQ(F[IMAT1 + 8 * m], static_cast<float>(m));
  EXPECT_TRUE(printed("read into memory!!!"));
}

// The table of an older field file holds every material from 0 to VACPRP: a VACPRP that is no
// material number (the fuzzed file: 42 KB of material lines and VACPRP 3000000) is refused with
// its line instead of sizing the table; a plausible one fills every entry it reads at its place.
TEST_F(MaterialsTable, AnOlderFieldFilesTableTakesOnlyAPlausibleVacprp) {
  OLDVER = true;
  std::vector<std::string> materials;
  for (int m = 0; m < 1000; ++m) materials.push_back(std::to_string(m) + " 1000. 1.0E-3 4200. 0.6 2.0E-4 " + std::to_string(m));
  for (const char* vacprp : {"3000000", "-1", "7.5", "1000"}) {
    SCOPED_TRACE(vacprp);
    start_layout();
    std::vector<std::string> file = {"SOLPRP 100", "PORPRP 198", std::string("VACPRP ") + vacprp};
    file.insert(file.end(), materials.begin(), materials.end());
    use_props(file);
    const std::vector<std::string> lines = stopped_reading();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find(" is no material number (0 to 999):"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], " line     3 of " + path_of("props.dat"));
  }

  start_layout();
  std::vector<std::string> file = {"SOLPRP 100", "PORPRP 198", "VACPRP 999"};
  file.insert(file.end(), materials.rbegin(), materials.rend());  // the last material first
  use_props(file);
  read_material_tables();
  ASSERT_EQ(NMATST, 1000);
  for (int32_t m : {0, 1, 500, 998, 999}) {
    EXPECT_EQ(F[IMAT1 + 8 * m], static_cast<float>(m));
    EXPECT_EQ(values_of(m)[5], static_cast<float>(m)) << m;
  }
}

TEST_F(MaterialsTable, FaultsOfTheFileAreReportedWithTheirLine) {
  struct Case {
    const char* what;
    std::vector<std::string> file;  // after the three key lines
    std::string fault;              // what is wrong, printed before the report
    int32_t line;
  };
  const Case cases[] = {
      {"a value that is no number", {"3 1000. abc 4200 0.6 1"},
       " Material 3, property 2: ABC is not a number.", 4},
      {"a special word with three digits", {"3 1000. TLPX123 4200 0.6 1"},
       " Material 3, property 2: TLPX123 is not a number.", 4},
      {"a word longer than its field", {"3 1000. 1.000000000000000000001 4200 0.6 1"},
       " Material 3, property 2: 1.000000000000000000: more than 20 characters.", 4},
      {"no constants line", {"3 TLPX3 1 2 3 4"},
       " Material 3, property 1: the line of its constants is missing.", 4},
      {"a constant that is no number", {"3 TLPX3 1 2 3 4", "", "1.0 b"},
       " Material 3, property 1, constant 2: B is not a number.", 6},
      {"too few values", {"* heading", "3 1000. 1.0"},
       message_line("Incorrect number of properties"), 5},
      {"a material number that is no number", {"three 1 2 3 4 5"},
       " The material number THREE is not a number.", 4},
      {"a specific heat of 0", {"* heading", "3 1000. 1.0E-3 0.0 0.6 1"},
       " Material 3, property 3 (specific heat): 0.0 is not above 0.", 5},
      {"a negative specific heat", {"3 1000. 1.0E-3 -4200 0.6 1"},
       " Material 3, property 3 (specific heat): -4200 is not above 0.", 4},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    name_materials({"3"});
    use_props(with_keys(c.file));
    const std::vector<std::string> lines = stopped_reading();
    ASSERT_GE(lines.size(), 4u) << c.what << printed_lines();
    const std::size_t n = lines.size();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.fault), lines.end())
        << c.what << printed_lines();
    const std::string number = std::to_string(c.line);
    EXPECT_EQ(lines[n - 3], message_line("Error reading property tables from PROPS")) << c.what;
    EXPECT_EQ(lines[n - 2], " on line =" + std::string(8 - number.size(), ' ') + number)
        << c.what;
    EXPECT_EQ(lines[n - 1], " in file " + path_of("props.dat")) << c.what;
    EXPECT_FALSE(recio::unit_is_open(kPropsUnit)) << c.what;
    EXPECT_EQ(FREFTB[28].name, path_of("props.dat")) << c.what;
  }
}

TEST_F(MaterialsTable, AMissingFileOrMaterialEndsTheRunWithItsMessage) {
  name_materials({"3", "8"});
  configure(28, kPropsUnit, "absent.dat");
  std::vector<std::string> lines = stopped_reading();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], message_line("Unable to open the called-for file"));
  EXPECT_EQ(lines[lines.size() - 2], message_line("Does it exist?"));
  EXPECT_EQ(lines.back(), " Properties file PROPS: " + path_of("absent.dat"));

  SetUp();
  name_materials({"3", "8"});
  use_props(with_keys({"3 1 2 3 4 5 6", "ENDPROP", "8 1 2 3 4 5 6"}));
  lines = stopped_reading();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], message_line("WARNING! BRAXO could not find property"));
  EXPECT_EQ(lines.back(), " entry for material           8");
}

TEST_F(MaterialsTable, LookUpOfAMaterialThatIsNotInTheTableEndsTheRun) {
  name_materials({"3"});
  use_props(with_keys({"3 1 2 3 4 5 6"}));
  read_material_tables();
  EXPECT_EQ(L0MAT(-1, 0), 0);
  text_window.NWLINE = 0;
  EXPECT_THROW(L0MAT(12, 0), RunStop);
  EXPECT_EQ(window_lines(),
            (std::vector<std::string>{
                "", " " + std::string(60, '*'), message_line("message from function l0mat"),
                " ??? imat=      12", message_line("prps value does not correspond to those"),
                message_line("placed by QUINTAREL in BRXDAT. INIAD=T ?"),
                message_line("If you need this material, insert in Q1"),
                "SPEDAT(SET,MATERIAL, 12,L,T)", " Error stop. See message in RESULT.",
                " error stop"}));
}

// The table of an older field file holds every material up to VACPRP, filled or not: the run
// goes on without the ones the file lacks, and looking one of them up stops as for a material
// the table does not hold.
TEST_F(MaterialsTable, WithAnOlderFieldFileAnUnfilledEntryIsLetPassAndItsLookUpStops) {
  OLDVER = true;
  use_props({"SOLPRP 100", "PORPRP 198", "VACPRP 4", "0 1 2 3 4 5 0", "1 1 2 3 4 5 1",
             "2 1 2 3 4 5 2", "4 1 2 3 4 5 4"});
  read_material_tables();
  ASSERT_EQ(NMATST, 5);
  for (int32_t m : {0, 1, 2, 4}) EXPECT_EQ(values_of(m)[5], static_cast<float>(m)) << m;
  text_window.NWLINE = 0;
  EXPECT_THROW(L0MAT(3, 0), RunStop);
  const std::vector<std::string> lines = window_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " ??? imat=       3"), lines.end())
      << printed_lines();
}

TEST_F(MaterialsTable, NoRoomForTheTableEndsTheRun) {
  name_materials({"3", "4"});
  use_props(with_keys({"3 1 2 3 4 5 6", "4 1 2 3 4 5 6"}));
  NFMAX = NFTOT + 8 * 2 + 6;  // the table and one material's values
  const std::vector<std::string> lines = stopped_reading();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], message_line("Insufficient F array space"));
  EXPECT_EQ(lines.back(), message_line("for property tables."));
  EXPECT_LE(NFTOT, NFMAX);
}

// ---- Cell properties -----------------------------------------------------------------------
class CellProperties : public MaterialsTable {
 protected:
  static constexpr int32_t kPrps = 2000;
  static constexpr int32_t kFlags = 2100;
  static constexpr int32_t kOut = 2200;

  void SetUp() override {
    MaterialsTable::SetUp();
    name_materials({"3", "7", "105", "8"});
    use_props(with_keys({"3 1000. 1.0E-3 4200. 0.6 2.0E-4", "7 1.2 1.8E-5 1005 0.7 3.4E-3 1",
                         "105 TLPX2 1.5E-5 TLPX4 0.7 3.4E-3 0.0", "5.0 0.1", "7 8 9",
                         "8 3 1 100 1 1 1"}));
    read_material_tables();
    // PRPS is variable 1, its current slab at kPrps; the cell flags of the slab at kFlags.
    NPHI = 1;
    NPHI4 = 4;
    M0F[1] = kPrps;
    IPRPS = 1;
    L0FACZ = kFlags;
    NX = 2;
    NY = 4;
    NXNYST = 8;
    TINY = 1.0E-30f;
    RLOLIM = 0.0f;
    RUPLIM = 1.0f;
  }
};

TEST_F(CellProperties, EachCellTakesTheValueOfItsMaterial) {
  const float prps[] = {3, 7, 105, 3, -1, -307.25f, 3, 105};
  for (int i = 0; i < 8; ++i) F[kPrps + 1 + i] = prps[i];
  set_word_int(kFlags + 4, 1 << 14);  // vacant
  set_word_int(kFlags + 7, 1 << 15);  // porous
  PRPRTY = 77.0f;                     // the property routine's own value
  // Material 105's density option 2 is 1/(A + B*F) with F the field IBUOYB: here PRPS itself.
  IBUOYB = 1;
  const float option2 = 1.0f / (5.0f + 0.1f * 105.0f);

  ASSERT_NO_THROW(PRPSLB(kOut, 1, 1)) << printed_lines();
  // Cell 5 (material -1) keeps the option last set up, here with its own PRPS value -1.
  const float expected[] = {1000.0f, 1.2f, option2, TINY, 1.0f / (5.0f - 0.1f),
                            0.75f * 1000.0f + 0.25f * 1.2f, TINY, option2};
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(F[kOut + 1 + i], expected[i]) << "cell " << i + 1;
  EXPECT_EQ(IPROP, 1);
  EXPECT_EQ(IFILEP, 1);
  // The special value of material 105 selected option 2 with its constants.
  EXPECT_EQ(ITLPX, 2);
  EXPECT_EQ(property_constants[1], 5.0f);
  EXPECT_EQ(property_constants[2], 0.1f);
  EXPECT_EQ(prp::P1, kPrps) << "the option's set-up ran for the material";

  IPRPSA = 3;  // the specific heat of the mixture cell weighs by these materials' densities
  IPRPSB = 7;
  TEMP0 = 300.0f;  // the heat-capacity law of material 105 needs an absolute temperature
  ASSERT_NO_THROW(PRPSLB(kOut, 14, 3)) << printed_lines();
  EXPECT_EQ(F[kOut + 1], 4200.0f);
  EXPECT_EQ(ITLPX, 4);
  EXPECT_EQ(property_constants[1], 7.0f);
  EXPECT_EQ(property_constants[2], 8.0f);
  EXPECT_EQ(property_constants[3], 9.0f);
}

TEST_F(CellProperties, MixturesLieBetweenTheirMaterialsValues) {
  IFILEP = 1;
  EXPECT_EQ(PRPMIX(1, 307.0f), 1000.0f);
  EXPECT_FLOAT_EQ(PRPMIX(1, 307.5f), 0.5f * 1000.0f + 0.5f * 1.2f);
  // Limits inside [0, 1]: P1 up to RLOLIM, P2 from RUPLIM on, linear between.
  RLOLIM = 0.2f;
  RUPLIM = 0.6f;
  EXPECT_EQ(PRPMIX(1, 307.1f), 1000.0f);
  EXPECT_EQ(PRPMIX(1, 307.8f), 1.2f);
  EXPECT_NEAR(PRPMIX(1, 307.4f), 0.5f * 1000.0f + 0.5f * 1.2f, 0.05f);

  // Specific heat mixes by mass: with densities 3 and 1, f = 0.5 weighs as 0.75.
  RLOLIM = 0.0f;
  RUPLIM = 1.0f;
  IPRPSA = 8;
  IPRPSB = 7;
  F[L0MAT(7, 0) + 1] = 1.0f;
  IFILEP = 3;
  EXPECT_FLOAT_EQ(PRPMIX(1, 807.5f), 0.25f * 100.0f + 0.75f * 1005.0f);
}

TEST_F(CellProperties, FnprpsWritesMaterialsOrMixtureCodesOverThePatchRange) {
  // PRPS is variable 1; the mixing variable is given by its negated location.
  constexpr int32_t kX = 2400;
  const float x[] = {0.0f, 0.3f, 1.0f, 0.5f, 0.999995f, 0.2f, 0.4f, 0.6f};
  for (int i = 0; i < 8; ++i) {
    F[kPrps + 1 + i] = 0.0f;
    F[kX + 1 + i] = x[i];
  }
  F[kPrps + 4] = 150.0f;  // a cell of a material 100 and up keeps it
  IXF = 1;
  IXL = 1;
  IYF = 1;
  IYL = 4;
  FNPRPS(1, -kX, 0.0f, 1.0f, 3.0f, 7.0f);
  EXPECT_EQ(F[kPrps + 1], 3.0f);
  EXPECT_FLOAT_EQ(F[kPrps + 2], -307.3f);
  EXPECT_EQ(F[kPrps + 3], 7.0f);
  EXPECT_EQ(F[kPrps + 4], 150.0f);
  EXPECT_EQ(F[kPrps + 5], 0.0f) << "outside the patch range";
  EXPECT_EQ(NAMFUN, "FNPRPS");

  IXF = 2;
  IXL = 2;
  IYF = 1;
  IYL = 2;
  FNPRPS(1, -kX, 0.0f, 1.0f, 3.0f, 7.0f);
  EXPECT_EQ(F[kPrps + 5], 7.0f) << "within 1E-5 of the upper bound";
  EXPECT_FLOAT_EQ(F[kPrps + 6], -307.2f);
  EXPECT_EQ(F[kPrps + 7], 0.0f);

  IXL = -1;
  F[kPrps + 7] = 0.0f;
  FNPRPS(1, -kX, 0.0f, 1.0f, 3.0f, 7.0f);
  EXPECT_EQ(F[kPrps + 7], 0.0f);
}

// A fill just below the upper bound keeps its pair of materials: -(307 + v) in single precision
// rounds to -308 for v above 1 - 1.5E-5, which would read back as materials 3 and 8.
TEST_F(CellProperties, FillsNearOneKeepTheirPairOfMaterials) {
  constexpr int32_t kX = 2400;
  const float fills[] = {0.99998f, 0.999985f, 0.99999f};
  IXF = IXL = 1;
  IYF = 1;
  IYL = 3;
  for (int i = 0; i < 3; ++i) {
    F[kPrps + 1 + i] = 0.0f;
    F[kX + 1 + i] = fills[i];
  }
  FNPRPS(1, -kX, 0.0f, 1.0f, 3.0f, 7.0f);
  IFILEP = 1;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(fills[i]);
    const float c = -F[kPrps + 1 + i];
    EXPECT_GT(c, 307.0f);
    EXPECT_LT(c, 308.0f);
    // Materials 3 and 7 hold 1000 and 1.2: the cell is all but material 7.
    EXPECT_NEAR(PRPMIX(1 + i, c), 1.2f + (1000.0f - 1.2f) * (1.0f - fills[i]), 0.04f);
  }
}

}  // namespace
}  // namespace braxo
