// The slab geometry of cut cells, the face-patch values scaled by the open face fraction and the
// swept volume of sliding domains, applied to the current slab of domain IDMN.
#include "finegrid/cut_cell_terms.hpp"

#include <algorithm>

#include "control/env/trace.hpp"
#include "assembly/assembly_words.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_cells.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/cell_geometry.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// The record word of the fluid-centroid coordinate along the direction of face d (1 y, 3 x, 5 z).
int32_t centroid_word(int32_t d) {
  return pbrec::FLUID_CENTROID + (d == 1 ? 1 : d == 3 ? 0 : 2);
}

// The record of cell c when it is cut (and registered), else 0.
int32_t cut_record(const DomainCells& cells, int32_t n, int32_t c) {
  return cells.cut(c) ? PBIDX2(n, c) : 0;
}

}  // namespace

float cut_cell_width(int32_t n, int32_t d, int32_t i, int32_t record) {
  const float w = cell_width(n, d, i);
  if (record == 0 || !FACEON[d] || i == IDLIM[n][d]) return w;
  const float centre = cell_centre(n, d, i), xp = F[record + centroid_word(d)];
  return 2.0f * std::min((centre + 0.5f * w) - xp, xp - (centre - 0.5f * w));
}

void cut_cell_thickness(int32_t iz, float dz, int32_t l) {
  const int32_t n = IDMN;
  const DomainCells cells(n);
  const int32_t slab = (iz - 1) * NXNYD[n];  // cell c of the slab is slab + c of the domain
  float* width = F + l;
  for (int32_t c = 1; c <= NXNYD[n]; ++c) {
    const int32_t record = cut_record(cells, n, slab + c);
    width[c] = record != 0 ? cut_cell_width(n, 5, iz, record) : dz;
  }
}

void cut_cell_w_conductances(int32_t iz, int32_t d, int32_t gamma, int32_t gamma_above, int32_t l) {
  const int32_t n = IDMN, ny = NYDOM[n];
  const int32_t step = d == 1 ? 1 : ny;  // to the neighbour across face d in the slab
  const DomainCells cells(n);
  const float* const gammas[2] = {F + gamma, F + gamma_above};
  float* conductance = F + l;
  for (int32_t ix = 1; ix <= NXDOM[n]; ++ix) {
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const int32_t j = iy + (ix - 1) * ny;
      const int32_t i = d == 1 ? iy : ix;
      if (i == IDLIM[n][d]) {
        conductance[j] = 0.0f;
        continue;
      }
      // The cut records of the cell and of its neighbour across d, in slabs iz and iz + 1.
      int32_t record[2], nb_record[2];
      for (int32_t s = 0; s < 2; ++s) {
        const int32_t c = j + (iz + s - 1) * NXNYD[n];
        record[s] = cut_record(cells, n, c);
        nb_record[s] = cut_record(cells, n, c + NBWFD[n][d]);
      }
      // Most faces touch no cut cell: the grid's own conductance holds there.
      if (record[0] == 0 && record[1] == 0 && nb_record[0] == 0 && nb_record[1] == 0) {
        conductance[j] = -1.0f;
        continue;
      }
      float sum = 0.0f;
      for (int32_t s = 0; s < 2; ++s) {
        const float* g = gammas[s];
        // The face's fluid area as either cut cell's record holds it (the two agree), else whole.
        const float area = record[s] != 0 ? F[record[s] + pbrec::fluid_area(d)]
                           : nb_record[s] != 0
                               ? F[nb_record[s] + pbrec::fluid_area_across(d)]
                               : FGFARE(n, ix, iy, iz + s, d);
        const float xp = record[s] != 0 ? F[record[s] + centroid_word(d)] : cell_centre(n, d, i);
        const float xn =
            nb_record[s] != 0 ? F[nb_record[s] + centroid_word(d)] : cell_centre(n, d, i + 1);
        sum += 0.5f * (g[j] + g[j + step]) * area / (TINY + (xn - xp));
      }
      conductance[j] = 0.5f * sum;
    }
  }
}

