// Fuzz target: the particle tracker's inlet data file (PARTIN): lines of positions, velocities
// and particle data into start records, for particles with drag on the tracker tests' grid of
// 4 x 3 x 2 cells in air at rest (models/particles/tracker_case.hpp), with the installation's
// references of the tracker's files.
// Seeds: examples/*/inla, examples/*/inlb.
#include <algorithm>

#include "fuzz_support.hpp"
#include "models/particles/inlet_data.hpp"
#include "models/particles/tracker_case.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  using Case = testing_support::TrackerCase;
  fuzz::fresh_state();
  fuzz::write_input("inl", data, size);
  std::fill(&F[1], &F[Case::kCleared + 1], 0.0f);
  fill_guard_words();
  TRKCOM = TrackerCommon{};
  trkius_entry = nullptr;
  forget_per_track_files();
  TRKCOM.LUTRK1 = TRKCOM.LUTRK2 = TRKCOM.LUTRK3 = screen_unit();
  Case::steady_run_words();
  TSTSWP = 1;
  RHO1 = 1.2f;
  ENUL = 1.5e-5f;
  Case::grid(4, 3, 2);
  Case::settings();  // the inlet data in the file "inl"
  DT = 1.0f;
  fuzz::run([] {
    Case::start_run();
    PARTIN();
  });
  return 0;
}
