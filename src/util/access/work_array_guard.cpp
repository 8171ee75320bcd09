// The work-array check point: watch print, range watch and guard words.
#include "util/access/work_array_guard.hpp"

#include <optional>
#include <string>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/constant_tables.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/time_step_words.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

// Checks the work array F at a caller's check point and, on request, prints one watched word.
// CHKF1 runs the watch print first: IDBCMN picks an array and IDBF0 an element of it, and the
// look-up helpers turn the pair into a pointer or value for printing. It then tests one element of
// F against its bounds, and last the guard words. A failure of either test prints the loop
// position and stops the run.
bool in_range(int64_t k, int64_t size) { return k >= 1 && k <= size; }

// Indices count from 1 and N includes word 0, so N - 1 is the largest index. A block declared with
// 51 words accepts 1 to 50; 0 or 51 gives null.
template <typename T, std::size_t N>
const T* element(const T (&block)[N], int32_t k) {
  return in_range(k, static_cast<int64_t>(N) - 1) ? &block[k] : nullptr;
}
template <typename T, std::size_t N>
const T* element(const FirstUseTable<T, N>& block, int32_t k) {
  return in_range(k, static_cast<int64_t>(N) - 1) ? &block[k] : nullptr;
}

// The null test sits in these overloads so that the rows of show_watched can pass the result of
// element directly; an index outside its array then prints no line.
void show(std::string_view label, const Logical* v) { if (v) WRNL1(label, *v); }
void show(std::string_view label, const int32_t* v) { if (v) WRNI1(label, *v); }
void show(std::string_view label, const float* v) { if (v) WRNR1(label, *v); }
void show(std::string_view label, const Text4* v) { if (v) WRNTX4(label, v->view()); }

// The storage-list words in the order in which the watch counts them.
int32_t* storage_list_word(int32_t k) {
  // The table holds addresses, so the caller reads the word as it stands now. k = 5 gives NSTO, k
  // = 6 gives null.
  int32_t* const words[] = {&L0ISL, &L0IST, &L0SL, &L0ST, &NSTO};
  return in_range(k, std::size(words)) ? words[k - 1] : nullptr;
}

// Row 5: the main loop's logical control words from FSTSLB on: the slab in hand is the first of
// its sweep (FSTSLB, as the slab step sets its own first-slab word), it is the last (IZEQNZ), the
// sweep solves nothing (NOSOLV), it is an output sweep.
std::optional<Logical> slab_control_word(int32_t k) {
  // Handed back by value because words 1 and 2 are worked out here and have no variable to point
  // to. Word 1 is true at every slab while PARAB is set.
  switch (k) {
    case 1: return Logical(IZSTEP == 1 || PARAB);
    case 2: return Logical(IZEQNZ);
    case 3: return NOSOLV;
    case 4: return output_sweep;
    default: return std::nullopt;
  }
}

// Row 12: the real run-state words of the time steps: the first and last times of the run
// (TFIRST, TLAST), then DT (word 3) and TIM (word 4).
float* time_word(int32_t k) {
  float* const words[] = {&TFIRST, &TLAST, &DT, &TIM};
  return in_range(k, std::size(words)) ? words[k - 1] : nullptr;
}

// A function of a variable number, only for a number whose tables exist.
bool variable_in_range(int32_t n) { return n >= 1 && n <= NPHI && n <= MAX_NPHI; }

