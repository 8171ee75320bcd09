// TRKIUS: the tracker's user integration hook, called at fixed points of the set-up, the time
// step and each particle track; it may read and change any word of TRKCOM and of F.
//
//   point 1  end of set-up (sub-point 1), start of every time step (2)
//   point 2  start of every track, after its state is prepared
//   point 3  every integration step, before the step length is chosen
//   point 4  after a step that produced an event: 1 left the domain, 2 wall, 3 symmetry plane,
//            4 new cell
//   point 5  end of every integration step;  6 end of a track;  7 end of a pass
//   point 8  physics: 1 momentum coefficients, 2 and 4 particle temperature, 3 evaporation
//            coefficients, 5 after heat and mass transfer of every step
//   point 9  value of inlet keyword k into TRKVAL (preset to -1.0E30)
//
// A user routine built into the program (or a test's) is installed in `trkius_entry`; without
// one the program's own defaults run: PRPSLD := 100 at point 1, the marker-line end points at
// point 3 (LG(30)), and at point 9 the keyword values X 2*TIM, Y 1.0, Z 0.2, U 0.1, V 0.1,
// W 2.0, DIA 0.001, LIQDEN 1000, FRATE 0.1, SOLDEN 350 (NUMB and TEMP stay unset).
#pragma once

#include <cstdint>

namespace braxo {

inline void (*trkius_entry)(int32_t ipoint, int32_t isub) = nullptr;  // lives for the process

void TRKIUS(int32_t ipoint, int32_t isub);
// The program's own copy.
void TRKIUS_DEFAULT(int32_t ipoint, int32_t isub);

}  // namespace braxo
