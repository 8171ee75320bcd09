// Scan lines: the grid lines of one sliced plane crossed with its segments. Each line's
// crossings are collected, sorted, cleaned of duplicates and touching points, and their codes
// turned into the state after each one, then handed to the centre marking or the edge values.
//
// A list is a store whose first word is the entry count (a real); the line list has three words
// per entry (position p, code q, tag g), the high-side, low-side and packed lists two (p, q).
// Codes as collected: +1 the line runs inside after the crossing, -1 outside, and for each end of
// a segment lying along the line -2 when the object lies on the line's high side (the cells at
// L), +2 when on its low side; slices run clockwise seen from +DC, so the segment's direction
// gives the side.
// States after PBSTAT: 1 fluid, 4 solid, 2 (object on the high side) and 3 (low side) inside a
// run of segments along the line, or a -2/+2 kept before any crossing.
#include <algorithm>
#include <cmath>

#include "finegrid/domain_services.hpp"
#include "objects/cut_cell_build.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {
namespace {

int32_t count(int32_t list) { return word_nint(int64_t{list} + 1); }
void set_count(int32_t list, int32_t n) { F[list + 1] = static_cast<float>(n); }
float* entry(int32_t list, int32_t width, int32_t e) { return F + list + 1 + width * (e - 1); }

void remove_entry(int32_t list, int32_t width, int32_t e) {
  const int32_t n = count(list);
  float* at = entry(list, width, e);
  std::copy(at + width + 1, at + 1 + width * (n - e + 1), at + 1);
  set_count(list, n - 1);
}

bool same_place(float a, float b, float rel) { return std::fabs(a - b) < rel * std::fabs(a + b) + 1.0e-30f; }

enum Removed { KEPT, REMOVED_I, REMOVED_J, REMOVED_BOTH };

// Every pair i < j of entries at one place (relative tolerance rel) is handed to act; after a
// removal the scan goes on at the same place.
template <typename Act>
void pair_scan(int32_t list, int32_t width, float rel, Act act) {
  int32_t i = 1;
  while (i < count(list)) {
    bool again = false;
    int32_t j = i + 1;
    while (j <= count(list)) {
      if (!same_place(entry(list, width, i)[1], entry(list, width, j)[1], rel)) {
        ++j;
        continue;
      }
      const Removed r = act(i, j);
      if (r == KEPT) {
        ++j;
      } else if (r == REMOVED_J) {
        remove_entry(list, width, j);
      } else {
        if (r == REMOVED_BOTH) remove_entry(list, width, j);
        remove_entry(list, width, i);
        again = true;
        break;
      }
    }
    if (!again) ++i;
  }
}

void add_entry(int32_t list, float p, float q, float g) {
  const int32_t n = count(list);
  // Each segment gives at most two entries and the store holds two for every segment "SEGS" can.
  if (3 * (n + 1) + 1 > cut_cell_build.line_words) return;
  float* e = entry(list, 3, n + 1);
  e[1] = p;
  e[2] = q;
  e[3] = g;
  set_count(list, n + 1);
}

// The segment's ends pushed 1e-5 outwards, so that a line through an end still meets it.
void widen(float& v1, float& v2) {
  if (v2 < v1) {
    v1 = v1 + 1.0e-5f * v1 + 1.0e-30f;
    v2 = v2 - 1.0e-5f * v2 - 1.0e-30f;
  } else if (v2 > v1) {
    v1 = v1 - 1.0e-5f * v1 - 1.0e-30f;
    v2 = v2 + 1.0e-5f * v2 + 1.0e-30f;
  }
}

bool on_line(float v, float c) { return std::fabs(v - c) < 1.0e-6f * std::fabs(c + v) + 1.0e-30f; }
bool strictly_between(float c, float v1, float v2) {
  return std::min(v1, v2) < c && c < std::max(v1, v2);
}

// The crossings of line c of family k with every segment into the line list.
void collect(int32_t k, float c) {
  const CutCellBuild& b = cut_cell_build;
  set_count(b.line, 0);
  const int32_t n = count(b.segs);
  for (int32_t s = 1; s <= n; ++s) {
    const float* w = F + b.segs + 5 * (s - 1) + 1;
    const float a1 = w[1], b1 = w[2], a2 = w[3], b2 = w[4], tag = w[5];
    float wa1 = a1, wa2 = a2, wb1 = b1, wb2 = b2;
    widen(wa1, wa2);
    widen(wb1, wb2);
    float p = 0.0f, q = 0.0f;
    if (k == 2) {
      if (on_line(a1, c) && on_line(a2, c)) {
        // Running up the line (+DB) clockwise, the object lies on the high-A side.
        q = b1 <= b2 ? -2.0f : 2.0f;
        add_entry(b.line, b1, q, tag);
        add_entry(b.line, b2, q, tag);
      } else if (strictly_between(c, wa1, wa2)) {
        PBXSEG(k, c, wa1, wb1, wa2, wb2, p, q);
        add_entry(b.line, p, q, tag);
      }
    } else {
      if (on_line(b1, c) && on_line(b2, c)) {
        // Running along +DA clockwise, the object lies on the low-B side.
        q = a1 <= a2 ? 2.0f : -2.0f;
        add_entry(b.line, a1, q, tag);
        add_entry(b.line, a2, q, tag);
      } else if (strictly_between(c, wb1, wb2)) {
        PBXSEG(k, c, wa1, wb1, wa2, wb2, p, q);
        add_entry(b.line, p, q, tag);
      }
    }
  }
  // A lone crossing cannot bound a span.
  if (count(b.line) == 1) set_count(b.line, 0);
}

// Box-index offsets of the cells on the high and low side of plane idx normal to dc.
void plane_offsets(int32_t idx, int32_t dc, int32_t& high, int32_t& low) {
  const CutCellBuild& b = cut_cell_build;
  if (dc == 1) {
    high = (idx - b.ixf) * b.nyo;
    low = high - b.nyo;
  } else if (dc == 2) {
    low = idx - b.iyf;
    high = low + 1;
  } else {
    high = (idx - b.izf) * b.nxo * b.nyo;
    low = high - b.nxo * b.nyo;
  }
}

}  // namespace

