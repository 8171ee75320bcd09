// GBFSMI and its steps: the blocks and links of the collocated body-fitted method read from their
// patches, the cell lists and pointer tables, and the first geometry.
#include "gbfc/block_setup.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "control/run_pickup.hpp"
#include "control/run_state.hpp"
#include "control/startup_words.hpp"
#include "control/storage_requests.hpp"
#include "gbfc/block_loops.hpp"
#include "gbfc/cell_services.hpp"
#include "gbfc/cell_tests.hpp"
#include "gbfc/cyclic_frames.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_passes.hpp"
#include "gbfc/link_copies.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/linear_solver.hpp"
#include "gbfc/velocity_correction.hpp"
#include "gbfc/sliding_interfaces.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/system_routines.hpp"
#include "util/patch/patch_access.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// Patches become numbered blocks in gbbl and paired link sides in gblk, and from these follow the
// pointer tables, the cell flag words, the geometry and the first face velocities. The steps feed
// one another through shared tables: the blocks must all be known before link names are checked
// against them, links shrink the solution ranges that decide which cells count as inside, and the
// IPHUN offsets must be filled before a stored field is looked up. An offset of 0 stands for a
// field without storage. Input that does not fit the tables stops the run on the way.
constexpr float GUARD_A = 1.0e-14f;  // keeps a face velocity finite on a face of no area

void trace(int32_t mode, const char* name) {
  if (FLAG) BANNER(mode, name, 0);
}
std::string_view patch_name(int32_t ip) { return NAMPAT[ip].view(); }
bool starts(std::string_view name, std::string_view a, std::string_view b) {
  return name.substr(0, 3) == a || name.substr(0, 3) == b;
}
std::string quoted(int32_t ip) { return "patch " + std::string(NAMPAT[ip].trimmed()); }

struct PatchRange {
  int32_t type = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0;
};
// Rejecting reversed ranges as well as those beyond the grid means that the counts formed from the
// result, last minus first plus 1, are at least 1. GETPAT delivers the patch type as a float, so
// it is cut to an integer here.
PatchRange patch_range(int32_t ip) {
  PatchRange r;
  int32_t w1, itf, itl;
  float type = 0.0f;
  GETPAT(ip, w1, type, r.ixf, r.ixl, r.iyf, r.iyl, r.izf, r.izl, itf, itl);
  r.type = static_cast<int32_t>(type);
  if (r.ixf < 1 || r.ixl > NX || r.ixf > r.ixl || r.iyf < 1 || r.iyl > NY || r.iyf > r.iyl ||
      r.izf < 1 || r.izl > NZ || r.izf > r.izl)
    gbfs_stop({"GBFS blocks: the range of " + quoted(ip) + " does not lie in the grid."});
  return r;
}

// Faces are numbered in pairs with the high side odd: N 1 and S 2, E 3 and W 4, H 5 and L 6. The
// opposite of 3 is therefore 4, and that of 4 is 3.
int32_t opposite(int32_t k) { return k % 2 == 1 ? k + 1 : k - 1; }
// A face joined to one of unlike parity, such as N (1) to S (2), continues in the same direction
// and gets +1. Like parity, such as N to N, means that the partner's index runs the other way and
// gives -1. The signs follow from map, so they must be formed again after each change of it.
void parity_signs(LinkSide& s) {
  for (int32_t k = 1; k <= 6; ++k) s.sign[k] = (k % 2) == (s.map[k] % 2) ? -1 : 1;
}

void clear_tables() {
  gbbl = GbfsBlocks{};
  for (LinkSide& s : gblk) {
    s = LinkSide{};
    // The default link continues the grid: N meets S, E meets W and H meets L. It stays in force
    // unless the link's second patch carries an orientation of its own.
    s.map = {0, 2, 1, 4, 3, 6, 5};
    parity_signs(s);
  }
}

