// Fuzz target: the optical-property files of spectral surface radiation, read by both readers:
// optical.data (RDOPTL) and the deposition module's named file (RDOPTC), for three used
// materials (a grey one, 300 and 410) in a spectral or a grey calculation. The first byte
// chooses the reader and the calculation, the rest is the file.
// Seeds: fuzz/seeds/optical.
#include <array>
#include <string>

#include "fuzz_support.hpp"
#include "models/radiation/optical_files.hpp"

namespace {
constexpr int32_t kRadDatUnit = 3;
constexpr float kWindowT = 975.7f;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  if (size < 1) return 0;
  fuzz::fresh_state();
  const bool deposition = (data[0] & 1) != 0;
  const bool spectral = (data[0] & 2) != 0;
  fuzz::write_input(deposition ? "opticdat" : "optical.data", data + 1, size - 1);
  fuzz::run([deposition, spectral] {
    std::array<int32_t, NSPECTRAL> iball{}, ibst{};
    std::array<int32_t, NMATNO_OPTICAL> matslt{};
    std::array<float, MAXMAT_OPTICAL * NSPECTRAL * OPTAB_COLUMNS> optab{};
    matslt[0] = 1;
    matslt[299] = 2;
    matslt[409] = 3;
    int32_t nbst = 0, nball = 0, nmat = 0;
    if (!deposition) {
      RDOPTL(nbst, nball, iball, ibst, matslt, spectral, nmat, kWindowT, kWindowT, optab);
      return;
    }
    if (recio::open_unit(kRadDatUnit, {.file = "rad.dat", .status = recio::FileStatus::Unknown}) !=
        recio::IO_OK)
      return;
    std::string name = "opticdat";
    name.resize(80, ' ');
    RDOPTC(name, 80, nbst, nball, iball, ibst, matslt, spectral, nmat, kWindowT, kWindowT, optab,
           JLMX_VIEW2D + 1, NSPECTRAL, MAXMAT_OPTICAL, NMATNO_OPTICAL);
  });
  return 0;
}
