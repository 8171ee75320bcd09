// Simultaneous solution of variable groups: SIMGRP, SIMPRS, SIMMEM, SIMCPL.
#include "solvers/variable_groups.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assembly/sweep_verdicts.hpp"
#include "control/storage_requests.hpp"
#include "models/radiation/radiation_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/field_loops.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

using slab::store;

namespace {

// Link arrays (x, y, z pairs) in a coefficient block.
int32_t link_arrays() { return 2 * ((NX > 1) + (NY > 1) + (NZ > 1)); }

// Cells of the block of variable n: the whole field, or one slab for a slab-wise variable.
int32_t block_cells(int32_t n) { return LSWHF(n) ? NXNYNZ : NXNY; }

// The first "&" in text[from..from+4], or npos.
size_t find_amp(std::string_view text, size_t from) {
  // substr throws when its start lies beyond the text, so an exhausted text is answered here.
  if (from >= text.size()) return std::string_view::npos;
  // Five characters cover a four-letter name and its separator. The result counts from the start
  // of the whole text: "T3&TEM1" searched from 0 gives 2.
  const size_t p = text.substr(from, 5).find('&');
  return p == std::string_view::npos ? p : from + p;
}

}  // namespace

// AP and SU add two arrays to the links: a whole field of 1000 cells with all three directions
// active takes 1000*8 words.
int32_t simultaneous_block_words(int32_t n) { return block_cells(n) * (2 + link_arrays()); }

void SIMGRP() {
  SimultaneousGroups& g = simultaneous_groups;
  // A fresh table every run: an earlier run's members and stores must not survive.
  g = SimultaneousGroups{};
  if (T3ONLY) {
    for (int32_t k = 1; k <= MAX_SIMULTANEOUS_GROUPS; ++k) {
      SPDGTC("SIMSOL", "GROUP" + std::to_string(k), g.text[k]);
    }
  } else {
    g.text[1] = ENTHEQ ? "T3&H1" : "T3&TEM1";
  }
  // Group 1 alone decides: when its text is blank, the texts of groups 2 and 3 are not read into
  // the table.
  g.simsol = !g.text[1].is_blank();
  if (!g.simsol) {
    g.nsimg = 0;
    return;
  }
  for (int32_t k = 1; k <= MAX_SIMULTANEOUS_GROUPS; ++k) {
    if (g.text[k].is_blank()) continue;
    // This is the highest group number in use, not a count. A blank group in between keeps zero
    // members, so the loops over members pass it by.
    g.nsimg = k;
    SIMPRS(k, g.text[k].view());
  }
  g.len = NXNYNZ * (2 + link_arrays());
  for (int32_t grp = 1; grp <= g.nsimg; ++grp) {
    // The last member needs no store, since its block is still the current one when the group is
    // coupled. Stores have whole-field length even for slab-wise members.
    for (int32_t k = 1; k < g.nmem[grp]; ++k) {
      int32_t l0 = 0;
      GXMAKE(l0, g.len, "L0S" + std::to_string(k));
      g.l0s[grp][k] = l0;
      solver_loops::fill(store(l0), g.len, 0.0f);
    }
  }
}

// The table is written only after every name has been found, so a text without "&" or with an
// unknown name leaves the group with zero members.
void SIMPRS(int32_t grp, std::string_view text) {
  if (grp < 1 || grp > MAX_SIMULTANEOUS_GROUPS) return;
  SimultaneousGroups& g = simultaneous_groups;
  size_t amp = find_amp(text, 0);
  if (amp == std::string_view::npos) return;
  const std::string_view trimmed = trim_right(text);
  int32_t numbers[MAX_GROUP_MEMBERS];
  int32_t count = 0;
  size_t start = 0;
  while (true) {
    // The fourth name takes the rest of the text, which bounds the count to the size of numbers.
    // "T3&TEM1" gives the ranges 0 to 2 and 3 to 7, the second ending at the trimmed length.
    const bool last = amp == std::string_view::npos || count == MAX_GROUP_MEMBERS - 1;
    const size_t end = last ? trimmed.size() : amp;
    const std::string_view name = start < end ? trimmed.substr(start, end - start) : "";
    const int32_t v = IVARNM(Text4(name).view());
    if (v <= 0) return;  // a name that is not stored: no group
    numbers[count++] = v;
    if (last) break;
    start = amp + 1;
    amp = find_amp(text, start);
  }
  // Sorting makes the last member the one with the highest variable number, whatever the order in
  // the text. SIMMEM and SIMCPL rely on these positions.
  std::sort(numbers, numbers + count);
  g.nmem[grp] = count;
  for (int32_t k = 1; k <= MAX_GROUP_MEMBERS; ++k) g.mem[grp][k] = k <= count ? numbers[k - 1] : 0;
}

