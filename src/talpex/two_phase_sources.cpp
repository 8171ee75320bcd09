// The two-phase source options GXLATG, GXDISP and GXIPST.
#include "talpex/two_phase_sources.hpp"

#include <cmath>

#include "control/auxiliary_indices.hpp"
#include "props/relative_speed.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/circular_segments.hpp"
#include "util/fieldfn/neighbour_functions.hpp"

namespace braxo {

namespace {

// Fills the value store VAL and the coefficient store CO for three two-phase source options, each
// of which returns without work when the section or variable is not its own. GXDISP splits into a
// coefficient call and a value call. Both write the scratch store KXYEA3, first with a time scale
// and then with the k production, so its content depends on which ran last. GXLATG passes VAL
// through three field functions, and GXIPST loops over the slab itself.
constexpr float DEFAULT_EL1A = 0.05f;

// Offset 0 stands for "not stored"; callers test for it before writing.
int32_t slab_of(int32_t v) { return v > 0 ? L0F(v) : 0; }

// Calls f(i) for the cells i of the current patch range.
template <class Cell>
void over_patch(Cell f) {
  // IY runs fastest: with NY 10, cell IX 3, IY 4 has index 24. Both ends are included.
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) f(iy + (ix - 1) * NY);
}

// ISC 2 and 3: the coefficient.
void exchange_coefficient() {
  const int32_t ke = L0F(stdvar::KE), ep = L0F(stdvar::EP), r1 = L0F(stdvar::R1),
                r2 = L0F(stdvar::R2), den2 = L0F(DEN2), fric = L0F(INTFRC), co = L0F(CO);
  const int32_t te_var = slab_of(IVARNM("TE")), tp_var = slab_of(IVARNM("TP"));
  const float c = IGR == GROUP_X_GRID ? 0.165f : 0.35f;
  const bool damped = ISC == source_coefficient_section(2) && INDVAR == stdvar::KE;
  over_patch([&](int64_t i) {
    // TINY keeps this and the next quotient finite where the divisor is zero.
    const float te = c * F[ke + i] / (F[ep + i] + TINY);
    const float tp = F[IVOL + i] * F[den2 + i] * F[r2 + i] / (F[fric + i] + TINY);
    F[KXYEA2 + i] = te;
    F[KXYEA3 + i] = tp;
    if (te_var > 0) F[te_var + i] = te;
    if (tp_var > 0) F[tp_var + i] = tp;
    // Common base of the sections. With r1 0.9 and friction 10 it is 18; for te 1 and tp 3 the
    // first section gives 18 * 0.75 = 13.5, the damped KE case about 3.95, and EP in the second
    // section keeps 18.
    float k = 2.0f * F[r1 + i] * F[fric + i];
    if (ISC == source_coefficient_section(1)) {
      F[KXYEA8 + i] = te + tp;
      k *= tp / (te + tp + TINY);
    } else if (damped) {
      k *= 1.0f - std::exp(-0.0825f * tp / (te + TINY));
    }
    F[co + i] = k;
  });
}

// ISC 15: the value. The k production of the KE call stays in KXYEA3 for the EP call of the
// same slab.
void exchange_value() {
  const int32_t ke = L0F(stdvar::KE), ep = L0F(stdvar::EP), r1 = L0F(stdvar::R1),
                fric = L0F(INTFRC), val = L0F(VAL);
  if (INDVAR == stdvar::KE) {
    // Changes the shared word itself, so later calls see the default too.
    if (EL1A == 0.0f) EL1A = DEFAULT_EL1A;
    FNVLSP(1, KXYEA3, CFIPA);
    const int32_t prkb = slab_of(IVARNM("PRKB"));
    over_patch([&](int64_t i) {
      // Read before the same cell is overwritten with the production: EL1A 0.05, friction 10 and
      // speed 2 give 2.
      const float vs = F[KXYEA3 + i];
      const float production = EL1A * F[fric + i] * vs * vs;
      F[KXYEA3 + i] = production;
      if (prkb > 0) F[prkb + i] = production;
      F[val + i] = production * F[r1 + i];
    });
  } else {
    over_patch([&](int64_t i) {
      F[val + i] = C1E * F[KXYEA3 + i] * F[ep + i] / (F[ke + i] + TINY) * F[r1 + i];
    });
  }
}

}  // namespace

void GXLATG() {
  if (ISC != source_value_section(10)) return;
  // Each step takes the result of the one before from VAL, so the order cannot change.
  FN101(VAL, stdvar::R2, HGSOA);
  FN102(VAL, VAL, BUOYA, HGSOB, YVLAST);
  FN103(VAL, VAL, ILATGA);
}

void GXDISP() {
  // A negative IXL marks a whole-slab or whole-patch call, for which over_patch would have no
  // valid range.
  if (IXL < 0 || (INDVAR != stdvar::KE && INDVAR != stdvar::EP)) return;
  if (ISC == source_coefficient_section(1) || ISC == source_coefficient_section(2)) {
    exchange_coefficient();
  } else if (ISC == source_value_section(3)) {
    exchange_value();
  }
}

void GXIPST(int32_t lfric, float cintv, std::string_view patnam) {
  // Written as a negation so that a NaN cintv is turned away as well.
  if (INDVAR < 1 || INDVAR > NPHI || !LTCONV(INDVAR) || !LTIPT(INDVAR) || !(cintv > 0.0f)) return;
  const bool first = LTPHS1(INDVAR);
  // The two phases of a variable have neighbouring indices.
  const int32_t partner = first ? INDVAR + 1 : INDVAR - 1;
  const int64_t phi = L0F(INDVAR), phio = L0F(INDVAR + NPHI3), psi = L0F(partner),
                psio = L0F(partner + NPHI3), u = L0F(first ? stdvar::U1 : stdvar::U2),
                fr = L0F(lfric), val = L0F(VAL);
  const float f = 0.25f * cintv;
  const std::string_view scheme = patnam.size() >= 6 ? patnam.substr(4, 2) : std::string_view();
  const auto d = [&](int64_t i) { return F[phi + i] - F[psi + i]; };
  // Opposite in sign to d, so all three forms below vanish when the phase difference is uniform
  // and unchanged.
  const auto dold = [&](int64_t i) { return F[psio + i] - F[phio + i]; };
  for (int64_t i = 1; i <= NXNY; ++i) {
    F[val + i] = 0.0f;
    const float ui = F[u + i];
    if (ui == 0.0f) continue;
    // Upstream cell, one column away: with NY 10 and positive velocity, cell 25 looks at 15, while
    // cell 4 falls outside and uses itself.
    int64_t n = ui > 0.0f ? i - NY : i + NY;
    // An upstream neighbour beyond the slab's first or last column is the cell itself.
    if (n < 1 || n > NXNY) n = i;
    // With f 1, friction 2, d 3 here and 1 upstream, dold -2 and -1, FE gives 6, CN 5 and the
    // plain form 4.
    if (scheme == "FE") {
      F[val + i] = f * F[fr + i] * (2.0f * d(i) + dold(i) + dold(n));
    } else if (scheme == "CN") {
      F[val + i] = 0.5f * f * F[fr + i] * (3.0f * d(i) - d(n) + dold(i) + dold(n));
    } else {
      F[val + i] = f * F[fr + i] * (d(i) - d(n));
    }
  }
}

}  // namespace braxo
