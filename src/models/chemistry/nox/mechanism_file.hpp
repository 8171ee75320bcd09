// GXCRK0: the NOx model's mechanism and thermodynamic data file (CH4DAT in the model's
// messages), read once at the model's set-up into CRKBLK (equilibrium_block.hpp).
//
// The file is a sequence of 80-column fixed-column records in sections opened by a keyword
// record: ELEM (elements: symbol, atomic weight, valence), THER (species in four records each,
// the seven-coefficient polynomials above and below 1000 K), then MECH (reactions with their
// rate data; a reverse rate is fitted from the equilibrium constant unless the reaction is
// global or a REVE record gives it) or REAC (one reactant stream: the mole numbers per unit
// mass, the temperature and the enthalpy); MECH or REAC ends the reading. Records between
// sections are echoed and otherwise ignored. Every record is echoed to the print unit.
//
// IN: the unit the file is open on (read from its current position). IOUT: the print unit of
// the echo (the printed output when it is LUPRT). A file the tables cannot hold or the reader
// cannot make sense of (an end of file inside a section or before MECH or REAC, a field that
// does not read or is not a finite number, more than 7 elements, 20 species or 36 reactions,
// species before elements, a reaction naming an unknown species or more than four, a reverse
// record without a reaction before it, a reactant stream without any known reactant) is
// rejected: message lines naming the file, the section and the record, then an error stop.
#pragma once

#include <cstdint>

namespace braxo {

void GXCRK0(int32_t IN, int32_t IOUT);

}  // namespace braxo
