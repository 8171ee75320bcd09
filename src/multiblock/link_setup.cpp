// Link set-up of the multi-block method.
#include "multiblock/link_setup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bfc/cell_geometry.hpp"
#include "control/cell_flags.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/run_pickup.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/cell_status.hpp"
#include "multiblock/link_face_geometry.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_table.hpp"
#include "multiblock/solution_driver.hpp"
#include "multiblock/method_messages.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/sliding_block.hpp"
#include "multiblock/stage_services.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_block_spacing.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

void MBWORK() {
  NDIMS = 3;
  IDIR2D = 0;
  if (NZ == 1) NDIMS = 2, IDIR2D = 1;
  if (NY == 1) NDIMS = 2, IDIR2D = 2;
  if (NX == 1) NDIMS = 2, IDIR2D = 3;
  NXNYNZ = NX * NY * NZ;
  const int64_t n = NXNYNZ;
  K3AN = K3AS = K3AE = K3AW = K3AH = K3AL = 0;
  int64_t base;
  int64_t room_end;
  const bool single_slab = NZ == 1 && NHOLEF == 1;
  if (single_slab) {
    KSOL = KD7, KRES = KD6, K3SU = KSU, K3AP = KAP;
    if (NX > 1) K3AE = KAE, K3AW = KAW;
    if (NY > 1) K3AN = KAN, K3AS = KAS;
    base = KD8;
    room_end = solver_room_end_slab;
  } else {
    KSOL = K3PHI, KRES = K3BB, K3SU = IPSU, K3AP = IPAP, K3AH = IPAH, K3AL = IPAL;
    if (NX > 1) K3AE = IPAE, K3AW = IPAW;
    if (NY > 1) K3AN = IPAN, K3AS = IPAS;
    base = int64_t{K3BB} + n;
    room_end = solver_room_end_whole;
  }
  const bool lsg50 = LSG[50];
  const int32_t blocks = lsg50 ? 7 : (!single_slab && NDIMS == 3 ? 20 : 14);
  // The blocks lie in stores that the layout sized; a layout that left less room than the method
  // needs (JACOB, a direction of one cell) must stop here, not have the blocks overwrite the
  // stores laid after it.
  if (base <= 0 || room_end <= 0 || base + blocks * (n + MB_BLOCK_SPACING) > room_end) {
    multiblock_stop({"ERROR !!! Solver work stores too short", "  for the MBFGE method (JACOB or a",
                     "  1-cell direction). Aborted from MBWORK"},
                    true);
  }
  // The blocks are read side by side in the solver's passes: a line apart beyond their length,
  // so that blocks of a power-of-two length do not fall on the same cache sets (a 256 x 256 grid's
  // iteration took three times as long with them exactly NX*NY*NZ words apart).
  const int64_t stride = n + MB_BLOCK_SPACING;
  auto block = [&](int32_t k) { return static_cast<int32_t>(base + k * stride); };
  RESOLD_MB = block(0), PDIR = block(1), QDIR = block(2), ZINC = block(3), MQDIR = block(4), DIAG = block(5);
  DIFX = block(0), DIFY = block(1), DIFZ = block(2);
  std::fill(std::begin(LUFAC), std::end(LUFAC), 0);
  JWORK = 0;
  if (lsg50) {
    JWORK = block(6);
  } else {
    for (int32_t k = 0; k < 8; ++k) LUFAC[k + 1] = block(6 + k);
    if (!single_slab && NDIMS == 3) {
      for (int32_t k = 0; k < 6; ++k) LUFAC[k + 9] = block(14 + k);
    }
  }
  for (int32_t l : {KRES, KSOL, QDIR}) {
    if (l > 0) std::fill(&F[int64_t{l} + 1], &F[int64_t{l} + n + 1], 0.0f);
  }
}