void add_block(int32_t ip, int64_t& cells) {
  // The test comes before the count is raised, because block numbers run from 1 to GBFS_MAX_BLOCKS
  // and the next one would index past the tables.
  if (gbbl.NBLK == GBFS_MAX_BLOCKS)
    gbfs_stop({"GBFS blocks: more than 200 block patches; " + quoted(ip) + " is one too many."});
  const PatchRange r = patch_range(ip);
  const int32_t b = ++gbbl.NBLK;
  const int32_t ext[7] = {0, r.iyl, r.iyf, r.ixl, r.ixf, r.izl, r.izf};
  // Solution and extent start out equal. pull_in relies on that to recognise a face that no link
  // has moved yet.
  for (int32_t k = 1; k <= 6; ++k) gbbl.extent[k][b] = gbbl.solution[k][b] = ext[k];
  gbbl.count[1][b] = gbbl.count[2][b] = r.iyl - r.iyf + 1;
  gbbl.count[3][b] = gbbl.count[4][b] = r.ixl - r.ixf + 1;
  gbbl.count[5][b] = gbbl.count[6][b] = r.izl - r.izf + 1;
  // The total is kept in 64 bits and carried over from block to block. A patch of 10 by 5 by 1
  // cells adds 50; only the sum is compared with the grid, not whether two blocks share cells.
  cells += static_cast<int64_t>(gbbl.count[1][b]) * gbbl.count[3][b] * gbbl.count[5][b];
  if (cells > static_cast<int64_t>(NX) * NY * NZ)
    gbfs_stop({"GBFS blocks: the blocks up to " + quoted(ip) + " hold more cells than the grid."});
}

void whole_grid_block() {
  gbbl.NBLK = 1;
  const int32_t ext[7] = {0, NY, 1, NX, 1, NZ, 1};
  const int32_t cnt[7] = {0, NY, NY, NX, NX, NZ, NZ};
  for (int32_t k = 1; k <= 6; ++k) {
    gbbl.extent[k][1] = gbbl.solution[k][1] = ext[k];
    gbbl.count[k][1] = cnt[k];
  }
}

void sliding_stores() {
  gbfs.GBSLID = true;
  // Several sliding patches may call this, but the stores are made once: a nonzero SLU1 shows that
  // they exist.
  if (gbst.SLU1) return;
  const int32_t cells = NX * NY * NZ;
  GXMAKE(gbst.SLU1, cells, "SLU1");
  ZERON(gbst.SLU1, cells);
  GXMAKE(gbst.SLV1, cells, "SLV1");
  ZERON(gbst.SLV1, cells);
  if (NZ > 1) {
    GXMAKE(gbst.SLW1, cells, "SLW1");
    ZERON(gbst.SLW1, cells);
  }
}

// Block number from the fourth and fifth characters of a link patch's name.
int32_t link_block(int32_t ip) {
  const std::string_view n = patch_name(ip);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  int32_t b = -1;
  // The second digit counts only when the first is there: "MBL12" gives block 12, "MBL3A" gives 3,
  // and "MBL123" gives 12 because the sixth character is not read. "MBL0" and "MBLX" both end in
  // the stop below.
  if (n.size() >= 4 && digit(n[3])) b = n.size() >= 5 && digit(n[4]) ? (n[3] - '0') * 10 + (n[4] - '0') : n[3] - '0';
  if (b < 1 || b > gbbl.NBLK)
    gbfs_stop({"GBFS links: the block number in the name of " + quoted(ip),
               "is no digit or names no block (1.." + std::to_string(gbbl.NBLK) + ")."});
  return b;
}

// Both marks are read from the first patch of the pair and given to both sides. One sliding link
// is enough to set GBSLID for the run, and a later link without the mark does not clear it.
void named_flags(int32_t a, int32_t b, int32_t ipa) {
  const std::string_view item = patch_name(ipa);
  float r;
  int32_t i, ierr = 1;
  bool l = false;
  std::string c;
  SPDGET("GCVSLD", item, 3, r, i, l, c, ierr);
  if (ierr == 0) {
    gblk[a].sliding = gblk[b].sliding = l;
    gbfs.GBSLID = gbfs.GBSLID || l;
  }
  l = false;
  SPDGET("GCVTRF", item, 3, r, i, l, c, ierr);
  if (ierr == 0) gblk[a].transfer = gblk[b].transfer = l;
}

