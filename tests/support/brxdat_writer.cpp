// Case kit: the BRXDAT writer. Its record order and conditions are the reader's, record for
// record, so that a file written here is read back word for word.
#include "support/brxdat_writer.hpp"

#include <algorithm>
#include <fstream>
#include <type_traits>

#include "platform/recio/recio.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/storage_layout.hpp"

namespace braxo::testing_support {
namespace {

// The file's own line formats, shared with the reader.
using namespace brxdat_format;

// A named-data line is stored padded to this length, whatever its text.
constexpr int kNamedDataLength = 80;
// Set, item, type letter and value take 10 + 15 + 1 + 40 = 66 columns. Used as a zero-based
// position it points at column 67, the first one that must be blank.
constexpr std::size_t kNamedDataLastColumn = 66;

// Failures end in an exception, and [[noreturn]] lets functions with a result, such as convert and
// patch_type_code, finish on a call of it without a return statement.
[[noreturn]] void fail(const std::string& message) { throw KitError("BRXDAT writer: " + message); }

// Position of a named word in its block, from the one name table.
int index_of(std::string_view name) {
  // Gives the index alone, without the block it belongs to, so the caller must already know the
  // block: b.IDAT[index_of(name)] is right only for an IDAT name. An unknown name throws rather
  // than giving index 0.
  const NamedWord* w = find_named_word(name);
  if (w == nullptr) fail("no setting named \"" + std::string(name) + "\"");
  return w->index;
}

// A run's LDAT and IDAT words by name.
struct RunWords {
  // A reference, not a copy: compose builds its RunWords before it derives the counts, and reads
  // made later see the words as they then stand. The blocks must outlive this view.
  const RunBlocks& blocks;
  bool logical(std::string_view name) const { return blocks.LDAT[index_of(name)]; }
  int32_t integer(std::string_view name) const { return blocks.IDAT[index_of(name)]; }
};

// The run is steady as the reader takes it: STEADY, or a problem class that makes it so.
bool steady_as_read(const RunWords& words) {
  // Both the default number of time fractions in compose and the writing of the T record in
  // records depend on this one test. If they decided differently, the count in IDAT and the
  // records that follow would disagree.
  return words.logical("STEADY") || class_makes_steady(words.integer("IOPTN"));
}

using Value = std::variant<bool, int, double, std::string_view>;

// The cases follow the order of the alternatives in Value (bool, int, double, text). Reordering
// the variant means reordering them here, or the failure messages name the wrong kind.
std::string kind_of(const Value& v) {
  switch (v.index()) {
    case 0:
      return "a logical";
    case 1:
      return "an integer";
    case 2:
      return "a real";
    default:
      return "a text";
  }
}

// The value for a word of type T, or a failure naming the word and what it takes.
template <class T>
T convert(const Value& v, const std::string& what) {
  // The type of the word decides what is accepted, and a value is not bent to fit: 1 is refused
  // for a logical word, and 2.0 for an integer word such as NX.
  if constexpr (std::is_same_v<T, Logical>) {
    if (const bool* b = std::get_if<bool>(&v)) return Logical(*b);
    fail(what + " is a logical word: give true or false, not " + kind_of(v));
  } else if constexpr (std::is_same_v<T, int32_t>) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    fail(what + " is an integer word: give an integer, not " + kind_of(v));
  } else if constexpr (std::is_same_v<T, float>) {
    // A real word is the one kind that takes two kinds of value, so 1 and 1.0 both work. A double
    // is narrowed to float here, before any rounding by the file's text format.
    if (const double* d = std::get_if<double>(&v)) return static_cast<float>(*d);
    if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    fail(what + " is a real word: give a number, not " + kind_of(v));
  } else if constexpr (std::is_same_v<T, bool>) {
    if (const bool* b = std::get_if<bool>(&v)) return *b;
    fail(what + " is a logical: give true or false, not " + kind_of(v));
  } else {
    const std::string_view* s = std::get_if<std::string_view>(&v);
    if (s == nullptr) fail(what + " is a name word: give a text, not " + kind_of(v));
    // A text that is too long fails instead of being cut, since a shortened name could match
    // another one without notice.
    if (s->size() > T::size())
      fail(what + " holds " + std::to_string(T::size()) + " characters; \"" + std::string(*s) +
           "\" is longer");
    return T(*s);
  }
}

// The word's type as messages give it; read_word uses it to report both the type found and the
// type asked for.
template <class T>
constexpr std::string_view kind_name() {
  if constexpr (std::is_same_v<T, Logical>)
    return "logical";
  else if constexpr (std::is_same_v<T, int32_t>)
    return "integer";
  else if constexpr (std::is_same_v<T, float>)
    return "real";
  else
    return "name";
}

// Calls fn(words, set_flags) for the block of that name (set_flags is nullptr for the blocks
// that are written whole); false when the file carries no such block.
template <class Blocks, class Fn>
bool visit_block(Blocks& b, std::string_view block, Fn&& fn) {
  // The name is compared at run time, but fn is compiled for the word type of each block listed
  // here. A callback must therefore compile for logical, integer, real and name words alike, which
  // is why those below branch with if constexpr. The second argument separates the sparse blocks,
  // which carry a presence flag per entry, from the blocks written whole.
  if (block == "LDAT") return fn(b.LDAT, nullptr), true;
  if (block == "IDAT") return fn(b.IDAT, nullptr), true;
  if (block == "NHDAT") return fn(b.NHDAT, nullptr), true;
  if (block == "RDAT") return fn(b.RDAT, nullptr), true;
  if (block == "LDEB") return fn(b.LDEB, nullptr), true;
  if (block == "IDEB") return fn(b.IDEB, nullptr), true;
  if (block == "NHDEB") return fn(b.NHDEB, nullptr), true;
  if (block == "RDEB") return fn(b.RDEB, nullptr), true;
  if (block == "LSG") return fn(b.LSG, &b.LSG_set), true;
  if (block == "ISG") return fn(b.ISG, &b.ISG_set), true;
  if (block == "RSG") return fn(b.RSG, &b.RSG_set), true;
  if (block == "CSG") return fn(b.CSG, &b.CSG_set), true;
  if (block == "LG") return fn(b.LG, &b.LG_set), true;
  if (block == "IG") return fn(b.IG, &b.IG_set), true;
  if (block == "RG") return fn(b.RG, &b.RG_set), true;
  if (block == "CG") return fn(b.CG, &b.CG_set), true;
  return false;
}

// Highest entry set, 0 when none.
template <std::size_t N>
int top_set(const std::array<bool, N>& flags) {
  // Searches downwards and stops before slot 0, which is not an entry. With entries 2 and 5 set
  // the result is 5: the smallest count that still covers every set entry, which compose uses as
  // the least value of counts such as NISG.
  for (int i = static_cast<int>(N) - 1; i >= 1; --i)
    if (flags[i]) return i;
  return 0;
}

// ---- Per-variable arrays by name --------------------------------------------------------------
using Member = std::variant<int32_t VariableData::*, float VariableData::*, bool VariableData::*,
                            Text4 VariableData::*>;
// Ties an array's name to its member in VariableData. The member pointer carries the type, so
// VariableSettings::assign can convert a value to the right type without a case per array.
struct ArrayName {
  std::string_view name;
  Member member;
};
// The variable's number is deliberately reached by no name in this table: it is also the key in
// the run's map of variables, and the two must stay equal.
const ArrayName kVariableArrays[] = {
    {"NAME", &VariableData::NAME},     {"ISLN", &VariableData::ISLN},
    {"ITERMS", &VariableData::ITERMS}, {"IPRN", &VariableData::IPRN},
    {"LITER", &VariableData::LITER},   {"I0PHCV", &VariableData::I0PHCV},
    {"I0PHCL", &VariableData::I0PHCL}, {"DTFALS", &VariableData::DTFALS},
    {"RESREF", &VariableData::RESREF}, {"PRNDTL", &VariableData::PRNDTL},
    {"PRT", &VariableData::PRT},       {"ENDIT", &VariableData::ENDIT},
    {"VARMIN", &VariableData::VARMIN}, {"VARMAX", &VariableData::VARMAX},
    {"FIINIT", &VariableData::FIINIT}, {"PHINT", &VariableData::PHINT},
    {"CINT", &VariableData::CINT},     {"EX", &VariableData::EX},
    {"DBGPHI", &VariableData::DBGPHI},
};

// The arrays of the integer and the real group of a run's variables, in file order.
constexpr int32_t VariableData::*kIntegerGroup[] = {&VariableData::ITERMS, &VariableData::LITER,
                                                    &VariableData::I0PHCV, &VariableData::I0PHCL,
                                                    &VariableData::ISLN,   &VariableData::IPRN};
// The order here is the order in the file, so moving an entry makes the reader put values in the
// wrong arrays. PHINT, CINT and EX stay out because they have records of their own, written under
// conditions.
constexpr float VariableData::*kRealGroup[] = {
    &VariableData::DTFALS, &VariableData::RESREF, &VariableData::PRNDTL, &VariableData::PRT,
    &VariableData::ENDIT,  &VariableData::VARMIN, &VariableData::VARMAX, &VariableData::FIINIT};

// What the reader gives a variable that the file leaves out; a variable added by a test starts
// from the same data, so that adding it changes nothing but its name.
VariableData variable_defaults(int n, std::string_view name) {
  // The defaults depend on the number, not on the name: two variables of different names at the
  // same number start with the same settings.
  VariableData v;
  v.number = n;
  v.NAME = name;
  v.ISLN = 1;
  // Parity chooses between two values up to 10, a fixed split covers 11 to 15, and parity decides
  // again from 16 on. So 3 gets 30030, 4 gets 2730, 16 gets 15015 and 17 gets 1365.
  if (n <= 10)
    v.ITERMS = (n % 2 == 1) ? 30030 : 2730;
  else if (n == 11 || n == 13 || n == 15)
    v.ITERMS = 2730;
  else if (n == 12 || n == 14)
    v.ITERMS = 30030;
  else
    v.ITERMS = (n % 2 == 0) ? 15015 : 1365;
  v.LITER = n <= 11 ? 1 : 20;
  v.IPRN = 7;
  // Numbers 9, 10 and 11 get their own relaxation, limits and starting value: they are kept
  // between 1.0e-6 and 1 and start at 0.5, where other variables have limits of -1.0e10 and
  // 1.0e10.
  const bool phase_fraction = n >= 9 && n <= 11;
  // Three ranges in one expression: 3 to 8 give 1.0e4, 9 to 11 give -0.4, and the remaining
  // numbers give 1.0e9.
  v.DTFALS = (n >= 3 && n <= 8) ? 1.0e4f : phase_fraction ? -0.4f : 1.0e9f;
  v.RESREF = 1.0e-8f;
  v.PRNDTL = 1.0f;
  v.PRT = n == 13 ? 1.314f : 1.0f;
  v.ENDIT = 1.0e-8f;
  v.VARMIN = phase_fraction ? 1.0e-6f : -1.0e10f;
  v.VARMAX = phase_fraction ? 1.0f : 1.0e10f;
  v.FIINIT = phase_fraction ? 0.5f : 1.0e-10f;
  v.PHINT = -20220.0f;
  v.CINT = 1.0f;
  v.EX = 0.0f;
  v.DBGPHI = false;
  return v;
}

// ---- Patch types ------------------------------------------------------------------------------
constexpr std::string_view kPatchTypes[] = {
    "CELL",   "EAST",   "WEST",   "NORTH",  "SOUTH",  "HIGH",  "LOW",    "VOLUME",
    "FREEE",  "FREEN",  "FREEH",  "FREEVL", "PHASEM", "RGRAD", "OUTFLO", "BFCGRD",
    "EWALL",  "WWALL",  "NWALL",  "SWALL",  "HWALL",  "LWALL", "INFLO",  "PROFIL",
    "CONTUR", "INIVAL", "LINVLX", "LINVLY", "LINVLZ", "SPARE", "VIEW"};

// ---- Records ----------------------------------------------------------------------------------
// Builds the file's text one record (one group of values) at a time through the format engine.
class Records {
 public:
  // Takes words already turned into -1 for true and 0 for false, as logical_words and append_mask
  // produce them, so values and presence masks can share one record.
  void logicals(const std::vector<int32_t>& words, std::string_view format = LOGICALS) {
    write(format, recio::OutItem::logical_words(words));
  }
  void integers(const std::vector<int32_t>& values) { write(INTEGERS, recio::OutItem(values)); }
  void names(const std::vector<std::string>& values, std::string_view format = NAMES) {
    write(format, recio::OutItem(values));
  }
  void reals(const std::vector<float>& values, std::string_view format = REALS) {
    write(format, recio::OutItem(values));
  }
  void count(int n) { write(COUNT, recio::OutItem(n)); }
  void line(const std::string& text) { write(TEXT_LINE, recio::OutItem(text)); }
  // Moves the text out, so this is the last call on a Records object.
  std::string take() { return std::move(text_); }

