// Cell status bits of the multi-block method.
#include "multiblock/cell_status.hpp"

#include <string>

#include "control/cell_flags.hpp"
#include "multiblock/multiblock_data.hpp"
#include "objects/moving_blockages.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {

namespace {

void print_legend_and_box() {
  const char* stars = " *******************************************************";
  const char* legend[] = {stars,
                          "         Meanings Of Bits For A Current Cell:",
                          " 1   2   3   4   5   6   7   8   9   10  11  12  13  14 ",
                          " NF  SF  EF  WF  HF  LF  NBO SBO EBO WBO HBO LBO SLD VAC",
                          " 15  16  17  18  19  20  21  22  23  24  25  26  27 ",
                          " POR NFP SFP EFP WFP HFP LFP NWP SWP EWP WWP HWP LWP"};
  for (const char* line : legend) print_record(line);
  for (int32_t iz = IZDB1; iz <= IZDB2; ++iz) {
    for (int32_t ix = IXPRF; ix <= IXPRL; ++ix) {
      for (int32_t iy = IYPRF; iy <= IYPRL; ++iy) {
        // The debug box may reach beyond the grid, where a cell has no flag word to print.
        if (ix < 1 || ix > NX || iy < 1 || iy > NY || iz < 1 || iz > NZ) continue;
        std::string bits;
        BITSTR(bits, 32, cell_index(ix, iy, iz));
        print_record(recio::format_text("(A,I3,A,I3,A,I3,A,A)", {" FACE(", ix, ",", iy, ",", iz, ") = ", bits}));
      }
    }
  }
  print_record(stars);
}

}  // namespace

void STATPR() {
  const int32_t prps = mb_prps;
  // Without a PRPS store nothing can be judged, so the flag words stay as they are and the debug
  // print is skipped too.
  if (prps <= 0) return;
  const float vac = VACPRP, por = PORPRP;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const bool cyclic = KZXCY > 0 && F[int64_t{KZXCY} + iz] != 0.0f;
    SLBPRM(iz);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t at = int64_t{L0FACE} + cell_index(ix, iy, iz);
        // The bits are added to a copy of the stored word, so those already there survive. A
        // repeated call therefore does not clear a bit whose neighbour is no longer vacant or
        // porous.
        int32_t word = word_int(at);
        auto neighbour = [&](int32_t x, int32_t y, int32_t z, int32_t blocked, int32_t porous) {
          // In a cyclic slab with NX = 10, the west neighbour of column 1 is column 10. The wrap
          // must come before the range test, which would otherwise drop it; a neighbour outside
          // the grid sets no bit.
          if (cyclic && x == 0) x = NX;
          if (cyclic && x == NX + 1) x = 1;
          if (x < 1 || x > NX || y < 1 || y > NY || z < 1 || z > NZ) return;
          const float p = F[prps + storage_index(x, y, z)];
          // PRPS is compared for exact equality, so only cells holding precisely the marker value
          // count.
          if (p == vac) BITSET(word, blocked);
          if (p == por) BITSET(word, porous);
        };
        if (NY > 1) {
          neighbour(ix, iy + 1, iz, 7, 16);
          neighbour(ix, iy - 1, iz, 8, 17);
        }
        // In a cyclic slab with a single column the wrap would make the cell its own neighbour;
        // this test prevents that.
        if (NX > 1) {
          neighbour(ix - 1, iy, iz, 10, 19);
          neighbour(ix + 1, iy, iz, 9, 18);
        }
        if (NZ > 1) {
          neighbour(ix, iy, iz - 1, 12, 21);
          neighbour(ix, iy, iz + 1, 11, 20);
        }
        if (F[prps + storage_index(ix, iy, iz)] == vac) {
          BITSET(word, 13);
          BITSET(word, 14);
        }
        set_word_int(at, word);
      }
    }
  }
  // The print waits until every slab is done, so the box shows the final words.
  if (DBINDX) print_legend_and_box();
}

}  // namespace braxo
