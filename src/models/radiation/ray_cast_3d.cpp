// Three-dimensional view factors by ray casting: every cell face of a source zone paired with
// every cell face of a target zone (and of its images in the mirror planes), one ray traced
// between their aim points through the cells, and the differential view factor of the pair (the
// contour integral where the faces are close) weighted by the ray's transmission.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/quadrilateral_view_factor.hpp"
#include "models/radiation/ray_cast_tables.hpp"
#include "rundata/blocks.hpp"

namespace braxo {
namespace {

const RayCastTables& T = ray_cast_tables;

enum class Outcome { arrived, abandoned };

// The ray from a source face to a target face (aim point `aim`, face type `tt` as the image
// shows them).
class Ray3D {
 public:
  Ray3D(int32_t itz, const CastFace& source, const std::array<int32_t, 3>& target, Vec3 aim,
        int32_t tt, std::span<float> trans)
      : itz_(itz), source_(source), target_(target), aim_(aim), tt_(tt), trans_(trans) {}

  Outcome walk() {
    RayMaterials r = start_materials(itz_, source_.t);
    std::array<int32_t, 3> cell = source_.cell, prev{};
    bool has_prev = false;
    int32_t entered = source_.t;
    Vec3 at = source_.aim;
    TetraOffsets ioff = source_.ioff;
    const int32_t limit = 2 * (NX + NY + NZ);
    int32_t steps = 0;
    for (;;) {
      if (XCYCLE) {
        if (cell[0] == 0) cell[0] = NX;
        else if (cell[0] == NX + 1) cell[0] = 1;
      }
      const bool leaving_target = has_prev && prev == target_ && entered == opposite_face(tt_);
      if (outside_grid(cell)) {
        const int32_t axis = mirror_axis(cell);
        if (axis < 0) {
          if (!leaving_target) block();
          return Outcome::arrived;
        }
        // The image target seen in the mirror: reflect it, go back into the cell left, which
        // the ray now leaves through another face.
        int32_t flags[3] = {1, 1, 1};
        flags[axis] = -1;
        Vec3 n1, n2;
        MIRRAY(flags[0], flags[1], flags[2], tt_, aim_, n1, n2);
        cell = prev;
        r.code = r.remembered;
        for (int row = 0; row < 3; ++row) ioff[static_cast<size_t>(row)][static_cast<size_t>(axis)] = 0;
      } else {
        const Vec3 d = aim_ - at;
        const std::array<int32_t, 3> moving = {sign(d.x), sign(d.y), sign(d.z)};
        const int32_t code = cell_code(r, CastWalk::three_d, cell, prev, entered, moving);
        if (code >= 100 && code < 200) {
          if (!leaving_target) block();
          return Outcome::arrived;
        }
        if (code >= 200) consider_crossing(r, leaving_target, entered);
      }
      // Advance to the next cell, aiming 10 % beyond the target's aim point.
      r.remembered = r.code;
      const Vec3 end = aim_ + 0.1f * (aim_ - at);
      const std::array<int32_t, 3> left = cell;
      std::array<int32_t, 3> step{};
      RAYTET(cell, step, ioff, at, end - at);
      if (step == std::array<int32_t, 3>{0, 0, 0}) {
        block();  // a ray that cannot leave its cell reaches nothing
        return Outcome::arrived;
      }
      prev = left;
      has_prev = true;
      if (++steps > limit) return Outcome::abandoned;
      if (apply_crossing(r, trans_)) return Outcome::arrived;
      entered = std::abs(2 * step[1] + 4 * step[2]) + (step[0] + step[1] + step[2] + 5) / 2;
    }
  }

 private:
  static int32_t sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }
  void block() { std::fill(trans_.begin(), trans_.end(), 0.0f); }
  // The axis of a mirror plane the ray has just crossed, -1 for none.
  static int32_t mirror_axis(const std::array<int32_t, 3>& c) {
    if (T.settings.XMIR && c[0] < 1) return 0;
    if (T.settings.YMIR && c[1] < 1) return 1;
    if (T.settings.ZMIR && c[2] < 1) return 2;
    return -1;
  }