 private:
  // One group: its values fill whole lines of the format, and the next group starts a new line.
  void write(std::string_view format, const recio::OutItem& item) {
    // The whole group goes to the format engine as a single item, which lets the format spread a
    // long list over several lines. A refusal throws, so no partly formatted group is added to the
    // text.
    int status = 0;
    std::string lines =
        recio::format_text(format, std::span<const recio::OutItem>(&item, 1), &status);
    if (status != 0)
      fail("the format engine refused " + std::string(format) + ": " + recio::status_text(status));
    text_ += lines;
    // Closes the last line of the group. Without it the next group would continue on that line and
    // the reader would take its first values from the wrong record.
    text_ += '\n';
  }
  std::string text_;
};

// Words 1 to count as -1 or 0, leaving out slot 0. A count beyond the end of the block is allowed:
// the words past it are written as false, so a test may set NLSG or NLG1 larger than the array.
template <class T, std::size_t N>
std::vector<int32_t> logical_words(const std::array<T, N>& block, int count) {
  std::vector<int32_t> words;
  for (int i = 1; i <= count; ++i) {
    bool value = false;
    if (i < static_cast<int>(N)) value = static_cast<bool>(block[i]);
    words.push_back(value ? -1 : 0);
  }
  return words;
}

// Copies words 1 to count and skips slot 0. Unlike logical_words it has no limit of its own, so
// count must not exceed the size of the block less one.
template <class T, std::size_t N>
std::vector<T> first_words(const std::array<T, N>& block, int count) {
  return std::vector<T>(block.begin() + 1, block.begin() + 1 + count);
}

// As in first_words, count must lie within the block; slot 0 is not written.
template <std::size_t N>
std::vector<std::string> name_texts(const std::array<Text4, N>& block, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(block[i].str());
  return names;
}

// Appends the presence-mask part of a sparse array to `mask`.
template <std::size_t N>
void append_mask(std::vector<int32_t>& mask, const std::array<bool, N>& present, int count) {
  // Adds one word per possible entry, not per entry present: with a count of 4 and entries 1 and 3
  // set it appends -1, 0, -1, 0. The length must equal the count in IDAT, because several masks
  // follow each other in one record without separators.
  for (int i = 1; i <= count; ++i) {
    const bool on = i < static_cast<int>(N) && present[i];
    mask.push_back(on ? -1 : 0);
  }
}

// The present entries of a sparse array, in index order.
template <class T, std::size_t N, std::size_t M>
std::vector<T> present_values(const std::array<T, N>& values, const std::array<bool, M>& present,
                              int count) {
  // The partner of append_mask: it yields one value for each -1 in the mask and in the same order,
  // so entries 1 and 3 give two values. Called with another count than the mask, it would put the
  // values out of step with it.
  std::vector<T> out;
  for (int i = 1; i <= count && i < static_cast<int>(N); ++i)
    if (present[i]) out.push_back(values[i]);
  return out;
}

// A real as its field in `format` carries it back.
float as_read_back(float value, std::string_view format) {
  // Writes the value as text and reads that text again, so the result has lost exactly the digits
  // the format does not carry. An error in either direction throws; a value is not passed on
  // unrounded.
  int status = 0;
  const std::string field = recio::format_text(format, {value}, &status);
  float read = value;
  if (status == 0) status = recio::read_internal(field, format, {read});
  if (status != 0)
    fail("the format engine cannot carry " + std::to_string(value) + " through " +
         std::string(format) + ": " + recio::status_text(status));
  return read;
}

std::vector<std::string> texts_of(const std::vector<Text4>& names) {
  std::vector<std::string> out;
  for (const Text4& t : names) out.push_back(t.str());
  return out;
}

}  // namespace

