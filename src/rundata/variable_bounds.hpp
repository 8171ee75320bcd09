// The limits VARMIN and VARMAX of a variable and the value that switches a limit off.
//
// Two tests are made of them, and they differ on purpose at exactly -BOUND_OFF, the default of
// VARMIN:
// - Whether a limit takes part in a clip (CLIPNXY, FNLMT and the clips written out in place): a
//   lower limit only above -BOUND_OFF, an upper one only below BOUND_OFF.
// - Whether VARMAX bounds the values or their change (LIMRLX, ADDMNXY, the slab's whole-slab
//   pressure correction): the change, only when VARMIN lies below -BOUND_OFF; a VARMIN of exactly
//   -BOUND_OFF keeps VARMAX a bound of the values.
#pragma once

namespace braxo {

inline constexpr float BOUND_OFF = 1.0E10f;

// A lower limit takes part in a clip.
inline bool lower_bound_set(float vmin) { return vmin > -BOUND_OFF; }
// An upper limit takes part in a clip.
inline bool upper_bound_set(float vmax) { return vmax < BOUND_OFF; }
// VARMAX bounds the values (true) rather than their change (false).
inline bool bounds_values(float vmin) { return vmin >= -BOUND_OFF; }
// v clipped to the limits that take part in a clip, as CLIPNXY takes them.
inline float clip_to_limits(float v, float vmin, float vmax) {
  if (lower_bound_set(vmin) && v < vmin) v = vmin;
  if (upper_bound_set(vmax) && v > vmax) v = vmax;
  return v;
}
// A volume fraction r within its limits. The lower limit lifts only a fraction that has fallen
// below zero: one that lies between zero and a positive limit is the phase's own content of a
// cell it is draining out of, and lifting it back to the limit after every solution would make
// that phase there, step after step (the sand of a clear-water cell above a settling front).
inline float bound_fraction(float r, float vmin, float vmax) {
  if (lower_bound_set(vmin) && r < vmin && r < 0.0f) r = vmin;
  if (upper_bound_set(vmax) && r > vmax) r = vmax;
  return r;
}

}  // namespace braxo
