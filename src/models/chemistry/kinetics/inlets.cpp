// Inlets of known composition and temperature ("NOCPCK" patches, group 13), the initial values
// of "ICHEMK" patches (group 11) and NOCPRF, the fully developed laminar profile they share.
//
// A "NOCPCK" name: its seventh character "A", "B" or "C" selects the mean speed PROFA, PROFB or
// PROFC of the profile; an eighth character "X" makes the inlet density take the patch's species
// values as mole fractions (its enthalpy still takes them as mass fractions).
#include <array>
#include <cmath>
#include <string>

#include "bfc/body_fitted_entries.hpp"
#include "control/run_state.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/kinetics/kinetics_interface.hpp"
#include "models/chemistry/kinetics/library_calls.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace kinetics_parts {
namespace {

using namespace kinetics_interface_words;
namespace calls = kinetics_calls;
KineticsInterfaceState& S = kinetics_interface;
using Species = std::array<double, NDCMC>;

constexpr int32_t EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7, INIVAL = 26;

bool begins(std::string_view prefix) { return CURPAT.view().substr(0, prefix.size()) == prefix; }

bool is_velocity(int32_t n) { return n >= stdvar::U1 && n <= stdvar::W2; }

// The inflow temperature of the patch: its named-data item TINLET (else TMP1A) plus TEMP0.
double inlet_temperature() {
  float tinlet = TMP1A;
  SPDGTR(CURPAT.trimmed(), "TINLET", tinlet);
  return static_cast<double>(tinlet) + S.TEMP0;
}

// The patch's species values v(1..KK-1) and v(KK) = 1 - their sum; false after the Y-CO stop.
bool inlet_species(double* v) {
  double sum = 0.0;
  for (int32_t k = 1; k < S.KK; ++k) {
    float coefficient = 0.0f, value = 0.0f;
    GETCVN(CURPAT.view(), S.species_variable(k), coefficient, value);
    if (ISTLPX(value)) {
      to_both(" GXCHKI - Cannot do INLET with TLPX Y-CO");
      stop();
      return false;
    }
    v[k - 1] = value;
    sum += value;
  }
  v[S.KK - 1] = 1.0 - sum;
  return true;
}

// The inlet density; false after a stop.
bool inlet_density(float p_coefficient, double& rho) {
  if (ISTLPX(p_coefficient)) {
    to_both(" GXCHKI - Cannot do INLET with TLPX P-CO");
    stop();
    return false;
  }
  if (!ISTLPX(RHO1)) {
    rho = RHO1;
    return true;
  }
  double t = 0.0;
  float coefficient = 0.0f, value = TLPX;
  if (S.temperature > 0) GETCVN(CURPAT.view(), S.temperature, coefficient, value);
  t = ISTLPX(value) ? inlet_temperature() : static_cast<double>(value) + S.TEMP0;
  Species v{};
  if (!inlet_species(v.data())) return false;
  const double p = PRESS0;
  rho = CURPAT[7] == 'X' ? calls::density_x(p, t, v.data()) : calls::density_y(p, t, v.data());
  return true;
}

float patch_value(int32_t n) {
  float coefficient = 0.0f, value = 0.0f;
  GETCVN(CURPAT.view(), n, coefficient, value);
  return value;
}

void mass_flow_inlet(float p_coefficient, float p_value) {
  double rho = 0.0;
  if (!inlet_density(p_coefficient, rho)) return;
  if (BFC && ISC == source_value_section(1)) {
    if (INDVAR == stdvar::P1 || INDVAR == stdvar::U1 || INDVAR == stdvar::V1 ||
        INDVAR == stdvar::W1) {
      FN1(VAL, static_cast<float>(rho));
      GXBFC();
    }
    return;
  }
  int32_t nv = 0, sign = 0;
  NOCPRF(nv, sign);
  if (INDVAR == stdvar::P1) {
    if (nv != stdvar::W1) {
      double sum = 0.0;
      for (const int32_t n : {stdvar::U1, stdvar::V1, stdvar::W1}) {
        const float v = patch_value(n);
        if (!ISTLPX(v) && v != 0.0f) sum += static_cast<double>(v) * v;
      }
      FN1(VAL, static_cast<float>(std::sqrt(sum)));
    }
    FN25(VAL, static_cast<float>(rho));
  } else if (!ISTLPX(p_value)) {
    FN1(VAL, static_cast<float>(p_value / rho));
  } else {
    FN25(VAL, static_cast<float>(sign));
  }
}

// The weight of a cell in the profile's mean: the face area the patch faces (group 13), the north
// face area for initial values.
int32_t weight_store() {
  if (IGR != GROUP_SOURCES) return IANY;
  switch (PATINF(2, IREG)) {
    case EAST:
    case WEST: return IAEX;
    case NORTH:
    case SOUTH: return IANY;
    case HIGH:
    case LOW: return IAHZ;
    default: return IVOL;
  }
}

}  // namespace

