// GETCDB: the reader of the reaction database CHEMIDAT, which looks up each reaction of the run
// by number and phase.
#include "models/cvd/reaction_database.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "util/messages/stop.hpp"
#include "models/cvd/database_files.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/messages.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t WORK_SPECIES = 30;   // names and coefficients of one reaction
// Surface laws 1 and 2 read three values for each species, so this must be at least 3 *
// WORK_SPECIES, as 3 * 30 = 90 is.
constexpr int32_t WORK_VALUES = 90;    // auxiliary values of one reaction
constexpr std::size_t HEADER_WIDTH = 80;
// 1 m/s is 1E10 angstrom per second, and 60 times that per minute.
constexpr float DEPOSITION_UNIT_FACTOR = 6.0E11f;  // m/s to angstrom per minute
constexpr float UNSET_SOLID_VALUE = -999.0f;

using Name16 = FixedText<16>;

// The work space of one reaction.
struct WorkSpace {
  // Entries count from 1, hence the extra slot in each array. read_reaction makes a fresh work
  // space for each reaction, so values that the file does not give read as 0.
  Name16 names[WORK_SPECIES + 1];
  int32_t coefficients[WORK_SPECIES + 1] = {};
  int32_t species[WORK_SPECIES + 1] = {};  // list position of each stoichiometry entry
  float values[WORK_VALUES + 1] = {};
};

struct Header {
  std::string phase = std::string(1, ' ');
  int32_t number = 0;
  // The number of records that follow the header in its entry; the search steps over an unwanted
  // entry by this count.
  int32_t nl = 0;
  std::string equation = std::string(32, ' ');
  float rate[5] = {};
};

// Reads the entries of one phase into the caller's tables. For a surface run the order of calls
// matters: read_solid_reference names the solid, clear empties the tables, add_solid_to_list gives
// the solid a place among the species, and read_reaction then looks its species up in that list.
// The tables, the list and its count are held by reference, so changes reach the caller at once,
// even when a later step fails.
class ChemidatReader {
 public:
  ChemidatReader(DatabaseFile& db, char phase, std::span<SpeciesName> spname, int32_t& count,
                 ReactionTables& t, DepositedSolid& solid)
      : db_(db), phase_(phase), spname_(spname), count_(count), t_(t), solid_(solid) {}

  bool read_solid_reference(int32_t first);
  void clear(int32_t n);
  void add_solid_to_list();
  bool read_reaction(int32_t i, int32_t number);

 private:
  bool surface() const { return phase_ == 'S'; }
  bool fail(std::string_view line) {
    db_.report(line);
    return false;
  }
  bool fail_unreadable() { return fail(db_.unreadable_line()); }
  // The next record of an entry; false (reported) at the end of the file.
  bool entry_record(std::string& record);
  bool decode(const std::string& record, std::string_view format, recio::InList items) {
    return db_.decode(record, format, items);
  }
  bool find_header(int32_t number, Header& h, bool& found);
  bool skip(int32_t records);
  int32_t species_position(const Name16& name) const;
  bool read_stoichiometry(int32_t i, WorkSpace& w, int32_t& ns);
  bool read_third_bodies(int32_t i);
  bool read_auxiliary_values(int32_t i, int32_t ns, WorkSpace& w);
  bool read_solid_record(int32_t i);

  DatabaseFile& db_;
  char phase_;
  std::span<SpeciesName> spname_;
  int32_t& count_;
  ReactionTables& t_;
  DepositedSolid& solid_;
  // Density, molecular weight and surface concentration, in that order, from the entry of the
  // first reaction; read_solid_record holds later entries to them.
  float reference_[3] = {UNSET_SOLID_VALUE, UNSET_SOLID_VALUE, UNSET_SOLID_VALUE};
};

bool ChemidatReader::entry_record(std::string& record) {
  switch (db_.next(record)) {
    case DatabaseFile::Next::Record: return true;
    // Within an entry the end of the file is an error, unlike in find_header, where it only means
    // that the reaction was not found.
    case DatabaseFile::Next::End: return fail(db_.end_line());
    default: return false;
  }
}