void side_extents(LinkSide& s, int32_t ip) {
  const PatchRange r = patch_range(ip);
  s.patch = ip;
  // The order is that of gbbl.extent: index 0 is unused, odd entries hold the last cell and even
  // entries the first.
  s.ext = {0, r.iyl, r.iyf, r.ixl, r.ixf, r.izl, r.izf};
  s.count = {0, r.iyl - r.iyf + 1, r.iyl - r.iyf + 1, r.ixl - r.ixf + 1, r.ixl - r.ixf + 1,
             r.izl - r.izf + 1, r.izl - r.izf + 1};
  s.face = PTFACE(r.type);
}
int32_t side_cells(const LinkSide& s) { return s.count[1] * s.count[3] * s.count[5]; }

// Three letters say which face of side b the N, E and H faces of side a meet; the opposite faces
// and the reverse map follow from them. With 'W' as first letter, a's N (1) maps to 4 and b's W
// (4) to 1, then a's S (2) to 3 and b's E (3) to 2. Without the item both sides keep the default
// map and signs.
void link_orientation(int32_t a, int32_t b, int32_t ipb) {
  std::string v(3, ' ');
  float r;
  int32_t i, ierr = 1;
  bool l;
  SPDGET("GCV", patch_name(ipb), 4, r, i, l, v, ierr);
  if (ierr != 0) return;
  static constexpr int32_t OWN[3] = {FACE_N, FACE_E, FACE_H};
  for (int q = 0; q < 3; ++q) {
    const char ch = v[static_cast<size_t>(q)];
    const int32_t code = ch == 'E' ? FACE_E : ch == 'W' ? FACE_W : ch == 'N' ? FACE_N
                       : ch == 'S' ? FACE_S : ch == 'H' ? FACE_H : ch == 'L' ? FACE_L : 0;
    if (code == 0) gbfs_wayout({"ERROR in LINK description.", "RUN terminated !!!"});
    const int32_t k = OWN[q];
    gblk[a].map[k] = code;
    gblk[b].map[code] = k;
    gblk[a].map[k + 1] = opposite(code);
    gblk[b].map[opposite(code)] = k + 1;
  }
  parity_signs(gblk[a]);
  parity_signs(gblk[b]);
}

void pull_in(const LinkSide& s) {
  const int32_t f = s.face, b = s.block;
  // A block face is drawn in by one layer at most, however many link patches lie on it. An extent
  // of 1 to 20 linked at E gives a solution range of 1 to 19; a second link on E finds the two
  // limits different and leaves 19 alone.
  if (gbbl.solution[f][b] != gbbl.extent[f][b]) return;
  gbbl.solution[f][b] += f % 2 == 1 ? -1 : 1;
}

// The two cell lists of side x: the K and K' index of the partner's target of each cell.
void fill_cell_lists(int32_t x) {
  LinkSide& s = gblk[x];
  const int32_t p = s.partner;
  const int32_t n = side_cells(s);
  GXMAKE(s.map1, n, " ");
  GXMAKE(s.map2, n, " ");
  int64_t m = 0;
  for (int32_t k = 1; k <= s.nzl(); ++k) {
    for (int32_t j = 1; j <= s.nxl(); ++j) {
      // The running number m has i fastest, then j, then k, so anything that reads the lists must
      // walk the side in this same order. Entries start at word 1 after the base offset.
      for (int32_t i = 1; i <= s.nyl(); ++i) {
        const int32_t pf = gblk[p].face;
        const int32_t iy = LNKIDX(p, j, i, k, 1, pf);
        const int32_t ix = LNKIDX(p, j, i, k, 3, pf);
        const int32_t iz = LNKIDX(p, j, i, k, 5, pf);
        if (ix < 1 || ix > NX || iy < 1 || iy > NY || iz < 1 || iz > NZ)
          gbfs_stop({"GBFS links: " + quoted(s.patch) + " and " + quoted(gblk[p].patch),
                     "map a cell to " + gbfs_cell_text(ix, iy, iz) + ", outside the grid."});
        ++m;
        // The two indices differ only in the stride between slabs. With NY 10, NX 20 and NFM 5000,
        // the cell ix 3, iy 4, iz 2 gives 4 + 20 + 200 = 224 in the first list and 4 + 20 + 5000 =
        // 5024 in the second.
        set_word_int(s.map1 + m, iy + (ix - 1) * NY + (iz - 1) * NX * NY);
        set_word_int(s.map2 + m, iy + (ix - 1) * NY + (iz - 1) * NFM);
      }
    }
  }
}

