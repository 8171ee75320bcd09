// The optical-property files (RDOPTL: optical.data; RDOPTC: a named file) and the band structure
// they give, from files the tests write: the bands of summed counters, the two routines'
// differences, the grey values, the summary read back, and files that are missing, cut or
// malformed, each reported with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/optical_files.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "support/case_directory.hpp"
#include "support/global_state.hpp"
#include "support/run_solver.hpp"
#include "report_fixture.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::testing_support {
namespace {

// The temperature whose window is intervals 11..41 for both routines.
constexpr float kWindowT = 975.7f;
constexpr int32_t kImin = 11, kImax = 41;

// A material block: title, material line, 60 interval lines of the counter and the n and k
// coefficients (n0 and k0, the rest 0).
struct Block {
  std::string title;
  std::string material_line;
  std::function<std::string(int32_t)> counter;  // as written
  float n0 = 1.5f, k0 = 0.1f;
  std::function<std::string(int32_t)> line = nullptr;  // a whole interval line of its own
};
Block block(int32_t m, std::function<std::string(int32_t)> counter, float emis = 0.8f,
            float refl = 0.1f) {
  return {"material " + std::to_string(m),
          std::to_string(m) + " " + std::to_string(emis) + ", " + std::to_string(refl),
          std::move(counter)};
}
std::function<std::string(int32_t)> steps(std::vector<std::pair<int32_t, std::string>> from) {
  // The counter is the text of the last entry whose interval is at or below j.
  return [from](int32_t j) {
    std::string c = "1";
    for (const auto& [at, text] : from)
      if (j >= at) c = text;
    return c;
  };
}

std::string file_text(const std::vector<Block>& blocks, bool end = true) {
  std::ostringstream out;
  for (const Block& b : blocks) {
    out << b.title << "\n" << b.material_line << "\n";
    for (int32_t j = 1; j <= NSPECTRAL; ++j) {
      if (b.line && !b.line(j).empty()) {
        out << b.line(j) << "\n";
      } else {
        out << b.counter(j) << " " << b.n0 << " 0 0 0 " << b.k0 << " 0 0 0\n";
      }
    }
  }
  if (end) out << "endofdata\n";
  return out.str();
}

// RDOPTL reads optical.data of the working directory: the tests work in the case directory.
class OpticalFiles : public RadiationReports {
 protected:
  void SetUp() override {
    RadiationReports::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path(""));
    matslt_.fill(0);
    optab_.fill(-1.0f);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    RadiationReports::TearDown();
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path(name), std::ios::binary | std::ios::trunc) << text;
  }
  // RDOPTL on optical.data, or RDOPTC on the file "opticdat" of the directory.
  void read(bool deposition, bool spectral, float tmin = kWindowT, float tmax = kWindowT,
            int32_t jlmx = 6) {
    if (deposition) {
      std::string name = dir_.path("opticdat");
      name.resize(80, ' ');
      RDOPTC(name, 80, nbst_, nball_, iball_, ibst_, matslt_, spectral, nmat_, tmin, tmax,
             optab_, jlmx, NSPECTRAL, MAXMAT_OPTICAL, NMATNO_OPTICAL);
    } else {
      RDOPTL(nbst_, nball_, iball_, ibst_, matslt_, spectral, nmat_, tmin, tmax, optab_);
    }
  }
  void write_both(const std::string& text) {
    write("optical.data", text);
    write("opticdat", text);
  }
  // The bands of intervals from..to.
  static std::vector<int32_t> bands(const std::array<int32_t, NSPECTRAL>& b, int32_t from,
                                    int32_t to) {
    return std::vector<int32_t>(b.begin() + from - 1, b.begin() + to);
  }
  float& optab(int32_t s, int32_t j, int32_t c) {
    return OpticalTable{optab_, MAXMAT_OPTICAL, NSPECTRAL}(s, j, c);
  }
  std::vector<std::string> rad_dat() {
    recio::close_unit(RAD_DAT_UNIT);
    return read_text_lines(dir_.path("rad.dat"));
  }

  std::filesystem::path previous_;
  std::array<int32_t, NMATNO_OPTICAL> matslt_{};
  std::array<float, MAXMAT_OPTICAL * NSPECTRAL * OPTAB_COLUMNS> optab_{};
  std::array<int32_t, NSPECTRAL> iball_{}, ibst_{};
  int32_t nbst_ = -1, nball_ = -1, nmat_ = -1;
};

