// GXGENF and its derivative routines: the velocity derivatives and the generation function.
#include "models/turbulence/velocity_derivatives.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/cell_gradients.hpp"
#include "assembly/grid_directions.hpp"
#include "assembly/velocity_differences.hpp"
#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "control/dispatcher.hpp"
#include "finegrid/domain_tables.hpp"
#include "gbfc/generation_term.hpp"
#include "models/turbulence/model_stops.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "multiblock/generation_function.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

enum class Grid { Staggered, Collocated, BodyFitted };

struct GenerationSetup {
  DerivativeRequests r;
  Grid grid = Grid::Staggered;
  int32_t component[3][3] = {};  // [phase][c]: variable number, 0 when not available
  int32_t copy_to[10] = {};       // DUDX .. DWDZ (3c + d + 1), 0 when absent or with RSTM
  int32_t centred[3] = {};        // U1C, V1C, W1C
};
GenerationSetup setup;
const PerRun per_run{setup};

constexpr int32_t kFace[3] = {4, 2, 6};  // negative-side face of U, V, W

bool stored(int32_t n) { return n > 0 && n <= MAX_NPHI && LSTORD(n); }

int32_t stored_named(const char* name) {
  const int32_t n = IVARNM(name);
  return stored(n) ? n : 0;
}

// Work slabs of the staggered components: the cell-centred slab of U, V, W at the current
// slab, their low slabs and one shared high slab for the z-derivative in hand.
int32_t centre_slot(int32_t c) { return c == 0 ? KXYEA5 : c == 1 ? KXYEA6 : KXYEA8; }
int32_t low_slot(int32_t c) { return c == 0 ? KD4 : c == 1 ? KD5 : KD6; }
int32_t high_slot() { return KXYEA9; }

// The work slabs are the built-in library's requests: a run without it that comes here has GENK
// set at its start (a velocity stored beside a variable solved with its built-in source, KE, a
// gradient law of ENUL), not asked for, and what it lacks is the library.
void require_work_slabs() {
  for (int32_t l : {int32_t{KXYEA5}, int32_t{KXYEA6}, int32_t{KXYEA8}, int32_t{KXYEA9},
                    int32_t{KD1}, int32_t{KD2}, int32_t{KD3}, int32_t{KD4}, int32_t{KD5},
                    int32_t{KD6}}) {
    if (l > 0) continue;
    if (!USEGRX) {
      const std::string place = setting_place("LDAT", 69, "F");
      model_stop("GXGENF: the velocity derivatives of the generation term (GENK, which the start "
                 "sets where a velocity is stored beside a variable solved with its built-in "
                 "source, KE, or a gradient law of ENUL) are worked out in slabs that the "
                 "built-in library lays out. Set USEGRX T:",
                 place.empty() ? std::string_view() : std::string_view(place).substr(1));
    }
    model_stop("GXGENF: the work slabs of the velocity derivatives are not laid out",
               "ask for them with GENK or a DUDX..DWDZ switch");
  }
}

int32_t location_of(int32_t phase, int32_t c) {
  const int32_t n = setup.component[phase][c];
  return n != 0 ? L0F(n) : 0;
}

void zero(int32_t out) { std::fill(F + out + 1, F + out + NXNYST + 1, 0.0f); }

// The polar additions: + V/r for dU/dx, - U/r for dU/dy, solid cells left alone.
void polar_term(int32_t phase, int32_t iz, int32_t out, int32_t c, float sign) {
  if (!setup.r.polar) return;
  const float* v = nullptr;
  if (setup.grid == Grid::Staggered) {
    v = F + centre_slot(c);
  } else {
    const int32_t l = location_of(phase, c);
    if (l == 0) return;
    v = F + l;
  }
  float* y = F + out;
  if (setup.grid == Grid::BodyFitted && NX == 1) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const float x = CELCRN(1, iy, iz, 1), yy = CELCRN(1, iy, iz, 2);
      const float r = std::sqrt(x * x + yy * yy) + RINNER;
      y[iy] += sign * v[iy] / (r + TINY);
    }
    return;
  }
  const float* r = F + KXYR;
  for (int32_t i = 1; i <= NXNYST; ++i)
    if (!LZSLD(i)) y[i] += sign * v[i] / (r[i] + TINY);
}

