// MOVOBJ and its quaternion and matrix operations.
#include "objects/joint_motion.hpp"

#include <cmath>
#include <numbers>

#include "objects/moving_object_cells.hpp"
#include "objects/moving_objects.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// Just below 1, floats lie about 6e-8 apart, so a cosine of 1 or one step short of it counts as
// parallel, while two steps short (1.2e-7) does not.
constexpr float SLERP_DELTA = 1.0e-7f;

// A joint with this exact name has every step of its slerp traced on the result file.
bool traced(int32_t j) { return j >= 1 && joint_names[static_cast<size_t>(j - 1)].trimmed() == "DoOMAIN"; }
// Kept at file level because slerp is not told which joint it works for; place_joint sets it just
// before the call and clears it straight after.
bool trace_slerp = false;
const PerRun per_run{trace_slerp};

// Any n other than 3 prints four numbers, so v must then hold four.
void trace_vector(const char* text, const float* v, int n) {
  if (n == 3) list_line_to_print_unit({text, v[0], v[1], v[2]});
  else list_line_to_print_unit({text, v[0], v[1], v[2], v[3]});
}

}  // namespace

// The cross term is b x a, so the matrix of the result is the matrix of b times that of a: on a
// point, a acts first. Swapping the arguments changes the rotation.
Quaternion quaternion_product(const Quaternion& a, const Quaternion& b) {
  return {a[0] * b[3] + b[0] * a[3] + (b[1] * a[2] - b[2] * a[1]),
          a[1] * b[3] + b[1] * a[3] + (b[2] * a[0] - b[0] * a[2]),
          a[2] * b[3] + b[2] * a[3] + (b[0] * a[1] - b[1] * a[0]),
          a[3] * b[3] - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2])};
}

Quaternion quaternion_normalised(const Quaternion& q) {
  const float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // Written as a negated test so that a NaN length gives the identity too.
  if (!(l > 0.0f)) return {0.0f, 0.0f, 0.0f, 1.0f};
  return {q[0] / l, q[1] / l, q[2] / l, q[3] / l};
}

Quaternion euler_quaternion(const float* e) {
  // Half the angle in radians: 90 degrees gives pi/4, so the sine and cosine are both 0.7071.
  const auto half = [](float deg) { return deg * PI / 360.0f; };
  const Quaternion qx = {std::sin(half(e[0])), 0.0f, 0.0f, std::cos(half(e[0]))};
  const Quaternion qy = {0.0f, std::sin(half(e[1])), 0.0f, std::cos(half(e[1]))};
  const Quaternion qz = {0.0f, 0.0f, std::sin(half(e[2])), std::cos(half(e[2]))};
  // By the argument order of quaternion_product the matrix of this result is Rx Ry Rz.
  return quaternion_product(qz, quaternion_product(qy, qx));
}

Quaternion matrix_quaternion(const Matrix4& m) {
  // m(i, k), 1-based, is m[4(k-1) + i-1].
  const auto at = [&m](int i, int k) { return m[static_cast<size_t>(4 * (k - 1) + i - 1)]; };
  // For a rotation the trace is 4 w^2 - 1, so a positive trace means w above 0.5. Otherwise the
  // largest diagonal element picks the largest of x, y and z, which is then at least 0.5. The
  // divisor is thus kept well away from 0 in every branch.
  const float trace = at(1, 1) + at(2, 2) + at(3, 3);
  Quaternion q;
  if (trace > 0.0f) {
    const float w = std::sqrt((trace + 1.0f) / 4.0f);
    q = {(at(3, 2) - at(2, 3)) / (4 * w), (at(1, 3) - at(3, 1)) / (4 * w),
         (at(2, 1) - at(1, 2)) / (4 * w), w};
  } else if (at(1, 1) >= at(2, 2) && at(1, 1) >= at(3, 3)) {
    // Rounding can bring this sum below 0, where the square root would be NaN.
    const float x = std::sqrt(std::max(0.0f, 1.0f + at(1, 1) - at(2, 2) - at(3, 3))) / 2;
    q = {x, (at(1, 2) + at(2, 1)) / (4 * x), (at(1, 3) + at(3, 1)) / (4 * x),
         (at(3, 2) - at(2, 3)) / (4 * x)};
  } else if (at(2, 2) >= at(3, 3)) {
    const float y = std::sqrt(std::max(0.0f, 1.0f + at(2, 2) - at(1, 1) - at(3, 3))) / 2;
    q = {(at(1, 2) + at(2, 1)) / (4 * y), y, (at(2, 3) + at(3, 2)) / (4 * y),
         (at(1, 3) - at(3, 1)) / (4 * y)};
  } else {
    const float z = std::sqrt(std::max(0.0f, 1.0f + at(3, 3) - at(1, 1) - at(2, 2))) / 2;
    q = {(at(1, 3) + at(3, 1)) / (4 * z), (at(2, 3) + at(3, 2)) / (4 * z), z,
         (at(2, 1) - at(1, 2)) / (4 * z)};
  }
  return quaternion_normalised(q);
}

