// Stand-ins for the particle physics until it is built: the particle start and its record update,
// the cell geometry and face types, the cell search, the gas state at the particle, the step
// length and velocity, the move and the wall reflection, heat and mass transfer, turbulent
// dispersion, the interphase sources and the polar conversions.
//
// Each records its call and stops a real run with "<name> is not built yet". Tests give a
// routine its behaviour by installing a script in `particle_physics_script`; an installed script
// runs instead of the record. The real routines take these signatures and this file goes.
#pragma once

#include <cstdint>
#include <functional>

#include "control/not_built.hpp"

namespace braxo {

struct ParticlePhysicsScript {
  std::function<void()> PRETRK, BOOKIP, CHKCYC, BNDCHK, TWIN, TDISPR, ADDASH;
  std::function<void(int32_t&)> FRSTCL, MOVPAR;
  std::function<void(int32_t, int32_t, int32_t)> FACECH;
  std::function<float(float, float)> TRAKDT;
  std::function<void(int32_t)> PARVEL;
  std::function<void(int32_t, int32_t)> BOUNCE, IZFN25;
  std::function<void(int32_t&, int32_t, int32_t)> PRMASS;
  std::function<void(int32_t&, int32_t)> PRHEAT;
  std::function<void(int32_t, float)> SOURCE;
  std::function<void(float, float, float&, float&)> polar_to_cartesian, cartesian_to_polar;
};
inline ParticlePhysicsScript particle_physics_script;

namespace detail {
template <class F, class... A>
void scripted(const F& f, const char* name, A&&... a) {
  if (f) {
    f(a...);
  } else {
    MODEL_NOT_BUILT(name);
  }
}
}  // namespace detail

// The current particle from record IP.
inline void PRETRK() { detail::scripted(particle_physics_script.PRETRK, "PRETRK"); }
// Its first cell: state 0 found, -1 outside, 1 blocked.
inline void FRSTCL(int32_t& state) {
  detail::scripted(particle_physics_script.FRSTCL, "FRSTCL", state);
}
// The particle's state back into its record.
inline void BOOKIP() { detail::scripted(particle_physics_script.BOOKIP, "BOOKIP"); }
// The cyclic state of the step.
inline void CHKCYC() { detail::scripted(particle_physics_script.CHKCYC, "CHKCYC"); }
// Corners, face normals and centres of a cell.
inline void FACECH(int32_t ix, int32_t iy, int32_t iz) {
  detail::scripted(particle_physics_script.FACECH, "FACECH", ix, iy, iz);
}
// The face types of the particle's cell.
inline void BNDCHK() { detail::scripted(particle_physics_script.BNDCHK, "BNDCHK"); }
// The gas state at the particle.
inline void TWIN() { detail::scripted(particle_physics_script.TWIN, "TWIN"); }
// A new eddy when none is active, and its fluctuation added to the gas velocity.
inline void TDISPR() { detail::scripted(particle_physics_script.TDISPR, "TDISPR"); }
inline void ADDASH() { detail::scripted(particle_physics_script.ADDASH, "ADDASH"); }
// The step length for time step dt of which tpstep is spent.
inline float TRAKDT(float dt, float tpstep) {
  if (particle_physics_script.TRAKDT) return particle_physics_script.TRAKDT(dt, tpstep);
  MODEL_NOT_BUILT("TRAKDT");
  return 0.0f;
}
// Mode 1: the momentum coefficients; mode 2: the new particle velocity.
inline void PARVEL(int32_t mode) { detail::scripted(particle_physics_script.PARVEL, "PARVEL", mode); }
// One step of motion; outcome in mvstat.
inline void MOVPAR(int32_t& mvstat) {
  detail::scripted(particle_physics_script.MOVPAR, "MOVPAR", mvstat);
}
// The velocity reflected at face iboncf.
inline void BOUNCE(int32_t iboncf, int32_t mvstat) {
  detail::scripted(particle_physics_script.BOUNCE, "BOUNCE", iboncf, mvstat);
}
// Evaporation and heat exchange; state 2: the particle vanished.
inline void PRMASS(int32_t& state, int32_t mode, int32_t mvstat) {
  detail::scripted(particle_physics_script.PRMASS, "PRMASS", state, mode, mvstat);
}
inline void PRHEAT(int32_t& state, int32_t mode) {
  detail::scripted(particle_physics_script.PRHEAT, "PRHEAT", state, mode);
}
// The step's exchange into the source fields.
inline void SOURCE(int32_t mvstat, float trktim) {
  detail::scripted(particle_physics_script.SOURCE, "SOURCE", mvstat, trktim);
}
// The relaxation of source field `field` in slab iz at the start of a pass.
inline void IZFN25(int32_t field, int32_t iz) {
  detail::scripted(particle_physics_script.IZFN25, "IZFN25", field, iz);
}
// Position conversions with the polar axis at (YEXT, YEXT): (angle, radius) -> (x, y) and back.
inline void polar_to_cartesian(float angle, float radius, float& x, float& y) {
  detail::scripted(particle_physics_script.polar_to_cartesian, "polar conversion", angle, radius,
                   x, y);
}
inline void cartesian_to_polar(float x, float y, float& angle, float& radius) {
  detail::scripted(particle_physics_script.cartesian_to_polar, "polar conversion", x, y, angle,
                   radius);
}

}  // namespace braxo
