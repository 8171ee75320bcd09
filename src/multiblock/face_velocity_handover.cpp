// MBSTEP: the face velocities and coefficients the method keeps per Cartesian component, handed
// to the staggered velocities and the KD slab stores that the rest of the program reads.
#include <cstdint>
#include <cstdlib>

#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/stage_services.hpp"
#include "multiblock/unstructured_models.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo {

namespace {

// The targets and sources of one phase: velocity field, KD slab store, pair of the component.
struct Handover {
  int32_t velocity = 0, kd = 0, face_velocity = 0, face_coefficient = 0;
};

Handover handover(int32_t n_phase, int32_t component, int32_t kd) {
  return {whole_field_store(n_phase), kd, KSUFV[component], KDFACE[component]};
}

}  // namespace

void MBSTEP(int32_t n, int32_t iz) {
  // Until a Cartesian component is solved the pair stores hold nothing to hand over.
  if (!CARTSV || n < stdvar::U1 || n > stdvar::W2) return;
  const int32_t axis = (n - stdvar::U1) / 2;  // 0 U, 1 V, 2 W
  if (axis == 0 && NX == 1) return;
  static constexpr int32_t plus_face[3] = {3, 1, 5};
  const int32_t d1 = plus_face[axis];
  const int32_t first = stdvar::U1 + 2 * axis;
  const int32_t kd1[3] = {KDU, KDV, KDW}, kd2[3] = {KDU2, KDV2, KDW2};
  Handover phases[2] = {handover(first, 1 + 2 * axis, kd1[axis]), {}};
  const int32_t count = n % 2 == 0 ? 2 : 1;
  if (count == 2) phases[1] = handover(first + 1, 2 + 2 * axis, kd2[axis]);
  const int64_t slab = int64_t{iz - 1} * NXNYST, field = int64_t{iz - 1} * NFM;
  for (int32_t i = 1; i <= NXNYST; ++i) {
    const int32_t l = static_cast<int32_t>(slab + i);
    bool several = false;
    if (MBON && CSTATP(d1, l)) {
      int32_t a = 0, b = 0;
      LNKAB(d1, l, a, b);
      several = std::abs(a) != std::abs(b);
    }
    for (int32_t p = 0; p < count; ++p) {
      const Handover& h = phases[p];
      const float v = several || h.face_velocity <= 0 ? 0.0f : F[int64_t{h.face_velocity} + l];
      const float c = several || h.face_coefficient <= 0 ? 0.0f : F[int64_t{h.face_coefficient} + l];
      if (h.velocity > 0) F[h.velocity + field + i] = v;
      if (h.kd > 0) F[int64_t{h.kd} + i] = c;
    }
  }
}

}  // namespace braxo
