// SCLINT, SCLREA, SCLNAM and SETVLI.
#include "formula/run_scalars.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "assembly/assembly_words.hpp"
#include "control/time_step_words.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/evaluator.hpp"
#include "formula/field_intrinsics.hpp"
#include "formula/operand_table.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// A name of the vocabulary and where its value lives.
enum class Where { Real, Integer, SlabTable, Field };
// Only the pointer that belongs to where is set; the others stay null, so a reader has to test
// where before dereferencing one.
struct ScalarName {
  std::string_view name;
  Where where;
  float* real = nullptr;          // Real
  int32_t* integer = nullptr;     // Integer
  const int32_t* store = nullptr; // SlabTable, Field: the K-pointer word
  bool assignable = true;
};

// The rows hold addresses, not values, so the table is built once and a lookup still sees what a
// setting or pointer word holds at that moment. IZ and IZSTEP are two names for one word.
std::span<const ScalarName> scalar_names() {
  using W = Where;
  static const ScalarName names[] = {
      {"TINY", W::Real, &TINY},         {"GREAT", W::Real, &GREAT},
      {"AZDZ", W::Real, &AZDZ},         {"AZXU", W::Real, &AZXU},
      {"AZYV", W::Real, &AZYV},         {"AZRI", W::Real, &AZRI},
      {"AZAL", W::Real, &AZAL},         {"AZPH", W::Real, &AZPH},
      {"XULAST", W::Real, &XULAST},     {"YVLAST", W::Real, &YVLAST},
      {"ZWLAST", W::Real, &ZWLAST},     {"TLAST", W::Real, &TLAST},
      {"TFIRST", W::Real, &TFIRST},     {"PBAR", W::Real, &PBAR},
      {"SNALFA", W::Real, &SNALFA},     {"RINNER", W::Real, &RINNER},
      {"TSURR", W::Real, &TSURR},       {"ZWADD", W::Real, &ZWADD},
      {"DT", W::Real, &DT},             {"TIM", W::Real, &TIM},
      {"DZ", W::Real, &DZ},             {"ZZW", W::Real, &ZZW},
      {"XRAT", W::Real, &XRAT},         {"YRAT", W::Real, &YRAT},
      {"DZL", W::Real, &DZL},           {"DZGL", W::Real, &DZGL},
      {"DZRAT", W::Real, &DZRAT},
      {"NX", W::Integer, nullptr, &NX, nullptr, false},
      {"NY", W::Integer, nullptr, &NY, nullptr, false},
      {"NZ", W::Integer, nullptr, &NZ, nullptr, false},
      {"NRUN", W::Integer, nullptr, &NRUN},       {"LITHYD", W::Integer, nullptr, &LITHYD},
      {"FSTEP", W::Integer, nullptr, &FSTEP},     {"LSTEP", W::Integer, nullptr, &LSTEP},
      {"FSWEEP", W::Integer, nullptr, &FSWEEP},   {"LSWEEP", W::Integer, nullptr, &LSWEEP},
      {"IXF", W::Integer, nullptr, &IXF},         {"IXL", W::Integer, nullptr, &IXL},
      {"IYF", W::Integer, nullptr, &IYF},         {"IYL", W::Integer, nullptr, &IYL},
      {"IRUN", W::Integer, nullptr, &IRUN},       {"ITHYD", W::Integer, nullptr, &ITHYD},
      {"ISWEEP", W::Integer, nullptr, &ISWEEP},   {"ISTEP", W::Integer, nullptr, &ISTEP},
      {"INDVAR", W::Integer, nullptr, &INDVAR},   {"IZ", W::Integer, nullptr, &IZSTEP},
      {"IZSTEP", W::Integer, nullptr, &IZSTEP},
      // Read by slab; the name DZG assigns the run-state DZG instead (see SCLREA).
      {"DZG", W::SlabTable, nullptr, nullptr, &KZDZG, false},
      {"DZW", W::SlabTable, nullptr, nullptr, &KZDZ, false},
      {"ZG", W::SlabTable, nullptr, nullptr, &KZZG, false},
      {"ZW", W::SlabTable, nullptr, nullptr, &KZZW, false},
      {"AEAST", W::Field, nullptr, nullptr, &IAEX, false},
      {"ANORTH", W::Field, nullptr, nullptr, &IANY, false},
      {"AHIGH", W::Field, nullptr, nullptr, &IAHZ, false},
      {"VOL", W::Field, nullptr, nullptr, &IVOL, false},
      {"DXG", W::Field, nullptr, nullptr, &KXYDXG, false},
      {"DXU", W::Field, nullptr, nullptr, &KXYDX, false},
      {"DYG", W::Field, nullptr, nullptr, &KXYDYG, false},
      {"DYV", W::Field, nullptr, nullptr, &KXYDY, false},
      {"RG", W::Field, nullptr, nullptr, &KXYR, false},
      {"RV", W::Field, nullptr, nullptr, &KXYRV, false},
      {"XG", W::Field, nullptr, nullptr, &KXYXG, false},
      {"XU", W::Field, nullptr, nullptr, &KXYXU, false},
      {"YG", W::Field, nullptr, nullptr, &KXYYG, false},
      {"YV", W::Field, nullptr, nullptr, &KXYYV, false},
      {"MASS1", W::Field, nullptr, nullptr, &KM1, false},
      {"MASS2", W::Field, nullptr, nullptr, &KM2, false},
  };
  return names;
}

