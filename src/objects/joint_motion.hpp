// The joint motion of the KINEV moving objects: quaternions (x, y, z, w with the scalar last),
// 4x4 transformations (column by column, translation in the fourth column) and MOVOBJ, which
// brings every joint of the store to the time of a step with its velocities and accelerations.
#pragma once

#include <array>
#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

using Quaternion = std::array<float, 4>;
using Matrix4 = std::array<float, 16>;

// Vector part a.v*b.w + b.v*a.w + b.v x a.v, scalar a.w*b.w - a.v.b.v.
Quaternion quaternion_product(const Quaternion& a, const Quaternion& b);
// Divided by its length; a length not above 0 gives the identity (0, 0, 0, 1).
Quaternion quaternion_normalised(const Quaternion& q);
// The rotation of the Euler angles ex, ey, ez (degrees): x first, then y, then z.
Quaternion euler_quaternion(const float* e);
// The rotation of the upper 3x3 of m, normalised.
Quaternion matrix_quaternion(const Matrix4& m);
// The rotation matrix of a unit quaternion, no translation.
Matrix4 quaternion_matrix(const Quaternion& q);
// The rotation from q_old to q_new, the shorter way round.
Quaternion relative_rotation(const Quaternion& q_old, const Quaternion& q_new);
// Spherical interpolation from q1 (s = 0) to q2 (s = 1), always along the shorter arc.
Quaternion slerp(const Quaternion& q1, const Quaternion& q2, float s);

Matrix4 identity_matrix();
Matrix4 matrix_product(const Matrix4& a, const Matrix4& b);  // a b
// L(k) = T(p_k) T(o_k) R(q_k) T(-o_k) from joint k's dynamic record and offset.
Matrix4 local_transform(int32_t k);
// M(j): the local transforms of j's ancestors, from the root down.
Matrix4 joint_transformation(int32_t j);

// q := R p + t of the 4x4 matrix m; q may be p.
void XFMPNT(const float* m, const float* p, float* q);
// q := R p.
void rotate_point(const float* m, const float* p, float* q);
// q := R^T (p - t), the inverse of XFMPNT for a rigid m.
void untransform_point(const float* m, const float* p, float* q);

// The previous time of the motion (0 until the first call of a run).
inline float TPREV = 0.0f;
inline const PerRun joint_motion_per_run{TPREV};
void reset_joint_motion();

// The joints brought to time t; then SETMOVE and the moving-domain update.
void MOVOBJ(float t);

}  // namespace braxo
