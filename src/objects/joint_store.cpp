// The KINEV joint store: look-up by name, the static and dynamic record accessors and the channel
// values of a frame.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "objects/joint_motion.hpp"
#include "objects/moving_object_cells.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// Text beyond JOINT_NAME_LENGTH is cut, so longer names are told apart by their first characters
// only. The cast to unsigned char is needed because toupper is undefined for negative values.
FixedText<JOINT_NAME_LENGTH> folded(std::string_view text) {
  FixedText<JOINT_NAME_LENGTH> t(text.substr(0, std::min<size_t>(text.size(), JOINT_NAME_LENGTH)));
  for (char& c : t.c) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// The static data goes by the size of joint_table, while joint_record goes by NJOINT and L0JREC.
bool known(int32_t j) { return j >= 1 && j <= static_cast<int32_t>(joint_table.size()); }

}  // namespace

// Case is ignored. The search runs to the end, so of two equal names the later joint is returned;
// 0 means no match.
int32_t joint_number(std::string_view text) {
  const FixedText<JOINT_NAME_LENGTH> want = folded(text);
  int32_t found = 0;
  for (size_t j = 0; j < joint_names.size(); ++j)
    if (folded(joint_names[j].view()).view() == want.view()) found = static_cast<int32_t>(j) + 1;
  return found;
}

// An unknown joint, or one without a motion block, reads as 0. JNTPAR then reports no parent,
// which ends the walk in joint_transformation.
float joint_motion_word(int32_t j, int32_t w) {
  if (!known(j)) return 0.0f;
  const int32_t m = joint_table[static_cast<size_t>(j - 1)].motion;
  return m > 0 ? F[int64_t{m} + w] : 0.0f;
}
// A write to such a joint is dropped silently.
void put_joint_motion_word(int32_t j, int32_t w, float v) {
  if (!known(j)) return;
  const int32_t m = joint_table[static_cast<size_t>(j - 1)].motion;
  if (m > 0) F[int64_t{m} + w] = v;
}
int32_t JNTPAR(int32_t j) { return static_cast<int32_t>(joint_motion_word(j, JOINT_PARENT_WORD)); }
void JNTOFS(int32_t j, float* v) {
  for (int32_t c = 0; c < 3; ++c) v[c] = joint_motion_word(j, JOINT_OFFSET_WORD + c);
}
void put_joint_offset(int32_t j, const float* v) {
  for (int32_t c = 0; c < 3; ++c) put_joint_motion_word(j, JOINT_OFFSET_WORD + c, v[c]);
}
// The same codes as joint_channels, but left as whole numbers in float form.
void JNTCHN(int32_t j, float* codes) {
  for (int32_t c = 0; c < JOINT_CHANNEL_SLOTS; ++c)
    codes[c] = std::trunc(joint_motion_word(j, JOINT_CHANNEL_WORD + c));
}
void joint_channels(int32_t j, int32_t* codes) {
  for (int32_t c = 0; c < JOINT_CHANNEL_SLOTS; ++c)
    codes[c] = static_cast<int32_t>(joint_motion_word(j, JOINT_CHANNEL_WORD + c));
}

