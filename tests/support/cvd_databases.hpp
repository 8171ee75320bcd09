// The deposition module's database files as the case kit writes them: SPCIDAT, TRANSDAT,
// THERMDAT and CHEMIDAT records composed from their fields in the fixed columns the databases lay
// them out in, for the tests of the readers and for the deposition cases.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/recio/recio.hpp"

namespace braxo::testing_support {

// A text file of the given records, one a line.
inline void write_records(const std::string& name, const std::vector<std::string>& records) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  for (const std::string& r : records) out << r << '\n';
}

// One record from a format and its fields.
inline std::string record(std::string_view format, recio::OutList items) {
  return recio::format_text(format, items);
}
// A name left-justified in its field of n columns, as the files hold names (an A edit of a
// shorter text would put the blanks first).
inline std::string field(std::string_view name, std::size_t n) {
  std::string s(name.substr(0, std::min(n, name.size())));
  s.resize(n, ' ');
  return s;
}

// The records of a species database: (I5,1X,A2,2X,A15).
inline std::string specidat_record(int32_t number, const char* code, const char* name) {
  return record("(I5,1X,A2,2X,A15)", {number, field(code, 2), field(name, 15)});
}
// A transport record: (A15,F5.1,5F10.3), value 1 written with one decimal.
inline std::string transdat_record(const char* name, float v1, float eps, float sigma,
                                   float v4 = 0.0f, float v5 = 0.0f, float v6 = 0.0f) {
  return record("(A15,F5.1,5F10.3)", {field(name, 15), v1, eps, sigma, v4, v5, v6});
}

// A thermodynamic entry of four records; elements as (symbol, count) pairs, up to eight (the
// first four on record 1, the fifth at its end, the last three on record 4). tmid < 0 leaves its
// eight columns blank.
struct ThermoEntryText {
  std::string name;
  std::vector<std::pair<std::string, int32_t>> elements;
  float tlow = 300.0f, thigh = 5000.0f, tmid = 1000.0f;
  float a[8] = {}, b[8] = {};  // 1-based
};
inline std::vector<std::string> thermdat_entry(const ThermoEntryText& e) {
  std::pair<std::string, int32_t> el[8];
  for (std::size_t m = 0; m < e.elements.size() && m < 8; ++m) el[m] = e.elements[m];
  const auto sym = [&](int m) { return el[m].first.empty() ? std::string("  ") : el[m].first; };
  const auto cnt = [&](int m) { return el[m].first.empty() ? std::string("   ") : record("(I3)", {el[m].second}); };
  std::string r1 = field(e.name, 15) + std::string(9, ' ');
  for (int m = 0; m < 4; ++m) r1 += record("(A2)", {sym(m)}) + cnt(m);
  r1 += "G" + record("(2E10.3)", {e.tlow, e.thigh});
  r1 += e.tmid < 0.0f ? std::string(8, ' ') : record("(F8.2)", {e.tmid});
  r1 += record("(A2)", {sym(4)}) + cnt(4) + " 1";
  const std::string r2 = record("(5E15.8,'    2')", {e.b[1], e.b[2], e.b[3], e.b[4], e.b[5]});
  const std::string r3 = record("(5E15.8,'    3')", {e.b[6], e.b[7], e.a[1], e.a[2], e.a[3]});
  std::string r4 = record("(4E15.8)", {e.a[4], e.a[5], e.a[6], e.a[7]});
  for (int m = 5; m < 8; ++m) r4 += record("(A2)", {sym(m)}) + cnt(m);
  r4 += "    4";
  return {r1, r2, r3, r4};
}


// One reaction entry of CHEMIDAT: header, stoichiometry (four species a record), third bodies
// (three a record), type code with its auxiliary values (six a record) and, for a surface
// reaction with the deposited solid, the solid's record.
struct ChemidatEntry {
  char phase = 'G';
  int32_t number = 1;
  std::string equation;
  float rate[4] = {1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<std::pair<std::string, int32_t>> species;
  std::vector<std::pair<std::string, float>> third;
  int32_t type = 0;
  std::vector<float> values;
  std::optional<std::vector<float>> solid;  // density, molecular weight, site density
  std::string solid_name = "SI";
  std::optional<int32_t> nl;                 // NL as written, when not the count of records
  std::vector<std::string> inside;           // records put after the stoichiometry

  std::vector<std::string> records() const {
    std::vector<std::string> body;
    const int32_t ns = static_cast<int32_t>(species.size());
    for (int32_t j = 0; j < std::max(ns, 1); j += 4) {
      std::string r = j == 0 ? record("(1X,I2)", {ns}) : std::string(3, ' ');
      for (int32_t m = j; m < std::min(ns, j + 4); ++m) {
        const auto& [name, c] = species[static_cast<std::size_t>(m)];
        r += " " + field(name, 16) + record("(I3)", {c});
      }
      body.push_back(r);
    }
    body.insert(body.end(), inside.begin(), inside.end());
    const int32_t nt = static_cast<int32_t>(third.size());
    for (int32_t j = 0; j < std::max(nt, 1); j += 3) {
      std::string r = j == 0 ? record("(1X,I2)", {nt}) : j == 3 ? std::string(3, ' ') : "";
      for (int32_t m = j; m < std::min(nt, j + 3); ++m) {
        const auto& [name, e] = third[static_cast<std::size_t>(m)];
        r += " " + field(name, 16) + record("(F5.2)", {e});
      }
      body.push_back(r);
    }
    const int32_t na = static_cast<int32_t>(values.size());
    for (int32_t j = 0; j < std::max(na, 1); j += 6) {
      std::string r = j == 0 ? record("(1X,2I4)", {type, na}) : std::string(9, ' ');
      for (int32_t m = j; m < std::min(na, j + 6); ++m) {
        r += record("(1P,E10.3)", {values[static_cast<std::size_t>(m)]});
      }
      body.push_back(r);
    }
    if (solid) {
      std::string r = " " + field(solid_name, 16);
      for (float v : *solid) r += record("(1P,E10.3)", {v});
      body.push_back(r);
    }
    std::vector<std::string> all = {
        record("(1X,A1,I3,I2,1X,A32,1P,4E10.3)",
               {std::string(1, phase), number, nl.value_or(static_cast<int32_t>(body.size())),
                field(equation, 32), rate[0], rate[1], rate[2], rate[3]})};
    all.insert(all.end(), body.begin(), body.end());
    return all;
  }
};

// The records of CHEMIDAT: the entries, a comment between each two, the end mark.
inline std::vector<std::string> chemidat_records(const std::vector<ChemidatEntry>& entries,
                                                 bool end_mark = true,
                                                 const std::vector<std::string>& before = {}) {
  std::vector<std::string> records = before;
  for (const ChemidatEntry& e : entries) {
    for (const std::string& r : e.records()) records.push_back(r);
    records.push_back("! between entries");
  }
  if (end_mark) records.push_back(" ENDCDB");
  return records;
}

// The records as the text of a file, each ended by a line end.
inline std::string file_text(const std::vector<std::string>& records) {
  std::string text;
  for (const std::string& r : records) text += r + "\n";
  return text;
}

}  // namespace braxo::testing_support
