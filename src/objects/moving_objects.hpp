// Stand-in for the moving-object and object-mask facilities until they are built: the KINEV
// object count, the objects' 16-character names, the pointer of the joint table JOINTR, and
// VRDUMP, which turns the object-mask bits of the made storage into numbers that survive the
// text form of the field file (MODE 1) and back (MODE 2); here it counts its calls. The motion of
// the moving objects: the switch LKINEV, no joints (NJNT 0) and zero velocity (OBVELP).
#pragma once

#include <cstdint>
#include <vector>

#include "util/word_types.hpp"

namespace braxo {

inline int32_t kinev_object_count = 0;
inline std::vector<FixedText<16>> kinev_object_names;  // entry i-1 names object i
inline int32_t L0J = 0;                                // joint table JOINTR

inline int32_t vrdump_calls[3] = {0, 0, 0};
inline void VRDUMP(int32_t mode) { ++vrdump_calls[mode == 1 ? 1 : 2]; }

// The moving-objects switch: objects move with joints of a BVH motion.
inline bool LKINEV = false;
// Joints of the motion, and word 12 of joint j's motion record (the object a joint carries).
inline int32_t NJNT = 0;
inline float JNTVAL(int32_t /*j*/) { return 0.0f; }
// v := velocity of the material point p carried by joint j.
inline void OBVELP(const float* /*p*/, int32_t /*j*/, float* v) { v[0] = v[1] = v[2] = 0.0f; }

}  // namespace braxo
