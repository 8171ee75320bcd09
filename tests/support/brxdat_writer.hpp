// Case kit: a BRXDAT writer that takes settings by name.
//
//   BrxdatFile file;
//   BrxdatRun& run = file.add_run();          // a minimal valid run: 1x1x1 cells, one sweep
//   run.set("NX", 10).set("STEADY", false).set("TINY", 1e-10f).set("NAMXYZ", "QELM");
//   run.variable(1, "P1").set("ISLN", 6).set("LITER", 20);
//   int in = run.patch("IN", "WEST", {.iyl = 10});
//   run.coval(in, 1, run.get_real("FIXVAL"), 1.0f);
//   file.write(path);
//
// A run holds its own copy of every block the file carries (the solver's global blocks are
// never touched). Names come from the one name table of the settings (find_named_word); the
// per-variable arrays go by their array names (ISLN, ITERMS, ..., DBGPHI). The counts that
// describe what was added (NPHI, NLSG..NCSG, NLG1..NCG1, NUMPAT, NPATCV, the fraction counts,
// NRUN, IRUNN) and the per-variable COVAL offsets I0PHCV/I0PHCL are filled in when the run is
// written, unless the test set them itself. A name that is no word of the file, a value of the
// wrong kind or counts that contradict what was added throw KitError, which fails the test
// with the message.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rundata/blocks.hpp"
#include "util/word_types.hpp"

namespace braxo::testing_support {

// A mistake in the test's use of the kit.
class KitError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Every block that one run's records carry, 1-based like the solver's own (word 0 unused).
struct RunBlocks {
  std::array<Logical, NLDAT + 1> LDAT{};
  std::array<int32_t, NIDAT + 1> IDAT{};
  std::array<Text4, NNHDAT + 1> NHDAT{};
  std::array<float, NRDAT + 1> RDAT{};
  std::array<Logical, NLDEB + 1> LDEB{};
  std::array<int32_t, NIDEB + 1> IDEB{};
  std::array<Text4, NNHDEB + 1> NHDEB{};
  std::array<float, NRDEB + 1> RDEB{};
  std::array<Logical, MAX_NLSG + 1> LSG{};
  std::array<int32_t, MAX_NISG + 1> ISG{};
  std::array<float, MAX_NRSG + 1> RSG{};
  std::array<Text4, MAX_NCSG + 1> CSG{};
  std::array<Logical, MAX_NLG + 1> LG{};
  std::array<int32_t, MAX_NIG + 1> IG{};
  std::array<float, MAX_NRG + 1> RG{};
  std::array<Text4, MAX_NCG + 1> CG{};
  // Entries that were set. For ISG, RSG, CSG, IG, RG and CG these are the entries the file
  // carries (the presence masks); LSG and LG are written whole, up to their counts.
  std::array<bool, MAX_NLSG + 1> LSG_set{};
  std::array<bool, MAX_NISG + 1> ISG_set{};
  std::array<bool, MAX_NRSG + 1> RSG_set{};
  std::array<bool, MAX_NCSG + 1> CSG_set{};
  std::array<bool, MAX_NLG + 1> LG_set{};
  std::array<bool, MAX_NIG + 1> IG_set{};
  std::array<bool, MAX_NRG + 1> RG_set{};
  std::array<bool, MAX_NCG + 1> CG_set{};
};

// The data of one variable, as the per-variable arrays hold it.
struct VariableData {
  int number = 0;
  Text4 NAME;
  int32_t ISLN = 0, ITERMS = 0, IPRN = 0, LITER = 0, I0PHCV = 0, I0PHCL = 0;
  float DTFALS = 0, RESREF = 0, PRNDTL = 0, PRT = 0, ENDIT = 0, VARMIN = 0, VARMAX = 0, FIINIT = 0,
        PHINT = 0, CINT = 0, EX = 0;
  bool DBGPHI = false;
};

// The per-variable settings of one variable, set by their array names.
class VariableSettings {
 public:
  VariableSettings(int number, std::string_view name);
  VariableSettings& set(std::string_view array, bool value);
  VariableSettings& set(std::string_view array, int value);
  VariableSettings& set(std::string_view array, double value);
  VariableSettings& set(std::string_view array, std::string_view text);
  VariableSettings& set(std::string_view array, const char* text) {
    return set(array, std::string_view(text));
  }
  const VariableData& data() const { return data_; }
  // I0PHCV and I0PHCL follow the run's COVALs unless the test set them.
  bool coval_offsets_set() const { return offsets_set_; }