bool ChemidatReader::skip(int32_t records) {
  std::string record;
  for (int32_t r = 0; r < records; ++r) {
    if (!entry_record(record)) return false;
  }
  return true;
}

// Searches from the first record for the header of reaction `number` of this phase. `found` is
// false when the end mark (or the end of the file) comes first; the result is false on a record
// that cannot be read.
bool ChemidatReader::find_header(int32_t number, Header& h, bool& found) {
  found = false;
  // Each search starts from the top, so the run may ask for reactions in an order other than that
  // of the file.
  db_.rewind();
  std::string record;
  while (true) {
    const DatabaseFile::Next next = db_.next(record);
    if (next == DatabaseFile::Next::Error) return false;
    if (next == DatabaseFile::Next::End) return true;
    // Such records are passed over only between entries; inside an entry they are counted and read
    // like any other.
    if (!record.empty() && record[0] == '!') continue;
    if (record.size() > HEADER_WIDTH) record.resize(HEADER_WIDTH);
    // The mark stands in columns 2 to 7, so a record needs at least 7 characters to hold it.
    if (record.size() >= 7 && record.compare(1, 6, "ENDCDB") == 0) return true;
    if (!decode(record, "(1X,A1,I3,I2,1X,A32,4E10.3)",
                {h.phase, h.number, h.nl, h.equation, h.rate[1], h.rate[2], h.rate[3], h.rate[4]})) {
      return false;
    }
    // A negative count gives no way to find the next header.
    if (h.nl < 0) return fail_unreadable();
    // The first match wins if a number occurs twice in a phase. The file is left at the record
    // after the header, where the readers of the entry go on.
    if (h.number == number && h.phase[0] == phase_) {
      found = true;
      return true;
    }
    // The count must be exact: one too few and a data record would be decoded as a header.
    if (!skip(h.nl)) return false;
  }
}

bool ChemidatReader::read_solid_reference(int32_t first) {
  Header h;
  bool found = false;
  if (!find_header(first, h, found)) return false;
  if (!found) return fail(" FIRST REACTION NOT FOUND");
  if (h.nl < 1) return fail_unreadable();  // the entry has no record for the solid
  // The solid stands in the last record of the entry: with nl = 4, three records are skipped and
  // the fourth is read.
  if (!skip(h.nl - 1)) return false;
  std::string record, name(15, ' ');
  if (!entry_record(record)) return false;
  if (!decode(record, "(1X,A15,2X,3E10.3)", {name, reference_[0], reference_[1], reference_[2]})) {
    return false;
  }
  solid_.DEPNAM = name;
  return true;
}

// Must come before the reactions are read: DNU is summed up, NU is set only for species that a
// reaction names, and a NUB of 0 tells read_reaction that no solid record follows. Rows after n
// are left alone.
void ChemidatReader::clear(int32_t n) {
  for (int32_t i = 1; i <= n; ++i) {
    std::fill(std::begin(t_.RATE[i]), std::end(t_.RATE[i]), 0.0f);
    std::fill(std::begin(t_.APAR[i]), std::end(t_.APAR[i]), 0.0f);
    std::fill(std::begin(t_.TBEF[i]), std::end(t_.TBEF[i]), 0.0f);
    std::fill(std::begin(t_.NU[i]), std::end(t_.NU[i]), 0);
    if (surface()) {
      t_.NUB[i] = 0;
      t_.KREAC[i] = 0;
    } else {
      t_.DNU[i] = 0;
    }
  }
}

void ChemidatReader::add_solid_to_list() {
  // The list counts from 1, so a span of 31 names has room for at most 30.
  const int32_t room = std::min<int32_t>(MAXLST, static_cast<int32_t>(spname_.size()) - 1);
  for (int32_t k = 1; k <= count_; ++k) {
    if (spname_[k] == solid_.DEPNAM.view().substr(0, 15)) {
      // Already a species: its entry after the list still names it, for its data by name.
      if (count_ < room) spname_[count_ + 1] = solid_.DEPNAM.view();
      // KDEP is still 0 here; read_stoichiometry sets it when a reaction names the solid.
      return;
    }
  }
  // With a full list the solid is left out without a message. A reaction that names it then fails
  // in read_stoichiometry as a species not stored.
  if (count_ >= room) return;
  ++count_;
  spname_[count_] = solid_.DEPNAM.view();
  solid_.KDEP = count_;
  WRTX40(" DEPOSITED SPECIES ADDED TO SPECIES LIST");
  WRNI1("    KDEP", count_);
}

