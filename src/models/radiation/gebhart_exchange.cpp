// View-factor test and normalisation, Gebhart systems and the exchange matrix, with rad.dat.
#include "models/radiation/gebhart_exchange.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/run_state.hpp"
#include "models/radiation/gauss_jordan.hpp"
#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

ViewFactorTables& V() { return view_factor_tables(); }

constexpr std::string_view DASHES = "-------------------------------------------------";
constexpr std::string_view ZONE_LINE = "(A14,I3,A2,A8,A3,6F6.3)";

// A row of the report: one zone's values, contiguous for the write.
std::array<float, JPTHMX> row{};
const PerRun per_run{with_fields, row};

float& GBMAT(int32_t j, int32_t i) { return V().gbmat[(j - 1) + (i - 1) * JPTHMX]; }
float& GBSOL(int32_t j, int32_t i) { return V().gbsol[(j - 1) + (i - 1) * JPTHMX]; }
float& EXCH(int32_t j, int32_t i) { return V().exch[(j - 1) + (i - 1) * JPTHMX]; }

// The write of a record to rad.dat; a failure is reported with the file and stops the run.
void report(int status) {
  if (status != recio::IO_OK) field_file_write_failed(RAD_DAT_UNIT, status);
}
void list_record(std::string_view text) { report(recio::write_list(RAD_DAT_UNIT, {text})); }

// Header texts to rad.dat as list-directed records and to the window as they stand.
void header(std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts) {
    list_record(t);
    WINLIN(t, false);
  }
}

// A zone's line of test sums: to rad.dat and, formatted the same way, to the window.
void zone_line(int32_t i, std::span<const float> sums) {
  const std::string_view name = NAMPAT[zone_patch(i)].view();
  std::vector<recio::OutItem> items{" Thermal zone ", i, " (", name, "): "};
  for (float s : sums) items.emplace_back(s);
  report(recio::write_formatted(RAD_DAT_UNIT, ZONE_LINE, std::span<const recio::OutItem>(items)));
  std::string line(80, ' ');
  recio::write_internal(line, ZONE_LINE, std::span<const recio::OutItem>(items));
  WINLIN(line, true);
}

// Row values as (5(1PE13.6)) records.
void rows_record(int32_t n) {
  report(recio::write_formatted(RAD_DAT_UNIT, "(5(1PE13.6))",
                                {std::span<const float>(row.data(), static_cast<size_t>(n))}));
}

[[gnu::cold]] void warn(const std::string& text) {
  WRTX80(text);
  WINLIN(text, true);
}

void print_view_factors() {
  report(recio::write_formatted(RAD_DAT_UNIT, "(1X,A14)", {"GVIEW(ITZ,JTZ)"}));
  report(recio::write_list(RAD_DAT_UNIT, {NZONE}));
  for (int32_t k = 1; k <= V().nbst; ++k) {
    report(recio::write_formatted(RAD_DAT_UNIT, "(A28,I2)", {"    GVIEW(ITZ,JTZ) for band ", k}));
    for (int32_t itz = 1; itz <= NZONE; ++itz) {
      for (int32_t j = 1; j <= NZONE; ++j) row[j - 1] = GVIEW(itz, j, k);
      rows_record(NZONE);
    }
    list_record(DASHES);
  }
}

// The Gebhart system of spectral band k in semitransparent band b: X(j, i) is the fraction of the
// radiation leaving zone i that arrives at zone j, directly or after reflections.
void solve_band(int32_t k, int32_t b) {
  const int32_t n = NZONE;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      GBMAT(j, i) = -GVIEW(j, i, b) * RFL(i, k) + (j == i ? 1.0f : 0.0f);
      GBSOL(j, i) = GVIEW(j, i, b);
    }
  ViewFactorTables& v = V();
  GAUSJC(v.gbmat.data(), n, JPTHMX, v.gbsol.data(), n, JPTHMX, JPTHMX, v.pivot_use.data(),
         v.pivot_row.data(), v.pivot_col.data());
}