// The code is the position in kPatchTypes counted from 1: CELL is 1, EAST is 2 and VIEW is 31. The
// order of that table is therefore part of the file format. Names must match exactly, capitals
// included.
int patch_type_code(std::string_view type_name) {
  for (std::size_t i = 0; i < std::size(kPatchTypes); ++i)
    if (kPatchTypes[i] == type_name) return static_cast<int>(i) + 1;
  fail("no patch type named \"" + std::string(type_name) + "\"");
}

// Turns face positions into fractions of the last one: faces 0, 0.5 and 2 give 0.25 and 1. The
// first face yields no fraction and is not subtracted, so positions must be measured from it, and
// at least two faces are needed.
std::vector<float> fractions_of_faces(const std::vector<double>& faces) {
  std::vector<float> f;
  for (size_t i = 1; i < faces.size(); ++i)
    f.push_back(static_cast<float>(faces[i] / faces.back()));
  // Fixes the end of the range at exactly 1, whatever the division gave.
  f.back() = 1.0f;
  return f;
}

// ---- Variables --------------------------------------------------------------------------------
VariableSettings::VariableSettings(int number, std::string_view name)
    : data_(variable_defaults(number, name)) {}

// The overloads differ only in the kind of value they wrap. Each returns the settings object, so
// calls can be chained.
VariableSettings& VariableSettings::set(std::string_view array, bool value) {
  return assign(array, Value(value));
}
VariableSettings& VariableSettings::set(std::string_view array, int value) {
  return assign(array, Value(value));
}
VariableSettings& VariableSettings::set(std::string_view array, double value) {
  return assign(array, Value(value));
}
VariableSettings& VariableSettings::set(std::string_view array, std::string_view text) {
  return assign(array, Value(text));
}

// Finds the array by name, then lets the member's own type choose the conversion, so a wrong kind
// of value fails with the array and the variable number in the message.
VariableSettings& VariableSettings::assign(std::string_view array, const Value& value) {
  for (const ArrayName& a : kVariableArrays) {
    if (a.name != array) continue;
    const std::string what = std::string(array) + " of variable " + std::to_string(data_.number);
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(data_.*member)>;
          data_.*member = convert<T>(value, what);
        },
        a.member);
    // Setting either offset by hand switches off the derivation of both in compose. A test that
    // sets one must set the other too, or it keeps its initial value.
    if (array == "I0PHCV" || array == "I0PHCL") offsets_set_ = true;
    return *this;
  }
  fail("no per-variable array named \"" + std::string(array) + "\"");
}

// ---- A run ------------------------------------------------------------------------------------
BrxdatRun::BrxdatRun() {
  // A minimal valid run: one Cartesian cell, one phase, steady, one sweep of one step.
  set("CARTES", true).set("ONEPHS", true).set("STEADY", true);
  set("NX", 1).set("NY", 1).set("NZ", 1);
  set("FSTEP", 1).set("LSTEP", 1).set("FSWEEP", 1).set("LSWEEP", 1).set("LITHYD", 1);
  // The problem class of a one-phase run with nothing forced (0 would end the run).
  set("IOPTN", 9);
  set("NPNAM1", MAX_NPNAM);
  // "QELM" keeps the configured names of the restart, dump and geometry files.
  set("NAMFI", "QELM").set("NSAVE", "QELM").set("NAMXYZ", "QELM");
  set("TINY", 1.0e-10).set("GREAT", 1.0e20);
  set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("TLAST", 1.0);
  // Special values as the pre-processor writes them. TLPX = -10110, so TLPXn = TLPX - 10n is the
  // code -10110 - 10n that the materials file gives its special property values; FIXVAL is the
  // large coefficient that fixes a value (fixed cells have AP of at least FIXVAL); FIXFLU is tiny
  // and positive, as a COVAL value is divided by it; the others are distinct negative numbers
  // outside the TLPX band.
  set("TLPX", -10110.0);
  // Gives -10120 for TLPX1 down to -10210 for TLPX10.
  for (int n = 1; n <= 10; ++n) set("TLPX" + std::to_string(n), -10110.0 - 10.0 * n);
  set("FIXVAL", 1.0e10).set("FIXFLU", 1.0e-20);
  set("HEATBL", -2.0e4).set("READFI", -2.2e4).set("ZMOVE", -2.3e4).set("OPPVAL", -2.4e4);
  set("SAME", -2.5e4).set("FILE", -2.7e4).set("CONDFILE", -2.8e4);
  idat_set_.fill(false);  // the counts stay derived
}

const NamedWord& BrxdatRun::named(std::string_view name) const {
  const NamedWord* w = find_named_word(name);
  if (w == nullptr) fail("no setting named \"" + std::string(name) + "\"");
  return *w;
}

// The common end of set and set_word: the block name selects the array, and the array's word type
// selects the conversion. The text passed in names the word in failure messages.
BrxdatRun& BrxdatRun::assign(std::string_view block, int index, const Value& value,
                             std::string_view what_text) {
  const std::string what(what_text);
  const bool found = visit_block(blocks_, block, [&](auto& words, auto set_flags) {
    using T = typename std::remove_reference_t<decltype(words)>::value_type;
    const int size = static_cast<int>(words.size()) - 1;
    // Slot 0 exists in the array but is not a word, so index 0 is refused along with those past
    // the end.
    if (index < 1 || index > size)
      fail(what + ": " + std::string(block) + " has words 1.." + std::to_string(size));
    // The conversion comes before the assignment and the flag, so a value of the wrong kind throws
    // and leaves the run as it was.
    words[index] = convert<T>(value, what);
    // For the sparse blocks a word counts as present because it was set, not because of its value:
    // setting an entry to 0 still marks it, raises the derived count and puts the 0 in the file.
    if constexpr (!std::is_same_v<decltype(set_flags), std::nullptr_t>) (*set_flags)[index] = true;
  });
  if (!found)
    fail(what + " is in block " + std::string(block) + ", which the run-data file does not carry");
  // Marks the word as the test's own choice. compose then checks it against what was added, where
  // an unmarked count is simply filled in.
  if (block == "IDAT") idat_set_[index] = true;
  return *this;
}

