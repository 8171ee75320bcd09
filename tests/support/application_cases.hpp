// The cases of the special-purpose application modules, composed by the case kit:
// examples/electrolytic_column holds what electrolytic_column() writes, with its data files.
#pragma once

#include "support/brxdat_writer.hpp"
#include "support/cvd_cases.hpp"

namespace braxo::testing_support {

// The layered column of an electrolytic cell on 4 x 1 x 6 cells of 0.1 x 0.1 x 0.02 m: liquid
// metal in slabs 1-2 (IG(1) 2), bath in slabs 3-4 (IG(2) 4), carbon anode above (IG(6) 6, every
// column marked by the anode-location file iano), conductivities 3.3E6, 250 and 2E4 S/m. The
// cathode current density RG(9) = -8000 A/m2 leaves the bottom (patch CATHCURR), the anodes
// are held at RG(22) = 4 V on the top faces (ANOPTNTL). EPOT is solved whole-field with the
// harmonic mean of the conductivities. With `flow` the metal and bath (anode material is
// solid) move under the Lorentz force of the uniform field BY = 0.01 T of the field file magf
// (patch LORENTZ on U1 and W1): a curl-free force, so the fluid stays at rest and the pressure
// gradient balances the force, dP1/dx = FX = -JZ*BY = 80 N/m3.
BrxdatFile electrolytic_column(bool flow = true);
// Its data files: the materials (props), the anode locations (iano) and the field (magf).
CaseFiles electrolytic_column_files();

// A duct of 1 m2 section (20 x 1 x 1 cells of 0.1 m along x) with the inlet fan of type FAN-A
// (file fandata: P = 200 (1 - Q/1000) Pa, Q in m3/h) on the west face of column 1, the duct's
// resistance a plate of the power law 1080 U (0.3 Pa per m3/h) on the east faces of column 15,
// open at 0 Pa at the east end. The system characteristic is recorded at 100, 200, 300 and
// 400 m3/h (LSYST, FLMIN 100, FLMAX 400, NPOINT 2).
BrxdatFile fan_duct();
CaseFiles fan_duct_files();
// The same fan and duct, the fan matched (LMTCH): an internal fan on the east faces of column 5
// (patch FANF, U1 coefficient and value from the module), the duct open at 0 Pa at both ends.
// Fan and duct meet at 400 m3/h and 120 Pa.
BrxdatFile fan_duct_matching();

// Furnace gas (density 1, CP1 1000) in plug flow at 5 m/s along y through a tube bank of the
// furnace module (NAMTLX FURN) on 37 cells: tubes 0.05 m across along x in the first 36 (patch
// HTE on H1, coefficient TLPX, the wall enthalpy 0), gas viscosity 2E-5, Prandtl number 0.7,
// conductivity 0.03: Re 12500, Nu 66.30, the exchange coefficient 0.15913 W/K per m3. The
// length makes the summed exchange 0.5 of the mass flow's heat capacity.
inline constexpr int kTubeBankCells = 37;
inline constexpr double kTubeBankLength = 16.14697;  // 37/36 x 2.5/0.1591286 m
BrxdatFile furnace_tube_bank();

// Pulverised coal of the coal-combustion module (ZIVO application ZEPLAN) in two-phase plug flow
// along y: gas (density 1) and particles (density 1000, volume fraction 0.001) enter together at
// 1 m/s through the burner BURI1 and leave through OUT_1; the particles are held at 999 K. Only
// the raw coal COL2 reacts: patch DEVOLAT2 (coefficient TLPX1, value 0) with the module's
// devolatilisation rate VRAT = RHO2 ADEVOL YVOL COL2 R2 exp(-EDEVOL/(T2 + 1)), so that COL2
// decays as exp(-k y/V2), k = ADEVOL YVOL exp(-EDEVOL/(T2 + 1)) = 100 exp(-5) = 0.6738 1/s.
// The balances are printed at the last sweep.
inline constexpr int kCoalCells = 40;
inline constexpr double kCoalLength = 1.0, kCoalSpeed = 1.0, kCoalFraction = 0.001;
inline constexpr double kCoalParticleTemperature = 999.0, kCoalAdevol = 200.0,
                        kCoalEdevol = 5000.0, kCoalYvol = 0.5;
BrxdatFile coal_devolatilisation();

// A condenser tube bundle (special application ZIVO, SPPNAM MUNDAX): one column of 1 x 1 x 6
// cells of 0.2 x 0.2 x 1 m, every cell holding staggered tubes of 19 mm (1 mm wall, pitches
// 25 mm, 6 m long) through which cooling water enters slab 1 at 20 degrees at 2 m/s and leaves
// slab 6. The shell holds nearly pure steam (C1 0.001) at PRESS0 7384.9 Pa, saturated at 40
// degrees; the flow is not solved. TBI1 is the bundle (IGESTYPE TUBE_BUNDLE), initialising
// TUBN with the module's value.
BrxdatFile condenser_bundle();

// The atmospheric boundary-layer inlet of the XUMI application: air (density 1.2) enters a
// channel 200 m long and 50 m high (20 x 20 cells, height along y) through the inlet object ATM1
// on its west side with the logarithmic profile U(y) = 5 ln(y/0.1)/ln(10/0.1) m/s, and leaves
// at 0 Pa; the ground and the top are free of friction.
inline constexpr int kAtmCellsX = 20, kAtmCellsY = 20;
inline constexpr double kAtmLength = 200.0, kAtmHeight = 50.0, kAtmDensity = 1.2,
                        kAtmSpeed = 5.0, kAtmRoughness = 0.1, kAtmReferenceHeight = 10.0;
BrxdatFile atmospheric_inlet();

// The same channel with a swirl burner of the WOQA application as its inlet: the object ^ATM1
// of type BURNER lets air in at 5 m/s along x and turns it about the axis `axis` ('X', 'Y' or
// 'Z') through (0, 25, -24.5) at the swirl speed 0.5 m/s; the module sets V1 (COVAL value TLPX)
// over the inlet: about x, V1 = -0.5 (z + 24.5)/r with r^2 = (y - 25)^2 + (z + 24.5)^2.
inline constexpr double kSwirlAxial = 5.0, kSwirlSpeed = 0.5, kSwirlCentreY = 25.0,
                        kSwirlCentreZ = -24.5;
BrxdatFile swirl_burner_inlet(char axis);

}  // namespace braxo::testing_support
