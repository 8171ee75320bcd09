// Sliding and rotating blocks of the multi-block method.
#include "multiblock/sliding_block.hpp"

#include <cmath>
#include <cstdlib>

#include "bfc/cell_geometry.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/method_messages.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

// Multiplies the flags of the cells along the sliding patches by a prime, which adds the mark and
// keeps the factors already there. Each call adds the factor again. Only the patch's first IY row
// is marked.
void SLDMRK() {
  for (int32_t p = 1; p <= 2; ++p) {
    const int32_t ip = SLDPAT[p];
    if (ip <= 0) continue;
    const int32_t iyf = patch_extent(ip, 5);
    for (int32_t iz = patch_extent(ip, 7); iz <= patch_extent(ip, 8); ++iz) {
      for (int32_t ix = patch_extent(ip, 3); ix <= patch_extent(ip, 4); ++ix) {
        F[int64_t{KCTYP} + cell_index(ix, iyf, iz)] *= SLIDING_ROW_PRIME;
      }
    }
  }
}

// Fixes the direction, speed and time span of the sliding motion from the first cell of one
// sliding patch, so that one time step moves the block by one cell. SLDLNK shifts the links by one
// cell per call to match.
void SLDSET() {
  int32_t ip = SLDPAT[1];
  auto extent = [](int32_t p) { return patch_extent(p, 4) - patch_extent(p, 3) + 1; };
  // The patch with more cells along IX is used; at equal length the first one stays.
  if (SLDPAT[2] > 0 && (ip <= 0 || extent(SLDPAT[2]) > extent(ip))) ip = SLDPAT[2];
  if (ip <= 0) return;
  const int32_t type = patch_type(ip);
  XLCOR(patch_extent(ip, 3), patch_extent(ip, 5), patch_extent(ip, 7));
  const CornerRecord& c = corner_record;
  const bool north = type == 4;
  // These corners span the cell's edge along IX on the sliding face: 2 to 3 on the north side, 1
  // to 4 on the south.
  const int32_t e1 = north ? 2 : 1, e2 = north ? 3 : 4;
  sliding_edge = std::hypot(c.x[e2] - c.x[e1], c.y[e2] - c.y[e1]);
  if (sliding_shift) {
    SLDSGN = 1;
    SLDDIR = SLDSPD > 0.0f ? 3 : 4;
  } else {
    // Positive when IX runs clockwise about the axis. With the axis at the origin, corner 1 at (0,
    // 1) and corner 4 at (0.1, 1), it is 0.1 and SLDSGN is 1. A positive ANGVEL then selects
    // direction 4, a negative one direction 3.
    const float cross = (c.x[4] - c.x[1]) * (c.y[1] - ROTAYA) - (c.x[1] - ROTAXA) * (c.y[4] - c.y[1]);
    SLDSGN = cross > 0.0f ? 1 : -1;
    SLDDIR = static_cast<float>(SLDSGN) * ANGVEL < 0.0f ? 3 : 4;
    const int32_t r = north ? 2 : 1;
    SLDSPD = std::hypot(c.x[r] - ROTAXA, c.y[r] - ROTAYA) * ANGVEL;
  }
  // A block that does not move would need an endless time step.
  if (!(std::fabs(SLDSPD) > 0.0f)) {
    multiblock_stop({"ERROR !!! Sliding LINK has no speed: set", "  RSG(2), or ANGVEL and a radius > 0.",
                     "  Aborted from SLDSET !!!"},
                    true);
  }
  // With an edge of 0.01, a speed of 2 and 100 steps, each step lasts 0.005 and the span is 0.5.
  TLAST = TFIRST + static_cast<float>(LSTEP) * (sliding_edge / std::fabs(SLDSPD));
}