void MBGPTR() {
  mb_volume = L0B[VOLUME];
  mb_xc = L0B[XCORNR], mb_yc = L0B[YCORNR], mb_zc = L0B[ZCORNR];
  const int32_t width[3] = {L0B[DHYPN], L0B[DHXPE], L0B[DHZPH]};
  const int32_t area[3] = {L0B[ASURFN], L0B[ASURFE], L0B[ASURFH]};
  const int32_t dist[3] = {L0B[DYGPN], L0B[DXGPE], L0B[DZGPH]};
  for (int32_t d = 1; d <= 6; ++d) {
    const int32_t pair = (d - 1) / 2;
    WIDTH[d] = width[pair], AREA[d] = area[pair], DIST[d] = dist[pair];
  }
}

namespace {

int32_t stored_pointer(int32_t n) { return whole_field_store(n); }
int32_t named_pointer(const char* name) { return stored_pointer(IVARNM(name)); }

float prps_at(int32_t ix, int32_t iy, int32_t iz) { return F[mb_prps + storage_index(ix, iy, iz)]; }

// Step 2: variable pointers and the partial-porosity switches.
void variable_pointers() {
  for (int32_t n = 1; n <= NPHI; ++n) IPHUN[n] = whole_field_store(n);
  for (int32_t v = 3; v <= 8; ++v) mb_vel[v] = stored_pointer(v);
  mb_prps = IPRPS > 0 ? stored_pointer(IPRPS) : named_pointer("PRPS");
  mb_epor = named_pointer("EPOR"), mb_npor = named_pointer("NPOR"), mb_hpor = named_pointer("HPOR");
  mb_r1 = stored_pointer(9), mb_r2 = stored_pointer(10);
  const int32_t por[4] = {0, mb_epor, mb_npor, mb_hpor};
  for (int32_t k = 1; k <= 3; ++k) {
    mb_partial_porosity[k] = false;
    if (por[k] <= 0) continue;
    for (int32_t iz = 1; iz <= NZ && !mb_partial_porosity[k]; ++iz) {
      for (int32_t i = 1; i <= NX * NY; ++i) {
        const float v = F[por[k] + int64_t{iz - 1} * NFM + i];
        if (v > TINY && v < 1.0f - TINY) {
          mb_partial_porosity[k] = true;
          break;
        }
      }
    }
  }
}

// Steps 3-8: GAMMA, densities, the two-dimensional flux pointers, IMB stores, boundary primes.
void store_pointers() {
  if (NZ == 1 && (mb_lsg[4] || MBON || LAMIN)) KGAMMA = KGAM;
  bool kebuoy = false;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) kebuoy = kebuoy || NAMPAT[ip].view().substr(0, 6) == "KEBUOY";
  const bool any = mb_lsg[4] || MBON || mb_body_forces || SCHON || mb_lsg[8] || (NX == 1 && mb_lsg6);
  if (VARRH1 && !mb_density_made[1] && (any || kebuoy)) {
    const int32_t den = IVARNM("DEN1");
    KDEN1 = den < 1 ? KRHO1 : whole_field_store(den);
    mb_den_variable[1] = std::max(den, 0);
  }
  if (VARRH2 && !mb_density_made[2] && any) {
    const int32_t den = IVARNM("DEN2");
    KDEN2 = den < 1 ? KRHO2 : whole_field_store(den);
    mb_den_variable[2] = std::max(den, 0);
  }
  if (mb_convective_variables && NZ == 1) {
    mb_flux[0][0][1] = mb_flux[0][1][1] = KCNA;
    mb_flux[0][0][2] = mb_flux[0][1][2] = KCEA;
    if (!ONEPHS) {
      mb_flux[1][0][1] = mb_flux[1][1][1] = KCNA2;
      mb_flux[1][0][2] = mb_flux[1][1][2] = KCEA2;
    }
    mb_convective_variables = mb_lsg[4];
  }
  mb_imb1 = named_pointer("IMB1"), mb_imbc = named_pointer("IMBC"), mb_imbs = named_pointer("IMBS");
  if (KBPRIM <= 0) return;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const int32_t type = patch_type(ip);
    if (type < 2 || type > 7) continue;
    bool set = false;
    for (int32_t v = 1; v <= 2; ++v) {
      if (coval_entry(ip, v) == 0) continue;
      float coef = NO_COVAL, val = 0.0f;
      GETCOV(ip, v, coef, val);
      set = set || coef != NO_COVAL;
    }
    if (!set) continue;
    static constexpr float prime_of_type[8] = {0, 0, 5, 7, 2, 3, 11, 13};
    for (int32_t iz = std::max(patch_extent(ip, 7), 1); iz <= std::min(patch_extent(ip, 8), NZ); ++iz) {
      for (int32_t ix = std::max(patch_extent(ip, 3), 1); ix <= std::min(patch_extent(ip, 4), NX); ++ix) {
        for (int32_t iy = std::max(patch_extent(ip, 5), 1); iy <= std::min(patch_extent(ip, 6), NY); ++iy) {
          F[int64_t{KBPRIM} + cell_index(ix, iy, iz)] *= prime_of_type[type];
        }
      }
    }
  }
}

