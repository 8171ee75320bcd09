// Patch data access: look-up by name, record words, COVAL look-up.
#include "util/patch/patch_access.hpp"

#include <algorithm>
#include <cmath>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

constexpr int32_t RESULT_UNIT = 14;

// The number must lie within both the patch count and the size of the name table. The accessors
// below test this before they read a record word.
bool is_patch(int32_t ipat) { return ipat >= 1 && ipat <= NUMPAT && ipat <= MAX_NPNAM; }

// Word k of the record, signed, as NINT; 0 for a patch that does not exist.
int32_t signed_word(int32_t ipat, int32_t k) {
  return is_patch(ipat) ? word_nint(patch_word_index(ipat, k)) : 0;
}

// first/last from words k and k+1: truncation of the magnitude plus 0.1.
void patch_range(int32_t ipat, int32_t k, int32_t& first, int32_t& last) {
  // A missing patch prints a message and leaves first and last as the caller had them, unlike
  // GETPAT, which zeroes its outputs.
  if (!is_patch(ipat)) {
    list_line_to_print_unit({"Patch number ", ipat, " not found"});
    return;
  }
  // The 0.1 absorbs rounding in the stored real and fabs drops a sign used as a mark: 4.99999
  // becomes 5.09999 and gives 5, -3 becomes 3.1 and gives 3.
  first = truncated_patch_number(std::fabs(patch_word(ipat, k)) + 0.1f);
  last = truncated_patch_number(std::fabs(patch_word(ipat, k + 1)) + 0.1f);
}

// The variable whose entries hold the COVAL of ivar on patch ipat: 9 and 10 stand for 1 and 2
// on patches of types 1..22 (the type word as stored, so a marked type still counts).
int32_t stored_under(int32_t ipat, int32_t ivar) {
  // is_patch comes before patch_word so that no record is read for a bad number. A negative type
  // word is also below 23 and therefore takes the shift.
  if ((ivar == stdvar::P1 || ivar == stdvar::P2) && is_patch(ipat) && patch_word(ipat, 2) < 23.0f)
    return ivar + 8;
  return ivar;
}

// Writes the explanation to the result unit and then stops the program. Being noreturn, it lets
// IRPAT end without a return value.
[[gnu::cold, noreturn]] void report_unknown_name(std::string_view name) {
  recio::write_list(RESULT_UNIT, {"Function irpat has been asked to find the number"});
  recio::write_list(RESULT_UNIT, {"of a patch with name ", name, " but could not find it."});
  recio::write_list(RESULT_UNIT, {"It searched through ", NUMPAT, " patches, which it "});
  recio::write_list(RESULT_UNIT, {"thinks is the total number."});
  recio::write_list(RESULT_UNIT, {"What do YOU think is the total number?"});
  recio::write_list(RESULT_UNIT, {"Did your Q1 create a patch named ", name, "?"});
  error_stop(1, StopScope::program);
}

}  // namespace

// Searches in patch order, so the first of two patches with equal names wins. Callers need no test
// for failure, because an unknown name does not return.
int32_t IRPAT(std::string_view name) {
  const int32_t n = std::min(NUMPAT, MAX_NPNAM);
  for (int32_t ip = 1; ip <= n; ++ip) {
    if (NAMPAT[ip] == name) return ip;
  }
  // Also with no patches at all: the caller wants a number in 1..NUMPAT and there is none.
  report_unknown_name(name);
}

void PATNUM(std::string_view name, int32_t& ip) { ip = IRPAT(name); }

// A longer name is cut to its first 8 characters before the search; a shorter one is passed on
// unchanged.
int32_t IRPAT8(std::string_view name) { return IRPAT(name.substr(0, 8)); }

// Returns the index just before the entry in F, or 0 when there is none. From that index q, the
// patch number is at q + 1, the coefficient at q + 2, the value at q + 3 and the extra word of
// GETCV4 at q + 4. ivar is taken literally here; the shift from 1 and 2 to 9 and 10 is left to the
// callers.
int64_t coval_entry(int32_t ipat, int32_t ivar) {
  if (ivar < 1 || ivar > NPHI || ivar > MAX_NPHI || NUMPAT <= 0) return 0;
  const int64_t first = I0PHCV[ivar];
  // This start value marks a variable without entries. The sum is formed in 64 bits so that it
  // cannot overflow.
  if (first == static_cast<int64_t>(I0PAT) + NPATCV) return 0;
  const int64_t end = first + I0PHCL[ivar];
  int32_t scanned = 0;
  // The scan ends at the variable's last word or after NUMPAT entries, whichever comes first.
  for (int64_t q = first; q < end && scanned < NUMPAT; q += COVENT_WORDS, ++scanned) {
    if (q < 0 || q + COVENT_WORDS > NFDIM) break;
    // The first entry that matches is returned, so a later duplicate for the same patch is not
    // seen.
    if (truncated_patch_number(F[q + 1]) == ipat) return q;
  }
  return 0;
}