// The pointer stands one word before the record, so its words are r[1] to r[JOINT_DYNAMIC_WORDS].
// It is null before the records are laid out or for a joint outside 1..NJOINT, and the accessors
// below test for that.
float* joint_record(int32_t j) {
  return L0JREC > 0 && j >= 1 && j <= NJOINT ? F + L0JREC + int64_t{JOINT_DYNAMIC_WORDS} * (j - 1)
                                             : nullptr;
}
// The state s[0] is word 1 of the record; without a record the state is all zeros.
void get_joint_state(int32_t j, float* s) {
  const float* r = joint_record(j);
  for (int32_t k = 0; k < JOINT_STATE_WORDS; ++k) s[k] = r != nullptr ? r[1 + k] : 0.0f;
}
void put_joint_state(int32_t j, const float* s) {
  float* r = joint_record(j);
  if (r == nullptr) return;
  for (int32_t k = 0; k < JOINT_STATE_WORDS; ++k) r[1 + k] = s[k];
}
void OBJMAT(float* m, int32_t j) {
  const float* r = joint_record(j);
  // Without a record the result is the identity: k % 5 is 0 at 0, 5, 10 and 15, the diagonal.
  for (int32_t k = 0; k < 16; ++k)
    m[k] = r != nullptr ? r[JOINT_MATRIX_WORD + k] : (k % 5 == 0 ? 1.0f : 0.0f);
}
void put_joint_matrix(int32_t j, const float* m) {
  float* r = joint_record(j);
  if (r == nullptr) return;
  for (int32_t k = 0; k < 16; ++k) r[JOINT_MATRIX_WORD + k] = m[k];
}
// The quaternion words stay at zero too, which quaternion_matrix turns into no rotation.
void JNTINI(int32_t j) {
  float* r = joint_record(j);
  if (r == nullptr) return;
  for (int32_t k = 1; k <= JOINT_DYNAMIC_WORDS; ++k) r[k] = 0.0f;
  for (int32_t i = 0; i < 4; ++i) r[JOINT_MATRIX_WORD + 5 * i] = 1.0f;
}

void joint_channel_values(int32_t j, int32_t f, float s, float* pos, float* euler1,
                          float* euler2) {
  // Cleared before the early returns, so a joint without frames or a slot without a channel stands
  // at 0.
  for (int32_t c = 0; c < 3; ++c) pos[c] = euler1[c] = euler2[c] = 0.0f;
  if (!known(j)) return;
  const JointEntry& e = joint_table[static_cast<size_t>(j - 1)];
  if (e.frames <= 0 || e.channel <= 0) return;
  // Past the last stored frame the motion holds still in it.
  if (f < 0) f = 0, s = 0.0f;
  int32_t f2 = f + 1;
  // With 10 frames, f = 8 still blends frames 8 and 9, while f = 9 or more reads frame 9 twice.
  if (f2 >= e.frames) {
    f = f2 = e.frames - 1;
    s = 0.0f;
  }
  const int64_t stride = joint_stride(j);
  int32_t codes[JOINT_CHANNEL_SLOTS];
  joint_channels(j, codes);
  for (int32_t k = 1; k <= JOINT_CHANNEL_SLOTS; ++k) {
    const int32_t code = codes[k - 1];
    // The slot gives the place in the frame and the code gives the meaning: 1 to 3 are positions,
    // 4 to 6 Euler angles. Other codes leave the slot unread.
    if (code < 1 || code > 6) continue;
    const float a = F[e.channel + f * stride + k];
    const float b = F[e.channel + f2 * stride + k];
    if (code <= 3) {
      // Positions are blended here: a = 1, b = 3 and s = 0.25 give 1.5. The angles are handed back
      // for both frames, since blending 350 and 10 degrees directly would go the long way round;
      // slerp does that part.
      pos[code - 1] = a + s * (b - a);
    } else {
      euler1[code - 4] = a;
      euler2[code - 4] = b;
    }
  }
}

void clear_joint_store() {
  NJOINT = 0;
  joint_table.clear();
  joint_names.clear();
  // With L0JREC at 0 joint_record returns null, so no accessor reaches the old storage.
  L0JREC = 0;
  L0OBJI = 0;
  reset_joint_motion();
  moving_domain = MovingDomain{};
}

void PUTUVW(int32_t ix, int32_t iy, int32_t iz, const float* vel) {
  const int32_t velocities[3] = {stdvar::U1, stdvar::V1, stdvar::W1};
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t n = velocities[c];
    // A velocity component that is not stored has no slab to write to.
    if (!LSTORD(n)) continue;
    // The row index runs fastest: with NY = 10, cell ix = 3, iy = 4 is word 24 of the slab. The
    // indices are not checked, so the caller must keep them inside the grid.
    F[int64_t{L0WFZ(n, iz)} + iy + int64_t{ix - 1} * NY] = vel[c];
  }
}

}  // namespace braxo