void PBXSEG(int32_t k, float c, float a1, float b1, float a2, float b2, float& p, float& q) {
  if (k == 2) {
    const float t = (c - a1) / (a2 - a1);
    p = b1 + t * (b2 - b1);
    q = a1 <= a2 ? -1.0f : 1.0f;
  } else {
    const float t = (c - b1) / (b2 - b1);
    p = a1 + t * (a2 - a1);
    q = b1 < b2 ? 1.0f : -1.0f;
  }
}

void PBSORT(int32_t list, int32_t width) {
  const int32_t n = count(list);
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = i + 1; j <= n; ++j) {
      float* ei = entry(list, width, i);
      float* ej = entry(list, width, j);
      if (ej[1] < ei[1]) std::swap_ranges(ei + 1, ei + 1 + width, ej + 1);
    }
}

void PBTAGD(int32_t list) {
  pair_scan(list, 3, 1.0e-6f, [&](int32_t i, int32_t j) {
    const float* ei = entry(list, 3, i);
    const float* ej = entry(list, 3, j);
    if (ei[3] == ej[3] || ei[2] != ej[2]) return KEPT;
    return ei[3] == 0.0f ? REMOVED_I : REMOVED_J;
  });
}

void PBSPLT(int32_t list, int32_t high, int32_t low) {
  set_count(high, 0);
  set_count(low, 0);
  const int32_t n = count(list);
  for (int32_t e = 1; e <= n; ++e) {
    const float* from = entry(list, 3, e);
    for (const int32_t side : {high, low}) {
      if ((side == high && from[3] < 0.0f) || (side == low && from[3] > 0.0f)) continue;
      const int32_t m = count(side) + 1;
      float* to = entry(side, 2, m);
      to[1] = from[1];
      to[2] = from[2];
      set_count(side, m);
    }
  }
}

void PBPACK(int32_t list) {
  const int32_t n = count(list);
  for (int32_t e = 1; e <= n; ++e) {
    const float p = entry(list, 3, e)[1], q = entry(list, 3, e)[2];
    float* to = entry(list, 2, e);
    to[1] = p;
    to[2] = q;
  }
}

