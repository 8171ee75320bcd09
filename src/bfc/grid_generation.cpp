// GXBFGR: box, sphere and cylinder grids from the named data "GRIDS", and their regrowth.
#include "bfc/grid_generation.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "bfc/cell_geometry.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_driver.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/pass_state.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/fieldfile/dump_control.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// The system's own values of pi, 2 pi and pi/2 (single precision, not full-precision pi).
constexpr float PI = 3.14159f;
constexpr float TWO_PI = 6.28318f;
constexpr float HALF_PI = 1.570795f;
// Angle in radians that stands in for the full circle when there is a single cell in IX, since one
// cell spanning 6.28318 would have its two IX faces on top of each other.
constexpr float WEDGE = 0.01f;
constexpr std::string_view SET = "GRIDS";

// Pads the word with blanks to the 10 characters of kind, so that the whole field must match and
// "BOX" is not taken for a longer word that begins the same way. The word must be in capitals, as
// read_shape stores it.
bool shape_is(std::string_view word) {
  std::string w(word);
  w.resize(10, ' ');
  return std::string_view(grid_shape.kind, 10) == w;
}

float extent() { return NX > 1 ? TWO_PI : WEDGE; }

// Group 1 section 2: the shape and its items.
void read_shape() {
  GridShape& g = grid_shape;
  // Back to the defaults first: only the items of the chosen shape are read below, so those of the
  // other shapes must not keep values from an earlier read.
  g = GridShape{};
  std::string kind(10, ' ');
  SPDGTC(SET, "CASEGRIDS", kind);
  for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Copies exactly 10 characters, which leaves the closing zero in the eleventh place of kind.
  std::memcpy(g.kind, kind.data(), 10);
  // Pairs an item's name with a reference to its field, so that SPDGTR is handed the field of
  // grid_shape itself and not a copy.
  struct Item {
    const char* name;
    float& value;
  };
  if (shape_is("BOX")) {
    for (const Item& i : {Item{"XCMIN", g.xcmin}, {"YCMIN", g.ycmin}, {"ZCMIN", g.zcmin},
                          {"XCMAX", g.xcmax}, {"YCMAX", g.ycmax}, {"ZCMAX", g.zcmax},
                          {"DXCDZC", g.dxcdzc}, {"DYCDXC", g.dycdxc}, {"DYCDZC", g.dycdzc},
                          {"TFCXMN", g.tfcxmn}, {"TFCXMX", g.tfcxmx}, {"TFCYMN", g.tfcymn},
                          {"TFCYMX", g.tfcymx}, {"TFCZMN", g.tfczmn}, {"TFCZMX", g.tfczmx}})
      SPDGTR(SET, i.name, i.value);
  } else if (shape_is("SPHERE")) {
    for (const Item& i : {Item{"RADINN", g.radinn}, {"RADOUT", g.radout}, {"TFCRIN", g.tfcrin},
                          {"TFCROU", g.tfcrou}})
      SPDGTR(SET, i.name, i.value);
  } else if (shape_is("CYLINDER")) {
    // RADOUT is shared with the sphere, but its growth factor is not: TMFCRO here, TFCROU there.
    // That is why regrow treats the outer radius by shape.
    for (const Item& i : {Item{"RADIN0", g.radin0}, {"RADOUT", g.radout}, {"ZLENGT", g.zlengt},
                          {"XAXFAC", g.xaxfac}, {"YAXFAC", g.yaxfac}, {"ZPOWER", g.zpower},
                          {"ECCFAC", g.eccfac}, {"DRDZ", g.drdz}, {"GAPFAC", g.gapfac},
                          {"TMFCRI", g.tmfcri}, {"TMFCRO", g.tmfcro}, {"TMFCZL", g.tmfczl},
                          {"TMFCXF", g.tmfcxf}, {"TMFCYZ", g.tmfcyz}, {"TMFCZP", g.tmfczp}})
      SPDGTR(SET, i.name, i.value);
  }
}

[[noreturn]] void degenerate(std::string_view what, std::string_view n1, float v1,
                             std::string_view n2, float v2) {
  WRTX40("GXBFGR: degenerate " + std::string(what));
  WRNR2(n1, v1, n2, v2);
  error_stop(1);
}

