// Stand-in for the moving-object facilities until they are built: the KINEV object count, the
// objects' 16-character names, the pointer of the joint table JOINTR. The motion of the moving
// objects: the switch LKINEV, no joints (NJNT 0) and zero velocity (OBVELP). The object masks'
// dump codes, VRDUMP, are in object_dump.hpp.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "objects/object_dump.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

#include "util/word_types.hpp"

namespace braxo {

inline int32_t kinev_object_count = 0;
inline std::vector<FixedText<16>> kinev_object_names;  // entry i-1 names object i
inline int32_t L0J = 0;                                // joint table JOINTR


// The moving-objects switch: objects move with joints of a BVH motion.
inline bool LKINEV = false;
// Joints of the motion, and word 12 of joint j's motion record (the object a joint carries).
inline int32_t NJNT = 0;

// Stand-in for the joint storage of the BVH motion until the moving objects are built: it records
// the joints the formula language's moving objects define. Per joint: the location of its motion
// record (parent, offset, channel codes, ..., object number) and of its first channel within a
// frame; per joint a 35-word joint record whose words 1..16 are its current 4x4 matrix (column by
// column) and 17..32 its second matrix.
struct JointEntry {
  int32_t motion = 0;   // F(motion+1..) is the motion record
  int32_t channel = 0;  // location of the joint's first channel within a frame
};
inline std::vector<JointEntry> joint_table;  // entry j-1 is joint j
inline int32_t L0JREC = 0;                   // F(L0JREC + 35(j-1) + 1..35): joint record of j
inline int32_t readbv_calls = 0;

inline float joint_motion_word(int32_t j, int32_t w) {
  if (j < 1 || j > static_cast<int32_t>(joint_table.size())) return 0.0f;
  const int32_t m = joint_table[static_cast<size_t>(j - 1)].motion;
  return m > 0 ? F[int64_t{m} + w] : 0.0f;
}
inline float* joint_record(int32_t j) {
  return L0JREC > 0 && j >= 1 && j <= NJNT ? F + L0JREC + int64_t{35} * (j - 1) : nullptr;
}
// Reads the BVH motion file (stand-in: records the call and sets LKINEV).
inline void READBV() {
  ++readbv_calls;
  LKINEV = true;
}
inline float JNTVAL(int32_t j) { return joint_motion_word(j, 12); }
inline int32_t JNTPAR(int32_t j) { return static_cast<int32_t>(std::lround(joint_motion_word(j, 1))); }
inline void JNTOFS(int32_t j, float* v) {
  for (int32_t c = 0; c < 3; ++c) v[c] = joint_motion_word(j, 2 + c);
}
inline void JNTCHN(int32_t j, float* codes) {
  for (int32_t c = 0; c < 7; ++c) codes[c] = joint_motion_word(j, 5 + c);
}
inline void JNTINI(int32_t j) {
  float* r = joint_record(j);
  if (r == nullptr) return;
  for (int32_t k = 1; k <= 32; ++k) r[k] = 0.0f;
  for (int32_t i = 0; i < 4; ++i) r[1 + 5 * i] = r[17 + 5 * i] = 1.0f;
}
inline void OBJMAT(float* m, int32_t j) {
  const float* r = joint_record(j);
  if (r == nullptr) return;
  for (int32_t k = 0; k < 16; ++k) m[k] = r[1 + k];
}
// v := velocity of the material point p carried by joint j.
inline void OBVELP(const float* /*p*/, int32_t /*j*/, float* v) { v[0] = v[1] = v[2] = 0.0f; }

// The whole-field object-index store: one value per cell (NXNYNZ words from F(L0OBJI+1), cell
// (IX, IY) of slab IZ at (IZ-1)*NXNY + IY + (IX-1)*NY), the number of the moving object that
// occupies the cell, 0 for none. 0 while the run has no such store (nothing lays it out yet).
inline int32_t L0OBJI = 0;

// Stand-in for the moving objects' velocity writer until they are built: vel into U1, V1 and W1
// at cell (ix, iy) of slab iz, for those of them that are stored.
inline void PUTUVW(int32_t ix, int32_t iy, int32_t iz, const float* vel) {
  const int32_t velocities[3] = {3, 5, 7};  // U1, V1, W1
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t n = velocities[c];
    if (!LSTORD(n)) continue;
    F[int64_t{L0WFZ(n, iz)} + iy + int64_t{ix - 1} * NY] = vel[c];
  }
}

}  // namespace braxo