// Two materials whose counters change at different intervals give the union of their bands:
// 1,1,2,2,3 and 1,2,2,2,2 over intervals 20..24 give bands 1,2,3,3,4; the semitransparent one
// alone (410) gives the semitransparent bands; outside the window the band is 0. A counter that
// steps by 2 opens one band.
TEST_F(OpticalFiles, BandsOfTheSummedCounters) {
  write_both(file_text({block(5, steps({{22, "2"}, {24, "3"}})),
                        block(410, steps({{21, "2"}})),
                        block(7, steps({{30, "3"}}))}));
  matslt_[4] = 1;
  matslt_[409] = 2;
  matslt_[6] = 3;
  for (bool deposition : {false, true}) {
    SCOPED_TRACE(deposition);
    read(deposition, true);
    EXPECT_EQ(nmat_, 3);
    EXPECT_EQ(bands(iball_, 19, 25), (std::vector<int32_t>{1, 1, 2, 3, 3, 4, 4}));
    EXPECT_EQ(iball_[29 - 1], 4);
    EXPECT_EQ(iball_[30 - 1], 5);  // the step of 2 of material 7: one band
    EXPECT_EQ(bands(ibst_, 19, 23), (std::vector<int32_t>{1, 1, 2, 2, 2}));
    EXPECT_EQ(nball_, 5);
    EXPECT_EQ(nbst_, 2);
    for (int32_t j : {1, kImin - 1, kImax + 1, 60}) {
      EXPECT_EQ(iball_[j - 1], 0) << j;
      EXPECT_EQ(ibst_[j - 1], 0) << j;
    }
    EXPECT_EQ(iball_[kImin - 1], 1);
    EXPECT_EQ(iball_[kImax - 1], 5);
    // The interval lines of a used material are its OPTAB rows.
    EXPECT_EQ(optab(2, 21, 1), 2.0f);
    EXPECT_EQ(optab(2, 21, 2), 1.5f);
    EXPECT_EQ(optab(2, 21, 6), 0.1f);
  }
}

// RDOPTC truncates a counter after adding 0.1 (2.95 counts 3), RDOPTL truncates it as it stands
// (2); material 300 is semitransparent for RDOPTC only.
TEST_F(OpticalFiles, TheTwoReadersDiffer) {
  write_both(file_text({block(300, steps({{1, "2"}, {21, "2.95"}}))}));
  matslt_[299] = 1;
  read(true, true);
  EXPECT_EQ(nball_, 2);
  EXPECT_EQ(nbst_, 2);
  read(false, true);
  EXPECT_EQ(nball_, 1);
  EXPECT_EQ(nbst_, 1);
  EXPECT_EQ(bands(ibst_, kImin, kImax), std::vector<int32_t>(kImax - kImin + 1, 1));
}