namespace {
std::string describe(const NamedWord& w) {
  return std::string(w.name) + " (" + std::string(w.block) + " " + std::to_string(w.index) + ")";
}
std::string describe(std::string_view block, int index) {
  return std::string(block) + "(" + std::to_string(index) + ")";
}
}  // namespace

// The argument's type matters as much as its value: set("NX", 4) reaches an integer word, while
// set("NX", 4.0) is refused by convert.
BrxdatRun& BrxdatRun::set(std::string_view name, bool value) {
  const NamedWord& w = named(name);
  return assign(w.block, w.index, Value(value), describe(w));
}
BrxdatRun& BrxdatRun::set(std::string_view name, int value) {
  const NamedWord& w = named(name);
  return assign(w.block, w.index, Value(value), describe(w));
}
BrxdatRun& BrxdatRun::set(std::string_view name, double value) {
  const NamedWord& w = named(name);
  return assign(w.block, w.index, Value(value), describe(w));
}
BrxdatRun& BrxdatRun::set(std::string_view name, std::string_view text) {
  const NamedWord& w = named(name);
  return assign(w.block, w.index, Value(text), describe(w));
}
// Reaches a word by block and index, for words without a name in the table. Type check, range
// check and set marks are the same as for set.
BrxdatRun& BrxdatRun::set_word(std::string_view block, int index, bool value) {
  return assign(block, index, Value(value), describe(block, index));
}
BrxdatRun& BrxdatRun::set_word(std::string_view block, int index, int value) {
  return assign(block, index, Value(value), describe(block, index));
}
BrxdatRun& BrxdatRun::set_word(std::string_view block, int index, double value) {
  return assign(block, index, Value(value), describe(block, index));
}
BrxdatRun& BrxdatRun::set_word(std::string_view block, int index, std::string_view text) {
  return assign(block, index, Value(text), describe(block, index));
}

namespace {
// Stricter than setting: the requested type must be the word's own, so asking for an integer word
// as a real fails although a real word accepts an integer value.
template <class T, class Blocks>
T read_word(Blocks& blocks, const NamedWord& w) {
  T result{};
  const bool found = visit_block(blocks, w.block, [&](auto& words, auto) {
    using W = typename std::remove_reference_t<decltype(words)>::value_type;
    if constexpr (std::is_same_v<W, T>) {
      result = words[w.index];
    } else {
      fail(describe(w) + " is a " + std::string(kind_name<W>()) + " word, not a " +
           std::string(kind_name<T>()) + " one");
    }
  });
  if (!found)
    fail(describe(w) + " is in block " + std::string(w.block) +
         ", which the run-data file does not carry");
  return result;
}
}  // namespace

bool BrxdatRun::get_logical(std::string_view name) const {
  return read_word<Logical>(blocks_, named(name));
}
// Returns the word as it stands in the run. Counts that compose derives are filled in on its own
// copy, so NUMPAT read here does not follow the patches added.
int32_t BrxdatRun::get_integer(std::string_view name) const {
  return read_word<int32_t>(blocks_, named(name));
}
float BrxdatRun::get_real(std::string_view name) const {
  return read_word<float>(blocks_, named(name));
}
std::string BrxdatRun::get_text(std::string_view name) const {
  return read_word<Text4>(blocks_, named(name)).str();
}

// The title fills NHDAT 1 to 10 with four characters each: "Lid cavity" becomes "Lid ", "cavi",
// "ty  " and seven blank words. Padding to 40 first keeps each substr within the text and clears
// the rest of an earlier, longer title.
BrxdatRun& BrxdatRun::title(std::string_view text) {
  if (text.size() > 40)
    fail("the run title holds 40 characters; \"" + std::string(text) + "\" is longer");
  const FixedText<40> padded(text);
  for (int i = 0; i < 10; ++i) blocks_.NHDAT[1 + i] = padded.view().substr(4 * i, 4);
  return *this;
}

// Adds the variable or finds it again by number. A second call with the same number keeps the
// settings made so far and changes only the name.
VariableSettings& BrxdatRun::variable(int number, std::string_view name) {
  if (number < 1 || number > MAX_NPHI)
    fail("variable number " + std::to_string(number) + " is outside 1.." +
         std::to_string(MAX_NPHI));
  if (name.size() > 4)
    fail("variable name \"" + std::string(name) + "\" is longer than 4 characters");
  auto it = variables_.find(number);
  if (it == variables_.end())
    return variables_.emplace(number, VariableSettings(number, name)).first->second;
  it->second.set("NAME", name);
  return it->second;
}

// Variables are searched in the order of their numbers, so if two share a name the one with the
// lower number is returned. The name must be the current one, after any renaming.
VariableSettings& BrxdatRun::variable(std::string_view name) {
  for (auto& entry : variables_)
    if (entry.second.data().NAME == name) return entry.second;
  fail("no variable named \"" + std::string(name) + "\" was added");
}

int BrxdatRun::patch(std::string_view name, std::string_view type, PatchExtent extent) {
  return patch(name, patch_type_code(type), extent);
}

// A patch's number is its place in the order of adding, from 1, and COVAL entries refer to it by
// that number. Duplicate names are refused because coval and the other calls by name need a single
// match.
int BrxdatRun::patch(std::string_view name, int type, PatchExtent e) {
  if (name.size() > 8) fail("patch name \"" + std::string(name) + "\" is longer than 8 characters");
  if (static_cast<int>(patches_.size()) >= MAX_NPNAM)
    fail("more patches than the name table holds");
  for (const PatchData& p : patches_)
    if (p.name == name) fail("a patch named \"" + std::string(name) + "\" was already added");
  const int number = static_cast<int>(patches_.size()) + 1;
  PatchData p;
  p.name = name;
  // The layout of a patch record: number, type code, then a pair of limits for each of x, y, z and
  // time. laid_along relies on these positions when it moves the pairs to other axes.
  const int words[10] = {number, type, e.ixf, e.ixl, e.iyf, e.iyl, e.izf, e.izl, e.itf, e.itl};
  for (int k = 0; k < 10; ++k) p.record[k] = static_cast<float>(words[k]);
  patches_.push_back(p);
  return number;
}

// Turns both names into numbers and passes them on. Since patches count from 1, a number still 0
// after the search means that no patch has the name.
BrxdatRun& BrxdatRun::coval(std::string_view patch, std::string_view variable_name,
                            float coefficient, float value) {
  int number = 0;
  for (std::size_t i = 0; i < patches_.size(); ++i)
    if (patches_[i].name == patch) number = static_cast<int>(i) + 1;
  if (number == 0) fail("COVAL of a patch \"" + std::string(patch) + "\" that was not added");
  return coval(number, variable(variable_name).data().number, coefficient, value);
}

// The patch argument must be a number that patch() returned. A second entry for the same patch and
// variable does not replace the first: both are kept and written in the order added.
BrxdatRun& BrxdatRun::coval(int patch, int variable_number, float coefficient, float value) {
  if (!variables_.contains(variable_number))
    fail("COVAL of variable " + std::to_string(variable_number) +
         ", which was not added: the file carries COVAL offsets only for added variables");
  covals_.push_back({patch, variable_number, coefficient, value});
  return *this;
}