// The cells of no block are the method's, whatever PRPS they held when the flag words were built:
// a run from its field file reads them vacant where a first run starts them with no material.
// Their faces with block cells are material faces only where the block cell is solid, as in a
// first run, so that a restart solves the same equations.
void material_faces_at_excluded_cells() {
  if (L0FACE == 0) return;
  const auto excluded = [](int32_t ix, int32_t iy, int32_t iz) {
    return F[int64_t{KCTYP} + cell_index(ix, iy, iz)] == EXCLUDED_CELL;
  };
  const bool cyclic_any = KZXCY > 0;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    const bool cyclic = cyclic_any && F[int64_t{KZXCY} + iz] != 0.0f;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const bool out = excluded(ix, iy, iz);
        const int64_t at = int64_t{L0FACE} + cell_index(ix, iy, iz);
        int32_t word = word_int(at);
        // Directions 1..6: north, south, east, west, high, low.
        const int32_t dx[7] = {0, 0, 0, 1, -1, 0, 0}, dy[7] = {0, 1, -1, 0, 0, 0, 0},
                      dz[7] = {0, 0, 0, 0, 0, 1, -1};
        for (int32_t k = 1; k <= 6; ++k) {
          int32_t x = ix + dx[k];
          const int32_t y = iy + dy[k], z = iz + dz[k];
          if (cyclic && x == 0) x = NX;
          if (cyclic && x == NX + 1) x = 1;
          if (x < 1 || x > NX || y < 1 || y > NY || z < 1 || z > NZ) continue;
          if (out == excluded(x, y, z)) continue;
          const float block_cell = out ? F[mb_prps + storage_index(x, y, z)]
                                       : F[mb_prps + storage_index(ix, iy, iz)];
          if (solid_material(block_cell)) {
            word |= int32_t{1} << k;
          } else {
            word &= ~(int32_t{1} << k);
          }
        }
        set_word_int(at, word);
      }
    }
  }
}

// Step 9: PRPS is required; every cell in a block gets code 1, every other cell is vacant, 101.
void classify_cells() {
  if (mb_prps <= 0) {
    const char* lines[] = {"MBFGE method requires storage of PRPS", "provided by QUINTAREL. If You are using",
                           "its old version, introfuce STORE(PRPS)", "in Q1 and rerun QUINTAREL !"};
    for (const char* line : lines) WRTX40(line);
    multiblock_stop({lines[0], lines[1], lines[2], lines[3], "   Run aborted from DCLINK !!!"}, true);
  }
  mb_solid_present = true;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        int32_t dom = 0;
        bool inside = false;
        FNDDOM(ix, iy, iz, dom, inside);
        const int32_t l = cell_index(ix, iy, iz);
        if (inside && !INVOLK(dom, ix, iy, iz)) {
          F[int64_t{KCTYP} + l] = 1.0f;
        } else {
          F[mb_prps + storage_index(ix, iy, iz)] = VACPRP;
          F[int64_t{KCTYP} + l] = EXCLUDED_CELL;
        }
      }
    }
  }
  material_faces_at_excluded_cells();
}

