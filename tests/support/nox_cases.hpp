// The NOx model's cases as the case kit composes them: its data file from published fits, the
// Q1 block of its settings and the box of hot air of examples/nox_zeldovich (whose README states
// the physics and every setting made here).
//
// The box: 2 x 2 x 2 cells of air (YN2 0.767, YO2 0.233, no carbon or hydrogen) at a uniform
// temperature TMP1, 1 atm, with a given density; nothing moves. XNO and XN are solved in time
// from zero with the sources of the source patch NOXSR over every cell (the NO formation of the
// three Zeldovich reactions from O and O2 at equilibrium).
#pragma once

#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

// The data file CH4DAT: a title record, the elements C, H, O (atomic weights kg/kmol, valences
// 4, 1, -2), the equilibrium species CO, CO2, H, H2, H2O, O, OH, O2 with their seven-coefficient
// fits of GRI-Mech 3.0, then `tail` (the reading ends at its MECH or REAC section; by default an
// empty mechanism).
std::string nox_data_file(const std::string& tail = "MECH\n\n");
// The ELEM and THER sections alone.
std::string nox_elements_and_species();
// The Q1 file with the block NOXD: NS 7 and NR 3, the complete model.
std::string nox_q1();

// The box of air with the O2 mass fraction `o2` (the rest N2) at `temperature` K and `density`
// kg/m3, transient from NO = N = 0 for `duration` s: the
// first step `first_step` s long, each after it `growth` times the one before up to
// `largest_step`, the last one ending at `duration`; each step's sweeps end on their own once the
// residual sums of XNO and XN fall below `resref` (kg/s over the box; some 1E-4 of the box's first
// NO formation rate), `sweeps` is their ceiling. XNO and XN are printed at the end of every step.
// The example: 2000 K, steps from 0.05 s growing by 5 % up to 1 s, 30 s (4 time scales of NO
// formation) in all.
struct NoxBox {
  double o2 = 0.233;
  double temperature = 2000.0;
  double density = 0.176;
  double first_step = 0.05;
  double growth = 1.05;
  double largest_step = 1.0;
  double duration = 30.0;
  int sweeps = 50;
  double resref = 1.0e-8;
};
// The ends of the box's time steps, s (at least one step).
std::vector<double> nox_box_step_ends(const NoxBox& box);
BrxdatRun& nox_box_run(BrxdatFile& file, const NoxBox& box);
BrxdatFile nox_box(const NoxBox& box = {});

// The box has NX = NY = NZ = 2.
inline constexpr int kNoxBoxCells = 8;

}  // namespace braxo::testing_support
