// The electric potential of the electrolytic-cell module: the conductivities of the materials
// (CONDCT), the anode potential (POTENT), the exchange coefficient and face coefficients of EPOT,
// its boundary patches and the current densities on the cell faces.
#include <algorithm>
#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "apps/electrolytic_cell.hpp"
#include "apps/electrolytic_faces.hpp"
#include "assembly/assembly_words.hpp"
#include "control/run_pickup.hpp"
#include "control/storage_requests.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/messages/messages.hpp"
#include "platform/recio/recio.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

using patch_models::cell;
using patch_models::over_range;
using namespace electrolytic;

constexpr int32_t BATH = 52, ANODE = 100;

bool debug_print(bool requested) { return requested && electrolytic_cell().debug_window; }

// The run goes on from fields an earlier run left (PICKUP, the field file, or the potential read
// from it): the face conductivities are not carried with them, but follow from them.
bool continues_fields() {
  return fields_carried_in() || FIINIT[electrolytic_cell().epot] == READFI;
}

// The conductivities of the slab's cells must be positive: the face conductivity is their
// harmonic mean.
void require_conductivities(const float* cond, const float* material, int32_t iz) {
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t c = cell(ix, iy);
      if (cond[c] > 0.0f && std::isfinite(cond[c])) continue;
      cell_stop("TRMOGR: material " + std::to_string(std::lround(material[c])) + " of cell (" +
                    std::to_string(ix) + ", " + std::to_string(iy) + ", " + std::to_string(iz) +
                    ") has no positive conductivity",
                "give materials 51, 52, 100, 198, 199 positive conductivities (RG(4), RG(5), "
                "RG(6), RG(21), RG(24)) and use no other material");
    }
  }
}

// The face rule of a bath/anode junction: the conductance in series with the junction's drop
// RG(30) at the current density j of the face. The magnitudes keep the rule's meaning when j and
// RG(30) differ in sign.
float junction(float s, float j, float width) {
  const float aj = std::fabs(j), ar = std::fabs(RG[30]);
  return width * s * aj / (ar * s + aj * width);
}

void induced_debug(const char* label, int32_t v) {
  if (LG[1]) PRN(label, v);
}

}  // namespace

void CONDCT(int32_t L0C, int32_t L0M, int32_t L0M2) {
  NAMSUB = "CONDCT";
  const float* m = F + L0M;
  const float* m2 = F + L0M2;
  float* c = F + L0C;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      if (is_material(m[i], 51)) c[i] = RG[4];
      else if (is_material(m[i], 100)) c[i] = RG[6];
      else if (is_material(m[i], 198)) c[i] = RG[21];
      else if (is_material(m[i], 199)) c[i] = RG[24];
      else if (is_material(m[i], BATH)) {
        c[i] = RG[5];
        const bool touches = is_material(m2[i], ANODE) || (ix > 1 && is_material(m[i - NY], ANODE)) ||
                             (ix < NX && is_material(m[i + NY], ANODE)) ||
                             (iy > 1 && is_material(m[i - 1], ANODE)) ||
                             (iy < NY && is_material(m[i + 1], ANODE));
        if (RG[29] != 0.0f && touches) c[i] *= RG[29];
      }
    }
  }
}

void POTENT(float* ARR, int32_t LDIM, int32_t /*LDIM2*/) {
  NAMSUB = "POTENT";
  const float* rho = F + L0F(DEN1);
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy)
      ARR[int64_t{ix - 1} * LDIM + iy - 1] = rho[cell(ix, iy)] == RG[3] ? RG[22] : 0.0f;
}

