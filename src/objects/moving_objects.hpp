// The KINEV joint store shared by the BVH motion file, the formula language's moving objects, the
// joint motion and the moving objects in the grid.
//
// Joints 1..NJOINT (at most MAX_JOINTS): the formula language's joints first, then those of the
// BVH file. Per joint:
//   - a 16-character name (joint_names, entry j-1);
//   - a 14-word static record at F(motion+1..motion+14): 1 parent (0 for a root), 2-4 the rest
//     position of the joint origin (absolute, metres), 5-11 channel codes in file order (1..3 x, y,
//     z position, 4..6 x, y, z rotation, 7 the T channel, 0 none), 12 radius (the formula
//     language's joints keep their object number there), 13 frame time, 14 frame stride;
//   - a frame base: channel slot k of frame f (f from 0) is F(channel + f*stride + k), and the
//     number of frames stored there;
//   - a 35-word dynamic record at F(L0JREC + 35(j-1) + 1..35): 1-3 channel position, 4-7
//     orientation quaternion (x, y, z, w), 8-10 linear and 11-13 angular velocity, 14-16 linear
//     and 17-19 angular acceleration, 20-35 the 4x4 transformation column by column (rotation in
//     the upper 3x3, translation in the fourth column).
// The per-cell joint store (L0OBJI) is NX*NY*NZ reals, cell (IX, IY) of slab IZ at
// (IZ-1)*NX*NY + (IX-1)*NY + IY: 0 no moving object, J > 0 an object moving with joint J, -1 an
// object without a joint.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t MAX_JOINTS = 60;
inline constexpr int32_t JOINT_STATIC_WORDS = 14;
// The words of a joint's static record: its parent, offset (three words), channel codes (seven
// words), radius, frame time and the channel stride of the file's frames.
inline constexpr int32_t JOINT_PARENT_WORD = 1, JOINT_OFFSET_WORD = 2, JOINT_CHANNEL_WORD = 5,
                         JOINT_RADIUS_WORD = 12, JOINT_FRAME_TIME_WORD = 13, JOINT_STRIDE_WORD = 14;
inline constexpr int32_t JOINT_CHANNEL_SLOTS = 7;
inline constexpr int32_t JOINT_DYNAMIC_WORDS = 35;
inline constexpr int32_t JOINT_STATE_WORDS = 19;
inline constexpr int32_t JOINT_MATRIX_WORD = 20;  // first word of the matrix
inline constexpr int32_t JOINT_NAME_LENGTH = 16;

// The KINEV objects named in the field dump: their count and 16-character names (entry i-1),
// set with the formula language's moving objects at the start of each run, and the joint whose
// transformation is each object's motion (the end site of its first shape; entry i-1, none for
// an object that no set-up noted: the joint after the i-th).
inline int32_t kinev_object_count = 0;
inline std::vector<FixedText<16>> kinev_object_names;
inline std::vector<int32_t> kinev_object_joints;

// The moving-objects switch: objects move with joints of a BVH motion.
inline bool LKINEV = false;
// The joint count; NJNT is the formula language's name for it.
inline int32_t NJOINT = 0;
inline int32_t& NJNT = NJOINT;

struct JointEntry {
  int32_t motion = 0;   // F(motion+1..motion+14): the static record
  int32_t channel = 0;  // frame base
  int32_t frames = 0;   // frames stored from the frame base
};
inline std::vector<JointEntry> joint_table;  // entry j-1 is joint j
inline std::vector<FixedText<JOINT_NAME_LENGTH>> joint_names;
inline int32_t L0JREC = 0;  // dynamic records
inline int32_t L0OBJI = 0;  // per-cell joint store; 0 while the run has none
inline const PerRun moving_objects_per_run{
    kinev_object_count, kinev_object_names, kinev_object_joints, LKINEV, NJOINT, joint_table,
    joint_names, L0JREC, L0OBJI};

// Joint look-up: the last joint whose name equals text, both case-folded and blank-filled to 16
// characters; 0 when none.
int32_t joint_number(std::string_view text);

// Static record accessors (0 or nothing for a joint outside 1..NJOINT).
float joint_motion_word(int32_t j, int32_t w);
void put_joint_motion_word(int32_t j, int32_t w, float v);
int32_t JNTPAR(int32_t j);                     // parent (word 1 truncated)
void JNTOFS(int32_t j, float* v);              // offset
void put_joint_offset(int32_t j, const float* v);
void JNTCHN(int32_t j, float* codes);          // the seven channel codes as reals
void joint_channels(int32_t j, int32_t* codes);  // the seven codes truncated
inline float JNTVAL(int32_t j) { return joint_motion_word(j, JOINT_RADIUS_WORD); }
inline float joint_frame_time(int32_t j) { return joint_motion_word(j, JOINT_FRAME_TIME_WORD); }
inline int32_t joint_stride(int32_t j) {
  return static_cast<int32_t>(joint_motion_word(j, JOINT_STRIDE_WORD));
}

// Dynamic record accessors. joint_record(j) points before word 1 (nullptr without a record).
float* joint_record(int32_t j);
void get_joint_state(int32_t j, float* s);        // s[0..18] := words 1-19
void put_joint_state(int32_t j, const float* s);
void OBJMAT(float* m, int32_t j);                 // m[0..15] := the matrix
void put_joint_matrix(int32_t j, const float* m);
void JNTINI(int32_t j);                           // zero state, identity matrix

// Channel values of joint j at frame f with fraction s: positions stored(f) + s*(stored(f+1) -
// stored(f)); the Euler angles of frames f and f+1 apart. Unnamed components are 0. A frame at or
// beyond the last stored one holds the last frame; a joint without frames keeps the rest pose.
void joint_channel_values(int32_t j, int32_t f, float s, float* pos, float* euler1,
                          float* euler2);

// The store forgotten (a new run, the tests' fresh start).
void clear_joint_store();

// The BVH file of the KINEV item BVHFILE; fallback when the item is absent or blank.
std::string bvh_file_name(std::string_view fallback);
// Reads the BVH motion file named by the KINEV item BVHFILE (default "BVHDAT") and appends its
// joints; an unopenable file is skipped.
void READBV();

// v := velocity of the material point p carried by joint j (0 for j < 1).
void OBVELP(const float* p, int32_t j, float* v);

// vel into U1, V1 and W1 at cell (ix, iy) of slab iz, for those of them that are stored.
void PUTUVW(int32_t ix, int32_t iy, int32_t iz, const float* vel);

}  // namespace braxo