void PBCLEN(int32_t list) {
  constexpr float REL = 2.0e-5f;
  int32_t merges = 0;
  // Two ends of segments along the line meeting head to head: one crossing, alternating in sense.
  pair_scan(list, 2, REL, [&](int32_t i, int32_t j) {
    float* ei = entry(list, 2, i);
    const float* ej = entry(list, 2, j);
    if (!(std::fabs(ei[2]) == 2.0f && ei[2] == -ej[2])) return KEPT;
    ++merges;
    ei[2] = merges % 2 == 1 ? 1.0f : -1.0f;
    return REMOVED_J;
  });
  // An entry and an exit at one place: the line only touches the surface.
  pair_scan(list, 2, REL, [&](int32_t i, int32_t j) {
    const float qi = entry(list, 2, i)[2], qj = entry(list, 2, j)[2];
    return std::fabs(qi) == 1.0f && qi == -qj ? REMOVED_BOTH : KEPT;
  });
  pair_scan(list, 2, REL, [&](int32_t i, int32_t j) {
    return entry(list, 2, i)[2] == entry(list, 2, j)[2] ? REMOVED_J : KEPT;
  });
}

void PBSTAT(int32_t list) {
  int32_t plus2 = 0, minus2 = 0;
  float last = 0.0f;
  const int32_t n = count(list);
  for (int32_t e = 1; e <= n; ++e) {
    float& q = entry(list, 2, e)[2];
    if (q == 2.0f) ++plus2;
    if (q == -2.0f) ++minus2;
    if (std::fabs(q) == 1.0f) last = q;
    if (minus2 % 2 == 1) q = 2.0f;
    else if (plus2 % 2 == 1) q = 3.0f;
    else if (last == -1.0f) q = 1.0f;
    else if (last == 1.0f) q = 4.0f;
  }
}

void PBLINE(int32_t idx, int32_t k, int32_t da, int32_t db, int32_t dc, bool face) {
  const CutCellBuild& b = cut_cell_build;
  const int32_t ld = k == 1 ? da : db, sd = k == 1 ? db : da;
  int32_t high_offset = 0, low_offset = 0;
  plane_offsets(idx, dc, high_offset, low_offset);
  const int32_t code = ld == 1 ? 3 : ld == 2 ? 1 : 5;
  const int32_t last_line = b.last(sd) + (face ? 1 : 0);
  for (int32_t l = b.first(sd); l <= last_line; ++l) {
    const float c = face ? GETPL(sd, l) : 0.5f * (GETPL(sd, l) + GETPL(sd, l + 1));
    collect(k, c);
    PBSORT(b.line, 3);
    if (b.two_d) {
      PBPACK(b.line);
      PBCLEN(b.line);
      PBSTAT(b.line);
    } else {
      if (face) PBTAGD(b.line);
      PBSPLT(b.line, b.high, b.low);
      for (const int32_t side : {b.high, b.low}) {
        PBCLEN(side);
        PBSTAT(side);
      }
    }
    if (!face) {
      PBMARK(b.two_d ? b.line : b.high, idx, dc, l, sd, ld, code);
    } else if (b.two_d) {
      PBEDGE(b.line, 1, dc, l, sd, ld, dc == 2 ? 1 : 0, false);
    } else {
      if (idx < b.plane_last) PBEDGE(b.high, idx, dc, l, sd, ld, high_offset, false);
      if (idx > b.plane_first) PBEDGE(b.low, idx, dc, l, sd, ld, low_offset, true);
    }
  }
}

float GETPL(int32_t dir, int32_t i) {
  switch (dir) {
    case 1: return PBPLNX(i);
    case 2: return PBPLNY(i);
    case 3: return PBPLNZ(i);
    default:
      cut_cell_result_line("Error - getpl for plane ", dir);
      return -1.0E30f;
  }
}

namespace {

// Plane i of a direction: on the main grid from its face fractions, on a fine-grid domain from
// the domain's centres and widths (face: 3 x, 1 y, 5 z).
float plane_of(int32_t i, int32_t cells, int32_t frac, float extent, int32_t face) {
  if (!LFGEM) return i == 1 ? 0.0f : extent * F[frac + i - 1];
  const int32_t d = cut_cell_build.idom;
  if (i > cells) return cell_centre(d, face, i - 1) + 0.5f * cell_width(d, face, i - 1);
  return cell_centre(d, face, i) - 0.5f * cell_width(d, face, i);
}

}  // namespace

float PBPLNX(int32_t i) { return plane_of(i, cut_cell_build.nxd, XFRAC, XULAST, 3); }
float PBPLNY(int32_t j) { return plane_of(j, cut_cell_build.nyd, YFRAC, YVLAST, 1); }
float PBPLNZ(int32_t k) { return plane_of(k, cut_cell_build.nzd, ZFRAC, ZWLAST, 5); }

}  // namespace braxo
