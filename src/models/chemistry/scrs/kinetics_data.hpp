// The simple chemically reacting system on the kinetics library's data (TMP1 = TLPX9): species
// and element data from the library as the kinetics interface loaded it (GXCKIN), temperature and
// enthalpy through the library's mixture routines (GXTHKL), the chemical equilibrium of one cell
// through the equilibrium package (GXEQLB); and the print of the inlet streams (GXINLP) that both
// data sources use.
//
// Units: the gas constant handed over is the interface's (SI with its SIUNIT); GXTHKL works in the
// library's erg/g and erg/(g K), which the callers scale by 1.0E-4 and 1.0E4.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// Room of the caller's arrays for the library's data: species (must equal the library's count),
// reactions and elements (at least the library's counts). A count that does not fit stops the run
// before anything is written.
struct KineticsDataRoom {
  int32_t species = 0, reactions = 0, elements = 0;
};

// Fills WMOL (species), AWEL (elements), SPNAME then ELNAME (names[0..KK-1], names[KK..KK+MM-1]),
// NUSTO (room.species per reaction), NCF (room.elements per species) and the gas constant; returns
// the counts. With `equilibrium` the equilibrium package's work space is laid out in the
// interface's buffers behind their used lengths.
void GXCKIN(const KineticsDataRoom& room, int32_t& nspecies, int32_t& nreactions,
            int32_t& nelements, float* WMOL, float* AWEL, float& gas, Text4* names,
            int32_t* NUSTO, int32_t* NCF, bool equilibrium);

// Y: the species' mass fractions; T relative to TEMP0. N < 0 (raised to -1): H := library
// enthalpy at T, CP := its cp, T unchanged. N > 0: T from H by at most N Newton passes; FAIL = -1
// and T, H, CP unchanged when they do not converge. N = 0: nothing.
void GXTHKL(const float* Y, float& T, float TEMP0, float& H, int32_t& N, float& CP,
            int32_t& FAIL);

// The equilibrium at constant enthalpy and pressure of one cell's composition Y (mass fractions
// in; the equilibrium mole fractions out), T relative to TEMP0 (in and out), PRESS0 in the run's
// units; W := the equilibrium mixture's molecular weight.
void GXEQLB(int32_t unit, bool print, float* Y, float& T, float TEMP0, float PRESS0, float& W);

// The inlet table: kind < 0 mole fractions (composition only), kind > 0 mass fractions with the
// temperature, enthalpy and density lines.
void GXINLP(int32_t kind, int32_t nspecies, const Text4* names, const float* fuel,
            const float* oxidant, float t_fuel, float t_oxidant, float h_fuel, float h_oxidant,
            float rho_fuel, float rho_oxidant);

// Start positions (1-based) of the equilibrium package's work in ICKMC and RCKMC and their
// lengths, set by GXCKIN; 0 when not laid out.
struct EquilibriumSpace {
  int32_t integer_start = 0, integer_length = 0, real_start = 0, real_length = 0;
  int32_t integer_used = 0, real_used = 0;  // the buffers' used lengths after the package
  bool initialised = false;                 // the package has run once this run
};
inline EquilibriumSpace scrs_equilibrium_space;
inline const PerRun kinetics_data_per_run{scrs_equilibrium_space};

}  // namespace braxo