void link_build() {
  const int64_t n = int64_t{NX} * NY * NZ;
  const int32_t a[7] = {0, RESOLD_MB, QDIR, K3AP, K3AE, MQDIR, K3AH};
  const int32_t b[7] = {0, PDIR, ZINC, K3SU, K3AW, DIAG, K3AL};
  for (int32_t d = 1; d <= 6; ++d) {
    LNKA[d] = LDIR[d] ? a[d] : 0;
    LNKB[d] = LDIR[d] ? b[d] : 0;
    for (int32_t l : {LNKA[d], LNKB[d]}) {
      if (l > 0) std::fill(&F[int64_t{l} + 1], &F[int64_t{l} + n + 1], 0.0f);
    }
  }
  link_passes();
}

}  // namespace

void link_passes() {
  MBPRIM();
  for (bool pass : {false, true}) {
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          if (LWVAC(cell_index(ix, iy, iz))) continue;
          int32_t dom = 0;
          bool inside = false;
          FNDDOM(ix, iy, iz, dom, inside);
          if (inside) LNKSET(dom, ix, iy, iz, pass);
        }
      }
    }
  }
  LNKPAK();
}

namespace {

// A sliding face moves one cell a step: with time steps each of its cells must face one cell.
void check_sliding_faces() {
  if (STEADY) return;
  for (int32_t p = 1; p <= 2; ++p) {
    const int32_t ip = SLDPAT[p];
    if (ip <= 0) continue;
    const int32_t d = patch_type(ip) == 4 ? 1 : 2;
    if (!link_face_present[d]) continue;
    for (int32_t j = 0; j < link_entries[d]; ++j) {
      const int64_t at = int64_t{LNKPTR[d]} + 4 * j;
      const int32_t l = static_cast<int32_t>(std::lround(F[at + 1]));
      int32_t ix, iy, iz;
      IJKCEL(l, ix, iy, iz);
      const bool on_patch = iy == patch_extent(ip, 5) && ix >= patch_extent(ip, 3) && ix <= patch_extent(ip, 4) &&
                            iz >= patch_extent(ip, 7) && iz <= patch_extent(ip, 8);
      if (on_patch && std::lround(std::fabs(F[at + 2])) != std::lround(std::fabs(F[at + 3]))) {
        link_patch_stop("ERROR !!! Sliding face with many cells:", NAMPAT[ip].str());
      }
    }
  }
}

// The area of face f of a cell projected on the line from its centre to the face.
float own_face_area(int32_t ix, int32_t iy, int32_t iz, int32_t f) {
  float dx, dy, dz, ux, uy, uz;
  DIRCEL(ix, iy, iz, f, dx, dy, dz, true);
  UNIT3(dx, dy, dz, ux, uy, uz);
  return FCFLUX(ix, iy, iz, f, ux, uy, uz);
}

// Step 12d: the geometry of faces next to excluded cells and of link faces.
void face_geometry() {
  const int32_t faces[3] = {3, 1, 5};
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        if (prps_at(ix, iy, iz) > PORPRP) continue;
        const int32_t l = cell_index(ix, iy, iz);
        for (int32_t f : faces) {
          if (!LDIR[f]) continue;
          if (CSTATP(f, l)) {
            // Every reader of AREA (link coefficients and fluxes, face velocities, the sliding
            // source) takes it for an area: the cosine in its place made a link face of area A
            // conduct and carry 1/A times too much.
            float cosn = 0.0f, dist = 0.0f;
            PRARIN(ix, iy, iz, f, l, cosn, dist);
            // A face of one far cell: its own face projected as for any other face, times the
            // cosine of the line to the far cell's centre. A face of several far cells keeps the
            // grid's area: its links' areas are in the link slots.
            if (AREA[f] > 0 && cosn != MANY_NEIGHBOURS)
              F[int64_t{AREA[f]} + l] = own_face_area(ix, iy, iz, f) * cosn;
            if (DIST[f] > 0) F[int64_t{DIST[f]} + l] = dist;
            continue;
          }
          const int32_t jx = ix + (f == 3), jy = iy + (f == 1), jz = iz + (f == 5);
          const bool last = jx > NX || jy > NY || jz > NZ;
          if (last || !(prps_at(jx, jy, jz) > PORPRP) || CELLOK(jx, jy, jz)) continue;
          if (AREA[f] > 0) F[int64_t{AREA[f]} + l] = own_face_area(ix, iy, iz, f);
          if (DIST[f] > 0 && WIDTH[f] > 0) F[int64_t{DIST[f]} + l] = F[int64_t{WIDTH[f]} + l];
        }
      }
    }
  }
}

