// Multi-block storage, domains and link patches.
#include "multiblock/multiblock_storage.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "util/scoped_word.hpp"
#include "util/messages/stop.hpp"
#include "multiblock/method_messages.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/restart_blocks.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Own and partner domain numbers of a link-patch name; 0 for a number that is not there.
struct Numbers {
  int32_t own = 0, partner = 0;
};
// Reads by position: the own number starts at the fourth character and takes a second digit if one
// follows, then one character is skipped and the partner is read the same way. Padded to 8
// characters, "MBL1-2" gives 1 and 2, "MBS10-11" gives 10 and 11, and "MBD3" gives 3 and 0. A
// shorter string, or one without a digit in fourth place, gives 0 and 0.
Numbers domain_numbers(std::string_view name) {
  Numbers n;
  if (name.size() < 8 || !digit(name[3])) return n;
  int32_t p = 3;
  n.own = name[p] - '0';
  if (digit(name[p + 1])) n.own = 10 * n.own + (name[++p] - '0');
  p += 2;  // the separator is not read
  // After a two-digit own number the partner starts at index 6 and may end at index 7, the last of
  // the eight, so each digit has its own bound check.
  if (p < 8 && digit(name[p])) {
    n.partner = name[p] - '0';
    if (p + 1 < 8 && digit(name[p + 1])) n.partner = 10 * n.partner + (name[p + 1] - '0');
  }
  return n;
}

// Each first and last index must be in order and lie between 1 and the grid size. UNPATR stops on
// a patch that fails, so counts such as ixl - ixf + 1 are at least 1 afterwards.
bool inside_grid(int32_t ip) {
  const int32_t e[7] = {0, patch_extent(ip, 3), patch_extent(ip, 4), patch_extent(ip, 5),
                        patch_extent(ip, 6), patch_extent(ip, 7), patch_extent(ip, 8)};
  return e[1] >= 1 && e[1] <= e[2] && e[2] <= NX && e[3] >= 1 && e[3] <= e[4] && e[4] <= NY &&
         e[5] >= 1 && e[5] <= e[6] && e[6] <= NZ;
}

std::string patch_name(int32_t ip) { return NAMPAT[ip].str(); }

// The first patch of the given name (blank-padded to 8 characters); 0 when there is none.
int32_t patch_named(std::string_view name) {
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (NAMPAT[ip] == name) return ip;
  }
  return 0;
}

// The patch named "MBD" and n.
int32_t domain_patch(int32_t n) { return patch_named("MBD" + std::to_string(n)); }

[[noreturn]] void too_many_links(int32_t n, int32_t ip) {
  const int32_t unit = LUSCRN;
  recio::write_formatted(unit, "(1X)", {});
  recio::write_formatted(unit, "(1X,A,I4)", {"ERROR !!! Number of LINKs set for domain", n});
  recio::write_formatted(unit, "(A,A8,A)", {" by PATCH -> ", patch_name(ip), " is greater than NDMB."});
  recio::write_formatted(unit, "(A)", {" Reset NDMB in MAIN and rebuild BRAXO."});
  recio::write_formatted(unit, "(1X)", {});
  error_stop(1, StopScope::program);
}

}  // namespace

