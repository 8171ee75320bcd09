// CCVGR: the driver of the Cartesian-velocity option, with the cross-diffusion source of SCCDIF
// patches and the correction of the Cartesian components from the face velocities.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/sweep_verdicts.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "control/storage_requests.hpp"
#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/cartesian_velocity_adjustment.hpp"
#include "gbfc/cartesian_velocity_diffusion_sums.hpp"
#include "gbfc/cartesian_velocity_interpolation.hpp"
#include "gbfc/cartesian_velocity_pressure_source.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/cross_diffusion_gradients.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

constexpr int32_t DEBUG_UNIT = 14;  // the step-11 corrections, while it is open

bool begins(std::string_view name, std::string_view prefix) {
  return name.substr(0, prefix.size()) == prefix;
}
int32_t patch_count() { return std::clamp<int32_t>(NUMPAT, 0, MAX_NPNAM); }

// Step 3.4: a slot of "DUMM" for every variable with a TLPX value on an SCCDIF patch (the later
// patch wins), then the store. A variable above 50 cannot carry the source across slabs: stop.
void sccdif_slots() {
  CcvWords& w = ccv;
  w.sccdif_slot.fill(0);
  int32_t count = 0;
  for (int32_t ip = 1; ip <= patch_count(); ++ip) {
    const std::string_view name = NAMPAT[ip].view();
    if (!begins(name, "SCCDIF")) continue;
    for (int32_t k = 1; k <= NPHI && k <= MAX_NPHI; ++k) {
      float coef = 0.0f, val = 0.0f;
      GETCVN(name, k, coef, val);
      if (!ISTLPX(val)) continue;
      if (k > CCV_MAX_SLOT_VARIABLE) {
        gbfs_stop({"CCVGR: patch " + std::string(NAMPAT[ip].trimmed()) +
                       " gives a cross-diffusion value",
                   "for variable " + std::to_string(k) + " (" + std::string(NAME[k].trimmed()) +
                       "); in three dimensions only variables",
                   "1 to 50 can carry it."});
      }
      w.sccdif_slot[static_cast<size_t>(k)] = ++count;
    }
  }
  int32_t l0 = 0;
  GXMAKE(l0, count * NX * NY, "DUMM");
  w.store.DUMM = l0;
  if (l0 > 0) std::fill(&F[l0 + 1], &F[l0 + 1] + count * NX * NY, 0.0f);
}

// (1,3): the per-run words, the shape flags, the SCCDIF slots and the stores.
void set_up() {
  ccv = CcvWords{};
  CcvWords& w = ccv;
  // Body-fitted grids take their face velocities from BCFCVL: no end-of-slab correction and no
  // non-orthogonal terms of the staggered assembly.
  if (BFC) {
    LSG[1] = false;
    NONORT = false;
  }
  w.active = {NX > 1, NY > 1, NZ > 1};
  w.GSHAPE = {NX > 1 && NY > 1 && NZ > 1, NZ == 1 && NX > 1 && NY > 1,
             NY == 1 && NX > 1 && NZ > 1, NX == 1 && NY > 1 && NZ > 1};
  if (NZ > 1) sccdif_slots();
  PRELMN(static_cast<bool>(LSG[1]), w.store.ADJw);
}