namespace electrolytic {

void exchange_coefficient() {
  ElectrolyticCell& e = electrolytic_cell();
  if (INDVAR != e.epot || PRNDTL[e.epot] != -TLPX) return;
  const int32_t prps = L0F(IPRPS);
  const int32_t above = IZSTEP < NZ ? L0F(LNEGZ(IPRPS, IZSTEP + 1)) : prps;
  // A material the module does not know keeps the coefficient the run gave it.
  const int32_t kd1 = KD1;
  over_range([&](int64_t c) { F[e.cond + c] = F[kd1 + c]; });
  CONDCT(e.cond, prps, above);
  over_range([&](int64_t c) { F[kd1 + c] = F[e.cond + c]; });
}

void face_coefficients() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t nxny = NX * NY;
  if (INDVAR == e.epot && e.epot > 0) {
    // The face conductivities are first computed in the third sweep: until then the slab keeps
    // the assembly's coefficients rather than links of 0, which would leave the potential
    // without an equation. A steady run that goes on from carried fields has them from its
    // first sweep, which continues the last of the run before it.
    const bool continued = STEADY && continues_fields();
    if ((ISWEEP < 2 && !continued) || !e.faces_computed[std::min(IZSTEP, NZM)]) return;
    const int64_t o = int64_t{IZSTEP - 1} * nxny;
    auto open = [](int64_t slab_index) {
      return !LWVAC(static_cast<int32_t>(slab_index)) && !LWPOR(static_cast<int32_t>(slab_index));
    };
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t i = cell(ix, iy);
        if (NDIREC == 1) {
          const bool ok = open(o + i) && (iy == NY || open(o + i + 1));
          F[KAN + i] = ok ? F[e.condn + o + i] * F[KXYAN + i] / F[KXYDYG + i] : 0.0f;
        } else if (NDIREC == 3) {
          const bool ok = open(o + i) && (ix == NX || open(o + i + NY));
          F[KAE + i] = ok ? F[e.conde + o + i] * F[KXYAE + i] / F[KXYDXG + i] : 0.0f;
        } else {
          const bool ok = open(o + i) && (IZSTEP == NZ || open(o + nxny + i));
          F[KD11 + i] = ok ? F[e.condh + o + i] * F[KXYAH + i] / F[KXYDZG + i] : 0.0f;
        }
      }
    }
    return;
  }
  // No diffusion of the phase fractions in the metal layers.
  static int32_t store = 0;  // the store of the last direction seen
  static const PerRun store_per_run{store};
  if (ONEPHS || (INDVAR != stdvar::R1 && INDVAR != stdvar::R2) || IZSTEP > IG[1]) return;
  if (NDIREC == 1) store = KAN;
  else if (NDIREC == 3) store = KAE;
  else if (NDIREC == 5) store = KD11;
  if (store <= 0) return;
  over_range([&](int64_t c) { F[store + c] = 0.0f; });
}

