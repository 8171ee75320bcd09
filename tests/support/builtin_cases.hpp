// The cases of the special models, composed by the case kit: the plane channel with a
// pressure-drop plate (examples/plate_drop holds what plate_drop() writes), conduction across a
// thin plate (examples/thin_plate), and a transient run of one slab whose steps GXPARA writes as
// planes.
#pragma once

#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// How the plate resists the flow: the quadratic law 0.5*C*rho*U^2 or the power law C*U^P.
enum class PlateLaw { quadratic, power };

// A uniform flow of `speed` m/s through the plane channel 1.0 x 0.1 m on 20 x 4 cells (walls
// without friction), density 1.2 kg/m3, with the thin plate "PLT*A" on the east faces of
// column 10: porosity 1.0, loss coefficient 2.0 (quadratic) or 3.0 with power 1.5 (power law).
// The example: the quadratic law at 1.0 m/s.
BrxdatFile plate_drop(PlateLaw law = PlateLaw::quadratic, double speed = 1.0);

// Steady conduction along a row of 20 cells, 0.2 m long (cells 0.01 m), of still fluid of
// conductivity kf = 1 W/mK (RHO1, ENUL, CP1 and PRNDTL of H1 all 1), between the walls HOT at
// 400 (west) and COLD at 300 (east). The run-data thin plate "PLT*A" on the east faces of column
// 10 is of material 50 (conductivity kp = 0.05 W/mK in the props file) and thickness 0.01 m
// (its PRPS COVAL); PRPS is stored (variable 17). With `porous` the plate has POROSITY 1.0 and
// conducts as a layer of the fluid. The flux is 100/(0.1/kf + t/kp + 0.1/kf) = 250 W/m2, or
// 100/(0.2/kf + t/kf) = 476.19 W/m2 through the porous plate.
BrxdatFile thin_plate(bool porous = false);
// The props file of the thin-plate case: material 50.
CaseFiles thin_plate_files();

// A parabolic march (IOPTN 8, PARAB) of the heated conduction slab of 20 cells along x through
// nz slabs along z, carried by a stored W1 of 0.1 m/s, its slabs written by GXPARA every
// `idispa` slabs (USEGRX); with `marched` the slab thickness comes from the march (AZDZ TLPX1,
// DZ = XULAST*DZW1 = 0.05 m) and the planes are parked in the scratch file.
BrxdatFile parabolic_march(int nz, int idispa, bool marched);

// The transient conduction of one slab (NZ = 1, 20 cells along x) in time steps ending at
// `ends`, each step written by GXPARA as one plane (USEGRX, IDISPA 1).
BrxdatFile transient_slab(const std::vector<double>& ends);

}  // namespace braxo::testing_support