// Clears the domain and link tables, then fills them in one pass over the patches, so nothing
// survives from an earlier call. Rows and slots are indexed by domain numbers up to NUMBLK, which
// is why MBINDX compares NUMBLK with NDM before calling. A name or box that cannot be used stops
// the run.
void UNPATR() {
  NUMDOM = NUMBLK;
  SLIDE = false;
  SLDPAT[1] = SLDPAT[2] = 0;
  for (auto& row : DOMBOX_MB) std::fill(std::begin(row), std::end(row), 0);
  for (LinkSlot& s : LNKSLT) s = LinkSlot{};
  std::fill(std::begin(slot_patch), std::end(slot_patch), 0);
  NLKFAC = NLKRUN = 0;
  // Without blocks the grid counts as one domain and no patch is read. Slot 1 of domain 1 stays
  // empty, which is how MBINDX recognises a run without links.
  if (NUMDOM == 0) {
    NUMDOM = 1;
    return;
  }
  int32_t sliding = 0, volume_links = 0, face_links = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const std::string name = patch_name(ip);
    if (name.compare(0, 2, "MB") != 0) continue;
    const Numbers num = domain_numbers(name);
    if (num.own > NUMDOM) {
      multiblock_stop({"Current Domain number is greater than", "NUMBLK.          Aborted from UNPATR !!!"});
    }
    if (num.own < 1) link_patch_stop("ERROR !!! No domain number in the name", name);
    if (!inside_grid(ip)) link_patch_stop("ERROR !!! Box outside the grid: MB", name);
    const int32_t ixf = patch_extent(ip, 3), ixl = patch_extent(ip, 4), iyf = patch_extent(ip, 5),
                  iyl = patch_extent(ip, 6), izf = patch_extent(ip, 7), izl = patch_extent(ip, 8);
    // A domain box has no partner, so it must leave the loop before the partner check. If two
    // patches name the same domain, the later one replaces the box.
    if (name[2] == 'D') {
      int32_t* row = DOMBOX_MB[num.own];
      row[1] = ixf, row[2] = ixl, row[3] = iyf, row[4] = iyl, row[5] = izf, row[6] = izl;
      continue;
    }
    if (num.partner < 1 || num.partner > NUMDOM) {
      link_patch_stop("ERROR !!! Partner domain out of range in", name);
    }
    if (name[2] == 'S') {
      SLIDE = true;
      // Up to two sliding patches are recorded, in patch order, in SLDPAT[1] and SLDPAT[2]; a
      // third stops the run before it is stored.
      if (++sliding > 2) {
        multiblock_stop({"NOTE !!! Only ONE sliding LINK is", "permitted.       Aborted from UNPATR !!!"});
      }
      SLDPAT[sliding] = ip;
    }
    const int32_t type = patch_type(ip);
    const int32_t nx = ixl - ixf + 1, ny = iyl - iyf + 1, nz = izl - izf + 1;
    // A patch is a volume when it is thicker than one cell in each direction in which the grid
    // itself has more than one cell.
    const bool volume = (NX == 1 || nx > 1) && (NY == 1 || ny > 1) && (NZ == 1 || nz > 1);
    if (volume) {
      // Counts the cell faces on the surface of the box, without the sides across a one-cell
      // direction. A 4 x 3 x 2 box in a 3D grid gives 2 * (6 + 8 + 12) = 52; 3 x 2 cells in a grid
      // with NX = 1 give 6 + 4 = 10.
      NLKFAC += NX == 1 ? 2 * ny + 2 * nz
                : NY == 1 ? 2 * nx + 2 * nz
                : NZ == 1 ? 2 * nx + 2 * ny
                          : 2 * (ny * nz + nx * nz + nx * ny);
    } else {
      // One cell thick, so each cell contributes one face: 1 x 3 x 2 cells give 6.
      NLKFAC += nx * ny * nz;
    }
    // Looks for the domain's first free slot. Partner 0 marks a free one, which works because the
    // check above lets only partners from 1 up through.
    int32_t k = 1;
    while (k <= NDMB && link_slot(num.own, k).partner != 0) ++k;
    if (k > NDMB) {
      too_many_links(num.own, ip);
    }
    LinkSlot& s = link_slot(num.own, k);
    // Keeps the patch behind the slot under a running index from 1, so that check_domains can name
    // it in its message. If NDMB were 6, slot 2 of domain 3 would be entry 14.
    slot_patch[(num.own - 1) * NDMB + k] = ip;
    s.partner = num.partner;
    s.ixf = ixf, s.iyf = iyf, s.izf = izf;
    if (type == 8) {
      ++volume_links;
      // The box is taken from the patch and not from DOMBOX_MB, because a link may come before its
      // domain's MBD patch in the list and the row would then still be zero.
      const int32_t mbd = domain_patch(num.own);
      const bool whole = mbd > 0 && patch_extent(mbd, 3) == ixf && patch_extent(mbd, 4) == ixl &&
                         patch_extent(mbd, 5) == iyf && patch_extent(mbd, 6) == iyl &&
                         patch_extent(mbd, 7) == izf && patch_extent(mbd, 8) == izl;
      // The stored extents tell the kinds of link apart: three zeros for a volume link over its
      // whole domain, no zero for a partial one, and exactly one zero, across the face, for a face
      // link. check_domains picks out the face links by that single zero.
      if (whole) {
        s.nx = s.ny = s.nz = 0;
      } else {
        s.nx = nx, s.ny = ny, s.nz = nz;
      }
    } else if (type == 2 || type == 3) {
      ++face_links;
      s.nx = 0, s.ny = ny, s.nz = nz;
    } else if (type == 4 || type == 5) {
      ++face_links;
      s.nx = nx, s.ny = 0, s.nz = nz;
    } else {
      ++face_links;
      s.nx = nx, s.ny = ny, s.nz = 0;
    }
    for (int32_t d = 1; d <= 6; ++d)
      if (type != 8 && FACE_PATCH_TYPE[d] == type) s.face = d;
  }
  NDIMS = NZ == 1 || NX == 1 || NY == 1 ? 2 : 3;
  // A volume link counts once per dimension and face links count in pairs: one volume link and two
  // face links in 3D give 3 + 1 = 4. The division drops an odd face link.
  NLKRUN = volume_links * NDIMS + face_links / 2;
}

