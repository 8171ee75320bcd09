// Object masks: VRMASK, DBMASK and the mask tests.
#include "objects/object_masks.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/env/system_routines.hpp"
#include "control/env/trace.hpp"
#include "control/startup_words.hpp"
#include "control/storage_requests.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "objects/cut_cell_build.hpp"
#include "objects/facetdat_reader.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_data.hpp"
#include "objects/object_setup.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

bool mask_bit(int32_t i, int32_t bit) {
  return object_mask_location > 0 && BITTST(word_int(int64_t{object_mask_location} + i), bit);
}

// The cell box of patch ip: IXF IXL IYF IYL IZF IZL.
struct Box {
  int32_t e[6];
  int32_t columns() const { return e[3] - e[2] + 1; }
  bool holds(int32_t ix, int32_t iy) const {
    return e[0] <= ix && ix <= e[1] && e[2] <= iy && iy <= e[3];
  }
  bool empty() const { return e[1] < e[0] || e[3] < e[2] || e[5] < e[4]; }
};
Box box_of(int32_t ip) {
  Box b{};
  for (int w = 0; w < 6; ++w) b.e[w] = patch_extent(ip, 3 + w);
  return b;
}

// Location of cell (ix, iy)'s mask word of slab iz of patch ip (its block from L0PVAR); 0 when
// the patch has no block.
int64_t mask_word(int32_t ip, const Box& b, int32_t ix, int32_t iy, int32_t iz) {
  const int32_t l0 = L0PVAR(PV_MASK, ip, iz);
  if (l0 <= 0) return 0;
  return int64_t{l0} + int64_t{ix - b.e[0]} * b.columns() + (iy - b.e[2]) + 1;
}

// Cell number of (ix, iy, iz) in the whole field of the current domain.
int32_t field_cell(int32_t ix, int32_t iy, int32_t iz) { return (iz - 1) * NXNY + (ix - 1) * NY + iy; }

// Object that made the cut cell c of domain d (word 65 of its record); 0 when c is not cut.
int32_t cut_cell_object(int32_t d, int32_t c) {
  if (L0PBCL[d] <= 0 || L0CTCL[d] <= 0) return 0;
  const int32_t n = word_nint(int64_t{L0PBCL[d]} + c);
  if (n < 1 || n > NCUTC[d]) return 0;
  return word_nint(int64_t{PBIDX(d, n)} + 65);
}

// Cells of domain d: the main grid, or a fine-grid volume with the extra cells of its interface
// sides (the domain tables' count).
int64_t domain_cells(int32_t d) {
  if (d == 1) return int64_t{NX} * NY * NZ;
  return std::max<int64_t>(NCELLD[d], 1);
}

int32_t zeroed_store(int64_t words, const char* name) {
  int32_t l0 = 0;
  GXMAKE(l0, static_cast<int32_t>(words), name);
  if (l0 > 0) std::fill(F + l0 + 1, F + l0 + 1 + words, 0.0f);
  return l0;
}

// Step 1: the cut-cell register of every domain and the moving objects' cell stores.
void register_stores() {
  // The cut-cell builder's work stores are made afresh in every run.
  cut_cell_build = CutCellBuild{};
  PBBASE = NFTOT;
  const int32_t domains = std::max(NDOMFG, 1);
  if (LCUTCL || LFGEM) {
    for (int32_t d = 1; d <= domains; ++d) {
      const int64_t n = domain_cells(d);
      L0PBCL[d] = zeroed_store(n, "pbcl");
      L0CTCL[d] = zeroed_store(n, "ctcl");
      L0VRTC[d] = zeroed_store(n, "vrtc");
      NCUTC[d] = 0;
      PBFRST[d] = 0;
      PBRLEN[d] = 97;
    }
  }
  if (kinev_object_count > 0) {
    for (int32_t d = 1; d <= domains; ++d) {
      L0CLVR[d] = zeroed_store(domain_cells(d), "CLVR");
      L0CLIM[d] = zeroed_store(domain_cells(d), "CLIM");
    }
  }
}

// Code of a plate moved in a restart back to the face it was read for.
float turned_back(float code) {
  const int32_t c = static_cast<int32_t>(std::lround(code));
  static constexpr int32_t PAIRS[6][2] = {{17, 19}, {19, 17}, {11, 13}, {13, 11}, {23, 29}, {29, 23}};
  for (const auto& p : PAIRS)
    if (c % p[0] == 0) return static_cast<float>(-(c / p[0] * p[1]));
  return code;
}