// No length is divided out, so q must be a unit quaternion. Four zeros, as in a cleared joint
// record, give the identity.
Matrix4 quaternion_matrix(const Quaternion& q) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  Matrix4 m = identity_matrix();
  m[0] = 1 - 2 * (y * y + z * z);
  m[4] = 2 * (x * y - z * w);
  m[8] = 2 * (x * z + y * w);
  m[1] = 2 * (x * y + z * w);
  m[5] = 1 - 2 * (x * x + z * z);
  m[9] = 2 * (y * z - x * w);
  m[2] = 2 * (x * z - y * w);
  m[6] = 2 * (y * z + x * w);
  m[10] = 1 - 2 * (x * x + y * y);
  return m;
}

Quaternion relative_rotation(const Quaternion& q_old, const Quaternion& q_new) {
  // The product below is the inverse of q_new combined with q_old, so its vector part points
  // against the turn. From no rotation to 90 degrees about z it gives (0, 0, -0.7071, 0.7071);
  // rate_joint makes up for this with its minus sign on the angle.
  Quaternion c = {-q_new[0], -q_new[1], -q_new[2], q_new[3]};
  if (q_old[0] * q_new[0] + q_old[1] * q_new[1] + q_old[2] * q_new[2] < 0.0f)
    c = {q_new[0], q_new[1], q_new[2], -q_new[3]};
  return quaternion_normalised(quaternion_product(q_old, c));
}

Quaternion slerp(const Quaternion& q1, const Quaternion& q2, float s) {
  const float cosom = q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2] + q1[3] * q2[3];
  Quaternion r;
  if (1.0f + cosom > SLERP_DELTA) {
    if (trace_slerp) list_line_to_print_unit({" 1+cosom>delta ", cosom, SLERP_DELTA});
    float w1 = 1.0f - s, w2 = s;
    // q and -q are one rotation: beyond a right angle the shorter arc runs to -q2.
    const float sign = cosom < 0.0f ? -1.0f : 1.0f;
    // Nearly equal rotations keep the linear weights, since sin(omega) would be close to 0. The
    // test also keeps the argument of acos below 1 when rounding has pushed the cosine above it.
    if (1.0f - sign * cosom > SLERP_DELTA) {
      const float omega = std::acos(sign * cosom);
      w1 = std::sin((1.0f - s) * omega) / std::sin(omega);
      w2 = std::sin(s * omega) / std::sin(omega);
      if (trace_slerp) list_line_to_print_unit({" longer: scales ", w1, w2});
    } else if (trace_slerp) {
      list_line_to_print_unit({" shorter scales ", w1, w2});
    }
    for (size_t i = 0; i < 4; ++i) r[i] = w1 * q1[i] + sign * w2 * q2[i];
    return sign < 0.0f ? quaternion_normalised(r) : r;
  }
  if (trace_slerp) list_line_to_print_unit({" shorter 1+cosom<=delta ", cosom, SLERP_DELTA});
  const Quaternion q = {-q2[1], q2[0], -q2[3], q2[2]};
  const float w1 = std::sin((1.0f - s) * PI / 2), w2 = std::sin(s * PI / 2);
  for (size_t i = 0; i < 4; ++i) r[i] = w1 * q1[i] + w2 * q[i];
  return r;
}

