// SOUDGR, SOUDSB, FNSOUD, FNSOLD: second-order upwind and central convection corrections on
// CONM.. patches of the Cartesian-velocity option.
#include "gbfc/second_order_corrections.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/second_order_weights.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

constexpr float kEps = 1.0E-20f;     // keeps the normalised values finite on flat fields
constexpr float kUniformTol = 1.0E-4f;  // relative tolerance of the uniform-grid test

enum Axis { AX = 0, AY = 1, AZ = 2 };

// The geometry of one face direction at the current slab: the cells along it, the cell widths,
// the storage step of the variable, and whether the face lies below the cell (L).
struct Line {
  Axis axis = AX;
  int32_t count = 1;   // cells along the direction
  int32_t widths = 0;  // F location before the width of cell 1 along it
  int64_t step = 1;    // storage step to the next cell along it
  bool low = false;    // the face below the cell: the stencil sits one cell lower
};

Line line_of(int32_t code, int32_t step) {
  Line l;
  l.step = step;
  switch (code) {
    case 1: l.axis = AY, l.count = NY, l.widths = KYDY; break;
    case 3: l.axis = AX, l.count = NX, l.widths = KXDX; break;
    default: l.axis = AZ, l.count = NZ, l.widths = KZDZ, l.low = code == 6; break;
  }
  return l;
}

// Index of the cell along the line.
int32_t index_along(const Line& l, int32_t ix, int32_t iy) {
  return l.axis == AX ? ix : l.axis == AY ? iy : IZSTEP;
}

// Location before cell 1 of the current slab of variable x: the slab pointer in the plane, the
// whole-field store across slabs (where the stencil reaches the neighbour slabs).
int64_t variable_base(const Line& l, int32_t x) {
  if (l.axis != AZ) return L0F(x);
  if (x <= 0 || ISTOF(x) <= 0)
    gbfs_stop({"SOUDSB: the high and low corrections need the whole-field store of variable " +
               std::to_string(x) + "."});
  return L0WFZ(x, IZSTEP);
}

// The stencil of one cell: values and widths k cells along the line, clamped to the grid.
struct Stencil {
  const Line& l;
  int64_t at;  // location of the cell's value
  int32_t i;   // its index along the line
  int32_t clamp(int32_t k) const { return std::clamp(i + k, 1, l.count); }
  float x(int32_t k) const { return F[at + (clamp(k) - i) * l.step]; }
  float width(int32_t k) const { return F[int64_t{l.widths} + clamp(k)]; }
};

// The interpolation ratios of the upwind extrapolation (r1 for positive flux, r2 for negative)
// and of the central average (a, b); o = -1 puts the stencil one cell lower (L).
struct Ratios {
  float r1 = 0.5f, r2 = 0.5f, a = 0.5f, b = 0.5f;
};
Ratios ratios_of(const Stencil& s, bool non_uniform, int32_t o) {
  Ratios r;
  if (!non_uniform) return r;
  const float dm = s.width(o - 1), d0 = s.width(o), d1 = s.width(o + 1), d2 = s.width(o + 2);
  r.r1 = d0 / (d0 + dm);
  r.r2 = d1 / (d1 + d2);
  r.a = d0 / (d0 + d1);
  r.b = d1 / (d0 + d1);
  return r;
}

// fn(ix, iy, c) for every cell of the current range, c the slab index.
template <class Fn>
void over_range(Fn fn) {
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) fn(ix, iy, (ix - 1) * NY + iy);
}

[[noreturn]] void convection_off_stop(int32_t n) {
  WRTX40("SWITCH ON CONVECTION IN PATCH CONM..");
  WRNI1("INDVAR", n);
  error_stop(1, StopScope::program);
}

bool is_one_of(int32_t n, int32_t a, int32_t b) { return n == a || n == b; }

// The higher-order face value of a section other than 12 and 16 is not defined: such a face keeps
// its upwind value, so it gets no correction.
void upwind_values(float* to, const float* phi, const float* flux, int64_t s, bool low) {
  over_range([&](int32_t, int32_t, int32_t c) {
    const bool positive = flux[c] > 0.0f;
    to[c] = low ? (positive ? phi[c + s] : phi[c]) : (positive ? phi[c] : phi[c + s]);
  });
}

