// The coupled operator print: labels in their order, planes with their rows, columns and scale
// lines, and the thinning of columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "amg/operator_print.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The operator of an NI x NJ x NK grid whose word k (from 0) holds k, its right-hand side -k.
struct Numbered {
  std::vector<float> a, s;
  Numbered(int points, int nc, int npts, int nv) : a(points * nc * npts), s(points * nv) {
    for (size_t k = 0; k < a.size(); ++k) a[k] = static_cast<float>(k);
    for (size_t k = 0; k < s.size(); ++k) s[k] = -static_cast<float>(k);
  }
};

std::vector<std::string> print(const Numbered& op, int ni, int nj, int nk, int npts, int nc,
                               int nv, int iar) {
  RecordedUnit unit(86);
  OPPRNT(op.a.data(), op.s.data(), ni, nj, nk, npts, nc, nv, unit.unit(), iar, 1, 1);
  return unit.records();
}

// The label lines: one leading blank, then letters and digits (list-directed), or the dense
// labels "AN(1,2)".
std::vector<std::string> labels(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.size() >= 2 && l[0] == ' ' && std::isalpha(static_cast<unsigned char>(l[1]))) {
      if (l.find('=') == std::string::npos) out.push_back(trimmed(l.substr(1)));
    } else if (!l.empty() && std::isalpha(static_cast<unsigned char>(l[0]))) {
      out.push_back(l);
    }
  }
  return out;
}

TEST(OperatorPrint, PlaneOfTheTwoDimensionalArrangement) {
  const Numbered op(9, 7, 5, 5);
  const std::vector<std::string> lines = print(op, 3, 3, 1, 5, 7, 5, 1);
  EXPECT_EQ(labels(lines),
            (std::vector<std::string>{"XU-N", "XU-S", "XU-E", "XU-W", "XU-P", "XP-P", "XP-E", "XS",
                                      "YV-N", "YV-S", "YV-E", "YV-W", "YV-P", "YP-P", "YP-N", "YS",
                                      "CU-P", "CU-W", "CV-P", "CV-S", "CP-N", "CP-S", "CP-E",
                                      "CP-W", "CP-P", "CS"}));
  // "XU-N": word 1 (XU) of entry 1 (N) at each point: 35 per point, row J = 3 first.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], " XU-N");
  EXPECT_EQ(lines[1], " J=  3   2.100E+02   2.450E+02   2.800E+02");
  EXPECT_EQ(lines[2], " J=  2   1.050E+02   1.400E+02   1.750E+02");
  EXPECT_EQ(lines[3], " J=  1   0.000E+00   3.500E+01   7.000E+01");
  EXPECT_EQ(trimmed(lines[4]), "[K=001]      1           2           3");
  EXPECT_EQ(trimmed(lines[5]), "");
  EXPECT_EQ(trimmed(lines[6]), "");
  // "CS": word 5 of S, -(5 p + 4).
  const auto cs = std::find(lines.begin(), lines.end(), " CS");
  ASSERT_NE(cs, lines.end());
  EXPECT_EQ(*(cs + 3), " J=  1  -4.000E+00  -9.000E+00  -1.400E+01");
}

// NJ = 1: one I-K plane with rows K; no Y labels.
TEST(OperatorPrint, PlaneWithRowsAlongK) {
  const Numbered op(12, 7, 5, 5);
  const std::vector<std::string> lines = print(op, 4, 1, 3, 5, 7, 5, 1);
  const std::vector<std::string> l = labels(lines);
  EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s[0] == 'Y'; }), 0);
  EXPECT_EQ(std::count(l.begin(), l.end(), "ZW-H"), 1);
  EXPECT_EQ(lines[1].substr(0, 6), " K=  3");
  EXPECT_EQ(lines[2].substr(0, 6), " K=  2");
  EXPECT_EQ(lines[3].substr(0, 6), " K=  1");
  EXPECT_EQ(trimmed(lines[4]), "[J=001]      1           2           3           4");
}

// Dense blocks: per plane, for every (r, c) the seven present neighbours, then S(r).
TEST(OperatorPrint, DenseBlocks) {
  const Numbered op(8, 16, 7, 4);
  const std::vector<std::string> l = labels(print(op, 2, 2, 2, 7, 16, 4, 0));
  EXPECT_EQ(l.size(), 232u);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 8),
            (std::vector<std::string>{"AN(1,1)", "AS(1,1)", "AE(1,1)", "AW(1,1)", "AH(1,1)",
                                      "AL(1,1)", "AP(1,1)", "AN(1,2)"}));
  EXPECT_EQ(l[28], "S(1)");
  const Numbered one(6, 1, 3, 1);
  EXPECT_EQ(labels(print(one, 6, 1, 1, 3, 1, 1, 0)),
            (std::vector<std::string>{"AE", "AW", "AP", "S"}));
}

TEST(OperatorPrint, ThinnedColumns) {
  const Numbered op(10, 1, 3, 1);
  for (const auto& [step, scale] :
       {std::pair{3, "[K=001]      1           4           7          10"},
        std::pair{4, "[K=001]      1           5           9          10"}}) {
    RecordedUnit unit(87);
    PRPLNJ(op.a.data(), 1, 3, 1, 3, 10, 1, 1, unit.unit(), step, 1, 1);
    const std::vector<std::string> lines = unit.records();
    EXPECT_EQ(trimmed(lines[1]), scale);
  }
}

}  // namespace
}  // namespace braxo
