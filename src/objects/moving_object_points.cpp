// PINMOB: the point-in-moving-object test of the FACET intrinsic.
#include "objects/moving_object_points.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "objects/moving_object_cells.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_data.hpp"
#include "objects/object_setup.hpp"
#include "util/access/named_data.hpp"
#include "util/misc/vectors.hpp"

namespace braxo {

namespace {

// Decides whether a point lies inside a moved facetted object, working in the object's unmoved
// position so that the facets themselves are never transformed. PINMOB takes the point back
// through the joint's matrix, rejects it by box, then follows a ray to a point on the surface and
// looks at the nearest facet crossed. winding_inside tells whether the ray meets a facet within
// its four corners. Limbs are treated in turn, each with its own joint and facet range.
constexpr float RAY_END = 1.01f;
constexpr float NO_HIT = 1.0e32f;
constexpr float WHOLE_TURN = 3.14f;  // the absolute angle sum of a point inside (2 pi for a plane)

int32_t limb_joint(int32_t l) {
  return static_cast<size_t>(l) < LIMNAM.size() ? joint_number(LIMNAM[static_cast<size_t>(l)].view()) : 0;
}

}  // namespace

// Each angle is signed by its turning sense about nrm. At the centre of a square four angles of
// pi/2 add up to 6.28, while for a point outside they cancel to 0. The clamp keeps rounding from
// pushing a cosine past 1, where acos has no value.
bool winding_inside(const float* q, const float* v, const float* nrm) {
  float sum = 0.0f;
  const int from[4] = {3, 0, 1, 2}, to[4] = {0, 1, 2, 3};
  for (int e = 0; e < 4; ++e) {
    float a[3], b[3], ab[3];
    VSUB3(a, v + 3 * from[e], q);
    VSUB3(b, v + 3 * to[e], q);
    const float la = VLENG3(a), lb = VLENG3(b);
    if (la == 0.0f || lb == 0.0f) return true;  // on a corner
    const float angle = std::acos(std::clamp(VDOT3(a, b) / (la * lb), -1.0f, 1.0f));
    VCROSS(a, b, ab);
    sum += VDOT3(ab, nrm) >= 0.0f ? angle : -angle;
  }
  return std::fabs(sum) > WHOLE_TURN;
}

int32_t PINMOB(int32_t n, const float* p) {
  const int32_t block = facet_block(n);
  if (block <= 0) return 0;
  const int32_t facets = object_facet_count(n);
  const int32_t store = static_cast<size_t>(n) < LIMBL0.size() ? LIMBL0[static_cast<size_t>(n)] : 0;
  const int32_t limbs = std::max(store > 0 ? static_cast<int32_t>(std::lround(F[store + 1])) : 1, 1);
  const std::string object = "facetted object " + std::to_string(n);
  const int32_t first = frame_facets(n, 1);
  const auto corner = [first](int32_t j) { return F + first + int64_t{FACET_WORDS} * (j - 1) + 1; };

  int32_t one_joint = 0;
  if (limbs < 2) {
    FixedText<16> name;
    SPDGTC("OBJNAM", attribute_name('^', patch_of_object(n)), name);
    std::string upper(name.view());
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    one_joint = joint_number(upper);
    float m[16], l[3];
    moved_joint_matrix(one_joint, object.c_str(), m);
    untransform_point(m, p, l);
    const float* box = F + block + 2;
    // The first side that fails decides: a point below both x min and y min gives -1, not -3.
    // Objects with several limbs have no side codes and give 0 outside their boxes.
    if (l[0] < box[0]) return -1;
    if (l[0] > box[1]) return -2;
    if (l[1] < box[2]) return -3;
    if (l[1] > box[3]) return -4;
    if (l[2] < box[4]) return -5;
    if (l[2] > box[5]) return -6;
  }

  // The ray runs from the point to a point of the object's surface: when the nearest facet it
  // crosses is left along its outward normal, the point was inside.
  float p0[3];
  const int32_t number = facetdat_number(n);
  if (number >= 1 && number <= MAX_NORMAL_OBJECT && CNRML0[number] > 0) {
    VCOPY3(F + CNRML0[number] + 1, p0);
  } else {
    const float* v = corner(1);
    for (int c = 0; c < 3; ++c) p0[c] = 0.25f * (v[c] + v[3 + c] + v[6 + c] + v[9 + c]);
  }
  int32_t result = 0;
  float best = NO_HIT;
  for (int32_t limb = 1; limb <= limbs; ++limb) {
    int32_t j = one_joint, j1 = 1, j2 = facets;
    float m[16], l[3];
    if (limbs >= 2) {
      const float* rec = F + store + 2 + LIMB_RECORD_WORDS * int64_t{limb - 1};
      j = limb_joint(limb);
      j1 = std::max(static_cast<int32_t>(std::lround(rec[1])), 1);
      j2 = std::min(static_cast<int32_t>(std::lround(rec[2])), facets);
      moved_joint_matrix(j, object.c_str(), m);
      untransform_point(m, p, l);
      const float* box = rec + 3;
      if (l[0] < box[0] || l[0] > box[1] || l[1] < box[2] || l[1] > box[3] || l[2] < box[4] ||
          l[2] > box[5])
        continue;
    } else {
      moved_joint_matrix(j, object.c_str(), m);
      untransform_point(m, p, l);
    }
    float d[3];
    VSUB3(d, p0, l);
    // The ray has t = 0 at the point and t = 1 at p0, so a limit just above 1 lets the facet that
    // carries p0 count despite rounding.
    float t_min = RAY_END;
    int32_t hit = 0;
    for (int32_t f = j1; f <= j2; ++f) {
      const float* v = corner(f);
      float c[3], a[3], b[3], nrm[3];
      for (int k = 0; k < 3; ++k) c[k] = 0.25f * (v[k] + v[3 + k] + v[6 + k] + v[9 + k]);
      // The cross product of the diagonals still gives a normal when two neighbouring corners
      // coincide. Its length cancels in t, so it is not scaled to 1.
      VSUB3(a, v, v + 6);
      VSUB3(b, v + 3, v + 9);
      VCROSS(a, b, nrm);
      const float dn = VDOT3(d, nrm);
      if (dn == 0.0f) continue;
      const float t = (VDOT3(c, nrm) - VDOT3(l, nrm)) / dn;
      if (t < 0.0f || t >= t_min) continue;
      float q[3];
      VAXPY3(q, l, t, d);
      if (!winding_inside(q, v, nrm)) continue;
      t_min = t;
      // A positive dn means the ray leaves the object here, so the point was inside; a nearer
      // facet that is entered sets hit back to 0. From x = 0.5 to a face at x = 1 with normal +x,
      // dn is positive and t = 1. Without a joint j is 0, which reads as no hit.
      hit = dn > 0.0f ? j : 0;
    }
    if (hit == 0) continue;
    const float distance = VLENG3(d) * t_min;
    if (distance < best) {
      best = distance;
      result = n;
      pinmob_joint = hit;
    }
  }
  return result;
}

}  // namespace braxo