// The grid of the moving shape grows by its factors; the corners are kept as the old corners.
void regrow() {
  // The count is formed in 64 bits because the product of the three corner counts can pass the
  // 32-bit range on a large grid.
  const int64_t n = int64_t{NX + 1} * (NY + 1) * (NZ + 1);
  const int32_t from[3] = {XCORNR, YCORNR, ZCORNR}, to[3] = {XCORNO, YCORNO, ZCORNO};
  // The corners must be copied before a shape function overwrites them. An item without a location
  // leaves the whole function, so the growth factors below are not applied either.
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t a = corner_location(from[c]), b = corner_location(to[c]);
    if (a <= 0 || b <= 0) return;
    std::memmove(&F[b + 1], &F[a + 1], static_cast<size_t>(n) * sizeof(float));
  }
  GridShape& g = grid_shape;
  // The grown values replace the old ones, so growth compounds: XCMAX 1 with TFCXMX 1.1 gives 1.1,
  // then 1.21. A factor of 1 holds a side still, and the shear items are not grown.
  g.xcmin *= g.tfcxmn, g.xcmax *= g.tfcxmx, g.ycmin *= g.tfcymn, g.ycmax *= g.tfcymx;
  g.zcmin *= g.tfczmn, g.zcmax *= g.tfczmx;
  g.radinn *= g.tfcrin;
  if (shape_is("CYLINDER")) {
    g.radin0 *= g.tmfcri;
    g.radout *= g.tmfcro;
    // Different factors can bring the two radii together, so the grown pair is tested here, before
    // cylinder() uses it.
    if (g.radin0 >= g.radout) {
      WRNR2("radout", g.radout, "radin0", g.radin0);
      error_stop(2);
    }
    g.zlengt *= g.tmfczl, g.xaxfac *= g.tmfcxf, g.yaxfac *= g.tmfcyz, g.zpower *= g.tmfczp;
  } else {
    g.radout *= g.tfcrou;
  }
}

void box() {
  const GridShape& g = grid_shape;
  WRNR3("XCMIN", g.xcmin, "YCMIN", g.ycmin, "ZCMIN", g.zcmin);
  WRNR3("XCMAX", g.xcmax, "YCMAX", g.ycmax, "ZCMAX", g.zcmax);
  WRNR3("TFCXMN", g.tfcxmn, "TFCYMN", g.tfcymn, "TFCZMN", g.tfczmn);
  WRNR3("TFCXMX", g.tfcxmx, "TFCYMX", g.tfcymx, "TFCZMX", g.tfczmx);
  WRNR3("DXCDZC", g.dxcdzc, "DYCDXC", g.dycdxc, "DYCDZC", g.dycdzc);
  // Written as a negated comparison so that a NaN limit is refused along with equal or reversed
  // ones.
  if (!(g.xcmax > g.xcmin)) return degenerate("box", "XCMIN", g.xcmin, "XCMAX", g.xcmax);
  if (!(g.ycmax > g.ycmin)) return degenerate("box", "YCMIN", g.ycmin, "YCMAX", g.ycmax);
  if (!(g.zcmax > g.zcmin)) return degenerate("box", "ZCMIN", g.zcmin, "ZCMAX", g.zcmax);
  for (int32_t iz = 1; iz <= NZ + 1; ++iz) {
    const float z = g.zcmin + (iz - 1) * (g.zcmax - g.zcmin) / NZ;
    for (int32_t ix = 1; ix <= NX + 1; ++ix) {
      // The shear is proportional to z itself, not to the height above ZCMIN: with ZCMIN 1 and
      // DXCDZC 0.5 the lowest plane is already moved by 0.5.
      const float x = g.xcmin + (ix - 1) * (g.xcmax - g.xcmin) / NX + z * g.dxcdzc;
      for (int32_t iy = 1; iy <= NY + 1; ++iy) {
        // Uses the sheared x, so DXCDZC also acts on y through DYCDXC. At z = 1 with DXCDZC 0.5
        // and DYCDXC 0.2, the corner at XCMIN = 0 has x = 0.5 and y moved by 0.1, plus any DYCDZC
        // part.
        const float y = g.ycmin + (iy - 1) * (g.ycmax - g.ycmin) / NY + x * g.dycdxc + z * g.dycdzc;
        SETXYZ(XCORNR, YCORNR, ZCORNR, ix, iy, iz, x, y, z);
      }
    }
  }
}