// Without VFNORM: the absorbed fractions of each zone's radiation (1.000 when nothing is lost).
void band_test(int32_t k) {
  if (k == 1)
    header({"Gebhard matrix accuracy test for each thermal zone",
            "in each spectral band:  all values should be 1.000"});
  const std::string band = recio::format_text("(A25,I2)", {"           Spectral band ", k});
  report(recio::write_line(RAD_DAT_UNIT, band));
  WINLIN(band, false);
  for (int32_t i = 1; i <= NZONE; ++i) {
    float sum = 0.0f;
    for (int32_t j = 1; j <= NZONE; ++j) sum += EMS(j, k) * GBSOL(j, i);
    zone_line(i, std::span<const float>(&sum, 1));
  }
}

// Band k's share of the exchange coefficients.
void add_band_exchange(int32_t k) {
  const int32_t n = NZONE;
  for (int32_t i = 1; i <= n; ++i) {
    V().sfrac[i - 1] += WGT(i, k);
    float absorbed = 0.0f;
    for (int32_t j = 1; j <= n; ++j)
      if (j != i) absorbed += GBSOL(j, i) * EMS(j, k);
    for (int32_t j = 1; j <= n; ++j) {
      const float g = j == i ? -absorbed * EMS(i, k) * WGT(i, k)
                             : GBSOL(j, i) * EMS(j, k) * EMS(i, k) * WGT(i, k);
      EXCH(j, i) += STEFAN_BOLTZMANN * g * ZAREA(i) / ZAREA(j);
    }
  }
}

}  // namespace

void view_factor_test(int32_t itz) {
  if (itz == 1)
    header({"Viewfactor accuracy test for each thermal zone",
            "        in each semitransparent band:", "      all values should be close to 1.0"});
  const int32_t nbst = std::clamp(V().nbst, 0, JLMX);
  std::fill(V().vfsum.begin(), V().vfsum.end(), 0.0f);
  for (int32_t j = 1; j <= NZONE; ++j) {
    int32_t taken = 0;
    for (int32_t k = 1; k <= std::min(V().nball, NSPINT); ++k) {
      const int32_t b = IBST(k);
      if (b <= taken || b > nbst) continue;
      ++taken;
      // Transmitted radiation passes on; opaque zones weigh 1.
      V().vfsum[b - 1] += std::min(1.0f, EMS(j, k) + RFL(j, k)) * GVIEW(j, itz, b);
    }
  }
  zone_line(itz, std::span<const float>(V().vfsum.data(), static_cast<size_t>(nbst)));
  if (!V().vfnorm) return;
  for (int32_t b = 1; b <= nbst; ++b) {
    const float s = V().vfsum[b - 1];
    if (s == 0.0f) {
      warn("Zone " + std::to_string(itz) + " sees no other zone in band " + std::to_string(b) +
           ": its view factors are not scaled");
      continue;
    }
    for (int32_t j = 1; j <= NZONE; ++j) GVIEW(j, itz, b) /= s;
  }
}

void view_factor_test_end() { list_record(DASHES); }

void exchange_matrix_from_view_factors() {
  const int32_t n = NZONE;
  print_view_factors();
  std::fill(V().sfrac.begin(), V().sfrac.end(), 0.0f);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) EXCH(j, i) = 0.0f;
  for (int32_t k = 1; k <= std::min(V().nball, NSPINT); ++k) {
    const int32_t b = IBST(k);
    if (b < 1 || b > JLMX) continue;  // a spectral band without a semitransparent band
    solve_band(k, b);
    if (!V().vfnorm) band_test(k);
    add_band_exchange(k);
  }
  list_record(DASHES);
  report(recio::write_formatted(RAD_DAT_UNIT, "(1X,A30)", {"Radiation exchange R(itz,jtz):"}));
  for (int32_t j = 1; j <= n; ++j)
    if (V().sfrac[j - 1] == 0.0f)
      warn("Zone " + std::to_string(j) + " emits in no band: its exchange factors are 0");
  for (int32_t itz = 1; itz <= n; ++itz) {
    for (int32_t j = 1; j <= n; ++j) {
      const float s = V().sfrac[j - 1];
      RFAC(itz, j) = s == 0.0f ? 0.0f : EXCH(itz, j) / s;
      row[j - 1] = RFAC(itz, j);
    }
    rows_record(n);
  }
  if (field_file_flushed(RAD_DAT_UNIT)) recio::close_unit(RAD_DAT_UNIT);
}

}  // namespace braxo
