// The deposition module's own diffusion terms of the gas species: the face fluxes of the species
// being assembled (the Fickian flux from the assembled link, the multicomponent correction flow
// and the thermal-diffusion flux), the sources they give, the closure of the stored species'
// fluxes, the enthalpy that the fluxes carry into TEM1's equation, the thermal-diffusion
// coefficients and the output copies of the diffusivities.
//
// Faces: a cell's east, north and high face, each with the neighbour across it (the east face of
// the last column joins the first with XCYCLE; the last row and slab have no north or high
// face). A face is closed when its area is below TINY or either cell is excluded (PRPS 100 or
// more, VPOR below TINY); a closed face carries no correction or thermal-diffusion flux.
#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/assembly_words.hpp"
#include "control/run_state.hpp"
#include "models/cvd/binary_diffusion.hpp"
#include "models/cvd/deposition_module.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/thermal_diffusion.hpp"
#include "models/cvd/thermo_fits.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t NORTH = 1, EAST = 3, HIGH = 5;
constexpr float REFERENCE_T = 250.0f;       // K, the zero of the enthalpy carried
constexpr float SMALLEST_FRACTION = 1.0E-6f;  // of the thermal-diffusion coefficients

using slab::store;

// The multicomponent correction applies: MCDOPT 3 and the representative species' laminar
// Prandtl number the special value TLPX8 (either sign).
bool correction_on() {
  if (MCDOPT != 3 || KREPSP < 1 || KREPSP > NGAS) return false;
  const int32_t v = ISPVAR[KREPSP];
  return v >= 1 && v <= MAX_NPHI && std::fabs(PRNDTL[v]) == std::fabs(TLPX8);
}

bool thermal_update_due() {
  return THMDIF && (module_state.thermal_phase == 0 || ISWEEP <= THMFRQ);
}

// The stores and geometry of one face direction.
struct Direction {
  int32_t jfl = 0, tfl = 0, jt = 0, udf = 0;  // locations of the stores (0: none that way)
  int32_t area = 0, distance = 0, width = 0;  // slab geometry: face area, centre distance, width
  bool high = false;
};

Direction direction(int32_t ndirec) {
  Direction d;
  if (ndirec == EAST) {
    d = {L0JFLE, L0TFLE, L0JTE, L0UDFE, KXYAE, KXYDXG, KXYDX, false};
  } else if (ndirec == NORTH) {
    d = {L0JFLN, L0TFLN, L0JTN, L0UDFN, KXYAN, KXYDYG, KXYDY, false};
  } else if (ndirec == HIGH) {
    d = {L0JFLH, L0TFLH, L0JTH, 0, KXYAH, KXYDZG, KXYDZ, true};
  }
  return d;
}

// The neighbour of cell (ix, iy) across its east (3) or north (1) face in the slab; 0 when none.
int32_t lateral_neighbour(int32_t ndirec, int32_t ix, int32_t iy) {
  const int32_t i = (ix - 1) * NY + iy;
  if (ndirec == NORTH) return iy < NY ? i + 1 : 0;
  if (ix < NX) return i + NY;
  return XCYCLE ? iy : 0;
}

// The neighbour slab's state across a face: the fields of slab IZ for east and north, of slab
// IZ+1 for high.
struct Side {
  const float* y[MAXLST + 1];
  const float* t;
  const float* prps;
  const float* vpor;
  const float* rho;
  int32_t z;
};

// A side from the slab pointers of its species, TEM1, PRPS and VPOR (0: absent).
Side side_of(const int32_t* y, int32_t tem1, int32_t prps, int32_t vpor, int32_t den1, int32_t z) {
  Side side{};
  for (int32_t k = 1; k <= NGAS; ++k) side.y[k] = store(y[k]);
  side.t = store(tem1);
  side.prps = prps > 0 ? store(prps) : nullptr;
  side.vpor = vpor > 0 ? store(vpor) : nullptr;
  side.rho = store(den1);
  side.z = z;
  return side;
}

Side own_side() {
  const SlabPointers& s = slab_pointers;
  return side_of(s.y, s.tem1, s.prps, s.vpor, s.den1, IZ);
}

