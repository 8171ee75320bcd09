// BFCROT, BRPERP and BFBUOH: rotation and gravity along the grid directions.
#include "bfc/rotation_buoyancy.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/geometry_storage.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// 1-based work slabs of the rotation source, sized per slab, kept for the process.
struct RotationWork {
  std::vector<float> s[15];
  std::vector<float> seam;  // the first column of a slab meaned across the x-cyclic seam
  float* slab(int k) {
    s[k].assign(static_cast<size_t>(NXNYST) + 1, 0.0f);
    return s[k].data();
  }
};
RotationWork work;
const PerRun per_run{work};

// Slab record `slab` of item `item` into `to` (1-based); a missing item stops the run.
bool read_into(float* to, int32_t item, int32_t slab) {
  if (!read_item(item, slab, to + 1, NXNYST)) {
    body_fitted_item_missing(item, "BFCROT");
  }
  return true;
}

// The current slab of a Cartesian-velocity variable (`high` the slab above). A direction that is
// present needs its variable; an absent one without it contributes 0.
bool cartesian(float* to, int32_t var, const char* name, bool present, bool high) {
  if (var <= 0 || !LSTORD(var)) {
    if (!present) return true;
    WRTX40(std::string(name) + " is not stored, but BFCROT needs it.");
    error_stop(1);
  }
  const float* v = F + L0F(high ? var + 2 * NPHI : var);
  for (int32_t i = 1; i <= NXNYST; ++i) to[i] = v[i];
  return true;
}

// p := mean of p and its neighbour `stride` further on over the cells that have one in the
// direction; the last line of cells (`last` true for a cell) keeps its own value or, with
// `copy_previous`, takes the mean formed for the line before. Along x on an x-cyclic slab the
// last column's neighbour is the first column, across the seam.
void face_mean(float* p, int32_t stride, bool along_y, bool copy_previous) {
  const bool wrap = !along_y && XCYCLE && NX > 1;
  std::vector<float>& first = work.seam;
  if (wrap) first.assign(p + 1, p + 1 + NY);  // column 1 before it takes its own mean
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const bool last = along_y ? iy == NY : ix == NX;
      const int32_t i = iy + (ix - 1) * NY;
      if (!last) {
        p[i] = 0.5f * (p[i] + p[i + stride]);
      } else if (wrap) {
        p[i] = 0.5f * (p[i] + first[static_cast<size_t>(iy - 1)]);
      }
    }
  if (!copy_previous || wrap) return;
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const bool last = along_y ? iy == NY && NY > 1 : ix == NX && NX > 1;
      const int32_t i = iy + (ix - 1) * NY;
      if (last) p[i] = p[i - stride];
    }
}

void high_mean(float* p, const float* high) {
  for (int32_t i = 1; i <= NXNYST; ++i) p[i] = 0.5f * (p[i] + high[i]);
}

}  // namespace

void BRPERP(int32_t R1, int32_t R2, int32_t R3, int32_t X, int32_t Y, int32_t Z, float x0,
            float y0, float z0, float nx, float ny, float nz) {
  float* r1 = F + R1;
  float* r2 = F + R2;
  float* r3 = F + R3;
  const float* x = F + X;
  const float* y = F + Y;
  const float* z = F + Z;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const float dx = x[i] - x0, dy = y[i] - y0, dz = z[i] - z0;
    r1[i] = (1.0f - nx * nx) * dx - nx * ny * dy - nx * nz * dz;
    r2[i] = (1.0f - ny * ny) * dy - ny * nz * dz - nx * ny * dx;
    r3[i] = (1.0f - nz * nz) * dz - nx * nz * dx - ny * nz * dy;
  }
}

