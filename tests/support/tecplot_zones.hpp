// The zones of the cell-centred result file TECFGE.DAT, read token by token: each zone's sizes
// and its blocks X, Y, Z, then the variables, I fastest.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace braxo::testing_support {

struct TecplotZone {
  int i = 0, j = 0, k = 0;
  std::vector<double> values;
  // Block `block` (0 X, 1 Y, 2 Z, then the variables) at point (ii, jj) of the first plane.
  double at(int block, int ii, int jj) const {
    return values[static_cast<size_t>(block * i * j * k + (jj - 1) * i + ii - 1)];
  }
};

inline std::vector<TecplotZone> read_tecplot_zones(const std::string& text, int variables) {
  std::vector<TecplotZone> zones;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    if (token != "ZONE") continue;
    TecplotZone z;
    in >> token >> token;  // F=BLOCK, I=
    in >> z.i >> token >> z.j >> token >> z.k;
    const size_t count = static_cast<size_t>(variables * z.i * z.j * z.k);
    for (double v = 0; z.values.size() < count && in >> v;) z.values.push_back(v);
    zones.push_back(z);
  }
  return zones;
}

}  // namespace braxo::testing_support
