// The object masks in the field file: VRDUMP(1) turns every mask word into its dump code before
// the text form of the file is written (the real 1.0, times 3 for bit 1, 5 for bit 2, 11 for
// bit 4); VRDUMP(2) turns the codes back into the bit patterns after the file is written and
// after a restart file is read. A word that is no whole dump code gets no bit.
#pragma once

#include <cstdint>

namespace braxo {

void VRDUMP(int32_t mode);
// The dump code of a mask word and the mask word of a dump code.
float mask_dump_code(int32_t word);
int32_t mask_from_dump_code(float code);

}  // namespace braxo