// Step 13: the face velocities start from the cell-centred components.
void face_velocities(bool restart) {
  struct Component {
    int32_t index, variable, grid, axis_face;
    bool active;
  };
  const Component comps[3] = {{1, NUC1, 3, 3, NX > 1}, {3, NVC1, 5, 1, NVC1 > 0}, {5, NWC1, 7, 5, NWC1 > 0}};
  const int32_t second[3] = {NUC2, NVC2, NWC2};
  for (int32_t c = 0; c < 3; ++c) {
    const Component& k = comps[c];
    if (k.variable <= 0 || !k.active) continue;
    const int32_t own[2] = {stored_pointer(k.variable), stored_pointer(second[c])};
    const int32_t face[2] = {stored_pointer(k.grid), stored_pointer(k.grid + 1)};
    const int32_t pair[2] = {KSUFV[k.index], KSUFV[k.index + 1]};
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t l = cell_index(ix, iy, iz);
          const int64_t s = storage_index(ix, iy, iz);
          const bool last = (k.axis_face == 3 && ix == NX) || (k.axis_face == 1 && iy == NY) ||
                            (k.axis_face == 5 && iz == NZ);
          if (c == 0 && !restart && mb_lsg6 && IURINI != 0 && own[0] > 0) {
            const float r = BFC ? CELCRN(ix, iy, iz, 2) : (KYR > 0 ? F[int64_t{KYR} + iy] : 1.0f);
            F[own[0] + s] = IURINI == -1 ? r * FIINIT[k.variable] : FIINIT[k.variable] / (r + 1.0e-10f);
          }
          for (int32_t p = 0; p < 2; ++p) {
            if (p == 1 && own[1] <= 0) continue;
            const float value = own[p] > 0 ? F[own[p] + s] : 0.0f;
            if (LWSLD(l)) {
              if (face[p] > 0) F[face[p] + s] = 0.0f;
              if (own[p] > 0) F[own[p] + s] = 0.0f;
              if (pair[p] > 0) F[int64_t{pair[p]} + l] = 0.0f;
            } else if (LWSHUT(l, k.axis_face) && !CSTATP(k.axis_face, l) && !last) {
              if (face[p] > 0) F[face[p] + s] = 0.0f;
              if (pair[p] > 0) F[int64_t{pair[p]} + l] = 0.0f;
            } else {
              if (!last && !restart && face[p] > 0) F[face[p] + s] = value;
              if (pair[p] > 0) F[int64_t{pair[p]} + l] = value;
            }
          }
        }
      }
    }
  }
}

// Step 15: the sub-face data of faces with several far cells.
void sub_face_data() {
  const int32_t axis_velocity[7] = {0, 5, 5, 3, 3, 7, 7};
  // A run that picks up the previous run's fields keeps its slots' face velocities too, where F
  // holds them (its layout is the previous run's): as the faces with one far cell keep theirs,
  // the run continues from the face velocities it converged to, not from its far cells' own.
  const bool picked_up = run_picks_up();
  for (int32_t d = 1; d <= 6; ++d) {
    if (!link_face_present[d] || run_pairs[d] == 0) continue;
    for (int32_t j = 0; j < link_entries[d]; ++j) {
      const int64_t at = int64_t{LNKPTR[d]} + 4 * j;
      const int32_t l = static_cast<int32_t>(std::lround(F[at + 1]));
      const int32_t a = static_cast<int32_t>(std::lround(F[at + 2]));
      const int32_t b = static_cast<int32_t>(std::lround(F[at + 3]));
      if (std::abs(a) == std::abs(b)) continue;
      int32_t me[3];
      IJKCEL(l, me[0], me[1], me[2]);
      int64_t position[NSUBST];
      for (int32_t s = 0; s < NSUBST; ++s) position[s] = KSUBF[s] > 0 ? LNKPOS(LSUBPT[s][d], l, d) : 0;
      int32_t m = 0;
      for_far_cells(a, b, [&](int32_t x, int32_t y, int32_t z, int32_t) {
        ++m;
        auto put = [&](int32_t s, float v) {
          if (position[s] > 0) F[position[s] + m] = v;
        };
        if (d % 2 == 0) {
          put(3, WEST_MARKER), put(4, MANY_NEIGHBOURS), put(6, WEST_MARKER), put(7, MANY_NEIGHBOURS);
          return;
        }
        const int32_t far[3] = {x, y, z};
        float ux, uy, uz;
        DIRFC2(me, d, far, ux, uy, uz);
        put(0, FCFLUX(x, y, z, d, ux, uy, uz));
        if (picked_up) return;
        const int64_t s = storage_index(x, y, z);
        const int32_t v1 = mb_vel[axis_velocity[d]], v2 = mb_vel[axis_velocity[d] + 1];
        put(3, v1 > 0 ? F[v1 + s] : 0.0f);
        put(6, v2 > 0 ? F[v2 + s] : 0.0f);
      });
    }
  }
}

}  // namespace

