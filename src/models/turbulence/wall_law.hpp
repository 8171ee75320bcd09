// Point functions of the law of the wall, shared by the wall-function patches, the wall-law
// viscosity option, the conjugate walls of the assembly, fine grids and plates.
//
// RE is the Reynolds number of the near-wall velocity and the wall distance; a skin-friction
// factor s is tau/(rho*U^2), so that S = sqrt(s) = u_tau/U. The log law is
// 1/S = ln(E*RE*S + 1.01)/AK with the log-law constant E; on a rough wall E falls with the
// roughness Reynolds number k+ (EW).
#pragma once

#include <cstdint>

namespace braxo {

// Log-law constant E at the roughness Reynolds number k+: EWAL below 3.7, 29.7/k+ above 100,
// a blend between.
float EW(float kplus);
// The rough-wall P function from the smooth one PJ at log-law constant e; PRNDTL(INDVAR) is the
// laminar Prandtl number. PFUNR(EWAL, PJ) = PJ.
float PFUNR(float e, float pj);
// Skin-friction factor s of the log law at Reynolds number re: law 0 by direct iteration, any
// other law by Newton's iteration on AK/S (the single-formula law of the wall at re <= 400).
// At most `niter` iterations (a limit of its own when niter is not positive), ending earlier when
// S changes by 1.0E-4 or less. rough: E follows EW at k+ = S*rek, rek the roughness Reynolds
// number of the velocity. e returns the log-law constant of the last iteration (EWAL for law 0).
// Never below the laminar value 1/re.
float WFSOLV(float re, int32_t niter, int32_t law, bool rough, float rek, float& e);
// Stanton number of the log law: s/((1 + P*sqrt(s))*prtl), never below the laminar 1/(re*prl);
// P is pj, or on a rough wall PFUNR(e, pj) at the laminar Prandtl number prl.
float WFRESI(float re, float s, float prl, float prtl, float pj, bool rough, float e);

// The iterations WFSOLV does at most, whatever it is asked for.
inline constexpr int32_t WALL_LAW_ITERATION_CAP = 200;

}  // namespace braxo
