// The material and initial temperature of a cut cell's object, from the patches of the objects
// made from one facetdat object.
#include "objects/cut_cell_materials.hpp"

#include <algorithm>
#include <cmath>

#include "objects/object_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"

namespace braxo {

void NINIVL(int32_t& n) {
  n = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip)
    if (patch_type_name(patch_type(ip)).view() == "INIVAL") ++n;
}

void PBOPAT(int32_t m, int32_t& n, std::vector<int32_t>& list) {
  list.clear();
  const int32_t key = facetdat_number(m);
  // Word 1 of an object's record holds its patch number as a float, hence the rounding. Object m
  // finds itself here too when it lies in 1..NVROBJ.
  for (int32_t k = 1; k <= NVROBJ; ++k)
    if (facetdat_number(k) == key) list.push_back(static_cast<int32_t>(std::lround(VRINFO(k, 1))));
  n = static_cast<int32_t>(list.size());
}

int32_t PBPTYP(int32_t n, const std::vector<int32_t>& list, std::string_view name) {
  int32_t found = -1;
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(list.size()); ++i) {
    const int32_t p = list[i];
    // No break on a match, so a later patch in the list replaces an earlier one.
    if (p >= 1 && p <= NUMPAT && patch_type_name(patch_type(p)).view() == name) found = p;
  }
  return found;
}

void PBLIST(int32_t p, int32_t var, float& co, float& val) {
  co = NO_COVAL;
  val = 0.0f;
  if (var <= 0 || var > MAX_NPHI) return;
  // The INIVAL entries stand just before the variable's first COVAL entry.
  const int64_t table = int64_t{I0PAT} + int64_t{PATREC_WORDS} * NUMPAT;
  // NINIV must be counted before this runs: with NINIV = 3 the search starts 12 words before
  // I0PHCV[var], but with 0 it starts at the COVAL entries and misses the INIVAL ones. The lower
  // bound keeps it out of the patch records.
  const int64_t first = std::max<int64_t>(table, int64_t{I0PHCV[var]} - 4 * int64_t{NINIV});
  const int64_t end = int64_t{I0PHCV[var]} + I0PHCL[var];
  for (int64_t q = first; q + COVENT_WORDS <= end; q += COVENT_WORDS) {
    if (truncated_patch_number(F[q + 1]) != p) continue;
    co = F[q + 2];
    val = F[q + 3];
    return;
  }
}

int32_t PBMATN(int32_t n, const std::vector<int32_t>& list) {
  float co = 0.0f, val = 0.0f;
  PBLIST(PBPTYP(n, list, "INIVAL"), IPRPS, co, val);
  return static_cast<int32_t>(std::lround(val));
}

float PBTINI(int32_t n, const std::vector<int32_t>& list) {
  float co = 0.0f, val = 0.0f;
  // Without a stored TEM1 (ITEM1 of 0 or less) PBLIST returns early and the result is 0.0.
  PBLIST(PBPTYP(n, list, "INIVAL"), ITEM1, co, val);
  return val;
}

int32_t cut_cell_material(int32_t m) {
  std::vector<int32_t> list;
  int32_t n = 0;
  PBOPAT(m, n, list);
  return PBMATN(n, list);
}

bool excluded_material(int32_t m) {
  return m == -999 || m == std::lround(VACPRP) || m == std::lround(PORPRP);
}

ObjectMaterials::ObjectMaterials() : material_(static_cast<size_t>(std::max(NVROBJ, 0)) + 1, 0) {
  // Each lookup scans all objects again, so the cost grows with the square of NVROBJ. Element 0 is
  // unused, letting object numbers index directly.
  for (int32_t k = 1; k <= NVROBJ; ++k) material_[k] = cut_cell_material(k);
}

int32_t ObjectMaterials::of_record(int32_t l) const {
  const int32_t k = static_cast<int32_t>(std::lround(F[l + 65]));
  // An object number outside the table gives 0, the same as an object without a PRPS value.
  return k >= 1 && k < static_cast<int32_t>(material_.size()) ? material_[k] : 0;
}

}  // namespace braxo