void potential_patches() {
  ElectrolyticCell& e = electrolytic_cell();
  if (INDVAR != e.epot || e.epot <= 0) return;
  const std::string_view name = CURPAT.view();
  if (name == "ANOPTNTL" && ISC == SOURCE_COEFFICIENT) {
    if (IZSTEP != NZ) return;
    const float* m = F + L0F(IPRPS);
    float* co = F + L0F(CO);
    for (int32_t c = 1; c <= NX * NY; ++c)
      co[c] = is_material(m[c], ANODE) ? 2.0f * RG[6] / F[KXYDZ + c] : 0.0f;
  } else if (name == "ANOPTNTL" && ISC == SOURCE_VALUE) {
    POTENT(e.anode_potential, NYM, NXM);
    SETYX(VAL, e.anode_potential, NYM, NXM);
  } else if (name == "CATHCURR" && ISC == SOURCE_VALUE) {
    const int32_t val = L0F(VAL);
    for (int32_t ix = IXF; ix <= IXL; ++ix)
      for (int32_t iy = IYF; iy <= IYL; ++iy) F[val + cell(ix, iy)] = e.jzc[iy][ix];
  } else if (name == "INDUCE  " && ISC == SOURCE_VALUE) {
    const int32_t val = L0F(VAL);
    if (!LG[1]) {
      over_range([&](int64_t c) { F[val + c] = 0.0f; });
      return;
    }
    const int32_t nxny = NX * NY;
    const int64_t o = int64_t{IZSTEP - 1} * nxny;
    const float* jix = F + L0F(e.jix);
    const float* jiy = F + L0F(e.jiy);
    const float* jiz = F + L0F(e.jiz);
    const float* jiz_below = IZSTEP > 1 ? F + L0F(LNEGZ(e.jiz, IZSTEP - 1)) : nullptr;
    const float* ae = F + KXYAE;
    const float* an = F + KXYAN;
    const float* ah = F + KXYAH;
    auto solid = [&](int64_t k) { return LWSLD(static_cast<int32_t>(k)); };
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t i = cell(ix, iy);
        if (solid(o + i)) {
          F[val + i] = 0.0f;
          continue;
        }
        float v = ae[i] * jix[i] + an[i] * jiy[i] + ah[i] * jiz[i];
        if (ix > 1 && !solid(o + i - NY)) v -= ae[i - NY] * jix[i - NY];
        if (iy > 1 && !solid(o + i - 1)) v -= an[i - 1] * jiy[i - 1];
        if (jiz_below != nullptr && !solid(o + i - nxny)) v -= ah[i] * jiz_below[i];
        F[val + i] = v;
      }
    }
    if (!ONEPHS) {
      const int32_t r1 = L0F(stdvar::R1);
      over_range([&](int64_t c) { F[val + c] *= F[r1 + c]; });
    }
  }
}

