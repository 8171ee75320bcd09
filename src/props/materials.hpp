// Stand-in for the materials-file reader until it is built: GETMAT gives each material the
// record a test put in (word 2 the wall roughness), and zeros for any other material.
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace braxo {

inline constexpr int MATERIAL_RECORD_WORDS = 8;
using MaterialRecord = std::array<float, MATERIAL_RECORD_WORDS + 1>;  // words 1..8

inline std::map<int32_t, MaterialRecord> material_records;

inline void GETMAT(int32_t material, MaterialRecord& record, float* /*work*/) {
  const auto it = material_records.find(material);
  if (it == material_records.end()) {
    record.fill(0.0f);
  } else {
    record = it->second;
  }
}

}  // namespace braxo