namespace {

// Every domain in use has its box, and every face link lies on the first or last plane of its
// domain across the face.
void check_domains() {
  for (int32_t n = 1; n <= NUMDOM; ++n) {
    // UNPATR zeroes the boxes and accepts only patches inside the grid, so a last IX of 0 means
    // that no MBD patch was read for the domain.
    if (DOMBOX_MB[n][2] == 0) link_patch_stop("ERROR !!! A domain has no MBD box: set", "MBD" + std::to_string(n));
  }
  for (int32_t n = 1; n <= NUMDOM; ++n) {
    for (int32_t k = 1; k <= NDMB; ++k) {
      const LinkSlot& s = link_slot(n, k);
      if (s.partner == 0 || (s.nx == 0) + (s.ny == 0) + (s.nz == 0) != 1) continue;
      const int32_t* b = DOMBOX_MB[n];
      // Only the link's first index across the face is compared. In a domain with IX 1 to 10, an X
      // link starting at 1 or 10 passes and one starting at 5 stops the run.
      const bool on_plane = s.nx == 0   ? s.ixf == b[1] || s.ixf == b[2]
                            : s.ny == 0 ? s.iyf == b[3] || s.iyf == b[4]
                                        : s.izf == b[5] || s.izf == b[6];
      if (!on_plane) {
        link_patch_stop("ERROR !!! Face link off its domain face:", NAMPAT[slot_patch[(n - 1) * NDMB + k]].str());
      }
    }
  }
}

// A TLPX special value of the settings (TLPX, TLPX1..TLPX10).
bool tlpx_band_value(float v) {
  if (v == TLPX) return true;
  const float band[] = {TLPX1, TLPX2, TLPX3, TLPX4, TLPX5, TLPX6, TLPX7, TLPX8, TLPX9, TLPX10};
  return std::find(std::begin(band), std::end(band), v) != std::end(band);
}

// Offset 0 stands for a store that does not exist, and users test for > 0. It is therefore written
// even when the flag is off, which also removes an offset left from before.
void allocate(int32_t& l, bool flag, int32_t words) {
  l = 0;
  if (!flag) return;
  allocate_words(l, words);
}

// The stores of the table, in its order.
void lay_out_stores(int32_t nxyz) {
  const bool z = LDIR[5];
  const bool lsg6x = NX == 1 && mb_lsg6;
  const bool kebuoy = patch_named("KEBUOY") > 0;
  const bool any1 = mb_lsg[4] || MBON || mb_body_forces || SCHON || mb_lsg[8] || lsg6x;
  allocate(KGAMMA, z && (MBON || mb_lsg[4] || LAMIN || lsg6x), nxyz);
  // The density store is made here only when no variable named DEN1 is found, and the flag records
  // that it was. The same holds for DEN2 below, in two-phase runs.
  mb_density_made[1] = VARRH1 && z && IVARNM("DEN1") < 1 && (any1 || kebuoy);
  allocate(KDEN1, mb_density_made[1], nxyz);
  mb_cp_made = MBON && z && (tlpx_band_value(CP1) || tlpx_band_value(CP2));
  allocate(KCPWF, mb_cp_made, nxyz);
  mb_density_made[2] = !ONEPHS && VARRH2 && z && IVARNM("DEN2") < 1 && any1;
  allocate(KDEN2, mb_density_made[2], nxyz);
  allocate(KIMBC, (IVARNM("IMBC") > 0 && z) || mb_lsg[8], nxyz);
  allocate(KIMBS, (IVARNM("IMBS") > 0 && z) || mb_lsg[8], nxyz);
  allocate(KBPRIM, mb_lsg[9] || mb_lsg6 || mb_lsg[10] || UUP || VUP || WUP, nxyz);
  // Offsets point one word before the first cell, so the cells occupy KBPRIM + 1 to KBPRIM + nxyz
  // and the end pointer is one further.
  if (KBPRIM > 0) std::fill(&F[KBPRIM + 1], &F[int64_t{KBPRIM} + nxyz + 1], 1.0f);
  // One word per cell plus four per link face counted in UNPATR: 1000 cells and 52 link faces take
  // 1208 words.
  allocate(KCTYP, MBON, nxyz + 4 * NLKFAC);
  allocate(KRUNLN, MBON, 2 * NLKRUN);
  allocate(KSUBF[0], MBON, NLKFAC);
  allocate(KSUBF[1], MBON, NLKFAC);
  allocate(KSUBF[2], MBON && !ONEPHS, NLKFAC);
  const bool cart = NUC1 > 0 || NVC1 > 0 || NWC1 > 0;
  for (int32_t c = 0; c < 3; ++c) allocate(KSUBF[3 + c], MBON && cart, NLKFAC);
  for (int32_t c = 0; c < 3; ++c) allocate(KSUBF[6 + c], MBON && cart && !ONEPHS, NLKFAC);
  // The pairs of the Cartesian components: VC1, VC2, UC1, UC2, WC1, WC2 (index 1..6 = UC1 UC2
  // VC1 VC2 WC1 WC2).
  struct Pair {
    int32_t index;
    bool flag;
    int32_t variable;
  };
  const Pair pairs[] = {{3, NVC1 > 0, NVC1}, {4, NVC1 > 0 && NVC2 > 0, NVC2},
                        {1, NUC1 > 0 && NX > 1, NUC1}, {2, NUC1 > 0 && NUC2 > 0, NUC2},
                        {5, NWC1 > 0, NWC1}, {6, NWC1 > 0 && NWC2 > 0, NWC2}};
  for (const Pair& p : pairs) {
    // Caps the value at 10000 and leaves smaller ones, negative ones included, as they are. The
    // flag guards the index too, since it implies a variable number above 0.
    if (p.flag) DTFALS[p.variable] = std::min(DTFALS[p.variable], 10000.0f);
    allocate(KSUFV[p.index], p.flag, nxyz);
    allocate(KDFACE[p.index], p.flag, nxyz);
  }
  const int32_t face_of[4] = {0, 3, 1, 5};  // directions x y z by their plus faces
  for (int32_t i = 1; i <= 3; ++i) {
    for (int32_t j = 1; j <= 3; ++j) {
      // The first index is the direction of the face, the second the component along a grid
      // direction. With one direction inactive, 4 of the 9 stores are made; the others stay 0 and
      // CFNRT skips them.
      allocate(CNO[i][j], mb_lsg[4] && LDIR[face_of[i]] && LDIR[face_of[j]], nxyz);
    }
  }
  for (int32_t p = 1; p <= 4; ++p) allocate(KPH2P[p], !ONEPHS, nxyz);
  for (int32_t c = 1; c <= 3; ++c) allocate(KXCYC[c], BFC && XCYCLE, (2 * NY + 2) * (NZ + 1));
}

}  // namespace