Side high_side() {
  const SlabPointers& s = slab_pointers;
  return side_of(s.y_high, s.tem1_high, s.prps_high, s.vpor_high, KRHO1H > 0 ? KRHO1H : s.den1,
                 std::min(IZ + 1, NZ));
}

bool excluded_on(const Side& side, int32_t c, float tiny) {
  return (side.prps != nullptr && side.prps[c] > 99.0f) ||
         (side.vpor != nullptr && side.vpor[c] < tiny);
}

// Mixture molecular weight of a cell.
float mixture_weight(const Side& side, int32_t c, const float* w, float tiny) {
  float s = 0.0f;
  for (int32_t j = 1; j <= NGAS; ++j) s += side.y[j][c] / w[j];
  return 1.0f / (tiny + s);
}

// The binary coefficient of species i and j at the face temperature.
float pair_coefficient(int32_t i, int32_t j, float t_face, const float* w, const float* sig,
                       const float* eps) {
  if (BINOPT == 2) return BIND(i, j);
  return DBINRY(w[i], sig[i], eps[i], w[j], sig[j], eps[j], TMP1A, t_face, PRESS0, BINOPT);
}

// Every cell's face of direction ndirec in the slab: `closed(c)` where the face has no neighbour
// or is closed, else `open(c, nb)` with the neighbour's cell nb (on side n).
template <class Closed, class Open>
void for_each_face(int32_t ndirec, const Direction& d, const Side& p, const Side& n,
                   Closed closed, Open open) {
  const float tiny = TINY;
  const float* area = store(d.area);
  const bool last_slab = IZ >= NZ;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t c = (ix - 1) * NY + iy;
      const int32_t nb = d.high ? (last_slab ? 0 : c) : lateral_neighbour(ndirec, ix, iy);
      if (nb == 0 || area[c] < tiny || excluded_on(p, c, tiny) || excluded_on(n, nb, tiny)) {
        closed(c);
      } else {
        open(c, nb);
      }
    }
  }
}

// Step 2 of the face fluxes: the multicomponent correction flow through each open face and the
// species it carries, added to TFL.
void correction_flow(int32_t i, int32_t ndirec, const Direction& d, float* tfl) {
  const float tiny = TINY;
  const float* w = &MOLW(0);
  const float* sig = &STGB(0);
  const float* eps = &EPSK(0);
  const Side p = own_side();
  const Side n = d.high ? high_side() : p;
  const float* wdif_p = store(field_row(L0WDIF, i, IZ));
  const float* wdif_n = store(field_row(L0WDIF, i, n.z));
  const float* jfl[MAXLST + 1] = {};
  for (int32_t j = 1; j <= NGAS; ++j) jfl[j] = store(field_row(d.jfl, j, IZ));
  const float* area = store(d.area);
  const float* dist = store(d.distance);
  const float* width = store(d.width);
  float* v_store = d.high ? store(slab_row(L0VELH, i - 1)) : store(d.udf);
  const auto closed = [&](int32_t c) { v_store[c] = tfl[c] = 0.0f; };
  for_each_face(ndirec, d, p, n, closed, [&](int32_t c, int32_t nb) {
    const float mp = mixture_weight(p, c, w, tiny), mn = mixture_weight(n, nb, w, tiny);
    const float mf = 0.5f * (mp + mn);
    const float t_face = TEMP0 + 0.5f * (p.t[c] + n.t[nb]);
    float s = 0.0f;
    for (int32_t j = 1; j <= NGAS; ++j) {
      if (j == i) continue;
      s += jfl[j][c] / (pair_coefficient(i, j, t_face, w, sig, eps) * w[j]);
    }
    const float dp = dist[c];
    const float dn = d.high ? 2.0f * width[c] - dp : dist[nb];
    const float df = (dp + dn) / (dp / wdif_p[c] + dn / wdif_n[nb]);
    const float rdf = (dp + dn) / (dp / (p.rho[c] * wdif_p[c]) + dn / (n.rho[nb] * wdif_n[nb]));
    const float v = -(mn - mp) * rdf * area[c] / (mf * width[c]) + mf * df * s;
    v_store[c] = v;
    tfl[c] += std::max(v * p.y[i][c], 0.0f) - std::max(-v * n.y[i][nb], 0.0f);
  });
}

