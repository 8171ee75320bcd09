// Linked directional variables: GXCLDA. One scalar carried in split form, four directional parts
// (north-, south-, east-, west-going) and up to three time levels; each part of a cell becomes a
// positively weighted average of linked parts of the cell and of the neighbour it enters from,
// handed to the solver as VAL (the average) and CO (the sum of the weights).
#include <algorithm>
#include <array>

#include "control/time_step_words.hpp"
#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

enum Part { N, S, E, W, NW, OL, NO, kParts };
constexpr const char* kKeys[kParts] = {"NOR", "SOU", "EAS", "WES", "NEW", "OLD", "NEO"};

// Found once per run (see reset in the first call's test of the run number).
struct LinkedWords {
  bool found = false;
  int32_t run = -1;
  std::array<int32_t, kParts> var{};
  int32_t lead = 0;
  int32_t refresh_step = 1, refresh_slab = 0;
};
LinkedWords w;
const PerRun per_run{w};

void find_variables() {
  w.var.fill(0);
  for (int32_t v = 1; v <= NPHI; ++v) {
    if (!LSTORD(v)) continue;
    const std::string_view tail = NAME[v].view().substr(1, 3);
    for (int32_t p = 0; p < kParts; ++p)
      if (tail == kKeys[p]) w.var[p] = std::max(w.var[p], v);
  }
  w.lead = 0;
  if (w.var[N] != 0) {
    w.lead = w.var[N];
    for (int32_t p : {S, E, W, NW, OL})
      if (w.var[p] != 0) w.lead = std::min(w.lead, w.var[p]);
  }
  w.refresh_step = 1;
  w.refresh_slab = 0;
  w.found = true;
}

inline float pos(float x) { return std::max(x, 0.0f); }

enum class Form { None, Transient2D, TransientY, TransientX, Steady2D };

Form form_of_run() {
  if (STEADY) return NX > 1 && NY > 1 ? Form::Steady2D : Form::None;
  if (NX > 1 && NY > 1) return Form::Transient2D;
  if (NX < 2 && NY > 1) return Form::TransientY;
  if (NY < 2 && NX > 1) return Form::TransientX;
  return Form::None;
}

// The face fluxes and the mass per step of one cell, with the substitutions at the domain's
// edges and the inflow fluxes (the "°" fluxes: 0 where the neighbour does not exist).
struct CellFluxes {
  float fn, fs, fe, fw, t;
  float fn_in, fs_in, fe_in, fw_in;
  int64_t north, south, east, west;  // neighbour cells; 0 where none
};

CellFluxes fluxes(int32_t ix, int32_t iy, Form form, float dt) {
  const int64_t c = patch_models::cell(ix, iy);
  const bool cyclic = XCYCLE && form != Form::TransientX;
  CellFluxes f{};
  f.fn = F[KCNA + c];
  f.fs = iy > 1 ? F[KCNA + c - 1] : 0.0f;
  f.fe = F[KCEA + c];
  // The west face of column 1 of an x-cyclic slab is the east face of column NX.
  f.fw = ix > 1 ? F[KCEA + c - NY] : cyclic ? F[KCEA + patch_models::cell(NX, iy)] : 0.0f;
  f.t = form == Form::Steady2D ? 0.0f : F[KM1 + c] / dt;
  if (iy == 1) f.fs = f.fn;
  if (iy == NY) f.fn = f.fs;
  if (!cyclic) {
    if (ix == 1) f.fw = f.fe;
    if (ix == NX) f.fe = f.fw;
  }
  f.north = iy < NY ? c + 1 : 0;
  f.south = iy > 1 ? c - 1 : 0;
  // In the one-dimensional x form the east inflow still wraps with XCYCLE, the west one not.
  f.east = ix < NX ? c + NY : XCYCLE ? patch_models::cell(1, iy) : 0;
  f.west = ix > 1 ? c - NY : cyclic ? patch_models::cell(NX, iy) : 0;
  f.fn_in = f.north != 0 ? f.fn : 0.0f;
  f.fs_in = f.south != 0 ? f.fs : 0.0f;
  f.fe_in = f.east != 0 ? f.fe : 0.0f;
  f.fw_in = f.west != 0 ? f.fw : 0.0f;
  return f;
}

// Numerator and denominator of one cell; a term of weight 0, or of a part the run does not
// store, reads nothing.
struct Sums {
  float num = 0.0f, den = 0.0f;
  void add(float weight, Part p, int64_t cell) {
    if (!(weight > 0.0f) || cell == 0 || w.var[p] == 0) return;
    num += weight * F[L0F(w.var[p]) + cell];
    den += weight;
  }
};