 private:
  using Value = std::variant<bool, int, double, std::string_view>;
  VariableSettings& assign(std::string_view array, const Value& value);
  VariableData data_;
  bool offsets_set_ = false;
  friend class BrxdatRun;  // laid_along renumbers and renames
};

// Cell and time-step ranges of a patch (the words 3..10 of its record).
struct PatchExtent {
  int ixf = 1, ixl = 1, iyf = 1, iyl = 1, izf = 1, izl = 1, itf = 1, itl = 1;
};

struct PatchData {
  Text8 name;
  std::array<float, 10> record{};  // word 1 patch number, 2 type, 3..10 the extent
};

struct CovalEntry {
  int patch = 0;  // patch number (need not name a patch)
  int variable = 0;
  float coefficient = 0;
  float value = 0;
};

// A run as its records carry it: counts and COVAL offsets filled in, the variables in
// increasing number, the COVAL entries in file order (grouped by variable), and every real as
// the reader gets it back from its field (seven significant digits).
struct WrittenRun {
  RunBlocks blocks;
  std::vector<VariableData> variables;
  std::vector<PatchData> patches;
  std::vector<CovalEntry> covals;
  std::vector<std::string> named_data;          // 80-character entries
  std::array<std::vector<float>, 4> fractions;  // X, Y, Z, T
  std::array<bool, 13> bfc_switches{};
  std::vector<float> xcyclic_offsets;
};

// The type code of a patch-type name (CELL 1 .. VIEW 31); throws for an unknown name.
int patch_type_code(std::string_view type_name);

// The grid fractions of the face positions `faces` along an axis, from 0: each face after the
// first over the last, the last exactly 1.
std::vector<float> fractions_of_faces(const std::vector<double>& faces);

class BrxdatRun {
 public:
  BrxdatRun();

  // Named words of LDAT, IDAT, NHDAT, RDAT, the debug blocks and the special settings. A
  // logical word takes bool, an integer word int, a real word a number, a name word text of at
  // most four characters.
  BrxdatRun& set(std::string_view name, bool value);
  BrxdatRun& set(std::string_view name, int value);
  BrxdatRun& set(std::string_view name, double value);
  BrxdatRun& set(std::string_view name, std::string_view text);
  BrxdatRun& set(std::string_view name, const char* text) {
    return set(name, std::string_view(text));
  }
  // Any word by block and 1-based index: the blocks above and the user arrays LG, IG, RG, CG.
  BrxdatRun& set_word(std::string_view block, int index, bool value);
  BrxdatRun& set_word(std::string_view block, int index, int value);
  BrxdatRun& set_word(std::string_view block, int index, double value);
  BrxdatRun& set_word(std::string_view block, int index, std::string_view text);
  BrxdatRun& set_word(std::string_view block, int index, const char* text) {
    return set_word(block, index, std::string_view(text));
  }
  bool get_logical(std::string_view name) const;
  int32_t get_integer(std::string_view name) const;
  float get_real(std::string_view name) const;  // also the special values: get_real("FIXVAL")
  std::string get_text(std::string_view name) const;
  // The run title, NHDAT(1..10): at most 40 characters.
  BrxdatRun& title(std::string_view text);

  // Adds variable `number` (1..150) with the data a variable gets when the file leaves it out,
  // but for its name; or returns it when it is there (renamed to `name`).
  VariableSettings& variable(int number, std::string_view name);
  VariableSettings& variable(std::string_view name);  // an added variable by its name

