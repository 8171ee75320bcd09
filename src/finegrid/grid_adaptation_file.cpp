// FGADPT: the grid-adaptation file GRADPT.OLD, the run's domain structure and each domain's cells
// with their ghost layers.
#include "finegrid/grid_adaptation_file.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/domain_sizes.hpp"
#include "finegrid/fine_grid_text_files.hpp"
#include "rundata/blocks.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

// Writes the domain structure once and then one section per domain, all through a single
// FineGridTextFile that holds back any failure until it is finished. A section's range is settled
// first, and its vertex coordinates and variable blocks both follow that range. The variables come
// in the same NSTVAR order in the name list and in every section, which is what ties a block to
// its name.
constexpr const char* ADAPTATION_FILE = "GRADPT.OLD";

void write_structure(FineGridTextFile& file) {
  file.line("THIS FILE CONTAINS DATA FOR GRID ADAPTATION");
  file.line("");
  file.formatted("('NUMBER OF BLOCKS ',I4)", {NDOMFG});
  file.line("");
  file.line("BLOCK HIERARCHY");
  // Entries 1..NDOMFG of PARDOM; element 0 is left out because domains count from 1.
  std::vector<int32_t> parents(PARDOM + 1, PARDOM + 1 + NDOMFG);
  file.formatted("(10(1X,I4))", {parents});
  file.line("");
  file.line("PARENT BLOCK INDEXES");
  file.line("BLOCK     IF     IL     JF     JL     KF     KL");
  for (int32_t l = 1; l <= NDOMFG; ++l) {
    // The even faces hold the first index and the odd faces the last, in the order y, x, z, so the
    // words are swapped round to give x, y, z with first before last.
    const auto& b = IPLIM[l];
    file.formatted("(1X,I4,6(3X,I4))", {l, b[4], b[3], b[2], b[1], b[6], b[5]});
  }
  file.line("");
  file.line("FINE-COARSE RATIO");
  file.line("BLOCK    IFC    JFC    KFC");
  for (int32_t l = 1; l <= NDOMFG; ++l)
    file.formatted("(1X,I4,3(3X,I4))", {l, FINEF[l][3], FINEF[l][1], FINEF[l][5]});
  file.line("");
  file.line("FACE LINK INFORMATION");
  file.line("BLOCK     NORTH SOUTH EAST  WEST  HIGH  LOW");
  for (int32_t l = 1; l <= NDOMFG; ++l) {
    const auto& k = LFLINK[l];
    // The L1 fields take logical items, hence the casts; the link flags already stand in the
    // column order.
    file.formatted("(1X,I4,6(5X,L1))", {l, static_cast<bool>(k[1]), static_cast<bool>(k[2]),
                                        static_cast<bool>(k[3]), static_cast<bool>(k[4]),
                                        static_cast<bool>(k[5]), static_cast<bool>(k[6])});
  }
  file.line("");
  file.formatted("('NUMBER OF VARIABLES ',I4)", {NSTO});
  std::vector<std::string> names;
  for (int32_t k = 1; k <= NSTO; ++k) names.push_back(" " + std::string(NAME[NSTVAR(k)].view()) + " ");
  if (!names.empty()) file.formatted("(10A7)", {names});
  file.line("");
  file.line("BLOCK BY BLOCK DATA: X ,Y ,Z , VAR= 1,VARMAX");
}

// The active cells of domain l with the ghost layer next to each interface side.
ResultRange section_range(int32_t l) {
  const ActiveLimits a = active_limits(1, l);
  // Only a linked side is widened: active x cells 3..8 linked on faces 3 and 4 become 2..9, so
  // nx() is 8.
  ResultRange r{a.ixf, a.ixl, a.iyf, a.iyl, a.izf, a.izl};
  if (LFLINK[l][1]) ++r.iyl;
  if (LFLINK[l][2]) --r.iyf;
  if (LFLINK[l][3]) ++r.ixl;
  if (LFLINK[l][4]) --r.ixf;
  if (LFLINK[l][5]) ++r.izl;
  if (LFLINK[l][6]) --r.izf;
  return r;
}

// A staggered velocity at a cell centre: the mean of the cell's two faces, the cell's own face at
// the domain's first cell and the lower face at its last.
float centre_velocity(int32_t l, int32_t n, int32_t ix, int32_t iy, int32_t iz) {
  const int32_t k = VELFCE(n);
  const int32_t at = k == 3 ? ix : k == 1 ? iy : iz;
  const int32_t s = DOMLOC(l, n) + slab_offset(l, ix, iy, iz);
  // The cell's own value is the velocity on its high face; one slab step across the low face k + 1
  // reaches the value on its low face. With 2.0 here and 1.0 below, an inner cell gets 1.5.
  const float v = F[s], below = F[s + NBSLB[l][k + 1]];
  if (at == 1) return v;
  if (at == IDLIM[l][k]) return below;
  return 0.5f * (v + below);
}

void write_section(FineGridTextFile& file, int32_t l) {
  const ResultRange r = section_range(l);
  // The counts are cells, not vertices: I=4 J=3 K=1 is followed by 40 values per coordinate block
  // but 12 per variable.
  file.list({"BLOCK NUMBER=", l, " I=", r.nx(), " J=", r.ny(), " K=", r.nz()});
  write_vertex_coordinates(file, l, r);
  std::vector<float> values;
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t n = NSTVAR(k);
    const bool velocity = VELFCE(n) != 0;
    // The vector is shared by all variables, so it must be emptied or a block would repeat the
    // earlier ones.
    values.clear();
    for (int32_t iz = r.izf; iz <= r.izl; ++iz)
      for (int32_t iy = r.iyf; iy <= r.iyl; ++iy)
        for (int32_t ix = r.ixf; ix <= r.ixl; ++ix)
          values.push_back(velocity ? centre_velocity(l, n, ix, iy, iz)
                                    : stored_value(l, n, ix, iy, iz));
    file.block(values);
  }
}

}  // namespace

void FGADPT() {
  if (FLAG) BANNER(1, "FGADPT", 0);
  FineGridTextFile file(ADAPTATION_FILE);
  write_structure(file);
  for (int32_t l = 1; l <= NDOMFG; ++l) write_section(file, l);
  // Nothing before this tests for a failed write; on failure the run stops here and the closing
  // banner is not reached.
  file.finish();
  if (FLAG) BANNER(2, "fgadpt", 0);
}

}  // namespace braxo