// The body-fitted derivative along Cartesian direction d of component c: the component's
// three grid-direction differences times the inverse metric of the cell.
void body_fitted(int32_t c, int32_t d, int32_t iz, int32_t out) {
  const auto& m = L0MTRC[IDMN];
  const int64_t slab = int64_t{iz - 1} * NXNYST;
  float* y = F + out;
  for (int32_t i = 1; i <= NXNYST; ++i) y[i] = 0.0f;
  for (int32_t g = 1; g <= 3; ++g) {
    const int32_t diff = derivative_difference[3 * c + g];
    if (diff <= 0 || m[d + 1][g] <= 0) continue;
    for (int32_t i = 1; i <= NXNYST; ++i) y[i] += F[int64_t{diff} + i] * F[m[d + 1][g] + slab + i];
  }
}

// The x or y derivative of component c on any grid (the cell-centred slot on a staggered one).
void plain_gradient(int32_t phase, int32_t c, int32_t d, int32_t iz, int32_t out) {
  if (setup.grid == Grid::BodyFitted) return body_fitted(c, d, iz, out);
  const int32_t in = setup.grid == Grid::Staggered ? centre_slot(c) : location_of(phase, c);
  if (in == 0) return zero(out);
  if (d == 0) GRADX(in, out, iz, false);
  else if (d == 1) GRADY(in, out, iz, false);
  else GRADZ(in, out, iz, false);
}

// dC/dz on a staggered grid from the cell-centred slabs iz-1, iz, iz+1, each made for this
// call.
void staggered_z(int32_t phase, int32_t c, int32_t iz, int32_t out) {
  const int32_t cur = centre_slot(c), low = low_slot(c), high = high_slot();
  if (iz > 1) GXVCEN(kFace[c], low, phase, iz - 1, 0);
  else std::copy(F + cur + 1, F + cur + NXNYST + 1, F + low + 1);
  if (iz < NZ) GXVCEN(kFace[c], high, phase, iz + 1, 1);
  else std::copy(F + cur + 1, F + cur + NXNYST + 1, F + high + 1);
  GRDROT(low, cur, high, out, iz);
}

void z_derivative(int32_t phase, int32_t c, int32_t iz, int32_t out) {
  if (setup.grid == Grid::Staggered) return staggered_z(phase, c, iz, out);
  plain_gradient(phase, c, 2, iz, out);
}

// The face difference of a staggered component across the cell along its own direction.
void face_difference(int32_t phase, int32_t c, int32_t iz, int32_t out) {
  const int32_t l = location_of(phase, c);
  if (l == 0) return zero(out);
  const int32_t p = c == 0 ? 3 : c == 1 ? 1 : 5;
  GRDNBR(p, p + 1, l, out, iz);
}

void diagonal(int32_t phase, int32_t c, int32_t iz, int32_t out, bool diag) {
  if (setup.grid != Grid::Staggered) {
    if (c == 2) z_derivative(phase, c, iz, out);
    else plain_gradient(phase, c, c, iz, out);
    return;
  }
  if (!diag) return face_difference(phase, c, iz, out);
  if (c == 2) z_derivative(phase, c, iz, out);
  else plain_gradient(phase, c, c, iz, out);
}

int32_t phase_index(int32_t iphase) { return iphase == 2 ? 2 : 1; }

// Cell-centred slots of the staggered components for the current slab, and their copies.
void centre_components(int32_t phase, int32_t iz) {
  for (int32_t c = 0; c < 3; ++c) {
    if (setup.component[phase][c] == 0) continue;
    GXVCEN(kFace[c], centre_slot(c), phase, iz, 0);
    const int32_t copy = setup.centred[c];
    if (copy != 0) {
      const int32_t l = L0F(copy);
      std::copy(F + centre_slot(c) + 1, F + centre_slot(c) + NXNYST + 1, F + l + 1);
    }
  }
}

// Derivative k to its stored variable, or with RSTM to the Reynolds-stress model's field of it
// (the model's slab store, or the stored variable of its name).
void copy_out(int32_t k, int32_t from) {
  if (RSTM) {
    const int32_t l = reynolds_stress_gradient_location(k);
    if (l != 0) std::copy(F + from + 1, F + from + NXNYST + 1, F + l + 1);
    return;
  }
  const int32_t n = setup.copy_to[k];
  if (n == 0) return;
  std::copy(F + from + 1, F + from + NXNYST + 1, F + L0F(n) + 1);
}

bool req(int32_t c, int32_t d) { return setup.r.request[c][d]; }

