// Machine constants of the numerical library: the numbers of IEEE double precision and of the
// 32-bit integers that the library's routines ask for by index.
//
// D1MACH(I), I = 1..5: 1 the smallest positive normalised double (2**-1022), 2 the largest finite
// double, 3 the smallest relative spacing (2**-53), 4 the largest relative spacing, the machine
// epsilon (2**-52), 5 log10(2). Another index is a fatal error of the message package
// ("D1MACH -- I OUT OF BOUNDS"), which ends the run.
//
// I1MACH(I), I = 1..16: 1 standard input unit 5; 2, 3, 4 standard output, punch and error-message
// unit 6; 5 bits per integer 32; 6 characters per integer 4; 7 integer base 2; 8 integer digits 31;
// 9 largest integer 2147483647; 10 floating-point base 2; 11, 12, 13 single-precision digits 24 and
// exponent range -125..128; 14, 15, 16 double-precision digits 53 and exponent range -1021..1024.
// Another index writes "1ERROR    1 IN I1MACH - I OUT OF BOUNDS" on unit 6 and stops at once.
#pragma once

#include <cstdint>

namespace braxo {

double D1MACH(int32_t I);
int32_t I1MACH(int32_t I);

// The relative machine precision found by halving: r = 1, halved until 1 + r = 1 in double
// arithmetic, then 2*r (2**-52). The least-squares routines compute it on their first call and
// keep it for the process.
double relative_machine_precision();

}  // namespace braxo