// Only the name changes. The patch keeps its number, so COVAL entries made under the old name
// still belong to it, while later calls must use the new name.
BrxdatRun& BrxdatRun::rename_patch(std::string_view name, std::string_view new_name) {
  if (new_name.size() > 8)
    fail("patch name \"" + std::string(new_name) + "\" is longer than 8 characters");
  for (PatchData& p : patches_)
    if (p.name == name) {
      p.name = new_name;
      return *this;
    }
  fail("renaming a patch \"" + std::string(name) + "\" that was not added");
  return *this;
}

// Removes all entries of the pair, however many were added, and does nothing if there are none.
// The patch and the variable themselves must exist.
BrxdatRun& BrxdatRun::remove_covals(std::string_view patch, std::string_view variable_name) {
  int number = 0;
  for (std::size_t i = 0; i < patches_.size(); ++i)
    if (patches_[i].name == patch) number = static_cast<int>(i) + 1;
  if (number == 0) fail("COVALs of a patch \"" + std::string(patch) + "\" that was not added");
  const int variable_number = variable(variable_name).data().number;
  std::erase_if(covals_, [&](const CovalEntry& c) {
    return c.patch == number && c.variable == variable_number;
  });
  return *this;
}

// Pads each part to its width, which puts the set in columns 1 to 10, the item in 11 to 25, the
// type letter in 26 and the value in 27 to 66. The value is not compared with its type letter.
BrxdatRun& BrxdatRun::named_data(std::string_view set, std::string_view item, char type,
                                 std::string_view value) {
  if (set.size() > 10)
    fail("named-data set \"" + std::string(set) + "\" is longer than 10 characters");
  if (item.size() > 15)
    fail("named-data item \"" + std::string(item) + "\" is longer than 15 characters");
  if (value.size() > 40)
    fail("named-data value \"" + std::string(value) + "\" is longer than 40 characters");
  if (std::string_view("RILC").find(type) == std::string_view::npos)
    fail(std::string("named-data type letter '") + type + "' is none of R, I, L, C");
  std::string line =
      FixedText<10>(set).str() + FixedText<15>(item).str() + type + FixedText<40>(value).str();
  return named_data_line(line);
}

BrxdatRun& BrxdatRun::named_data_line(std::string_view line) {
  // The reader takes an entry to column 66, where its value ends, and refuses text beyond it.
  if (line.size() > kNamedDataLength ||
      line.find_first_not_of(' ', kNamedDataLastColumn) != std::string_view::npos)
    fail("a named-data line ends in column 66 (set 10, item 15, type letter, value 40): \"" +
         std::string(line) + "\"");
  // The fixed length also serves laid_along, which compares and replaces text at fixed positions
  // in these lines without checking how long they are.
  named_data_.push_back(FixedText<kNamedDataLength>(line).str());
  return *this;
}

// Replaces the uniform spacing compose would make for this axis. The count word (NXFR1 and its
// like) then follows the number of values, and a count set by hand must match it exactly.
BrxdatRun& BrxdatRun::fractions(char axis, std::vector<float> values) {
  const std::size_t a = std::string_view("XYZT").find(axis);
  if (a == std::string_view::npos)
    fail(std::string("no fraction axis '") + axis + "' (X, Y, Z or T)");
  fractions_[a] = std::move(values);
  return *this;
}

// Makes the run transient, with one fraction per step relative to the last end: ends 0.5 and 2
// give LSTEP 2, TLAST 2 and the fractions 0.25 and 1. The ends are times from 0, and the last must
// not be 0.
BrxdatRun& BrxdatRun::time_step_ends(const std::vector<double>& ends) {
  if (ends.empty()) fail("a transient run has at least one time step");
  set("STEADY", false).set("LSTEP", static_cast<int>(ends.size()));
  set("TFIRST", 0.0).set("TLAST", ends.back());
  std::vector<float> steps;
  for (const double end : ends) steps.push_back(static_cast<float>(end / ends.back()));
  return fractions('T', std::move(steps));
}

BrxdatRun& BrxdatRun::bfc_switches(const std::array<bool, 13>& switches) {
  bfc_switches_ = switches;
  return *this;
}

// One offset per z slab. The number is checked in compose, not here, so NZ may be set before or
// after this call.
BrxdatRun& BrxdatRun::xcyclic_offsets(std::vector<float> offsets) {
  xcyclic_offsets_ = std::move(offsets);
  return *this;
}

namespace {

// The named words of the three directions, x, y, z in order.
constexpr std::array<std::string_view, 3> kAxisWords[] = {
    {"NX", "NY", "NZ"},          {"XULAST", "YVLAST", "ZWLAST"}, {"ISOLX", "ISOLY", "ISOLZ"},
    {"IXMON", "IYMON", "IZMON"}, {"NXPRIN", "NYPRIN", "NZPRIN"}, {"IXPRF", "IYPRF", "IZPRF"},
    {"IXPRL", "IYPRL", "IZPRL"}, {"NXFR1", "NYFR1", "NZFR1"}};
// Patch types by direction: x, y, z.
constexpr std::array<std::string_view, 3> kAxisPatchTypes[] = {
    {"EAST", "NORTH", "HIGH"},    {"WEST", "SOUTH", "LOW"},   {"EWALL", "NWALL", "HWALL"},
    {"WWALL", "SWALL", "LWALL"}, {"FREEE", "FREEN", "FREEH"}, {"LINVLX", "LINVLY", "LINVLZ"}};
// Variables named for their direction, x, y, z.
constexpr std::array<std::string_view, 3> kAxisNames[] = {
    {"U1", "V1", "W1"}, {"U2", "V2", "W2"}, {"UC1", "VC1", "WC1"}, {"UCRT", "VCRT", "WCRT"}};

// Word `into` of `to` takes the value of word `from` of `source`: words of one block.
void copy_word(RunBlocks& to, const NamedWord& into, const RunBlocks& source, const NamedWord& from) {
  // An index has meaning only within its block, so copying between two blocks would overwrite an
  // unrelated word. Source and target are separate sets of blocks, which lets x and y be exchanged
  // without one overwriting the other first.
  if (into.block != from.block) fail(describe(into) + " and " + describe(from) + " lie in two blocks");
  if (from.block == "IDAT") {
    to.IDAT[static_cast<std::size_t>(into.index)] = source.IDAT[static_cast<std::size_t>(from.index)];
  } else if (from.block == "RDAT") {
    to.RDAT[static_cast<std::size_t>(into.index)] = source.RDAT[static_cast<std::size_t>(from.index)];
  } else {
    fail(describe(from) + " is not an IDAT or RDAT word");
  }
}

// The number of a velocity component (3..8) laid along other axes; other numbers stay.
int turned_variable(int n, const std::array<int, 3>& to) {
  // Numbers 3 to 8 run in pairs, two phases for each axis: 3 and 4 for x, 5 and 6 for y, 7 and 8
  // for z. With x, y, z going to y, z, x, number 5 has axis 1 and phase 0 and becomes 3 + 2 * 2 +
  // 0 = 7.
  if (n < 3 || n > 8) return n;
  const int axis = (n - 3) / 2, phase = (n - 3) % 2;
  return 3 + 2 * to[static_cast<std::size_t>(axis)] + phase;
}

}  // namespace