// Element IDBF0 of the array that IDBCMN selects, under the label NDBF0. Elements outside their
// array show nothing.
void show_watched(int32_t row, int32_t k, std::string_view label) {
  switch (row) {
    case 1: show(label, element(LDAT, k)); break;
    case 2: show(label, element(IDAT, k)); break;
    case 3: show(label, element(RDAT, k)); break;
    case 4: show(label, element(NHDAT, k)); break;
    case 5:
      if (const std::optional<Logical> word = slab_control_word(k)) WRNL1(label, *word);
      break;
    case 6: show(label, element(ISTATE, k)); break;
    case 7: show(label, element(RDEB, k)); break;
    case 8: show(label, element(KPTR, k)); break;
    case 9: show(label, element(M0F, k)); break;
    case 10: show(label, element(RUN_LOGICALS, k)); break;
    case 11: show(label, element(IGE, k)); break;
    case 12: show(label, time_word(k)); break;
    case 13: show(label, element(LB, k)); break;
    case 14: show(label, element(IDEB, k)); break;
    case 15:
      // Both conditions must hold before the read: the number needs a table entry, and a zero
      // L0TTRS means there is no table to read. Row 17 does the same with L0STRS.
      if (variable_in_range(k) && L0TTRS != 0) WRNR1(label, TTRSOF(k));
      break;
    case 16: show(label, element(EX, k)); break;
    case 17:
      if (variable_in_range(k) && L0STRS != 0) WRNR1(label, STRSOF(k));
      break;
    case 18: show(label, element(DTFALS, k)); break;
    case 19: show(label, element(RESREF, k)); break;
    case 20: show(label, element(PRNDTL, k)); break;
    case 21: show(label, element(PRT, k)); break;
    case 22: show(label, element(ENDIT, k)); break;
    case 23: show(label, element(VARMIN, k)); break;
    case 24: show(label, element(VARMAX, k)); break;
    case 25: show(label, element(FIINIT, k)); break;
    case 26: show(label, element(PHINT, k)); break;
    case 27: show(label, element(CINT, k)); break;
    // Rows 28 to 30 pass k untested because LSOLVD, LSTORD and LOFLD give false for a number out
    // of range. Unlike the element rows, they print a line even then.
    case 28: WRNL1(label, LSOLVD(k)); break;
    case 29: WRNL1(label, LSTORD(k)); break;
    case 30: WRNL1(label, LOFLD(k)); break;
    case 31: show(label, element(DBGPHI, k)); break;
    case 32: show(label, element(LITER, k)); break;
    case 33: show(label, element(IPRN, k)); break;
    case 34: show(label, element(ITERMS, k)); break;
    case 35: show(label, element(LITER, k)); break;
    case 36: show(label, element(I0PHCV, k)); break;
    case 37: show(label, element(I0PHCL, k)); break;
    case 38: show(label, element(ISLN, k)); break;
    case 39: show(label, element(IPRN, k)); break;
    case 40:
    case 41: show(label, element(NAME, k)); break;
    case 42:
      // Names from NAMPAT are cut to six characters, so this row builds its own line instead of
      // going through show.
      if (const Text8* name = element(NAMPAT, k)) {
        WRLINE(" " + std::string(FixedText<8>(label).view()) + "=" +
               std::string(name->view().substr(0, 6)));
      }
      break;
    case 43: show(label, storage_list_word(k)); break;
    case 44: show(label, element(KPTR, k)); break;
    case 45: show(label, element(LG, k)); break;
    case 46: show(label, element(IG, k)); break;
    case 47: show(label, element(RG, k)); break;
    case 48: show(label, element(CG, k)); break;
    case 49: show(label, element(LSG, k)); break;
    case 50: show(label, element(ISG, k)); break;
    case 51: show(label, element(RSG, k)); break;
    case 52: show(label, element(CSG, k)); break;
    case 53: show(label, element(ISTATE, k)); break;
    default: break;
  }
}

void watch_point(int32_t loc, std::string_view name) {
  const std::string_view name6 = name.substr(0, std::min<std::size_t>(name.size(), 6));
  if (IDBCMN <= 0 && IDBF0 >= 0) {
    recio::write_list(LUPRT, {"In ", name6, " ,at location", loc, " ,izstep=", IZSTEP});
    // IDBF0 counts from 0 here: 0 shows F(1) and 9 shows F(10). The sum is formed in 64 bits so
    // that the largest IDBF0 cannot overflow before the range test.
    const int64_t k = int64_t{IDBF0} + 1;
    if (in_range(k, NFDIM)) recio::write_list(LUPRT, {"F(", static_cast<int32_t>(k), ")=", F[k]});
    return;
  }
  WRNI1(std::string(FixedText<6>(name6).view()) + "  ", loc);
  const std::string label = std::string(NHDEB[1].view()) + std::string(NHDEB[2].view());
  if (IDBCMN >= 1 && IDBCMN <= 53) {
    show_watched(IDBCMN, IDBF0, label);
  } else {
    // Reached with IDBCMN above 53, or with IDBCMN at most 0 and IDBF0 negative. In the second
    // case element gives null and only the location line above is printed.
    show(label, element(LDAT, IDBF0));
  }
}

void loop_lines(int32_t loc) {
  WRNI2("location", loc, "indvar", INDVAR);
  WRNI4("izstep", IZSTEP, "isweep", ISWEEP, "istep", ISTEP, "ithyd", ITHYD);
}

}  // namespace

int CHKF1(int32_t loc, std::string_view name) {
  // Done before the tests, so the watched word is printed even when one of them ends the run. A
  // name that starts with banner suppresses this print only; both tests still run.
  if (DEBUG && SEARCH && !name.starts_with("banner")) watch_point(loc, name);

  if (INCHCK != 0 && in_range(INCHCK, NFDIM)) {
    const float v = F[INCHCK];
    // A value that REQ matches to RDAT[60] passes whatever the bounds are. The bounds themselves
    // pass too: with SMCHCK = 0 and BGCHCK = 10, 10 is accepted and 10.5 stops the run.
    if (!REQ(v, RDAT[60]) && (v > BGCHCK || v < SMCHCK)) {
      WRNR3("F INCHCK", v, "BGCHCK", BGCHCK, "SMCHCK", SMCHCK);
      loop_lines(loc);
      error_stop(1);
    }
  }

  // The only return of the function. Nothing follows the error_stop below, so the code relies on
  // that call not coming back.
  if (guard_words_intact()) return 0;
  WRTX40("stop because F(1) over-written in " +
         std::string(name.substr(0, std::min<std::size_t>(name.size(), 6))));
  loop_lines(loc);
  error_stop(1);
}

}  // namespace braxo