// Step 3 of the face fluxes: the thermal-diffusion flux of species i through each open face, and
// with the last solved species the stored species' flux that closes the sum.
void thermal_flux(int32_t i, int32_t ndirec, const Direction& d) {
  if (d.jt <= 0 || L0THDI <= 0 || i < 2) return;
  const Side p = own_side();
  const Side n = d.high ? high_side() : p;
  const float* thdi_p = store(field_row(L0THDI, i - 1, IZ));
  const float* thdi_n = store(field_row(L0THDI, i - 1, n.z));
  float* jt = store(field_row(d.jt, i, IZ));
  const float* area = store(d.area);
  const float* width = store(d.width);
  const auto closed = [jt](int32_t c) { jt[c] = 0.0f; };
  for_each_face(ndirec, d, p, n, closed, [&](int32_t c, int32_t nb) {
    const float tp = TEMP0 + p.t[c], tn = TEMP0 + n.t[nb];
    const float dt = 0.5f * (thdi_p[c] + thdi_n[nb]);
    jt[c] = area[c] * dt * (tp - tn) / (width[c] * 0.5f * (tp + tn));
  });
  if (i != KLASTG) return;
  float* jt1 = store(field_row(d.jt, 1, IZ));
  const int32_t ncell = NX * NY;
  std::fill(jt1 + 1, jt1 + ncell + 1, 0.0f);
  for (int32_t k = 2; k <= NGAS; ++k) {
    const float* jk = store(field_row(d.jt, k, IZ));
    for (int32_t c = 1; c <= ncell; ++c) jt1[c] -= jk[c];
  }
}

// ---- Sources -----------------------------------------------------------------------------------

// Step 1: the net inflow of species i by the correction flows through the six faces.
void correction_sources(int32_t i) {
  const float tiny = TINY;
  const SlabPointers& s = slab_pointers;
  const float* y = store(s.y[i]);
  const float* y_low = store(s.y_low[i]);
  const float* y_high = store(s.y_high[i]);
  const float* udfe = L0UDFE > 0 ? store(L0UDFE) : nullptr;
  const float* udfn = L0UDFN > 0 ? store(L0UDFN) : nullptr;
  const float* velh = L0VELH > 0 ? store(slab_row(L0VELH, i - 1)) : nullptr;
  const float* vell = L0VELL > 0 ? store(slab_row(L0VELL, i - 1)) : nullptr;
  float* su = store(KSU);
  float* ap = store(KAP);
  const auto out_in = [](float v, float yp, float ynb) {
    return std::max(v * yp, 0.0f) - std::max(-v * ynb, 0.0f);
  };
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int32_t c = (ix - 1) * NY + iy;
      float net = 0.0f;  // outflow less inflow
      if (udfe != nullptr) {
        const int32_t e = lateral_neighbour(EAST, ix, iy);
        if (e != 0) net += out_in(udfe[c], y[c], y[e]);
        const int32_t wst = ix > 1 ? c - NY : XCYCLE ? (NX - 1) * NY + iy : 0;
        if (wst != 0) net += out_in(-udfe[wst], y[c], y[wst]);
      }
      if (udfn != nullptr) {
        if (iy < NY) net += out_in(udfn[c], y[c], y[c + 1]);
        if (iy > 1) net += out_in(-udfn[c - 1], y[c], y[c - 1]);
      }
      if (velh != nullptr) {
        if (IZ < NZ) net += out_in(velh[c], y[c], y_high[c]);
        if (IZ > 1) net += out_in(-vell[c], y[c], y_low[c]);
      }
      const float source = -net;
      su[c] += source;
      ap[c] += std::fabs(source) / (tiny + y[c]);
    }
  }
}

