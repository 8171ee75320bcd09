// Buoyancy sources: GXBUOY.
#include "talpex/buoyancy.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_entries.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/quotients.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "assembly/slab_gradients.hpp"

namespace braxo {

namespace {

enum class Direction { X, Y, Z };

Direction direction_of(int32_t v) {
  if (v < 5) return Direction::X;
  if (v <= 6) return Direction::Y;
  return Direction::Z;
}

const char* face_letter(Direction d) {
  switch (d) {
    case Direction::X: return "E";
    case Direction::Y: return "N";
    case Direction::Z: return "H";
  }
  return "H";
}

int32_t kstore(const int32_t& w) { return NPHI4 + static_cast<int32_t>(&w - KPTR); }

// Polar grid: gravity (BUOYA, BUOYB) of the cross-section resolved at every cell of the slab, the
// angle measured from the direction of BUOYB.
void polar_cross_section(Direction d) {
  float* val = F + L0F(VAL);
  if (d == Direction::Y) {
    const float* theta = F + KXYXG;
    for (int32_t i = 1; i <= NXNY; ++i)
      val[i] = BUOYA * std::sin(theta[i]) + BUOYB * std::cos(theta[i]);
    return;
  }
  // The angular velocity lies on the east face of its column.
  const float pi = 4.0f * std::atan(1.0f);
  const float* xg = F + KXXG;
  const int32_t last = XCYCLE ? NX : NX - 1;
  for (int32_t ix = 1; ix <= last; ++ix) {
    float next = ix < NX ? xg[ix + 1] : xg[1];
    if (ix == NX && xg[NX] > pi) next += 2.0f * pi;
    const float theta = (xg[ix] + next) / 2.0f;
    const float v = BUOYA * std::cos(theta) - BUOYB * std::sin(theta);
    for (int32_t iy = 1; iy <= NY; ++iy) val[(ix - 1) * NY + iy] = v;
  }
}

void gravity_component(bool bfc, bool cartes, Direction d) {
  const float g = d == Direction::X ? BUOYA : d == Direction::Y ? BUOYB : BUOYC;
  if (bfc) {
    BFBUOH();
  } else if (cartes || d == Direction::Z) {
    FN1(VAL, g);
  } else if (BUOYA == 0.0f && BUOYB == 0.0f) {
    FN1(VAL, 0.0f);
  } else {
    polar_cross_section(d);
  }
}

// The Boussinesq form g*beta*(BUOYE - T) with T at the velocity's face.
void boussinesq(bool parab, Direction d) {
  const bool first_phase = LTPHS1(INDVAR);
  const float beta = first_phase ? DVO1DT : DVO2DT;
  const int32_t item = first_phase ? ITEM1 : ITEM2;
  const bool temperature_solved = item != 0 && LSOLVD(item);
  const int32_t t = temperature_solved ? item : (first_phase ? stdvar::H1 : stdvar::H2);
  // An enthalpy in place of the temperature: the source per unit enthalpy.
  if (!temperature_solved) FN27(VAL, kstore(first_phase ? KCP1 : KCP2));
  const int32_t face = kstore(KXYEA2);
  if (parab && d == Direction::Z) {
    FN0(face, t);
  } else {
    FNAV(face, t, face_letter(d));
  }
  if (IPRPS == 0 && !ISTLPX(beta)) {
    FN46(VAL, face, beta * BUOYE, -beta);
    return;
  }
  {
    // The property call passes through the group-9 call point; the source's call point is
    // given back before anything else sees it.
    const ScopedWord group(IGR);
    const ScopedWord section(ISC);
    INDPRP(first_phase ? THRME1 : THRME2, 0);
  }
  FN85(VAL, first_phase ? IDVO1 : IDVO2, face, BUOYE);
}

// No source at a face next to a solid cell; a neighbour beyond the last column, row or slab
// is not solid.
void solid_faces(Direction d) {
  const bool applies = d == Direction::Z ? (SOLIDM || SOLIDN) : static_cast<bool>(SOLIDM);
  if (!applies) return;
  const int32_t offset = d == Direction::X ? NY : d == Direction::Y ? 1 : NXNY;
  float* val = F + L0F(VAL);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      const bool beyond = (d == Direction::X && ix >= NX) || (d == Direction::Y && iy >= NY) ||
                          (d == Direction::Z && IZSTEP >= NZ);
      if (LZSLD(i) || (!beyond && LZSLD(i + offset))) val[i] = 0.0f;
    }
  }
}

// The general linear form reads the fields IBUOYB and IBUOYC: a setting that names no stored
// field stops the run, naming the setting.
void check_linear_form_fields() {
  for (const auto& [name, var] : {std::pair<const char*, int32_t>{"IBUOYB", IBUOYB},
                                  std::pair<const char*, int32_t>{"IBUOYC", IBUOYC}}) {
    if (var >= 1 && var <= NPHI && LSTORD(var)) continue;
    begin_stop_message();
    WRTX80("Patch " + std::string(CURPAT.trimmed()) +
           ": the buoyancy form of values TLPX4..TLPX10 is");
    WRTX80("BUOYA + BUOYB F(IBUOYB) + BUOYC F(IBUOYC), IBUOYB and IBUOYC (ISG 72, 73)");
    WRTX80("the numbers of two stored variables; " + std::string(name) + " is " +
           std::to_string(var) + (var >= 1 && var <= NPHI ? ", not stored." : "."));
    error_stop(1);
  }
}

}  // namespace

void GXBUOY(bool bfc, bool cartes, bool parab, int32_t /*den1*/, int32_t /*den2*/) {
  NAMSUB = "GXBUOY";
  const Direction d = direction_of(INDVAR);
  if (ISC < source_value_section(4)) {
    gravity_component(bfc, cartes, d);
    if (ISC == source_value_section(2)) FN69(VAL, kstore(KD9), 1.0f, -BUOYD);
    if (ISC == source_value_section(3)) boussinesq(parab, d);
  } else {
    check_linear_form_fields();
    const int32_t b = kstore(KXYEA2);
    const int32_t c = kstore(KXYEA3);
    FNAV(b, IBUOYB, face_letter(d));
    FNAV(c, IBUOYC, face_letter(d));
    FN10(VAL, b, c, BUOYA, BUOYB, BUOYC);
  }
  solid_faces(d);
  NAMSUB = "gxbuoy";
}

}  // namespace braxo
