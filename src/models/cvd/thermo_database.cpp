// GETTHD: the reader of the thermodynamic database THERMDAT (composition, molecular weight and fits
// by species name) of the deposition module.
#include <algorithm>
#include <string>

#include "util/messages/stop.hpp"
#include "models/cvd/database_files.hpp"
#include "models/cvd/deposition_databases.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t RESULT_UNIT = 14;
constexpr float DEFAULT_TMID = 1000.0f;  // K, when the entry leaves its field blank
// Five symbol and count pairs sit on an entry's first record, the last three on its fourth.
constexpr int32_t ELEMENTS_PER_ENTRY = 8;

struct Element {
  const char* symbol;
  float weight;  // g/mol
};

// Entries 1..105 of the element table.
constexpr Element NAMED_ELEMENTS[] = {
    {"H", 1.0079f},    {"HE", 4.0026f},   {"LI", 6.939f},    {"BE", 9.0122f},
    {"B", 10.811f},    {"C", 12.01115f},  {"N", 14.0067f},   {"O", 15.9994f},
    {"F", 18.9984f},   {"NE", 20.183f},   {"NA", 22.9898f},  {"MG", 24.312f},
    {"AL", 26.9815f},  {"SI", 28.086f},   {"P", 30.9738f},   {"S", 32.064f},
    {"CL", 35.453f},   {"AR", 39.948f},   {"K", 39.098f},    {"CA", 40.08f},
    {"SC", 44.956f},   {"TI", 47.9f},     {"V", 50.942f},    {"CR", 51.996f},
    {"MN", 54.938f},   {"FE", 55.847f},   {"CO", 58.933f},   {"NI", 58.71f},
    {"CU", 63.54f},    {"ZN", 65.38f},    {"GA", 69.72f},    {"GE", 72.59f},
    {"AS", 74.922f},   {"SE", 78.96f},    {"BR", 79.909f},   {"KR", 83.8f},
    {"RB", 85.47f},    {"SR", 87.62f},    {"Y", 88.905f},    {"ZR", 91.22f},
    {"NB", 92.906f},   {"MO", 95.94f},    {"TC", 98.0f},     {"RU", 101.07f},
    {"RH", 102.905f},  {"PD", 106.4f},    {"AG", 107.87f},   {"CD", 112.4f},
    {"IN", 114.82f},   {"SN", 118.69f},   {"SB", 121.75f},   {"TE", 127.6f},
    {"I", 126.904f},   {"XE", 131.3f},    {"CS", 132.9054f}, {"BA", 137.34f},
    {"LA", 138.91f},   {"CE", 140.12f},   {"PR", 140.97f},   {"ND", 144.24f},
    {"PM", 147.0f},    {"SM", 150.35f},   {"EU", 151.96f},   {"GD", 157.25f},
    {"TB", 158.924f},  {"DY", 162.5f},    {"HO", 164.93f},   {"ER", 167.26f},
    {"TM", 168.934f},  {"YB", 173.04f},   {"LU", 174.97f},   {"HF", 178.49f},
    {"TA", 180.948f},  {"W", 183.85f},    {"RE", 186.2f},    {"OS", 190.2f},
    {"IR", 192.2f},    {"PT", 195.09f},   {"AU", 196.99f},   {"HG", 200.59f},
    {"TL", 204.37f},   {"PB", 207.19f},   {"BI", 208.98f},   {"PO", 210.0f},
    {"AT", 210.0f},    {"RN", 222.0f},    {"FR", 223.0f},    {"RA", 226.0f},
    {"AC", 227.0f},    {"TH", 232.038f},  {"PA", 231.0f},    {"U", 238.03f},
    {"NP", 237.0f},    {"PU", 242.0f},    {"AM", 243.0f},    {"CM", 245.0f},
    {"BK", 247.0f},    {"CF", 251.0f},    {"ES", 254.0f},    {"FM", 257.0f},
    {"MD", 258.0f},    {"NO", 259.0f},    {"LW", 260.0f},    {"RF", 300.0f},
    {"HA", 300.0f}};
// build_element_table copies entries 1..105 by that literal number, so a row added or dropped here
// has to fail the build.
static_assert(std::size(NAMED_ELEMENTS) == 105);

constexpr std::string_view MISSING_WINDOW =
    "('Error: Species ',A15,'not present in thermodynamic database!')";
constexpr std::string_view MISSING_RESULT =
    "('Error: Species ',A15,'not present in thermodynamic database')";

