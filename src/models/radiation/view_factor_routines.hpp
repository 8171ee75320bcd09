// The view-factor routines of surface-to-surface radiation, which the zone routines call where
// the exchange matrix RFAC has to be computed (no RADI.DAT, no restart).
//
// VIEW2D (the general zone routine GXS2SR): two-dimensional Cartesian runs; crossed strings of
// half-faces, rays walked cell by cell through the plane for blocking walls and semitransparent
// layers; optics from "optical.data" (RDOPTL, PATOPT) when EMMS is stored, else black zones in one
// band. RFAC(i, j) = 5.67E-8 GVIEW(i, j, band 1) / AREA(i), in exchange-coefficient form. At most
// 50 zones and 99 cells in each direction of the plane; more stop the run with a message.
//
// GXVIEW (the deposition module's GXS2SR_CVD): zones, their surface and layer properties and
// markers, the optics of "OPTICDAT"/"opticdat" (RDOPTC, PATOPC) when EMIS is stored, view factors
// by rays through the cells of a three-dimensional, planar or axisymmetric grid, then the test,
// normalisation, Gebhart systems and RFAC in Gebhart form with the report rad.dat
// (gebhart_exchange.hpp). MODE 0: set-up only; 2: GVIEW as it stands (read from RADI.DAT) into
// RFAC; anything else: everything. The settings are the named-data items XMIR, YMIR, ZMIR,
// AXIBFC, NOSPCT, FINE3D, VFNORM, NUMRAY and RECIP of set "CVD" (ray_cast_tables.hpp).
#pragma once

#include <cstdint>

namespace braxo {

void VIEW2D();
void GXVIEW(int32_t& mode);

}  // namespace braxo