Matrix4 identity_matrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix4 matrix_product(const Matrix4& a, const Matrix4& b) {
  Matrix4 c{};
  for (size_t j = 0; j < 4; ++j)
    for (size_t i = 0; i < 4; ++i) {
      float sum = 0.0f;
      // Row i of a steps by 4 and column j of b by 1, the column-by-column storage; the product
      // applies b to a point first.
      for (size_t k = 0; k < 4; ++k) sum += a[4 * k + i] * b[4 * j + k];
      c[4 * j + i] = sum;
    }
  return c;
}

Matrix4 local_transform(int32_t k) {
  float state[JOINT_STATE_WORDS], o[3];
  get_joint_state(k, state);
  JNTOFS(k, o);
  Matrix4 m = quaternion_matrix({state[3], state[4], state[5], state[6]});
  float ro[3];
  rotate_point(m.data(), o, ro);
  // The translation makes the joint turn about its offset point. With state 0, o = (1, 0, 0) and
  // 90 degrees about z, ro is (0, 1, 0) and the translation (1, -1, 0), which takes o back to (1,
  // 0, 0).
  for (size_t i = 0; i < 3; ++i) m[12 + i] = state[i] + o[i] - ro[i];
  return m;
}

// The walk starts at the parent, so the state of j itself has no part in the result and a joint
// without a parent gets the identity. Each older ancestor is multiplied on the left: with 1 the
// parent of 2 and 2 of 3, joint 3 gets L(1) L(2).
Matrix4 joint_transformation(int32_t j) {
  Matrix4 m = identity_matrix();
  // Parents come before their children; the count guards a store whose parents loop.
  int32_t k = JNTPAR(j);
  for (int32_t n = 0; k > 0 && n < NJOINT; ++n, k = JNTPAR(k)) m = matrix_product(local_transform(k), m);
  return m;
}