// Builds sides a and a + 1 from two patches. The order matters: block and face must be set before
// pull_in, and both sides need their extents, partner numbers and final orientation before either
// cell list is filled, since each list is computed from the partner's data.
void form_link(int32_t ipa, int32_t ipb) {
  const int32_t a = gbbl.NMBL, b = a + 1;
  if (b > GBFS_MAX_LINK_SIDES)
    gbfs_stop({"GBFS links: more than 1200 link sides; " + quoted(ipa) + " is one too many."});
  named_flags(a, b, ipa);
  gblk[a].block = link_block(ipa);
  gblk[b].block = link_block(ipb);
  side_extents(gblk[a], ipa);
  side_extents(gblk[b], ipb);
  gblk[a].partner = b;
  gblk[b].partner = a;
  if (side_cells(gblk[a]) != side_cells(gblk[b]))
    gbfs_stop({"GBFS links: " + quoted(ipa) + " and " + quoted(ipb),
               "have different numbers of cells and cannot be linked."});
  link_orientation(a, b, ipb);
  pull_in(gblk[a]);
  pull_in(gblk[b]);
  fill_cell_lists(a);
  fill_cell_lists(b);
}

void read_links() {
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (!starts(patch_name(ip), "MBL", "mbl")) continue;
    ++gbbl.NMBL;
    if (gbbl.NMBL > GBFS_MAX_LINK_SIDES)
      gbfs_stop({"GBFS links: more than 1200 link sides; " + quoted(ip) + " is one too many."});
    // An odd count opens a pair, and an even one is its second half, already used by form_link
    // together with the patch before it. The first two link patches thus become sides 1 and 2.
    if (gbbl.NMBL % 2 == 0) continue;
    if (ip == NUMPAT)
      gbfs_stop({"GBFS links: " + quoted(ip) + " has no partner patch after it."});
    form_link(ip, ip + 1);
  }
  // A partner that is not itself a link patch leaves the count odd: its side is still in use.
  if (gbbl.NMBL % 2 == 1) ++gbbl.NMBL;
}

// ---- BFPRLM stages ----

int32_t item_in_core(int32_t item, std::string_view name) {
  if (L0B[item] < 0)
    gbfs_stop({"GBFS geometry: the item " + std::string(name) + " lies on the geometry file;",
               "the collocated method needs it in the work array."});
  return geometry_location(item);
}

