// Pressure-drop plates (GXPDRP, PDRDAT) and density-jump faces (DENDIF).
#include "models/builtin/plates_density_jumps.hpp"

#include <cmath>
#include <string>

#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// The density stores of the velocity's phase: the current slab and the next one.
struct FaceDensities {
  int32_t here;  // location before cell 1 of the current slab's density
  int32_t next;  // the next slab's (0 when not laid out)
};

FaceDensities phase_densities(int32_t velocity) {
  if (LTPHS1(velocity)) return {KRHO1, KRHO1H};
  return {KRHO2, KRHO2H};
}

// Density of the downstream neighbour of cell (ix, iy) across the velocity's face; the cell's
// own density where that neighbour lies beyond the field.
float downstream_density(int32_t velocity, const FaceDensities& d, int32_t ix, int32_t iy) {
  const int64_t c = int64_t{ix - 1} * NY + iy;
  if (velocity == stdvar::U1 || velocity == stdvar::U2) {
    if (ix < NX) return F[d.here + c + NY];
  } else if (velocity == stdvar::V1 || velocity == stdvar::V2) {
    if (iy < NY) return F[d.here + c + 1];
  } else if (IZSTEP < NZ && d.next > 0) {
    return F[d.next + c];
  }
  return F[d.here + c];
}

// The named-data item of the plate of patch ipat: "PLT*" and characters 5-8 of its name, or for
// an object's plate "^PLT*" and characters 5-7.
std::string plate_item(int32_t ipat, bool obj) {
  const std::string name = ipat >= 1 && ipat <= NUMPAT ? NAMPAT[ipat].str() : std::string(8, ' ');
  return obj ? "^PLT*" + name.substr(4, 3) : "PLT*" + name.substr(4, 4);
}

}  // namespace

float PDRDAT(int32_t KIND, int32_t IPAT, bool OBJ) {
  const std::string_view set = KIND == 0 ? "PDROP_COE" : "PDROP_PWR";
  std::string item = plate_item(IPAT, OBJ);
  for (int attempt = 0; attempt < 2; ++attempt) {
    float r = 0.0f;
    int32_t i = 0, ierr = 0;
    bool l = false;
    std::string c(1, ' ');
    SPDGET(set, item, 1, r, i, l, c, ierr);
    if (ierr == 0) return r;
    item[item.find('*')] = '_';
  }
  return 0.0f;
}

void GXPDRP() {
  if (ISC != source_coefficient_section(1) && ISC != source_coefficient_section(2)) return;
  NAMSUB = "GXPDRP";
  const int32_t u = INDVAR;
  const float c = PDRDAT(0, IREG, LPBIT1(IREG));
  const int32_t lco = L0F(CO);
  const int32_t lu = L0F(u);
  if (ISC == source_coefficient_section(1)) {
    const float p = PDRDAT(1, IREG, LPBIT1(IREG));
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t k = int64_t{ix - 1} * NY + iy;
        F[lco + k] = c * std::pow(std::fabs(F[lu + k] + TINY), p - 1.0f);
      }
    }
  } else {
    const FaceDensities d = phase_densities(u);
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t k = int64_t{ix - 1} * NY + iy;
        const float phi = F[lu + k];
        // The upwind density of the face.
        const float rho = phi > 0.0f ? F[d.here + k] : downstream_density(u, d, ix, iy);
        F[lco + k] = 0.5f * c * rho * (std::fabs(phi) + TINY);
      }
    }
  }
  NAMSUB = "gxpdrp";
}

void DENDIF() {
  NAMSUB = "DENDIF";
  const FaceDensities d = phase_densities(INDVAR);
  const int32_t lco = L0F(CO);
  const int32_t lval = L0F(VAL);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t k = int64_t{ix - 1} * NY + iy;
      const float jump = std::fabs(F[d.here + k] - downstream_density(INDVAR, d, ix, iy));
      if (jump <= 1.0f) {
        F[lco + k] = 0.0f;
      } else {
        F[lval + k] = 0.0f;
      }
    }
  }
  NAMSUB = "dendif";
}

}  // namespace braxo
