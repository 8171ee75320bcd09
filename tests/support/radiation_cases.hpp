// The radiation cases as the case kit composes them.
//
// The radiating square enclosure (examples/radiation_enclosure holds the general routine's
// composition; its README states the physics and every setting made here).
//
// A square of side 1 m on n x n cells (one slab) with a radiative zone on each wall: @RI001 the
// hot bottom (SOUTH faces of row 1), @RI002 the cold top (NORTH faces of row n), @RI003 and @RI004
// the west and east sides (WEST faces of column 1, EAST faces of column n). The hot and cold zones
// are fixed (TEM1 COVAL coefficient 0.0, value 1000 and 500); the sides have the computed kind
// (TLPX1, TLPX1). The cells, which do not move, carry TEM1 with a negligible conductivity, so the
// sides settle where their radiation balances. The exchange matrix comes from RADI.DAT.
#pragma once

#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

inline constexpr double kEnclosureHot = 1000.0, kEnclosureCold = 500.0;
inline constexpr double kStefanBoltzmann = 5.67051e-8;

// The enclosure's run on n x n cells, `sweeps` at most; `deposition` selects the deposition
// module's zone routine (named-data item RADCVD of set "CVD").
BrxdatRun& radiation_enclosure_run(BrxdatFile& file, int n, int sweeps, bool deposition);
BrxdatFile radiation_enclosure(int n = 20);

// The deposition module's run whose exchange matrix comes from its own ray-cast view factors
// (no RADI.DAT): the zone markers EMIS (variable 17), the walls' grey material
// kEnclosureWallMaterial from the file opticdat (see grey_optical_data), no spectral dependence
// (NOSPCT, optical_data). The grid has one column more on either side (n + 2 by n cells, x up to (n+2)/n):
// the sides lie on the inner faces of those columns and radiate into the square, as the module
// takes a computed zone (TEM1 entry (TLPX1, TLPX1)) to radiate from its cells' far side.
inline constexpr int kEnclosureWallMaterial = 150;
BrxdatRun& radiation_enclosure_ray_cast_run(BrxdatFile& file, int n, int sweeps);
// An optical-data file (optical.data, opticdat, OPTICDAT) of grey materials: each a block of its
// number, grey emissivity and reflectivity and 60 interval lines, then the end mark.
struct GreyMaterial {
  int number;
  double emissivity, reflectivity;
};
std::string optical_data(const std::vector<GreyMaterial>& materials);

// View factors of the unit square between its walls in the zone order above: adjacent walls
// 1 - sqrt(2)/2, opposite walls sqrt(2) - 1.
double enclosure_view_factor(int i, int j);
// RADI.DAT in layout G for the general routine: sigma*F(i,j) in exchange-coefficient form.
std::string enclosure_radi_dat();

// ---- The LUXOMERE model between two parallel plates (examples/radiation_plates holds the three
// runs; its README derives the expected fluxes and states every setting made here) ----------------
//
// A gap of L = 1 m on 20 cells along x, the hot plate (1000 K) on the west, the cold one (500 K)
// on the east, T3 (variable 16) with the gap width WGAP = 1 m and the flux components QRX..QRZ
// stored. (a) A transparent medium between grey walls of emissivity 0.8; (b) an absorbing medium,
// a = 100 per metre, between black walls; (c) (b) with a conducting gas, TEM1 (variable 21) with
// k = 1 W/mK, solved with T3 as one point-coupled group.
enum class PlatesCase { Transparent, Absorbing, Conducting };
inline constexpr double kPlateHot = 1000.0, kPlateCold = 500.0;
inline constexpr double kLuxomereSigma = 5.6697e-8;
inline constexpr double kPlateGap = 1.0;
inline constexpr int kPlateCells = 20;

BrxdatRun& radiation_plates_run(BrxdatFile& file, PlatesCase which);
// The three runs, (a) to (c).
BrxdatFile radiation_plates();

}  // namespace braxo::testing_support