// fn(y, s, r, flux, o) for every face of the current range with a flux, y the result word of
// the face, s its clamped stencil of X, r its ratios and o the stencil's shift (-1 for L). A face
// without flux keeps its value.
template <class Fn>
void over_flux_faces(int32_t Y, int32_t X, int32_t Fl, int32_t CODE, int32_t STEP, Fn fn) {
  const Line l = line_of(CODE, STEP);
  float* y = F + L0F(Y);
  const float* fl = F + L0F(Fl);
  const int64_t xb = variable_base(l, X);
  const bool non_uniform = soud.non_uniform[l.axis];
  const int32_t o = l.low ? -1 : 0;
  over_range([&](int32_t ix, int32_t iy, int32_t c) {
    const float flux = fl[c];
    if (flux == 0.0f) return;
    const Stencil s{l, xb + c, index_along(l, ix, iy)};
    fn(y[c], s, ratios_of(s, non_uniform, o), flux, o);
  });
}

}  // namespace

void FNSOUD(int32_t Y, int32_t X, int32_t Fl, int32_t CODE, int32_t STEP) {
  NAMFUN = "FNSOUD";
  over_flux_faces(Y, X, Fl, CODE, STEP,
                  [](float& y, const Stencil& s, const Ratios& r, float flux, int32_t o) {
                    y = flux > 0.0f ? (1.0f + r.r1) * s.x(o) - r.r1 * s.x(o - 1)
                                    : (1.0f + r.r2) * s.x(o + 1) - r.r2 * s.x(o + 2);
                  });
}

void FNSOLD(int32_t Y, int32_t X, int32_t Fl, int32_t CODE, int32_t STEP, float ALT) {
  NAMFUN = "FNSOLD";
  const bool combined = soud.limit_c;
  const bool upwind = ISC == SOURCE_VALUE, central = ISC == source_value_section(4);
  over_flux_faces(Y, X, Fl, CODE, STEP, [&](float& y, const Stencil& s, const Ratios& r,
                                            float flux, int32_t o) {
    const float xm = s.x(o - 1), x0 = s.x(o), x1 = s.x(o + 1), x2 = s.x(o + 2);
    const bool positive = flux > 0.0f;
    // The normalised upstream value of the face, from its upwind side.
    const float psi = positive ? (x0 - xm) / (x1 - xm + kEps) : (x1 - x2) / (x0 - x2 + kEps);
    float q_sou = 0.0f, q_cd = 0.0f, e = 0.0f;
    if (upwind || combined) q_sou = (1.0f + (positive ? r.r1 : r.r2)) * psi;
    if (central || combined) {
      const float a = positive ? r.a : r.b;
      q_cd = (1.0f - a) * psi + a;
      e = a;
    }
    bool reject = false;
    if (!combined) {
      if (upwind) reject = q_sou > 1.0f || q_sou < 0.0f;
      if (central) reject = q_cd > 1.0f || q_cd < e;
    } else if (psi <= 0.0f || psi >= 1.0f) {
      reject = true;
    } else {
      if (upwind) reject = q_cd < q_sou;
      if (central) reject = q_sou <= q_cd;
    }
    y = reject ? ALT : 1.0f;
  });
}