void set_up() {
  GenerationSetup s;
  s.r.diagonal = LSG[53];
  s.r.polar = !CARTES;
  if (BFC && NX == 1) s.r.polar = GXWEDG(s.r.polar);
  if (CCM || CCV) {
    s.grid = Grid::Collocated;
    const char* names[2][3] = {{"UC1", "VC1", "WC1"}, {"UC2", "VC2", "WC2"}};
    for (int32_t p = 1; p <= 2; ++p)
      for (int32_t c = 0; c < 3; ++c) s.component[p][c] = stored_named(names[p - 1][c]);
  } else if (BFC) {
    s.grid = Grid::BodyFitted;
    const char* names[2][3] = {{"UCRT", "VCRT", "WCRT"}, {"U2CR", "V2CR", "W2CR"}};
    for (int32_t p = 1; p <= 2; ++p)
      for (int32_t c = 0; c < 3; ++c) s.component[p][c] = stored_named(names[p - 1][c]);
    if (KZXCY > 0) FACVEL(1, 1, 0, 0, 0);
    clear_derivative_requests();
    for (int32_t p = 1; p <= 2; ++p)
      for (int32_t c = 0; c < 3; ++c)
        if (s.component[p][c] != 0) derivative_velocity[p][c + 1] = L0WF(s.component[p][c]);
    const int32_t work[10] = {0, KD4, KD5, KD6, KD7, KD8, KD9, KD10, KD11, KDSTAG};
    for (int32_t k = 1; k <= 9; ++k) derivative_difference[k] = work[k];
  } else {
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t n1 = stdvar::U1 + 2 * c;
      if (!stored(n1)) continue;
      s.component[1][c] = n1;
      if (stored(n1 + 1)) s.component[2][c] = n1 + 1;
    }
    const char* names[3] = {"U1C", "V1C", "W1C"};
    for (int32_t c = 0; c < 3; ++c) s.centred[c] = stored_named(names[c]);
  }
  const bool active[3] = {NX > 1, NY > 1, NZ > 1 && !PARAB};
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t d = 0; d < 3; ++d) {
      const bool asked = LSG[71 + 3 * c + d] || GENK || RSTM;
      bool on = asked && s.component[1][c] != 0 && active[d];
      if (PARAB) on = on && c == 2 && d < 2;
      s.r.request[c][d] = on;
    }
  }
  if (s.r.polar && s.component[1][1] != 0 && !PARAB) s.r.request[0][0] = true;
  if (!RSTM) {
    for (int32_t k = 1; k <= 9; ++k) {
      const int32_t n = gradient_field_numbers[k];
      s.copy_to[k] = stored(n) ? n : 0;
    }
  }
  setup = s;
}

}  // namespace

const DerivativeRequests& derivative_requests() { return setup.r; }

void GXGRUX(int32_t iphase, int32_t iz, int32_t out, bool diag) {
  const int32_t p = phase_index(iphase);
  if (setup.grid == Grid::Staggered && NX == 1) zero(out);
  else diagonal(p, 0, iz, out, diag);
  polar_term(p, iz, out, 1, 1.0f);
}
void GXGRUY(int32_t iphase, int32_t iz, int32_t out) {
  const int32_t p = phase_index(iphase);
  plain_gradient(p, 0, 1, iz, out);
  polar_term(p, iz, out, 0, -1.0f);
}
void GXGRUZ(int32_t iphase, int32_t iz, int32_t out) { z_derivative(phase_index(iphase), 0, iz, out); }
void GXGRVX(int32_t iphase, int32_t iz, int32_t out) {
  plain_gradient(phase_index(iphase), 1, 0, iz, out);
}
void GXGRVY(int32_t iphase, int32_t iz, int32_t out, bool diag) {
  diagonal(phase_index(iphase), 1, iz, out, diag);
}
void GXGRVZ(int32_t iphase, int32_t iz, int32_t out) { z_derivative(phase_index(iphase), 1, iz, out); }
void GXGRWX(int32_t iphase, int32_t iz, int32_t out) {
  plain_gradient(phase_index(iphase), 2, 0, iz, out);
}
void GXGRWY(int32_t iphase, int32_t iz, int32_t out) {
  plain_gradient(phase_index(iphase), 2, 1, iz, out);
}
void GXGRWZ(int32_t iphase, int32_t iz, int32_t out, bool diag) {
  diagonal(phase_index(iphase), 2, iz, out, diag);
}

void GXGNDG(int32_t lgen, float w1, int32_t a, float w2, int32_t b, float w3, int32_t c) {
  float* g = F + lgen;
  const float *pa = F + a, *pb = F + b, *pc = F + c;
  for (int32_t i = 1; i <= NXNYST; ++i)
    g[i] = 2.0f * (w1 * pa[i] * pa[i] + w2 * pb[i] * pb[i] + w3 * pc[i] * pc[i]);
}