// Steps 2 and 3: the whole-field fluxes of species i from those of the slab; with the last solved
// species the stored species' fluxes close the sum.
void update_fluxes(int32_t i, bool correction) {
  const int32_t ncell = NX * NY;
  for (const int32_t ndirec : {EAST, NORTH, HIGH}) {
    const Direction d = direction(ndirec);
    if (d.jfl <= 0) continue;
    float* jfl = store(field_row(d.jfl, i, IZ));
    const float* tfl = store(slab_row(d.tfl, i));
    if (d.high && IZ >= NZ) {
      std::fill(jfl + 1, jfl + ncell + 1, 0.0f);  // the last slab has no high face
    } else if (correction) {
      const float r = SMRLX;
      for (int32_t c = 1; c <= ncell; ++c) jfl[c] = (1.0f - r) * jfl[c] + r * tfl[c];
    } else {
      std::copy(tfl + 1, tfl + ncell + 1, jfl + 1);
    }
    if (i != KLASTG) continue;
    float* j1 = store(field_row(d.jfl, 1, IZ));
    std::fill(j1 + 1, j1 + ncell + 1, 0.0f);
    for (int32_t k = 2; k <= NGAS; ++k) {
      const float* jk = store(field_row(d.jfl, k, IZ));
      for (int32_t c = 1; c <= ncell; ++c) j1[c] -= jk[c];
    }
  }
}

// Step 4: the thermal-diffusion source of species i, net inflow through the six faces, formed in
// the sweeps that update it and kept in SORT between them.
void thermal_sources(int32_t i) {
  if (L0SORT <= 0 || i < 2) return;
  float* sort = store(field_row(L0SORT, i - 1, IZ));
  float* su = store(KSU);
  if (thermal_update_due()) {
    const float* jte = L0JTE > 0 ? store(field_row(L0JTE, i, IZ)) : nullptr;
    const float* jtn = L0JTN > 0 ? store(field_row(L0JTN, i, IZ)) : nullptr;
    const float* jth = L0JTH > 0 ? store(field_row(L0JTH, i, IZ)) : nullptr;
    const float* jtl = L0JTH > 0 && IZ > 1 ? store(field_row(L0JTH, i, IZ - 1)) : nullptr;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        if (excluded_cell(c)) continue;
        float st = 0.0f;
        if (jte != nullptr) {
          st -= jte[c];
          const int32_t wst = ix > 1 ? c - NY : XCYCLE ? (NX - 1) * NY + iy : 0;
          if (wst != 0) st += jte[wst];
        }
        if (jtn != nullptr) {
          st -= jtn[c];
          if (iy > 1) st += jtn[c - 1];
        }
        if (jth != nullptr) st -= jth[c];
        if (jtl != nullptr) st += jtl[c];
        sort[c] = st;
      }
    }
  }
  for (int32_t c = 1; c <= NX * NY; ++c)
    if (!excluded_cell(c)) su[c] += sort[c];
}