// "endofdata" ends the data: no material, one band over the window. In capitals, or after a
// blank, it is a title. Unused blocks (material 0, above 500, without a slot) are passed over.
TEST_F(OpticalFiles, EndOfDataAndUnusedBlocks) {
  write_both("endofdata and more\n" + file_text({block(5, steps({{25, "2"}}))}));
  matslt_[4] = 1;
  EXPECT_THROW(read(false, true), RunStop);  // material 5 is used but never read
  matslt_[4] = 0;
  read(false, true);
  EXPECT_EQ(nmat_, 0);
  EXPECT_EQ(nball_, 1);
  EXPECT_EQ(nbst_, 1);
  EXPECT_EQ(bands(iball_, kImin, kImax), std::vector<int32_t>(kImax - kImin + 1, 1));

  Block capitals = block(6, steps({{25, "2"}}));
  capitals.title = "ENDOFDATA";
  Block blank = block(8, steps({{26, "2"}}));
  blank.title = " endofdata";
  write_both(file_text({block(0, steps({{23, "5"}})), block(501, steps({{23, "5"}})),
                        block(9, steps({{23, "5"}})), capitals, blank}));
  matslt_[5] = 1;
  matslt_[7] = 2;
  read(true, true);
  EXPECT_EQ(nmat_, 2);
  EXPECT_EQ(nball_, 3);
}

// A grey calculation keeps each used material's grey emissivity and reflectivity and makes every
// interval band 1.
TEST_F(OpticalFiles, GreyCalculation) {
  write_both(file_text({block(5, steps({{25, "2"}}), 0.7f, 0.2f),
                        block(6, steps({{25, "2"}}), 0.4f, 0.5f)}));
  matslt_[4] = 2;
  matslt_[5] = 1;
  for (bool deposition : {false, true}) {
    read(deposition, false, 10.0f, 1.0E6f);
    EXPECT_EQ(optab(2, 1, 1), 0.7f);
    EXPECT_EQ(optab(2, 1, 2), 0.2f);
    EXPECT_EQ(optab(1, 1, 1), 0.4f);
    EXPECT_EQ(optab(1, 1, 2), 0.5f);
    EXPECT_EQ(optab(1, 2, 1), -1.0f);  // the interval lines are passed over
    EXPECT_EQ(std::count(iball_.begin(), iball_.end(), 1), NSPECTRAL);
    EXPECT_EQ(std::count(ibst_.begin(), ibst_.end(), 1), NSPECTRAL);
    EXPECT_EQ(nball_, 1);
    EXPECT_EQ(nmat_, 0);
  }
}

// The summary of RDOPTC in rad.dat: the counts, then each band structure as three lines of
// (20I3); and the temperature warnings of both routines.
TEST_F(OpticalFiles, SummaryAndTemperatureWarnings) {
  write_both(file_text({block(410, steps({{21, "2"}}))}));
  matslt_[409] = 1;
  read(true, true);
  const std::vector<std::string> lines = rad_dat();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], " Output from the spectral calculations: Spectral dependence= T");
  EXPECT_EQ(lines[1], "           1  different material(s) in this calculation");
  EXPECT_EQ(lines[2], "           2  band(s) for semitransparent materials");
  EXPECT_EQ(lines[4], " The band-structure for semitransparent materials is:");
  std::string first;
  for (int32_t j = 1; j <= 20; ++j) first += j < kImin ? "  0" : j < 21 ? "  1" : "  2";
  EXPECT_EQ(lines[5], first);
  EXPECT_EQ(lines[12], " -------------------------------------------------");

  read(false, true, 10.0f, 1.0E5f);
  std::vector<std::string> window;
  for (int32_t n = 1; n <= text_window.NWLINE; ++n)
    window.emplace_back(text_window.WINRNG[n].trimmed());
  EXPECT_EQ(window, (std::vector<std::string>{"MINIMAL TEMPERATURE=  1.000E+01",
                                              "WARNING, MINIMAL TEMPERATURE BELOW LIMIT",
                                              "MAXIMAL TEMPERATURE=  1.000E+05",
                                              "WARNING, MAXIMAL TEMPERATURE ABOVE LIMIT"}));
  EXPECT_EQ(iball_[0], 1);   // the window clipped at interval 1
  EXPECT_EQ(iball_[59], 2);  // and at interval 60
}

