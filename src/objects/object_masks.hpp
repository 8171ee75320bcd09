// Stand-in for the object-mask and facetted-object services until the objects subsystem is built:
// the domain test of an object patch, the geometry-type tests, the mask-bit tests at the location
// the caller last took from L0PVAR(22, ...), the point-in-object test of facetted objects and the
// transformation of a point. Tests put in what a case with such objects would have.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "control/env/system_routines.hpp"
#include "finegrid/domain_tables.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// Domain word of the object-information record, and geometry-type code IVRGTP, by patch.
inline std::map<int32_t, int32_t> object_domain_word;
inline std::map<int32_t, int32_t> object_geometry_type;

// The object patch ip belongs to the current domain (always with one domain).
inline bool INCDOM(int32_t ip) {
  if (NUMDMN == 1) return true;
  const auto it = object_domain_word.find(ip);
  const int32_t d = it == object_domain_word.end() ? 0 : it->second;
  return d == 0 || d == IDMN;
}

inline int32_t geometry_type(int32_t ip) {
  const auto it = object_geometry_type.find(ip);
  return it == object_geometry_type.end() ? 0 : it->second;
}
inline bool ISGTP2(int32_t ip) { return geometry_type(ip) % 2 == 0; }
inline bool ISGTP3(int32_t ip) { return geometry_type(ip) % 3 == 0; }
inline bool ISGTP5(int32_t ip) { return geometry_type(ip) % 5 == 0; }

// Location of the current object patch's mask words (its k-th word is F(location + k)).
inline int32_t object_mask_location = 0;
inline bool mask_bit(int32_t k, int32_t bit) {
  return object_mask_location > 0 && BITTST(word_int(int64_t{object_mask_location} + k), bit);
}
inline bool MSKB1(int32_t k) { return mask_bit(k, 1); }
inline bool MSKB2(int32_t k) { return mask_bit(k, 2); }
inline bool MSKB4(int32_t k) { return mask_bit(k, 4); }

// Facetted objects of the run, and the point-in-object test: n when p lies inside object n.
inline int32_t NFACOB = 0;
inline std::function<int32_t(int32_t, const float*)> pinmob_test;
inline int32_t PINMOB(int32_t n, const float* p) { return pinmob_test ? pinmob_test(n, p) : 0; }

// q := the upper-left 3x3 part of the 4x4 matrix m (column by column) times p plus the first
// three elements of its fourth column; q may be p.
inline void XFMPNT(const float* m, const float* p, float* q) {
  const float x = p[0], y = p[1], z = p[2];
  for (int i = 0; i < 3; ++i) q[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
}

inline void clear_object_masks() {
  object_domain_word.clear();
  object_geometry_type.clear();
  object_mask_location = 0;
  NFACOB = 0;
  pinmob_test = nullptr;
}

}  // namespace braxo
