// Line-printer plots of curves, and table prints of a caller's two- or three-dimensional real
// array under the field print-range settings (for user routines; nothing in the program calls
// the table prints).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int32_t MAX_PLOT_CURVES = 30;

// A table and a character plot of ncurv curves on unit lunit: x holds the n abscissa values (in
// increasing order), column k of y (y[(k-1)*ndim + i-1] = Y(i,k)) curve k, whose plot symbol is
// the first character of yname[k-1]; curve k shares the scale of curve iscale[k-1]. absiz and
// orsiz are the plot's width and height as fractions of 101 columns by 51 lines. mode 1: plot
// only, 2: table only, otherwise both. ncol2 is accepted and not used. LUPRT is lunit for the
// call. Limits that the data break (no point, more curves than 30, a scale outside the curves,
// arrays shorter than their sizes say, a size beyond 0..1) are named on a line and nothing more
// is drawn (sizes are brought into 0..1); points off the plot's columns are left out. Result 0.
int PLTPRN(std::span<const float> x, int32_t ndim, int32_t n, std::string_view xname,
           std::span<const float> y, int32_t ncol2, int32_t ncurv,
           std::span<const Text4> yname, std::span<const int32_t> iscale, float absiz,
           float orsiz, int32_t mode, int32_t lunit);

// The field values a[(ix-1)*ndim + iy-1] = A(IY, IX) over the print window, in blocks of NUMCLS
// columns. m is accepted and not read. Result 0.
int PRTAB2(std::string_view name, std::span<const float> a, int32_t ndim, int32_t m);
// One plane of A(IY, IX, IZ) = a[((iz-1)*ndx + ix-1)*ndy + iy-1]: iplane 0 the plane IX = n,
// 1 IY = n, 2 IZ = n. iplane is brought into 0..2 (and so given back), n into the plane's range.
// m is accepted and not read. Result 0.
int PRTAB3(std::string_view name, std::span<const float> a, int32_t ndy, int32_t ndx, int32_t m,
           int32_t& iplane, int32_t n);

}  // namespace braxo
