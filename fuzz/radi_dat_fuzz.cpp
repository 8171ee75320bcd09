// Fuzz target: RADI.DAT, the radiation data file of the zone routines, read in both layouts: the
// general routine's (count record, then the exchange matrix) and the deposition module's (marked
// records: the count, view-factor blocks or the matrix). The run is taken to have as many zone
// patches as the file names, up to the view-factor store's 350, as it must for the file to be
// read on.
// Seeds: examples/*/RADI.DAT.
#include <vector>

#include "fuzz_support.hpp"
#include "models/radiation/radiation_data_file.hpp"

namespace {
constexpr int32_t kMostZones = 350;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("RADI.DAT", data, size);
  fuzz::run([] {
    if (!open_radiation_data_file()) return;
    const int32_t n = read_layout_g_count();
    if (n >= 0 && n <= kMostZones) {
      std::vector<float> rfac(static_cast<std::size_t>(n) * n + 1);
      read_matrix_rows(rfac.data(), n, n, true);
    }
    close_radiation_data_file();
  });
  fuzz::run([] {
    if (!open_radiation_data_file()) return;
    int32_t n = 0;
    const bool matrix = scan_layout_d(n);
    if (n < 1 || n > kMostZones) return;
    if (matrix) {
      std::vector<float> rfac(static_cast<std::size_t>(n) * n + 1);
      read_matrix_rows(rfac.data(), n, n, true);
    } else {
      read_view_factor_blocks(n);
    }
    close_radiation_data_file();
  });
  return 0;
}