// Gives the index of the coefficient itself, with the value in the next word. The 0 for "none" is
// passed through before the 2 is added, otherwise a missing entry would look like index 2.
int64_t coval_location(int32_t ipat, int32_t ivar) {
  if (ivar <= 0) return 0;
  const int64_t q = coval_entry(ipat, stored_under(ipat, ivar));
  return q == 0 ? 0 : q + 2;
}

void GETCOV(int32_t ipat, int32_t ivar, float& coef, float& val) {
  // Defaults go in first, so a missing entry yields NO_COVAL and 0 rather than old contents of the
  // arguments.
  coef = NO_COVAL;
  val = 0.0f;
  const int64_t l = coval_location(ipat, ivar);
  if (l == 0) return;
  coef = F[l];
  val = F[l + 1];
}

// An unknown name stops the program inside IRPAT, whereas an unknown number given to GETCOV only
// yields NO_COVAL.
void GETCVN(std::string_view name, int32_t ivar, float& coef, float& val) {
  GETCOV(IRPAT(name), ivar, coef, val);
}

void GETCV4(int32_t ipat, int32_t ivar, float& w4) {
  w4 = NO_COVAL;
  // Starts from the entry index rather than coval_location, since the word wanted is counted from
  // the start of the entry.
  const int64_t q = coval_entry(ipat, stored_under(ipat, ivar));
  if (q != 0) w4 = F[q + 4];
}

void GETCVX(std::string_view name, int32_t ivar, float& w4) { GETCV4(IRPAT(name), ivar, w4); }

void GETPAT(int32_t ipat, int32_t& w1, float& type, int32_t& ixf, int32_t& ixl, int32_t& iyf,
            int32_t& iyl, int32_t& izf, int32_t& izl, int32_t& itf, int32_t& itl) {
  // A number that is no patch sets every output to zero, without a message.
  if (!is_patch(ipat)) {
    w1 = ixf = ixl = iyf = iyl = izf = izl = itf = itl = 0;
    type = 0.0f;
    return;
  }
  w1 = patch_extent(ipat, 1);
  // The type stays a real exactly as stored, while the other words go through patch_extent to
  // become integers.
  type = patch_word(ipat, 2);
  ixf = patch_extent(ipat, 3);
  ixl = patch_extent(ipat, 4);
  iyf = patch_extent(ipat, 5);
  iyl = patch_extent(ipat, 6);
  izf = patch_extent(ipat, 7);
  izl = patch_extent(ipat, 8);
  itf = patch_extent(ipat, 9);
  itl = patch_extent(ipat, 10);
}

void GETPTN(std::string_view name, float& type, int32_t& ixf, int32_t& ixl, int32_t& iyf,
            int32_t& iyl, int32_t& izf, int32_t& izl, int32_t& itf, int32_t& itl) {
  // The first record word is fetched only because GETPAT requires the argument, and is then
  // dropped.
  int32_t w1 = 0;
  GETPAT(IRPAT(name), w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
}

// Returns the type word unrounded; PATW02 reads the same word rounded to the nearest integer. Both
// give 0 for a patch that does not exist.
float PATWD2(int32_t ipat) { return is_patch(ipat) ? patch_word(ipat, 2) : 0.0f; }
int32_t PATW01(int32_t ipat) { return signed_word(ipat, 1); }
int32_t PATW02(int32_t ipat) { return signed_word(ipat, 2); }
int32_t PATIXF(int32_t ipat) { return signed_word(ipat, 3); }
int32_t PATIXL(int32_t ipat) { return signed_word(ipat, 4); }
int32_t PATIYF(int32_t ipat) { return signed_word(ipat, 5); }
int32_t PATIYL(int32_t ipat) { return signed_word(ipat, 6); }
int32_t PATIZF(int32_t ipat) { return signed_word(ipat, 7); }
int32_t PATIZL(int32_t ipat) { return signed_word(ipat, 8); }
int32_t PATITF(int32_t ipat) { return signed_word(ipat, 9); }
int32_t PATITL(int32_t ipat) { return signed_word(ipat, 10); }

// Each direction keeps its first and last cell in neighbouring words, x in 3 and 4, y in 5 and 6,
// z in 7 and 8, so only the first word number is passed. Unlike PATIXF and its companions, these
// drop the sign.
void PATRNX(int32_t ipat, int32_t& first, int32_t& last) { patch_range(ipat, 3, first, last); }
void PATRNY(int32_t ipat, int32_t& first, int32_t& last) { patch_range(ipat, 5, first, last); }
void PATRNZ(int32_t ipat, int32_t& first, int32_t& last) { patch_range(ipat, 7, first, last); }

}  // namespace braxo
