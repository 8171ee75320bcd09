// The species of the mechanism on the run's variables: the map and its checks, the output maps of
// production rates ("+" names) and rates of progress ("&" names), and the species table of the
// set-up report.
#include <cmath>
#include <string>

#include "control/run_state.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo::kinetics_parts {
namespace {

using namespace kinetics_interface_words;
// The species map is checked first and the solution flags of its variables are adjusted; a second
// pass reads the variable names to find where rates are to be stored. Both report a failure, call
// stop() and return false, so the caller can tell that the set-up is incomplete. The species table
// is more than a print: it gives species variables their mechanism names, and since the output map
// matches its prefixes against those same names, the order of the two calls decides which names a
// prefix has to match.
KineticsInterfaceState& S = kinetics_interface;

constexpr int32_t FIRST_OUTPUT_VARIABLE = 16;
// ISLN holds a product of primes, one for each property: a remainder of zero means the property is
// set, multiplying sets it and dividing clears it.
constexpr int32_t SOLVED = 3, WHOLE_FIELD = 5, POINT_BY_POINT = 7;

std::string species_name(int32_t k) {
  const std::string& s = CCKMC[S.buffers.species_names + k - 1];
  const size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// A flag of 30 (2 x 3 x 5) becomes 210 and then 42. The tests make a repeated call harmless: 42
// stays 42.
void make_point_by_point(int32_t v) {
  if (ISLN[v] % POINT_BY_POINT != 0) ISLN[v] *= POINT_BY_POINT;
  if (ISLN[v] % WHOLE_FIELD == 0) ISLN[v] /= WHOLE_FIELD;
}

// Marks entry `at` of a map (first entry `first`) as used: the unused mark goes first.
void set_map_entry(int32_t first, int32_t at, int32_t value) {
  // The mark sits in the first entry, so it has to go even when another entry is filled; otherwise
  // a map in use would still read as unused.
  if (ICKMC[first] == static_cast<int32_t>(std::lround(TLPX))) ICKMC[first] = 0;
  ICKMC[at] = value;
}

}  // namespace

bool map_species_to_variables() {
  if (!S.species_on_variables()) return true;
  const int32_t last = S.species_variable(S.KK);
  // Comparing with the last species alone is enough only while the species' variable indices rise
  // with k.
  if (S.temperature > 0 && S.temperature <= last) {
    to_both(" GXCHKI - TEM1 index must be > species");
    to_both("   indices; please reorder the variables");
    stop();
    return false;
  }
  // Species beyond the run's variables would be written into stores that are not theirs.
  bool stored = last <= NPHI && last <= MAX_NPHI;
  // The loop is not entered when the range test has failed, so LSTORD is not asked about variables
  // beyond the tables.
  for (int32_t k = 1; stored && k <= S.KK; ++k) stored = LSTORD(S.species_variable(k));
  if (!stored) {
    to_both(" GXCHKI - too few variables for species");
    to_both("   increase the no. of variables");
    stop();
    return false;
  }
  // The last species is derived from the others, so it loses its solved factor (30 becomes 10).
  if (ISLN[last] % SOLVED == 0) ISLN[last] /= SOLVED;
  const int64_t entry = int64_t{L0ISL} + last;
  // Only a positive entry is turned, so a second call does not make it positive again.
  if (F[entry] > 0.0f) F[entry] = -F[entry];
  if (S.ICHSRC == 1) {
    for (int32_t k = 1; k <= S.KK; ++k) make_point_by_point(S.species_variable(k));
    if (S.energy_solved) make_point_by_point(S.temperature);
  }
  return true;
}

bool map_outputs() {
  const BufferLayout& b = S.buffers;
  const int32_t unused = static_cast<int32_t>(std::lround(TLPX));
  for (int32_t j = 0; j < 2 * S.KK; ++j) ICKMC[b.rate_map + j] = 0;
  for (int32_t j = 0; j < 2 * S.II; ++j) ICKMC[b.progress_map + j] = 0;
  // With no output variable found, the mark stays in the first entry and tells an unused map from
  // one in use.
  if (S.KK > 0) ICKMC[b.rate_map] = unused;
  if (S.II > 0) ICKMC[b.progress_map] = unused;
  if (!S.species_on_variables()) return true;
  for (int32_t n = FIRST_OUTPUT_VARIABLE; n <= NPHI && n <= MAX_NPHI; ++n) {
    const std::string_view name = NAME[n].view();
    const size_t plus = name.find('+');
    // The prefix must have one to three characters; a name without the sign gives npos and fails
    // the upper bound.
    if (plus >= 1 && plus <= 3) {
      const std::string_view prefix = name.substr(0, plus);
      int32_t species = 0;
      for (int32_t k = 1; k <= S.KK && species == 0; ++k)
        if (NAME[S.species_variable(k)].trimmed() == prefix) species = k;
      // A "+" name that matches no species stops the run, whereas an "&" name with a prefix that
      // is not a number is passed over below.
      if (species == 0) {
        to_both(" GXCHKI - Failed to get WDT var. name");
        stop();
        return false;
      }
      // If two variables name the same species, the later one takes the entry.
      set_map_entry(b.rate_map, b.rate_map + species - 1, n);
      continue;
    }
    const size_t amp = name.find('&');
    if (amp < 1 || amp > 3) continue;
    int32_t reaction = 0;
    bool digits = true;
    for (size_t c = 0; c < amp; ++c) {
      // Builds the number digit by digit: "12&" gives 1, then 12. Three characters at most limit
      // it to 999, so it cannot overflow.
      if (name[c] < '0' || name[c] > '9') digits = false;
      else reaction = 10 * reaction + (name[c] - '0');
    }
    if (!digits) continue;
    if (reaction < 1 || reaction > S.II) {
      to_both(" GXCHKI - Failed to get ROR var. name");
      stop();
      return false;
    }
    set_map_entry(b.progress_map, b.progress_map + reaction - 1, n);
  }
  return true;
}

void print_species_table() {
  const bool on_variables = S.species_on_variables();
  if (!NULLPR) {
    WRBLNK();
    WRTX40(" The chemical species treated are:");
    WRTX80(std::string("  No.   Name  ") + "                   Mol.Wt.  (Status)");
  }
  for (int32_t k = 1; k <= S.KK; ++k) {
    const std::string name = species_name(k);
    const int32_t v = on_variables ? S.species_variable(k) : 0;
    std::string variable(6, ' ');
    if (on_variables) {
      // Short names are written to NAME even when printing is off, which is why the NULLPR test
      // comes later. A longer name leaves the variable's own name in place and shows it in
      // brackets.
      if (name.size() <= 4) {
        NAME[v] = name;
      } else {
        variable = "(" + std::string(NAME[v].view()) + ")";
      }
    } else if (name.size() > 4) {
      // Without variables, species with names longer than four characters are left out of the
      // table.
      continue;
    }
    if (NULLPR) continue;
    const char* status = !on_variables ? "(Virtual)" : LSOLVD(v) ? "(Solved) " : "(Derived)";
    std::string padded = name;
    padded.resize(CHARACTER_WORD, ' ');
    print_formatted("(1X,I3,2X,A16,A6,1X,F6.2,2X,A9)",
                    {k, padded, variable, static_cast<float>(WT(k)), std::string_view(status)});
  }
  if (NULLPR) return;
  WRBLNK();
  WRNR1(" PRESS0 ", PRESS0);
  WRBLNK();
  if (S.settings.CONTEM) {
    WRTX40(" CONTEM=T  constant temperature option");
    WRBLNK();
  }
  WRNR1(" TEMP0  ", TEMP0);
  WRBLNK();
  if (!S.settings.SIUNIT) WRTX40(" CGS units: cm, g, erg, mol, dynes, s, K");
  WRSTAR();
  WRBLNK();
}

}  // namespace braxo::kinetics_parts