// Returns a turned copy and leaves this run unchanged. For "YZX" the old x becomes y, y becomes z
// and z becomes x, so NX, NY, NZ of 4, 3, 2 turn into 2, 4, 3.
BrxdatRun BrxdatRun::laid_along(std::string_view axes) const {
  std::array<int, 3> to{};  // to[a]: the new axis of old axis a
  if (axes.size() != 3) fail("laid_along takes three axes, \"" + std::string(axes) + "\"");
  for (std::size_t a = 0; a < 3; ++a) {
    const std::size_t t = std::string_view("XYZ").find(axes[a]);
    if (t == std::string_view::npos || axes.substr(0, a).find(axes[a]) != std::string_view::npos)
      fail("laid_along takes each of X, Y, Z once, \"" + std::string(axes) + "\"");
    to[a] = static_cast<int>(t);
  }
  // Starting from a full copy means that settings without a direction carry over untouched. Below,
  // turned values are read from this run and written to the copy, so the order of the axes does
  // not matter.
  BrxdatRun r = *this;
  for (const auto& words : kAxisWords) {
    for (std::size_t a = 0; a < 3; ++a) {
      const NamedWord& from = named(words[a]);
      const NamedWord& into = named(words[static_cast<std::size_t>(to[a])]);
      copy_word(r.blocks_, into, blocks_, from);
      // The mark moves with its value. Otherwise a fraction count set by the test for one axis
      // would be taken as derived on its new axis and overwritten.
      if (from.block == "IDAT" && into.block == "IDAT")
        r.idat_set_[static_cast<std::size_t>(into.index)] = idat_set_[static_cast<std::size_t>(from.index)];
    }
  }
  // Covers the three space axes; the time fractions at position 3 stay as copied.
  for (std::size_t a = 0; a < 3; ++a) r.fractions_[static_cast<std::size_t>(to[a])] = fractions_[a];

  for (PatchData& p : r.patches_) {
    // Read once, before the search: the rewritten type is not compared again, so a patch is turned
    // a single time. If x goes to y, EAST (2) becomes NORTH (4). Types outside the axis table,
    // such as CELL, keep their code.
    const int type = static_cast<int>(p.record[1]);
    for (const auto& types : kAxisPatchTypes)
      for (std::size_t a = 0; a < 3; ++a)
        if (type >= 1 && type <= static_cast<int>(std::size(kPatchTypes)) &&
            kPatchTypes[static_cast<std::size_t>(type) - 1] == types[a])
          p.record[1] = static_cast<float>(patch_type_code(types[static_cast<std::size_t>(to[a])]));
    // Keeps the limits as they were while the pairs change places; without the copy, exchanging
    // two axes would lose one pair. The time limits in the last two places are not touched.
    const std::array<float, 10> old = p.record;
    for (std::size_t a = 0; a < 3; ++a) {
      const std::size_t t = static_cast<std::size_t>(to[a]);
      p.record[2 + 2 * t] = old[2 + 2 * a];
      p.record[3 + 2 * t] = old[3 + 2 * a];
    }
  }

  // The map is keyed by variable number, so turned variables need new keys. Two cannot meet at one
  // number, because turning only rearranges 3 to 8 among themselves.
  r.variables_.clear();
  for (const auto& [number, settings] : variables_) {
    VariableSettings v = settings;
    v.data_.number = turned_variable(number, to);
    // Compared from this copy, so a name just changed is not turned again. Number and name are
    // treated separately: a variable outside 3 to 8, such as UC1, keeps its number but still takes
    // the name of its new axis.
    const Text4 name = v.data_.NAME;
    for (const auto& names : kAxisNames)
      for (std::size_t a = 0; a < 3; ++a)
        if (name == names[a]) v.data_.NAME = names[static_cast<std::size_t>(to[a])];
    r.variables_.emplace(v.data_.number, v);
  }
  for (CovalEntry& c : r.covals_) c.variable = turned_variable(c.variable, to);
  for (std::string& line : r.named_data_) {
    // A scheme's item names its variable by number: INLCSnnn.
    if (line.compare(0, 6, "SCHEME") != 0 || line.compare(10, 5, "INLCS") != 0) continue;
    // The three digits stand right after INLCS, in columns 16 to 18. With x going to y, INLCS003
    // becomes INLCS005; the fixed width of three digits keeps the type letter and the value in
    // their columns.
    const int n = std::atoi(line.substr(15, 3).c_str());
    char number[4];
    std::snprintf(number, sizeof number, "%03d", turned_variable(n, to));
    line.replace(15, 3, number);
  }
  return r;
}