void SOUDSB(char DIR, int32_t /*N*/, bool STEADY, int32_t ACC) {
  NAMSUB = "SOUDSB";
  if (FLAG) BANNER(1, "SOUDSB", 0);
  SecondOrderWords& w = soud;
  w.non_uniform = {};
  const int32_t n = INDVAR, section = ISC;
  if (STEADY && section != SOURCE_VALUE && section != source_value_section(4))
    gbfs_wayout({"DIFFERENCING SCHEME CHOICE IS INVALID", "FOR STEADY=TRUE;  ABORTED FROM SOUDSB!"});
  const int32_t saved[4] = {IXF, IXL, IYF, IYL};
  auto restore = [&] {
    if (section == SOURCE_VALUE) IXF = saved[0], IXL = saved[1], IYF = saved[2], IYL = saved[3];
  };
  if (!LTCONV(n)) convection_off_stop(n);

  int32_t code = 0, step = 0;
  switch (DIR) {
    case 'E':
    case 'N': {
      int32_t& first = DIR == 'E' ? IXF : IYF;
      int32_t& last = DIR == 'E' ? IXL : IYL;
      if (section == SOURCE_VALUE) {
        // The upwind stencil reaches two cells: keep it inside the patch.
        if (last - first < 3) return;
        ++first, --last;
      }
      --last;  // the last cell's outer face is the patch's boundary face
      code = DIR == 'E' ? 3 : 1;
      step = DIR == 'E' ? NY : 1;
      break;
    }
    case 'H':
      if (section == SOURCE_VALUE && (IZSTEP == w.izf || IZSTEP == w.izl - 1)) return;
      code = 5, step = NFM;
      break;
    case 'L':
      if (section == SOURCE_VALUE && (IZSTEP == w.izl || IZSTEP == w.izf + 1)) return;
      code = 6, step = NFM;
      break;
    default: gbfs_wayout({"INVALID CONV DIREC IN SUBROUTINE SOUDSB!"});
  }
  const Line l = line_of(code, step);
  w.non_uniform[l.axis] = !w.uniform[l.axis];
  using namespace stdvar;
  w.staggered = l.axis == AX ? is_one_of(n, U1, U2) : l.axis == AY ? is_one_of(n, V1, V2)
                                                                  : is_one_of(n, W1, W2);

  const bool first_phase = LTPHS1(n);
  const int32_t flux_store = code == 3   ? (first_phase ? KCEA : KCEA2)
                             : code == 1 ? (first_phase ? KCNA : KCNA2)
                             : code == 5 ? (first_phase ? KCHA : KCHA2)
                                         : (first_phase ? KCLA : KCLA2);
  if (flux_store <= 0)
    gbfs_stop({"SOUDSB: no face mass flux store for direction " + std::string(1, DIR) +
               " of variable " + std::to_string(n) + "."});
  float* val = F + L0F(VAL);
  float* stor = F + w.stor;
  const float* flux = F + flux_store;
  const int64_t xb = variable_base(l, n);
  const float* phi = F + xb;
  const int64_t s = l.low ? -int64_t{step} : int64_t{step};

  // Higher-order face value.
  if (section == SOURCE_VALUE) {
    FNSOUD(VAL, n, -flux_store, code, step);
  } else if (section == source_value_section(4)) {
    // FN117's weights: a plain average on a uniform line, else the widths along it (for z from
    // the current slab's width, so that F(SOUL0W) is that width).
    SOUAVG = !w.non_uniform[l.axis];
    SOUWX = w.non_uniform[l.axis] && l.axis == AX;
    SOUWY = w.non_uniform[l.axis] && l.axis == AY;
    SOUWZ = w.non_uniform[l.axis] && l.axis == AZ;
    SOUL0W = l.axis == AX ? KXDX : l.axis == AY ? KYDY : KZDZ + IZSTEP;
    FN117(VAL, -static_cast<int32_t>(xb + s), -static_cast<int32_t>(xb), l.low ? -1 : 1);
  } else {
    upwind_values(val, phi, flux, s, l.low);
  }
  NAMSUB = "SOUDSB";
  upwind_values(stor, phi, flux, s, l.low);
  over_range([&](int32_t, int32_t, int32_t c) { val[c] = (val[c] - stor[c]) * flux[c]; });
  if (w.limit_d || w.limit_c) {
    FNSOLD(-w.stor, n, -flux_store, code, step, RG[11]);
    over_range([&](int32_t, int32_t, int32_t c) { val[c] *= stor[c]; });
  }

  // Into each cell: minus its outer face's correction, plus its inner face's.
  if (DIR == 'E' || DIR == 'N') {
    over_range([&](int32_t, int32_t, int32_t c) { stor[c] = val[c], val[c] = -val[c]; });
    const int32_t last = DIR == 'E' ? IXL : IYL;
    over_range([&](int32_t ix, int32_t iy, int32_t c) {
      if ((DIR == 'E' ? ix : iy) == last) val[c + s] = 0.0f;
      val[c + s] += stor[c];
    });
    (DIR == 'E' ? IXL : IYL) += 1;
  } else if (DIR == 'H') {
    over_range([&](int32_t, int32_t, int32_t c) { val[c] = -val[c]; });
  }
  float* acc = F + ACC;
  over_range([&](int32_t, int32_t, int32_t c) { acc[c] += val[c]; });
  restore();
  NAMSUB = "soudsb";
  if (FLAG) BANNER(2, "soudsb", 0);
}

