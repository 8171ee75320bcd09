// The words derived from the patches, cleared at the start of each run's patch storage.
#include "rundata/patches/patch_tables.hpp"

#include <algorithm>

#include "rundata/patches/patchwise_domain_blocks.hpp"

namespace braxo {

void clear_patch_tables() {
  NMWALL = NMFPAT = 0;
  IRWALL = NDSKN = L0SRCP = 0;
  G12CON = G12DIF = G12SOR = G12CNN = G12CNE = G12CNH = G12DFN = G12DFE = G12DFH = false;
  LBUOYP = LRADZP = LWFOPT = false;
  LPLTX = LPLTY = LPLTZ = false;
  plate_partner = plate_pressure_drop = 0;
  plate_normal_coefficient = 0.0f;
  std::fill(std::begin(NAMPWV), std::end(NAMPWV), Text4());
  std::fill(std::begin(L0PWV), std::end(L0PWV), 0);
  pwv_requests = 0;
  pwv_h0 = pwv_h1 = pwv_h2 = 0;
  pwv_domain_words.clear();
}

}  // namespace braxo
