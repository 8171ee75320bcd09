// The equilibrium package's print-out and save record of one problem (EQPRNT).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace braxo {

// On LOUT: a blank line, the heading (" " then "INITIAL STATE:" from column 20 and
// "EQUILIBRIUM STATE:" from column 40) and one line per quantity, P (atm), T (K), V (cm3/gm),
// H (erg/gm), U (erg/gm), S (erg/gm-K), W (gm/mole): " ", a 14-character label, the initial
// value from column 20 and the equilibrium value from column 40 (1PE14.4); two blank lines,
// " Mole Fractions" and one line per species (" ", the 16-character name, both fractions as
// above); for NOP = 10 the detonation block (" C-J DETONATION PROPERTIES", the sound speeds, the
// detonation velocity and the Mach number CDET/C0 from column 40 in F10.6). With LSAVE > 0 one
// unformatted record on LSAVE: initial T, P, U, H, S, V, C, the KK initial mole fractions, then
// the same seven equilibrium values and the KK equilibrium mole fractions (a failed write is
// reported on LOUT as " Error writing equilibrium save file..."). With LCNTUE the continuation
// lines. REQWRK after EQDRVR (interface units).
void EQPRNT(int32_t LOUT, int32_t LSAVE, bool LCNTUE, int32_t NOP, int32_t KK,
            std::span<const std::string> KNAME, const double* REQWRK);

}  // namespace braxo