void pointer_tables() {
  // Offsets lead from a cell to its neighbour across each face, once for K and once for K'
  // numbering. With NY 10 the east neighbour is 10 words on in both; only the step between slabs
  // can differ.
  const int32_t slab_kp = NZ == 1 ? NX * NY : NFM;
  gbfs_faces.offset_k = {0, 1, -1, NY, -NY, NXNYST, -NXNYST};
  gbfs_faces.offset_kp = {0, 1, -1, NY, -NY, slab_kp, -slab_kp};
  gbpt.area_item = {0, ASURFN, ASURFS, ASURFE, ASURFW, ASURFH, ASURFL};
  // N and S share one item here, as do E and W, and H and L. The value belongs to a cell's high
  // face, so the one for its low face is read at the neighbour on that side, as BFSCYL does.
  gbpt.projected_item = {0, APROJN, APROJN, APROJE, APROJE, APROJH, APROJH};
  gbpt.thickness_item = {0, DHYPN, DHYPN, DHXPE, DHXPE, DHZPH, DHZPH};
  gbpt.distance_item = {0, DYGPN, DYGPN, DXGPE, DXGPE, DZGPH, DZGPH};
  // The returned locations are dropped on purpose: these calls serve the check alone, because
  // later code takes the offsets of the items straight from L0B.
  for (int32_t k = 1; k <= 6; ++k) {
    item_in_core(gbpt.area_item[k], BFCITM[gbpt.area_item[k]]);
    item_in_core(gbpt.projected_item[k], BFCITM[gbpt.projected_item[k]]);
    item_in_core(gbpt.thickness_item[k], BFCITM[gbpt.thickness_item[k]]);
    item_in_core(gbpt.distance_item[k], BFCITM[gbpt.distance_item[k]]);
  }
  gbpt.xp = item_in_core(XP, "XP");
  gbpt.yp = item_in_core(YP, "YP");
  gbpt.zp = item_in_core(ZP, "ZP");
  gbpt.volume = item_in_core(VOLUME, "VOLUME");
  L0VLBF = gbpt.volume;
  // Clearing first matters because variables without storage are skipped below, and their 0 is
  // what later tests take as "not stored".
  IPHUN.fill(0);
  if (FLAG) WRTX40("iphun values set in bfprlm");
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    if (ISTOF(n) == 0) continue;
    IPHUN[n] = L0WF(n);
    if (FLAG) WRNI2("mphi", n, "iphun", IPHUN[n]);
  }
}

// Gives 0 both for a name that is no variable and for a variable without storage, so callers need
// one test only. IPHUN must be filled before the call.
int32_t stored_field(std::string_view name) {
  const int32_t n = IVARNM(name);
  return n ? IPHUN[n] : 0;
}

void variable_tables() {
  using namespace stdvar;
  gbpt.grid_velocity = {0, V1, V1, U1, U1, W1, W1};
  gbpt.cartesian = {0, IVC1, IVC1, IUC1, IUC1, IWC1, IWC1};
  gbpt.resolute = {0, NVCRT, NVCRT, NUCRT, NUCRT, NWCRT, NWCRT};
  for (int32_t k = 1; k <= 6; ++k) {
    gbpt.cartesian_field[k] = gbpt.cartesian[k] ? IPHUN[gbpt.cartesian[k]] : 0;
    gbpt.cartesian_item[k] = gbpt.resolute[k] ? IPHUN[gbpt.resolute[k]] : 0;
  }
  const int32_t npor = stored_field("NPOR"), epor = stored_field("EPOR"),
                hpor = stored_field("HPOR");
  gbpt.porosity = {0, npor, npor, epor, epor, hpor, hpor};
  gbpt.vpor = stored_field("VPOR");
  gbpt.prps = stored_field("PRPS");
  // DEN1 is held to the range of IPHUN before it is used as an index. Without a stored density
  // RHOW keeps the value it had.
  if (DEN1 > 0 && DEN1 <= MAX_NPHI && IPHUN[DEN1]) gbst.RHOW = IPHUN[DEN1];
  if (NZ == 1 && !gbfs.lsg[4]) {
    gbst.GDIF = KGAM;
    gbpt.mass_flux = {0, KCNA, KCNA, KCEA, KCEA, 0, 0};
  }
}

// Inside is judged by the solution ranges, so a layer that pull_in gave up to a link is treated
// here like a cell of no block. The count uses the mask, so a cell shared by two blocks is counted
// once.
void cells_outside_blocks() {
  const int64_t cells = static_cast<int64_t>(NX) * NY * NZ;
  std::vector<char> inside(static_cast<size_t>(cells + 1), 0);
  over_block_cells(BlockRange::Solution, [&](int32_t, int32_t ix, int32_t iy, int32_t iz) {
    inside[static_cast<size_t>(gbfs_k(ix, iy, iz))] = 1;
  });
  gbfs_block_cells = 0;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t k = gbfs_k(ix, iy, iz), kp = gbfs_kp(ix, iy, iz);
        if (inside[static_cast<size_t>(k)]) {
          ++gbfs_block_cells;
          continue;
        }
        if (gbpt.prps) F[gbpt.prps + kp] = VACPRP;
        if (gbpt.vpor) F[gbpt.vpor + kp] = 0.0f;
        if (gbst.CLFN) set_word_int(gbst.CLFN + k, 0);
        if (L0FACE) {
          // The word is read, changed and written back so that its other bits survive.
          int32_t w = word_int(static_cast<int64_t>(L0FACE) + k);
          BITSET(w, 31);
          set_word_int(static_cast<int64_t>(L0FACE) + k, w);
        }
      }
    }
  }
  if (gbfs.GBLINK) {
    if (gbpt.prps) BFFLVS(gbpt.prps);
    if (gbpt.vpor) BFFLVS(gbpt.vpor);
  }
}