void FGPBGM(int32_t iz) {
  if (FLAG) {
    BANNER(1, "FGPBGM", 0);
    WRTX40("%% modifies geometry quantities for pb cells");
    WRTX40("%% but not yet for h1, tem1, t3");
  }
  const int32_t n = IDMN;
  const bool skip = INDVAR == stdvar::H1 || INDVAR == stdvar::H2 ||
                    (INDVAR != 0 && (INDVAR == IVARNM("T3") || INDVAR == ITEM1 || INDVAR == ITEM2));
  if (!skip && L0VRTC[n] != 0) {
    const DomainCells cells(n);
    const NeighbourOffsets offsets(n, iz);
    const int32_t width_store[6] = {KXYDY, 0, KXYDX, 0, KXYDZ};
    const int32_t distance_store[6] = {KXYDYG, 0, KXYDXG, 0, KXYDZG};
    const int32_t ny = NYDOM[n];
    for (int32_t ix = 1; ix <= NXDOM[n]; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t j = iy + (ix - 1) * ny;
        const int32_t c = j + (iz - 1) * NXNYD[n];
        const int32_t index[6] = {iy, 0, ix, 0, iz};  // the cell's index along d = 1, 3, 5
        // Most cells have no cut cell among themselves and their high neighbours: one test.
        int32_t offset[NFACES + 1];
        offsets.at(ix, iy, offset);
        const uint32_t near =
            cells.mark(c) | cells.mark(c + offset[1]) | cells.mark(c + offset[3]) |
            cells.mark(c + offset[5]);
        if (((near >> PBCCUT) & 1u) == 0) continue;
        const int32_t record = cut_record(cells, n, c);
        if (record != 0 && KXYVOL != 0) F[KXYVOL + j] = F[record + pbrec::FLUID_VOLUME];
        for (int32_t d : {1, 3, 5}) {
          const int32_t i = index[d - 1];
          if (!FACEON[d] || i == IDLIM[n][d]) continue;
          const int32_t nb = c + NBWFD[n][d];
          const int32_t nb_record = cut_record(cells, n, nb);
          if (record == 0 && nb_record == 0) continue;
          const float xp = record != 0 ? F[record + centroid_word(d)] : cell_centre(n, d, i);
          const float w = cut_cell_width(n, d, i, record);
          const float xn = nb_record != 0 ? F[nb_record + centroid_word(d)] : cell_centre(n, d, i + 1);
          if (width_store[d - 1] != 0) F[width_store[d - 1] + j] = w;
          // A cut cell's node is its fluid centroid (its wall terms measure from there): the
          // distance to the next node is measured from it whatever that neighbour is.
          if (distance_store[d - 1] != 0 && xn > xp) F[distance_store[d - 1] + j] = xn - xp;
        }
      }
    }
    SETCUR_CELL(NXDOM[n], ny, iz);
  }
  if (FLAG) BANNER(2, "fgpbgm", 0);
}

void FGZRDF(int32_t l) {
  if (FLAG) BANNER(1, "FGZRDF", 0);
  const int32_t fv = VELFCE(INDVAR);
  const int32_t d = NDIREC;
  const int32_t n = IDMN, iz = IZSTEP;
  // Only the velocities. A low face (2, 4, 6) is never the face a velocity sits on, so it takes
  // the cross-direction rule: its control-volume face touches the cell, the cell below along d,
  // the velocity's neighbour cell and the one below that.
  if (fv != 0 && d >= 1 && d <= NFACES) {
    const DomainCells cells(n);
    const int32_t step = NBWFD[n][d], along = NBWFD[n][fv];
    const int32_t last_d = IDLIM[n][d], last_fv = IDLIM[n][fv];
    float* diffusion = &F[l];
    for (int32_t ix = 1; ix <= NXDOM[n]; ++ix) {
      for (int32_t iy = 1; iy <= NYDOM[n]; ++iy) {
        const int32_t j = iy + (ix - 1) * NYDOM[n];
        const int32_t c = j + (iz - 1) * NXNYD[n];
        // The cell's index along each face's direction (ICURF of the cell).
        const int32_t index[NFACES + 1] = {0, iy, iy, ix, ix, iz, iz};
        const bool last = index[d] == last_d;
        bool zero = cells.solid(c);
        if (!zero && d == fv) {
          zero = (!last && cells.solid(c + step)) ||
                 (index[d] <= last_d - 2 && cells.solid(c + 2 * step));
        } else if (!zero) {
          if (!last && cells.solid(c + step)) {
            zero = true;
          } else if (index[fv] != last_fv) {
            const int32_t nb = c + along;
            // Beyond the domain's last cell along the direction there is no neighbour to test.
            zero = cells.solid(nb) || (!last && cells.solid(nb + step));
          }
        }
        if (zero) diffusion[j] = 0.0f;
      }
    }
    SETCUR_CELL(NXDOM[n], NYDOM[n], iz);
  }
  if (FLAG) BANNER(2, "fgzrdf", 0);
}