// TEM1: the enthalpy that the diffusion fluxes of the gas species carry through the six faces of
// each open cell, at the upwind temperature.
void enthalpy_transport() {
  const float tiny = TINY;
  const SlabPointers& s = slab_pointers;
  const float* t = store(s.tem1);
  const float* t_low = store(s.tem1_low);
  const float* t_high = store(s.tem1_high);
  const auto porosity = [](int32_t v, int32_t iz) -> const float* {
    if (v <= 0) return nullptr;
    return iz == IZ ? store(L0F(v)) : store(L0F(LNEGZ(v, iz)));
  };
  const float* epor = porosity(fields.EPOR, IZ);
  const float* npor = porosity(fields.NPOR, IZ);
  const float* hpor = porosity(fields.HPOR, IZ);
  const float* hpor_low = IZ > 1 ? porosity(fields.HPOR, IZ - 1) : nullptr;
  const auto open = [tiny](const float* por, int32_t c) { return por == nullptr || por[c] >= tiny; };
  float* su = store(KSU);
  float* ap = store(KAP);
  const float* w = &MOLW(0);
  for (int32_t k = 1; k <= NGAS; ++k) {
    const auto h = [k](float temperature) {
      return H0(COEFA[k], COEFB[k], TLOW[k], TMID[k], THIGH[k], temperature);
    };
    const float h250 = h(REFERENCE_T);
    // The flux of species k through a face of direction d in slab z (JFL, and JT with THMDIF).
    const auto flux_row = [k](const Direction& d, int32_t z) -> const float* {
      return d.jfl > 0 && z >= 1 ? store(field_row(d.jfl, k, z)) : nullptr;
    };
    const auto thermal_row = [k](const Direction& d, int32_t z) -> const float* {
      return THMDIF && d.jt > 0 && z >= 1 ? store(field_row(d.jt, k, z)) : nullptr;
    };
    const Direction de = direction(EAST), dn = direction(NORTH), dh = direction(HIGH);
    const float* je = flux_row(de, IZ);
    const float* jn = flux_row(dn, IZ);
    const float* jh = flux_row(dh, IZ);
    const float* jl = IZ > 1 ? flux_row(dh, IZ - 1) : nullptr;
    const float* te = thermal_row(de, IZ);
    const float* tn = thermal_row(dn, IZ);
    const float* th = thermal_row(dh, IZ);
    const float* tl = IZ > 1 ? thermal_row(dh, IZ - 1) : nullptr;
    const auto total = [](const float* j, const float* jt, int32_t c) {
      return j[c] + (jt != nullptr ? jt[c] : 0.0f);
    };
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t c = (ix - 1) * NY + iy;
        if (excluded_cell(c)) continue;
        const float tp = TEMP0 + t[c];
        const float hp = (h(tp) - h250) / w[k];
        // A face of the cell's own (east, north, high): J leaves the cell when J >= -TINY.
        const auto own = [&](float j, float t_nb) {
          if (j >= -tiny) {
            const float q = hp * j;
            su[c] -= q;
            ap[c] += q / tp;
          } else {
            su[c] -= (h(TEMP0 + t_nb) - h250) / w[k] * j;
          }
        };
        // A face of the neighbour's (west, south, low): J enters the cell when J > TINY.
        const auto neighbours = [&](float j, float t_nb) {
          if (j <= tiny) {
            const float q = hp * j;
            su[c] += q;
            ap[c] -= q / tp;
          } else {
            su[c] += (h(TEMP0 + t_nb) - h250) / w[k] * j;
          }
        };
        if (je != nullptr) {
          const int32_t e = lateral_neighbour(EAST, ix, iy);
          if (e != 0 && open(epor, c)) own(total(je, te, c), t[e]);
          const int32_t wst = ix > 1 ? c - NY : XCYCLE ? (NX - 1) * NY + iy : 0;
          if (wst != 0 && open(epor, wst)) neighbours(total(je, te, wst), t[wst]);
        }
        if (jn != nullptr) {
          if (iy < NY && open(npor, c)) own(total(jn, tn, c), t[c + 1]);
          if (iy > 1 && open(npor, c - 1)) neighbours(total(jn, tn, c - 1), t[c - 1]);
        }
        if (jh != nullptr) {
          if (IZ < NZ && open(hpor, c)) own(total(jh, th, c), t_high[c]);
          if (jl != nullptr && open(hpor_low, c)) neighbours(total(jl, tl, c), t_low[c]);
        }
      }
    }
  }
}

// The row of THDI of species i in slab z; null for a species without one.
float* thermal_row_of(int32_t i, int32_t z) {
  return L0THDI > 0 && i >= 2 ? store(field_row(L0THDI, i - 1, z)) : nullptr;
}

// The stored variable named prefix + two digits of n; 0 when none.
int32_t numbered_output(const char* prefix, int32_t n) {
  const std::string name = std::string(prefix) + (n < 10 ? "0" : "") + std::to_string(n);
  const int32_t v = IVARNM(name);
  return v > 0 && LSTORD(v) ? v : 0;
}

void copy_slab(int32_t to_variable, const float* from) {
  if (to_variable <= 0 || from == nullptr) return;
  std::copy(from + 1, from + NX * NY + 1, store(L0F(to_variable)) + 1);
}

}  // namespace

void set_current_species() {
  const int32_t v = INDVAR;
  ICURSP = v >= 1 && v <= NPOSIT && ISPPOS[v] >= 1 ? ISPPOS[v] : -999;
}

void start_slab_fluxes() {
  if (L0VELH <= 0 || L0VELL <= 0) return;
  const int64_t n = int64_t{NX} * NY * std::max<int32_t>(NGAS - 1, 0);
  if (IZ <= 1) {
    std::fill(store(L0VELL) + 1, store(L0VELL) + n + 1, 0.0f);
  } else {
    std::copy(store(L0VELH) + 1, store(L0VELH) + n + 1, store(L0VELL) + 1);
  }
}

