// The KINEV moving objects in the grid: the cells that moving blockages cover (SETMOVE), the
// velocity they impose on the flow (LIMBVH), the velocity and acceleration of their material
// points, and the moving domain (a joint named "DOMAIN": its frame's position, velocity and
// acceleration fields, the gravity vector turned with it, and the frame forces on the flow).
//
// The motion of joint J is that of joint J + 1, the joint after it in the store (normally its first
// child or its End Site, which carries J's own channels).
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The moving domain: its joint D (0 without one), its angular velocity, the gravity vector of the
// first motion call and the locations of its nine whole-field stores (ACCX ACCY ACCZ VELX VELY
// VELZ POSX POSY POSZ; 0 until the first motion call).
struct MovingDomain {
  int32_t joint = 0;
  float omega[3] = {};
  float gravity[3] = {};
  int32_t stores[9] = {};
};
inline MovingDomain moving_domain;
inline const PerRun moving_object_cells_per_run{moving_domain};

// The per-cell joint store and every slab of OBID cleared.
void clear_joint_cells();
// The cells whose centres lie in a moving blockage in its moved position marked with its joint.
void SETMOVE();
// The object velocity imposed on variable nvar (U1..W2) in the marked cells of slab IZ, and the
// moving domain's frame forces.
void LIMBVH(int32_t nvar);
// a := acceleration of the material point p moving with joint j, u the fluid velocity there for
// the Coriolis vector; its centrifugal (cfg), Coriolis (cor) and angular-acceleration (cdo) parts
// are left in the arrays given. j < 1 gives 0.
void point_acceleration(const float* p, int32_t j, const float* u, float* a, float* cfg,
                        float* cor, float* cdo);
// At the first motion call: the domain joint, its stores and the reference gravity vector.
void start_moving_domain();
// Every step: gravity turned with the domain, its fields refreshed.
void moving_domain_update();
// The matrix of joint j + 1 (the motion of joint j); the identity for j < 1. A joint past the
// last stops the run naming the object.
void moved_joint_matrix(int32_t j, const char* object, float* m);

}  // namespace braxo
