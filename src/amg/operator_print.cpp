// OPPRNT, PRPLNJ, PRPLNK: the coupled operator as labelled planes.
#include "amg/operator_print.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "amg/coupling_positions.hpp"
#include "amg/grid_topology.hpp"
#include "amg/library_messages.hpp"
#include "amg/stencil_numbering.hpp"

namespace braxo {

namespace {

// One plane: the rows run along `row_axis`, the columns along `column_axis`, the third index is
// fixed at PLANE (axes 0 I, 1 J, 2 K).
void print_plane(const float* A, int32_t IC, int32_t IN, int32_t NC, int32_t NPTS,
                 const int32_t size[3], int32_t unit, int32_t ISTEP, int32_t JSTEP,
                 int32_t PLANE, int32_t row_axis, int32_t column_axis) {
  static constexpr const char* LETTER[3] = {"I", "J", "K"};
  // The axis codes sum to 3, so the axis left over follows by subtraction: rows along J (1) and
  // columns along I (0) leave 2, K.
  const int32_t fixed_axis = 3 - row_axis - column_axis;
  const int32_t columns = size[column_axis], rows = size[row_axis];
  std::vector<int32_t> column_list, row_list;
  // The loop stops short of the last column, which is then added by itself, so it appears exactly
  // once whatever the step: 10 columns with ISTEP 4 give 1, 5, 9, 10. A step of zero or less
  // counts as 1, as the loop would otherwise not end.
  for (int32_t c = 1; c < columns; c += std::max(ISTEP, 1)) column_list.push_back(c);
  column_list.push_back(columns);
  // Rows go out from the highest index down, so the index grows upwards on the page: 6 rows with
  // JSTEP 2 give 6, 5, 3, 1.
  row_list.push_back(rows);
  std::vector<int32_t> below;
  for (int32_t r = 1; r < rows; r += std::max(JSTEP, 1)) below.push_back(r);
  row_list.insert(row_list.end(), below.rbegin(), below.rend());

  const int64_t stride[3] = {1, size[0], static_cast<int64_t>(size[0]) * size[1]};
  const std::string count = std::to_string(column_list.size());
  const std::string row_label = std::string(LETTER[row_axis]) + "=";
  std::vector<float> values(column_list.size());
  for (const int32_t r : row_list) {
    for (size_t c = 0; c < column_list.size(); ++c) {
      int64_t point = (r - 1) * stride[row_axis] + (column_list[c] - 1) * stride[column_axis] +
                      (PLANE - 1) * stride[fixed_axis];
      // The word runs fastest, then the neighbour, then the point. With IN = 1, NPTS = 1 and NC =
      // NV the same formula reads S.
      values[c] = A[IC - 1 + static_cast<int64_t>(NC) * (IN - 1 + NPTS * point)];
    }
    multigrid_line(unit, "(A3,I3,1P," + count + "E12.3)", {row_label, r, values});
  }
  // Each index takes 4 + 3 + 5 = 12 columns, the width of the E12.3 fields above; change both
  // together.
  multigrid_line(unit, "(A3,I3.3,A1," + count + "(4X,I3,5X))",
                 {"[" + std::string(LETTER[fixed_axis]) + "=", PLANE, "]", column_list});
  multigrid_list(unit, {});
  multigrid_list(unit, {});
}

// The neighbours an operator print walks: letter, offsets; a neighbour is used only when its
// direction has more than one point.
struct Neighbour {
  char letter;
  int32_t di, dj, dk;
};
// The order here is the print order of the dense blocks. P has zero offsets, so the size test
// never rejects it.
constexpr Neighbour NEIGHBOURS[7] = {{'N', 0, 1, 0},  {'S', 0, -1, 0}, {'E', 1, 0, 0},
                                     {'W', -1, 0, 0}, {'H', 0, 0, 1},  {'L', 0, 0, -1},
                                     {'P', 0, 0, 0}};

// The stencil number of neighbour letter `which`, 0 when the grid has no such neighbour.
int32_t neighbour_number(const int32_t table[27], const int32_t size[3], char which) {
  for (const Neighbour& n : NEIGHBOURS) {
    if (n.letter != which) continue;
    // Tested before the look-up, so the table is not consulted for a direction the grid lacks.
    if ((n.di != 0 && size[0] < 2) || (n.dj != 0 && size[1] < 2) || (n.dk != 0 && size[2] < 2))
      return 0;
    return table[position_of_offset(n.di, n.dj, n.dk)];
  }
  return 0;
}

}  // namespace

void PRPLNJ(const float* A, int32_t IC, int32_t IN, int32_t NC, int32_t NPTS, int32_t NI,
            int32_t NJ, int32_t NK, int32_t unit, int32_t ISTEP, int32_t JSTEP, int32_t PLANE) {
  const int32_t size[3] = {NI, NJ, NK};
  print_plane(A, IC, IN, NC, NPTS, size, unit, ISTEP, JSTEP, PLANE, 1, NI >= NK ? 0 : 2);
}

void PRPLNK(const float* A, int32_t IC, int32_t IN, int32_t NC, int32_t NPTS, int32_t NI,
            int32_t NJ, int32_t NK, int32_t unit, int32_t ISTEP, int32_t JSTEP, int32_t PLANE) {
  const int32_t size[3] = {NI, NJ, NK};
  print_plane(A, IC, IN, NC, NPTS, size, unit, ISTEP, JSTEP, PLANE, 2, NI >= NJ ? 0 : 1);
}

void OPPRNT(const float* A, const float* S, int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS,
            int32_t NC, int32_t NV, int32_t unit, int32_t IAR, int32_t ISTEP, int32_t JSTEP) {
  const int32_t size[3] = {NI, NJ, NK};
  int32_t table[27];
  NB2LIN(NI, NJ, NK, NPTS, table);
  const bool rows_j = NJ >= 2;
  // This is the extent of the axis that PRPLNJ holds fixed, so p stays in range: NI = 20 and NK =
  // 5 give 5 planes.
  const int32_t planes = rows_j ? std::min(NI, NK) : 1;
  auto plane = [&](const float* array, int32_t ic, int32_t in, int32_t nc, int32_t npts,
                   int32_t p) {
    if (rows_j) {
      PRPLNJ(array, ic, in, nc, npts, NI, NJ, NK, unit, ISTEP, JSTEP, p);
    } else {
      PRPLNK(array, ic, in, nc, npts, NI, NJ, NK, unit, ISTEP, JSTEP, p);
    }
  };
  for (int32_t p = 1; p <= planes; ++p) {
    if (IAR >= 1) {
      // "XU-N": coupling XU in the block of the north neighbour; "XS": word XS of S.
      auto label = [&](const char* text) {
        const std::string_view t(text);
        // Length tells the two label forms apart: two characters name a word of S, while in "ZP-H"
        // the first two are the coupling and the fourth is the neighbour letter.
        if (t.size() == 2) {
          multigrid_list(unit, {t});
          plane(S, NCOEFF(NI, NJ, NK, IAR, t), 1, NV, 1, p);
          return;
        }
        const int32_t in = neighbour_number(table, size, t[3]);
        // Leaving before the heading is printed avoids a label with no plane under it.
        if (in == 0) return;
        multigrid_list(unit, {t});
        plane(A, NCOEFF(NI, NJ, NK, IAR, t.substr(0, 2)), in, NC, NPTS, p);
      };
      if (NI >= 2) {
        for (const char* t : {"XU-N", "XU-S", "XU-E", "XU-W", "XU-H", "XU-L", "XU-P", "XP-P",
                              "XP-E", "XS"})
          label(t);
      }
      if (NJ >= 2) {
        for (const char* t : {"YV-N", "YV-S", "YV-E", "YV-W", "YV-H", "YV-L", "YV-P", "YP-P",
                              "YP-N", "YS"})
          label(t);
      }
      if (NK >= 2) {
        for (const char* t : {"ZW-N", "ZW-S", "ZW-E", "ZW-W", "ZW-H", "ZW-L", "ZW-P", "ZP-P",
                              "ZP-H", "ZS"})
          label(t);
      }
      // CU is shown for P and W, whereas XP above takes P and E; CV and CW likewise use the side
      // opposite to YP and ZP.
      if (NI >= 2) {
        label("CU-P");
        label("CU-W");
      }
      if (NJ >= 2) {
        label("CV-P");
        label("CV-S");
      }
      if (NK >= 2) {
        label("CW-P");
        label("CW-L");
      }
      // This group has no size condition, but label still drops neighbours that the grid lacks.
      for (const char* t : {"CP-N", "CP-S", "CP-E", "CP-W", "CP-H", "CP-L", "CP-P", "CS"})
        label(t);
      continue;
    }
    // Dense blocks: coupling (r, c) of every present neighbour, then S(r).
    for (int32_t r = 1; r <= NV; ++r) {
      for (int32_t c = 1; c <= NV; ++c) {
        for (const Neighbour& n : NEIGHBOURS) {
          const int32_t in = neighbour_number(table, size, n.letter);
          if (in == 0) continue;
          const std::string name = std::string("A") + n.letter;
          if (NV == 1) {
            multigrid_list(unit, {name});
          } else {
            multigrid_line(unit, "(A,'(',I1,',',I1,')')", {name, r, c});
          }
          // Blocks are stored column by column, as the residual routines read them: with NV = 3,
          // coupling (2,3) is word 8.
          plane(A, (c - 1) * NV + r, in, NC, NPTS, p);
        }
      }
      if (NV == 1) {
        multigrid_list(unit, {"S"});
      } else {
        multigrid_line(unit, "(A,'(',I1,')')", {"S", r});
      }
      plane(S, r, 1, NV, 1, p);
    }
  }
}

}  // namespace braxo
