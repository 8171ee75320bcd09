// The centreline velocities of the lid-driven square cavity from Ghia, Ghia and Shin (1982),
// Tables I and II (unit lid speed and side), and the reading of a run's staggered fields on the
// centrelines.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace braxo::testing_support {

struct TablePoint {
  double at, value;
};

// Table I: U on the vertical centreline x = 0.5, by y; Table II: V on the horizontal centreline
// y = 0.5, by x. Columns Re 100 and Re 1000 (the walls left out).
struct CavityTable {
  std::vector<TablePoint> u, v;
};

inline CavityTable ghia_table(int re) {
  static const double y[] = {0.9766, 0.9688, 0.9609, 0.9531, 0.8516, 0.7344, 0.6172, 0.5000,
                             0.4531, 0.2813, 0.1719, 0.1016, 0.0703, 0.0625, 0.0547};
  static const double x[] = {0.9688, 0.9609, 0.9531, 0.9453, 0.9063, 0.8594, 0.8047, 0.5000,
                             0.2344, 0.2266, 0.1563, 0.0938, 0.0781, 0.0703, 0.0625};
  static const double u100[] = {0.84123,  0.78871,  0.73722,  0.68717,  0.23151,
                                0.00332,  -0.13641, -0.20581, -0.21090, -0.15662,
                                -0.10150, -0.06434, -0.04775, -0.04192, -0.03717};
  static const double v100[] = {-0.05906, -0.07391, -0.08864, -0.10313, -0.16914,
                                -0.22445, -0.24533, 0.05454,  0.17527,  0.17507,
                                0.16077,  0.12317,  0.10890,  0.10091,  0.09233};
  static const double u1000[] = {0.65928,  0.57492,  0.51117,  0.46604,  0.33304,
                                 0.18719,  0.05702,  -0.06080, -0.10648, -0.27805,
                                 -0.38289, -0.29730, -0.22220, -0.20196, -0.18109};
  static const double v1000[] = {-0.21388, -0.27669, -0.33714, -0.39188, -0.51550,
                                 -0.42665, -0.31966, 0.02526,  0.32235,  0.33075,
                                 0.37095,  0.32627,  0.30353,  0.29012,  0.27485};
  const double* u = re == 1000 ? u1000 : u100;
  const double* v = re == 1000 ? v1000 : v100;
  CavityTable t;
  for (int k = 0; k < 15; ++k) {
    t.u.push_back({y[k], u[k]});
    t.v.push_back({x[k], v[k]});
  }
  return t;
}

// The centreline profiles of a run on n x n cells (n even): U1 of the east faces of column n/2
// (x = 0.5) at the cell centres' y, V1 of the north faces of row n/2 at the centres' x, with the
// walls added as end points (the lid moving at 1), linearly interpolated.
struct CentreLines {
  std::vector<double> pos, u, v;

  CentreLines(const std::map<std::string, std::vector<float>>& fields, int n) {
    pos.push_back(0.0);
    u.push_back(0.0);
    v.push_back(0.0);
    const std::vector<float>& fu = fields.at("U1");
    const std::vector<float>& fv = fields.at("V1");
    for (int j = 1; j <= n; ++j) {
      pos.push_back((j - 0.5) / n);
      u.push_back(fu[static_cast<size_t>((n / 2 - 1) * n + j - 1)]);
      v.push_back(fv[static_cast<size_t>((j - 1) * n + n / 2 - 1)]);
    }
    pos.push_back(1.0);
    u.push_back(1.0);
    v.push_back(0.0);
  }
  static double interpolate(const std::vector<double>& at, const std::vector<double>& value,
                            double x) {
    for (size_t k = 0; k + 1 < at.size(); ++k)
      if (at[k] <= x && x <= at[k + 1])
        return value[k] + (x - at[k]) / (at[k + 1] - at[k]) * (value[k + 1] - value[k]);
    return value.back();
  }
  double u_at(double y) const { return interpolate(pos, u, y); }
  double v_at(double x) const { return interpolate(pos, v, x); }
  // The largest deviation from the table.
  double deviation(const CavityTable& t) const {
    double d = 0.0;
    for (const TablePoint& p : t.u) d = std::max(d, std::fabs(u_at(p.at) - p.value));
    for (const TablePoint& p : t.v) d = std::max(d, std::fabs(v_at(p.at) - p.value));
    return d;
  }
};

}  // namespace braxo::testing_support