// Gives the first place where the name stands, or 0 for none, which the callers turn into a
// failure.
int32_t ChemidatReader::species_position(const Name16& name) const {
  for (int32_t k = 1; k <= count_; ++k) {
    if (text_equal(name.view(), spname_[k].view())) return k;
  }
  return 0;
}

// Reads all names and coefficients into the work space first, then finds each species in the list
// and fills the tables. The positions kept in w.species are needed again by read_auxiliary_values.
bool ChemidatReader::read_stoichiometry(int32_t i, WorkSpace& w, int32_t& ns) {
  std::string record;
  if (!entry_record(record)) return false;
  std::string nm[4];
  int32_t cf[4] = {};
  for (std::string& s : nm) s.assign(16, ' ');
  if (!decode(record, "(1X,I2,4(1X,A16,I3))",
              {ns, nm[0], cf[0], nm[1], cf[1], nm[2], cf[2], nm[3], cf[3]})) {
    return false;
  }
  // The count is checked before the loop uses it to subscript the work space.
  if (ns > WORK_SPECIES) {
    return fail(recio::format_text("(' NOT ENOUGH CHAR. OR INTEGER WORK-SPACE: NEED > ',I3)", {ns}));
  }
  if (ns < 0) return fail_unreadable();
  for (int32_t j = 1; j <= ns; ++j) {
    const int32_t g = (j - 1) % 4;
    // Four species fit in a record. With ns = 6, the first record serves j = 1 to 4, and j = 5
    // brings in the second, whose first two groups are used.
    if (j > 4 && g == 0) {
      for (std::string& s : nm) s.assign(16, ' ');
      if (!entry_record(record) ||
          !decode(record, "(3X,4(1X,A16,I3))",
                  {nm[0], cf[0], nm[1], cf[1], nm[2], cf[2], nm[3], cf[3]})) {
        return false;
      }
    }
    w.names[j] = nm[g];
    w.coefficients[j] = cf[g];
  }
  for (int32_t j = 1; j <= ns; ++j) {
    const int32_t k = species_position(w.names[j]);
    if (k == 0) return fail(" ERROR READING STOICH. CONST.S - SPECIES NOT STORED");
    w.species[j] = k;
    const int32_t c = w.coefficients[j];
    if (!surface()) {
      t_.NU[i][k] = c;
      // The net change in the gas reaction: coefficients -1, 1 and 1 give 1.
      t_.DNU[i] += c;
      continue;
    }
    // KDEP must be set before the test below, so that the first reaction to name the solid already
    // puts its coefficient in NUB and not in NU.
    if (w.names[j] == solid_.DEPNAM) solid_.KDEP = k;
    if (k == solid_.KDEP) {
      t_.NUB[i] = c;
    } else {
      t_.NU[i][k] = c;
      // With several reactants the last one listed is kept; the solid itself is not considered.
      if (c < 0) t_.KREAC[i] = k;
    }
  }
  return true;
}