// Settles what a test left open: counts, COVAL offsets, fractions and x-cyclic offsets. All of it
// goes into the returned copy, so the same run can be composed again after more is added, or at
// another position in a file. Both written and records start from this result.
WrittenRun BrxdatRun::compose(int position, int run_count) const {
  WrittenRun w;
  w.blocks = blocks_;
  RunBlocks& b = w.blocks;
  const RunWords words{b};

  auto describe_idat = [](std::string_view name) {
    return std::string(name) + " (IDAT " + std::to_string(index_of(name)) + ")";
  };
  // A count the test did not set follows what was added; one it set must hold it.
  auto derive = [&](std::string_view name, int needed, bool exactly) {
    // An unset count takes the needed value. With 5 needed, a count set to 20 passes when a
    // minimum is asked for, while the exact form accepts 5 alone.
    int32_t& word = b.IDAT[index_of(name)];
    if (!idat_set_[index_of(name)]) {
      word = needed;
    } else if (exactly ? word != needed : word < needed) {
      fail(describe_idat(name) + " is set to " + std::to_string(word) +
           (exactly ? " but what was added makes it " : " but the run needs ") +
           std::to_string(needed));
    }
  };
  auto derive_at_least = [&](std::string_view name, int needed) { derive(name, needed, false); };
  auto derive_exactly = [&](std::string_view name, int needed) { derive(name, needed, true); };

  if (!idat_set_[index_of("NRUN")]) b.IDAT[index_of("NRUN")] = run_count;
  if (!idat_set_[index_of("IRUNN")]) b.IDAT[index_of("IRUNN")] = position;
  // The highest variable number, not how many there are: variables 1, 3 and 5 need NPHI 5. The
  // variables are ordered by number, so the last one has it.
  derive_at_least("NPHI", variables_.empty() ? 0 : variables_.rbegin()->first);
  derive_at_least("NLSG", top_set(b.LSG_set));
  derive_at_least("NISG", top_set(b.ISG_set));
  derive_at_least("NRSG", top_set(b.RSG_set));
  derive_at_least("NCSG", top_set(b.CSG_set));
  derive_at_least("NLG1", top_set(b.LG_set));
  derive_at_least("NIG1", top_set(b.IG_set));
  derive_at_least("NRG1", top_set(b.RG_set));
  derive_at_least("NCG1", top_set(b.CG_set));

  // Patches, then the COVAL entries grouped by variable, in the order added within a variable.
  w.patches = patches_;
  w.covals = covals_;
  // Sorting brings each variable's entries together, so that a first and a last offset can
  // describe them. It must be stable, as the order within a variable is the order the test chose.
  std::stable_sort(w.covals.begin(), w.covals.end(), [](const CovalEntry& a, const CovalEntry& c) {
    return a.variable < c.variable;
  });
  const int numpat = static_cast<int>(w.patches.size());
  // Ten words for each patch and four for each COVAL entry: 2 patches and 3 entries make 20 + 12 =
  // 32.
  const int npatcv = 10 * numpat + 4 * static_cast<int>(w.covals.size());
  derive_exactly("NUMPAT", numpat);
  derive_exactly("NPATCV", npatcv);

  // Offsets relative to the patch block: entry k (1-based) starts at 10*NUMPAT + 4*(k-1); a
  // variable without entries points at the end of the block with an empty range.
  for (const auto& [number, settings] : variables_) {
    VariableData v = settings.data();
    if (!settings.coval_offsets_set()) {
      v.I0PHCV = npatcv;
      v.I0PHCL = npatcv - 4;
      // Here 0 means that no entry was found yet, so positions count from 1. With 2 patches and
      // sorted entries for variables 1, 1 and 5, variable 1 gets offsets 20 and 24, variable 5
      // gets 28 and 28, and a variable without entries gets 32 and 28.
      int first = 0, last = 0;
      for (std::size_t k = 0; k < w.covals.size(); ++k) {
        if (w.covals[k].variable != number) continue;
        if (first == 0) first = static_cast<int>(k) + 1;
        last = static_cast<int>(k) + 1;
      }
      if (first > 0) {
        v.I0PHCV = 10 * numpat + 4 * (first - 1);
        v.I0PHCL = 10 * numpat + 4 * (last - 1);
      }
    }
    w.variables.push_back(v);
  }

  // Grid fractions: as given, or uniform over the count (by default one per cell, and one per
  // time step of a transient run).
  const std::string_view counts[4] = {"NXFR1", "NYFR1", "NZFR1", "NTFR1"};
  // A steady run asks for no time fractions, whatever LSTEP says, in line with records, which then
  // leaves out the T record.
  const int cells_or_steps[4] = {words.integer("NX"), words.integer("NY"), words.integer("NZ"),
                                 steady_as_read(words) ? 0 : words.integer("LSTEP")};
  for (int a = 0; a < 4; ++a) {
    if (fractions_[a]) {
      derive_exactly(counts[a], static_cast<int>(fractions_[a]->size()));
      w.fractions[a] = *fractions_[a];
      continue;
    }
    int32_t& n = b.IDAT[index_of(counts[a])];
    // A count set by the test is kept, and the uniform spacing follows it instead of the number of
    // cells: NXFR1 set to 4 gives 0.25, 0.5, 0.75 and 1. With a count of 0 the loop below does not
    // run, so nothing is divided by zero.
    if (!idat_set_[index_of(counts[a])]) n = cells_or_steps[a];
    if (n < 0) fail(describe_idat(counts[a]) + " is negative");
    for (int i = 1; i <= n; ++i)
      w.fractions[a].push_back(static_cast<float>(static_cast<double>(i) / n));
  }

  w.named_data = named_data_;
  w.bfc_switches = bfc_switches_;
  const int nx = words.integer("NX"), nz = words.integer("NZ");
  if (xcyclic_offsets_) {
    w.xcyclic_offsets = *xcyclic_offsets_;
  } else {
    // The limit at 0 matters because assign takes an unsigned size, which a negative NZ would turn
    // into an enormous one.
    w.xcyclic_offsets.assign(std::max(nz, 0), 0.0f);
  }
  // The same condition under which records writes the offsets; in other runs their number has no
  // effect and is not checked.
  if (words.logical("XCYCLE") && nx > 1 && static_cast<int>(w.xcyclic_offsets.size()) != nz)
    fail("an x-cyclic run carries one offset per slab: " + std::to_string(nz) + " wanted, " +
         std::to_string(w.xcyclic_offsets.size()) + " given");
  return w;
}

// The run as a reader should find it: composed, then each real replaced by what its text gives
// back. Tests can compare against this exactly, where the values as set could differ in the last
// digits.
WrittenRun BrxdatRun::written(int position, int run_count) const {
  WrittenRun w = compose(position, run_count);
  // The format must be the one records uses for the same values; patch records and x-cyclic
  // offsets have their own, and the rest use REALS.
  auto all = [](auto& values, std::string_view format) {
    for (float& v : values) v = as_read_back(v, format);
  };
  all(w.blocks.RDAT, REALS);
  all(w.blocks.RDEB, REALS);
  all(w.blocks.RSG, REALS);
  all(w.blocks.RG, REALS);
  for (VariableData& v : w.variables)
    for (float VariableData::*member :
         {&VariableData::DTFALS, &VariableData::RESREF, &VariableData::PRNDTL, &VariableData::PRT,
          &VariableData::ENDIT, &VariableData::VARMIN, &VariableData::VARMAX, &VariableData::FIINIT,
          &VariableData::PHINT, &VariableData::CINT, &VariableData::EX})
      v.*member = as_read_back(v.*member, REALS);
  for (PatchData& p : w.patches) all(p.record, PATCH_NUMBERS);
  for (CovalEntry& c : w.covals) {
    c.coefficient = as_read_back(c.coefficient, REALS);
    c.value = as_read_back(c.value, REALS);
  }
  for (std::vector<float>& f : w.fractions) all(f, REALS);
  all(w.xcyclic_offsets, XCYCLIC_OFFSETS);
  return w;
}

