// The settings echo's frame (group selection) and the list writers that the group writers share:
// per-variable values, switch lines, grid fractions, X-cyclic slabs, patch listings, quoted
// texts and the close-up of a text.
#include <algorithm>
#include <cmath>
#include <string>

#include "rundata/blocks.hpp"
#include "rundata/echo/echo_writer.hpp"
#include "rundata/echo/settings_echo.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/object_tables.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

// Static working storage of the echo: the group switches of the last selection, and the name
// and value lists of the per-variable writers.
std::array<int32_t, ECHO_GROUPS> group_switch{};
// Work lists refilled by select_variables() for each per-variable list. Entries count from 1, and
// only those up to the returned count are valid; later ones are left over from earlier calls.
Text4 listed_name[MAX_NPHI + 1];
int32_t listed_index[MAX_NPHI + 1];
const PerRun per_run{group_switch, listed_name, listed_index};

// Switch words are products of these primes, one prime per switch in this order: 30 = 2*3*5 has
// switches 1, 2 and 3 on.
constexpr int32_t PRIMES[6] = {2, 3, 5, 7, 11, 13};
// The most characters PACKWD works on; anything further along in the text is left as it was.
constexpr int32_t CLOSE_UP_ROOM = 216;

// A prime of 0 gives false rather than a division by zero. A word of 0 is divisible by every other
// prime and so reads as all switches on.
bool divisible(int32_t word, int32_t prime) { return prime != 0 && word % prime == 0; }

// Variables i1..i2 (within 1..NPHI) of the value lists: ISLN divisible by p1 and, unless p2 is
// 1, ITERMS divisible by p2. Their numbers go to listed_index, their names to listed_name.
int32_t select_variables(int32_t i1, int32_t i2, int32_t p1, int32_t p2) {
  // The bounds are cut to 1..min(NPHI, MAX_NPHI), which keeps the count within the work lists and
  // every index within ISLN and ITERMS. An inverted range gives 0.
  int32_t count = 0;
  const int32_t first = std::max(i1, 1);
  const int32_t last = std::min({i2, NPHI, MAX_NPHI});
  for (int32_t i = first; i <= last; ++i) {
    if (!divisible(ISLN[i], p1)) continue;
    if (p2 != 1 && !divisible(ITERMS[i], p2)) continue;
    ++count;
    listed_name[count] = NAME[i];
    listed_index[count] = i;
  }
  return count;
}

// Two entries a line, an odd last one alone; `value_edit` is the edit of one value and
// `value_of` gives the value of a variable as an item (texts are kept in `kept` meanwhile).
template <class ValueOf>
void write_value_lines(std::string_view label, int32_t count, std::string_view value_edit,
                       ValueOf value_of) {
  const FixedText<6> l(label);
  const std::string single = "(1X,A6,'(',A4,') = '," + std::string(value_edit) + ")";
  const std::string pair = "(1X,A6,'(',A4,') = '," + std::string(value_edit) + ",' ;',A6,'(',A4,"
                           "') = '," + std::string(value_edit) + ")";
  // A pair line needs two value texts at the same time, so each of its halves has a slot of its
  // own.
  std::string kept[2];
  // k reaches count exactly only when count is odd: a count of 5 writes 1-2 and 3-4 as pairs and 5
  // alone. A count of 0 writes nothing.
  for (int32_t k = 1; k <= count; k += 2) {
    if (k == count) {
      echo::line(single, {l.view(), listed_name[k].view(), value_of(listed_index[k], kept[0])});
    } else {
      echo::line(pair, {l.view(), listed_name[k].view(), value_of(listed_index[k], kept[0]),
                        l.view(), listed_name[k + 1].view(),
                        value_of(listed_index[k + 1], kept[1])});
    }
  }
}

// Reads a caller's list by variable number, giving zero or false for an index outside it, so a
// list shorter than NPHI cannot cause a read past its end.
template <class T>
T entry(std::span<const T> values, int32_t i) {
  return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)]
                                                                : T{};
}

}  // namespace

// ---- Group selection ----------------------------------------------------------------------------

void ECHSEL(const std::array<int32_t, ECHO_GROUPS>& switches) {
  // Stored before any group is written, so echo_group_switches() returns this selection from here
  // on. Only the exact value 1 switches a group on.
  group_switch = switches;
  for (int32_t g = 1; g <= ECHO_GROUPS - 1; ++g) {
    if (group_switch[static_cast<std::size_t>(g - 1)] == 1) ECHOGR(g);
  }
  // The last group needs DEBUG as well as its switch. ECHOG2 repeats the DEBUG test, which covers
  // callers that go straight to ECHOGR.
  if (DEBUG && group_switch[ECHO_GROUPS - 1] == 1) ECHOGR(ECHO_GROUPS);
}

