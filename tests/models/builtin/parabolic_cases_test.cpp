// GXPARA in a whole run composed by the case kit: a transient run of one slab, each time step a
// plane of the field file, which the reader here takes apart (text fields, or raw records of the
// direct-access file) and compares with the fields the run printed at the end of every step and
// dumped at its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/run_solver.hpp"
#include "support/builtin_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kCells = 20;
const std::vector<double> kEnds = {0.01, 0.02, 0.04, 0.08};

// The H1 values of every "Field Values of H1" table of a printed output, in order: the rows
// "IY=   1   v v ..." give the values of the columns that the following "IX=" row names.
std::vector<std::vector<std::pair<int, double>>> printed_tables(const std::string& printed) {
  std::vector<std::vector<std::pair<int, double>>> tables;
  std::istringstream in(printed);
  std::vector<double> values;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("Field Values of H1") != std::string::npos) {
      tables.emplace_back();
      inside = true;
      continue;
    }
    if (!inside) continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "IY=") {
      int iy = 0;
      words >> iy;
      values.clear();
      for (double v; words >> v;) values.push_back(v);
    } else if (first == "IX=") {
      size_t k = 0;
      for (int ix; words >> ix && k < values.size(); ++k) tables.back().emplace_back(ix, values[k]);
    } else if (!first.empty()) {
      inside = false;
    }
  }
  return tables;
}

TEST(ParabolicCases, StepsOfATransientSlabAsPlanes) {
  for (const bool direct : {false, true}) {
    CaseDirectory dir;
    if (direct) dir.set_prefix("PHIDA", "T");
    dir.write_brxdat(transient_slab(kEnds));
    const SolverRun run = run_solver(dir, 60);
    ASSERT_EQ(run.exit_status, 0) << run.err;

    std::vector<float> z;
    std::vector<std::vector<float>> planes;
    std::vector<int> integers;
    if (!direct) {
      const std::vector<std::string> lines = dir.read_lines("parphi");
      ASSERT_GT(lines.size(), 10u);
      std::istringstream ints(lines[2] + lines[3]);
      for (int v; ints >> v;) integers.push_back(v);
      // Title, logicals, integers (2 lines), real, names (1 line), x (4 lines), y (1), z (1),
      // the 0.9999 values (1), flags (1), then four lines a plane.
      auto reals = [&](size_t line, int n) {
        std::vector<float> v;
        for (int k = 0; k < n; ++k)
          v.push_back(std::stof(lines[line + static_cast<size_t>(k / 6)].substr(static_cast<size_t>(13 * (k % 6)), 13)));
        return v;
      };
      z = reals(11, 4);
      EXPECT_EQ(lines[13], " FFFFFFFFFFFFFT") << "only H1 is in the file";
      for (int p = 0; p < 4; ++p) planes.push_back(reals(14 + 4 * static_cast<size_t>(p), kCells));
      EXPECT_EQ(lines.size(), 14u + 16u) << "nothing after the last plane";
    } else {
      const std::string bytes = dir.read_file("parphida");
      const size_t record = 4 * 100;  // LENREC 100 values of 4 bytes
      auto word = [&](size_t rec, size_t k, auto v) {
        std::memcpy(&v, bytes.data() + (rec - 1) * record + 4 * k, 4);
        return v;
      };
      for (size_t k = 0; k < 11; ++k) integers.push_back(word(3, k, int32_t{}));
      // Records: 6 x, 7 y, 8 z, 9 the 0.9999 values, 10 the flags, 11.. the planes.
      for (size_t k = 0; k < 4; ++k) z.push_back(word(8, k, 0.0f));
      EXPECT_EQ(word(10, 13, int32_t{}), -1) << "H1 is in the file";
      EXPECT_EQ(word(10, 0, int32_t{}), 0);
      for (size_t p = 0; p < 4; ++p) {
        std::vector<float> plane;
        for (size_t k = 0; k < kCells; ++k) plane.push_back(word(11 + p, k, 0.0f));
        planes.push_back(plane);
      }
      EXPECT_EQ(bytes.size(), 14 * record) << "nothing after the last plane";
    }
    const std::string label = direct ? "direct access" : "formatted";
    ASSERT_GE(integers.size(), 4u);
    EXPECT_EQ(integers[0], kCells) << label;
    EXPECT_EQ(integers[2], 4) << label << ": one plane a step";
    for (size_t j = 0; j < 4; ++j) EXPECT_NEAR(z[j], kEnds[j], 1e-7) << label << ": TLAST*TFRAC";

    // Each plane is the field printed at the end of its step (four significant digits there).
    const auto tables = printed_tables(dir.read_file("result"));
    ASSERT_GE(tables.size(), 4u) << label;
    for (size_t p = 0; p < 4; ++p) {
      const auto& table = tables[tables.size() - 4 + p];
      ASSERT_FALSE(table.empty());
      for (const auto& [ix, v] : table)
        EXPECT_NEAR(planes[p][static_cast<size_t>(ix - 1)], v, 5e-4 * std::fabs(v) + 1e-12)
            << label << " step " << p + 1 << " IX " << ix;
    }
    // The last plane is the field the run dumped (the text field file of the formatted case).
    if (!direct) EXPECT_EQ(planes[3], read_dumped_fields(dir).fields.at("H1")) << label;
  }
}