const ScalarName* find_name(std::string_view name) {
  for (const ScalarName& s : scalar_names()) {
    if (text_equal(name, s.name)) return &s;
  }
  return nullptr;
}

// The storage number by which L0F addresses the store of a K-pointer word.
int32_t kpointer_number(const int32_t& word) { return NPHI4 + layout::kword(word); }

// Nearest integer, halves away from zero, kept within the integer range.
int32_t nearest_integer(float r) {
  // The negated comparison also catches a NaN, which comes out as INT32_MIN because it is not
  // above 0. The limit lies a little inside the integer range, so 2.1e9 already gives INT32_MAX.
  if (!(std::fabs(r) < 2.0e9f)) return r > 0.0f ? INT32_MAX : INT32_MIN;
  return static_cast<int32_t>(std::lround(r));
}

// The per-variable settings a statement may assign as NAME(v).
struct VariableSetting {
  std::string_view name;
  float* real;
  int32_t* integer;
};
// Each row has exactly one of its two arrays set, and SCLREA picks the real or the integer form of
// the value by that.
constexpr std::array<VariableSetting, 6> VARIABLE_SETTINGS = {{
    {"DTFALS", DTFALS, nullptr},
    {"FIINIT", FIINIT, nullptr},
    {"RESREF", RESREF, nullptr},
    {"VARMAX", VARMAX, nullptr},
    {"VARMIN", VARMIN, nullptr},
    {"LITER", nullptr, LITER},
}};

// Whether some cell of the patch range of slab IZSTEP carries the selection bit.
bool some_cell_selected() {
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      if (cell_bit_set(CNDMSK, CNDBIT, ix, iy, IZSTEP)) return true;
    }
  }
  return false;
}

}  // namespace

void operand_without_storage(std::string_view name, bool unknown) {
  WRTX40("No storage is provided for the variable ");
  formula_list_line({"name   ", trim_right(name)});
  // The compiler drops the brackets of a function it does not know: FOO(XG) arrives as FOOXG.
  if (unknown) {
    WRTX80(" " + std::string(trim_right(name)) +
           " is neither a function nor a stored variable, setting or MAKE store.");
  }
  FRMERR();
}

int32_t field_storage_number(int32_t i) { return L0[i] < 0 ? L0[i] : -L0[i]; }

