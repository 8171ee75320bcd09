// The automatic convergence controller EXPSOL, called while EXPERT is set: by the main loop at
// the end of every sweep that did not converge (tag "MAIN") and by the linear solver once per
// iteration (tag "SOLV").
//
// The sweep-level control multiplies the false time step DTFALS of one variable (or group:
// INDTF 2 the velocities 3..8, 10 the variables 9 and 11, 12 the variables 12 and 13) every
// IFREQU sweeps by FACINC while the log residual of INRES falls ever faster, else by FACDEC. The
// solver-level control multiplies the solver's over-relaxation factor every IFREQU iterations
// by FACINC while the solver's residual falls, else by FACDEC, never below 1.0.
//
// The settings come from the XPRT block of Q1 at the first call and are kept for the rest of
// the program; when the block gives no INDTF they come from the user arrays IG(15..18),
// RG(18..19). A variable index that names no solved variable, or a residual of zero, is refused
// with a message instead of being used.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Lives for the process: read at the first call, later runs of a multi-run included.
struct ExpertSettings {
  bool read = false;
  bool EXPSOL = false;  // solver-level control on
  bool EXPDTF = false;  // sweep-level control on
  bool EXPMAN = false;  // read only when EXPDTF is false; sets the same switch
  bool EXPRIN = false;  // print-out of the controller
  int32_t INDTF = -999; // variable (or group 2, 10, 12) whose false time step is controlled
  int32_t INRES = 0;    // variable whose residual drives the control
  int32_t IFRSTS = 0;   // first sweep (solver iteration) after which the factor is changed
  int32_t IFREQU = 0;   // interval between evaluations
  float FACINC = 0.0f;  // factor while convergence improves
  float FACDEC = 0.0f;  // factor when it does not
  float DTFMIN = 1.0e-6f;  // false time step at or below which the factor is always FACINC
};
inline ExpertSettings expert_settings;

// The controller's history (restarts when a run's first sweep comes round).
struct ExpertHistory {
  float r_prev = 0.0f;    // previous log residual
  float s_prev = 0.0f;    // previous speed
  float largest = 0.0f;   // largest speed so far
  float dtf = 0.0f;       // the controlled false time step
  float dtf_prev = 0.0f;
  float ddtf = 1.0f;      // its last change
  float solver_r_prev = 0.0f;  // the solver's previous log residual
  float solver_speed = 0.0f;
};
inline ExpertHistory expert_history;

void EXPSOL(std::string_view tag);

}  // namespace braxo