void DCLINK() {
  MBPRIM();
  MBGPTR();
  variable_pointers();
  store_pointers();
  if (MBON) classify_cells();
  if (mb_prps > 0) STATPR();
  if (!MBON) {
    mb_solid_present = false;
    for (int32_t iz = 1; iz <= NZ && mb_prps > 0 && !mb_solid_present; ++iz) {
      for (int32_t ix = 1; ix <= NX && !mb_solid_present; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          if (prps_at(ix, iy, iz) >= SOLPRP) {
            mb_solid_present = true;
            break;
          }
        }
      }
    }
  }
  // Fields from the restart file, or kept in F by a run that picks up the previous run's, are
  // not initial values: the face velocities and the moving frame are theirs already.
  const bool restart = fields_carried_in();
  if (MBON) {
    link_build();
    check_sliding_faces();
    if (SLIDE) {
      SLDMRK();
      SLDSET();
      // The field file keeps the moving block's velocities in the absolute frame, as the
      // initial values give them: only fields kept in F by a run that picks up are in the
      // block's frame already.
      if (!run_picks_up()) SLDSHF(-1);
    }
    face_geometry();
  }
  face_velocities(restart);
  // The Cartesian targets of CARGRD; phase 1 is the velocity of the face routines.
  const int32_t own[2][3] = {{NUC1, NVC1, NWC1}, {NUC2, NVC2, NWC2}};
  const int32_t crt[2][3] = {{NUCRT, NVCRT, NWCRT}, {NU2CR, NV2CR, NW2CR}};
  for (int32_t p = 0; p < 2; ++p) {
    for (int32_t c = 0; c < 3; ++c) {
      // On a body-fitted grid the face routines read a component's Cartesian velocity from its
      // own store: without it every neighbour's velocity would read 0 and the run would go on
      // to a wrong answer.
      const bool needed = BFC && own[p][c] > 0 && (c != 0 || NX > 1);
      if (needed && crt[p][c] <= 0) {
        const char* names[2][3] = {{"UCRT", "VCRT", "WCRT"}, {"U2CR", "V2CR", "W2CR"}};
        const char* comps[2][3] = {{"UC1", "VC1", "WC1"}, {"UC2", "VC2", "WC2"}};
        multiblock_stop({"ERROR !!! On a body-fitted grid " + std::string(names[p][c]),
                         "  has to be stored, if " + std::string(comps[p][c]) + " is stored.",
                         "  RUN terminated !!!"},
                        true);
      }
      mb_cartesian[p][c] = stored_pointer(BFC ? crt[p][c] : own[p][c]);
    }
  }
  for (int32_t c = 0; c < 3; ++c) mb_velocity_vector[c] = mb_cartesian[0][c];
  if (MBON) sub_face_data();
  const bool components = NUC1 > 0 || NVC1 > 0 || NWC1 > 0 || NUC2 > 0 || NVC2 > 0 || NWC2 > 0;
  if (BFC && components) {
    CARGRD(true);
    if (!ONEPHS) CARGRD(false);
  }
  if (XCYCLE && BFC) XCYGEO();
  if (SCHON) GRDUNI();
  mb_links_done = true;
  UNFCPT(true);
}

}  // namespace braxo