namespace {

int32_t pointer_of(int32_t n) { return whole_field_store(n); }

// Adds SIGN times the sliding velocity to the phase's UC over RGNBOX (phase 0 the first).
void shift_moving_region(int32_t phase, int32_t sign) {
  const int32_t uc = pointer_of(ccm_velocity_variables[phase][0]);
  if (uc <= 0) return;
  const float s = SLDDIR == 3 ? 1.0f : -1.0f;
  const float v = std::fabs(ANGVEL) * s * static_cast<float>(sign);
  for (int32_t iz = RGNBOX[5]; iz <= RGNBOX[6]; ++iz) {
    for (int32_t ix = RGNBOX[1]; ix <= RGNBOX[2]; ++ix) {
      for (int32_t iy = RGNBOX[3]; iy <= RGNBOX[4]; ++iy) {
        float& u = F[uc + storage_index(ix, iy, iz)];
        if (sliding_shift) {
          u += static_cast<float>(sign) * SLDSPD;
        } else {
          const float x = CELCRN(ix, iy, iz, 1) - ROTAXA, y = CELCRN(ix, iy, iz, 2) - ROTAYA;
          u += std::hypot(x, y) * v;
        }
      }
    }
  }
}

}  // namespace

// Each phase's Cartesian stores follow its own shift: the dump writes both phases' in the frame
// of their UC.
void SLDSHF(int32_t sign) {
  const int32_t phases = ONEPHS ? 1 : 2;
  for (int32_t phase = 0; phase < phases; ++phase) {
    // The shift comes first because CARGRD computes the Cartesian stores from the shifted UC.
    shift_moving_region(phase, sign);
    CARGRD(phase == 0);
  }
}

// Fills one phase's Cartesian velocity stores from its solved components. Without mb_lsg[3] the
// components are copied as they are; otherwise each cell's vector is rebuilt from its grid
// directions.
void CARGRD(bool first) {
  const int32_t phase = first ? 0 : 1;
  const int32_t* target = mb_cartesian[phase];
  int32_t source[3] = {pointer_of(ccm_velocity_variables[phase][0]),
                       pointer_of(ccm_velocity_variables[phase][1]),
                       pointer_of(ccm_velocity_variables[phase][2])};
  const bool face_w = mb_lsg12;
  if (face_w) source[2] = pointer_of(first ? 7 : 8);
  if (!mb_lsg[3]) {
    for (int32_t c = 0; c < 3; ++c) {
      // Skips components without a store at either end, and those whose target is the source
      // itself.
      if (target[c] <= 0 || source[c] <= 0 || target[c] == source[c]) continue;
      for (int32_t iz = 1; iz <= NZ; ++iz) {
        const int64_t off = int64_t{iz - 1} * NFM;
        for (int32_t i = 1; i <= NX * NY; ++i) F[target[c] + off + i] = F[source[c] + off + i];
      }
    }
    return;
  }
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t l = cell_index(ix, iy, iz);
        const int64_t s = storage_index(ix, iy, iz);
        if (LWSLD(l)) {
          for (int32_t c = 0; c < 3; ++c) {
            if (target[c] > 0) F[target[c] + s] = 0.0f;
          }
          continue;
        }
        float e[3][3];
        GEOCOE(ix, iy, iz, 1, e[0][0], e[0][1], e[0][2], true);
        GEOCOE(ix, iy, iz, 2, e[1][0], e[1][1], e[1][2], false);
        GEOCOE(ix, iy, iz, 3, e[2][0], e[2][1], e[2][2], false);
        float v[3];
        for (int32_t c = 0; c < 3; ++c) v[c] = source[c] > 0 ? F[source[c] + s] : 0.0f;
        if (face_w && source[2] > 0) {
          // Here W belongs to the cell's high face, so the cell value is the mean with the slab
          // below: 2 and 4 give 3. A shut face is left out and the other one used alone. The first
          // slab counts as shut below, as there is no slab to read.
          const bool high_shut = LWSHUT(l, 5), low_shut = LWSHUT(l, 6) || iz == 1;
          const float own = F[source[2] + s];
          const float below = iz > 1 ? F[source[2] + s - NFM] : 0.0f;
          v[2] = !high_shut && !low_shut ? 0.5f * (own + below)
                 : high_shut && !low_shut ? below
                 : !high_shut && low_shut ? own
                                          : 0.0f;
        }
        float scaled[3];
        // Each component times the length of its grid vector gives the dot product of the velocity
        // with that vector. The cross products over the volume then turn the three products into a
        // Cartesian vector. For grid vectors of lengths 2, 1, 1 along x, y, z and a first
        // component of 5, x becomes 10 * 1 / 2 = 5.
        for (int32_t c = 0; c < 3; ++c) scaled[c] = v[c] * VLEN3(e[c][0], e[c][1], e[c][2]);
        float c23[3], c31[3], c12[3];
        CROSS3(e[1], e[2], c23);
        CROSS3(e[2], e[0], c31);
        CROSS3(e[0], e[1], c12);
        const int32_t vol = mb_volume > 0 ? mb_volume : 0;
        const float volume = vol > 0 ? F[int64_t{vol} + l] : 0.0f;
        for (int32_t c = 0; c < 3; ++c) {
          if (target[c] <= 0) continue;
          F[target[c] + s] = (scaled[0] * c23[c] + scaled[1] * c31[c] + scaled[2] * c12[c]) / (TINY + volume);
        }
      }
    }
  }
}

