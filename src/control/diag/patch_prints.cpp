// Patch-wise values patch by patch: PRNVLT and its two forms.
#include <algorithm>
#include <string>
#include <vector>

#include "control/diag/print_values.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

// Both the heading and the row format have room for ten values, so a block of five stays on one
// record.
constexpr std::size_t COLUMNS_PER_BLOCK = 5;

struct Extent {
  int32_t first;
  int32_t last;
};

// The three directions of a table: x 0, y 1, z 2.
constexpr const char* LABELS[3] = {" IX=", " IY=", " IZ="};

}  // namespace

// Patch number 0 stands for all patches, 1 to NUMPAT. Each patch is cut to the print window and
// written as one table per index of the fixed direction; izs below 1 asks for no single slab.
void PRNVLT(std::string_view vname, int32_t ivar, int32_t ipat, int32_t izs) {
  const TablePrintout table;
  const int32_t from = ipat == 0 ? 1 : ipat;
  const int32_t to = ipat == 0 ? NUMPAT : ipat;
  for (int32_t ip = from; ip <= to; ++ip) {
    int32_t w1, ixf, ixl, iyf, iyl, izf, izl, itf, itl;
    float type;
    GETPAT(ip, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    // A zero offset at the patch's first slab means there is nothing to print for this variable,
    // so the patch is passed over without a heading.
    if (L0PVAR(ivar, ip, izf) == 0) continue;

    // The patch's own extents address its store; the printed ones are cut to the slab asked
    // for and to the print window.
    Extent e[3] = {{ixf, ixl}, {iyf, iyl}, {izf, izl}};
    // In a PARAB run the current slab IZSTEP overrides izs. With a patch on slabs 2..8, slab 5
    // gives 5..5, while slab 9 gives 9..8, an empty range that prints no table.
    const int32_t only_slab = PARAB ? IZSTEP : izs;
    if (PARAB || izs > 0) e[2] = {std::max(izf, only_slab), std::min(izl, only_slab)};
    const int32_t window_first[3] = {IXPRF, IYPRF, IZPRF};
    const int32_t window_last[3] = {IXPRL, IYPRL, IZPRL};
    const int32_t stride[3] = {NXPRIN, NYPRIN, NZPRIN};
    for (int d = 0; d < 3; ++d) {
      e[d].first = std::max(e[d].first, window_first[d]);
      e[d].last = std::min(e[d].last, window_last[d]);
    }

    // Fixed direction, column direction, row direction.
    int fixed = 2, across = 0, down = 1;
    // XZPR wins when both switches are set. A single requested slab keeps z as the fixed
    // direction.
    if (XZPR && izs < 1) {
      fixed = 1;
      across = 0;
      down = 2;
    } else if (YZPR && izs < 1) {
      fixed = 0;
      across = 2;
      down = 1;
    }
    // Taken from the uncut extents, because the store keeps its full row count whatever the window
    // hides.
    const int32_t ny_patch = iyl - iyf + 1;
    auto value_at = [&](const int32_t (&index)[3]) {
      const int64_t l0 = L0PVAR(ivar, ip, index[2]);
      // IY runs fastest. For a patch with IX from 3 and IY 2..5, cell IX=4, IY=3 is at l0 + 1*4 +
      // 1 + 1 = l0 + 6.
      return F[l0 + static_cast<int64_t>(index[0] - ixf) * ny_patch + (index[1] - iyf) + 1];
    };

    for (int32_t f = e[fixed].first; f <= e[fixed].last; ++f) {
      // Multiples of the stride are printed, not steps from the first index: stride 3 over 2..10
      // gives 3, 6, 9. Rows and columns ignore their strides.
      if (f % std::max(stride[fixed], 1) != 0) continue;
      print_formatted("('Variable= ',A8,', at patch named: ',A8,' and ',A4,I6)",
                      {vname, NAMPAT[ip].view(), LABELS[fixed], f});
      for (int32_t c0 = e[across].first; c0 <= e[across].last;
           c0 += static_cast<int32_t>(COLUMNS_PER_BLOCK)) {
        std::vector<int32_t> cols;
        for (int32_t c = c0; c <= e[across].last && cols.size() < COLUMNS_PER_BLOCK; ++c)
          cols.push_back(c);
        print_formatted("(A4,10(I11))", {LABELS[across], cols});
        for (int32_t r = e[down].first; r <= e[down].last; ++r) {
          std::vector<float> values;
          for (int32_t c : cols) {
            int32_t index[3];
            index[fixed] = f;
            index[across] = c;
            index[down] = r;
            values.push_back(value_at(index));
          }
          print_formatted("(A4,I6,1P10E11.3)", {LABELS[down], r, values});
        }
      }
    }
    WRBLNK();
  }
}

void PRNVLS(std::string_view vname, int32_t ivar, int32_t ipat) { PRNVLT(vname, ivar, ipat, 0); }

void PRNVLP(std::string_view vname, int32_t ivar, std::string_view patnam) {
  PRNVLT(vname, ivar, IRPAT(patnam), 0);
}

}  // namespace braxo