// Reads the factors of the third bodies, three to a record. Its record must be read even when the
// count is 0, since the auxiliary values come after it.
bool ChemidatReader::read_third_bodies(int32_t i) {
  std::string record;
  if (!entry_record(record)) return false;
  int32_t nt = 0;
  std::string nm[3];
  float ef[3] = {};
  for (std::string& s : nm) s.assign(16, ' ');
  if (!decode(record, "(1X,I2,3(1X,A16,F5.2))", {nt, nm[0], ef[0], nm[1], ef[1], nm[2], ef[2]})) {
    return false;
  }
  if (nt > WORK_SPECIES) {
    return fail(recio::format_text("(' NOT ENOUGH CHAR. OR REAL WORK-SPACE: NEED > ',I3)", {nt}));
  }
  if (nt < 0) return fail_unreadable();
  Name16 names[WORK_SPECIES + 1];
  float efficiency[WORK_SPECIES + 1] = {};
  for (int32_t j = 1; j <= nt; ++j) {
    const int32_t g = (j - 1) % 3;
    if (j > 3 && g == 0) {
      // Entries 4-6 follow three blank columns, later ones start with their groups.
      const std::string_view format = j == 4 ? "(3X,3(1X,A16,F5.2))" : "(3(1X,A16,F5.2))";
      for (std::string& s : nm) s.assign(16, ' ');
      if (!entry_record(record) ||
          !decode(record, format, {nm[0], ef[0], nm[1], ef[1], nm[2], ef[2]})) {
        return false;
      }
    }
    names[j] = nm[g];
    efficiency[j] = ef[g];
  }
  // TBEF then stays 0 for the whole reaction, as clear left it.
  if (nt == 0) return true;
  // Once a third body is listed, species not named count with factor 1. With three species and 2.5
  // given for the second, the row becomes 1, 2.5, 1.
  for (int32_t k = 1; k <= count_; ++k) t_.TBEF[i][k] = 1.0f;
  for (int32_t j = 1; j <= nt; ++j) {
    const int32_t k = species_position(names[j]);
    if (k == 0) return fail(" ERROR READING 3RD BODY FAC.S - SPECIES NOT STORED");
    t_.TBEF[i][k] = efficiency[j];
  }
  return true;
}

bool ChemidatReader::read_auxiliary_values(int32_t i, int32_t ns, WorkSpace& w) {
  std::string record;
  if (!entry_record(record)) return false;
  int32_t type = 0, na = 0;
  float v[6] = {};
  if (!decode(record, "(1X,2I4,1P,6E10.3)", {type, na, v[0], v[1], v[2], v[3], v[4], v[5]})) {
    return false;
  }
  t_.ITYP[i] = type;
  // The hundreds of the type give the class, whatever the sign: 302 and -302 both give 3.
  if (surface()) t_.ICLASS[i] = std::abs(type) / 100;
  if (na > WORK_VALUES) {
    db_.report(" INSUFFICIENT SPACE FOR AUXILIARY PARAMETERS");
    return fail(recio::format_text("(' INCREASE THE FIRST DIMENSION OF APAR TO: ',I4)", {na}));
  }
  if (na < 0) return fail_unreadable();
  for (int32_t m = 1; m <= std::min(na, 6); ++m) w.values[m] = v[m - 1];
  // Six values fit in a record. With na = 8, one more record is read and only its first two values
  // are kept.
  for (int32_t first = 7; first <= na; first += 6) {
    std::fill(std::begin(v), std::end(v), 0.0f);
    if (!entry_record(record) ||
        !decode(record, "(10X,6E10.3)", {v[0], v[1], v[2], v[3], v[4], v[5]})) {
      return false;
    }
    for (int32_t m = first; m <= std::min(na, first + 5); ++m) w.values[m] = v[m - first];
  }
  // Surface laws 1 and 2 take three values per species of the reaction, in the species' slots.
  if (surface() && type > 0 && (type % 100 == 1 || type % 100 == 2)) {
    for (int32_t j = 1; j <= ns; ++j) {
      const int32_t k = w.species[j];
      if (3 * k > MAXAPR) {
        db_.report(" INSUFFICIENT SPACE FOR AUXILIARY PARAMETERS");
        return fail(recio::format_text("(' INCREASE THE FIRST DIMENSION OF APAR TO: ',I4)", {3 * k}));
      }
      // The file orders these values by place in the reaction, the table by place in the species
      // list. For the second species of a reaction, at list position 5, values 4 to 6 go to APAR
      // 13 to 15.
      for (int32_t m = 0; m < 3; ++m) t_.APAR[i][3 * k - 2 + m] = w.values[3 * j - 2 + m];
    }
  } else {
    for (int32_t m = 1; m <= na; ++m) t_.APAR[i][m] = w.values[m];
  }
  return true;
}

