// The run summary: grid print, run clock time, distillation file and the dated run lines.
#include "control/run_summary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "util/files/file_opening.hpp"
#include "control/setup_switches.hpp"
#include "util/messages/startup_trace.hpp"
#include "control/startup_words.hpp"
#include "control/version.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/file_references.hpp"
#include "rundata/reference_units.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/clocks.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// Writes what surrounds a run: the grid coordinates, the dated start and end lines, the clock time
// and the check of the solution against expected values. RUNTIM is called twice for a run: the
// start call keeps the time of day and solved-variable count that the call with mode 2 turns into
// elapsed time and time per unit of work. DISTPR points LUPRT at the distillation unit for the
// length of a call, and its mode 2 compares the domain means with EX. RUNDAT serves both, building
// its text with the weekday count and the digit writers.
constexpr int32_t NO_CLOCK_YEAR = -999;

bool clock_available(const int32_t (&v)[9]) { return v[1] != NO_CLOCK_YEAR; }
// Elements 4, 5 and 6 hold hours, minutes and seconds; 1 to 3 hold year, month and day.
int32_t seconds_of_day(const int32_t (&v)[9]) { return 3600 * v[4] + 60 * v[5] + v[6]; }

constexpr std::string_view WEEKDAYS[7] = {"Friday", "Saturday", "Sunday",  "Monday",
                                          "Tuesday", "Wednesday", "Thursday"};
constexpr std::string_view MONTHS[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};

// The weekday, 1 Friday .. 7 Thursday, counted from 1 January 1982 with every year divisible by 4
// a leap year.
int32_t weekday(int32_t year, int32_t month, int32_t day) {
  int64_t d1 = 0;
  // 365 days are 52 weeks and 1 day, so a common year moves the weekday on by 1 and a leap year by
  // 2.
  for (int32_t y = 1982; y <= year - 1; ++y) d1 += y % 4 == 0 ? 2 : 1;
  int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  lengths[1] = year % 4 == 0 ? 29 : 28;
  int64_t d2 = 0;
  // The clamp keeps the index inside the twelve lengths whatever month comes in.
  for (int32_t m = 1; m < std::clamp(month, 1, 13); ++m) d2 += lengths[m - 1];
  // For 1 March 1984, d1 = 2, d2 = 31 + 29 = 60 and day = 1 give 63, remainder 0, which is
  // returned as 7, Thursday.
  int64_t w = (d1 + d2 + day) % 7;
  if (w < 0) w += 7;
  return w == 0 ? 7 : static_cast<int32_t>(w);
}

// The check of DISTPR mode 2: domain means of |value| of every stored variable.
void domain_means(float* mean) {
  std::fill(mean, mean + NPHI + 1, 0.0f);
  const int32_t saved_iz = IZ;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    IZ = iz;
    // Without all slabs in F, each slab has to be read before its values can be summed.
    if (!ALLSLB) REDSLB(IDAT[DEPENDENT_SCRATCH_UNIT_WORD], iz, M0FRST, NM);
    for (int32_t k = 1; k <= NPHI; ++k) {
      if (!LSTORD(k) || M0F[k] == 0) continue;
      int32_t xu = NX, yu = NY, zu = NZ;
      // A staggered velocity has one face fewer than cells in its own direction, so its last slab,
      // column or row is left out of both the sum and the divisor.
      if ((k == stdvar::W1 || k == stdvar::W2) && !PARAB && NZ > 1) zu = NZ - 1;
      if ((k == stdvar::U1 || k == stdvar::U2) && NX > 1 && !XCYCLE) xu = NX - 1;
      if (k == stdvar::V1 || k == stdvar::V2) yu = std::max(NY - 1, 1);
      if (iz > zu) continue;
      float sum = 0.0f;
      for (int32_t ix = 1; ix <= xu; ++ix) {
        for (int32_t iy = 1; iy <= yu; ++iy) sum += std::fabs(F[M0F[k] + (ix - 1) * NY + iy]);
      }
      // Each slab adds its sum over the cell count of the whole domain, so the mean is complete
      // after the last slab.
      mean[k] += sum * (1.0f / (static_cast<float>(xu) * yu * zu));
      if (DBBRX) trace_startup({"iz=", iz});
    }
    // The M0F pointers step on by one slab's storage, NFM, and the last slab takes them back to
    // where they began.
    if (ALLSLB && !ONEZ && !PARAB) ISHFNZ(0, M0F, NPHI, iz == NZ ? -NZM1 * NFM : NFM);
  }
  IZ = saved_iz;
}

void run_header_line() {
  WRLINE(recio::format_text("(1X,'IRUN= ',I3,',LIBRARY REF.= ',I3)", {IRUN, LIBREF}));
}