[[noreturn]] void missing_thermo_data(const SpeciesName& name) {
  WINLIN(recio::format_text(MISSING_WINDOW, {name.view()}), true);
  recio::write_formatted(RESULT_UNIT, MISSING_RESULT, {name.view()});
  immediate_stop();
}

// One four-record entry of THERMDAT as the file gives it.
struct ThermoEntry {
  std::string name = std::string(15, ' ');
  std::string symbol[ELEMENTS_PER_ENTRY];
  int32_t count[ELEMENTS_PER_ENTRY] = {};
  float tlow = 0.0f, thigh = 0.0f, tmid = 0.0f;
  FitSet a = {}, b = {};
};

// Reads the next entry: Record when read, End when the file ends inside or before it, Error
// when a record cannot be read or decoded (reported with the record's number).
DatabaseFile::Next read_entry(DatabaseFile& db, ThermoEntry& e) {
  for (std::string& s : e.symbol) s.assign(2, ' ');
  std::string* sy = e.symbol;
  int32_t* n = e.count;
  std::string rec;
  // Takes one record and decodes it. A record that cannot be decoded becomes Error, while End and
  // Error from next pass through, so the caller needs a single test against Record.
  const auto decoded = [&](std::string_view format, recio::InList items) {
    const DatabaseFile::Next next = db.next(rec);
    if (next != DatabaseFile::Next::Record) return next;
    return db.decode(rec, format, items) ? next : DatabaseFile::Next::Error;
  };
  float tmid = 0.0f;
  DatabaseFile::Next next = decoded("(A15,9X,4(A2,I3),1X,2E10.0,E8.0,A2,I3)",
                                    {e.name, sy[0], n[0], sy[1], n[1], sy[2], n[2], sy[3], n[3],
                                     e.tlow, e.thigh, tmid, sy[4], n[4]});
  if (next != DatabaseFile::Next::Record) return next;
  // The common temperature of the ranges is 1000 K when its eight columns are blank.
  rec.resize(std::max<std::size_t>(rec.size(), 73), ' ');
  // The format puts 15 + 9 + 4*5 + 1 + 2*10 = 65 columns before this E8.0 field, hence offset 65
  // and a padded length of 73. The test has to come before the next call of decoded, which reads
  // into rec again.
  e.tmid = rec.substr(65, 8).find_first_not_of(' ') == std::string::npos ? DEFAULT_TMID : tmid;
  // The file gives the upper-range set b first: b1..b5 here, b6, b7 and a1..a3 on the third
  // record, a4..a7 on the fourth, 5 + 5 + 4 = 14 coefficients.
  next = decoded("(5E15.0)", {e.b[1], e.b[2], e.b[3], e.b[4], e.b[5]});
  if (next != DatabaseFile::Next::Record) return next;
  next = decoded("(5E15.0)", {e.b[6], e.b[7], e.a[1], e.a[2], e.a[3]});
  if (next != DatabaseFile::Next::Record) return next;
  return decoded("(4E15.0,3(A2,I3))",
                 {e.a[4], e.a[5], e.a[6], e.a[7], sy[5], n[5], sy[6], n[6], sy[7], n[7]});
}

// The entry's atoms per table element (every table entry of a symbol gets its count; a symbol
// not in the table adds nothing) and its molecular weight.
void compose(const ThermoEntry& e, const ThermoOutputs& out, int32_t (&counts)[NELEM + 1],
             float& molw) {
  // Cleared whole because GETTHD hands in an uninitialised array and copies all of it, entry 0
  // included.
  std::fill(std::begin(counts), std::end(counts), 0);
  for (int32_t m = 0; m < ELEMENTS_PER_ENTRY; ++m) {
    for (int32_t el = 1; el <= NELEM; ++el) {
      // The count is set, not added: of two fields with the same symbol, the later one holds.
      if (out.elsym[el].view() == e.symbol[m]) counts[el] = e.count[m];
    }
  }
  molw = 0.0f;
  // elwt is in kg/mol by now, so SI 1 and H 4 give 0.028086 + 4*0.0010079 = 0.0321176 kg/mol.
  for (int32_t el = 1; el <= NELEM; ++el) molw += static_cast<float>(counts[el]) * out.elwt[el];
}

}  // namespace

