// The sources of a Cartesian velocity component of the unstructured method (SORVUN), added just
// before the component is solved: the explicit couplings through block links, the corrections
// that keep the component consistent with the face-normal velocities (LSG(3)), the polar terms,
// laminar wall friction, the sliding-block source, the pressure force from the face pressures
// (UNPFAC, or UNPFPR at one-sided faces), and the body forces. The source without the pressure
// force is kept in the component's KSUFV store for the velocity update after the solution.
#pragma once

#include <cstdint>

namespace braxo {

void SORVUN(int32_t n);
// Pressure on face f1 of cell l (f2 the opposite face): the mean with the neighbour, the
// area-weighted mean over the far cells of a link, or extrapolated to a closed face. locp is
// IPHUN(1) + the cell's field index (F(locp) = pp), wp the cell's width along the direction,
// locwn the F location of the width of the neighbour across f2, q the component's KDFACE store.
float UNPFAC(int32_t f1, int32_t f2, int32_t l, int64_t locp, float pp, float wp, int64_t locwn, int32_t q);
// The same where a non-zero KDFACE entry (fq at the cell, por[f] for the neighbours across the
// two faces) asks for one-sided face pressures.
float UNPFPR(int32_t f1, int32_t f2, int32_t l, int64_t locp, float pp, float wp, int64_t locwn, int32_t q,
             bool fq, const bool por[7]);
// Area-weighted mean pressure over the far cells of the link on face f of cell l (pdef for a
// solid far cell, and for a link of no area); anyq: some far cell has a non-zero entry in store
// q; wmean: the mean width of the far cells towards the link.
float UNPLNK(int32_t f, int32_t l, float pdef, int32_t q, bool& anyq, float& wmean);

}  // namespace braxo