// Cell flag words. A face on the block boundary is open only when it is an east or west face of
// an x-cyclic slab; it then opens onto the cell at the other end of the row, which the tests
// read in place of the neighbour beyond the grid.
void cell_flags() {
  if (!gbst.CLFN) return;
  // The full extents are used, so the layers given up to links get flag words as well. This must
  // run after cells_outside_blocks, which sets the words of those layers to 0 and would wipe them
  // out if the order were turned round.
  over_block_cells(BlockRange::Extents, [](int32_t b, int32_t ix, int32_t iy, int32_t iz) {
    const int32_t k = gbfs_k(ix, iy, iz), kp = gbfs_kp(ix, iy, iz);
    int32_t w = 0;
    if (!THCBLK(kp)) BITSET(w, CLFN_THERMAL);
    if (!CELBLK(kp)) BITSET(w, CLFN_FLOW);
    const int32_t index[7] = {0, iy, iy, ix, ix, iz, iz};
    for (int32_t f = 1; f <= 6; ++f) {
      // The block limit along face f closes that face. In a block with ix from 1 to 20, the cell
      // at 20 fails the test for E but passes it for W, and its W face is then open unless it is
      // blocked.
      if (index[f] != gbbl.extent[f][b]) {
        if (!THFBLK(kp, f)) BITSET(w, clfn_thermal_face(f));
        if (!FACBLK(kp, f)) BITSET(w, clfn_flow_face(f));
      } else if ((f == FACE_E || f == FACE_W) && XCYCLE && x_cyclic_slab(iz)) {
        const int32_t other = gbfs_kp(f == FACE_E ? 1 : NX, iy, iz);
        if (!THCBLK(other)) BITSET(w, clfn_thermal_face(f));
        if (!CELBLK(kp) && !CELBLK(other)) BITSET(w, clfn_flow_face(f));
        BITSET(w, clfn_cyclic_face(f));
      }
    }
    set_word_int(gbst.CLFN + k, w);
  });
}

void first_velocities() {
  if (IUC1 == 0 && IVC1 == 0 && IWC1 == 0) return;
  // Velocities read from the restart file, or kept by a run that picks up the previous run's
  // fields, keep their face velocities: projecting the cell values would undo their continuity.
  if (!fields_carried_in()) {
    CRTGBF();
    PRJGBF();
  }
  const int32_t p = stdvar::P1;
  // A direction with a single cell has no neighbour to difference with and is left out.
  if (NY > 1) DPHDN(gbst.DPDJ, FACE_N, p);
  if (NX > 1) DPHDN(gbst.DPDI, FACE_E, p);
  if (NZ > 1) DPHDN(gbst.DPDK, FACE_H, p);
  if (gbfs.GBLINK) LNKVEC(gbpt.pressure_derivative);
  STRCRO();
}

}  // namespace

void gbfs_blocks_and_links() {
  clear_tables();
  int64_t cells = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const std::string_view n = patch_name(ip);
    // Blocks are collected over the whole patch list before any link is read, so a link patch may
    // stand ahead of the block it names.
    if (n.substr(0, 3) == "MBD") add_block(ip, cells);
    else if (starts(n, "MBS", "mbs")) sliding_stores();
  }
  // Links are looked for only when block patches exist; a single block over the whole grid has
  // none.
  if (gbbl.NBLK == 0) whole_grid_block();
  else read_links();
  gbfs.GBLINK = gbbl.NMBL > 0;
}