// The mask of object k copied from object j, which has the same shape in the same domain.
void copy_mask(int32_t k, int32_t ip, int32_t j, int32_t solid) {
  const int32_t jp = patch_of_object(j);
  const Box b = box_of(ip), bj = box_of(jp);
  const int32_t d = std::max(CELDOM(ip), 1);
  const int32_t n = facetdat_number(k);
  for (int32_t iz = b.e[4]; iz <= b.e[5]; ++iz)
    for (int32_t ix = b.e[0]; ix <= b.e[1]; ++ix)
      for (int32_t iy = b.e[2]; iy <= b.e[3]; ++iy) {
        const int64_t to = mask_word(ip, b, ix, iy, iz);
        if (to == 0) continue;
        const int32_t c = field_cell(ix, iy, iz);
        if (LCUTCL && DMSKB9(c)) {
          const int32_t maker = cut_cell_object(d, c);
          if (maker >= 1 && maker <= NVROBJ && facetdat_number(maker) == n) {
            int32_t w = word_int(to);
            BITSET(w, MASK_IN_OBJECT);
            BITSET(w, solid ? MASK_SOLID : MASK_PLANAR);
            set_word_int(to, w);
          }
          continue;
        }
        const bool inside = bj.holds(ix, iy) && bj.e[4] <= iz && iz <= bj.e[5];
        const int64_t from = inside ? mask_word(jp, bj, ix, iy, iz) : 0;
        set_word_int(to, from == 0 ? 0 : word_int(from));
      }
}

// A one-cell plate on the far face of its cell moves to the neighbour whose near face that is.
void move_one_cell_plate(int32_t k, int32_t ip) {
  struct Move {
    int32_t word, cells;
    int32_t low_types[4], high_types[2];
    int32_t low_prime, high_prime;  // the code's prime before a move down, before a move up
  };
  const Move moves[3] = {{3, NX, {9, 17, 2, 26}, {3, 18}, 19, 17},
                         {5, NY, {19, 4, 26, 10}, {5, 20}, 13, 11},
                         {7, NZ, {6, 26, 21, 11}, {22, 7}, 29, 23}};
  const int32_t t = patch_type(ip);
  for (const Move& m : moves) {
    if (m.cells <= 1 || patch_extent(ip, m.word) != patch_extent(ip, m.word + 1)) continue;
    const int32_t code = std::abs(static_cast<int32_t>(std::lround(VRINFO(k, 3))));
    const bool down = std::find(std::begin(m.low_types), std::end(m.low_types), t) !=
                          std::end(m.low_types) && code % m.low_prime == 0;
    const bool up = std::find(std::begin(m.high_types), std::end(m.high_types), t) !=
                        std::end(m.high_types) && code % m.high_prime == 0;
    if (!down && !up) continue;
    const int32_t from = patch_extent(ip, m.word);
    const int32_t to = down ? std::max(from - 1, 1) : std::min(from + 1, m.cells);
    for (int32_t w = m.word; w <= m.word + 1; ++w)
      patch_word(ip, w) = std::copysign(static_cast<float>(to), patch_word(ip, w));
    VRINFO(k, 3) = down ? static_cast<float>(-(code / m.low_prime * m.high_prime))
                        : static_cast<float>(-(code / m.high_prime * m.low_prime));
  }
}

// The object's facetdat number into the ASAP field in its cells.
void mark_asap(int32_t asap, int32_t ip, int32_t n) {
  if (L0WF(asap) <= 0) return;
  const Box b = box_of(ip);
  for (int32_t iz = b.e[4]; iz <= b.e[5]; ++iz) {
    const int64_t slab = L0WFZ(asap, iz);
    for (int32_t ix = b.e[0]; ix <= b.e[1]; ++ix)
      for (int32_t iy = b.e[2]; iy <= b.e[3]; ++iy) {
        const int64_t w = mask_word(ip, b, ix, iy, iz);
        if (w != 0 && BITTST(word_int(w), MASK_IN_OBJECT))
          F[slab + int64_t{ix - 1} * NY + iy] = static_cast<float>(n);
      }
  }
}

}  // namespace

