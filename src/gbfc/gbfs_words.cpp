// The words of the collocated body-fitted method, put back to their start values at the
// start of each run (BFSTRT).
#include "gbfc/gbfs_words.hpp"

namespace braxo {

void reset_gbfs_words() {
  gbfs = GbfsSwitches{};
  IUC1 = IVC1 = IWC1 = 0;
  gbfs_scheme.fill(0);
  gbfs_solver.fill(0);
  gbfs_faces = GbfsFaceTables{};
  gbst = GbfsStores{};
  gbpt = GbfsPointerTables{};
  IPHUN.fill(0);
  gbbl = GbfsBlocks{};
  for (LinkSide& s : gblk) s = LinkSide{};
  gbfs_cell.fill(0);
}

}  // namespace braxo
