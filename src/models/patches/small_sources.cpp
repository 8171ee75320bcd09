// The small source patches: the polar uniform stream GXPOLR, the source value from another
// variable, time level or neighbour GXNEPA, and the vorticity-to-strain ratio FOMG GXOMEG.
#include <algorithm>
#include <cmath>
#include <string>

#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "models/turbulence/velocity_derivatives.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/bounds_selections.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/powers.hpp"
#include "util/fieldfn/quotients.hpp"

namespace braxo {

using patch_models::kstore;

void GXPOLR(std::string_view name) {
  NAMSUB = "GXPOLR";
  if (ISC == source_value_section(1)) {
    const std::string_view two = name.substr(0, 2);
    if (two == "UP" && (INDVAR == stdvar::U1 || INDVAR == stdvar::U2)) {
      FN41(VAL, kstore(KXYXU), 1.0f, 0.0f);
      FN25(VAL, -POLRA);
    } else if (two == "VP" && (INDVAR == stdvar::V1 || INDVAR == stdvar::V2)) {
      FN42(VAL, kstore(KXYXG), 1.0f, 0.0f);
      FN25(VAL, POLRA);
    }
  }
  NAMSUB = "gxpolr";
}

namespace {

// The source field of a GXNEPA patch: a storage number and a shift in cells.
struct ShiftedField {
  int32_t number = 0;  // a variable number or the negated location of a previous-time store
  int32_t dx = 0, dy = 0, dz = 0;
  bool previous_time = false;
  bool shifted() const { return dx != 0 || dy != 0 || dz != 0; }
};

void shift(ShiftedField& f, char direction) {
  switch (direction) {
    case 'N': ++f.dy; break;
    case 'S': --f.dy; break;
    case 'E': ++f.dx; break;
    case 'W': --f.dx; break;
    case 'H': ++f.dz; break;
    default: --f.dz; break;  // 'L'
  }
}

int32_t checked_variable(int32_t v, std::string_view name) {
  if (v < 1 || v > NPHI)
    patch_models::settings_stop(
        "GXNEPA", "the source variable " + std::to_string(v) + " of " + std::string(name) +
                      " lies outside 1.." + std::to_string(NPHI),
        "name the patch so that its 3rd and 4th characters choose an existing variable");
  return v;
}

ShiftedField chosen_field(std::string_view name) {
  const char c = name.size() > 2 ? name[2] : ' ';
  const char d = name.size() > 3 ? name[3] : ' ';
  ShiftedField f;
  if (c == 'P' || c == 'M') {
    const int32_t k = d >= '2' && d <= '5' ? d - '0' : 1;
    f.number = checked_variable(c == 'P' ? INDVAR + k : INDVAR - k, name);
  } else if (c == 'O') {
    const int32_t k = d == '2' ? 2 : d == '1' ? 1 : 0;
    f.number = LOLDF(checked_variable(INDVAR + k, name));
    f.previous_time = true;
  } else if (std::string_view("NSEWHL").find(c) != std::string_view::npos) {
    f.number = checked_variable(INDVAR, name);
    shift(f, c);
  } else {
    f.number = LOLDF(checked_variable(INDVAR - 2, name));
    f.previous_time = true;
  }
  return f;
}

// VAL over the patch range := the field at the shifted cell; a shifted cell beyond the first or
// last column, row or slab is the edge cell itself.
void copy_shifted(const ShiftedField& f) {
  const int32_t iz = std::clamp(IZSTEP + f.dz, 1, NZ);
  const float* from = F + (iz == IZSTEP ? L0F(f.number) : L0F(LNEGZ(f.number, iz)));
  float* val = F + L0F(VAL);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    const int32_t jx = std::clamp(ix + f.dx, 1, NX);
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t jy = std::clamp(iy + f.dy, 1, NY);
      val[patch_models::cell(ix, iy)] = from[patch_models::cell(jx, jy)];
    }
  }
}

}  // namespace

void GXNEPA(std::string_view name) {
  NAMSUB = "GXNEPA";
  if (ISC == source_coefficient_section(9) || ISC == source_value_section(9)) return;
  ShiftedField f = chosen_field(name);
  if (ISC == source_value_section(1)) {
    if (f.previous_time || f.shifted())
      patch_models::settings_stop(
          "GXNEPA", "a previous-time value of a shifted or previous-time field is asked for",
          "use the value TLPX1 only with NEP or NEM patches");
    f.number = LOLDF(f.number);
    f.previous_time = true;
  } else if (ISC >= source_value_section(2) && ISC <= source_value_section(7)) {
    shift(f, "NSEWHL"[ISC - source_value_section(2)]);
  }
  copy_shifted(f);
  NAMSUB = "gxnepa";
}

void GXOMEG() {
  NAMSUB = "GXOMEG";
  const int32_t fomg = IVARNM("FOMG");
  const int32_t work = kstore(KXYEA1);
  FN1(fomg, 0.0f);
  const DerivativeRequests& r = derivative_requests();
  // The vorticity components: (U,y) with (V,x), (U,z) with (W,x), (V,z) with (W,y).
  struct Pair {
    bool first, second;
    const char *first_name, *second_name;
  };
  const Pair pairs[3] = {{r.request[0][1], r.request[1][0], "DUDY", "DVDX"},
                         {r.request[0][2], r.request[2][0], "DUDZ", "DWDX"},
                         {r.request[1][2], r.request[2][1], "DVDZ", "DWDY"}};
  for (const Pair& p : pairs) {
    if (!p.first && !p.second) continue;
    FN1(work, 0.0f);
    if (p.first) FN34(work, IVARNM(p.first_name), 0.5f);
    if (p.second) FN34(work, IVARNM(p.second_name), -0.5f);
    FN51(work, 2.0f);
    FN60(fomg, work);
  }
  FN25(fomg, 4.0f);
  FN27(fomg, GEN1);
  FN30(fomg);
  if (IENUTA == 12) FN23(fomg, 1.0f);
  NAMSUB = "gxomeg";
}

}  // namespace braxo
