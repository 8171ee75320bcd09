// TOMGL, FRMGL, PRTXY, PRTXZ.
#include "amg/field_transfer.hpp"

#include <string>
#include <vector>

#include "amg/grid_topology.hpp"
#include "amg/library_messages.hpp"
#include "amg/stencil_numbering.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

// The library word (from 0, counted from LA + 1) of cell (I, J, K) = (1, 1, 1) for the stencil
// point of (DI, DJ, DK) and component ICOMP.
int64_t first_library_word(int32_t DI, int32_t DJ, int32_t DK, int32_t ICOMP, int32_t NI,
                           int32_t NJ, int32_t NK, int32_t NPTS, int32_t NCOMP) {
  int32_t point = 1;
  if (NPTS != 1) {
    int32_t table[27];
    NB2LIN(NI, NJ, NK, NPTS, table);
    point = table[position_of_offset(DI, DJ, DK)];
    if (point == 0) {
      // An offset the stencil does not have: no word of the array may take it.
      multigrid_line(multigrid_unit, "(A,3I3)", {" NO STENCIL POINT FOR THE OFFSET", DI, DJ, DK});
      multigrid_stop();
    }
  }
  const int32_t component = NCOMP == 1 ? 1 : ICOMP;
  return static_cast<int64_t>(component - 1) + static_cast<int64_t>(NCOMP) * (point - 1);
}

// The copy of one component between the cell field and the library array, slab by slab; `slab`
// is called after each slab K with the field's word before it.
template <bool TO_LIBRARY, class Slab>
void transfer(int32_t LA, int32_t LS, int32_t DI, int32_t DJ, int32_t DK, int32_t ICOMP,
              int32_t NI, int32_t NJ, int32_t NK, int32_t NPTS, int32_t NCOMP, Slab&& slab) {
  if (static_cast<int64_t>(NI) * NJ * NK <= 0) return;
  const int64_t step = static_cast<int64_t>(NPTS) * NCOMP;
  float* library = F + LA + 1 + first_library_word(DI, DJ, DK, ICOMP, NI, NJ, NK, NPTS, NCOMP);
  float* field = F + LS + 1;
  const int64_t nij = static_cast<int64_t>(NI) * NJ;
  for (int32_t k = 0; k < NK; ++k) {
    for (int32_t j = 0; j < NJ; ++j) {
      float* t = library + step * (nij * k + static_cast<int64_t>(NI) * j);
      float* f = field + nij * k + j;
      for (int32_t i = 0; i < NI; ++i) {
        if constexpr (TO_LIBRARY) {
          t[step * i] = f[static_cast<int64_t>(NJ) * i];
        } else {
          f[static_cast<int64_t>(NJ) * i] = t[step * i];
        }
      }
    }
    slab(static_cast<int32_t>(LS + nij * k));
  }
}

// One printed plane: a title, rows from the last down to 1 (label, row number, values), a
// footer of the column numbers, a blank line. value(row, column) gives the values.
template <class Value>
void print_plane(std::string_view title, std::string_view label, int32_t rows, int32_t columns,
                 int32_t IUNIT, Value&& value) {
  recio::write_list(IUNIT, {title});
  std::vector<float> line(static_cast<size_t>(columns));
  for (int32_t r = rows; r >= 1; --r) {
    for (int32_t c = 1; c <= columns; ++c) line[static_cast<size_t>(c - 1)] = value(r, c);
    recio::write_formatted(IUNIT, "(1X,A3,I4,100F11.3)", {label, r, line});
  }
  std::vector<int32_t> numbers(static_cast<size_t>(columns));
  for (int32_t c = 1; c <= columns; ++c) numbers[static_cast<size_t>(c - 1)] = c;
  recio::write_formatted(IUNIT, "(1X,A3,I8,99I11)", {"IX ", numbers});
  recio::write_list(IUNIT, {});
}

}  // namespace

void TOMGL(int32_t LA, int32_t LS, int32_t DI, int32_t DJ, int32_t DK, int32_t ICOMP, int32_t NI,
           int32_t NJ, int32_t NK, int32_t NPTS, int32_t NCOMP, bool PRINT) {
  transfer<true>(LA, LS, DI, DJ, DK, ICOMP, NI, NJ, NK, NPTS, NCOMP, [PRINT](int32_t l0) {
    if (PRINT) PRSLBT(l0, "2mgl");
  });
}

void TOMGL_all(int32_t LA, const LibraryCopy* copies, int32_t count, int32_t NI, int32_t NJ,
               int32_t NK, int32_t NPTS, int32_t NCOMP) {
  if (static_cast<int64_t>(NI) * NJ * NK <= 0 || count <= 0) return;
  const int64_t step = static_cast<int64_t>(NPTS) * NCOMP;
  int64_t word[MAX_LIBRARY_COPIES];
  const float* field[MAX_LIBRARY_COPIES];
  for (int32_t m = 0; m < count; ++m) {
    const LibraryCopy& c = copies[m];
    word[m] = first_library_word(c.DI, c.DJ, c.DK, c.ICOMP, NI, NJ, NK, NPTS, NCOMP);
    field[m] = F + c.LS + 1;
  }
  float* library = F + LA + 1;
  const int64_t nij = static_cast<int64_t>(NI) * NJ;
  for (int32_t k = 0; k < NK; ++k) {
    for (int32_t j = 0; j < NJ; ++j) {
      float* row = library + step * (nij * k + static_cast<int64_t>(NI) * j);
      const int64_t at = nij * k + j;
      for (int32_t i = 0; i < NI; ++i) {
        float* cell = row + step * i;
        const int64_t from = at + static_cast<int64_t>(NJ) * i;
        for (int32_t m = 0; m < count; ++m) cell[word[m]] = field[m][from];
      }
    }
  }
}

void FRMGL(int32_t LA, int32_t LS, int32_t DI, int32_t DJ, int32_t DK, int32_t ICOMP, int32_t NI,
           int32_t NJ, int32_t NK, int32_t NPTS, int32_t NCOMP, bool PRINT) {
  transfer<false>(LA, LS, DI, DJ, DK, ICOMP, NI, NJ, NK, NPTS, NCOMP, [PRINT](int32_t l0) {
    if (PRINT) PRSLBT(l0, "from");
  });
  if (PRINT && static_cast<int64_t>(NI) * NJ * NK > 0) WRBLNK();
}

void PRTXY(int32_t N, int32_t NI, int32_t NJ, int32_t, int32_t NIJ, int32_t K, int32_t IUNIT) {
  const int64_t l0 = L0F(N) + static_cast<int64_t>(NIJ) * (K - 1);
  print_plane("PRTXY  :", "IY ", NJ, NI, IUNIT, [&](int32_t iy, int32_t ix) {
    return F[l0 + iy + static_cast<int64_t>(NJ) * (ix - 1)];
  });
}

void PRTXZ(int32_t N, int32_t NI, int32_t NJ, int32_t NK, int32_t NIJ, int32_t J, int32_t IUNIT) {
  const int64_t l0 = L0F(N);
  print_plane("PRTXZ  :", "IZ ", NK, NI, IUNIT, [&](int32_t iz, int32_t ix) {
    return F[l0 + static_cast<int64_t>(NIJ) * (iz - 1) + J + static_cast<int64_t>(NJ) * (ix - 1)];
  });
}

}  // namespace braxo
