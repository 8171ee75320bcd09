// Kinetic-theory kernels of the deposition module: the binary diffusion coefficient, the
// translational (monatomic) conductivity and the binary thermal-diffusion ratio in the first
// approximation, each in a Lennard-Jones form (..LJ) and a rigid-sphere form (..RS), in which
// every collision integral and ratio is 1.
//
// Arguments: T in K, P in Pa, molar masses W in kg/mol, collision diameters sigma in angstrom,
// well depths eps/k in K; species 1 before species 2. Pair values: sigma12 = (sigma1+sigma2)/2,
// eps12 = sqrt(eps1*eps2), M12 = 2 W1 W2/(W1+W2). Single precision; nothing is allocated, so the
// kernels serve the per-cell, per-species and per-pair loops of the property routines.
#pragma once

namespace braxo::cvd {

// Binary diffusion coefficient, m2/s.
float DIFLJ(float t, float p, float w1, float sig1, float eps1, float w2, float sig2, float eps2);
float DIFRS(float t, float p, float w1, float sig1, float w2, float sig2);

// Translational conductivity, W/(m K).
float CONLJ(float t, float w, float sig, float eps);
float CONRS(float t, float w, float sig);

// Thermal-diffusion ratio of species 1 in the pair at mole fractions x1, x2 (of the pair);
// negative for the lighter species as a rule, and of opposite sign when the two are exchanged.
float KTLJ(float x1, float x2, float t, float w1, float sig1, float eps1, float w2, float sig2,
           float eps2);
float KTRS(float x1, float x2, float t, float w1, float sig1, float w2, float sig2);

}  // namespace braxo::cvd
