// Reduced collision integrals of the Lennard-Jones 12-6 potential and their ratios, as cubic
// fits in the reduced temperature T* = T/(eps/k): Omega(1,1)* (OM11), Omega(2,2)* (OM22) and
// A*, B*, C* (AST, BST, CST). Each fit has its intervals a <= T* < b; outside the range the fits
// were made for (T* < 0.3, and T* > 200 for OM11, OM22 and AST) a warning goes to the run-time
// window and the interval's cubic is used all the same. The fits of OM11 and OM22 turn negative
// above T* of about 350; their callers check what they pass on.
#pragma once

namespace braxo::cvd {

float OM11(float tstar);
float OM22(float tstar);
float AST(float tstar);
float BST(float tstar);
float CST(float tstar);

}  // namespace braxo::cvd