void current_densities() {
  ElectrolyticCell& e = electrolytic_cell();
  if (LG[5]) return;
  // A run that goes on from carried fields computes the face conductivities of each slab at
  // once, from those fields, rather than solving its first sweeps without them (the assembly
  // gives the anode cells no links: the potential would leave its solution).
  const bool carried = !e.faces_computed[std::min(IZSTEP, NZM)] && continues_fields();
  if (ISWEEP == 1 && !carried) return;
  // The currents follow the potential every second sweep: the counter fills over one sweep's
  // slabs and the next sweep's slabs compute.
  if (!carried) {
    ++e.alternation;
    if (e.alternation <= NZ) return;
    if (e.alternation == 2 * NZ) e.alternation = 0;
  }

  const int32_t iz = IZSTEP, nxny = NX * NY;
  const int64_t o = int64_t{iz - 1} * nxny;
  const int32_t prps = L0F(IPRPS);
  const int32_t above = iz < NZ ? L0F(LNEGZ(IPRPS, iz + 1)) : prps;
  const int32_t two_up = iz + 1 < NZ ? L0F(LNEGZ(IPRPS, iz + 2)) : above;
  std::fill(F + e.cond + 1, F + e.cond + nxny + 1, 0.0f);
  CONDCT(e.cond, prps, above);
  require_conductivities(F + e.cond, F + prps, iz);
  if (iz < NZ) {
    std::fill(F + e.cndh + 1, F + e.cndh + nxny + 1, 0.0f);
    CONDCT(e.cndh, above, two_up);
    require_conductivities(F + e.cndh, F + above, iz + 1);
  }
  const float* cond = F + e.cond;
  const float* cndh = F + e.cndh;
  const float* epot = F + L0F(e.epot);
  const float* tested = F + above;  // the materials of the junction test
  const bool drop = RG[30] != 0.0f;
  if (debug_print(LG[10])) {
    print_formatted("(1X,' IZ= ',I3,' ISWEEP= ',I5,' IV194= ',I4,' INDVAR= ',I4)",
                    {iz, ISWEEP, e.alternation, INDVAR});
    PRN("EPOT", e.epot);
    if (iz < NZ) PRN("EPTH", LNEGZ(e.epot, iz + 1));
    PRN("COND", -e.cond);
    PRN("CNDH", -e.cndh);
    PRN("DXU", -KXYDX);
    PRN("DXG", -KXYDXG);
  }
  const FaceFields faces = face_fields();

  // East faces.
  float* jx = F + L0F(e.jx);
  float* jix = LG[1] ? F + L0F(e.jix) : nullptr;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      if (ix == NX) {
        F[e.conde + o + i] = 0.0f;
        continue;
      }
      const int64_t q = i + NY;
      const float dxg = F[KXYDXG + i];
      float s = 2.0f * dxg / (F[KXYDX + i] / cond[i] + F[KXYDX + q] / cond[q]);
      if (drop && is_material(tested[i], BATH) && is_material(tested[q], ANODE))
        s = junction(s, jx[i], dxg);
      F[e.conde + o + i] = s;
      jx[i] = -(epot[q] - epot[i]) * s / dxg;
      if (jix != nullptr) {
        jix[i] = LZSLD(static_cast<int32_t>(i)) ? 0.0f : s * induced_east(faces, ix, iy);
        jx[i] += jix[i];
      }
    }
  }
  if (debug_print(LG[10])) {
    PRN("JX", e.jx);
    induced_debug("JIX", e.jix);
  }
  // North faces.
  float* jy = F + L0F(e.jy);
  float* jiy = LG[1] ? F + L0F(e.jiy) : nullptr;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      if (iy == NY) {
        F[e.condn + o + i] = 0.0f;
        continue;
      }
      const int64_t q = i + 1;
      const float dyg = F[KXYDYG + i];
      float s = 2.0f * dyg / (F[KXYDY + i] / cond[i] + F[KXYDY + q] / cond[q]);
      if (drop && is_material(tested[i], BATH) && is_material(tested[q], ANODE))
        s = junction(s, jy[i], dyg);
      F[e.condn + o + i] = s;
      jy[i] = -(epot[q] - epot[i]) * s / dyg;
      if (jiy != nullptr) {
        jiy[i] = LZSLD(static_cast<int32_t>(i)) ? 0.0f : s * induced_north(faces, ix, iy);
        jy[i] += jiy[i];
      }
    }
  }
  if (debug_print(LG[10])) {
    PRN("DYV", -KXYDY);
    PRN("DYG", -KXYDYG);
    PRN("JY", e.jy);
    induced_debug("JIY", e.jiy);
  }
  // High faces.
  e.faces_computed[std::min(iz, NZM)] = true;
  if (iz == NZ) {
    for (int32_t c = 1; c <= nxny; ++c) F[e.condh + o + c] = 0.0f;
    return;
  }
  float* jz = F + L0F(e.jz);
  float* jiz = LG[1] ? F + L0F(e.jiz) : nullptr;
  const float* epot_above = F + L0F(LNEGZ(e.epot, iz + 1));
  const float* hi = F + L0F(e.hi);
  const float* hi_above = F + L0F(LNEGZ(e.hi, iz + 1));
  const float* upper = F + two_up;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t i = cell(ix, iy);
      const float d = std::max(hi_above[i] - hi[i], 1.0E-10f);
      const float dzg = F[KXYDZG + i];
      float s = 2.0f * dzg / (d / cndh[i] + F[KXYDZ + i] / cond[i]);
      if (drop && is_material(tested[i], BATH) && is_material(upper[i], ANODE))
        s = junction(s, jz[i], dzg);
      F[e.condh + o + i] = s;
      jz[i] = -(epot_above[i] - epot[i]) * s / dzg;
      if (jiz != nullptr) {
        jiz[i] = LZSLD(static_cast<int32_t>(i)) ? 0.0f : s * induced_high(faces, ix, iy);
        jz[i] += jiz[i];
      }
    }
  }
  if (debug_print(LG[10])) {
    PRN("DZW", -KXYDZ);
    PRN("DZG", -KXYDZG);
    PRN("HI", e.hi);
    PRN("HIH", LNEGZ(e.hi, iz + 1));
    PRN("JZ", e.jz);
    induced_debug("JIZ", e.jiz);
  }
}

}  // namespace electrolytic

}  // namespace braxo