// The name is looked for in the vocabulary first, then as KINEV, then among the MAKE entries, so a
// MAKE store that shares a vocabulary name is not reached. A single value sets KTYPE[k] with
// RVAL[k] or IVAL[k]; a field sets only L0[k].
void SCLINT(std::string_view name, int32_t k) {
  if (const ScalarName* s = find_name(name)) {
    switch (s->where) {
      case Where::Real:
        KTYPE[k] = KIND_REAL;
        RVAL[k] = *s->real;
        return;
      case Where::Integer:
        KTYPE[k] = KIND_INTEGER;
        IVAL[k] = *s->integer;
        return;
      case Where::SlabTable: {
        const int32_t number = kpointer_number(*s->store);
        // An indexed reference needs the whole table, not this slab's entry, so L0 gets the
        // negated storage number and KTYPE stays as it was.
        if (KINDOP[k] % 100 == OP_INDX) {
          L0[k] = -number;  // the indexed reference reads the table by slab
          return;
        }
        KTYPE[k] = KIND_REAL;
        RVAL[k] = F[static_cast<int64_t>(L0F(number)) + IZSTEP];
        return;
      }
      case Where::Field:
        L0[k] = L0F(kpointer_number(*s->store));
        return;
    }
  }
  if (text_equal(name, "KINEV")) {
    if (!LKINEV) {
      KTYPE[k] = KIND_REAL;
      RVAL[k] = 0.0f;
      return;
    }
    int32_t temporary = 0;
    FRMLIM(1, 0, temporary);
    L0[k] = temporary;
    if (temporary < 0) SETVLI(-temporary);
    return;
  }
  // MAKE names are compared in eight characters, so a longer name counts by its first eight:
  // TEMPERATURE looks for TEMPERAT.
  const FixedText<8> key(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  for (int32_t m = 1; m <= NMAKE && m <= NMK2ZQ; ++m) {
    if (!(MKNAME[m] == key)) continue;
    // The sign of MKLOC tells a scalar from a block: -1200 reads the single value F[1200], while
    // 1200 goes into L0 as a field pointer.
    if (MKLOC[m] < 0) {
      KTYPE[k] = KIND_REAL;
      RVAL[k] = F[-static_cast<int64_t>(MKLOC[m])];
    } else {
      L0[k] = MKLOC[m];
    }
    return;
  }
  operand_without_storage(name, true);
}

// Searches the vocabulary before the MAKE entries, as SCLINT does. A per-slab table gives false
// although SCLINT can load one real from it, because that real changes with IZSTEP.
bool names_one_value(std::string_view name) {
  if (const ScalarName* s = find_name(name)) return s->where == Where::Real || s->where == Where::Integer;
  const FixedText<8> key(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  for (int32_t m = 1; m <= NMAKE && m <= NMK2ZQ; ++m)
    if (MKNAME[m] == key) return MKLOC[m] < 0;
  return false;
}

// The value is prepared in both forms, then the target is tried in a fixed order: the location
// SCLLOC, the word DZG, the assignable vocabulary rows, the per-variable settings. An entry 1 that
// is neither integer nor real stops the run.
void SCLREA() {
  if (KTYPE[1] != KIND_INTEGER && KTYPE[1] != KIND_REAL) FRMERR();
  const float real = KTYPE[1] == KIND_INTEGER ? static_cast<float>(IVAL[1]) : RVAL[1];
  const int32_t integer = KTYPE[1] == KIND_INTEGER ? IVAL[1] : nearest_integer(RVAL[1]);
  if (SCLLOC > 0) {
    if (SCLLOC <= NFDIM) F[SCLLOC] = real;
    return;
  }
  const std::string_view target = TGNAME.view();
  // Tested before the table, because the row DZG there is the read-only slab table and the
  // assignment would end in the error lines below.
  if (text_equal(target, "DZG")) {
    DZG = real;
    return;
  }
  if (const ScalarName* s = find_name(target); s != nullptr && s->assignable) {
    // The rows left assignable are all Real or Integer, so the else branch can rely on the integer
    // pointer. An assignable slab table or field row would bring a null pointer here.
    if (s->where == Where::Real) {
      *s->real = real;
      // A new slab thickness holds for every cell of the range.
      if (s->real == &DZ) FN1(kpointer_number(KXYDZ), DZ);
    } else {
      *s->integer = integer;
    }
    return;
  }
  for (const VariableSetting& setting : VARIABLE_SETTINGS) {
    if (target.substr(0, setting.name.size()) != setting.name) continue;
    // For the target VARMAX(H1), rest is (H1), close is 3 and v becomes H1.
    const std::string_view rest = target.substr(setting.name.size());
    const std::size_t close = rest.find(')');
    if (rest.empty() || rest[0] != '(' || close == std::string_view::npos) return;
    const std::string_view v = rest.substr(1, close - 1);
    for (int32_t j = 1; j <= std::min(NPHI, MAX_NPHI); ++j) {
      if (!text_equal(NAME[j].view(), v)) continue;
      if (setting.real != nullptr) {
        setting.real[j] = real;
      } else {
        setting.integer[j] = integer;
      }
      return;
    }
    formula_list_line({"Invalid variable name: ", v});
    formula_abort();
  }
  // Read-only vocabulary names such as NX or VOL arrive here too, along with names found nowhere.
  formula_list_line({"Invalid variable name: ", target});
  formula_list_line({"Please, set (MAKE ", target, ") in Q1"});
  FRMERR();
}

// Entry 1 serves twice: its L0 names the field to fold, and its RVAL carries the running extreme
// through FNSMAX or FNSMIN. SCLREA stores that real in the target, where the next slab's call
// picks it up, so slab IZF has to come first.
void SCLNAM(int32_t mode) {
  // The statement's field result stands in entry 1; the fold uses entry 1's real.
  const int32_t field = field_storage_number(1);
  const bool selected = some_cell_selected();
  // The range's first slab starts the fold afresh; a later slab with a selected cell goes on
  // from the target's value. When the first slab selects nothing the target keeps its earlier
  // value, which then joins the fold of the later slabs.
  if (IZSTEP == IZF) {
    KTYPE[1] = KIND_REAL;
    RVAL[1] = mode == 1 ? -1.0e20f : 1.0e20f;
  } else if (selected) {
    // Reading the target back can replace entry 1's L0, which is why field was taken beforehand.
    // An integer target brings back the extreme as SCLREA rounded it, 3.4 as 3.
    SCLINT(TGNAME.view(), 1);
    if (KTYPE[1] == KIND_INTEGER) RVAL[1] = static_cast<float>(IVAL[1]);
  }
  if (mode == 1) {
    FNSMAX(field);
  } else {
    FNSMIN(field);
  }
  // With nothing selected, entry 1 holds no extreme of this slab, and storing it could put the
  // starting 1.0e20 or -1.0e20 in the target.
  if (!selected) return;
  // SCLINT may have left KIND_INTEGER here, and SCLREA would then store the old IVAL[1] in place
  // of the folded real.
  KTYPE[1] = KIND_REAL;
  SCLREA();
}

void SETVLI(int32_t p) {
  // Zeroed before the checks, so the slab is defined even when the call returns early or a cell
  // has no joint. Cells count from 1, so the slab covers p + 1 to p + NXNY.
  std::fill(&F[p + 1], &F[static_cast<int64_t>(p) + NXNY + 1], 0.0f);
  if (ZOBNUM <= 0 || ZOBMSK <= 0 || CNDMSK <= 0 || NJNT < 2) return;
  // A target other than these six velocities gives -1, which passes over every joint and leaves
  // the slab at 0.0.
  const int32_t component = TGVAR == stdvar::U1 || TGVAR == stdvar::U2   ? 0
                            : TGVAR == stdvar::V1 || TGVAR == stdvar::V2 ? 1
                            : TGVAR == stdvar::W1 || TGVAR == stdvar::W2 ? 2
                                                                         : -1;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      if (!cell_bit_set(CNDMSK, CNDBIT, ix, iy, IZSTEP) ||
          !cell_bit_set(ZOBMSK, ZOBBIT, ix, iy, IZSTEP))
        continue;
      // The stored fractions times the last coordinates give the cell's position: a fraction of
      // 0.25 with XULAST at 2.0 gives 0.5.
      const float point[3] = {XULAST * F[static_cast<int64_t>(XFRAC) + ix],
                              YVLAST * F[static_cast<int64_t>(YFRAC) + iy],
                              ZWLAST * F[static_cast<int64_t>(ZFRAC) + IZSTEP]};
      float sum = 0.0f;
      int32_t joints = 0;
      // Only the even entries are read; the value of each is the number of the object it belongs
      // to, and OBVELP takes the same j.
      for (int32_t j = 2; j <= NJNT; j += 2) {
        if (static_cast<int32_t>(JNTVAL(j)) != ZOBNUM || component < 0) continue;
        float velocity[3];
        OBVELP(point, j, velocity);
        sum += velocity[component];
        ++joints;
      }
      // The mean, not the sum: joints giving 1.0 and 3.0 set 2.0. The index iy runs fastest, so
      // with NY = 10 the cell ix = 3, iy = 4 is at p + 24.
      if (joints > 0) F[static_cast<int64_t>(p) + (ix - 1) * NY + iy] = sum / joints;
    }
  }
}

}  // namespace braxo
