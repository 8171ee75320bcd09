// PLTSRC: the thin plates in the first-phase energy equation.
//
// A plate lies on the face between cell c (its own side) and cell c2 (its partner's side). Its
// face link is cut (the entry of the face's link store becomes -1/TINY, so that the diffusion
// conductance formed after it is 0) and each cell exchanges instead with its own surface of the
// plate: AP += C, SU += C (Ts - T), C = G 2 A / d, the surface temperatures Ts1, Ts2 from the
// balance of the plate (conduction t/k through it, the cells' exchange, radiation). A plate normal
// to z hands the high side's coefficient to the next slab through the plate coupling store.
#include "objects/thin_plate_sources.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/auxiliary_indices.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "models/radiation/luxomere_assembly.hpp"
#include "models/radiation/luxomere_walls.hpp"
#include "models/radiation/radiation_words.hpp"
#include "models/turbulence/wall_law.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_setup.hpp"
#include "objects/plate_temperatures.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

constexpr int32_t NORTH = 1, EAST = 3;

// The face that a call treats.
struct Direction {
  int32_t plate_type;  // NWALL, EWALL or HWALL
  int32_t area;        // face areas of the slab
  int32_t step;        // slab-index step to the neighbour (0: the next slab)
};
Direction direction(int32_t idir) {
  if (idir == NORTH) return {TYPE_NWALL, KXYAN, 1};
  if (idir == EAST) return {TYPE_EWALL, KXYAE, NYST};
  return {TYPE_HWALL, KXYAH, 0};
}

// The plate's partner: "PLT*" and "PLT_" name each other.
int32_t partner_of(int32_t ip) {
  std::string n = NAMPAT[ip].str();
  n[3] = n[3] == '*' ? '_' : '*';
  return IRPAT8(n);
}

// The plate's material: coefficient word of a PRPS COVAL of the plate or its partner (thickness
// in its value word).
struct Material {
  float thickness = 0.0f, conductivity = 0.0f, density = 0.0f, specific_heat = 0.0f;
  int32_t index = 0;
};

[[gnu::cold]] bool stop_material(int32_t ip, int32_t partner) {
  const std::string other = partner > 0 ? NAMPAT[partner].str() : std::string(8, ' ');
  list_line_to_print_unit({"COVAL for PRPS must be defined for patch ", NAMPAT[ip].view(), " or ",
                           other, ". See PLT* patch entry to VOENC."});
  error_stop(1);
}

[[gnu::cold]] bool stop_plate(int32_t ip, const std::string& what) {
  WRLINE(" Thin plate " + NAMPAT[ip].str() + ": " + what);
  error_stop(1);
}

bool plate_material(int32_t ip, int32_t partner, bool porous, Material& m) {
  float coef = NO_COVAL, val = 0.0f;
  if (PRPS > 0) GETCOV(ip, PRPS, coef, val);
  if (coef == NO_COVAL && partner > 0 && PRPS > 0) GETCOV(partner, PRPS, coef, val);
  if (coef == NO_COVAL) return stop_material(ip, partner);
  m.index = static_cast<int32_t>(std::lround(coef));
  m.thickness = val;
  const int32_t l = L0MAT(m.index, 0);
  if (l <= 0) return false;
  m.density = F[int64_t{l} + 1];
  m.specific_heat = F[int64_t{l} + 3];
  m.conductivity = F[int64_t{l} + 4];
  if (m.conductivity < 0.0f) {
    list_line_to_print_unit({"Thermal conductivity is set to TLPX for PRPS= ", m.index});
    list_line_to_print_unit({"This can not be used with PLT* patch."});
    error_stop(1);
  }
  // A plate that does not conduct, or a porous one without thickness, has no finite resistance.
  if (!(m.conductivity > 0.0f))
    return stop_plate(ip, "the conductivity of material " + std::to_string(m.index) +
                              " is not positive; the plate resistance t/k would be infinite");
  if (!(m.thickness >= 0.0f) || (porous && !(m.thickness > 0.0f)))
    return stop_plate(ip, "the plate thickness " + std::to_string(m.thickness) +
                              " (value of its PRPS COVAL) must be positive");
  return true;
}

// Slab stores of one call, as pointers (word i of a slab at [i]).
struct Stores {
  float *t, *t_high, *ap, *su, *face, *dist, *area, *gam, *gam_high, *dzg, *coupling;
};

