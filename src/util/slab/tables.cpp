// Table look-up, interpolation and grid-step sizes.
#include "util/slab/tables.hpp"

#include <cmath>
#include <string_view>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

// GRDINT's state, shared by every caller: the form of the array in hand, the current pair, the
// steps taken in it and the last step size.
struct GridSteps {
  enum Form { CUMULATIVE = 1, PAIRS = 2 };
  int form = CUMULATIVE;
  int32_t pair = 1;
  int32_t count = 0;
  // Returned again by GRDINT once the array has no further entry or pair.
  float last = 0.0f;
};
GridSteps grid_steps;
const PerRun per_run{grid_steps};

constexpr int32_t SCREEN = 6;  // the unit the interpolation's fatal lines go to

void screen_record(recio::OutList items) {
  if (SCREEN == screen_unit()) {
    WINLIN(recio::list_text(items), true);
  } else {
    recio::write_list(SCREEN, items);
  }
}

// LFRAC is matched against the four direction pointers in turn; a pointer equal to none of them
// yields an empty text, and report_bad_step then leaves that line out.
std::string_view direction_text(int32_t lfrac) {
  if (lfrac == XFRAC) return "error in x-direction grid setting.";
  if (lfrac == YFRAC) return "error in y-direction grid setting.";
  if (lfrac == ZFRAC) return "error in z-direction grid setting.";
  if (lfrac == TFRAC) return "error in t-direction grid setting.";
  return {};
}

[[gnu::cold, noreturn]] void report_bad_step(int32_t istep, int32_t lfrac, int32_t nsize,
                                             float total, float step) {
  const std::string_view text = direction_text(lfrac);
  if (!text.empty()) WRTX40(text);
  WRNL1("pairs", grid_steps.form == GridSteps::PAIRS);
  // The routine keeps no "new dist" of its own: the line shows 0.0 there.
  WRNR3("new dist", 0.0f, "new int", step, "tot dist", total);
  WRNI1("step no", istep);
  WRTX40("contents of frac array...");
  WRNI1("arr size", nsize);
  PRFIDX(lfrac, nsize);
  error_stop(1);
}

}  // namespace

void TBSRCH(const float* x, float xv, int32_t n, int32_t& ilo, int32_t& ihi, int32_t& iout) {
  iout = 0;
  ilo = 1;
  ihi = n;
  if (n < 1) {
    ihi = 1;
    iout = 1;
    return;
  }
  const float span = x[n - 1] - x[0];
  // The sign makes a falling table search like a rising one: d(j) is positive when XV lies past
  // point j in table order. With X = 10, 5, 1 and XV = 7, d gives 3, -2, -6, so the bracket is
  // points 1 and 2.
  const float sign = std::signbit(span) ? -1.0f : 1.0f;
  auto d = [&](int32_t j) { return (xv - x[j - 1]) * sign; };
  if (d(1) < 0.0f) {
    // Outside the table the nearest end segment is still returned, so that TBLERP can extrapolate
    // along it; a one-point table gives ILO = IHI = 1.
    ihi = n < 2 ? n : 2;
    iout = 1;
    return;
  }
  if (d(1) == 0.0f) {
    ihi = 1;
    return;
  }
  if (d(n) == 0.0f) {
    ilo = n;
    return;
  }
  if (d(n) > 0.0f) {
    ilo = n - 1 > 1 ? n - 1 : 1;
    iout = 2;
    return;
  }
  // Here d(ilo) > 0 and d(ihi) < 0, and each halving keeps it so until the two are neighbours.
  while (ihi - ilo > 1) {
    const int32_t m = (ilo + ihi) / 2;
    const float dm = d(m);
    if (dm < 0.0f) {
      ihi = m;
    } else if (dm == 0.0f) {
      ilo = m;
      ihi = m;
      return;
    } else {
      ilo = m;
    }
  }
}

float TBLERP(const float* x, const float* y, float xv, const int32_t* nm) {
  const int32_t n = nm[0];
  if (n <= 1) return y[0];
  int32_t ilo, ihi, iout;
  TBSRCH(x, xv, n, ilo, ihi, iout);
  float value = 0.0f;
  // Lagrange form over the bracketed points: each ordinate is weighted by a factor that is 1 at
  // its own point and 0 at the other. For points (2, 10) and (4, 20) with XV = 3 the terms are 5
  // and 10, giving 15. At an exact hit ILO = IHI and the single term is the ordinate itself.
  for (int32_t j = ilo; j <= ihi; ++j) {
    float term = 1.0f;
    for (int32_t k = ilo; k <= ihi; ++k) {
      if (k == j) {
        term = term * y[j - 1];
      } else {
        term = term * (xv - x[k - 1]) / (x[j - 1] - x[k - 1]);
      }
    }
    value = value + term;
  }
  return value;
}