void SCLCNV() {
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    if (L0VRTC[n] == 0) continue;
    const DomainCells cells(n);
    for (const int32_t f : {1, 3, 5}) {
      if (L0QDF[n][f] == 0) continue;
      float* flux = &F[L0QDF[n][f]];
      const int32_t step = NBWFD[n][f], last = IDLIM[n][f];
      for (int32_t iz = 1; iz <= NZDOM[n]; ++iz)
        for (int32_t ix = 1; ix <= NXDOM[n]; ++ix)
          for (int32_t iy = 1; iy <= NYDOM[n]; ++iy) {
            const int32_t c = iy + (ix - 1) * NYDOM[n] + (iz - 1) * NXNYD[n];
            const int32_t index[NFACES + 1] = {0, iy, iy, ix, ix, iz, iz};
            // The face between cell c and its neighbour along f; the domain's last cell has
            // its face on the boundary, which only its own cut touches.
            if (cells.cut(c) || (index[f] != last && cells.cut(c + step))) flux[c] = 0.0f;
          }
    }
  }
}

void PBFACS(int32_t lv, int32_t la, int32_t type, int32_t ixf, int32_t ixl, int32_t iyf,
            int32_t iyl, int32_t iz) {
  const int32_t face = patch_type_face(type);
  if (face == 0) return;
  const int32_t n = IDMN;
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    for (int32_t iy = iyf; iy <= iyl; ++iy) {
      const int32_t j = iy + (ix - 1) * NYDOM[n];
      const int32_t c = j + (iz - 1) * NXNYD[n];
      if (cell_is_cut(n, c)) {
        // A face of no area has no open share to scale by.
        const float full = F[la + j];
        if (full != 0.0f) F[lv + j] = F[lv + j] * F[PBIDX2(n, c) + 12 + face] / full;
      } else if (DOMBLK(n, c, false)) {
        F[lv + j] = 0.0f;
      }
    }
  }
}

void FGFLXB() {
  const int32_t n = IDMN;
  if (!DOMMOV(n)) return;
  const int32_t iz = IZSTEP;
  const float u = VSLIDE[n][3], v = VSLIDE[n][1], w = VSLIDE[n][5];
  for (int32_t ix = 1; ix <= NXDOM[n]; ++ix) {
    for (int32_t iy = 1; iy <= NYDOM[n]; ++iy) {
      const int32_t j = iy + (ix - 1) * NYDOM[n];
      const int32_t c = j + (iz - 1) * NXNYD[n];
      if (DOMBLK(n, c, false)) continue;
      float q = 0.0f;
      if (cell_is_cut(n, c)) {
        const int32_t l = PBIDX2(n, c);
        q = u * F[l + 19] + v * F[l + 20] + w * F[l + 21];
      } else {
        SETCUR_CELL(ix, iy, iz);
        for (int32_t k = 1; k <= NFACES; ++k) {
          if (VSLIDE[n][k] == 0.0f || ICURF[k] == IDLIM[n][k]) continue;
          if (!DOMBLK(n, c + NBWFD[n][k], false)) continue;
          const float s = k % 2 == 1 ? -1.0f : 1.0f;
          q += s * FGFARE(n, ix, iy, iz, k) * VSLIDE[n][k];
        }
      }
      F[KSU + j] += q * F[KRHO1 + j];
    }
  }
}

}  // namespace braxo