// The patch-wise word of (ix, iy) of patch ip at slab iz (0 when ip has no such store).
float* patch_cell(int32_t n, int32_t ip, int32_t iz, int32_t ix, int32_t iy) {
  if (ip <= 0 || L0PWV[n] <= 0) return nullptr;
  const int32_t l0 = L0PVAR(n, ip, iz);
  if (l0 <= 0) return nullptr;
  const int32_t ixf = patch_extent(ip, 3), iyf = patch_extent(ip, 5), iyl = patch_extent(ip, 6);
  if (ix < ixf || ix > patch_extent(ip, 4) || iy < iyf || iy > iyl) return nullptr;
  return F + l0 + int64_t{ix - ixf} * (iyl - iyf + 1) + (iy - iyf) + 1;
}

float slab_value(int32_t n, int32_t i) {
  if (n <= 0 || !LSTORD(n)) return 0.0f;
  return F[int64_t{L0F(n)} + i];
}

// The wall-function exchange coefficient of one side (turbulence on and IENUTA 0).
struct WallSide {
  float d, g, gl, rho, cp, nut, ke;
  float rlvl, skin, rough;
  bool rough_stored;
};
float wall_function_coefficient(const WallSide& s, float& pr_word) {
  const int32_t n = INDVAR;
  const float nu = ENUL + TINY;
  const float re = s.d * s.rlvl / nu + TINY;
  float pr = PRNDTL[n], prt = PRT[n];
  if (pr < 0.0f || ISTLPX(-pr)) pr = nu * s.rho * s.cp / (s.gl + TINY);
  if (prt < 0.0f || ISTLPX(-prt)) prt = s.nut * s.rho * s.cp / (s.g - s.gl + TINY);
  const float r = pr / (prt + TINY);
  float p = 9.0f * (r - 1.0f) * std::pow(std::max(r, TINY), -0.25f);
  const float magnitude = std::fabs(s.skin);
  auto roughness = [&] {
    if (!s.rough_stored) return;
    pr_word = pr;  // the sub-layer resistance reads the variable's Prandtl number
    p = PFUNR(EW(std::sqrt(magnitude) * (s.rlvl * s.rough / nu + TINY)), p);
  };
  float st = 0.0f;
  if (WALLCO == TLPX1) {
    st = r != 1.0f ? s.skin * std::pow(pr, -2.0f / 3.0f) : s.skin;
  } else if (WALLCO == TLPX2) {
    roughness();
    st = s.skin / (prt * (1.0f + std::sqrt(magnitude) * p));
    st = std::max(st, 1.0f / (pr * re));
  } else {
    // A side without turbulence energy takes TINY: no division by 0.
    p = p / (std::pow(CMUCD, 0.25f) * std::sqrt(std::max(s.ke, TINY)));
    roughness();
    st = s.skin / (prt * (1.0f + s.skin * p * s.rlvl));
  }
  return re * st * pr * s.gl;
}

class PlateCall {
 public:
  PlateCall(int32_t idir, int32_t lface, int32_t ldist)
      : high_(idir != NORTH && idir != EAST), dir_(direction(idir)), lh_(INDVAR == stdvar::H1) {
    s_.t = F + L0F(INDVAR);
    s_.t_high = high_ && LSTORD(INDVAR + 2 * NPHI) ? F + L0F(INDVAR + 2 * NPHI) : s_.t;
    s_.ap = F + KAP;
    s_.su = F + KSU;
    s_.face = F + lface;
    s_.dist = F + ldist;
    s_.area = F + dir_.area;
    s_.gam = F + KGAM;
    s_.gam_high = F + (KGAMH > 0 ? KGAMH : KGAM);
    s_.dzg = F + KXYDZG;
    s_.coupling = L0PLTZ > 0 ? F + L0PLTZ : nullptr;
    wall_functions_ = (ENUT != 0.0f || LSTORD(IVARNM("ENUT"))) && IENUTA == 0;
    radiation_ = LBT3 != 0;
  }