void sphere() {
  const GridShape& g = grid_shape;
  if (!(g.radout > g.radinn)) return degenerate("sphere", "RADINN", g.radinn, "RADOUT", g.radout);
  float xmax = 0.0f, ymax = 0.0f, zmax = 0.0f;
  const float a = extent();
  for (int32_t iy = 1; iy <= NY + 1; ++iy) {
    // IY runs from pole to pole. At IY = 1 the sine is zero, so the corners of every IX fall on
    // one point of the z axis.
    const float theta = PI * (iy - 1) / NY;
    for (int32_t ix = 1; ix <= NX + 1; ++ix) {
      const float phi = a * (ix - 1) / NX;
      for (int32_t iz = 1; iz <= NZ + 1; ++iz) {
        const float r = g.radinn + (iz - 1) * (g.radout - g.radinn) / NZ;
        const float x = std::cos(phi) * std::sin(theta) * r;
        const float y = std::sin(phi) * std::sin(theta) * r;
        // The minus sign puts IY = 1 at the lower pole, which makes the IX, IY, IZ directions a
        // right-handed set.
        const float z = -std::cos(theta) * r;
        SETXYZ(XCORNR, YCORNR, ZCORNR, ix, iy, iz, x, y, z);
        xmax = std::max(xmax, x), ymax = std::max(ymax, y), zmax = std::max(zmax, z);
      }
    }
  }
  WRNR3("    xmax", xmax, "   ymax", ymax, "   zmax", zmax);
}

void cylinder() {
  GridShape& g = grid_shape;
  if (!(g.radout > g.radin0)) return degenerate("cylinder", "RADIN0", g.radin0, "RADOUT", g.radout);
  const float a = extent();
  for (int32_t iz = 1; iz <= NZ + 1; ++iz) {
    const float zeta = static_cast<float>(iz - 1) / NZ;
    const float z = zeta * g.zlengt;
    // The small addition keeps the base above zero at the first plane, where a negative ZPOWER
    // would otherwise give infinity.
    const float f = g.zpower != 0.0f ? std::pow(zeta + 1.0E-10f, g.zpower) : 1.0f;
    for (int32_t iy = 1; iy <= NY + 1; ++iy) {
      const float eta = static_cast<float>(iy - 1) / NY;
      for (int32_t ix = 1; ix <= NX + 1; ++ix) {
        const int32_t i = ix - 1;
        // The inner radius changes linearly along z and has two waves round the full circle. With
        // RADIN0 1, DRDZ 0.2 and ECCFAC 0.1, the last plane has 1.32 at IX = 1 and 1.08 a quarter
        // turn on.
        const float rin = g.radin0 * (1.0f + zeta * g.drdz) * (1.0f + g.eccfac * std::cos(2.0f * a * i / NX));
        // The outer radius is at least GAPFAC times the local inner one: 1.5 times 0.8 raises 1 to
        // 1.2. The raised value stays in grid_shape for the corners that follow and for the next
        // regrowth.
        g.radout = std::max(g.radout, g.gapfac * rin);
        const float r = rin + (g.radout - rin) * eta;
        const float psi = a * i / NX - HALF_PI;
        const float x = std::cos(psi) * r * g.xaxfac;
        // YAXFAC sets how much of the taper f reaches y: 0 leaves y as it is, 1 multiplies it by
        // f. XAXFAC, in contrast, multiplies x directly.
        const float y = std::sin(psi) * r * (1.0f - (1.0f - f) * g.yaxfac);
        SETXYZ(XCORNR, YCORNR, ZCORNR, ix, iy, iz, x, y, z);
      }
    }
  }
}