bool masks_from_restart() {
  const bool prps_from_file = PRPS <= 0 || !LSTORD(PRPS) || FIINIT[PRPS] == READFI;
  return RSTON && !OLDVER && !RSTPRP && prps_from_file && !LFGEM && !LCUTCL;
}

bool MSKB1(int32_t i) { return mask_bit(i, MASK_IN_OBJECT); }
bool MSKB2(int32_t i) { return mask_bit(i, MASK_SOLID); }
bool MSKB4(int32_t i) { return mask_bit(i, MASK_PLANAR); }

bool MSKB29(int32_t i, int32_t j) { return MSKB2(i) || DMSKB9(j); }

std::string bit_picture(int32_t word) {
  std::string t = "00000 00000 00000 00000 00000 00000 00";
  for (int32_t p = 1; p <= 38; ++p)
    if (t[p - 1] != ' ' && BITTST(word, p - p / 6)) t[p - 1] = '1';
  return t;
}

void VRMASK() {
  register_stores();
  const int32_t asap = IVARNM("ASAP");
  const bool restart = masks_from_restart();
  // (facetdat number, domain) -> the object that built the shape there.
  struct Done {
    int32_t n, domain, object;
  };
  std::vector<Done> done;
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip == 0) continue;
    const int32_t domain = CELDOM(ip);
    const ScopedWord keep_domain(IDMN, std::max(domain, 1));
    const int32_t n = facetdat_number(k);
    if (restart) {
      if (VRINFO(k, 3) < 0.0f) VRINFO(k, 3) = turned_back(VRINFO(k, 3));
    } else if (facet_block(k) != 0) {
      const int32_t code = object_orientation(k);
      const auto j = std::find_if(done.begin(), done.end(), [&](const Done& d) {
        return d.n == n && d.domain == domain;
      });
      if (j != done.end()) {
        copy_mask(k, ip, j->object, code == 7);
      } else {
        done.push_back({n, domain, k});
        const Box b = box_of(ip);
        VRPBGMCC(k, ip, code, b.e);
      }
    }
    const int32_t code = static_cast<int32_t>(std::lround(VRINFO(k, 3)));
    if (object_class_is(k, CLASS_PLATE) || code % 5 == 0) move_one_cell_plate(k, ip);
    if (asap > 0) mark_asap(asap, ip, n);
    if (DBINDX) {
      const Box b = box_of(ip);
      DBMASK(ip, b.e[0], b.e[1], b.e[2], b.e[3], b.e[4], b.e[5]);
    }
  }
  if (!restart) recio::close_unit(FACETDAT_UNIT);
  NXNY = NXNYST;
}

void DBMASK(int32_t ip, int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl, int32_t izf,
            int32_t izl) {
  const bool trace = FLAG || DBINDX;
  if (trace) {
    BANNER(1, "DBMASK", 0);
    WRTX40("%% privides print-out of mask arrays");
  }
  Box window{{ixf, ixl, iyf, iyl, izf, izl}};
  const Box b = box_of(ip);
  if (NUMDMN == 1) {
    window.e[0] = std::max(window.e[0], IXPRF);
    window.e[1] = std::min(window.e[1], IXPRL);
    window.e[2] = std::max(window.e[2], IYPRF);
    window.e[3] = std::min(window.e[3], IYPRL);
    window.e[4] = std::max(window.e[4], IZDB1);
    window.e[5] = std::min(window.e[5], IZDB2);
  }
  const int32_t sx = std::max(NXPRIN, 1), sy = std::max(NYPRIN, 1), sz = std::max(NZPRIN, 1);
  for (int32_t iz = window.e[4]; iz <= window.e[5]; iz += sz)
    for (int32_t ix = window.e[0]; ix <= window.e[1]; ix += sx)
      for (int32_t iy = window.e[2]; iy <= window.e[3]; iy += sy) {
        if (!b.holds(ix, iy) || iz < b.e[4] || iz > b.e[5]) continue;
        const int64_t w = mask_word(ip, b, ix, iy, iz);
        if (w == 0) continue;
        WRLINE(recio::format_text("(' VR-MASK(',I3,',',I3,',',I3,') = ',A)",
                                  {ix, iy, iz, bit_picture(word_int(w))}));
      }
  if (trace) BANNER(2, "DBMASK", 0);
}

}  // namespace braxo