  void run() {
    for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
      if (!INCDOM(ip) || !LPBIT3(ip)) continue;
      const int32_t type = patch_type(ip);
      const bool covers = patch_extent(ip, 7) <= IZ && IZ <= patch_extent(ip, 8);
      if (high_ && type == TYPE_LWALL && covers) receive(ip);
      if (type == dir_.plate_type && covers && !plate(ip)) return;
    }
  }

 private:
  // Step 1: the cells above a plate normal to z take the coefficient the plate slab left.
  void receive(int32_t ip) {
    if (s_.coupling == nullptr || IZ <= 1) return;
    const int32_t below = partner_of(ip);
    for_cells(ip, [&](int32_t ix, int32_t iy, int32_t c) {
      const float* tp = patch_cell(PV_TEMP, below, IZ - 1, ix, iy);
      if (tp == nullptr) return;
      const float value = lh_ ? GASENT(0, c, *tp) : *tp;
      const float h = s_.coupling[c];
      s_.ap[c] += h;
      s_.su[c] += h * (value - s_.t[c]);
    });
  }

  template <class Visit>
  void for_cells(int32_t ip, Visit&& visit) {
    for (int32_t ix = patch_extent(ip, 3); ix <= patch_extent(ip, 4); ++ix)
      for (int32_t iy = patch_extent(ip, 5); iy <= patch_extent(ip, 6); ++iy)
        visit(ix, iy, (ix - 1) * NY + iy);
  }

  // Steps 2 to 6 for one plate; false after a stop.
  bool plate(int32_t ip) {
    const int32_t partner = partner_of(ip);
    const bool porous = LPBIT4(ip);
    Material m;
    if (!plate_material(ip, partner, porous, m)) return false;
    const float resistance = m.thickness / m.conductivity;
    const float p = porous ? OBJPOR(false, ip, LPBIT1(ip)) : 0.0f;
    float emissivity = 0.0f;
    if (radiation_) {
      float text = 0.0f, co1 = 0.0f, co2 = 0.0f, qext = 0.0f;
      int32_t ipwr = 0;
      const std::string name = "PLT*" + NAMPAT[ip].str().substr(4);
      GETLXW(name, 8, emissivity, text, co1, co2, ipwr, qext);
    }
    const ScopedWord keep_prandtl(PRNDTL[INDVAR]);
    for_cells(ip, [&](int32_t ix, int32_t iy, int32_t c) {
      const int32_t c2 = c + dir_.step;
      if (!high_ && (c2 < 1 || c2 > NXNYST)) return;
      PlateBalance b;
      b.d1 = s_.dist[c];
      b.d2 = high_ ? 2.0f * s_.dzg[c] - b.d1 : s_.dist[c2];
      const float a = s_.area[c];
      b.t1 = s_.t[c];
      b.t2 = high_ ? s_.t_high[c] : s_.t[c2];
      b.g1 = s_.gam[c];
      b.g2 = high_ ? s_.gam_high[c] : s_.gam[c2];
      float gl_sum = b.g1 + b.g2;
      if (wall_functions_) {
        const int32_t ix2 = dir_.step == NYST ? ix + 1 : ix, iy2 = dir_.step == 1 ? iy + 1 : iy;
        const int32_t iz2 = high_ ? IZ + 1 : IZ;
        gl_sum = laminar(c) + laminar(c2);
        b.g1 = side_coefficient(ip, IZ, ix, iy, c, b.d1, false);
        b.g2 = side_coefficient(partner, iz2, ix2, iy2, high_ ? c : c2, b.d2, high_);
      }
      b.r = porous ? 1.0f / (gl_sum * p * 0.5f / m.thickness + (1.0f - p) / resistance)
                   : resistance;
      float* tp = patch_cell(PV_TEMP, ip, IZ, ix, iy);
      b.start = tp != nullptr ? *tp : 0.5f * (b.t1 + b.t2);
      if (radiation_) radiative(b, c, high_ ? -c : c2, emissivity);
      if (lh_) {
        b.cell1 = c;
        b.cell2 = c;
        b.sel2 = high_ ? -5 : 0;
        if (!high_) b.cell2 = c2;
        PLTTMH(0, radiation_, b);
      } else {
        PLTTMP(radiation_, b);
      }
      const float c1 = b.g1 * 2.0f * a / (b.d1 + TINY), cc2 = b.g2 * 2.0f * a / (b.d2 + TINY);
      s_.ap[c] += c1;
      s_.su[c] += c1 * (b.ts1 - b.t1);
      s_.face[c] = -1.0f / TINY;
      if (high_) {
        if (s_.coupling != nullptr) s_.coupling[c] = cc2;
      } else {
        s_.ap[c2] += cc2;
        s_.su[c2] += cc2 * (b.ts2 - b.t2);
      }
      const float old = tp != nullptr ? *tp : b.tm;
      if (tp != nullptr) *tp = b.tm;
      if (!STEADY && DT > 0.0f) {
        float* to = patch_cell(PV_TEMO, ip, IZ, ix, iy);
        const float before = to != nullptr ? *to : old;
        const float mass = (1.0f - p) * m.density * m.specific_heat * m.thickness / DT;
        s_.ap[c] += mass * a;
        s_.su[c] += mass * a * (before - b.tm);
      }
    });
    if (DBGPHI[INDVAR] && IZPRF <= IZ && IZ <= IZPRL) print(ip);
    return true;
  }

  float laminar(int32_t c) const {
    return KGMLM > 0 ? F[int64_t{KGMLM} + c] : s_.gam[c];
  }

  float side_coefficient(int32_t ip, int32_t iz, int32_t ix, int32_t iy, int32_t c, float d,
                         bool high) {
    WallSide s{};
    s.d = d;
    s.g = high ? s_.gam_high[c] : s_.gam[c];
    s.gl = high ? s.g : laminar(c);
    s.rho = KRHO1 > 0 ? F[int64_t{KRHO1} + c] : RHO1;
    s.cp = KCP1 > 0 ? F[int64_t{KCP1} + c] : 1.0f;
    s.nut = slab_value(IVARNM("ENUT"), c);
    s.ke = slab_value(12, c);
    const float* rl = patch_cell(PV_RLVL, ip, iz, ix, iy);
    const float* sk = patch_cell(PV_SKIN, ip, iz, ix, iy);
    const float* rg = patch_cell(PV_ROGH, ip, iz, ix, iy);
    s.rlvl = rl != nullptr ? *rl : 0.0f;
    s.skin = sk != nullptr ? *sk : 0.0f;
    s.rough = rg != nullptr ? *rg : 0.0f;
    s.rough_stored = rg != nullptr;
    return wall_function_coefficient(s, PRNDTL[INDVAR]);
  }

  // W1, W2 and the radiation temperatures of the two cells; c2 < 0 the high cell above -c2.
  void radiative(PlateBalance& b, int32_t c, int32_t c2, float e) {
    const int32_t high_t3 = LBT3 + 2 * NPHI;
    auto conductance = [&](int32_t cell, bool above, float d) {
      const float gap = LBWGAP > 0 ? slab_value(LBWGAP, cell) : 0.0f;
      if (!(gap > 0.0f) || e == 0.0f) return 0.0f;
      const int32_t material = PRPS > 0 ? static_cast<int32_t>(std::lround(slab_value(PRPS, cell))) : 0;
      const float absorption = 0.75f * ((above ? 0.0f : GXABSR(cell, material)) + RADIB);
      return SIGMA * e / ((1.0f / gap + absorption) * d * e * 0.5f + 1.0f - e);
    };
    b.tr1 = slab_value(LBT3, c);
    b.w1 = conductance(c, false, b.d1);
    if (c2 < 0) {
      b.tr2 = LSTORD(high_t3) ? slab_value(high_t3, -c2) : b.tr1;
      b.w2 = conductance(-c2, true, b.d2);
    } else {
      b.tr2 = slab_value(LBT3, c2);
      b.w2 = conductance(c2, false, b.d2);
    }
  }

  void print(int32_t ip) {
    list_line_to_print_unit({" Temperature of thin-plate ", NAMPAT[ip].view(), " at IZ=", IZ});
    for_cells(ip, [&](int32_t ix, int32_t iy, int32_t) {
      const float* tp = patch_cell(PV_TEMP, ip, IZ, ix, iy);
      if (tp != nullptr) list_line_to_print_unit({ix, iy, *tp + TEMP0});
    });
  }

  bool high_;
  Direction dir_;
  bool lh_;
  bool wall_functions_ = false, radiation_ = false;
  Stores s_{};
};

}  // namespace

void PLTSRC(int32_t idir, int32_t lface, int32_t ldist) {
  if (!LTPHS1(INDVAR)) return;
  if (idir == NORTH ? !LPLTY : idir == EAST ? !LPLTX : !LPLTZ) return;
  PlateCall(idir, lface, ldist).run();
}

}  // namespace braxo
