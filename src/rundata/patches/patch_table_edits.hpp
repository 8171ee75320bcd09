// Edits of the patch area while it is still being built (before the sort): a patch appended,
// a COVAL entry inserted, and the look-up of an entry in that read form, where I0PHCV(v) and
// I0PHCL(v) are the pointers of v's first and last entries.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Appends patch NUMPAT+1 after the last record (the COVAL entries move up by 10 words).
void ADDPAT(std::string_view name, int32_t type, int32_t ixf, int32_t ixl, int32_t iyf,
            int32_t iyl, int32_t izf, int32_t izl, int32_t itf, int32_t itl);
// Inserts the entry (ip, coef, val, 0.0) among the entries of ivar, which stay in ascending
// patch order. A variable number outside 1..NPHI adds nothing. NPATCV is left to the caller.
void ADDCOV(int32_t ip, int32_t ivar, float coef, float val);

// Pointer q of the first entry of variable v that carries patch ip, in the read form; 0 when
// there is none.
int64_t first_entry_as_read(int32_t ip, int32_t v);

}  // namespace braxo