  int32_t itz_;
  const CastFace& source_;
  std::array<int32_t, 3> target_;
  Vec3 aim_;
  int32_t tt_;
  std::span<float> trans_;
};

template <class Cell>
void zone_cells_xyz(const ZoneCells& z, Cell cell) {
  for (int32_t ix = z.lo[0]; ix <= z.hi[0]; ++ix)
    for (int32_t iy = z.lo[1]; iy <= z.hi[1]; ++iy)
      for (int32_t iz = z.lo[2]; iz <= z.hi[2]; ++iz)
        if (!cell(std::array<int32_t, 3>{ix, iy, iz})) return;
}

// All face pairs of source zone itz and target zone jtz through image (mx, my, mz).
void zone_pair(int32_t itz, const ZoneCells& zs, int32_t jtz, const ZoneCells& zt,
               const std::array<int32_t, 3>& image) {
  const int32_t nbst = std::clamp(view_factor_tables().nbst, 1, JLMX);
  std::array<float, JLMX> trans_words{};
  const std::span<float> trans(trans_words.data(), static_cast<size_t>(nbst));
  zone_cells_xyz(zs, [&](const std::array<int32_t, 3>& sc) {
    const CastFace source = cast_face(sc, zs.t);
    zone_cells_xyz(zt, [&](const std::array<int32_t, 3>& tc) {
      CastFace target = cast_face(tc, zt.t);
      int32_t tt = zt.t;
      MIRRAY(image[0], image[1], image[2], tt, target.aim, target.un1, target.un2);
      const Vec3 nt = target.normal();
      if (zt.t == zs.t && std::array<int32_t, 3>{image[0] * tc[0], image[1] * tc[1],
                                                 image[2] * tc[2]} == sc)
        return true;
      const Vec3 d = target.aim - source.aim;
      const float d2 = std::max(dot(d, d), 1.0E-20f);
      const float cs = dot(source.normal(), d), ct = -dot(nt, d);
      if (!(cs > 0.0f && ct > 0.0f)) return true;
      std::fill(trans.begin(), trans.end(), 1.0f);
      if (Ray3D(itz, source, tc, target.aim, tt, trans).walk() == Outcome::abandoned)
        return false;  // the remaining target cells of this source cell go too
      const float total = std::accumulate(trans.begin(), trans.end(), 0.0f);
      if (total == 0.0f) return true;
      Vec3 n1 = target.un1, n2 = target.un2;
      MIRPTS(image[0], image[1], image[2], n1, n2, target.p1, target.p2, target.p3, target.p4);
      float df = cs * ct * target.area * source.area / (3.1415927f * d2 * d2);
      QUADVF(df, T.settings.FINE3D, d2, target.p1, target.p2, target.p3, target.p4, source.p1,
             source.p2, source.p3, source.p4);
      if (!std::isfinite(df)) return true;
      for (int32_t b = 1; b <= nbst; ++b)
        GVIEW(jtz, itz, b) += std::fabs(df) * trans[static_cast<size_t>(b - 1)] / ZAREA(itz);
      return true;
    });
    return true;
  });
}

}  // namespace

void cast_three_d() {
  for (int32_t itz = 1; itz <= T.nzone; ++itz) {
    clear_pair_range(itz);
    const ZoneCells zs = traced_zone(itz);
    for (int32_t mx = T.MIRX; mx <= 1; mx += 2)
      for (int32_t my = T.MIRY; my <= 1; my += 2)
        for (int32_t mz = T.MIRZ; mz <= 1; mz += 2)
          for (int32_t jtz = first_target(itz); jtz <= T.nzone; ++jtz) {
            const ZoneCells zt = traced_zone(jtz);
            int32_t tt = zt.t;
            Vec3 a, b, c;
            MIRRAY(mx, my, mz, tt, a, b, c);
            // Parallel faces of a regular grid facing the same way never see each other.
            if (BFC || tt != zs.t) zone_pair(itz, zs, jtz, zt, {mx, my, mz});
            reciprocal_fill(itz, jtz);
          }
    view_factor_test(itz);
  }
}

}  // namespace braxo