// Writes the records in the order the reader expects. They carry no labels, so the reader depends
// on counts and logical words already read: a condition changed here must change there too, or
// everything after it is misread.
std::string BrxdatRun::records(int position, int run_count) const {
  // Written from the values as set: their text is what the reader reads.
  const WrittenRun w = compose(position, run_count);
  const RunBlocks& b = w.blocks;
  const RunWords words{b};
  Records out;

  // records 1 and 2: LDAT, IDAT; a run without data ends there
  out.logicals(logical_words(b.LDAT, NLDAT));
  out.integers(first_words(b.IDAT, NIDAT));
  if (words.integer("LSWEEP") == -999) return out.take();

  // records 3 and 4: NHDAT, RDAT
  out.names(name_texts(b.NHDAT, NNHDAT));
  out.reals(first_words(b.RDAT, NRDAT));

  // record 5: the variable mask; records 6 to 10: the masked variables' data, array by array
  const int nphi = words.integer("NPHI");
  // One word for each number up to NPHI: variables 1, 3 and 5 give -1, 0, -1, 0, -1. If the test
  // set NPHI higher, the rest of the mask is 0.
  std::vector<int32_t> mask;
  for (int n = 1; n <= nphi; ++n) {
    const bool on = std::any_of(w.variables.begin(), w.variables.end(),
                                [n](const VariableData& v) { return v.number == n; });
    mask.push_back(on ? -1 : 0);
  }
  out.logicals(mask);
  const std::vector<VariableData>& vars = w.variables;
  const bool any = !vars.empty();
  if (any) {
    std::vector<int32_t> integers;
    // The array is the outer loop and the variable the inner one: first ITERMS of every variable,
    // then LITER of every variable, and so on.
    for (auto member : kIntegerGroup)
      for (const VariableData& v : vars) integers.push_back(v.*member);
    out.integers(integers);
    std::vector<Text4> names;
    for (const VariableData& v : vars) names.push_back(v.NAME);
    out.names(texts_of(names));
    std::vector<float> reals;
    for (auto member : kRealGroup)
      for (const VariableData& v : vars) reals.push_back(v.*member);
    out.reals(reals);
    // PHINT and CINT are written only when ASLP is on or the run is not one-phase. In other runs
    // values set for them do not reach the file.
    if (words.logical("ASLP") || !words.logical("ONEPHS")) {
      std::vector<float> property_settings;
      for (const VariableData& v : vars) property_settings.push_back(v.PHINT);
      for (const VariableData& v : vars) property_settings.push_back(v.CINT);
      out.reals(property_settings);
    }
    if (words.logical("DISTIL")) {
      std::vector<float> ex;
      for (const VariableData& v : vars) ex.push_back(v.EX);
      out.reals(ex);
    }
  }

  // records 11 to 15: the debug blocks and the per-variable debug switches
  if (words.logical("DEBUG")) {
    out.logicals(logical_words(b.LDEB, NLDEB));
    out.integers(first_words(b.IDEB, NIDEB));
    out.names(name_texts(b.NHDEB, NNHDEB));
    out.reals(first_words(b.RDEB, NRDEB));
    // Without variables there are no switches to write, so the record is left out even in a debug
    // run.
    if (any) {
      std::vector<int32_t> dbgphi;
      for (const VariableData& v : vars) dbgphi.push_back(v.DBGPHI ? -1 : 0);
      out.logicals(dbgphi);
    }
  }

  // record 16: LSG whole, the special-settings mask (ISG, CSG, RSG parts), the named-data flag
  const int nisg = words.integer("NISG"), ncsg = words.integer("NCSG"),
            nrsg = words.integer("NRSG");
  // One record holds NLSG values, three masks and a final flag, and can be divided only with the
  // counts from IDAT. The CSG part comes before the RSG part, and the value records below keep
  // that order.
  std::vector<int32_t> special = logical_words(b.LSG, words.integer("NLSG"));
  append_mask(special, b.ISG_set, nisg);
  append_mask(special, b.CSG_set, ncsg);
  append_mask(special, b.RSG_set, nrsg);
  const bool has_named_data = !w.named_data.empty();
  special.push_back(has_named_data ? -1 : 0);
  out.logicals(special);
  // records 17 to 19: the present ISG, CSG, RSG values
  if (auto v = present_values(b.ISG, b.ISG_set, nisg); nisg > 0 && !v.empty()) out.integers(v);
  // A count can be positive with no entry present, as when a test sets NCSG alone. The mask is
  // then all 0 and the values record must be left out.
  if (auto v = present_values(b.CSG, b.CSG_set, ncsg); ncsg > 0 && !v.empty())
    out.names(texts_of(v));
  if (auto v = present_values(b.RSG, b.RSG_set, nrsg); nrsg > 0 && !v.empty()) out.reals(v);

  // records 20 and 21: the named-data count and entries
  if (has_named_data) {
    out.count(static_cast<int>(w.named_data.size()));
    for (const std::string& line : w.named_data) out.line(line);
  }

  // record 22: LG whole, the user-array mask (IG, CG, RG parts); records 23 to 25: the values
  const int nig = words.integer("NIG1"), ncg = words.integer("NCG1"), nrg = words.integer("NRG1");
  // Built like the special-settings record, but without a closing flag.
  std::vector<int32_t> user = logical_words(b.LG, words.integer("NLG1"));
  append_mask(user, b.IG_set, nig);
  append_mask(user, b.CG_set, ncg);
  append_mask(user, b.RG_set, nrg);
  out.logicals(user);
  if (auto v = present_values(b.IG, b.IG_set, nig); nig > 0 && !v.empty()) out.integers(v);
  if (auto v = present_values(b.CG, b.CG_set, ncg); ncg > 0 && !v.empty()) out.names(texts_of(v));
  if (auto v = present_values(b.RG, b.RG_set, nrg); nrg > 0 && !v.empty()) out.reals(v);

  // record 26: the patch names
  if (words.integer("NUMPAT") >= 1) {
    std::vector<std::string> names;
    for (const PatchData& p : w.patches) names.push_back(p.name.str());
    out.names(names, PATCH_NAMES);
  }

  // records 27 to 29, read with the storage layout only when there is a patch block: the patch
  // records, the patch numbers of the COVAL entries, their coefficients and values
  if (words.integer("NPATCV") > 0) {
    std::vector<float> patch_words;
    for (const PatchData& p : w.patches)
      patch_words.insert(patch_words.end(), p.record.begin(), p.record.end());
    out.reals(patch_words, PATCH_NUMBERS);
    if (!w.covals.empty()) {
      // All patch numbers come first, then coefficient and value in pairs: entries (1, 0, 5) and
      // (2, 1, 3) give 1, 2 and then 0, 5, 1, 3. The variable is not written here; the offsets
      // I0PHCV and I0PHCL in the variable data say which entries belong to it.
      std::vector<float> patches, pairs;
      for (const CovalEntry& c : w.covals) {
        patches.push_back(static_cast<float>(c.patch));
        pairs.push_back(c.coefficient);
        pairs.push_back(c.value);
      }
      out.reals(patches, PATCH_NUMBERS);
      out.reals(pairs);
    }
  }

  // records 30 to 33: the grid fractions X, Y, Z, and T in a transient run
  for (int a = 0; a < 3; ++a) out.reals(w.fractions[a]);
  if (!steady_as_read(words)) out.reals(w.fractions[3]);

  // record 34: the body-fitted storage switches; record 35: the x-cyclic offsets
  if (words.logical("BFC")) {
    std::vector<int32_t> switches;
    for (bool s : w.bfc_switches) switches.push_back(s ? -1 : 0);
    out.logicals(switches, BFC_SWITCHES);
  }
  if (words.logical("XCYCLE") && words.integer("NX") > 1)
    out.reals(w.xcyclic_offsets, XCYCLIC_OFFSETS);
  return out.take();
}

// ---- A file -----------------------------------------------------------------------------------
BrxdatRun& BrxdatFile::add_run() { return runs_.emplace_back(); }

// Stores a copy, so later changes to the argument do not reach the file; change the returned run
// instead.
BrxdatRun& BrxdatFile::add_run(const BrxdatRun& run) { return runs_.emplace_back(run); }

// Positions count from 1, as in the file.
BrxdatRun& BrxdatFile::run(int position) {
  if (position < 1 || position > run_count())
    fail("no run " + std::to_string(position) + " in a file of " + std::to_string(run_count()));
  return runs_[position - 1];
}

// The runs follow each other without a separator. Each receives its position and the total, from
// which compose fills IRUNN and NRUN unless the test set them.
std::string BrxdatFile::text() const {
  std::string text;
  for (int i = 0; i < run_count(); ++i) text += runs_[i].records(i + 1, run_count());
  return text;
}

void BrxdatFile::write(const std::string& path) const {
  // The text is complete before the file is opened, so a run that cannot be written throws without
  // emptying an existing file.
  const std::string content = text();
  // Binary mode keeps each line end as the single character the text holds. A path that cannot be
  // opened is reported by the check after the write.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
  if (!file.good()) fail("cannot write " + path);
}

// Works on its own copy of the file and changes the first run only. For 100000 words and a grid of
// 10 x 10 x 1 cells, NFMAX becomes -(100000 - 100) = -99900. Turning DEBUG on also adds the debug
// records to that run.
BrxdatFile held_to_words(BrxdatFile file, int64_t words) {
  BrxdatRun& run = file.run(1);
  // The product is formed in 64 bits, so a large grid cannot overflow it; the difference from
  // `words` must still fit an int.
  const int64_t cells =
      int64_t{run.get_integer("NX")} * run.get_integer("NY") * run.get_integer("NZ");
  run.set("DEBUG", true).set("NFMAX", static_cast<int>(-(words - cells)));
  return file;
}

}  // namespace braxo::testing_support