void SIMMEM(int32_t n, int32_t& group, int32_t& member, int32_t l0blk) {
  const SimultaneousGroups& g = simultaneous_groups;
  group = 0;
  member = 1;
  // The scan does not stop at a match, so for a variable named in several groups the last one sets
  // group and member.
  for (int32_t grp = 1; grp <= g.nsimg; ++grp) {
    for (int32_t k = 1; k <= g.nmem[grp]; ++k) {
      if (g.mem[grp][k] != n) continue;
      group = grp;
      if (k == g.nmem[grp]) {
        member = k;
      } else {
        member = 0;
        // A slab-wise member fills only the front of its store, with arrays NXNY words apart, and
        // its next slab overwrites them.
        const int32_t words = std::min(simultaneous_block_words(n), g.len);
        solver_loops::copy(store(g.l0s[grp][k]), store(l0blk), words);
      }
    }
  }
}

void restore_group_member(int32_t group, int32_t k, int32_t l0blk, int32_t n) {
  const SimultaneousGroups& g = simultaneous_groups;
  // The last member has no store, so asking for it changes nothing. n must be the variable that
  // was saved, because its kind sets the number of words copied.
  if (group < 1 || group > g.nsimg || k < 1 || k >= g.nmem[group]) return;
  const int32_t words = std::min(simultaneous_block_words(n), g.len);
  solver_loops::copy(store(l0blk), store(g.l0s[group][k]), words);
}

