// A multi-block run's restart against the blocks of the run that wrote the file.
#include "multiblock/restart_blocks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "multiblock/link_table.hpp"
#include "multiblock/multiblock_data.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// Per run (cleared by the method's set-up), from the file's PRPS of the main grid as its slabs
// are read: which cells hold VACPRP (none kept when the file has no PRPS), and the first cell of
// no block of the run that holds another material.
struct FileBlocks {
  std::vector<char> vacant;
  bool differ = false;
  int32_t ix = 0, iy = 0, iz = 0;
  float material = 0.0f;
};
FileBlocks file_blocks_read;
const PerRun per_run{file_blocks_read};

bool several_blocks() { return CCM && MBON; }

size_t at(int32_t ix, int32_t iy, int32_t iz) {
  return (static_cast<size_t>(iz - 1) * static_cast<size_t>(NX) + static_cast<size_t>(ix - 1)) *
             static_cast<size_t>(NY) +
         static_cast<size_t>(iy - 1);
}

// Materials are whole numbers kept as reals.
bool is_vacant(float prps) { return std::fabs(prps - VACPRP) < 0.5f; }

// A cell that the method leaves out: in no block's box, or in a volume link's region.
bool out_of_blocks(int32_t ix, int32_t iy, int32_t iz) {
  int32_t dom = 0;
  bool inside = false;
  FNDDOM(ix, iy, iz, dom, inside);
  return !inside || INVOLK(dom, ix, iy, iz);
}

// IXF IXL IYF IYL IZF IZL.
using Box = std::array<int32_t, 6>;

// The blocks the file's PRPS shows: each connected region of cells of a material other than
// VACPRP, by its bounding box, in the order of their first cells.
std::vector<Box> file_blocks() {
  const std::vector<char>& vacant = file_blocks_read.vacant;
  std::vector<Box> boxes;
  std::vector<char> seen(vacant.size(), 0);
  std::vector<std::array<int32_t, 3>> todo;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        if (seen[at(ix, iy, iz)] || vacant[at(ix, iy, iz)]) continue;
        Box b{ix, ix, iy, iy, iz, iz};
        seen[at(ix, iy, iz)] = 1;
        todo.push_back({ix, iy, iz});
        while (!todo.empty()) {
          const auto [x, y, z] = todo.back();
          todo.pop_back();
          b = {std::min(b[0], x), std::max(b[1], x), std::min(b[2], y), std::max(b[3], y),
               std::min(b[4], z), std::max(b[5], z)};
          const std::array<int32_t, 3> next[6] = {{x + 1, y, z}, {x - 1, y, z}, {x, y + 1, z},
                                                  {x, y - 1, z}, {x, y, z + 1}, {x, y, z - 1}};
          for (const auto& [a, c, e] : next) {
            if (a < 1 || a > NX || c < 1 || c > NY || e < 1 || e > NZ) continue;
            const size_t k = at(a, c, e);
            if (seen[k] || vacant[k]) continue;
            seen[k] = 1;
            todo.push_back({a, c, e});
          }
        }
        boxes.push_back(b);
      }
    }
  }
  return boxes;
}

void block_line(const char* where, size_t n, const Box& b) {
  WRTX80(recio::format_text("(1X,'Block',I3,A,'IX',I5,' to',I5,', IY',I5,' to',I5,', IZ',I5,' to',I5)",
                            {static_cast<int32_t>(n), where, b[0], b[1], b[2], b[3], b[4], b[5]}));
}

// The file's materials are kept as reals; one that is no small whole number is shown as it is.
std::string material_text(float m) {
  if (std::fabs(m) < 1.0e6f && m == std::round(m)) return std::to_string(static_cast<int32_t>(m));
  return recio::format_text("(1PE11.4)", {m}).substr(1);
}

[[noreturn]] void blocks_differ(int32_t unit) {
  WRTX40(" Error reading PHI(DA) file:");
  WRTX40(" blocks in Q1 and PHI(DA) differ:");
  for (int32_t n = 1; n <= NUMDOM; ++n) {
    const int32_t* b = DOMBOX_MB[n];
    block_line(" in Q1:  ", static_cast<size_t>(n), {b[1], b[2], b[3], b[4], b[5], b[6]});
  }
  const std::vector<Box> shown = file_blocks();
  for (size_t k = 0; k < shown.size() && k < static_cast<size_t>(NDM); ++k) block_line(" in PHI: ", k + 1, shown[k]);
  if (shown.size() > static_cast<size_t>(NDM)) WRTX80(" and " + std::to_string(shown.size() - NDM) + " more in PHI");
  const FileBlocks& f = file_blocks_read;
  const std::string file = std::filesystem::path(recio::unit_file(std::abs(unit))).filename().string();
  const std::string text = " Cell IX " + std::to_string(f.ix) + ", IY " + std::to_string(f.iy) + ", IZ " +
                           std::to_string(f.iz) + " of no block has PRPS " + material_text(f.material) +
                           " in " + file + ", not VACPRP " + material_text(VACPRP) + ".";
  for (const std::string& line : message_lines(text)) WRTX80(line);
  file_blocks_read = {};
  error_stop(1);
}

}  // namespace

void forget_restart_blocks() { file_blocks_read = {}; }

void note_restart_slab(std::string_view name, int32_t domain, int32_t iz, int32_t slab) {
  if (!several_blocks() || domain != 1 || name != "PRPS" || iz < 1 || iz > NZ) return;
  FileBlocks& f = file_blocks_read;
  if (iz == 1) f = {std::vector<char>(static_cast<size_t>(NX) * static_cast<size_t>(NY) * static_cast<size_t>(NZ), 0)};
  if (f.vacant.empty()) return;
  const float* prps = &F[int64_t{slab} + 1];
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy, ++prps) {
      f.vacant[at(ix, iy, iz)] = is_vacant(*prps);
      if (f.differ || is_vacant(*prps) || !out_of_blocks(ix, iy, iz)) continue;
      f.differ = true;
      f.ix = ix, f.iy = iy, f.iz = iz, f.material = *prps;
    }
  }
}

void check_restart_blocks(int32_t unit) {
  if (several_blocks() && file_blocks_read.differ) blocks_differ(unit);
  file_blocks_read = {};
}

}  // namespace braxo