// Moves each sliding link's far cell by one column, starting from the table left by the previous
// call. It must run once per time step, because k0 below assumes that ISTEP - 2 shifts have
// already been made.
void SLDLNK() {
  ++link_table_generation;  // the link sums' index reads the new far cells
  for (int32_t p = 1; p <= 2; ++p) {
    const int32_t ip = SLDPAT[p];
    if (ip <= 0) continue;
    const int32_t ixf = patch_extent(ip, 3), ixl = patch_extent(ip, 4), iyf = patch_extent(ip, 5),
                  izf = patch_extent(ip, 7), izl = patch_extent(ip, 8);
    const int32_t nx = ixl - ixf + 1;
    const int32_t d = patch_type(ip) == 4 ? 1 : 2;
    // The second remainder keeps m in 0 to nx - 1: with nx = 10, ISTEP = 1 gives -1 and then 9.
    const int32_t m = ((ISTEP - 2) % nx + nx) % nx;
    int32_t shift, k0;
    if ((d == 1 && SLDDIR == 3) || (d == 2 && SLDDIR == 4)) {
      shift = NY;
      // k0 is the entry whose far cell is at the end of the row and must wrap. With nx = 4 it is
      // entry 4 at step 2 and entry 3 at step 3. That entry goes back nx - 1 columns while the
      // others advance by one.
      k0 = nx - m;
    } else {
      shift = -NY;
      k0 = m + 1;
    }
    if (!link_face_present[d]) missing_link_stop("SLDLNK", cell_index(ixf, iyf, izf), d);
    for (int32_t iz = izf; iz <= izl; ++iz) {
      for (int32_t k = 1; k <= nx; ++k) {
        const int32_t l = cell_index(ixf + k - 1, iyf, iz);
        // Entries have four words; the first is the own cell, kept as a real and therefore rounded
        // before comparing.
        int32_t j = 0;
        while (j < link_entries[d] && std::lround(F[int64_t{LNKPTR[d]} + 4 * j + 1]) != l) ++j;
        if (j == link_entries[d]) missing_link_stop("SLDLNK", l, d);
        const int64_t at = int64_t{LNKPTR[d]} + 4 * j;
        const int32_t a = static_cast<int32_t>(std::lround(F[at + 2]));
        const int32_t next = k == k0 ? a - (nx - 1) * shift : a + shift;
        // Both far-cell words get the same number, so the entry refers to a single cell.
        F[at + 2] = F[at + 3] = static_cast<float>(next);
      }
    }
  }
}

}  // namespace braxo