void face_fluxes() {
  const int32_t i = ICURSP;
  if (i < 1 || i > NGAS) return;
  const Direction d = direction(NDIREC);
  if (d.tfl <= 0) return;
  const int32_t ncell = NX * NY;
  float* tfl = store(slab_row(d.tfl, i));
  const float* link = store(NDIREC == EAST ? KAE : NDIREC == NORTH ? KAN : KAH);
  const float* phi = store(slab_pointers.y[i]);
  const float* nb = store(d.high ? KD7 : KD8);
  for (int32_t c = 1; c <= ncell; ++c) tfl[c] = link[c] * (phi[c] - nb[c]);
  if (correction_on() && (d.udf > 0 || (d.high && L0VELH > 0))) correction_flow(i, NDIREC, d, tfl);
  if (thermal_update_due()) thermal_flux(i, NDIREC, d);
}

void diffusion_sources() {
  if (!USOURC || ISWEEP < FSWEEP) return;
  if (INDVAR != 0 && INDVAR == fields.TEM1) {
    enthalpy_transport();
    return;
  }
  const int32_t i = ICURSP;
  if (i < 1 || i > NGAS) return;
  const bool correction = correction_on();
  if (correction && NGAS > 1) correction_sources(i);
  update_fluxes(i, correction);
  if (THMDIF) thermal_sources(i);
}

void thermal_coefficients() {
  const int32_t i = ICURSP;
  if (!USOURC || !THMDIF || i < 1 || i > NGAS) return;
  if (THMOPT < 1 || THMOPT > 4) module_stop({"THMOPT incorrectly set"});
  const int32_t z = IGSH != 0 ? IZ + 1 : IZ;
  float* thdi = z <= NZ ? thermal_row_of(i, z) : nullptr;
  if (thdi == nullptr) return;
  const SlabPointers& s = slab_pointers;  // the gas species and TEM1 of the slab being set
  const float* prps = fields.PRPS > 0 ? store(L0F(fields.PRPS)) : nullptr;
  const float* vpor = fields.VPOR > 0 ? store(L0F(fields.VPOR)) : nullptr;
  const float tiny = TINY;
  const float* w = &MOLW(0);
  const float* sig = &STGB(0);
  const float* eps = &EPSK(0);
  float* x = &MOLF(0);
  ThermalDiffusionMatrices& m = thermal_matrices;
  for (int32_t c = 1; c <= NX * NY; ++c) {
    if ((vpor != nullptr && vpor[c] <= tiny) || (prps != nullptr && prps[c] >= 100.0f)) continue;
    float sum = 0.0f;
    for (int32_t k = 1; k <= NGAS; ++k) sum += F[int64_t{s.y[k]} + c] / w[k];
    if (!(sum >= SMALLEST_FRACTION)) continue;
    for (int32_t k = 1; k <= NGAS; ++k) x[k] = (F[int64_t{s.y[k]} + c] / w[k]) / sum;
    const float t = TEMP0 + F[int64_t{s.tem1} + c];
    float dt = 0.0f;
    if (THMOPT <= 2) {
      dt = TDCOFA(i, x, NGAS, w, sig, eps, t, SMALLEST_FRACTION, THMOPT);
    } else {
      TDMATL(x, NGAS, MAXSPC, w, eps, sig, t, SMALLEST_FRACTION, m.l, m.copy, m.det, THMOPT - 2);
      dt = TDCOFB(i, x, SMALLEST_FRACTION, NGAS, MAXSPC, w[i], m.l, m.bordered, m.det);
    }
    if (std::isfinite(dt)) thdi[c] = dt;
  }
}

void output_copies() {
  const int32_t v = INDVAR;
  if (v != 0 && v == fields.TEM1) {
    if (fields.PRPS > 0 && fields.CNDT > 0) copy_slab(fields.CNDT, store(KD1));
    return;
  }
  const int32_t n = ICURSP;
  if (n < 1 || n > NGAS) return;
  copy_slab(numbered_output("MD", n), store(KD1));
  const int32_t z = IGSH != 0 ? std::min(IZ + 1, NZ) : IZ;
  if (n == 2 && L0WDIF > 0) copy_slab(numbered_output("MD", 1), store(field_row(L0WDIF, 1, z)));
  copy_slab(numbered_output("TD", n), thermal_row_of(n, z));
}

}  // namespace braxo::cvd