void GXGNCR(int32_t lgen, float w1, int32_t a, float w2, int32_t b) {
  float* g = F + lgen;
  const float *pa = F + a, *pb = F + b;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const float s = w1 * pa[i] + w2 * pb[i];
    g[i] += s * s;
  }
}

void GXVCEN(int32_t k, int32_t slot, int32_t iphase, int32_t izs, int32_t /*ishift*/) {
  const int32_t c = k == 4 ? 0 : k == 2 ? 1 : 2;
  float* out = F + slot;
  const int32_t n = setup.component[phase_index(iphase)][c];
  if (n == 0) return zero(slot);
  const float* v = F + L0F(LNEGZ(n, izs));
  const float* below = c == 2 && izs > 1 ? F + L0F(LNEGZ(n, izs - 1)) : nullptr;
  const int32_t opposite = k - 1;
  const bool cyclic = c == 0 && XCYCLE;
  const int64_t base = int64_t{izs - 1} * NXNY;
  // One read of each flag word: solid, and each face shut by its face bit or its blocked side.
  const uint32_t solid = SOLID_BITS;
  const uint32_t k_shut = face_shut_bits(k);
  const uint32_t opposite_shut = face_shut_bits(opposite);
  const int64_t flags = int64_t{L0FACE} + base;
  const bool one_slab_w = c == 2 && NZ == 1 && !PARAB;
  auto cell = [&](int32_t ix, int32_t iy) {
    const int32_t i = (ix - 1) * NY + iy;
    const uint32_t w = static_cast<uint32_t>(word_int(flags + i));
    if (w & solid) {
      out[i] = 0.0f;
      return;
    }
    // The neighbour on the component's negative side; none beyond the grid.
    float neighbour = 0.0f;
    bool k_open = (w & k_shut) == 0;
    if (c == 0) {
      if (ix > 1) neighbour = v[i - NY];
      else if (cyclic) neighbour = v[i + (NX - 1) * NY];
      else k_open = false;
    } else if (c == 1) {
      if (iy > 1) neighbour = v[i - 1];
      else k_open = false;
    } else {
      if (below) neighbour = below[i];
      else k_open = false;
    }
    const bool opposite_open = (w & opposite_shut) == 0;
    if (one_slab_w) {
      // A steady run of one slab along z (a fully developed flow): both z sides are the
      // domain's ends, and the W1 solved at the high face is the velocity of the cell.
      out[i] = v[i];
      return;
    }
    if (k_open && opposite_open) out[i] = 0.5f * (v[i] + neighbour);
    else if (opposite_open) out[i] = v[i];
    else if (k_open) out[i] = neighbour;
    else out[i] = 0.0f;
  };
  // The cells with a neighbour on the negative side take the mean of the two faces in one plain
  // loop (`step` back to the neighbour, or the slab below); then the cells without one, and those
  // whose flag word marks them solid or shuts a face, are done cell by cell.
  const uint32_t careful = solid | k_shut | opposite_shut;
  auto open_run = [&](const float* nb, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) out[i] = 0.5f * (v[i] + nb[i]);
  };
  auto flagged = [&](int32_t first, int32_t last) {
    if (flag_union(flags, first, last, careful) == 0) return;
    for (int32_t i = first; i <= last; ++i)
      if (static_cast<uint32_t>(word_int(flags + i)) & careful)
        cell((i - 1) / NY + 1, (i - 1) % NY + 1);
  };
  // SLOT is a work slab apart from the component's stores, so the order of the cells is free.
  if (c == 0) {
    open_run(v - NY, NY + 1, NXNY);
    for (int32_t iy = 1; iy <= NY; ++iy) cell(1, iy);
    flagged(NY + 1, NXNY);
  } else if (c == 1) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      const int32_t first = (ix - 1) * NY;
      open_run(v - 1, first + 2, first + NY);
      cell(ix, 1);
      flagged(first + 2, first + NY);
    }
  } else if (below) {
    open_run(below, 1, NXNY);
    flagged(1, NXNY);
  } else {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) cell(ix, iy);
  }
}

bool GXWEDG(bool /*polar*/) {
  if (NY < 3) return false;
  bool wedge = true;
  auto mean = [](int32_t iy, int32_t iz) {
    CELVEC(1, iy, iz);
    const int32_t pairs[4][2] = {{4, 1}, {2, 3}, {5, 8}, {6, 7}};
    float sum = 0.0f;
    for (const auto& p : pairs) {
      const float xa = CELCOR[p[0]], xb = CELCOR[p[1]];
      const float ya = CELCOR[8 + p[0]], yb = CELCOR[8 + p[1]];
      sum += std::fabs(2.0f * (xa - xb) / (ya + yb + TINY));
    }
    return sum / 4.0f;
  };
  for (int32_t iz = 1; iz <= NZ && wedge; ++iz) {
    const float a = mean(2, iz), b = mean(NY, iz);
    wedge = std::fabs(a - b) < 0.01f * b;
  }
  return wedge;
}