// Files the readers cannot take: each stops in order, naming the file and the line (or with the
// routine's own text, for the limits of the caller's tables).
TEST_F(OpticalFiles, BadFiles) {
  auto good = [](int32_t m) { return block(m, steps({{25, "2"}})); };
  auto cut = [&](int32_t lines_kept) {
    std::string t = file_text({good(5)});
    size_t at = 0;
    for (int32_t k = 0; k < lines_kept; ++k) at = t.find('\n', at) + 1;
    return t.substr(0, at);
  };
  std::vector<Block> eleven;
  for (int32_t m = 1; m <= 11; ++m) eleven.push_back(good(m));
  Block letters = good(5);
  letters.counter = [](int32_t j) { return j == 7 ? std::string("one") : std::string("1"); };
  Block short_line = good(5);
  short_line.line = [](int32_t j) { return j == 9 ? std::string("1 1.5 0 0 0 0.1 0 0") : ""; };
  Block decreasing = good(5);
  decreasing.counter = steps({{20, "3"}, {30, "2"}});
  Block bad_material = good(5);
  bad_material.material_line = "five 0.8 0.1";
  Block many_bands = good(410);
  many_bands.counter = [](int32_t j) { return std::to_string(j); };
  struct Case {
    const char* what;
    std::string text;
    int32_t material, slot;  // the used material and its MATSLT
    bool program;            // a stop of the whole program with the routine's text
    std::string line;
  };
  const std::vector<Case> cases = {
      {"cut in the interval lines", cut(40), 5, 1, false, "line 41:"},
      {"cut after the title", cut(1), 5, 1, false, "line 2:"},
      {"letters", file_text({letters}), 5, 1, false, "line 9:"},
      {"a short interval line", file_text({short_line}), 5, 1, false, "line 11:"},
      {"a malformed material line", file_text({bad_material}), 5, 1, false, "line 2:"},
      {"a counter that decreases", file_text({decreasing}), 5, 1, false, "line 32:"},
      {"a slot beyond the table", file_text({good(5)}), 5, 11, false, "line 2:"},
      {"eleven materials", file_text(eleven), 5, 5, true, "oo many materials!"},
      {"more bands than JLMX", file_text({many_bands}), 410, 3, true, "ncrease JLMX"},
  };
  for (const Case& c : cases) {
    for (bool deposition : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (deposition ? ", RDOPTC" : ", RDOPTL"));
      fresh_case();
      write_both(c.text);
      matslt_[static_cast<size_t>(c.material - 1)] = c.slot;
      if (c.what == std::string("eleven materials"))
        for (int32_t m = 1; m <= 11; ++m) matslt_[static_cast<size_t>(m - 1)] = std::min(m, 10);
      if (c.program) {
        EXPECT_THROW(read(deposition, true), ProgramStop);
      } else {
        EXPECT_THROW(read(deposition, true), RunStop);
      }
      std::vector<std::string> lines = printed();
      for (int32_t n = 1; n <= text_window.NWLINE; ++n)
        lines.emplace_back(text_window.WINRNG[n].trimmed());
      const std::string file = deposition ? dir_.path("opticdat") : "optical.data";
      EXPECT_TRUE(has_line(lines, c.program ? c.line : "Optical data file " + file + ", " + c.line));
      EXPECT_FALSE(recio::unit_is_open(2));
    }
  }
}

// A missing file: both readers stop the run with the two lines (RDOPTL no longer makes an empty
// optical.data to read nothing from).
TEST_F(OpticalFiles, MissingFile) {
  for (bool deposition : {false, true}) {
    fresh_case();
    EXPECT_THROW(read(deposition, true), RunStop);
    const std::vector<std::string> lines = printed();
    EXPECT_TRUE(has_line(lines, deposition ? "Unable to access file OPTICDAT: please"
                                           : "Unable to access file optical.data:"));
    EXPECT_TRUE(has_line(lines, "check that it is in the local directory"));
    EXPECT_FALSE(std::filesystem::exists(dir_.path("optical.data")));
  }
}

}  // namespace
}  // namespace braxo::testing_support