void terms(Part v, Form form, const CellFluxes& f, int64_t c, Sums& s) {
  const float fn = f.fn, fs = f.fs, fe = f.fe, fw = f.fw, t = f.t;
  switch (form) {
    case Form::Transient2D: {
      const float q = 0.25f;
      switch (v) {
        case N: s.add(pos(-f.fn_in), S, f.north); s.add(q * pos(fn - fe), E, c);
          s.add(q * pos(fn + fw), W, c); s.add(q * pos(fn - t), NW, c);
          s.add(q * pos(fn + t), OL, c); break;
        case S: s.add(pos(f.fs_in), N, f.south); s.add(q * pos(-fe - fs), E, c);
          s.add(q * pos(fw - fs), W, c); s.add(q * pos(-t - fs), NW, c);
          s.add(q * pos(t - fs), OL, c); break;
        case E: s.add(q * pos(fe - fn), N, c); s.add(q * pos(fe + fs), S, c);
          s.add(pos(-f.fe_in), W, f.east); s.add(q * pos(fe - t), NW, c);
          s.add(q * pos(fe + t), OL, c); break;
        case W: s.add(q * pos(-fn - fw), N, c); s.add(q * pos(fs - fw), S, c);
          s.add(pos(f.fw_in), E, f.west); s.add(q * pos(-t - fw), NW, c);
          s.add(q * pos(t - fw), OL, c); break;
        case NW: s.add(q * pos(-fn - t), N, c); s.add(q * pos(t + fs), S, c);
          s.add(q * pos(t - fe), E, c); s.add(q * pos(t + fw), W, c); break;
        case OL: s.add(q * pos(-fn - t), N, c); s.add(q * pos(fs - t), S, c);
          s.add(q * pos(-fe - t), E, c); s.add(q * pos(fw - t), W, c); s.add(t, NO, c); break;
        default: break;
      }
      break;
    }
    case Form::TransientY: {
      const float q = 0.5f;
      switch (v) {
        case N: s.add(pos(-f.fn_in), S, f.north); s.add(q * pos(fn - t), NW, c);
          s.add(q * pos(fn + t), OL, c); break;
        case S: s.add(pos(f.fs_in), N, f.south); s.add(q * pos(-t - fs), NW, c);
          s.add(q * pos(t - fs), OL, c); break;
        case NW: s.add(q * pos(-fn - t), N, c); s.add(q * pos(t + fs), S, c); break;
        case OL: s.add(q * pos(fs - t), S, c); s.add(q * pos(-fn - t), N, c);
          s.add(t, NO, c); break;
        default: break;
      }
      break;
    }
    case Form::TransientX: {
      const float q = 0.5f;
      switch (v) {
        case E: s.add(pos(-f.fe_in), W, f.east); s.add(q * pos(fe - t), NW, c);
          s.add(q * pos(fe + t), OL, c); break;
        case W: s.add(pos(f.fw_in), E, f.west); s.add(q * pos(-t - fw), NW, c);
          s.add(q * pos(t - fw), OL, c); break;
        case NW: s.add(q * pos(t - fe), E, c); s.add(q * pos(t + fw), W, c); break;
        case OL: s.add(q * pos(-fe - t), E, c); s.add(q * pos(fw - t), W, c);
          s.add(t, NO, c); break;
        default: break;
      }
      break;
    }
    case Form::Steady2D: {
      const float q = 0.5f;
      switch (v) {
        case N: s.add(pos(-f.fn_in), S, f.north); s.add(q * pos(fn - fe), E, c);
          s.add(q * pos(fn + fw), W, c); break;
        case S: s.add(pos(f.fs_in), N, f.south); s.add(q * pos(-fe - fs), E, c);
          s.add(q * pos(fw - fs), W, c); break;
        case E: s.add(q * pos(fe - fn), N, c); s.add(q * pos(fe + fs), S, c);
          s.add(pos(-f.fe_in), W, f.east); break;
        case W: s.add(q * pos(-fn - fw), N, c); s.add(q * pos(fs - fw), S, c);
          s.add(pos(f.fw_in), E, f.west); break;
        default: break;
      }
      break;
    }
    case Form::None: break;
  }
}

// NO holds NW as it was at the start of the current slab visit of the current time step.
void refresh_previous_new() {
  if (STEADY || ITHYD != 1 || ISWEEP != 1 || w.lead == 0 || INDVAR != w.lead) return;
  if (IZSTEP == w.refresh_slab && ISTEP == w.refresh_step) return;
  if (w.var[NO] != 0 && w.var[NW] != 0) {
    float* no = F + L0F(w.var[NO]);
    const float* nw = F + L0F(w.var[NW]);
    patch_models::over_range([&](int64_t c) { no[c] = nw[c]; });
  }
  w.refresh_slab = IZSTEP;
  w.refresh_step = ISTEP;
}

}  // namespace

void GXCLDA() {
  NAMSUB = "GXCLDA";
  if (!w.found || w.run != IRUN) {
    find_variables();
    w.run = IRUN;
  }
  if (ISC < SOURCE_VALUE) {
    F[L0F(CO) + 1] = 0.0f;
    return;
  }
  refresh_previous_new();
  const Form form = form_of_run();
  if (form == Form::None) return;
  int32_t part = -1;
  for (int32_t p = 0; p < kParts && part < 0; ++p)
    if (w.var[p] != 0 && w.var[p] == INDVAR) part = p;
  if (part < 0) return;
  float* val = F + L0F(VAL);
  float* co = F + L0F(CO);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t c = patch_models::cell(ix, iy);
      Sums s;  // from 0.0 in every cell, in every form
      terms(static_cast<Part>(part), form, fluxes(ix, iy, form, DT), c, s);
      val[c] = s.num / (s.den + 1.0E-20f);
      co[c] = s.den;
    }
  }
}

}  // namespace braxo