// The steps depend on each other: UNPATR supplies the link counts, MBON and LAMIN must be settled
// before lay_out_stores uses them as conditions, and the relaxation values are saved last.
int MBINDX() {
  const int32_t nxyz = NX * NY * NZ;
  // NXNY is overwritten further down with the cell count of the whole grid, so its present value
  // has to be put aside before that.
  NXNYST = NXNY;
  const ScopedWord<int32_t> keep_block(NXNY);
  CARTSV = false;
  MBON = true;
  NCRT = LSWEEP + 2;
  forget_restart_blocks();
  if (LSG[11] && DTFALS[1] == -1.0f) DTFALS[1] = -0.5f;
  if (NUMBLK > NDM) {
    multiblock_stop({"ERROR !!! Number of blocks in the grid", "  (NUMBLK) is greater than the maximum",
                     "  number (NDM) set in BRAXO. Modify", "  PARAMETER statement comprising NDM in",
                     "  BRAXO main program and rebuild BRAXO."});
  }
  UNPATR();
  // A single domain linked to itself keeps MBON, because its first slot is filled. Without a link
  // the method runs on one box that spans the grid.
  if (NUMDOM == 1 && link_slot(1, 1).partner == 0) {
    MBON = false;
    if (BFC) mb_lsg[3] = true;
    DOMBOX_MB[1][1] = 1, DOMBOX_MB[1][2] = NX, DOMBOX_MB[1][3] = 1, DOMBOX_MB[1][4] = NY, DOMBOX_MB[1][5] = 1,
    DOMBOX_MB[1][6] = NZ;
  } else {
    check_domains();
  }
  sliding_shift = SLIDE && !ROTON;
  if (sliding_shift) {
    SLDSPD = RSG[2];
    int32_t ip = 0;
    for (int32_t p = 1; p <= NUMPAT && ip == 0; ++p) {
      // Only the first six characters count, so a suffix is allowed, and the first matching patch
      // wins. Its box becomes RGNBOX, the region whose velocity SLDSHF shifts.
      if (NAMPAT[p].view().substr(0, 6) == "SLIDMV") ip = p;
    }
    if (ip == 0) {
      multiblock_stop({"ERROR !!! Sliding LINK defining shift", "  of one domain along the other needs",
                       "  patch SLIDMV. Set it in Q1 !"});
    }
    for (int32_t k = 1; k <= 6; ++k) RGNBOX[k] = patch_extent(ip, k + 2);
  } else {
    // For a rotating link SLDSET later derives the speed from ANGVEL and the radius.
    SLDSPD = 0.0f;
  }
  KGAMMA = KDEN1 = KDEN2 = KCPWF = KIMBC = KIMBS = KBPRIM = KCTYP = KRUNLN = 0;
  std::fill(std::begin(KSUBF), std::end(KSUBF), 0);
  std::fill(std::begin(KSUFV), std::end(KSUFV), 0);
  std::fill(std::begin(KDFACE), std::end(KDFACE), 0);
  for (auto& row : CNO) std::fill(std::begin(row), std::end(row), 0);
  std::fill(std::begin(KPH2P), std::end(KPH2P), 0);
  std::fill(std::begin(KXCYC), std::end(KXCYC), 0);
  mb_density_made[1] = mb_density_made[2] = mb_cp_made = false;
  LAMIN = ENUL != 0.0f && ENUT == 0.0f;
  NXNY = nxyz;
  lay_out_stores(nxyz);
  multiblock_storage = KCTYP;
  // Whole-field convection fluxes N E H of both phases, each kept twice.
  const int32_t flux[2][4] = {{0, I1N, I1E, I1H}, {0, I2N, I2E, I2H}};
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t d = 1; d <= 3; ++d) mb_flux[p][0][d] = mb_flux[p][1][d] = flux[p][d];
  }
  bool convection = false;
  for (int32_t n = 1; n <= NPHI; ++n) convection = convection || (LSOLVD(n) && LTCONV(n));
  mb_convective_variables = convection && (mb_lsg[4] || MBON || SCHON || mb_lsg6);
  // The body-fitted widths of the three directions, and with LAMIN the face areas pairwise.
  STORWD[1] = LDIR[3];
  STORWD[3] = LDIR[1];
  STORWD[5] = LDIR[5];
  if (LAMIN) {
    STORSA[1] = STORSA[2] = LDIR[3];
    STORSA[3] = STORSA[4] = LDIR[1];
    STORSA[5] = STORSA[6] = LDIR[5];
  }
  // Saved only now, so that the copy includes the -0.5 set above and the caps applied in
  // lay_out_stores.
  if (LSG[11]) {
    for (int32_t n = 1; n <= NPHI; ++n) mb_saved_relaxation[n] = DTFALS[n];
  }
  return 0;
}

}  // namespace braxo