  // Adds a patch and returns its number (1, 2, ...). Types by name (CELL, WEST, ...) or code.
  int patch(std::string_view name, std::string_view type, PatchExtent extent = {});
  int patch(std::string_view name, int type, PatchExtent extent = {});
  // A COVAL entry: by patch and variable name, or by numbers (the patch number need not name a
  // patch; the variable must have been added).
  BrxdatRun& coval(std::string_view patch, std::string_view variable, float coefficient,
                   float value);
  BrxdatRun& coval(int patch, int variable, float coefficient, float value);
  // A patch added earlier under a new name, and its COVAL entries of one variable taken out:
  // a case composed from another with a patch of its own kind.
  BrxdatRun& rename_patch(std::string_view name, std::string_view new_name);
  BrxdatRun& remove_covals(std::string_view patch, std::string_view variable);
  // The COVAL entries as they stand, to be changed in place (a level added to their values).
  std::vector<CovalEntry>& covals() { return covals_; }

  // A named-data entry: set (10), item (15), type letter R, I, L or C, value text (40).
  BrxdatRun& named_data(std::string_view set, std::string_view item, char type,
                        std::string_view value);
  // A named-data line as it stands, blank-padded: text to column 66, as the reader takes it.
  BrxdatRun& named_data_line(std::string_view line);

  // Grid fractions of axis 'X', 'Y', 'Z' or 'T'. Without them the run carries uniform
  // fractions i/N for N = NX, NY, NZ, LSTEP (or the count the test set).
  BrxdatRun& fractions(char axis, std::vector<float> values);
  // Transient from TFIRST 0 in LSTEP time steps that end at the increasing times `ends` (s, at
  // least one): TLAST is the last end, the steps are its time fractions.
  BrxdatRun& time_step_ends(const std::vector<double>& ends);
  // The 13 logicals of a body-fitted run (all false unless given).
  BrxdatRun& bfc_switches(const std::array<bool, 13>& switches);
  // The x-cyclic offsets, one per slab (all 0 unless given).
  BrxdatRun& xcyclic_offsets(std::vector<float> offsets);

  // The run laid along other axes: its x, y and z directions become the axes named by `axes`
  // ("YZX": x along y, y along z, z along x). Cell counts, extents, fractions, the directional
  // settings (solver, print and monitor ranges), patch types and extents, and the velocity
  // components follow: by number (U1, V1, W1 and the second phase's, with their COVALs and
  // SCHEME entries) and by name within the families U1 V1 W1, U2 V2 W2, UC1 VC1 WC1, UCRT VCRT
  // WCRT. A body-fitted run's grid file is the caller's to turn.
  BrxdatRun laid_along(std::string_view axes) const;

  // The run as run `position` of a file of `run_count` runs carries it.
  WrittenRun written(int position = 1, int run_count = 1) const;
  // Its records, each line ended by '\n'.
  std::string records(int position = 1, int run_count = 1) const;

 private:
  using Value = std::variant<bool, int, double, std::string_view>;
  BrxdatRun& assign(std::string_view block, int index, const Value& value, std::string_view what);
  const NamedWord& named(std::string_view name) const;
  // The run with its counts and offsets, reals as set.
  WrittenRun compose(int position, int run_count) const;

  RunBlocks blocks_;
  std::array<bool, NIDAT + 1> idat_set_{};  // IDAT words the test set: kept as set
  std::map<int, VariableSettings> variables_;
  std::vector<PatchData> patches_;
  std::vector<CovalEntry> covals_;
  std::vector<std::string> named_data_;
  std::array<std::optional<std::vector<float>>, 4> fractions_;
  std::array<bool, 13> bfc_switches_{};
  std::optional<std::vector<float>> xcyclic_offsets_;
};

// A BRXDAT file: one run or several.
class BrxdatFile {
 public:
  BrxdatRun& add_run();
  BrxdatRun& add_run(const BrxdatRun& run);
  BrxdatRun& run(int position);  // 1-based
  int run_count() const { return static_cast<int>(runs_.size()); }
  std::string text() const;
  void write(const std::string& path) const;

 private:
  std::deque<BrxdatRun> runs_;
};

// The file with its first run held to `words` words of F by the run's own in-core limit NFMAX
// (IDEB(11) = -m holds F to m + NX*NY*NZ words; the debug blocks are written for it), as a build
// of that size holds it: a small grid meets the layout's cuts and limits so.
BrxdatFile held_to_words(BrxdatFile file, int64_t words);

}  // namespace braxo::testing_support