// Hands out a copy, so a caller can alter its switches without disturbing the stored selection.
std::array<int32_t, ECHO_GROUPS> echo_group_switches() { return group_switch; }

void ECHOGR(int32_t group) {
  // Groups 13 to 25 are renumbered from 1 for ECHOG2; group 19, for instance, arrives there as 7.
  // Numbers outside 1..25 are passed on too, and the two writers return without output for them.
  if (group > 12) {
    ECHOG2(group - 12);
  } else {
    ECHOG1(group);
  }
}

// ---- Quoted text, switch flags, close-up --------------------------------------------------------

void ECHTXT(std::string_view name, std::string_view text) {
  // The name is brought to eight columns and trailing blanks of the text are dropped, so the
  // closing quote follows the last visible character.
  echo::line("(1X,A8,'=''',A,'''')", {FixedText<8>(name).view(), trim_right(text)});
}

// Overwrites all six flags with 1 or 0. For example, 42 = 2*3*7 gives 1,1,0,1,0,0, and a word of 0
// gives six ones.
void PRMFLG(std::array<int32_t, 6>& flags, int32_t word) {
  for (std::size_t k = 0; k < flags.size(); ++k) flags[k] = divisible(word, PRIMES[k]) ? 1 : 0;
}

void PACKWD(std::span<char> text, int32_t n, int32_t& l) {
  // Leaves `l` untouched, so a caller that may pass 0 has to initialise it beforehand.
  if (n == 0) return;
  // The smallest of the requested length, the span and the fixed room is used; a negative n counts
  // as 0, since converting it to an unsigned size would give a huge length.
  const std::size_t count =
      std::min({static_cast<std::size_t>(std::max(n, 0)), text.size(),
                static_cast<std::size_t>(CLOSE_UP_ROOM)});
  const std::string_view source(text.data(), count);
  int32_t kept = 0;
  // The squeeze reads each character before it can be overwritten, so it works in place.
  SQZTXT(source, static_cast<int32_t>(count), text.first(count), kept);
  // Blanks the tail that the squeeze has vacated, so that no old characters remain behind the kept
  // text.
  std::fill(text.begin() + kept, text.begin() + static_cast<std::ptrdiff_t>(count), ' ');
  l = kept;
}

// ---- Per-variable lists ---------------------------------------------------------------------------

void ECHRVL(std::string_view label, std::span<const float> values, int32_t i1, int32_t i2,
            int32_t p1, int32_t p2) {
  // Fills the shared name and index lists that write_value_lines() reads, so the two calls must
  // stay in this order with no other selection between them.
  const int32_t count = select_variables(i1, i2, p1, p2);
  write_value_lines(label, count, "A13",
                    [&](int32_t i, std::string& text) {
                      // The number is turned into text first, which is why the edit is A13 and not
                      // a numeric one. The text lives in the slot supplied by write_value_lines().
                      text = CVTX13(entry(values, i));
                      return recio::OutItem(text);
                    });
}

void ECHIVL(std::string_view label, std::span<const int32_t> values, int32_t i1, int32_t i2,
            int32_t p1, int32_t p2) {
  const int32_t count = select_variables(i1, i2, p1, p2);
  write_value_lines(label, count, "I8",
                    [&](int32_t i, std::string&) { return recio::OutItem(entry(values, i)); });
}

void ECHLVL(std::string_view label, std::span<const Logical> values, int32_t i1, int32_t i2,
            int32_t p1, int32_t p2) {
  const int32_t count = select_variables(i1, i2, p1, p2);
  write_value_lines(label, count, "L1",
                    [&](int32_t i, std::string&) {
                      // The cast to bool makes the item a logical one, as the L1 edit expects.
                      return recio::OutItem(static_cast<bool>(entry(values, i)));
                    });
}

// `kind` picks the label and `p` the prime that ISLN must contain for a variable to be listed; the
// six flags come from `words`. For SOLUTN the words are ISLN itself, so one array both selects the
// lines and fills them.
void ECHSWL(int32_t kind, std::span<const int32_t> words, int32_t n, int32_t p) {
  static constexpr std::string_view labels[4] = {"", "SOLUTN(", "TERMS (", "OUTPUT("};
  if (kind < 1 || kind > 3) return;
  const int32_t last = std::min(n, MAX_NPHI);
  for (int32_t i = 1; i <= last; ++i) {
    // Variable 9 is listed under SOLUTN only if ISLN has the factor 3. With ISLN = 2 it has no
    // SOLUTN line, though any other variable would have one.
    const int32_t prime = kind == 1 && i == 9 ? 3 : p;
    if (!divisible(ISLN[i], prime)) continue;
    std::array<int32_t, 6> flags{};
    PRMFLG(flags, entry(words, i));
    auto yn = [&](std::size_t k) { return flags[k] == 1 ? "Y" : "N"; };
    echo::line("(1X,A7,A4,6(',',A1),')')",
               {labels[kind], NAME[i].view(), yn(0), yn(1), yn(2), yn(3), yn(4), yn(5)});
  }
}