// The result is one OK line or a table of the variables out of tolerance; a negative sign makes a
// failed check stop the run as well.
void distillation_check(int32_t sign) {
  // The first nine words of F must still hold their marker value; if one has changed, the means
  // are not compared.
  for (int32_t k = 1; k <= 9; ++k) {
    if (F[k] != -10101.0f) {
      WRLINE(recio::format_text("(1X,'IRUN= ',I3,',LIBRARY REF.= ',I3,3X,'F-ARRAY OVERWRITTEN')",
                                {IRUN, LIBREF}));
      return;
    }
  }
  float mean[MAX_NPHI + 1];
  domain_means(mean);
  bool anyoff = false;
  // The first pass just looks for a deviation, so that the heading is printed when there is
  // something to list under it; the second prints the rows.
  for (int pass = 1; pass <= 2; ++pass) {
    const bool printing = pass == 2;
    if (printing) {
      WRSTAR();
      run_header_line();
      std::string title;
      for (int32_t k = 1; k <= 10; ++k) title += NHDAT[k].str();
      WRTX40(title);
      const int32_t last = PARAB ? ITHYD : ISWEEP;
      list_line_to_print_unit({"LST SW/I", last});
      if (DBBRX) trace_startup({"LST SW/I", last});
      if (!STEADY) WRNI1("LAST STP", LSTEP);
      WRLINE(" " + std::string("           CALCULATED  EXPECTED  (C-E)/(1+E) TOLERANCE"));
    }
    for (int32_t k = 1; k <= NPHI; ++k) {
      if (!LSTORD(k) || IPRN[k] % 2 != 0) continue;
      const float c = mean[k], e = EX[k];
      // The 1 in the divisor keeps the ratio finite for an expected value of 0: c = 1.2 and e =
      // 1.0 give 0.2 / 2 = 0.1.
      const float r = (c - e) / (std::fabs(e) + 1.0f);
      if (!(std::fabs(r) > DSTTOL)) continue;
      anyoff = true;
      if (printing) {
        WRLINE(recio::format_text("(1X,'EX(',A4,')=',1X,1P,4E11.3,3X,A5)",
                                  {NAME[k].view(), c, e, r, DSTTOL, "CHECK"}));
      }
    }
    if (!printing) {
      if (!anyoff) {
        WRLINE(recio::format_text("(1X,'run= ',I3,',libref = ',I3,3X,'OK')", {IRUN, LIBREF}));
        return;
      }
      continue;
    }
    WRSTAR();
  }
  // The stop on a failed check follows the listing.
  if (sign < 0 && anyoff) error_stop(2);
}

}  // namespace

// Writes exactly two characters and no terminator, so 7 becomes 07; a number that does not fit
// gives XX.
void TWODIG(int32_t n, char* text) {
  if (n < 0 || n > 99) {
    text[0] = text[1] = 'X';
    return;
  }
  text[0] = static_cast<char>('0' + n / 10);
  text[1] = static_cast<char>('0' + n % 10);
}