// A parabolic march of nine slabs: every slab, every third (the middle of each three) and the
// slab thicknesses of the march; the plane positions, the flags and, where the last slab is a
// plane, its values against the field the run dumped (the last slab of a march).
TEST(ParabolicCases, SlabsOfAParabolicMarchAsPlanes) {
  struct Case {
    int idispa;
    bool marched, direct;
    std::vector<float> z;
  };
  const Case cases[] = {
      {1, false, false, {1.f / 9, 2.f / 9, 3.f / 9, 4.f / 9, 5.f / 9, 6.f / 9, 7.f / 9, 8.f / 9, 1.f}},
      {3, false, false, {3.f / 9, 6.f / 9, 1.f}},
      {3, false, true, {3.f / 9, 6.f / 9, 1.f}},
      {1, true, false, {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f}},
      {3, true, true, {0.15f, 0.3f, 0.45f}},
  };
  for (const Case& c : cases) {
    const std::string label = "IDISPA " + std::to_string(c.idispa) + (c.marched ? " marched" : "") +
                              (c.direct ? " direct" : "");
    CaseDirectory dir;
    if (c.direct) dir.set_prefix("PHIDA", "T");
    dir.write_brxdat(parabolic_march(9, c.idispa, c.marched));
    const SolverRun run = run_solver(dir, 60);
    ASSERT_EQ(run.exit_status, 0) << label << run.err;
    const size_t np = c.z.size();
    std::vector<float> z, last_h1;
    int nplanes = 0;
    std::string flags;
    if (!c.direct) {
      const std::vector<std::string> lines = dir.read_lines("parphi");
      nplanes = std::stoi(lines[2].substr(21, 10));
      // z from line 11, after title, logicals, integers (2), real, names and x (4) and y (1).
      for (size_t k = 0; k < np; ++k)
        z.push_back(std::stof(lines[11 + k / 6].substr(13 * (k % 6), 13)));
      const size_t flag_line = 11 + 2 * ((np + 5) / 6);
      flags = lines[flag_line];
      // The last plane: W1 (4 lines) then H1 (4 lines).
      const size_t h1 = lines.size() - 4;
      for (size_t k = 0; k < kCells; ++k)
        last_h1.push_back(std::stof(lines[h1 + k / 6].substr(13 * (k % 6), 13)));
      EXPECT_EQ(lines.size(), flag_line + 1 + 8 * np) << label << ": planes and nothing more";
    } else {
      const std::string bytes = dir.read_file("parphida");
      const size_t record = 400;
      auto word = [&](size_t rec, size_t k, auto v) {
        std::memcpy(&v, bytes.data() + (rec - 1) * record + 4 * k, 4);
        return v;
      };
      nplanes = word(3, 2, int32_t{});
      for (size_t k = 0; k < np; ++k) z.push_back(word(8, k, 0.0f));
      for (size_t k = 0; k < 14; ++k) flags += word(10, k, int32_t{}) == -1 ? 'T' : 'F';
      flags = " " + flags;
      for (size_t k = 0; k < kCells; ++k) last_h1.push_back(word(10 + 2 * np, k, 0.0f));
      EXPECT_EQ(bytes.size(), (10 + 2 * np) * record) << label;
    }
    EXPECT_EQ(nplanes, static_cast<int>(np)) << label;
    for (size_t j = 0; j < np; ++j) EXPECT_NEAR(z[j], c.z[j], 2e-6) << label << " plane " << j + 1;
    EXPECT_EQ(flags, " FFFFFFTFFFFFFT") << label << ": W1 and H1";
    if (!c.direct && c.idispa == 1) EXPECT_EQ(last_h1, read_dumped_fields(dir).fields.at("H1")) << label;
  }
}

// The kit's march (PARAB set) under a problem class that overrides it: IOPTN 6 makes it steady
// and elliptic, IOPTN 1 one slab. The class holds from the start of the run: the run ends
// normally, with the work array's guard words intact, no planes written, and the fields of the
// same run given the class's settings; the run says that the class turned the march off.
TEST(ParabolicCases, ProblemClassOverridesTheMarch) {
  for (const int ioptn : {6, 1}) {
    const std::string label = "IOPTN " + std::to_string(ioptn);
    std::vector<float> h1[2];
    for (const bool given : {false, true}) {
      CaseDirectory dir;
      BrxdatFile file = parabolic_march(9, 1, false);
      file.run(1).set("IOPTN", ioptn);
      if (given) {
        file.run(1).set("PARAB", false);
        if (ioptn == 1) file.run(1).set("NZ", 1).set("IZPRL", 1);
      }
      dir.write_brxdat(file);
      const SolverRun run = run_solver(dir, 60);
      ASSERT_EQ(run.exit_status, 0) << label << run.err;
      EXPECT_EQ(dir.read_file("result").find("over-written"), std::string::npos) << label;
      EXPECT_FALSE(dir.has_file("parphi")) << label << ": no planes without PARAB";
      const bool said = dir.read_file("result").find(
                            " PARAB T is overridden by IOPTN   " + std::to_string(ioptn) +
                            ": the run is not marched") != std::string::npos;
      EXPECT_EQ(said, !given) << label << ": the override is said where PARAB was set";
      h1[given] = read_dumped_fields(dir).fields.at("H1");
    }
    ASSERT_EQ(h1[0].size(), h1[1].size()) << label;
    for (size_t k = 0; k < h1[0].size(); ++k) EXPECT_NEAR(h1[0][k], h1[1][k], 1e-6f) << label << " cell " << k + 1;
  }
}

}  // namespace
}  // namespace braxo::testing_support