void BFCROT(int32_t VAL, const float (&A)[3], const float (&B)[3], float ANGVEL, int32_t IROTAA) {
  float* val = F + L0F(VAL);
  if (ANGVEL == 0.0f) {
    for (int32_t i = 1; i <= NXNYST; ++i) val[i] = 0.0f;
    return;
  }
  const double d[3] = {double(B[0]) - A[0], double(B[1]) - A[1], double(B[2]) - A[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(length > 0.0)) {
    WRTX40("BFCROT: the rotation axis points A and B");
    WRTX40("coincide: ROTAXA..ROTAZA = ROTAXB..ROTAZB");
    error_stop(1);
  }
  const float n[3] = {float(d[0] / length), float(d[1] / length), float(d[2] / length)};
  const float w[3] = {-ANGVEL * n[0], -ANGVEL * n[1], -ANGVEL * n[2]};
  const bool z_axis = n[0] == 0.0f && n[1] == 0.0f;
  const bool last = IZSTEP == NZ || PARAB;
  const bool x = NX > 1, y = NY > 1, z = NZ > 1 && !PARAB;

  // W is not solved on the last slab, which has no slab above to take the high values from.
  if (WVLCTY && last) {
    for (int32_t i = 1; i <= NXNYST; ++i) val[i] = 0.0f;
    return;
  }
  const bool phase1 = LTPHS1(INDVAR);
  const int32_t nu = phase1 ? NUCRT : NU2CR, nv = phase1 ? NVCRT : NV2CR,
                nw = phase1 ? NWCRT : NW2CR;
  float* us = work.slab(0);
  float* vs = work.slab(1);
  float* ws = work.slab(2);
  if (!cartesian(us, nu, "UCRT", x, false) || !cartesian(vs, nv, "VCRT", y, false) ||
      !cartesian(ws, nw, "WCRT", z, false))
    return;
  // Every component is taken to the resolute's face: on a grid whose lines turn, a component
  // left at the cell centre, half a cell behind, turns the Coriolis force off the face's normal.
  if (UVLCTY) {
    if (x) face_mean(us, NY, false, false);
    if (y) face_mean(vs, NY, false, false);
    if (z) face_mean(ws, NY, false, false);
  } else if (VVLCTY) {
    if (NX > 1) face_mean(us, 1, true, true);
    if (y) face_mean(vs, 1, true, true);
    if (z) face_mean(ws, 1, true, true);
  } else if (WVLCTY) {
    float* high = work.slab(3);
    if (x) {
      if (!cartesian(high, nu, "UCRT", true, true)) return;
      high_mean(us, high);
    }
    if (y) {
      if (!cartesian(high, nv, "VCRT", true, true)) return;
      high_mean(vs, high);
    }
    if (!cartesian(high, nw, "WCRT", true, true)) return;
    high_mean(ws, high);
  }

  // Coriolis, c = 2w.
  const float c[3] = {2.0f * w[0], 2.0f * w[1], 2.0f * w[2]};
  float* force[3] = {work.slab(4), work.slab(5), work.slab(6)};
  for (int32_t i = 1; i <= NXNYST; ++i) {
    if (z_axis) {
      force[0][i] = c[2] * vs[i];
      force[1][i] = -c[2] * us[i];
      force[2][i] = 0.0f;
    } else {
      force[0][i] = vs[i] * c[2] - ws[i] * c[1];
      force[1][i] = ws[i] * c[0] - us[i] * c[2];
      force[2][i] = us[i] * c[1] - vs[i] * c[0];
    }
  }

  // Centrifugal: R, the distance from the axis, at the resolute's face.
  if (IROTAA != 1) {
    float* p[3] = {work.slab(7), work.slab(8), work.slab(9)};
    float* r[3] = {work.slab(10), work.slab(11), work.slab(12)};
    auto centres = [&](int32_t slab) {
      return read_into(p[0], XP, slab) && read_into(p[1], YP, slab) && read_into(p[2], ZP, slab);
    };
    auto perpendicular = [&](float* const (&to)[3]) {
      for (int32_t i = 1; i <= NXNYST; ++i) {
        const float dx = p[0][i] - A[0], dy = p[1][i] - A[1], dz = p[2][i] - A[2];
        if (z_axis) {
          to[0][i] = dx, to[1][i] = dy, to[2][i] = 0.0f;
        } else {
          to[0][i] = (1.0f - n[0] * n[0]) * dx - n[0] * n[1] * dy - n[0] * n[2] * dz;
          to[1][i] = (1.0f - n[1] * n[1]) * dy - n[1] * n[2] * dz - n[0] * n[1] * dx;
          to[2][i] = (1.0f - n[2] * n[2]) * dz - n[0] * n[2] * dx - n[1] * n[2] * dy;
        }
      }
    };
    if (!centres(IZSTEP)) return;
    perpendicular(r);
    if (WVLCTY) {
      float* h[3] = {work.slab(13), work.slab(14), work.slab(3)};
      if (!centres(IZSTEP + 1)) return;
      perpendicular(h);
      for (int k = 0; k < 3; ++k) high_mean(r[k], h[k]);
    } else if (VVLCTY) {
      for (int k = 0; k < 3; ++k) face_mean(r[k], 1, true, true);
    } else if (UVLCTY) {
      for (int k = 0; k < 3; ++k) face_mean(r[k], NY, false, false);
    }
    for (int32_t i = 1; i <= NXNYST; ++i) {
      if (z_axis) {
        const float w3sq = w[2] * w[2];
        force[0][i] += w3sq * r[0][i];  // FOR = COR - CEN, CEN = -w3^2 R
        force[1][i] += w3sq * r[1][i];
      } else {
        const float a1 = w[1] * r[2][i] - w[2] * r[1][i];  // w x R
        const float a2 = w[2] * r[0][i] - w[0] * r[2][i];
        const float a3 = w[0] * r[1][i] - w[1] * r[0][i];
        force[0][i] -= w[1] * a3 - w[2] * a2;  // w x (w x R)
        force[1][i] -= w[2] * a1 - w[0] * a3;
        force[2][i] -= w[0] * a2 - w[1] * a1;
      }
    }
  }

  // Along the grid direction of the solved resolute.
  const int32_t triple = UVLCTY ? UNIVEE : VVLCTY ? UNIVNE : UNIVHE;
  float* e[3] = {work.slab(7), work.slab(8), work.slab(9)};
  const int32_t terms = z_axis ? 2 : 3;
  for (int32_t k = 0; k < terms; ++k)
    if (!read_into(e[k], triple + k, IZSTEP)) return;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    float v = force[0][i] * e[0][i] + force[1][i] * e[1][i];
    if (!z_axis) v += force[2][i] * e[2][i];
    val[i] = v;
  }
  if (DBCOMP && DBGPHI[INDVAR] && IZDB1 <= IZSTEP && IZSTEP <= IZDB2) {
    WRTX40("debug from bfcrot called from gxrota");
    WRNI1("indvar", INDVAR);
    WRNI1("iz", IZSTEP);
    WRNI1("isweep", ISWEEP);
    WRNI1("xcycle", XCYCLE ? 1 : 0);
    PRSLB0(L0F(VAL), "val");
  }
}

void BFBUOH() {
  const int32_t triple = INDVAR < stdvar::V1 ? UNIVEE : INDVAR <= stdvar::V2 ? UNIVNE : UNIVHE;
  const int32_t slabs[3] = {fbfc::KXA, fbfc::KYA, fbfc::KZA};
  const float g[3] = {BUOYA, BUOYB, BUOYC};
  int32_t read = 0;  // a slab that holds a component; the others are multiplied by 0
  for (int32_t k = 0; k < 3; ++k) {
    if (g[k] == 0.0f) continue;
    if (!read_item(triple + k, IZSTEP, F + slabs[k] + 1, NXNYST)) {
      body_fitted_item_missing(triple + k, "BFBUOH");
    }
    read = slabs[k];
  }
  if (read == 0) {
    FN1(VAL, 0.0f);
    return;
  }
  auto term = [&](int32_t k) { return g[k] != 0.0f ? -slabs[k] : -read; };
  FN12(VAL, term(0), term(1), term(2), 0.0f, g[0], g[1], g[2]);
}

}  // namespace braxo
