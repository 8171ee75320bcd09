// Patch-wise variable access and the patch bit set.
#include "util/access/patchwise_access.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_domain_blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {
namespace {

constexpr int32_t MASK_VARIABLE = PV_MASK;

bool is_patch(int32_t ip) { return ip >= 1 && ip <= NUMPAT && ip <= MAX_NPNAM; }

// Entry number of patch ip in the MASK table: F(L0MSKX+ip) truncated; 0 when the patch has no
// mask entry (no index table, or a number outside the registered entries).
int32_t mask_entry(int32_t ip) {
  if (L0MSKX <= 0 || !is_patch(ip)) return 0;
  const float w = F[static_cast<int64_t>(L0MSKX) + ip];
  const int32_t k = std::fabs(w) < 2.0e9f ? static_cast<int32_t>(w) : 0;
  return k >= 1 && k <= NVROBJ ? k : 0;
}

// Offset of patch ip's entry in the table of variable n; 0 when the patch is not of the
// variable's group. A mass-flow variable has no entry for a wall patch: its table has one word
// per mass-flow patch only.
int32_t entry_offset(int32_t n, int32_t ip) {
  if (pwv_h0 < ip && ip <= pwv_h1 && is_mass_flow_variable(n)) return ip - pwv_h0;
  if (pwv_h1 < ip && ip <= pwv_h2 && is_wall_variable(n)) return ip - pwv_h1;
  if (n == MASK_VARIABLE) return mask_entry(ip);
  if (n > MASK_VARIABLE && pwv_h0 < ip && ip <= IR2) return ip - pwv_h0;
  return 0;
}

}  // namespace

int32_t report_unallocated_patchwise(int32_t n, int32_t ip) {
  WRTX40(" L0PVAR: failure because an unallocated ");
  WRTX40(" Patch-Wise Variable has been referenced");
  const std::string patch_name = is_patch(ip) ? NAMPAT[ip].str() : std::string(8, ' ');
  if (n >= 1 && n <= NPVMX) {
    list_line_to_print_unit({"Variable ", NAMPWV[n].view(), " for Patch ", patch_name});
  } else {
    // No name beyond the table: the number says which variable was asked for.
    list_line_to_print_unit({"Variable ", n, " for Patch ", patch_name});
  }
  CHKF1(2, "l0pvar");
  error_stop(1);
}

namespace {

// Word and bit of patch ip in the bit set.
int64_t bit_word(int32_t ip) { return static_cast<int64_t>(NDSKN) + 1 + ip / 32; }
int32_t bit_position(int32_t ip) { return ip % 32; }
bool in_bit_set(int32_t ip) { return NDSKN > 0 && ip >= 1 && ip <= NUMPAT; }

// The stop of a patch whose range in the current domain does not fit in the block that
// patch-wise variable n keeps for it there.
[[gnu::cold]] int32_t report_block_overrun(int32_t n, int32_t ip, int32_t room) {
  WRTX40(" L0PVAR: patch range beyond the block   ");
  WRTX40(" of its Patch-Wise Variable in domain   ");
  const std::string domain = " in domain " + std::to_string(IDMN);
  list_line_to_print_unit(
      {"Variable ", NAMPWV[n].view(), " for Patch ", NAMPAT[ip].view(), domain});
  list_line_to_print_unit({"cells of the patch", patch_block_cells(ip), "words kept", room});
  CHKF1(2, "l0pvar");
  error_stop(1);
}

// The block of the current domain among those that patch ip keeps from location l0.
int32_t current_domain_block(int32_t n, int32_t ip, int32_t l0) {
  const int32_t d = IDMN;
  const bool known = d >= 1 && d <= std::min(NUMDMN, MAX_DOMAINS);
  const int32_t room = known ? domain_block_words(ip, d) : 0;
  if (patch_block_cells(ip) > room) return report_block_overrun(n, ip, room);
  return l0 + domain_block_offset(ip, d);
}

}  // namespace

int32_t L0PVAR(int32_t n, int32_t ip, int32_t iz) {
  if (n <= 0) return -n;
  if (!is_patch(ip) || n > NPVMX || L0PWV[n] <= 0) return report_unallocated_patchwise(n, ip);
  const int32_t offset = entry_offset(n, ip);
  if (offset == 0) return 0;
  int32_t l0 = word_int(static_cast<int64_t>(L0PWV[n]) + offset);
  if (l0 > 0 && has_domain_blocks(n, ip)) l0 = current_domain_block(n, ip, l0);
  if (l0 > 0 && !PARAB) {
    const int32_t slab = iz > 0 ? iz : IZSTEP;
    l0 += patch_slab_cells(ip) * (slab - patch_extent(ip, 7));
  }
  return l0;
}

bool STORPV(int32_t n, int32_t ip) {
  if (n <= 0) {
    WRTX40(" Error in STORPV...                     ");
    error_stop(1);
  }
  if (n > NPVMX || L0PWV[n] <= 0) return false;
  const int32_t offset = entry_offset(n, ip);
  return offset != 0 && word_int(static_cast<int64_t>(L0PWV[n]) + offset) > 0;
}

void PVFILL(int32_t n, float x) {
  for (int32_t ip = 1; ip <= IR2 && ip <= NUMPAT; ++ip) {
    if (!STORPV(n, ip)) continue;
    // The whole z range of the patch, from its first slab on, in every domain.
    const int32_t l0 = word_int(static_cast<int64_t>(L0PWV[n]) + entry_offset(n, ip));
    RSETN(&F[static_cast<int64_t>(l0) + 1], patchwise_patch_words(n, ip), x);
  }
}

int32_t PATINF(int32_t k, int32_t ip) {
  if (k < 1 || k > PATREC_WORDS || !is_patch(ip)) return 0;
  return word_nint(patch_word_index(ip, k));
}

void PBSET(int32_t ip) {
  if (!in_bit_set(ip)) return;
  int32_t word = word_int(bit_word(ip));
  BITSET(word, bit_position(ip));
  set_word_int(bit_word(ip), word);
}

void PBCLR(int32_t ip) {
  if (!in_bit_set(ip)) return;
  int32_t word = word_int(bit_word(ip));
  BITCLR(word, bit_position(ip));
  set_word_int(bit_word(ip), word);
}

bool PBTEST(int32_t ip) {
  if (!in_bit_set(ip) || ip < IR1 || ip > IR2) return false;
  return BITTST(word_int(bit_word(ip)), bit_position(ip));
}

void PBPRNT() {
  WRSTAR();
  for (int32_t ip = 1; ip <= NUMPAT && ip <= MAX_NPNAM; ++ip) {
    if (!PBTEST(ip)) continue;
    WRLINE(recio::format_text("(2X,'Skin friction is calculated for patch: ',A8)",
                              {NAMPAT[ip].view()}));
  }
  WRSTAR();
}

}  // namespace braxo
