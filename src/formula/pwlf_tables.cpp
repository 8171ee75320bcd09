// PWLFDT and PWLFV.
//
// A table is read from its unit the first time it is asked for, and the unit is closed. A file
// of more than 30 points is refused rather than cut. The
// tables of a run are kept by unit, so that a formula using two tables alternately gets each
// call's own table without reading a closed file again.
#include "formula/pwlf_tables.hpp"

#include <map>
#include <string>

#include "formula/cell_loop.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr int32_t MAX_POINTS = 30;

struct Table {
  int32_t n = 0;
  float x[MAX_POINTS + 1] = {};
  float y[MAX_POINTS + 1] = {};
};
std::map<int32_t, Table> tables;
const PerRun per_run{tables};

// The table's own lines, the line saying where in its file (empty when none), and the stop.
[[noreturn]] void table_error(std::initializer_list<std::string_view> lines, std::string_view place) {
  for (std::string_view l : lines) WRTX40(l);
  if (!place.empty()) WRTX80(place);
  WRTX40("Incorrect use of PWLF Zabquel function.");
  FRMERR();
}

bool is_data_record(const std::string& record) {
  const std::size_t i = record.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const char c = record[i];
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

Table read_table(int32_t unit) {
  Table t;
  std::string record;
  for (;;) {
    const int status = recio::read_line(unit, record);
    if (status == recio::IO_END_OF_FILE) break;
    if (status != recio::IO_OK) table_error({"Error reading data."}, latest_read_failure_line());
    if (record.size() > 80) record.resize(80);
    if (!is_data_record(record)) continue;
    // A point past the limit would be cut off without a word, and the field beyond the 30th
    // read as the 30th's value.
    if (t.n == MAX_POINTS) {
      table_error({"Too many data."},
                  text_line_place(unit, "a 31st point; a PWLF table holds at most 30"));
    }
    float x = 0.0f, y = 0.0f;
    if (recio::read_list_internal(record, {x, y}) != recio::IO_OK) {
      table_error({"Error reading data."}, text_line_place(unit, "no two reals"));
    }
    ++t.n;
    t.x[t.n] = x;
    t.y[t.n] = y;
    if (t.n > 1 && t.x[t.n] < t.x[t.n - 1]) {
      table_error({"Error of a sequence of data.", "The data should be located",
                   "in strictly increasing order."},
                  text_line_place(unit, "the abscissa is below the one before"));
    }
  }
  if (t.n < 2) {
    const std::string file = recio::unit_file(unit);
    table_error({"Too little data."},
                file.empty() ? std::string() : " File " + file + " holds fewer than two points.");
  }
  recio::close_unit(unit);
  return t;
}

}  // namespace

float PWLFDT(int32_t u, float v) {
  // A run starts with no table held.
  if (held_pwlf_unit == 0) tables.clear();
  auto it = tables.find(u);
  if (it == tables.end()) it = tables.emplace(u, read_table(u)).first;
  held_pwlf_unit = u;
  const Table& t = it->second;
  if (v <= t.x[1]) return t.y[1];
  if (v >= t.x[t.n]) return t.y[t.n];
  int32_t k = 2;
  while (k < t.n && !(v <= t.x[k])) ++k;
  return t.y[k - 1] + (t.y[k] - t.y[k - 1]) * (v - t.x[k - 1]) / (t.x[k] - t.x[k - 1]);
}

void PWLFV(int32_t u, int32_t r, int32_t x) {
  const fieldfn::Frame<2> f = fieldfn::frame("PWLFV", {r, x});
  if (fieldfn::range_is_empty()) return;
  const formula::Selection s = formula::selection(false);
  formula::each_cell([&](int64_t c, int32_t iy) {
    if (formula::selected(s, c, iy)) F[f.l0 + c + iy] = PWLFDT(u, F[f.l0 + f.offset[1] + c + iy]);
    return true;
  });
}

}  // namespace braxo