bool inlet_section() {
  return (ISC == source_value_section(9) && begins("NOCPCK")) ||
         (ISC == source_value_section(1) && BFC);
}

void inlet_patch() {
  float cv = 0.0f, vv = 0.0f, cp = 0.0f, vp = 0.0f;
  GETCVN(CURPAT.view(), INDVAR, cv, vv);
  GETCVN(CURPAT.view(), stdvar::P1, cp, vp);
  const bool mass_flow = (is_velocity(INDVAR) && (cv == 0.0f || cv >= 0.8f * FIXVAL)) ||
                         (INDVAR == stdvar::P1 && cp == FIXFLU);
  if (mass_flow) {
    mass_flow_inlet(cp, vp);
    return;
  }
  if (S.temperature <= 0 || INDVAR != S.temperature) return;
  Species v{};
  if (!inlet_species(v.data())) return;
  const double t = inlet_temperature();
  double reference = 0.0;
  for (int32_t k = 1; k <= S.KK; ++k) reference += v[k - 1] * H273(k);
  FN1(VAL, static_cast<float>(calls::mixture_enthalpy(t, v.data()) - reference));
}

void initial_values() {
  if (DEN1 != 0 && INDVAR == DEN1) {
    const int32_t lval = L0F(VAL);
    for (int32_t i = 1; i <= NXNY; ++i) {
      const calls::CellState c = calls::cell_state(i, true);
      F[int64_t{lval} + i] = static_cast<float>(calls::density_y(c.P, c.T, c.Y));
    }
  } else if (INDVAR == stdvar::W1) {
    int32_t nv = 0, sign = 0;
    NOCPRF(nv, sign);
  }
}

}  // namespace kinetics_parts

void NOCPRF(int32_t& NV, int32_t& ISIGN) {
  NV = 0;
  ISIGN = 0;
  if (!(INDVAR == stdvar::W1 || (IGR == GROUP_SOURCES && INDVAR == stdvar::P1))) return;
  float mean = 0.0f;
  switch (CURPAT[6]) {
    case 'A': mean = PROFA; break;
    case 'B': mean = PROFB; break;
    case 'C': mean = PROFC; break;
    default: return;
  }
  const int32_t type = PATINF(2, IREG);
  if (IGR == GROUP_SOURCES) {
    if (type == kinetics_parts::HIGH || type == kinetics_parts::LOW) {
      NV = stdvar::W1;
      ISIGN = (type % 2) * 2 - 1;
    }
  } else if (type == kinetics_parts::INIVAL) {
    NV = stdvar::W1;
  }
  // Bounds a (inner) and R (outer) of the profile and the cell coordinates r, all along one
  // axis: x across columns for a mean <= 0, else y across rows (radii on a polar grid).
  const bool across_x = mean <= 0.0f;
  const bool polar = !across_x && !CARTES;
  const int32_t faces = across_x ? KXXU : polar ? KYRV : KYYV;
  const int32_t centres = across_x ? KXXG : polar ? KYR : KYYG;
  const int32_t first = across_x ? IXF : IYF, last = across_x ? IXL : IYL;
  double a = first == 1 ? (polar ? RINNER : 0.0) : F[int64_t{faces} + first - 1];
  const double R = F[int64_t{faces} + last];
  const double c = a > 0.0 ? (R * R - a * a) / std::log(R / a) : 0.0;
  const int32_t lval = L0F(VAL);
  const int32_t lw = kinetics_parts::weight_store();
  double sf = 0.0, sw = 0.0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      const double r = F[int64_t{centres} + (across_x ? ix : iy)];
      double f = R * R - r * r;
      if (a > 0.0) f += c * std::log(r / R);
      const double w = lw > 0 ? F[int64_t{lw} + i] : 1.0;
      F[int64_t{lval} + i] = static_cast<float>(f);
      sf += f * w;
      sw += w;
    }
  }
  FN25(VAL, static_cast<float>(sw * std::fabs(mean) / sf));
}

}  // namespace braxo