void SIMCPL(int32_t n, int32_t group, int32_t member, int32_t l0blk) {
  const SimultaneousGroups& g = simultaneous_groups;
  // SIMMEM returns 2 only for the last member of a pair, so larger groups and earlier members
  // leave uncoupled.
  if (member != 2 || group < 1 || group > g.nsimg) return;
  if (!(n == stdvar::H1 || NAME[n] == "TEM1" || NAME[n] == "T3")) return;
  const int32_t m = g.mem[group][1];
  const bool whole = LSWHF(n);
  const int32_t cells = block_cells(n);
  const int32_t nlinks = link_arrays();
  // Arrays of both blocks: AP at 0, SU at 1, the links from 2 on, `cells` words apart.
  float* bn = store(l0blk);
  // Member 1 is changed in its store, so this call must come after SIMMEM saved it and before
  // restore_group_member brings it back. Both members must be held alike, whole-field or
  // slab-wise, as one spacing serves both blocks.
  float* bm = store(g.l0s[group][1]);
  // The sign follows which variable is n, because z is later added to n and subtracted from member
  // 1.
  const float fac = NAME[n] == "T3" ? -0.5f : 0.5f;
  const bool enthalpy = ENTHEQ;
  const int32_t slab0 = whole ? 0 : (IZSTEP - 1) * NXNY;  // TLINK and flags of a slab call
  const int32_t cp_l0 = enthalpy && ISPH1 > 0 ? L0WF(ISPH1) : 0;
  const bool summed = flow_totals_summed();
  float tsn = 0.0f, tsm = 0.0f, zn = 0.0f, zm = 0.0f;
  for (int32_t i = 1; i <= cells; ++i) {
    const float apn = bn[i], sun = bn[cells + i];
    const float apm = bm[i], sum = bm[cells + i];
    // dn and dm become the full diagonals, AP plus all the links, which the blocks do not store.
    float dn = apn, dm = apm;
    for (int32_t k = 2; k < 2 + nlinks; ++k) {
      dn += bn[k * cells + i];
      dm += bm[k * cells + i];
    }
    // Without a TLINK field t is 0, so outside solids the shares r1 and r2 vanish and positive
    // diagonals stay uncoupled.
    const float t = TLINK > 0 ? F[static_cast<int64_t>(TLINK) + slab0 + i] : 0.0f;
    float cp = 0.0f;
    if (enthalpy) {
      // The specific heat of cell i itself: slab k of the store lies NFM words after slab k-1.
      const int32_t cell = slab0 + i;
      const int32_t k = (cell - 1) / NXNYST;
      const float stored =
          cp_l0 > 0 ? F[static_cast<int64_t>(cp_l0) + static_cast<int64_t>(k) * NFM +
                        (cell - k * NXNYST)]
                    : 0.0f;
      // TINY keeps the divisions by cp finite where no specific heat is stored.
      cp = TINY + stored;
    }
    const bool solid = whole ? (L0FACE > 0 && LWSLD(i)) : (L0FACZ > 0 && LZSLD(i));
    float ap_n, ap_m, su_n, su_m, z;
    if (!solid) {
      float r1;
      if (enthalpy) {
        r1 = t / (cp * dm + t);
        ap_n = apn + cp * dm * r1;
      } else {
        // Eliminates the other member from the cell's exchange term: t - t*t/(t + dm) equals
        // dm*r1. With t = 4 and dm = 12, r1 is 0.25, so AP gains 3 and a quarter of the other
        // source moves over.
        r1 = t / (t + dm);
        ap_n = apn + dm * r1;
      }
      su_n = sun + sum * r1;
      const float r2 = t / (t + dn);
      su_m = sum + sun * r2;
      ap_m = enthalpy ? apm + dn * r2 / cp : apm + dn * r2;
      z = std::fabs(sum * r1) + std::fabs(sun * r2);
    } else {
      su_n = su_m = sun + sum;
      if (!enthalpy) {
        float y;
        // y ties the two members together in a solid cell. Very large coefficients take the full
        // sum; otherwise it scales with the square of fac*t, down to a floor that meets it at
        // 0.01, where the square is 1.0e-4. With t = 1 it is a quarter of the sum.
        if (apn >= 1.0e5f || apm >= 1.0e5f) {
          y = dm + dn;
        } else if (std::fabs(fac * t) > 0.01f) {
          y = (dm + dn) * (fac * t) * (fac * t);
        } else {
          y = (dm + dn) * 1.0e-4f;
        }
        // Both members carry the summed diagonals, as they carry the summed source.
        ap_n = apn + dm + y;
        ap_m = apm + dn + y;
        z = y * fac * t;
      } else {
        // From 1.0e10 upwards dm is added as it stands, without the specific heat factor.
        const float apn1 = dm < 1.0e10f ? apn + cp * dm : apn + dm;
        const float apm1 = apm + dn / cp;
        // A tenth of the combined coefficient plays the part of y here, divided by cp for member
        // 1.
        ap_n = 1.1f * apn1;
        ap_m = apm1 + 0.1f * apn1 / cp;
        z = 0.1f * apn1 * fac * t;
      }
      // z enters with opposite signs, so the two sources keep their joint total.
      su_n = su_n + z;
      su_m = su_m - z;
    }
    bn[i] = ap_n;
    bn[cells + i] = su_n;
    bm[i] = ap_m;
    bm[cells + i] = su_m;
    tsn += su_n;
    tsm += su_m;
    if (summed) {
      // Magnitudes are summed so that cells of opposite sign do not cancel.
      zn += std::fabs(z);
      zm += std::fabs(z);
    }
  }
  // Per-solved-variable totals; a variable that is not solved has no entry.
  const int32_t sn = std::abs(ISOLF(n)), sm = std::abs(ISOLF(m));
  if (summed && L0TTFL > 0) {
    // The flow totals add to what is already there, while the source sums below replace the
    // earlier entry.
    if (sn > 0) F[L0TTFL + sn] += zn;
    if (sm > 0) F[L0TTFL + sm] += zm;
  }
  if (L0TTRS > 0) {
    if (sn > 0) F[L0TTRS + sn] = tsn;
    if (sm > 0) F[L0TTRS + sm] = tsm;
  }
}

}  // namespace braxo
