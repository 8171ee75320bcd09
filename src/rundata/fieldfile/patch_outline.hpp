// The patch outline command file: once per run, commands with which a graphics viewer draws the
// outline of every patch in its own colour, "GR OU" with the plane's direction and index, the
// index ranges of the two other directions and " COL" with the colour. Patches of kinds that
// should not be drawn get their commands as comments ("* ").
#pragma once

namespace braxo {

// Writes the whole file of reference 52 and closes it.
void GROULS();

}  // namespace braxo