// Step 10: the net outflow of the cross-diffusion face fluxes of the current variable.
void cross_diffusion_source() {
  const CcvWords& w = ccv;
  const CcvStores& s = w.store;
  const int32_t iz = IZSTEP, n = INDVAR, nxny = NX * NY;
  const int32_t off = w.slab_offset;
  auto slab = [&](int32_t l0, int32_t k = 0) { return l0 > 0 ? l0 + off + k * nxny : 0; };
  const int32_t ures = slab(s.derivative[CCV_X]), vres = slab(s.derivative[CCV_Y]),
                wres = slab(s.derivative[CCV_Z]);
  const bool x = w.active[CCV_X], y = w.active[CCV_Y], z = w.active[CCV_Z];

  // Cell diffusivity of the current slab, used for the neighbour slabs too.
  static std::vector<float> gamma;
  gamma.assign(static_cast<size_t>(nxny) + 1, 0.0f);
  const bool rho_field = DEN1 > 0 && LSTORD(DEN1), nu_field = VISL > 0 && LSTORD(VISL);
  const float* rho = rho_field ? F + L0F(DEN1) : nullptr;
  const float* nu = nu_field ? F + L0F(VISL) : nullptr;
  const float prandtl = n >= 1 && n <= MAX_NPHI ? PRNDTL[n] : 1.0f;
  for (int32_t c = 1; c <= nxny; ++c)
    gamma[static_cast<size_t>(c)] = (rho ? rho[c] : RHO1) * (nu ? nu[c] : ENUL) / prandtl;
  auto g = [&](int32_t c) { return gamma[static_cast<size_t>(c)]; };
  auto phi = [&](int32_t k) { return F + L0WFZ(n, k); };
  static std::vector<float> b1, b2, b3;
  auto ratio = [](float d, float dist) { return dist != 0.0f ? d / dist : 0.0f; };

  if (y) {
    for (int32_t k = iz; k <= std::min(iz + 1, NZ); ++k) {
      const float* p = phi(k);
      const float* dist = item_cells(DYGPN, k, b1);
      float* to = F + vres + (k - iz) * nxny;
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy < NY; ++iy) {
          const int32_t c = (ix - 1) * NY + iy;
          to[c] = ratio((p[c + 1] - p[c]) * g(c), dist ? dist[c] : 0.0f);
        }
    }
  }
  if (x) {
    for (int32_t k = iz; k <= std::min(iz + 1, NZ); ++k) {
      const float* p = phi(k);
      const float* dist = item_cells(DXGPE, k, b2);
      float* to = F + ures + (k - iz) * nxny;
      for (int32_t c = 1; c <= (NX - 1) * NY; ++c)
        to[c] = ratio((p[c + NY] - p[c]) * g(c), dist ? dist[c] : 0.0f);
    }
  }
  if (z && iz != NZ) {
    // The lines from slab k to k+1, for k = IZ-1 (when it exists) .. IZ+1 (below the top).
    for (int32_t k = std::max(iz - 1, 1); k <= std::min(iz + 1, NZ - 1); ++k) {
      const float* lo = phi(k);
      const float* hi = phi(k + 1);
      const float* dist = item_cells(DZGPH, k, b3);
      float* to = F + wres + (k - iz) * nxny;
      for (int32_t c = 1; c <= nxny; ++c)
        to[c] = ratio((hi[c] - lo[c]) * g(c), dist ? dist[c] : 0.0f);
    }
  }

  // The derivative stores at the neighbours each octant reads (element c gives cell Q of P).
  auto at = [](int32_t l0, int32_t shift) { return l0 > 0 ? l0 + shift : 0; };
  const int32_t N = 1, E = NY, H = nxny;
  if (y) {
    const int32_t d[9] = {vres, wres, ures, at(wres, -H), at(ures, -E),
                          at(wres, N), at(ures, N), at(wres, -H + N), at(ures, -E + N)};
    OCTGRD(d, 1, iz);
  }
  if (x) {
    const int32_t d[9] = {ures, wres, vres, at(wres, -H), at(vres, -N),
                          at(wres, E), at(vres, E), at(wres, -H + E), at(vres, -N + E)};
    OCTGRD(d, 3, iz);
  }
  if (z && iz != NZ) {
    const int32_t d[9] = {wres, vres, ures, at(vres, -N), at(ures, -E),
                          at(vres, H), at(ures, H), at(vres, -N + H), at(ures, -E + H)};
    OCTGRD(d, 5, iz);
  }

  // The high-face sums carried from the previous slab: this variable's slot of "DUMM".
  const size_t slot = n >= 1 && n <= CCV_MAX_SLOT_VARIABLE ? static_cast<size_t>(w.sccdif_slot[static_cast<size_t>(n)]) : 0;
  float* carry = z && slot > 0 && s.DUMM > 0 ? F + s.DUMM + (slot - 1) * nxny : nullptr;
  auto la = [&](int32_t f, int32_t i) -> const float* {
    return s.face_product[f][i] > 0 ? F + s.face_product[f][i] : nullptr;
  };
  // Face f's flux at c: its own product plus those of the other active directions.
  const float* face[3][3];
  for (int32_t f = 0; f < 3; ++f)
    for (int32_t i = 0; i < 3; ++i) face[f][i] = la(f, i);
  auto flux = [&](int32_t f, int32_t c) {
    float sum = 0.0f;
    for (const int32_t i : {f, (f + 1) % 3, (f + 2) % 3})
      if (w.active[i] && face[f][i]) sum += face[f][i][c];
    return sum;
  };
  float* val = F + L0F(VAL);
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t c = (ix - 1) * NY + iy;
      float sum = 0.0f;
      if (y && iy < NY) sum += flux(CCV_Y, c);
      if (y && iy > 1) sum -= flux(CCV_Y, c - 1);
      if (x && ix < NX) sum += flux(CCV_X, c);
      if (x && ix > 1) sum -= flux(CCV_X, c - NY);
      if (z && iz > 1 && carry) sum -= carry[c];
      if (z && iz < NZ) {
        const float h = flux(CCV_Z, c);
        if (carry) carry[c] = h;
        sum += h;
      }
      val[c] = sum;
    }
}

