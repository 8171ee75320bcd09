// INDUP: neighbour index tables and upwind index stores.
#include "rundata/patches/neighbour_indexes.hpp"

#include <optional>
#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// The grid words that OverallGridWords gives back.
struct SavedGridWords {
  ScopedWord<int32_t> nxny{NXNY}, nx{NX}, ny{NY}, nz{NZ};
};

// The grid words of the overall grid while the tables of a run of several domains are made.
class OverallGridWords {
 public:
  // In a single-domain run only NXNY is set, and it stays at NXNYST after INDUP returns.
  OverallGridWords() {
    if (NUMDMN <= 1) {
      NXNY = NXNYST;
      return;
    }
    // Has to come before the assignments below, so that the saved words are the caller's and not
    // those of the overall grid.
    saved_.emplace();
    NXNY = overall_grid.nxny;
    NX = overall_grid.nx;
    NY = overall_grid.ny;
    NZ = overall_grid.nz;
  }

 private:
  std::optional<SavedGridWords> saved_;
};

// A parabolic run counts as having a z direction even with NZ = 1.
bool z_direction() { return NZ != 1 || PARAB; }

// A layout pass that does not fit writes nothing beyond NFMAX; the pass that fits fills the
// tables again.
void set_index(int32_t table, int32_t i, int32_t value) {
  // Summed in 64 bits, so that a table near the top of the 32-bit range cannot wrap round and pass
  // the NFMAX test.
  const int64_t k = static_cast<int64_t>(table) + i;
  if (k <= NFMAX) set_word_int(k, value);
}

void fill_in_slab_tables() {
  // Cells run up each column first. With NY = 3 and NX = 2, cell 4 has IY = 1 and IX = 2: north is
  // 5, south wraps to 4-1+3 = 6, east wraps to 4+3-6 = 1 and west is 1.
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int32_t iy = (i - 1) % NY + 1;
    const int32_t ix = (i - 1) / NY + 1;
    // The pointer test matters: with a pointer of 0 the indices would land in F(1..NXNY).
    if (INN != 0) set_index(INN, i, iy == NY ? i + 1 - NY : i + 1);
    if (INS != 0) set_index(INS, i, iy == 1 ? i - 1 + NY : i - 1);
    if (INE != 0) set_index(INE, i, ix == NX ? i + NY - NXNY : i + NY);
    if (INW != 0) set_index(INW, i, ix == 1 ? i - NY + NXNY : i - NY);
  }
}

// The tables side by side, one line per cell.
void print_tables(const char* title, const char* const* labels, const int32_t* tables, int n) {
  WRSTAR();
  WRLINE(title);
  WRBLNK();
  std::string head = recio::format_text("(1X,A8)", {"I"});
  for (int t = 0; t < n; ++t) head += recio::format_text("(A10)", {labels[t]});
  WRLINE(head);
  for (int32_t i = 1; i <= NXNY; ++i) {
    std::string line = recio::format_text("(1X,I8)", {i});
    for (int t = 0; t < n; ++t) {
      const int64_t k = static_cast<int64_t>(tables[t]) + i;
      // Shows 0 for a table that is not reserved or a word beyond NFMAX, rather than reading
      // there.
      const int32_t v = tables[t] != 0 && k <= NFMAX ? word_int(k) : 0;
      line += recio::format_text("(I10)", {v});
    }
    WRLINE(line);
  }
}

void neighbour_tables() {
  ALLOC2(INN, INS, NY != 1);
  ALLOC2(INE, INW, NX != 1);
  ALLOC2(INH, INL, z_direction());
  if (DBINDX) {
    WRNI3("INN", INN, "INS", INS, "INE", INE);
    WRNI3("INW", INW, "INH", INH, "INL", INL);
  }
  fill_in_slab_tables();
  if (DBINDX) {
    const char* labels[] = {"INN", "INS", "INE", "INW"};
    const int32_t tables[] = {INN, INS, INE, INW};
    print_tables(" IN.. & F(I) from subroutine INDUP", labels, tables, 4);
  }
}

void upwind_stores() {
  ALLOC1(IUN1, NY != 1 && LSTORD(stdvar::V1));
  ALLOC1(IUE1, NX != 1 && LSTORD(stdvar::U1));
  ALLOC2(IUH1, IUL1, z_direction() && LSTORD(stdvar::W1));
  if (ONEPHS) {
    // Clears pointers left by an earlier pass, so that donor_cell_store gives 0 for entries 7..12.
    IUN2 = IUE2 = IUH2 = IUL2 = 0;
  } else {
    // A stored first-phase velocity is enough to reserve the second-phase store.
    ALLOC1(IUN2, NY != 1 && (LSTORD(stdvar::V2) || LSTORD(stdvar::V1)));
    ALLOC1(IUE2, NX != 1 && (LSTORD(stdvar::U2) || LSTORD(stdvar::U1)));
    ALLOC2(IUH2, IUL2, z_direction() && (LSTORD(stdvar::W2) || LSTORD(stdvar::W1)));
    if (KCHA2 == 0) IUL2 = 0;
  }
  if (DBINDX) {
    WRNI4("IUN1", IUN1, "IUE1", IUE1, "IUH1", IUH1, "IUL1", IUL1);
    WRNI4("IUN2", IUN2, "IUE2", IUE2, "IUH2", IUH2, "IUL2", IUL2);
  }
}

void slab_copy_tables() {
  if (INH == 0 || INL == 0) return;
  for (int32_t i = 1; i <= NXNY; ++i) {
    // With NFM = 1000, cell 4 gets 1004 in INH and -996 in INL; the low index is negative whenever
    // i is below NFM.
    set_index(INH, i, NFM + i);
    set_index(INL, i, i - NFM);
  }
  if (DBINDX) {
    const char* labels[] = {"INH", "INL"};
    const int32_t tables[] = {INH, INL};
    print_tables(" INH, INL & F(I) from subroutine INDUP", labels, tables, 2);
    WRNI1("nftot", NFTOT);
  }
}

}  // namespace

void INDUP(int32_t mode) {
  if (FLAG || DBINDX) BANNER(1, "INDUP ", mode);
  // Must stay a named local: the overall grid words hold until it is destroyed at the end of
  // INDUP.
  const OverallGridWords grid;
  switch (mode) {
    case 1: neighbour_tables(); break;
    case 2: upwind_stores(); break;
    case 3: slab_copy_tables(); break;
    default: break;
  }
  if (FLAG || DBINDX) BANNER(2, "INDUP ", mode);
}

}  // namespace braxo
