// The material and initial temperature of a cut cell's object. The objects made from one facetdat
// object share their settings: the last of their patches whose type is INIVAL holds the initial
// values, and its PRPS value is the object's material (0 without one). Cut cells of the
// materials -999, VACPRP and PORPRP take no part in the two-temperature treatment.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "util/per_run.hpp"

namespace braxo {

// Patches of type INIVAL, counted by NINIVL at the run's first assembly of the cut cells: their
// value entries stand before the COVAL entries of each variable.
inline int32_t NINIV = 0;
inline const PerRun cut_cell_materials_per_run{NINIV};
void NINIVL(int32_t& n);

// n and the patches of every object made from the same facetdat object as object m.
void PBOPAT(int32_t m, int32_t& n, std::vector<int32_t>& list);
// The last patch of list[0..n-1] whose type name is `name`; -1 when none.
int32_t PBPTYP(int32_t n, const std::vector<int32_t>& list, std::string_view name);
// The coefficient and value of the first value entry of variable var for patch p; -999.0 and
// 0.0 when there is none.
void PBLIST(int32_t p, int32_t var, float& co, float& val);
// The material number (rounded INIVAL value of PRPS) and the INIVAL value of TEM1 of the list.
int32_t PBMATN(int32_t n, const std::vector<int32_t>& list);
float PBTINI(int32_t n, const std::vector<int32_t>& list);

// The material number of object m (its record word 65).
int32_t cut_cell_material(int32_t m);
// Material m takes no part in the cut-cell temperatures.
bool excluded_material(int32_t m);

// The materials of the objects 1..NVROBJ, looked up once for a pass over all cut cells.
class ObjectMaterials {
 public:
  ObjectMaterials();
  int32_t of_record(int32_t l) const;  // of the cut cell whose record is at l
  bool excluded(int32_t l) const { return excluded_material(of_record(l)); }

 private:
  std::vector<int32_t> material_;
};

}  // namespace braxo