// The order matters: placeholders go into the whole table, the named elements and entries 149 and
// 150 overwrite theirs, and the units change last. Both spans are indexed up to NELEM, so they
// need NELEM + 1 entries. An entry that stays XX, such as 110, ends with 2*110/1000 = 0.22.
void build_element_table(std::span<ElementSymbol> elsym, std::span<float> elwt) {
  for (int32_t i = 1; i <= NELEM; ++i) {
    elsym[i] = "XX";
    elwt[i] = 2.0f * static_cast<float>(i);
  }
  for (int32_t i = 1; i <= 105; ++i) {
    elsym[i] = NAMED_ELEMENTS[i - 1].symbol;
    elwt[i] = NAMED_ELEMENTS[i - 1].weight;
  }
  // A weight of zero lets E be counted in a composition without changing the molecular weight.
  elsym[149] = "E";
  elwt[149] = 0.0f;
  elsym[150] = "";
  elwt[150] = 0.0f;
  // One pass from g/mol to kg/mol over the finished table, so no entry is scaled twice: H goes
  // from 1.0079 to 0.0010079.
  for (int32_t i = 1; i <= NELEM; ++i) elwt[i] /= 1000.0f;
}

ThermoOutputs module_thermo_outputs(int32_t n) {
  ThermoOutputs out;
  out.elcomp = ELCOMP;
  out.elsym = ELSYM;
  out.elwt = ELWT;
  // molw[j] is F[L0MOLW + j], and the extra entry is the unused 0: n = 3 needs a span of 4.
  // Without a positive L0MOLW the span keeps its default.
  if (L0MOLW > 0 && n >= 0) out.molw = std::span<float>(&F[L0MOLW], static_cast<std::size_t>(n) + 1);
  out.tlow = TLOW;
  out.thigh = THIGH;
  out.tmid = TMID;
  out.coefa = COEFA;
  out.coefb = COEFB;
  return out;
}

void GETTHD(std::string_view file, std::span<const SpeciesName> spname, int32_t n,
            const ThermoOutputs& out) {
  require_table_room("GETTHD", n,
                     std::min({spname.size(), out.elcomp.size(), out.molw.size(), out.tlow.size(),
                               out.thigh.size(), out.tmid.size(), out.coefa.size(),
                               out.coefb.size()}));
  require_table_room("GETTHD", NELEM, std::min(out.elsym.size(), out.elwt.size()));
  // Has to precede the reading: compose looks up symbols and weights in this table.
  build_element_table(out.elsym, out.elwt);
  DatabaseFile db(DATABASE_UNIT, file);
  if (!db.open_or_stop()) return;
  const int32_t count = std::min(n, MAXLST);
  bool found[MAXLST + 1] = {};
  // Two header records, read and passed over.
  std::string header;
  DatabaseFile::Next next = db.next(header);
  if (next == DatabaseFile::Next::Record) next = db.next(header);
  if (next == DatabaseFile::Next::Error) {
    error_stop(1);
  }
  // A file that ends within its headers is not an error at this point: the loop is skipped and,
  // with count at least 1, the final check reports species 1 as missing.
  const bool more = next == DatabaseFile::Next::Record;
  for (int32_t entry = 1; more && entry <= MAX_DATABASE_RECORDS; ++entry) {
    ThermoEntry e;
    next = read_entry(db, e);
    if (next == DatabaseFile::Next::Error) {
      error_stop(1);
    }
    if (next == DatabaseFile::Next::End) break;  // an entry cut short is dropped
    // The last entry of a name holds.
    int32_t counts[NELEM + 1];
    float molw = 0.0f;
    bool composed = false;
    // The scan goes on after a match, so a name listed twice in spname gets its values in both
    // places. compose runs once for such an entry, and not at all for one that matches no listed
    // species.
    for (int32_t j = 1; j <= count; ++j) {
      if (!(spname[j] == e.name)) continue;
      if (!composed) compose(e, out, counts, molw);
      composed = true;
      found[j] = true;
      std::copy(std::begin(counts), std::end(counts), out.elcomp[j]);
      out.molw[j] = molw;
      out.tlow[j] = e.tlow;
      out.thigh[j] = e.thigh;
      out.tmid[j] = e.tmid;
      std::copy(std::begin(e.a), std::end(e.a), out.coefa[j]);
      std::copy(std::begin(e.b), std::end(e.b), out.coefb[j]);
    }
  }
  // A species can be called missing only after the reading has ended, as its entry may come last.
  // The first absent one in list order is reported and later ones are not, since the call does not
  // return.
  for (int32_t j = 1; j <= count; ++j) {
    if (!found[j]) missing_thermo_data(spname[j]);
  }
}

}  // namespace braxo::cvd
