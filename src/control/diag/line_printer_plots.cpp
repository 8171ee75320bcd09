// Line-printer plots: a table of the curves and a character plot of 101 columns by 51 lines at
// full size. The heading and the limit lines are message lines; the table and the plot are
// records of their own on the plot's unit.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/diag/plot_and_table_prints.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

constexpr int32_t FULL_COLUMNS = 101;

class Plot {
 public:
  Plot(std::span<const float> x, int32_t ndim, int32_t n, std::string_view xname,
       std::span<const float> y, int32_t ncurv, std::span<const Text4> yname,
       std::span<const int32_t> iscale)
      : x_(x), ndim_(ndim), n_(n), xname_(xname), y_(y), ncurv_(ncurv), yname_(yname),
        iscale_(iscale) {}

  // The data break a limit of the plot: a line naming it; true when all is within.
  bool within_limits() const {
    if (n_ < 1) return refuse(recio::format_text("('N =',I0,' is below 1')", {n_}));
    if (ncurv_ < 1 || ncurv_ > MAX_PLOT_CURVES) {
      return refuse(recio::format_text("('NCURV =',I0,' is outside 1..30')", {ncurv_}));
    }
    if (ndim_ < n_ || static_cast<int64_t>(x_.size()) < n_ ||
        static_cast<int64_t>(y_.size()) < static_cast<int64_t>(ndim_) * ncurv_ ||
        static_cast<int32_t>(yname_.size()) < ncurv_ ||
        static_cast<int32_t>(iscale_.size()) < ncurv_) {
      return refuse(recio::format_text("('arrays shorter than N =',I0,', NDIM =',I0,"
                                       "', NCURV =',I0)",
                                       {n_, ndim_, ncurv_}));
    }
    for (int32_t k = 1; k <= ncurv_; ++k) {
      const int32_t j = iscale_[static_cast<std::size_t>(k - 1)];
      if (j < 1 || j > ncurv_) {
        return refuse(recio::format_text("('ISCALE(',I0,') =',I0,' is outside 1..',I0)",
                                         {k, j, ncurv_}));
      }
    }
    return true;
  }

  float X(int32_t i) const { return x_[static_cast<std::size_t>(i - 1)]; }
  float Y(int32_t i, int32_t k) const {
    return y_[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(ndim_) +
              static_cast<std::size_t>(i - 1)];
  }
  std::string_view yname(int32_t k) const { return yname_[static_cast<std::size_t>(k - 1)].view(); }

  // Blocks of `per_block` curves: kf..kl.
  template <class Each>
  void blocks(int32_t per_block, Each each) const {
    for (int32_t kf = 1; kf <= ncurv_; kf += per_block) each(kf, std::min(kf + per_block - 1, ncurv_));
  }

  void table(int32_t per_block) const {
    WRTX40("TABULATION OF ABSCISSA AND ORDINATES... ");
    blocks(per_block, [&](int32_t kf, int32_t kl) {
      std::vector<recio::OutItem> names{xname_};
      for (int32_t k = kf; k <= kl; ++k) names.emplace_back(yname(k));
      recio::write_formatted(LUPRT, "(1X,11(7X,A4))", names);
      for (int32_t i = 1; i <= n_; ++i) {
        std::vector<recio::OutItem> row{X(i)};
        for (int32_t k = kf; k <= kl; ++k) row.emplace_back(Y(i, k));
        recio::write_formatted(LUPRT, "(1X,(1P,11E11.3))", row);
      }
    });
  }

