// Fuzz target: the electrolytic-cell module's data files, from a file of their own or from the
// run's Q1 after their marker line ("  *JZC", "  *MAGF", ...): the cathode currents (read at the
// module's start), and at its initial fields the magnetic field (NX records of 3*NY values), the
// anode heights and the integer anode locations and freeze heights (row files: NY records of NX
// values, the north row first). The initial fields write the current slab's values: the target
// lays out the least the module's group-11 call needs, a slab of NX x NY cells of 0.1 m at the
// bottom of three slabs (metal, bath, air), with the cell and store words pointing at a fixed
// part of the work array.
// The first byte chooses the source (bit 0: Q1) and NX (1 to 35, the module's limit), the second
// NY (1 to 35, the remainder by 35) and the file (the quotient, modulo 5); the rest is the file.
// Seeds: fuzz/seeds/electrolytic.
#include <algorithm>

#include "apps/electrolytic_cell.hpp"
#include "fuzz_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace {

constexpr int32_t kQ1Reference = 58;
constexpr int32_t kNz = 3;
constexpr float kSize = 0.1f;  // of a cell, each way

// The module's data files: the setting of their unit (an IG word, or RG(9) for the currents),
// the CG word naming the file, the file's name, the field whose initial values read it.
enum class DataFile { Currents, Fields, Heights, Locations, Freeze };
constexpr int kFiles = 5;
struct FileSettings {
  int32_t unit_word, name_word;
  const char* name;
};
constexpr FileSettings kSettings[kFiles] = {
    {0, 2, "jzc1"}, {5, 1, "magf"}, {11, 5, "hano"}, {10, 4, "iano"}, {9, 3, "ifrz"}};
constexpr int32_t kUnit = 12;

// Variable numbers of the module's fields, and the stores of the slab: locations before the
// first word of NXM*NYM cells each.
constexpr int32_t kBx = 1, kBy = 2, kBz = 3, kHi = 4, kPrps = 5;
constexpr int32_t kFirstStore = 30000, kStoreRoom = braxo::NXM * braxo::NYM + 2;
constexpr int32_t store(int k) { return kFirstStore + k * kStoreRoom; }

// The slab the module's initial fields see: its cells, the geometry of their faces and centres,
// the heights of the slab tops, and VAL a store of its own (a negated location).
void lay_out_slab() {
  using namespace braxo;
  NZ = kNz;
  NXNY = NX * NY;
  IZ = IZSTEP = 1;
  IXF = 1, IXL = NX, IYF = 1, IYL = NY;
  int k = 0;
  for (int32_t* w : {&KXYXU, &KXYYV, &KXYXG, &KXYYG, &KXYGR2, &KXYGR3, &KXYGR4}) *w = store(k++);
  KZZW = store(k++);
  const int32_t val = store(k++);
  VAL = -val;
  std::fill(&F[kFirstStore], &F[store(k)], 0.0f);
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t c = int64_t{ix - 1} * NY + iy;
      F[KXYXU + c] = kSize * static_cast<float>(ix);
      F[KXYYV + c] = kSize * static_cast<float>(iy);
      F[KXYXG + c] = kSize * (static_cast<float>(ix) - 0.5f);
      F[KXYYG + c] = kSize * (static_cast<float>(iy) - 0.5f);
    }
  }
  for (int32_t iz = 1; iz <= kNz; ++iz) F[KZZW + iz] = kSize * static_cast<float>(iz);
  // Metal in slab 1, bath in slab 2, air above.
  IG[1] = 1, IG[2] = 2, IG[6] = 3;
  CURPAT = "INIF";
  ElectrolyticCell& e = electrolytic_cell();
  e.bx = kBx, e.by = kBy, e.bz = kBz, e.hi = kHi;
  IPRPS = kPrps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  if (size < 2) return 0;
  fuzz::fresh_state();
  reset_electrolytic_cell();
  const bool in_q1 = (data[0] & 1) != 0;
  const auto file = static_cast<DataFile>(data[1] / NYM % kFiles);
  const FileSettings& s = kSettings[static_cast<int>(file)];
  fuzz::write_input(in_q1 ? "q1" : s.name, data + 2, size - 2);
  NX = 1 + (data[0] >> 1) % NXM;
  NY = 1 + data[1] % NYM;
  FREFTB[kQ1Reference] = {.name = "q1", .LU = kQ1Reference, .IOPEN = 2, .ICLOSE = 1};
  CG[s.name_word] = in_q1 ? "q1" : s.name;
  if (file == DataFile::Currents) {
    NZ = kNz;
    RG[9] = static_cast<float>(kUnit) + 0.7f;  // a unit is the setting's whole part
    fuzz::run([] { electrolytic::read_cathode_currents(); });
  } else {
    lay_out_slab();
    IG[s.unit_word] = kUnit;
    INDVAR = file == DataFile::Fields      ? kBx
             : file == DataFile::Heights ? kHi
                                         : kPrps;
    fuzz::run([] { electrolytic::initial_fields(); });
  }
  reset_electrolytic_cell();
  return 0;
}
