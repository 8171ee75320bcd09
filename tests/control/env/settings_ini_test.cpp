// The qelm.ini reader: sections, keys, values and the backdrop colour.
#include "control/env/settings_ini.hpp"

#include <gtest/gtest.h>

#include <string>

#include "control/env/env_fixture.hpp"

namespace braxo::testing_support {
namespace {

class QelmIni : public InWorkingDirectory {
 protected:
  // The logical value of [Monitor] Pause, or `preset` when the key is not found.
  bool pause(bool preset) {
    float r = 0;
    int32_t i = 0;
    bool l = preset;
    std::string t;
    INIRD(3, "[Monitor]", "Pause", r, i, l, t);
    return l;
  }
};

TEST_F(QelmIni, WithoutTheFileEveryKeyKeepsItsDefault) {
  EXPECT_TRUE(pause(true));
  EXPECT_FALSE(pause(false));
  float r = 1.5f;
  int32_t i = 7;
  bool l = true;
  std::string t = "keep";
  INIRD(4, "[WINDOWS]", "Font", r, i, l, t);
  EXPECT_EQ(t, "keep");
}

TEST_F(QelmIni, SectionsAndKeysAsTheReaderFindsThem) {
  struct Case {
    const char* file;
    bool found_true;   // the value read is true
    bool found;        // the key is found at all
  };
  const Case cases[] = {
      {"[monitor]\npause = on\n", true, true},          // case does not matter
      {"[Monitor]\nPause = YES\n", false, true},        // only ON is true
      {"[Monitor]\nPause=ON\n", false, false},          // one word: no key
      {"[Monitor]\nPause,ON\n", true, true},
      {"[Monitor]\nSweep = ON\n[Other]\nPause = ON\n", true, true},  // found in a later section
      {"Pause = ON\n[Monitor]\n", false, false},        // before the header: never found
      {" [Monitor]\nPause = ON\n", false, false},       // an indented header is no header
      {"[Monitor]  \nPause ON\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write("qelm.ini", c.file);
    EXPECT_EQ(pause(false), c.found_true);
    EXPECT_EQ(pause(true), c.found ? c.found_true : true);
  }
}

TEST_F(QelmIni, ValuesOfEachKind) {
  write("qelm.ini",
        "[WINDOWS]\n"
        "InitWinSizeX = 1024\n"
        "InitWinSizeY = wide\n"
        "Scale 2.5\n"
        "Font = ABCDEFGHIJKLMNOPQRSTUVWXY tail\n"
        "Font_weight = bold;\n");
  float r = 0;
  int32_t i = -1;
  bool l = false;
  std::string t(32, '?');
  INIRD(2, "[WINDOWS]", "InitWinSizeX", r, i, l, t);
  EXPECT_EQ(i, 1024);
  INIRD(2, "[WINDOWS]", "InitWinSizeY", r, i, l, t);
  EXPECT_EQ(i, 0) << "a word that is no number gives 0";
  INIRD(1, "[WINDOWS]", "Scale", r, i, l, t);
  EXPECT_EQ(r, 2.5f);
  INIRD(4, "[WINDOWS]", "Font", r, i, l, t);
  EXPECT_EQ(t, "ABCDEFGHIJKLMNOPQRSTUVWXY TAIL  ") << "a long word is taken from the line";
  std::string weight(6, ' ');
  INIRD(4, "[WINDOWS]", "Font_weight", r, i, l, weight);
  EXPECT_EQ(weight, "BOLD  ");
}

TEST_F(QelmIni, BackdropColourOfTheModelView) {
  struct Case {
    const char* line;
    int32_t r, g, b;
  };
  const Case cases[] = {{"VR_Background = 10 20 30", 10, 20, 30},
                        {"VR_Background = red", 255, 0, 0},
                        {"VR_Background = 12", -99, 0, 12},
                        {"VR_Background = 300", 0, 0, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    write("qelm.ini", std::string("[FTN386]\n") + c.line + "\n");
    int32_t r = -1, g = -1, b = -1;
    VRBGCL(r, g, b);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
  write("qelm.ini", "[FTN386]\n");
  int32_t r = -1, g = -1, b = -1;
  VRBGCL(r, g, b);
  EXPECT_EQ(r + g + b, 0) << "black when the key is absent";
  write("qelm.ini", "[FTN386]\nVR_Background = 12\n");
  int32_t index = -1;
  VRBGPX(index);
  EXPECT_EQ(index, 12);
}

}  // namespace
}  // namespace braxo::testing_support