// ---- Grid fractions -------------------------------------------------------------------------------

void ECHFRC(int32_t n, std::string_view label, int32_t l0) {
  // l0 is an offset into F, and the whole list must lie inside the work array before any of it is
  // read.
  if (n <= 0 || !words_in_work_array(l0, n)) return;
  // Shifted so that f[1] is the first fraction, matching the printed indices.
  const float* f = &F[static_cast<int64_t>(l0)];
  if (f[1] < 0.0f) echo::text("  Method of pairs used for grid setting.");
  // Counts the fractions before the first zero, which ends the list early; unused trailing places
  // are therefore not printed.
  int32_t k = 0;
  while (k < n && f[k + 1] != 0.0f) ++k;
  // Number of digits in n, used as the width of the index. The added 0.4 keeps an exact power of
  // ten from rounding down to one digit too few: 10 gives log10(10.4) = 1.02 and so 2 digits,
  // while 9 gives 0.97 and so 1.
  const int32_t digits =
      static_cast<int32_t>(std::log10(static_cast<float>(n) + 0.4f)) + 1;
  const std::string index_edit = "I" + std::to_string(digits);
  const std::string pair = "(1X,A6,'('," + index_edit + ",') = ',1PE13.6,' ;',A6,'('," +
                           index_edit + ",') = ',1PE13.6)";
  const FixedText<6> l(label);
  // Stops at the last full pair: k = 5 prints 1-2 and 3-4 here and leaves 5 to the single line
  // below.
  for (int32_t i = 1; i < k - k % 2; i += 2) {
    echo::line(pair, {l.view(), i, f[i], l.view(), i + 1, f[i + 1]});
  }
  if (k % 2 == 1) echo::line("(1X,A6,'(',I3,') = ',1PE13.6)", {l.view(), k, f[k]});
}

// ---- X-cyclic slabs -------------------------------------------------------------------------------

void ECHXCY(int32_t nz) { ECHCYC(nz, "XCYIZ", KZXCY); }

// A zero pointer means that no list exists and nothing is printed, not even the heading. The
// heading comes before the range check, so a list outside F still leaves it in the output.
void ECHCYC(int32_t n, std::string_view name, int32_t pointer) {
  if (pointer == 0) return;
  echo::text("   * X-cyclic boundaries switched");
  if (!words_in_work_array(pointer, n)) return;
  const FixedText<5> item(name);
  // Slab numbers are collected until a line of three is full.
  int32_t held[3];
  int32_t count = 0;
  auto flush = [&] {
    if (count == 0) return;
    std::vector<recio::OutItem> items;
    for (int32_t k = 0; k < count; ++k) {
      items.emplace_back(item.view());
      items.emplace_back(held[k]);
    }
    // The colon ends the format once the items run out, so no separator trails the last entry: two
    // slabs give "XCYIZ(  2, T ) ; XCYIZ(  3, T )".
    echo::record(recio::format_text("(1X,3(A5,'(',I3,', T )',:,' ; '))", items));
    count = 0;
  };
  for (int32_t iz = 1; iz <= n; ++iz) {
    // A slab counts as cyclic only when its word is exactly 1; slab iz sits at pointer + iz.
    if (F[static_cast<int64_t>(pointer) + iz] != 1.0f) continue;
    held[count++] = iz;
    if (count == 3) flush();
  }
  // Writes the remaining one or two slabs; after an exact multiple of three the count is 0 and
  // flush() does nothing.
  flush();
}

// ---- Patch listing --------------------------------------------------------------------------------

