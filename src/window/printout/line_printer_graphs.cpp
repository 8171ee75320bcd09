// Line-printer graphs: PRFPLT and PRFTAB.
#include "window/printout/line_printer_graphs.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/text_window.hpp"
#include "window/printout/field_print.hpp"

namespace braxo {

namespace {

constexpr float MISSING = 1.0E18f;

// INT of a value held to -1000..1000 first; NaN goes to the top end, never to an integer.
int32_t clipped_int(float v) {
  if (std::isnan(v)) return 1000;
  return static_cast<int32_t>(std::clamp(v, -1000.0f, 1000.0f));
}

std::string fmt(std::string_view format, recio::OutList items) {
  return recio::format_text(format, items);
}

}  // namespace

void graph_line(int32_t unit, std::string_view line, bool show) {
  if (unit == screen_unit() && IGRFON > 0) {
    WINLIN(line.substr(0, std::min<std::size_t>(line.size(), 80)), show);
  } else {
    recio::write_line(unit, line);
  }
}

void PRFPLT(int32_t index, float value, float prfmin, float& prfmax, int32_t ncol,
            std::string_view mark, int32_t unit) {
  if (prfmax - prfmin <= 0.0f) {
    WRNR2("PRFMAX", prfmax, "PRFMIN", prfmin);
    WRTX40("PRFMAX LESS THAN PRFMIN. RE-SET TO");
    WRTX40("PRFMIN + 1.0");
    prfmax = prfmin + 1.0f;
  }
  const int32_t width = std::clamp<int32_t>(ncol, 3, 101);
  float d = std::max(value - prfmin, 0.0f);
  if (std::isnan(value)) d = 1000.0f;
  d = d * static_cast<float>(width - 2) / (TINY + prfmax - prfmin);
  const int32_t position = std::clamp(clipped_int(d) + 2, 1, 101);
  std::string row(static_cast<std::size_t>(width), ' ');
  row.front() = ':';
  row.back() = ':';
  if (position <= width) row[static_cast<std::size_t>(position - 1)] = mark.empty() ? ' ' : mark[0];
  graph_line(unit, fmt("(1X,I4,1X,E10.3,1X,A)", {index, value, row}), true);
}

void PRFTAB(int32_t& NPTS, int32_t STRIDE, int32_t NVAR, int32_t ABSC, float& STEP,
            std::string_view XNAME, float ABSIZ, float ORSIZ, int32_t MODE, int32_t UNIT) {
  if (NPTS > 9999 || MODE == 0) return;
  if (NPTS < 1) {
    WRTX40("profile plot impossible for 0d patch     ");
    WRBLNK();
    return;
  }
  const int32_t nvar = std::clamp(NVAR, 0, MAX_NPHI);
  {
    ScopedWord<int32_t> unit(LUPRT, UNIT);
    const bool logarithmic = nvar >= 1 && L0PR[1] < 0;
    const int32_t stride = std::max(STRIDE, 1);
    auto at = [&](int32_t k, int32_t i) -> float& {
      return F[static_cast<int64_t>(std::abs(L0PR[k])) + 1 + static_cast<int64_t>(i - 1) * stride];
    };
    // Missing values take their neighbour's; a missing last point of a stride-1 curve is not
    // drawn at all.
    bool shorten = false;
    for (int32_t k = 1; k <= nvar; ++k) {
      if (STRIDE == 1 && at(k, NPTS) > MISSING) shorten = true;
      for (int32_t i = 1; i <= NPTS; ++i) {
        if (!(at(k, i) > MISSING)) continue;
        if (i == 1) {
          if (NPTS > 1) at(k, 1) = at(k, 2);
        } else {
          at(k, i) = at(k, i - 1);
        }
      }
    }
    if (shorten) NPTS = std::max(NPTS - 1, 0);
    const int32_t n = NPTS;
    if (n < 1) return;
    auto abscissa = [&](int32_t i) {
      return ABSC > 0 ? F[static_cast<int64_t>(ABSC) + i]
                      : static_cast<float>(std::abs(ABSC)) + std::fabs(STEP) * static_cast<float>(i);
    };
    const bool integer_abscissa = !XNAME.empty() && XNAME[0] == 'I';
    const std::string xname = std::string(XNAME.substr(0, std::min<std::size_t>(XNAME.size(), 4)));
    const int32_t page = std::max(NUMCLS, 1);

    if (MODE != 1) {
      WRTX40("Tabulation of abscissa and ordinates... ");
      STEP = std::min(STEP, 1.0f);
      for (int32_t first = 1; first <= nvar; first += page) {
        const int32_t last = std::min(nvar, first + page - 1);
        std::string head = integer_abscissa ? "  " : "        ";
        head += fmt("(A4)", {xname});
        for (int32_t k = first; k <= last; ++k) head += "       " + std::string(NAMEPR[k].view());
        graph_line(UNIT, head, false);
        for (int32_t i = 1; i <= n; ++i) {
          const float x = abscissa(i);
          std::string row = " ";
          if (integer_abscissa) {
            const double whole = std::clamp(static_cast<double>(FSWEEP) + x + 0.1 - 1.0, -1.0e9, 1.0e9);
            row += fmt("(I5)", {std::isnan(x) ? 0 : static_cast<int32_t>(whole)});
          } else {
            row += fmt("(E11.3)", {x});
          }
          for (int32_t k = first; k <= last; ++k) row += fmt("(E11.3)", {at(k, i)});
          graph_line(UNIT, row, false);
        }
      }
    }

    if (MODE != 2) {
      const float xmin = abscissa(1);
      const float xmax = abscissa(n);
      if (!(xmax - xmin > TINY)) {
        WRTX40("no plot; only one abscissa value");
        WRBLNK();
      } else if (!(ABSIZ > 0.0f) || !(ORSIZ > 0.0f)) {
        // A graph of no size has nothing to show.
        WRNR2("ABSIZ", ABSIZ, "ORSIZ", ORSIZ);
        WRTX40(!(ABSIZ > 0.0f) ? "ABSIZ is not positive, so no graph      "
                                : "ORSIZ is not positive, so no graph      ");
      } else {
        const float W = 100.0f * ABSIZ;
        const float H = 50.0f * ORSIZ;
        // The ordinates as drawn: a copy, logarithmic when asked (clipped to TINY).
        std::vector<float> y(static_cast<std::size_t>(nvar) * static_cast<std::size_t>(n));
        auto yv = [&](int32_t k, int32_t i) -> float& {
          return y[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(n) +
                   static_cast<std::size_t>(i - 1)];
        };
        std::vector<bool> from_data(static_cast<std::size_t>(nvar) + 1);
        std::vector<float> group(static_cast<std::size_t>(nvar) + 1);
        for (int32_t k = 1; k <= nvar; ++k) {
          double sum = 0.0;
          for (int32_t i = 1; i <= n; ++i) {
            const float v = at(k, i);
            sum += v;
            yv(k, i) = logarithmic ? std::log(std::max(v, TINY)) : v;
          }
          curve_average[k] = static_cast<float>(sum / n);
          from_data[static_cast<std::size_t>(k)] = !(curve_ymin[k] < curve_ymax[k]);
          group[static_cast<std::size_t>(k)] = curve_ymin[k];
          if (!from_data[static_cast<std::size_t>(k)]) continue;
          float lo = GREAT, hi = -GREAT;
          for (int32_t i = 1; i <= n; ++i) {
            if (!std::isfinite(yv(k, i))) continue;
            lo = std::min(lo, yv(k, i));
            hi = std::max(hi, yv(k, i));
          }
          curve_ymin[k] = lo;
          curve_ymax[k] = hi;
        }
        for (int32_t k = 1; k <= nvar; ++k) {
          const float g = group[static_cast<std::size_t>(k)];
          if (!from_data[static_cast<std::size_t>(k)] || g == 0.0f) continue;
          float lo = curve_ymin[k], hi = curve_ymax[k];
          for (int32_t j = 1; j <= nvar; ++j) {
            if (!from_data[static_cast<std::size_t>(j)] || group[static_cast<std::size_t>(j)] != g)
              continue;
            lo = std::min(lo, curve_ymin[j]);
            hi = std::max(hi, curve_ymax[j]);
          }
          curve_ymin[k] = lo;
          curve_ymax[k] = hi;
        }
        if (logarithmic) WRTX40("in next plot, ordinates are logarithmic ");
        for (int32_t first = 1; first <= nvar; first += page) {
          const int32_t last = std::min(nvar, first + page - 1);
          std::string legend = "   Variable ";
          std::string mins = "     Minval=", maxs = "     Maxval=", aves = "     Cellav=";
          for (int32_t k = first; k <= last; ++k) {
            legend += fmt("(2X,I2,' = ',A4)", {k, NAMEPR[k].view()});
            mins += fmt("(E11.3)", {curve_ymin[k]});
            maxs += fmt("(E11.3)", {curve_ymax[k]});
            aves += fmt("(E11.3)", {curve_average[k]});
          }
          graph_line(UNIT, legend, false);
          graph_line(UNIT, mins, false);
          graph_line(UNIT, maxs, false);
          if (!logarithmic) graph_line(UNIT, aves, false);
        }
        const int32_t tx = std::max(clipped_int(10.0f * ABSIZ + 0.5f), 1);
        const int32_t w = std::clamp(clipped_int(W + 0.5f) + 1, 3, 101);
        const int32_t ty = std::max(clipped_int(5.0f * ORSIZ + 0.5f), 1);
        const int32_t h = std::clamp(clipped_int(H + 0.5f) + 1, 2, 100);
        std::vector<std::string> rows(static_cast<std::size_t>(h) + 1);
        for (int32_t r = 1; r <= h; ++r) {
          std::string& s = rows[static_cast<std::size_t>(r)];
          if (r == 1 || r == h) {
            s.assign(static_cast<std::size_t>(w), '.');
            for (int32_t p = 1; p <= w; p += tx) s[static_cast<std::size_t>(p - 1)] = '+';
          } else {
            s.assign(static_cast<std::size_t>(w), ' ');
            const char edge = (r - 1) % ty == 0 ? '+' : '.';
            s.front() = edge;
            s.back() = edge;
          }
        }
        static constexpr char marks[] = "01234567890";
        for (int32_t k = 1; k <= nvar; ++k) {
          const char mark = marks[std::min(k, 10)];
          const float span = std::max(curve_ymax[k] - curve_ymin[k], TINY);
          for (int32_t i = 1; i <= n; ++i) {
            const int32_t r = clipped_int((yv(k, i) - curve_ymin[k]) * H / span + 1.5f);
            const int32_t c = std::min(clipped_int((abscissa(i) - xmin) * W / (xmax - xmin) + 1.5f), w);
            // Off the scale: not drawn.
            if (r < 1 || r > h || c < 1) continue;
            rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)] = mark;
          }
        }
        for (int32_t r = h; r >= 1; --r) {
          const std::string& s = rows[static_cast<std::size_t>(r)];
          float label = -1.0f;
          if (r == h) {
            label = 1.0f;
          } else if (r == 1) {
            label = 0.0f;
          } else if ((r - 1) % ty == 0) {
            label = static_cast<float>(r - 1) / H;
          }
          graph_line(UNIT, label >= 0.0f ? fmt("(1X,F4.2,1X,A)", {label, s}) : "      " + s, false);
        }
        std::string axis(static_cast<std::size_t>(w), ' ');
        axis[0] = '0';
        for (int32_t j = 1; j * tx < w; ++j) {
          axis[static_cast<std::size_t>(j * tx - 1)] = '.';
          axis[static_cast<std::size_t>(j * tx)] = "0123456789"[j % 10];
        }
        axis[static_cast<std::size_t>(w - 3)] = '1';
        axis[static_cast<std::size_t>(w - 2)] = '.';
        graph_line(UNIT, "      " + axis, false);
        graph_line(UNIT,
                   fmt("(1X,'the abscissa is  ',A8,'.  min=',E9.2,' max=',E9.2)",
                       {std::string(8 - xname.size(), ' ') + xname, xmin, xmax}),
                   true);
      }
    }
  }
  if (LUPRT != screen_unit()) {
    WRBLNK();
    WRSTAR();
  }
}

}  // namespace braxo
