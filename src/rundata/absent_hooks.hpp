// Hooks where a multi-process variant would exchange data between cooperating processes, and
// where a native dialog layer would draw its menus and dialogs instead of the text window.
//
// This solver runs as one process and has no native dialog layer, so every hook returns 0 at
// once, leaving its arguments as they were: the callers keep the single-process road because
// the process count never exceeds 1 and the process number stays 0. The exceptions are the
// initialisation hook and the hooks that report a status, which set it to 0.
#pragma once

#include <cstdint>

namespace braxo {

// ---- Parallel-run state (lives for the process) -----------------------------------------------
// A single process: no process count, process number 0, not a parallel run. Nothing in this
// system changes them, so every test of them takes the single-process road.
inline int32_t parallel_process_number = 0;
inline int32_t parallel_process_count = 0;
inline bool parallel_run = false;

// Program start: clears its argument and the parallel-run state, leaving a single process.
inline int init_parallel_state(int32_t& status) {
  status = 0;
  parallel_process_number = 0;
  parallel_process_count = 0;
  parallel_run = false;
  return 0;
}

// ---- Multi-process variant ----------------------------------------------------------------------
inline int COSPMAIN() { return 0; }
inline int MPIKEY(const auto&, const auto&, const auto&, const auto&, const auto&, const auto&,
                  const auto&, const auto&, const auto&, const auto&) {
  return 0;
}
inline int MPVRBX(const auto&) { return 0; }
inline int MPLAND(const auto&) { return 0; }
inline int MPSLB1(const auto&) { return 0; }
inline int MPSLB2(const auto&) { return 0; }
inline int MPSLB3(const auto&, const auto&) { return 0; }
inline int MPSLB4(const auto&, const auto&) { return 0; }
inline int MPSLB5(const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPSLB6(const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPBCIN(const auto&) { return 0; }
inline int MPBCLN(const auto&, const auto&, const auto&) { return 0; }
inline int MPGSUM(const auto&) { return 0; }
inline int MPPSM1(const auto&, const auto&, const auto&) { return 0; }
inline int MPPSM2(const auto&, const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPPSM3(const auto&, const auto&, const auto&) { return 0; }
inline int MPPSM4(const auto&, const auto&, const auto&) { return 0; }
inline int MPGMXL(const auto&, const auto&, const auto&) { return 0; }
inline int MPSETS(const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPOPEN(const auto&, const auto&) { return 0; }
inline int MPRDDF(const auto&, const auto&, const auto&) { return 0; }
inline int MPDUMP() { return 0; }
inline int MPGRSV() { return 0; }
inline int MPSOLV(const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPADDF(const auto&, const auto&) { return 0; }
inline int MPBARR(const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPXWF1(const auto&, const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPXWF2(const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPFGPB(const auto&, const auto&) { return 0; }
inline int MPECH1(const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MPECH2(const auto&) { return 0; }

// Fine-grid exchanges: the last argument is a status, set to 0 (nothing failed).
inline int MPRVCN(const auto&, const auto&, const auto&, const auto&, const auto&, auto& status) {
  status = 0;
  return 0;
}
inline int MPSDUP(const auto&, const auto&, const auto&, const auto&, const auto&, auto& status) {
  status = 0;
  return 0;
}
inline int MPRVC2(const auto&, const auto&, const auto&, const auto&, const auto&, auto& status) {
  status = 0;
  return 0;
}
inline int MPSDDN(const auto&, const auto&, const auto&, const auto&, const auto&, auto& status) {
  status = 0;
  return 0;
}
inline int MPRVDT(const auto&, const auto&, const auto&, const auto&, const auto&, const auto&,
                  auto& status) {
  status = 0;
  return 0;
}
inline int MPRVD2(const auto&, const auto&, const auto&, const auto&, const auto&, const auto&,
                  auto& status) {
  status = 0;
  return 0;
}

// ---- Native dialog layer ------------------------------------------------------------------------
inline int MHPUSH(const auto&, const auto&, const auto&, const auto&, const auto&, const auto&) {
  return 0;
}
inline int MHPOP(const auto&) { return 0; }
inline int MHTEXT(const auto&, const auto&, const auto&, const auto&, const auto&, const auto&,
                  const auto&, const auto&) {
  return 0;
}
inline int MHBTN1(const auto&) { return 0; }
inline int MHBTN2(const auto&) { return 0; }
inline int MHBTN3(const auto&) { return 0; }
inline int MHDONE() { return 0; }
inline int MHLINE(const auto&, const auto&) { return 0; }
inline int MHRSLT(const auto&) { return 0; }
inline int MHMEAS(const auto&, const auto&) { return 0; }
inline int MHDIRS(const auto&, const auto&, const auto&, const auto&) { return 0; }
inline int MHMENU(const auto&) { return 0; }
inline int MHWARN() { return 0; }
inline int MHWRN3(const auto&, const auto&, const auto&, const auto&, const auto&, const auto&) {
  return 0;
}
// The warning box's answer: 0, as no box opens.
inline int MHWRN2(auto& answer) {
  answer = 0;
  return 0;
}
inline int MHSCRL() { return 0; }
inline int MHLN80(const auto&, const auto&) { return 0; }
inline int MHFLS1(const auto&) { return 0; }
inline int MHFLS2(const auto&) { return 0; }

}  // namespace braxo
