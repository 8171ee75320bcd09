// PRELMN: the CCVG input block of Q1 and the stores of the Cartesian-velocity option.
#include <algorithm>
#include <array>
#include <string>

#include "control/constant_tables.hpp"
#include "control/storage_requests.hpp"
#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo {

namespace {

// The order is fixed: item 3k + i is component i (UC1, VC1, WC1) on side k (E, W, N, S, H, L), the
// index WallSide::velocity uses in the walls file. "WC1N", for example, sits at 3*2 + 2 = 8.
// Reordering the names would give walls the velocities of other sides.
constexpr std::array<const char*, 18> WALL_ITEMS = {
    "UC1E", "VC1E", "WC1E", "UC1W", "VC1W", "WC1W", "UC1N", "VC1N", "WC1N",
    "UC1S", "VC1S", "WC1S", "UC1H", "VC1H", "WC1H", "UC1L", "VC1L", "WC1L"};

// A block of n words of F under `name`, set to zero; 0 when `wanted` is false.
int32_t make(bool wanted, int32_t n, const std::string& name) {
  int32_t l0 = 0;
  if (!wanted) return 0;
  GXMAKE(l0, n, name);
  // Locations are origins for indices from 1: the block's words are F[l0 + 1] to F[l0 + n], so
  // cell c is read at l0 + c.
  if (l0 > 0) std::fill(&F[l0 + 1], &F[l0 + 1] + n, 0.0f);
  return l0;
}

}  // namespace

// The input items, the active directions and the variable numbers are settled first, because they
// decide which stores are made. A store not wanted keeps location 0, which users such as PRSDIF
// and Direction::of test before they form an address.
void PRELMN(bool ADJUST, int32_t& LADJW) {
  NAMSUB = "PRELMN";
  CcvWords& w = ccv;
  CcvStores& s = w.store;
  w.wall_velocity.fill(0.0f);
  w.slab_length = NX * NY;
  w.field_length = NZ * NX * NY;
  w.SMS = false;
  // A direction of one cell has no interior face, so its weights, mid-sections and pressure
  // differences are not made.
  w.active = {NX > 1, NY > 1, NZ > 1};
  Q1BLKL("CCVG", "SMS", w.SMS);
  for (size_t k = 0; k < WALL_ITEMS.size(); ++k) Q1BLKR("CCVG", WALL_ITEMS[k], w.wall_velocity[k]);
  w.velocity = {IVARNM("UC1"), IVARNM("VC1"), IVARNM("WC1")};
  w.area_factor = {IVARNM("EPRP"), IVARNM("NPRP"), IVARNM("HPRP")};

  const int32_t whole = w.field_length, slab = w.slab_length;
  const std::array<bool, 3>& a = w.active;
  const bool bfc = BFC;
  const char dir_letter[3] = {'1', '2', '3'};
  const char comp_letter[3] = {'1', '2', '3'};
  const char* weight_name[3] = {"FE", "FN", "FH"};
  for (int32_t d = 0; d < 3; ++d) s.weight[d] = make(a[d], whole, weight_name[d]);
  if (!bfc) {
    MAKE(LB[layout::kword(KXYDX)]);
    MAKE(LB[layout::kword(KXYDY)]);
  }
  // Here the first index is the velocity component and the second the grid direction; face_vector
  // below puts the face first.
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i)
      s.mid_section[i][j] = make(bfc && a[j], whole,
                                 std::string("B") + comp_letter[i] + "P" + dir_letter[j]);
  const char face_letter[3] = {'E', 'N', 'H'};
  for (int32_t j = 0; j < 3; ++j) {
    const bool solved = LSOLVD(w.velocity[j]);
    for (int32_t i = 0; i < 3; ++i)
      s.face_vector[j][i] = make(bfc && solved && a[i], whole,
                                 std::string("B") + comp_letter[i] + face_letter[j] + dir_letter[j]);
  }
  for (int32_t j = 0; j < 3; ++j)
    s.pressure_difference[j] = make(bfc && a[j], whole, std::string("DP") + dir_letter[j] + "P");
  const char comp_suffix[3] = {'u', 'v', 'w'};
  const char* area_name[3] = {"ECAR", "NCAR", "HCAR"};
  for (int32_t j = 0; j < 3; ++j) {
    CcvComponentStores& c = s.component[j];
    const bool solved = LSOLVD(w.velocity[j]);
    // SP and SU cover one slab and are rewritten for each, so SORCMP addresses them by c alone.
    // The whole-field stores, such as CAR and S, need the slab offset added as well, as PRSDIF
    // does.
    c.SP = make(solved, slab, std::string("SP") + comp_suffix[j]);
    c.SU = make(solved, slab, std::string("SU") + comp_suffix[j]);
    c.H = make(solved, whole, std::string("H") + comp_suffix[j]);
    c.PGC = make(solved, whole, std::string("PGC") + comp_suffix[j]);
    c.CAR = make(solved && !bfc, whole, area_name[j]);
    c.S = make(solved && !bfc && w.SMS, whole, std::string("S") + comp_suffix[j]);
  }
  s.DIFF = make(UDIFF, whole, "DIFF");
  s.DIFL = make(UDIFF && a[CCV_Z], slab, "DIFL");
  if (UDIFF) {
    // The lowest number among the components present; absent ones are skipped, so 12, 0 and 14
    // would give 12. With none present the starting limit remains.
    w.first_cartesian = CCV_MAX_SLOT_VARIABLE;
    for (const int32_t n : w.velocity)
      if (n >= 1) w.first_cartesian = std::min(w.first_cartesian, n);
  }
  s.ADJw = make(a[CCV_Z] && ADJUST, slab, "ADJw");
  // LADJW is assigned only when the store exists; otherwise the caller's value stands.
  if (s.ADJw > 0) LADJW = s.ADJw;

  // The flag must be settled before this call, since it alone decides whether the cross-diffusion
  // stores down to the derivatives get any space.
  const bool cross = ccv_sccdif_patches;
  const char unit_letter[3] = {'I', 'J', 'K'};
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i)
      s.unit_vector[j][i] = make(cross, whole, std::string(1, unit_letter[i]) + "P2" + face_letter[j]);
  const char cart_letter[3] = {'U', 'V', 'W'};
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t e = 0; e < 3; ++e)
      s.reciprocal[e][i] = make(cross, slab, std::string(1, cart_letter[i]) + "CA" + cart_letter[e]);
  for (int32_t f = 0; f < 3; ++f)
    for (int32_t i = 0; i < 3; ++i)
      s.face_product[f][i] =
          make(cross && a[i], slab, std::string("LA") + face_letter[f] + face_letter[i]);
  for (int32_t i = 0; i < 3; ++i)
    s.gradient[i] = make(cross, whole, std::string(1, cart_letter[i]) + "CRT");
  for (int32_t i = 0; i < 3; ++i)
    s.derivative[i] = make(cross && a[i], whole, std::string(1, cart_letter[i]) + "RES");
  // Made in every run, whatever the options and active directions.
  for (int32_t k = 0; k < 3; ++k)
    s.buoyancy_work[k] = make(true, slab, "BYW" + std::to_string(k + 1));
  NAMSUB = "prelmn";
}

}  // namespace braxo
