// Moving bodies for the tests of the KINEV joints and objects: joints put straight into the joint
// store, and box-shaped facetted objects as the object set-up leaves them (VRINFO, VRLIMS, a facet
// block below NFMAX, a one-limb store), built here from their corners, not by the facetdat reader.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "objects/moving_objects.hpp"
#include "objects/object_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/named_data.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {

using Vec3 = std::array<float, 3>;

// Joint store words from F(l0+1) on: static records, frames and the dynamic records.
class JointBench {
 public:
  explicit JointBench(int32_t l0) : next_(l0) {}

  // A joint with its channel codes; returns its number.
  int32_t joint(const std::string& name, int32_t parent, Vec3 offset,
                std::array<int32_t, 7> codes = {}) {
    const int32_t l = take(JOINT_STATIC_WORDS);
    F[l + 1] = static_cast<float>(parent);
    for (int c = 0; c < 3; ++c) F[l + 2 + c] = offset[static_cast<size_t>(c)];
    for (int c = 0; c < 7; ++c) F[l + 5 + c] = static_cast<float>(codes[static_cast<size_t>(c)]);
    joint_table.push_back({l, 0, 0});
    joint_names.emplace_back(name);
    return ++NJOINT;
  }
  // Frames of joints first..last (their channels in order, stride words per frame) at frame time
  // dt; values[f] is frame f.
  void frames(int32_t first, int32_t last, float dt, const std::vector<std::vector<float>>& values) {
    const int32_t stride = static_cast<int32_t>(values.at(0).size());
    const int32_t store = take(stride * static_cast<int32_t>(values.size()));
    for (size_t f = 0; f < values.size(); ++f)
      for (int32_t k = 0; k < stride; ++k) F[store + stride * static_cast<int32_t>(f) + k + 1] = values[f][static_cast<size_t>(k)];
    int32_t before = 0;
    for (int32_t j = first; j <= last; ++j) {
      JointEntry& e = joint_table[static_cast<size_t>(j - 1)];
      e.channel = store + before;
      e.frames = static_cast<int32_t>(values.size());
      F[e.motion + 13] = dt;
      F[e.motion + 14] = static_cast<float>(stride);
      for (int c = 5; c <= 11; ++c) before += F[e.motion + c] != 0.0f ? 1 : 0;
    }
  }
  // The dynamic records, every joint at rest with the identity; the per-cell joint store.
  void records(int32_t cells) {
    L0JREC = take(JOINT_DYNAMIC_WORDS * NJOINT);
    for (int32_t j = 1; j <= NJOINT; ++j) JNTINI(j);
    L0OBJI = take(cells);
  }
  int32_t take(int32_t words) {
    const int32_t l = next_;
    next_ += words + 8;
    std::fill(F + l, F + l + words + 1, 0.0f);
    return l;
  }

 private:
  int32_t next_;
};

// The object tables for `count` objects from F(l0+1) on.
inline void object_tables(int32_t count, int32_t l0) {
  NVROBJ = count;
  L0VRIN = l0;
  L0VRLM = l0 + NVRINF * count + 8;
  std::fill(F + l0, F + L0VRLM + VRLIMS_WORDS * count + 1, 0.0f);
  object_found.assign(static_cast<size_t>(count) + 1, false);
  LIMBL0.assign(static_cast<size_t>(count) + 1, 0);
}

// Object k on patch ip as the box lo..hi: six facets with outward normals ((V1-V3) x (V2-V4)),
// the block 200 words per object below NFMAX, and a one-limb store at `limb` (0: none).
inline void box_object(int32_t k, int32_t ip, Vec3 lo, Vec3 hi, int32_t limb) {
  VRINFO(k, 1) = static_cast<float>(ip);
  const int32_t offset = 200 * k + 100;
  set_word_int(int64_t{NFMAX} - k + 1, offset);
  object_found[static_cast<size_t>(k)] = true;
  float* b = F + NFMAX - offset;
  b[1] = 6.0f;
  for (int c = 0; c < 3; ++c) {
    b[2 + 2 * c] = lo[static_cast<size_t>(c)];
    b[3 + 2 * c] = hi[static_cast<size_t>(c)];
  }
  b[8] = 7.0f;
  float* v = b + 9;
  for (int a = 0; a < 3; ++a)
    for (int side = 0; side < 2; ++side) {
      const int t1 = (a + 1) % 3, t2 = (a + 2) % 3;  // (t1, t2, a) right-handed
      const float lt[2][4] = {{0, 1, 1, 0}, {0, 0, 1, 1}};
      for (int q = 0; q < 4; ++q) {
        // Seen from outside the corners go counter-clockwise: reversed on the low side.
        const int r = side == 1 ? q : 3 - q;
        float p[3];
        p[a] = side == 1 ? hi[static_cast<size_t>(a)] : lo[static_cast<size_t>(a)];
        p[t1] = lt[0][r] != 0 ? hi[static_cast<size_t>(t1)] : lo[static_cast<size_t>(t1)];
        p[t2] = lt[1][r] != 0 ? hi[static_cast<size_t>(t2)] : lo[static_cast<size_t>(t2)];
        for (int c = 0; c < 3; ++c) *v++ = p[c];
      }
    }
  if (limb > 0) {
    LIMBL0[static_cast<size_t>(k)] = limb;
    std::fill(F + limb, F + limb + 2 + LIMB_RECORD_WORDS + 1, 0.0f);
    F[limb + 1] = 1.0f;
    F[limb + 2] = 1.0f;
    F[limb + 3] = 1.0f;
    F[limb + 4] = 6.0f;
    for (int w = 0; w < 6; ++w) F[limb + 5 + w] = b[2 + w];
  }
}

// A named-data attribute of the object on patch `patch` ("^" and its name).
inline void object_attribute(std::string_view item, std::string_view patch, std::string_view value) {
  SPEDAT[++NSPDAT] = spedat_entry(item, "^" + std::string(patch), 'C', value);
}

}  // namespace braxo::testing_support
