// SRFRAT: the built-in rate laws of the surface reactions of a deposition run without adsorbed
// species: the kinetic rate of surface reaction j in one wall cell, chosen by the law number
// t = sign(ITYP) * (|ITYP| mod 100) of the reaction's type code.
//
//   0      sticking probability on the collision flux of the key species k0 = KREAC(j):
//          k Z(k0), k = 1 when A = 0, else A T^b exp(-E/(R T))
//   1, 2   Langmuir-Hinshelwood kf prod P_k^a_k / (1 + sum K_k P_k^n_k) over the gas species,
//          (a_k, K_k, n_k) = PAR(3k-2..3k); law 2 in concentrations P_k/(R T)
//   -1..-8 the named laws, several of which look up "H2", "NH3" and "SICL2H2" among the gas
//          species by name
// with P_k = x_k p the partial pressures (the carrier's mass fraction completed by difference),
// Z_k = P_k / sqrt(2 pi W_k R T) the collision fluxes (mol/m2/s), A, b, E the first three rate
// parameters RATEP(1..3, j) and PAR the auxiliary values APARS(., j). Another law number has no
// rate: 0.0. Single precision, R = 8.31441 J/(mol K).
//
// A law that needs a species the run does not have ends the process after its line (print-out
// and screen): "Hydrogen not available" (laws -1, -3; "Hydrogen not vailable" for -4), "Ammonia
// not available" (-6, -7, -8), "Dichlorosilane not available" (-6, -8), and a reaction without a
// key species (KREAC 0) in a law that reads it; each followed by a line naming the reaction.
#pragma once

#include <cstdint>
#include <span>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

// y[1..ngas] the cell's mass fractions (y[1] is not read: it is completed by difference),
// w[1..ngas] the molecular weights (kg/mol), spname[1..ngas] the gas species' names; t the wall
// temperature (K), p the pressure (Pa), ne the electron density (0 without the field NE).
float SRFRAT(int32_t j, float t, float p, float ne, int32_t ngas, const float* y, const float* w,
             const ReactionTables& surface, std::span<const SpeciesName> spname);

}  // namespace braxo::cvd