// Step 11: the Cartesian components moved by the mean difference between the solved face
// velocities and those momentum interpolation gives from the current pressure.
void correct_components() {
  const CcvWords& w = ccv;
  const char* text[3] = {"du,x,y,z=", "dv,x,y,z=", "dw,x,y,z="};
  const int32_t face_variable[3] = {stdvar::U1, stdvar::V1, stdvar::W1};
  const int32_t iz = IZSTEP;
  const bool report = LSG[2] && recio::unit_is_open(DEBUG_UNIT);
  for (int32_t j = 0; j < 3; ++j) {
    const int32_t fv = face_variable[j];
    if (!LSOLVD(fv)) continue;
    if (BFC) BFADJV(fv);
    else CADJVL(fv);
    const int32_t cart = w.velocity[j];
    const int32_t su_l0 = w.store.component[j].SU;
    if (cart <= 0 || !LSTORD(cart) || su_l0 <= 0) continue;
    const float* u = F + L0F(fv);
    const float* su = F + su_l0;
    float* uc = F + L0F(cart);
    const float* u_low = j == CCV_Z && iz >= 2 ? F - LNEGL(fv) : nullptr;
    float* adj = w.store.ADJw > 0 ? F + w.store.ADJw : nullptr;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        float a = 0.0f, b = 0.0f;
        if (j == CCV_X) {
          if (ix >= 2) a = u[c - NY] - su[c - NY];
          if (ix < NX) b = u[c] - su[c];
        } else if (j == CCV_Y) {
          if (iy >= 2) a = u[c - 1] - su[c - 1];
          if (iy < NY) b = u[c] - su[c];
        } else {
          if (u_low && adj) a = u_low[c] - adj[c];
          if (iz < NZ) {
            b = u[c] - su[c];
            if (adj) adj[c] = su[c];
          }
        }
        const float d = 0.5f * (a + b);
        uc[c] += d;
        if (report) recio::write_list(DEBUG_UNIT, {text[j], d, ix, iy, iz});
      }
  }
}

}  // namespace

void CCVGR() {
  NAMSUB = "CCVGR";
  if (FLAG) BANNER(1, "CCVGR", 0);
  const int32_t group = IGR, section = ISC;
  const std::string_view patch = CURPAT.view();
  if (group == GROUP_START && section == START_STORAGE) {
    for (int32_t ip = 1; ip <= patch_count(); ++ip)
      if (begins(NAMPAT[ip].view(), "SCCDIF")) ccv_sccdif_patches = true;
  } else if (group == GROUP_START && section == START_AFTER_ECHO) {
    GEOPRM();
  } else if (group == GROUP_START && section == START_SECOND_STORAGE) {
    set_up();
  } else if (group == GROUP_TERMS && section == TERMS_DIFFUSION) {
    DIFUSN();
  } else if (group == GROUP_SOURCES && section == source_value_section(9)) {
    if (begins(patch, "DPDC")) {
      SORCMP();
      if (!BFC) {
        PRSDIF();
      } else {
        BPRSDF();
      }
    }
  } else if (group == GROUP_SOURCES && section == source_value_section(10)) {
    if (begins(patch, "SCCDIF")) cross_diffusion_source();
  } else if (group == GROUP_STAGES && section == STAGE_AFTER_COEFFICIENTS) {
    ccv.slab_offset = (IZSTEP - 1) * NX * NY;
  } else if (group == GROUP_STAGES && section == STAGE_AFTER_CORRECTIONS) {
    const int32_t n = INDVAR;
    const auto& v = ccv.velocity;
    if (n > 0 && (n == v[CCV_Z] || n == v[CCV_X] || n == v[CCV_Y])) {
      INTERM();
    } else if (n == stdvar::W1 || n == stdvar::U1 || n == stdvar::V1) {
      // The face velocity is rebuilt from the Cartesian components' equations, which the sweep
      // test judges: the residual of its own slab equation, whose solution this replaces, is
      // no measure of anything.
      note_derived_variable(n);
      if (!BFC) {
        CLFCVL();
      } else {
        BCFCVL();
      }
    }
  } else if (group == GROUP_STAGES && section == STAGE_SLAB_ITERATION) {
    if (LSG[1] && ISWEEP > 1) correct_components();
  }
  NAMSUB = "ccvgr";
  if (FLAG) BANNER(2, "ccvgr", 0);
}

}  // namespace braxo