void XFMPNT(const float* m, const float* p, float* q) {
  // Copied first, because q[0] is written before p[1] and p[2] are last used when q is p.
  const float x = p[0], y = p[1], z = p[2];
  for (int i = 0; i < 3; ++i) q[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
}
void rotate_point(const float* m, const float* p, float* q) {
  const float x = p[0], y = p[1], z = p[2];
  for (int i = 0; i < 3; ++i) q[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z;
}
void untransform_point(const float* m, const float* p, float* q) {
  const float d[3] = {p[0] - m[12], p[1] - m[13], p[2] - m[14]};
  // Column i of m serves as row i, which is the transpose and so the inverse of a pure rotation.
  for (int i = 0; i < 3; ++i) q[i] = m[4 * i] * d[0] + m[4 * i + 1] * d[1] + m[4 * i + 2] * d[2];
}

// A previous time of 0 makes the next MOVOBJ start again from frame 0.
void reset_joint_motion() { TPREV = 0.0f; }

namespace {

// Every joint at frame 0 at rest; the moving domain's stores and reference gravity.
void start_motion() {
  for (int32_t j = 1; j <= NJOINT; ++j) {
    float state[JOINT_STATE_WORDS] = {};
    float e1[3], e2[3];
    joint_channel_values(j, 0, 0.0f, state, e1, e2);
    const Quaternion q = euler_quaternion(e1);
    for (size_t i = 0; i < 4; ++i) state[3 + i] = q[i];
    put_joint_state(j, state);
  }
  // A second loop, because a transformation is built from the states of the ancestors. These
  // matrices are the old positions for the first step's velocities.
  for (int32_t j = 1; j <= NJOINT; ++j) put_joint_matrix(j, joint_transformation(j).data());
  start_moving_domain();
}

// Words 1-7 of joint j at time t.
void place_joint(int32_t j, float t) {
  float state[JOINT_STATE_WORDS];
  get_joint_state(j, state);
  const float ft = joint_frame_time(j);
  const float r = ft > 0.0f ? t / ft : 0.0f;
  // Converting a float beyond the int32 range is undefined, hence the cap, which also leaves room
  // for the f + 1 of joint_channel_values. With t = 0.25 and ft = 0.1, r is 2.5, f is 2 and s is
  // 0.5.
  const int32_t f = r < 2.0e9f ? static_cast<int32_t>(r) : 2000000000;
  const float s = r - static_cast<float>(f);
  float e1[3], e2[3];
  joint_channel_values(j, f, s, state, e1, e2);
  const Quaternion q1 = euler_quaternion(e1), q2 = euler_quaternion(e2);
  trace_slerp = traced(j);
  if (trace_slerp) {
    list_line_to_print_unit({"time:", t});
    trace_vector("euler1s is", e1, 3);
    trace_vector("q1s is", q1.data(), 4);
    trace_vector("euler2s is", e2, 3);
    trace_vector("q2s is", q2.data(), 4);
  }
  // Beyond the last stored frame both quaternions are the same, so the s left over here does no
  // harm.
  const Quaternion q = slerp(q1, q2, s);
  if (trace_slerp) trace_vector("qint is", q.data(), 4);
  trace_slerp = false;
  for (size_t i = 0; i < 4; ++i) state[3 + i] = q[i];
  put_joint_state(j, state);
}

// Velocities and accelerations of joint j over the step dt; twice the rate change after a start
// from rest.
void rate_joint(int32_t j, float dt, bool started) {
  Matrix4 m_old;
  // The record still holds the matrix of the previous step; it is replaced only at the end.
  OBJMAT(m_old.data(), j);
  const Matrix4 m_new = joint_transformation(j);
  float state[JOINT_STATE_WORDS];
  get_joint_state(j, state);
  float x_new[3] = {}, x_old[3] = {};
  const int32_t p = JNTPAR(j);
  // The point followed is the parent's offset point, carried along by the ancestors. A joint
  // without a parent keeps both points at 0 and so has no linear velocity.
  if (p > 0) {
    float o[3];
    JNTOFS(p, o);
    XFMPNT(m_new.data(), o, x_new);
    XFMPNT(m_old.data(), o, x_old);
  }
  // Under constant acceleration from rest the mean velocity of a step is half the final one.
  // Moving 1 in a dt of 1 gives v = 1, and the acceleration must be 2 for a dt^2 / 2 to be 1.
  const float factor = started ? 2.0f : 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float v = (x_new[i] - x_old[i]) / dt;
    // The old velocity is needed here, so it is overwritten only afterwards.
    state[13 + i] = factor * (v - state[7 + i]) / dt;
    state[7 + i] = v;
  }
  const Quaternion r = relative_rotation(matrix_quaternion(m_old), matrix_quaternion(m_new));
  const float n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  if (n != 0.0f) {
    // The clamp keeps rounding from making acos NaN. The angle starts between -2 pi and 0, and one
    // below -pi is turned into the shorter way round: r[3] = -0.5 gives -240 degrees, which
    // becomes 120.
    float theta = -2.0f * std::acos(std::clamp(r[3], -1.0f, 1.0f));
    if (theta > PI) theta -= 2 * PI;
    if (theta < -PI) theta += 2 * PI;
    for (int i = 0; i < 3; ++i) {
      const float omega = r[static_cast<size_t>(i)] / n * theta / dt;
      state[16 + i] = factor * (omega - state[10 + i]) / dt;
      state[10 + i] = omega;
    }
  } else {
    for (int i = 0; i < 3; ++i) state[10 + i] = 0.0f;
  }
  put_joint_state(j, state);
  put_joint_matrix(j, m_new.data());
}

}  // namespace

void MOVOBJ(float t) {
  const float dt = t - TPREV;
  // A call at t = 0 leaves TPREV at 0, so the first call with a later time still counts as a start
  // from rest.
  const bool started = TPREV <= 0.0f || dt < 0.0f;
  if (started) start_motion();
  TPREV = t;
  // The rates divide by dt, so a step of no length ends here.
  if (!(dt > 0.0f)) return;
  clear_joint_cells();
  // All states are brought to time t first, because rate_joint builds each new matrix from the
  // states of the ancestors. The velocities of the last step survive in the state words until
  // then.
  for (int32_t j = 1; j <= NJOINT; ++j) place_joint(j, t);
  for (int32_t j = 1; j <= NJOINT; ++j) rate_joint(j, dt, started);
  SETMOVE();
  moving_domain_update();
}

}  // namespace braxo
