// Stand-in for the patch data access until the patch access family is built: the patch look-up
// by name and the record read, as their interface says.
#include "util/patch/patch_access.hpp"

#include <cmath>

#include "control/env/file_references.hpp"
#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

int32_t IRPAT(std::string_view name) {
  for (int32_t ip = 1; ip <= NUMPAT && ip <= MAX_NPNAM; ++ip)
    if (NAMPAT[ip] == name) return ip;
  constexpr int result_unit = 14;
  if (recio::unit_is_open(result_unit)) {
    recio::write_list(result_unit, {"Function irpat has been asked to find the number"});
    recio::write_list(result_unit, {"of a patch with name ", name, " but could not find it."});
    recio::write_list(result_unit, {"It searched through ", NUMPAT, " patches, which it "});
    recio::write_list(result_unit, {"thinks is the total number."});
    recio::write_list(result_unit, {"What do YOU think is the total number?"});
    recio::write_list(result_unit, {"Did your Q1 create a patch named ", name, "?"});
  }
  WAYOUT(1);
  return 0;
}

void GETPAT(int32_t ipat, int32_t& w1, float& type, int32_t& ixf, int32_t& ixl, int32_t& iyf,
            int32_t& iyl, int32_t& izf, int32_t& izl, int32_t& itf, int32_t& itl) {
  if (ipat < 1 || ipat > NUMPAT) {
    w1 = ixf = ixl = iyf = iyl = izf = izl = itf = itl = 0;
    type = 0.0f;
    return;
  }
  const int64_t base = static_cast<int64_t>(I0PAT) + 10 * static_cast<int64_t>(ipat - 1);
  auto word = [&](int k) { return static_cast<int32_t>(std::lround(std::fabs(F[base + k]))); };
  w1 = word(1);
  type = F[base + 2];
  ixf = word(3);
  ixl = word(4);
  iyf = word(5);
  iyl = word(6);
  izf = word(7);
  izl = word(8);
  itf = word(9);
  itl = word(10);
}

}  // namespace braxo
