// report_unread_covals: the pressure's COVAL entries that its equation never reads.
#include "control/unread_covals.hpp"

#include <cstdint>
#include <string>

#include "assembly/patch_source_words.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// At patches of types 1..22 every look-up of a pressure's entry goes to the continuity's
// variable (R1 for P1, R2 for P2), whose entries give the mass sources; from type 23 (INFLO) on
// the pressure's own entries are read.
constexpr int32_t LAST_CONTINUITY_TYPE = TYPE_LWALL;

// A multi-block run's links read the pressure's entries at face patches (types 2..7) to mark
// the cells that carry a boundary.
bool read_by_block_links(int32_t type) { return KBPRIM > 0 && type >= 2 && type <= 7; }

// A coefficient or value as the messages write it: a special value by its name (FIXVAL).
std::string number(float v) {
  const std::string text = CVTX13(v);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string("0")
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void report_unread_covals() {
  bool first = true;
  for (const int32_t p : {stdvar::P1, stdvar::P2}) {
    // A pressure whose own equation took patch sources (the mean stress of a solid) read them.
    if (p > NPHI || I0PHCV[p] == int64_t{I0PAT} + NPATCV || sources_assembled[p]) continue;
    const std::string pressure(NAME[p].trimmed());
    const int32_t r = p + stdvar::R1 - stdvar::P1;
    const std::string continuity = p == stdvar::P1 ? "R1" : "R2";
    const int64_t end = int64_t{I0PHCV[p]} + I0PHCL[p];
    for (int64_t q = I0PHCV[p]; q < end && q >= 0 && q + COVENT_WORDS <= NFDIM;
         q += COVENT_WORDS) {
      const int32_t ip = truncated_patch_number(F[q + 1]);
      if (ip < 1 || ip > NUMPAT || ip > MAX_NPNAM) continue;
      const int32_t type = patch_type(ip);
      if (type < 1 || type > LAST_CONTINUITY_TYPE || read_by_block_links(type)) continue;
      if (first) line_to_print_and_screen(" COVAL entries that no equation in this run read:");
      first = false;
      const std::string patch(NAMPAT[ip].trimmed());
      line_to_print_and_screen(" COVAL(" + patch + ", " + pressure + ", " + number(F[q + 2]) +
                               ", " + number(F[q + 3]) + ") is read by no equation:");
      line_to_print_and_screen(" the sources of " + pressure + " at a " +
                               std::string(patch_type_name(type).trimmed()) +
                               " patch are the mass sources of " + continuity + ".");
      line_to_print_and_screen(" COVAL(" + patch + ", " + continuity + ", C, p) gives C (p - " +
                               pressure + "), which holds " + pressure + " near p;");
      line_to_print_and_screen(" C = FIXVAL holds it at p.");
      // A one-phase run carries R1's entries with R1 in the variable mask, neither stored nor
      // solved.
      if (r > NPHI || !(NAME[r] == Text4(continuity)))
        line_to_print_and_screen(" " + continuity + ", variable " + std::to_string(r) +
                                 ", goes in the variable mask with ISLN 1.");
    }
  }
}

}  // namespace braxo