void ECHPAT(int32_t group) {
  static constexpr std::string_view NO_PATCHES = "  No PATCHes yet used for this Group";
  if (NUMPAT <= 0) {
    echo::text(NO_PATCHES);
    return;
  }
  const std::string_view setting = group == 11 ? "INIT(" : group == 13 ? "COVAL(" : "PLOT(";
  bool any_listed = false;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    int32_t w1 = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    float t = 0.0f;
    GETPAT(ip, w1, t, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    // The patch type decides the group: 26 to 29 for initial values, up to 23 for sources, 24 and
    // 25 for plots. Any other group number matches no type.
    const bool by_type = (group == 11 && t >= 26.0f && t <= 29.0f) ||
                         (group == 13 && t <= 23.0f) ||
                         (group == 23 && (t == 24.0f || t == 25.0f));
    // In group 11, a first time step of 0 together with a type outside 26-29 marks a porosity
    // patch, whose fields are used differently: `t` holds the porosity value and `itl` the type
    // code.
    const bool porosity = group == 11 && !by_type && itf == 0;
    // An ordinary patch must also have a nonzero itf; with 0 there it is skipped.
    if (!(by_type && itf != 0) && !porosity) continue;
    any_listed = true;
    // Patches beyond the name table get a default text instead of a read past its end.
    const Text8 name = ip <= MAX_NPNAM ? NAMPAT[ip] : Text8();
    WRBLNK();
    const FixedText<14> parent(parent_object_name(ip).view());
    if (parent != "NOTSET") {
      echo::line("(1X,A,A14)", {"  Parent VR object for this patch is: ", parent.view()});
    }
    if (porosity) {
      echo::line("(1X,'CONPOR(',A8,',',1PE13.6,',',A6,6(',',I4),')')",
                 {name.view(), t, patch_type_name(itl).view(), ixf, ixl, iyf, iyl, izf, izl});
    } else {
      echo::line("(1X,'PATCH(',A8,',',A6,8(',',I4),')')",
                 {name.view(), patch_type_name(static_cast<int32_t>(t)).view(), ixf, ixl, iyf,
                  iyl, izf, izl, itf, itl});
    }
    const int32_t last = std::min(NPHI, MAX_NPHI);
    for (int32_t i = 1; i <= last; ++i) {
      if (!divisible(ISLN[i], 2)) continue;
      // In a two-phase run, variable 1 gets no COVAL line in group 13.
      if (group == 13 && i == 1 && !ONEPHS) continue;
      float coef = 0.0f, val = 0.0f;
      GETCOV(ip, i, coef, val);
      // NO_COVAL marks a variable with no setting for this patch, so only the variables that were
      // given values produce a line.
      if (coef == NO_COVAL) continue;
      echo::line("(1X,A,A8,',',A4,',',A13,',',A13,')')",
                 {setting, name.view(), NAME[i].view(), CVTX13(coef), CVTX13(val)});
    }
  }
  // A patch table that holds only patches of other groups gives the same message as an empty one.
  if (!any_listed) echo::text(NO_PATCHES);
}

// ---- Gathered lines ---------------------------------------------------------------------------------

namespace echo {

namespace {
// The names of the set settings: the first plain, the later ones with ";".
template <class T, class IsSet>
int32_t gather(std::initializer_list<Named<T>> settings, IsSet is_set, std::string (&names)[3],
               T (&values)[3]) {
  int32_t count = 0;
  for (const Named<T>& s : settings) {
    // At most three settings fit on a line; any further set ones are passed over without notice.
    if (!is_set(s.value) || count == 3) continue;
    // The separator depends on the position among the settings actually written, not in the list
    // given: if the first is unset, the second takes the plain form.
    names[count] = count == 0 ? name8(s.name) : next8(s.name);
    values[count] = s.value;
    ++count;
  }
  return count;
}
}  // namespace

// The number of settings gathered picks the writer with that many name-value pairs. Entries of v
// beyond it are uninitialised, and no case reads them.
void gathered_logical(std::initializer_list<Named<bool>> settings) {
  std::string n[3];
  bool v[3];
  switch (gather(settings, [](bool x) { return x; }, n, v)) {
    case 1: WRNL1(n[0], v[0]); break;
    case 2: WRNL2(n[0], v[0], n[1], v[1]); break;
    case 3: WRNL3(n[0], v[0], n[1], v[1], n[2], v[2]); break;
    default: break;
  }
}

// Same scheme as for logicals, with nonzero as the test, so a negative value is echoed too.
void gathered_integer(std::initializer_list<Named<int32_t>> settings) {
  std::string n[3];
  int32_t v[3];
  switch (gather(settings, [](int32_t x) { return x != 0; }, n, v)) {
    case 1: WRNI1(n[0], v[0]); break;
    case 2: WRNI2(n[0], v[0], n[1], v[1]); break;
    case 3: WRNI3(n[0], v[0], n[1], v[1], n[2], v[2]); break;
    default: break;
  }
}

// The test is an exact comparison with zero, so even a tiny value is shown, while -0.0 counts as
// unset.
void gathered_real(std::initializer_list<Named<float>> settings) {
  std::string n[3];
  float v[3];
  switch (gather(settings, [](float x) { return x != 0.0f; }, n, v)) {
    case 1: WRNR1(n[0], v[0]); break;
    case 2: WRNR2(n[0], v[0], n[1], v[1]); break;
    case 3: WRNR3(n[0], v[0], n[1], v[1], n[2], v[2]); break;
    default: break;
  }
}

}  // namespace echo

}  // namespace braxo