  void draw(int32_t per_block, float absiz, float orsiz) {
    const float xmin = X(1);
    const float xmax = X(n_);
    if (xmax - xmin <= TINY) {
      WRTX40("PLOT ABORT SINCE NO ABSCISSA.           ");
      return;
    }
    const float width = 100.0f * absiz;
    const float sx = width / (xmax - xmin);
    const float height = 50.0f * orsiz;
    const int32_t ncol = static_cast<int32_t>(width + 0.5f) + 1;
    const int32_t nrow = static_cast<int32_t>(height + 0.5f) + 1;
    // Sizes below a twentieth of the width or a tenth of the height would give no tick spacing:
    // then only the ends of the border carry ticks and labels.
    int32_t itick = static_cast<int32_t>(10.0f * absiz + 0.5f);
    int32_t ltick = static_cast<int32_t>(0.1f * height + 0.5f);
    if (itick <= 0) itick = std::max(ncol - 1, 1);
    if (ltick <= 0) ltick = std::max(nrow - 1, 1);

    std::array<float, MAX_PLOT_CURVES + 1> ymin{}, ymax{};
    for (int32_t k = 1; k <= ncurv_; ++k) {
      ymin[k] = GREAT;
      ymax[k] = -GREAT;
      for (int32_t i = 1; i <= n_; ++i) {
        ymin[k] = std::min(ymin[k], Y(i, k));
        ymax[k] = std::max(ymax[k], Y(i, k));
      }
    }
    for (int32_t k = 1; k <= ncurv_; ++k) {
      const int32_t j = iscale_[static_cast<std::size_t>(k - 1)];
      if (j == k) continue;
      ymin[k] = ymin[j] = std::min(ymin[k], ymin[j]);
      ymax[k] = ymax[j] = std::max(ymax[k], ymax[j]);
    }

    WRBLNK();
    blocks(per_block, [&](int32_t kf, int32_t kl) {
      std::vector<recio::OutItem> names, lows, highs;
      for (int32_t k = kf; k <= kl; ++k) {
        names.emplace_back(yname(k));
        lows.emplace_back(ymin[k]);
        highs.emplace_back(ymax[k]);
      }
      recio::write_formatted(LUPRT, "(3X,'VARIABLE ',10(7X,A4))", names);
      recio::write_formatted(LUPRT, "(5X,'MINVAL=',1P,10E11.3)", lows);
      recio::write_formatted(LUPRT, "(5X,'MAXVAL=',1P,10E11.3)", highs);
    });
    recio::write_line(LUPRT, "");

    std::array<char, FULL_COLUMNS + 1> line{};
    line.fill(' ');
    for (int32_t r = nrow; r >= 1; --r) {
      const int32_t j = r - 1;
      bool labelled = false;
      if (r == nrow || r == 1) {
        std::fill(line.begin() + 1, line.begin() + 1 + ncol, '.');
        for (int32_t c = 1; c <= ncol; c += itick) line[static_cast<std::size_t>(c)] = '+';
        labelled = true;
      } else {
        labelled = j % ltick == 0;
        line[1] = line[static_cast<std::size_t>(ncol)] = labelled ? '+' : '.';
      }
      for (int32_t k = 1; k <= ncurv_; ++k) {
        const float range = ymax[k] - ymin[k];
        const float sy = range > TINY ? height / range : 1.0f;
        for (int32_t i = 1; i <= n_; ++i) {
          if (static_cast<int32_t>((Y(i, k) - ymin[k]) * sy + 1.5f) != r) continue;
          // A point off the plot's columns (an abscissa outside X(1)..X(N)) is left out.
          const int32_t c = static_cast<int32_t>((X(i) - xmin) * sx + 1.5f);
          if (c >= 1 && c <= ncol) line[static_cast<std::size_t>(c)] = yname(k).front();
        }
      }
      const std::string columns(line.begin() + 1, line.begin() + 1 + ncol);
      if (labelled) {
        const float label = height > 0.0f ? static_cast<float>(j) / height : 0.0f;
        recio::write_formatted(LUPRT, "('  ',F3.1,1X,A)", {label, columns});
      } else {
        recio::write_formatted(LUPRT, "(6X,A)", {columns});
      }
      line.fill(' ');
    }

    // The scale: a digit after every tick, the tenths of the width; beyond ten ticks the digits
    // start again.
    line[1] = '0';
    for (int32_t m = 1; m <= (ncol - 1) / itick; ++m) {
      line[static_cast<std::size_t>(m * itick)] = '.';
      line[static_cast<std::size_t>(m * itick + 1)] = static_cast<char>('0' + m % 10);
    }
    if (ncol >= 2) line[static_cast<std::size_t>(ncol - 1)] = ' ';
    recio::write_formatted(LUPRT, "(6X,A)", {std::string(line.begin() + 1, line.begin() + 1 + ncol)});
    recio::write_formatted(LUPRT, "(1X,'THE ABSCISSA IS  ',A8,'.  MIN=',1P,E9.2,' MAX=',E9.2)",
                           {xname_, xmin, xmax});
  }

 private:
  static bool refuse(const std::string& limit) {
    WRTX80(" PLTPRN: " + limit);
    return false;
  }

  std::span<const float> x_;
  int32_t ndim_;
  int32_t n_;
  std::string_view xname_;
  std::span<const float> y_;
  int32_t ncurv_;
  std::span<const Text4> yname_;
  std::span<const int32_t> iscale_;
};

// A size of the plot beyond 0..1 is named and brought into it.
float plot_size(std::string_view name, float size) {
  if (size >= 0.0f && size <= 1.0f) return size;
  WRTX80(recio::format_text("(1X,'PLTPRN: ',A,' =',1PE10.3,' is outside 0..1')", {name, size}));
  return std::clamp(size, 0.0f, 1.0f);
}

}  // namespace

int PLTPRN(std::span<const float> x, int32_t ndim, int32_t n, std::string_view xname,
           std::span<const float> y, int32_t /*ncol2*/, int32_t ncurv,
           std::span<const Text4> yname, std::span<const int32_t> iscale, float absiz,
           float orsiz, int32_t mode, int32_t lunit) {
  const TablePrintout table;
  ScopedWord print_unit(LUPRT, lunit);
  WRBLNK();
  WRSTAR();
  WRTX40("PRINT-OUT FROM PLOTS, CALLED FROM TALPEX");
  WRBLNK();
  const FixedText<4> abscissa_name(xname);
  Plot plot(x, ndim, n, abscissa_name.view(), y, ncurv, yname, iscale);
  if (!plot.within_limits()) return 0;
  // A block of at least one curve, as a count of 0 or below would never end the blocks.
  const int32_t per_block = std::max(NUMCLS, 1);
  if (mode != 1) plot.table(per_block);
  if (mode == 2) return 0;
  const float width = plot_size("ABSIZ", absiz);
  const float height = plot_size("ORSIZ", orsiz);
  plot.draw(per_block, width, height);
  return 0;
}

}  // namespace braxo