// Every cell must have a volume: a shape that folds its cells flat is reported by its items.
void check_volumes() {
  float* v = pass_work.slab(work::S1);
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    if (!read_item(VOLUME, iz, v, NXNYST)) return;
    for (int32_t i = 0; i < NXNYST; ++i) {
      // The finite test is needed besides the sign test, because an infinite volume is also
      // greater than zero.
      if (v[i] > 0.0f && std::isfinite(v[i])) continue;
      const GridShape& g = grid_shape;
      WRTX40("GXBFGR: cells of no volume in the grid of");
      WRTX40("CASEGRIDS " + std::string(g.kind, 10) + "; check its items:");
      if (shape_is("BOX")) {
        WRNR3("XCMIN", g.xcmin, "YCMIN", g.ycmin, "ZCMIN", g.zcmin);
        WRNR3("XCMAX", g.xcmax, "YCMAX", g.ycmax, "ZCMAX", g.zcmax);
      } else if (shape_is("SPHERE")) {
        WRNR2("RADINN", g.radinn, "RADOUT", g.radout);
      } else {
        WRNR3("RADIN0", g.radin0, "RADOUT", g.radout, "ZLENGT", g.zlengt);
        WRNR2("XAXFAC", g.xaxfac, "YAXFAC", g.yaxfac);
      }
      WRNI2("IZ", iz, "cell", i + 1);
      error_stop(1);
    }
  }
}

// The volumes are read between the two geometry passes, so the first pass has to supply them, and
// a folded grid stops the run before the second begins.
void after_building(bool first_call) {
  BGEOM(1);
  check_volumes();
  BGEOM(2);
  const int32_t volu = IVARNM("VOLU");
  if (volu > 0 && L0WF(volu) > 0) {
    for (int32_t iz = 1; iz <= NZ; ++iz) REDNUM(VOLUME, iz, L0WFZ(volu, iz), NXNY);
  }
  if (first_call && IDISPA != 0) {
    // FSTEP is zero just for the dump. The real value must come back, since GXBFGR compares ISTEP
    // with it to decide on regrowth.
    const ScopedWord keep_fstep(FSTEP, 0);
    DMPCTL(CSG1.view(), CSG2.view(), ISTEP, IDISPA, IDISPB, IDISPC);
  }
}

}  // namespace

void GXBFGR() {
  NAMSUB = "GXBFGR";
  const bool group1 = IGR == GROUP_START;
  if (group1 && ISC == START_AFTER_ECHO) read_shape();
  if (MOVBFC && IGR == GROUP_STAGES) {
    if (ISC == STAGE_STEP_START) return;
    const bool variable = INDVAR == stdvar::P1 || INDVAR == stdvar::R1;
    // On a moving grid the work goes on in sweep 1 of each step, and also in sweep 2 up to step
    // FSTEP. Calls for other variables or later sweeps leave here.
    if (!variable || !(ISWEEP < 2 || (ISWEEP == 2 && ISTEP <= FSTEP))) return;
  }
  const bool build = (group1 && ISC == START_AFTER_ECHO) ||
                     (MOVBFC && IGR == GROUP_STAGES && ISC == STAGE_SWEEP_START);
  if (build) {
    // check_volumes takes its scratch slab from this work space, so it must be prepared before the
    // build.
    pass_work.prepare(work::COUNT, NXNYST);
    // The first sweep of step FSTEP rebuilds the shape as read. With FSTEP 1, growth comes in
    // sweep 2 of step 1, then in sweep 1 of step 2 and of each later step.
    if (IGR == GROUP_STAGES && !(ISTEP == FSTEP && ISWEEP == 1)) regrow();
    if (shape_is("BOX")) box();
    if (shape_is("SPHERE")) sphere();
    if (shape_is("CYLINDER")) cylinder();
    after_building(group1);
  }
  // Comes after the build, so that a grid rebuilt in this call is in place before the centres are
  // stored. It does not depend on a build having been done.
  if (ISWEEP == 1) {
    WRTX40("storing centres");
    GEOFLD(999, "XCEN");
    GEOFLD(999, "YCEN");
    GEOFLD(999, "ZCEN");
  }
  NAMSUB = "gxbfgr";
}

}  // namespace braxo