void GXGENF(int32_t iphase, int32_t lgen) {
  NAMSUB = "GXGENF";
  if (IGR == GROUP_START) {
    set_up();
    NAMSUB = "gxgenf";
    return;
  }
  const int32_t phase = phase_index(iphase);
  const int32_t gen_variable = phase == 1 ? GEN1 : GEN2;
  // The generation made in the flow passes serves the later passes of the sweep. With embedded
  // grids the generation slab is one for all the domains, and the last domain's would be read in
  // the main grid's pass: every domain pass makes its own.
  if (stored(gen_variable) && NUMDMN == 1 &&
      !(INDVAR <= stdvar::R2 || (ILTLS > 0 && INDVAR == ILTLS))) {
    NAMSUB = "gxgenf";
    return;
  }
  const int32_t lg = lgen != 0 ? L0F(lgen) : 0;
  if (GCV) {
    BFGENB(lg);
  } else if (CCM && NUMBLK > 0) {
    UNGENB(iphase - 1, lg);
  } else {
    const int32_t iz = IZSTEP;
    if (MOVBFC) GRDSET(iz);
    const bool any = [] {
      for (const auto& c : setup.r.request)
        for (bool b : c)
          if (b) return true;
      return false;
    }();
    if (any) require_work_slabs();
    if (any && setup.grid == Grid::Staggered) centre_components(phase, iz);
    if (any && setup.grid == Grid::BodyFitted) GRDGEO(phase, iz);
    if (lg != 0) std::fill(F + lg + 1, F + lg + NXNYST + 1, 0.0f);
    const bool diag = setup.r.diagonal;
    if (req(0, 0) || req(1, 1) || req(2, 2)) {
      float w[3] = {};
      const int32_t out[3] = {KD1, KD2, KD3};
      for (int32_t c = 0; c < 3; ++c) {
        if (!req(c, c)) {
          zero(out[c]);
          continue;
        }
        w[c] = 1.0f;
        if (c == 0) GXGRUX(iphase, iz, out[0], diag);
        if (c == 1) GXGRVY(iphase, iz, out[1], diag);
        if (c == 2) GXGRWZ(iphase, iz, out[2], diag);
      }
      if (lg != 0) GXGNDG(lg, w[0], KD1, w[1], KD2, w[2], KD3);
      if (req(0, 0)) copy_out(1, KD1);
      if (req(1, 1)) copy_out(5, KD2);
      if (req(2, 2)) copy_out(9, KD3);
    }
    // The cross groups: (dU/dy, dV/dx), (dU/dz, dW/dx), (dW/dy, dV/dz).
    struct Pair {
      int32_t c1, d1, c2, d2;
    };
    for (const Pair& p : {Pair{0, 1, 1, 0}, Pair{0, 2, 2, 0}, Pair{2, 1, 1, 2}}) {
      if (!req(p.c1, p.d1) && !req(p.c2, p.d2)) continue;
      float w[2] = {};
      const Pair* pp = &p;
      const int32_t cs[2] = {pp->c1, pp->c2}, ds[2] = {pp->d1, pp->d2};
      const int32_t out[2] = {KD1, KD2};
      for (int32_t k = 0; k < 2; ++k) {
        const int32_t c = cs[k], d = ds[k];
        if (!req(c, d)) {
          zero(out[k]);
          continue;
        }
        w[k] = 1.0f;
        if (c == 0 && d == 1) GXGRUY(iphase, iz, out[k]);
        if (c == 1 && d == 0) GXGRVX(iphase, iz, out[k]);
        if (c == 0 && d == 2) GXGRUZ(iphase, iz, out[k]);
        if (c == 2 && d == 0) GXGRWX(iphase, iz, out[k]);
        if (c == 2 && d == 1) GXGRWY(iphase, iz, out[k]);
        if (c == 1 && d == 2) GXGRVZ(iphase, iz, out[k]);
        copy_out(3 * c + d + 1, out[k]);
      }
      if (lg != 0) GXGNCR(lg, w[0], KD1, w[1], KD2);
    }
  }
  NAMSUB = "gxgenf";
}

}  // namespace braxo
