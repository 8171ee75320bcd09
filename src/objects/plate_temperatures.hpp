// Thin-plate temperatures: PLTTIN sets or carries the plates' patch-wise temperature stores at
// every time step; PLTTMP and PLTTMH solve for the two surface temperatures of a plate between two
// cells, from their temperatures or from their enthalpies.
//
// Temperatures of the solver are relative to TEMP0; so are the plate-temperature stores ("TEMP",
// "TEMO") and every result below. Radiation works on absolute temperatures.
#pragma once

#include <cstdint>

namespace braxo {

// A plate between cell 1 (its own side) and cell 2 (its partner's side).
struct PlateBalance {
  float t1 = 0.0f, t2 = 0.0f;  // the cells' values: temperatures (PLTTMP) or enthalpies (PLTTMH)
  float d1 = 0.0f, d2 = 0.0f;  // the cells' widths normal to the plate
  float g1 = 0.0f, g2 = 0.0f;  // their exchange coefficients
  float r = 0.0f;              // conduction resistance of the plate, t/k
  float start = 0.0f;          // the stored plate temperature, where the iterations start
  // Radiation: the cells' radiation temperatures and radiative conductances W1, W2.
  float tr1 = 0.0f, tr2 = 0.0f, w1 = 0.0f, w2 = 0.0f;
  // PLTTMH: the cells (slab index) and GASENT selectors of the two sides.
  int32_t cell1 = 0, cell2 = 0, sel1 = 0, sel2 = 0;
  // Results: surface values (temperatures, or enthalpies with PLTTMH) and the mean temperature.
  float ts1 = 0.0f, ts2 = 0.0f, tm = 0.0f;
};

// The plate temperatures at time step istep: INITIAL_TEMP (default TEMP0) at FSTEP, then the
// previous-step store takes the current values.
void PLTTIN(int32_t istep);
// labs: the radiation terms are on. Results in b.ts1, b.ts2, b.tm; ITER counts the iterations.
void PLTTMP(bool labs, PlateBalance& b);
void PLTTMH(int32_t isel, bool labs, PlateBalance& b);

}  // namespace braxo