void FOURDG(int32_t n, char* text) {
  if (n < 0 || n > 9999) {
    std::fill(text, text + 4, 'X');
    return;
  }
  // Digits are filled from the right, which leaves leading zeros in a short number.
  for (int k = 3; k >= 0; --k) {
    text[k] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
}

int RUNDAT(int32_t unit, int32_t mode) {
  std::string line(80, ' ');
  size_t p = 1;
  if (mode != 1) {
    const std::string_view head = unit < 0 ? "Run started at " : "Run completed at ";
    line.replace(1, head.size(), head);
    p = 1 + head.size();
  }
  int32_t v[9] = {};
  DATCLK(v);
  if (mode == 1) return 0;
  if (!clock_available(v)) {
    // Cutting at p - 3 drops the closing "at ", leaving " Run started " or " Run completed "
    // without a date.
    std::string cut(line.substr(0, p - 3));
    cut.resize(80, ' ');
    line = cut;
  } else {
    char two[2];
    std::string s;
    auto two_digits = [&](int32_t n) {
      TWODIG(n, two);
      s.append(two, 2);
    };
    two_digits(v[4]);
    s += ':';
    two_digits(v[5]);
    s += ':';
    two_digits(v[6]);
    s += " on ";
    s += WEEKDAYS[weekday(v[1], v[2], v[3]) - 1];
    s += ", ";
    two_digits(v[3]);
    s += ' ';
    s += v[2] >= 1 && v[2] <= 12 ? MONTHS[v[2] - 1] : std::string_view("XX");
    s += ' ';
    char four[4];
    FOURDG(v[1], four);
    s.append(four, 4);
    // The replaced stretch and its text have equal length, so the line stays at 80 characters for
    // the cut to 79 below.
    line.replace(p, std::min(s.size(), line.size() - p), s.substr(0, line.size() - p));
  }
  recio::write_formatted(std::abs(unit), "(A79)", {line.substr(0, 79)});
  return 0;
}

int PRGRID() {
  if (NULLPR) return 0;
  // Print steps of 1 and ranges over the whole grid replace the user's settings for the tables
  // below.
  ScopedWord nx(NXPRIN, 1), ny(NYPRIN, 1), nz(NZPRIN, 1);
  ScopedWord xf(IXPRF, 1), yf(IYPRF, 1), zf(IZPRF, 1);
  ScopedWord xl(IXPRL, NX), yl(IYPRL, NY), zl(IZPRL, NZ);
  WRBLNK();
  if (!BFC) {
    WRTX40("*** grid-geometry information ***       ");
    WRTX40("X-coordinates of the cell centres       ");
    PRSLAB(KXXG);
    WRTX40("Y-coordinates of the cell centres       ");
    PRSLAB(KYYG);
    if (!PARAB) {
      WRTX40("Z-coordinates of the cell centres       ");
      PRSLAB(KZZG);
    }
    WRBLNK();
    WRTX40("X-coordinates of the (higher) cell faces");
    PRSLAB(KXXU);
    WRTX40("Y-coordinates of the (higher) cell faces");
    PRSLAB(KYYV);
    if (!PARAB) {
      WRTX40("Z-coordinates of the (higher) cell faces");
      PRSLAB(KZZW);
    }
  }
  WRBLNK();
  return 0;
}

int RUNTIM(int32_t mode, int32_t irun, int32_t nxny, int32_t nzstep, int32_t ithyd, int32_t isweep,
           int32_t istep) {
  int32_t v[9] = {};
  DATCLK(v);
  const bool clock = clock_available(v);
  if (mode != 2) {
    if (clock) {
      NSOLRN = NSOL;
      RUNSEC = seconds_of_day(v);
    }
    return 0;
  }
  int32_t elapsed = 0;
  double tpw = 0.0;
  if (clock) {
    elapsed = seconds_of_day(v) - RUNSEC;
    // A run that passes midnight ends at a smaller time of day: from 86000 to 100 gives -85900,
    // corrected to 500 seconds.
    if (elapsed < 0) elapsed += 86400;
    // The work of a large run passes 2^31: it is counted in 64 bits.
    int64_t work = int64_t{nxny} * NSOLRN * nzstep * std::min(LITHYD, ithyd);
    if (!PARAB) {
      // The smaller of limit and counter is taken, so a counter beyond its limit does not add
      // sweeps to the work.
      work *= std::min(LSWEEP - FSWEEP + 1, isweep - FSWEEP + 1);
      if (!STEADY) work *= std::min(LSTEP - FSTEP + 1, istep - FSTEP + 1);
    }
    // With no solved variables the product is 0; the floor of 1 keeps the division defined.
    work = std::max<int64_t>(work, 1);
    tpw = static_cast<double>(elapsed) / static_cast<double>(work);
  }
  if (!NULLPR) {
    WRBLNK();
    WRSTAR();
    WRLINE(recio::format_text("(1X,'QNTREL RUN NUMBER =',I4,1X,'; LIBRARY REF.=',I5)",
                              {irun, LIBREF}));
  }
  recio::write_list(6, {"Run ", irun, "  ended. Libref= ", LIBREF});
  if (!clock) return 0;
  RUNDAT(LUPRT, 0);
  if (!NULLPR) {
    WRLINE(recio::format_text("(1X,'MACHINE-CLOCK TIME OF RUN =',I8,' SECONDS.')", {elapsed}));
    WRLINE(recio::format_text("(1X,'TIME/(VARIABLES*CELLS*TSTEPS*SWEEPS*ITS) =',1P,E10.3)",
                              {static_cast<float>(tpw)}));
    WRSTAR();
  }
  // From here RUNSEC holds a duration instead of the start time, so a second end call without a
  // new start call would subtract the wrong value.
  RUNSEC = elapsed;
  return 0;
}

int DISTPR(int32_t mode) {
  const int32_t table_unit = FREFTB[DISTILLATION_REF].LU;
  const int32_t u = written_unit(DISTILLATION_REF);
  // The sign is taken from the table's own unit number, since it carries the request to stop on a
  // failed check.
  const int32_t sign = table_unit < 0 ? -1 : 1;
  ScopedWord printed(LUPRT, u);
  if (mode == 1) {
    OPENRQ(100 * NDST + DISTILLATION_REF);
    recio::write_list(u, {"VORTANEX ", version_texts.banner.view()});
    WRSTAR();
    WRSTAR();
    // The negated unit selects the "Run started at" wording; RUNDAT writes to its absolute value.
    RUNDAT(-u, 0);
    WRBLNK();
  } else if (mode == 2) {
    distillation_check(sign);
  } else {
    WRBLNK();
    RUNDAT(u, 0);
    WRSTAR();
  }
  return 0;
}

}  // namespace braxo