void SOUDGR() {
  if (IXL < 0) IXL = -IXL;
  SecondOrderWords& w = soud;
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    NAMSUB = "SOUDGR";
    GXMAKE(w.stor, NX * NY, "stor");
    GXMAKE(w.ival, NX * NY, "ival");
    NAMSUB = "soudgr";
    return;
  }
  if (IGR == GROUP_START && ISC == START_AFTER_ECHO) {
    auto uniform = [](int32_t count, int32_t widths, float length) {
      if (count <= 1) return true;
      return std::fabs(static_cast<float>(count) * F[int64_t{widths} + 1] - length) <=
             length * kUniformTol;
    };
    w.uniform = {uniform(NX, KXDX, XULAST), uniform(NY, KYDY, YVLAST), uniform(NZ, KZDZ, ZWLAST)};
    return;
  }
  const std::string_view name = CURPAT.view();
  if (IGR != GROUP_SOURCES || name.substr(0, 4) != "CONM") return;
  NAMSUB = "SOUDGR";
  if (FLAG) BANNER(1, "SOUDGR", 0);
  w.limit_d = w.limit_c = false;
  float type = 0.0f;
  int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
  GETPTN(name, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  if (std::lround(type) != 1)
    gbfs_wayout({"PATCH TYPE MUST BE \"CELL\" FOR CONVECTION", "TERM MODS.       JOB ABORTED FROM SOUDGR"});
  if (ixf < 1 || ixl > NX || ixf > ixl || iyf < 1 || iyl > NY || iyf > iyl || izf < 1 ||
      izl > NZ || izf > izl || w.stor <= 0 || w.ival <= 0)
    gbfs_stop({"SOUDGR: patch " + std::string(CURPAT.trimmed()) +
               " lies outside the grid, or the correction stores were not made."});
  using namespace stdvar;
  const int32_t n = INDVAR;
  if (is_one_of(n, U1, U2)) ixl = std::min(ixl, NX - 1);
  if (is_one_of(n, V1, V2)) iyl = std::min(iyl, NY - 1);
  if (is_one_of(n, W1, W2)) izl = std::min(izl, NZ - 1);
  // The range stays the current one for the rest of the call: the source assembly applies the
  // value over it.
  IXF = ixf, IXL = ixl, IYF = iyf, IYL = iyl;
  w.izf = izf, w.izl = izl;
  float* ival = F + w.ival;
  over_range([&](int32_t, int32_t, int32_t c) { ival[c] = 0.0f; });

  const char k = name.size() > 4 ? name[4] : ' ';
  const bool all = k == '2';
  const bool east = NX > 1 && (k == '3' || all);
  const bool north = NY > 1 && (k == '5' || all);
  const bool high = IZSTEP < izl && (k == '7' || all);
  const bool low = izf < IZSTEP && (k == '7' || all);
  const char limiter = name.size() > 5 ? name[5] : ' ';
  w.limit_d = limiter == 'D';
  w.limit_c = limiter == 'C';
  const bool steady = STEADY;
  if (east) SOUDSB('E', 1, steady, w.ival);
  if (north) SOUDSB('N', 1, steady, w.ival);
  if (high) SOUDSB('H', 1, steady, w.ival);
  if (low) SOUDSB('L', 1, steady, w.ival);
  float* val = F + L0F(VAL);
  over_range([&](int32_t, int32_t, int32_t c) { val[c] = ival[c]; });
  NAMSUB = "soudgr";
  if (FLAG) BANNER(2, "soudgr", 0);
}

}  // namespace braxo
