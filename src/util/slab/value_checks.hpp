// Value checks and extreme-value searches over slab stores: CHKBIG stops the run when a newly
// computed store holds a value of absurd magnitude, CHKNEG when a variable that must stay
// positive has gone negative; HILOSL finds the highest and lowest value of one slab store and
// HILOVR of a variable over all its slabs; PRMARK writes a numbered marker line.
//
// Cells holding exactly the solid-cell marker (SOLID_MARKER) are skipped by CHKNEG and the
// extreme-value searches.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Checks F(L+1)..F(L+N) against GREAT. MARK names the call site, MPHI the variable, IZS and ISW
// the slab and sweep to report. A value of magnitude above GREAT of a solved variable is
// reported, the variable is made unsolved for the rest of the run and the run ends with an
// error stop; otherwise (or for a variable that is not solved) the routine returns.
void CHKBIG(int32_t l, int32_t n, int32_t mark, int32_t mphi, int32_t izs, int32_t isw);

// Checks the NXNY values of slab store L (nothing when L <= 0) for a negative value that is not
// the solid-cell marker; the first one is reported and ends the run (code 2) unless CCV is set.
void CHKNEG(int32_t l);

// Highest and lowest of the NXNY values of store L with their cell numbers (the first cell of
// equal maxima, the last of equal minima); VMAX starts at -1E20 and VMIN at 1E20, and the cell
// numbers are left as they were until a value replaces a start value. Printed when lprt.
void HILOSL(int32_t l, float& vmax, float& vmin, int32_t& imax, int32_t& imin, bool lprt);

// Highest and lowest value of stored variable N over all slabs of its whole-field store,
// printed unless the routine now running (NAMSUB) is the run-time monitor "GXMONI".
void HILOVR(int32_t n);

// Result area of HILOVR, read by the run-time monitor after a call: the overall highest and
// lowest value of the last call (-1E20 and 1E20 when no cell took part).
inline float hilovr_highest = -1.0E20f;
inline float hilovr_lowest = 1.0E20f;
inline const PerRun value_checks_per_run{hilovr_highest, hilovr_lowest};

// The name/integer line "MARKER" = N.
void PRMARK(int32_t n);

}  // namespace braxo