// Checks the solid of a depositing reaction against the one taken from the first reaction, and
// stores its properties only when name and values agree.
bool ChemidatReader::read_solid_record(int32_t i) {
  std::string record, name(16, ' ');
  float v[3] = {};
  if (!entry_record(record) ||
      !decode(record, "(1X,A16,1P,3E10.3)", {name, v[0], v[1], v[2]})) {
    return false;
  }
  if (!(solid_.DEPNAM == name)) {
    db_.report(" DEPOSITED SPECIES IN DATA-BASE DOES NOT MATCH");
    return fail(recio::format_text("(' THAT REQUIRED: DATABASE = ',A16,' REQUIRED = ',A16)",
                                   {name, solid_.DEPNAM.view()}));
  }
  // The comparison is exact, with no tolerance: the entries must give numbers that decode to the
  // same values.
  if (v[0] != reference_[0] || v[1] != reference_[1] || v[2] != reference_[2]) {
    db_.report(recio::format_text(
        "(' INCONSISTENT PROPERTIES FOR THE DEPOSITED ','SPECIES: ',A16,' FOR REACTION NO. ',I3)",
        {name, i}));
    db_.report(recio::format_text("(' DENSITIES        : ',1P,7E10.3)", {reference_[0], v[0]}));
    db_.report(recio::format_text("(' MOLECULAR WEIGHTS: ',1P,7E10.3)", {reference_[1], v[1]}));
    return fail(recio::format_text("(' SURFACE CONCENTR.: ',1P,7E10.3)", {reference_[2], v[2]}));
  }
  solid_.DEPDEN = v[0];
  solid_.DEPMW = v[1];
  solid_.SDEN = v[2];
  return true;
}

bool ChemidatReader::read_reaction(int32_t i, int32_t number) {
  Header h;
  bool found = false;
  if (!find_header(number, h, found)) return false;
  if (!found) return fail(" ERROR READING REACTION - REACTION NOT FOUND");
  t_.EQN[i] = h.equation;
  for (int32_t m = 1; m <= 4; ++m) t_.RATE[i][m] = h.rate[m];
  WorkSpace w;
  int32_t ns = 0;
  // The three readers must run in this order, each taking up the file where the one before left
  // it.
  if (!read_stoichiometry(i, w, ns) || !read_third_bodies(i) ||
      !read_auxiliary_values(i, ns, w)) {
    return false;
  }
  // A solid record is expected only where the reaction changes the amount of the solid; NUB was
  // set just above by read_stoichiometry.
  if (surface() && t_.NUB[i] != 0) return read_solid_record(i);
  return true;
}

}  // namespace

// Stops at the first reaction that fails, leaving the earlier ones in the tables. The error flag
// is set but not cleared here, so the caller must give it a starting value.
void GETCDB(std::string_view phase, int32_t message_unit, int32_t db_unit, std::string_view file,
            std::span<SpeciesName> spname, int32_t& count, int32_t n,
            std::span<const int32_t> numbers, ReactionTables& tables, DepositedSolid& solid,
            bool& error) {
  require_table_room("GETCDB", count, spname.size());
  DatabaseFile db(db_unit, file);
  db.report_to(message_unit);
  if (!db.open_or_stop()) return;
  const char letter = phase.empty() ? ' ' : phase[0];
  // The numbers count from 1, so with n = 12 and a span of 11 at most 10 reactions are read; a
  // negative n reads none.
  const int32_t wanted = std::clamp<int32_t>(
      n, 0, std::min<int32_t>(MAXREA, static_cast<int32_t>(numbers.size()) - 1));
  ChemidatReader reader(db, letter, spname, count, tables, solid);
  if (letter == 'S') {
    // Cleared first, since it is also the sign in read_stoichiometry that the solid has no
    // position yet.
    solid.KDEP = 0;
    solid.DUFAC = DEPOSITION_UNIT_FACTOR;
    if (wanted >= 1 && !reader.read_solid_reference(numbers[1])) {
      error = true;
      return;
    }
  }
  reader.clear(wanted);
  // Must precede the loop, as the reactions look the solid up by name in the list.
  if (letter == 'S' && wanted >= 1) reader.add_solid_to_list();
  for (int32_t i = 1; i <= wanted; ++i) {
    if (!reader.read_reaction(i, numbers[i])) {
      error = true;
      return;
    }
  }
}

}  // namespace braxo::cvd
