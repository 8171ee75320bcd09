// The fully developed duct, composed by the case kit: the duct's
// cross-section as one slab along its axis, the axial velocity W1 driven by the uniform pressure
// gradient that holds the flow at its target (the library's FDF patches), H1 heated at a
// constant wall heat flux and C1 at a constant wall value.
#pragma once

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// The duct's dimensions and fluid (SI units).
struct DuctCase {
  static constexpr double kDensity = 1.0, kViscosity = 1.0e-3;  // kinematic viscosity
  static constexpr double kMean = 0.1;                          // mean axial velocity
  static constexpr double kHeight = 0.1;                        // the channel's plate gap H
  static constexpr double kRadius = 0.05;                       // the pipe's radius R
  static constexpr double kSector = 0.1;                        // the pipe sector's angle, rad
  static constexpr double kGradient = 1.0;                      // dphi_b/dz of H1 and C1
};

// One run: the plane channel (Cartesian, n cells across the gap) or the pipe (a polar sector of
// n cells along the radius).
void developed_duct_run(BrxdatFile& file, bool pipe, int n);
// Both runs: the channel, then the pipe.
BrxdatFile developed_duct(int n = 20);

}  // namespace braxo::testing_support