void GBFSMI() {
  trace(1, "GBFSMI");
  gbfs_blocks_and_links();
  BFSLIN();
  BFPRLM();
  trace(2, "GBFSMI");
}

void BFPRLM() {
  trace(1, "BFPRLM");
  pointer_tables();
  variable_tables();
  cells_outside_blocks();
  cell_flags();
  gbpt.imb1 = stored_field("IMB1");
  gbpt.imbc = stored_field("IMBC");
  GBFGEO();
  first_velocities();
  gbfs.GBSTRM = false;
  // GBSTRM is found by name alone: one stored variable whose name begins with SF or sf turns it
  // on.
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) {
    const std::string_view name = NAME[n].view();
    if (ISTOF(n) != 0 && (name.substr(0, 2) == "SF" || name.substr(0, 2) == "sf"))
      gbfs.GBSTRM = true;
  }
  if (gbfs.GBSLID) DSLVEL();
  trace(2, "BFPRLM");
}

void GBFGEO() {
  trace(1, "GBFGEO");
  if (XCYCLE) XCYCBF();
  ADCDIS();
  ADCDIR();
  if (XCYCLE) CCYCBF();
  ADARC();
  forget_face_bases();
  trace(2, "GBFGEO");
}

// Works in two stages. In the grid mode the cell's velocity is first projected into the solved
// components; then, in both modes, each high face gets the cell's velocity along its area vector.
// The components are read through cartesian_item, not from the solved variables.
void PRJGBF() {
  trace(1, "PRJGBF");
  if (gbfs.GBLINK) {
    for (int32_t n : {stdvar::P1, IVC1, IUC1, IWC1})
      if (n != 0 && IPHUN[n]) BFFLVS(IPHUN[n]);
  }
  const int32_t comps[3] = {IUC1, IVC1, IWC1};
  if (gbfs.lsg[2]) {
    over_block_cells(BlockRange::Extents, [&](int32_t, int32_t ix, int32_t iy, int32_t iz) {
      float p[3];
      BFUPRJ(ix, iy, iz, p[0], p[1], p[2]);
      const bool flow = CLFFLO(gbfs_k(ix, iy, iz));
      const int64_t kp = gbfs_kp(ix, iy, iz);
      // The order of p is that of comps: UC1, VC1, WC1. Blocked cells are set to 0 and do not keep
      // an old value.
      for (int c = 0; c < 3; ++c)
        if (comps[c] && IPHUN[comps[c]]) F[IPHUN[comps[c]] + kp] = flow ? p[c] : 0.0f;
    });
  }
  const int32_t ux = gbpt.cartesian_item[FACE_E], uy = gbpt.cartesian_item[FACE_N],
                uz = gbpt.cartesian_item[FACE_H];
  for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
    const int32_t var = gbpt.grid_velocity[d];
    if (!LSTORD(var) || !IPHUN[var]) continue;
    const int32_t proj = geometry_location(gbpt.projected_item[d]);
    // The whole grid is walked and not just the blocks, so closed faces everywhere are written as
    // 0.
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int64_t k = gbfs_k(ix, iy, iz), kp = gbfs_kp(ix, iy, iz);
          float u = 0.0f;
          if (CLFOPN(static_cast<int32_t>(k), d)) {
            auto at = [](int32_t l, int64_t i) { return l ? F[l + i] : 0.0f; };
            const float a = at(gbpt.a_x[d], k) * at(ux, kp) + at(gbpt.a_y[d], k) * at(uy, kp) +
                            at(gbpt.a_z[d], k) * at(uz, kp);
            // The area vector times the velocity, divided by the projected area: a vector of (2,
            // 0, 0) with velocity (3, 1, 0) and projected area 2 gives 6 / 2 = 3. On a face
            // without area the guard turns 0 / 0 into 0.
            u = a / (at(proj, k) + GUARD_A);
          }
          F[IPHUN[var] + kp] = u;
        }
      }
    }
  }
  if (FLAG) {
    WRTX40("checks on storage passed OK");
    BANNER(2, "PRJGBF", 0);
  }
}

}  // namespace braxo
