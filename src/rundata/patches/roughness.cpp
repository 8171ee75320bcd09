// Wall roughness: RGHPAT and RGHSTO.
#include "rundata/patches/roughness.hpp"

#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_domain_blocks.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

constexpr std::string_view ROUGHNESS_SET = "ROUGHNESS";

bool is_roughness_entry(int32_t n) {
  return SPEDAT[n].view().substr(0, ROUGHNESS_SET.size()) == ROUGHNESS_SET;
}

std::string_view item_name(int32_t n) { return named_data_item(n).substr(0, 8); }

[[gnu::cold, noreturn]] void report_unreadable(const Text8& name) {
  list_line_to_print_unit({"Error in reading Roughness for patch", name.view()});
  error_stop(1);
}

// The roughness of entry n, read as written over the value's trimmed length.
float read_roughness(int32_t n, const Text8& name) {
  float r = 0.0f;
  if (!read_named_value(named_data_value(n), r)) report_unreadable(name);
  return r;
}

// The wall-list position of the wall patch of that name; 0 when none.
int32_t wall_of(std::string_view name) {
  for (int32_t k = 1; k <= NMWALL; ++k) {
    const int32_t ip = truncated_patch_number(F[static_cast<int64_t>(IRWALL) + k]);
    if (ip >= 1 && ip <= NUMPAT && NAMPAT[ip].view() == name) return ip;
  }
  return 0;
}

}  // namespace

int32_t roughness_entry(const Text8& name) {
  for (int32_t n = 1; n <= NSPDAT && n <= NSPM; ++n) {
    if (is_roughness_entry(n) && item_name(n) == name.view()) {
      note_named_data_read(n);
      return n;
    }
  }
  return 0;
}

void RGHPAT(bool& lrough) {
  lrough = false;
  for (int32_t n = 1; n <= NSPDAT && n <= NSPM; ++n) {
    if (!is_roughness_entry(n)) continue;
    note_named_data_read(n);
    lrough = true;
    const int32_t ip = wall_of(item_name(n));
    if (ip == 0) {
      list_line_to_print_unit({"Patch ", item_name(n), " has not been found."});
      list_line_to_print_unit({"Check SPEDAT(SET,ROUGHNESS,...) command in Q1."});
      error_stop(1);
    }
    // Marked, not flipped: a second entry for the same wall leaves the mark in place.
    if (read_roughness(n, NAMPAT[ip]) > 0.0f) patch_word(ip, 2) = -std::fabs(patch_word(ip, 2));
  }
}

void RGHSTO() {
  const int32_t table = L0PWV[PV_ROGH];
  if (table <= 0) return;
  for (int32_t k = 1; k <= NMWALL; ++k) {
    const int32_t ip = truncated_patch_number(F[static_cast<int64_t>(IRWALL) + k]);
    if (ip <= pwv_h1 || ip > pwv_h2) continue;
    const int32_t l0 = word_int(static_cast<int64_t>(table) + ip - pwv_h1);
    if (l0 <= 0) continue;
    const int32_t n = roughness_entry(NAMPAT[ip]);
    if (n == 0) {
      report_unreadable(NAMPAT[ip]);
    }
    // Every domain's block: the height is the wall's own wherever it acts.
    RSETN(&F[static_cast<int64_t>(l0) + 1], patchwise_patch_words(PV_ROGH, ip),
          read_roughness(n, NAMPAT[ip]));
  }
}

}  // namespace braxo