float TBLIN2(const float* x, const float* y, const float* /*z*/, float xv, float /*zv*/,
             const int32_t* nm) {
  return TBLERP(x, y, xv, nm);
}

float TBLINT(int32_t c1, int32_t c2, int32_t k, float xv) {
  auto word = [&](int32_t c, int32_t p) { return k + 50 * c + 100 * p; };
  auto in_store = [](int32_t w) { return w >= 1 && w <= FAN_CURVE_WORDS; };
  // The count words must lie in the store before the point count is read from one of them.
  if (!in_store(word(c1, 0)) || !in_store(word(c2, 0))) {
    WRTX40("tabulated curve outside its store       ");
    WRNI3("curve", k, "column 1", c1, "column 2", c2);
    error_stop(1);
  }
  const int32_t np = static_cast<int32_t>(fan_curves[word(c1, 0)]);
  if (c1 == c2) {
    screen_record({" indices in property evaluation identical"});
    screen_record({" error in function statement"});
    immediate_stop();  // a plain stop, without the end-of-run steps
  }
  // The word index rises with P, so testing the last point covers those before it; the cap on NP
  // also keeps the copy within xs and ys.
  if (np > FAN_CURVE_POINTS || !in_store(word(c1, np)) || !in_store(word(c2, np))) {
    WRTX40("tabulated curve has more points than its");
    WRTX40("store holds                             ");
    WRNI2("curve", k, "points", np);
    error_stop(1);
  }
  float xs[FAN_CURVE_POINTS + 1];
  float ys[FAN_CURVE_POINTS + 1];
  // TBLERP returns the first ordinate for a count of 1 or less, so one point is copied even then.
  const int32_t copied = np < 1 ? 1 : np;
  for (int32_t p = 1; p <= copied; ++p) {
    xs[p - 1] = fan_curves[word(c1, p)];
    ys[p - 1] = fan_curves[word(c2, p)];
  }
  const int32_t nm[2] = {np, 1};
  return TBLERP(xs, ys, xv, nm);
}

void GRDINT(int32_t istep, int32_t lfrac, int32_t nsize, float total, float& dout, float start) {
  GridSteps& g = grid_steps;
  if (nsize < 1 || lfrac < 0 || static_cast<int64_t>(lfrac) + nsize > NFDIM) {
    report_bad_step(istep, lfrac, nsize, total, 0.0f);
  }
  float* frac = F + lfrac;  // frac[j] is FRAC(j)
  // The first step resets the shared state, so one array must be stepped through before another is
  // begun. The form is remembered because the sign that marks pairs is removed here.
  if (istep <= 1) {
    g.form = frac[1] < 0.0f ? GridSteps::PAIRS : GridSteps::CUMULATIVE;
    frac[1] = std::fabs(frac[1]);
    g.pair = 1;
    g.count = 0;
  }
  float step;
  if (g.form == GridSteps::PAIRS) {
    g.count += 1;
    // The count is a REAL, rounded to the nearest integer. With FRAC = -2, 0.1, 3, 0.2, TOTAL = 10
    // and START = 0, steps 1 and 2 are 1.0, steps 3 to 5 are 2.0, and later ones stay at 2.0.
    if (g.count > static_cast<int32_t>(frac[g.pair] + 0.5f)) {
      // No further whole pair: the last step size holds on.
      if (g.pair + 2 > nsize - 1) {
        dout = g.last;
        return;
      }
      g.count = 1;
      g.pair += 2;
    }
    step = frac[g.pair + 1] * total - start;
  } else {
    if (istep > nsize) {
      dout = g.last;
      return;
    }
    // Fractions 0.2, 0.5, 1.0 with TOTAL = 10 and START = 0 give steps 2, 3 and 5.
    step = istep <= 1 ? frac[1] * total - start : (frac[istep] - frac[istep - 1]) * total;
  }
  g.last = step;
  if (step <= 0.0f) report_bad_step(istep, lfrac, nsize, total, step);
  dout = step;
}

}  // namespace braxo
