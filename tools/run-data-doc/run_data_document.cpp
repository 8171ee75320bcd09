// The run-data document made from the records table, the name table and meanings.tsv.
#include "run_data_document.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/storage_layout.hpp"

namespace braxo::run_data_doc {
namespace {

using testing_support::BrxdatRun;
using testing_support::WrittenRun;
using namespace brxdat_format;

// ---- Words of a written run by name ------------------------------------------------------------
int idat(const WrittenRun& w, std::string_view name) {
  // The lookup result is dereferenced at once, so the name must be in the name table. It must also
  // be a word of IDAT: only its index is used, and a name from another block would read whatever
  // IDAT holds at that index.
  return w.blocks.IDAT[find_named_word(name)->index];
}
bool ldat(const WrittenRun& w, std::string_view name) {
  // The same rule as in idat: the name must be in the name table and belong to LDAT.
  return static_cast<bool>(w.blocks.LDAT[find_named_word(name)->index]);
}
// This is the m of records 6 to 10 and 15. At m = 0 the lambdas of those records return -1, not a
// length of 0.
int masked_variables(const WrittenRun& w) { return static_cast<int>(w.variables.size()); }
// Counts the T entries of a presence mask. The masks run from index 1, so element 0 is not looked
// at, and the test against N keeps a count larger than the array from reading past its end.
template <std::size_t N>
int present(const std::array<bool, N>& set, int count) {
  int n = 0;
  for (int i = 1; i <= count && i < static_cast<int>(N); ++i) n += set[i] ? 1 : 0;
  return n;
}
// Length of a record that holds just the present entries, or -1 for no such record. A block with
// no present entry gives -1 rather than 0, because record_lines would turn 0 into one line.
int sparse(int count, int values) { return count > 0 && values > 0 ? values : -1; }
// NPATCV counts 10 words for each patch and 4 for each COVAL entry. With NUMPAT = 2 and NPATCV =
// 32 the result is (32 - 20) / 4 = 3.
int coval_entries(const WrittenRun& w) {
  return (idat(w, "NPATCV") - 10 * idat(w, "NUMPAT")) / 4;
}

// One entry for each record, in file order. The quoted count and condition are what the document
// prints, while the closing lambda works out the number of values for a given run, -1 meaning that
// the record is absent. The two state the same rule separately, so a change to one needs the same
// change in the other.
const RecordSpec kRecords[] = {
    {"1", "`LDAT`, the main logical settings", LOGICALS, 78, "84", "always",
     [](const WrittenRun&) { return NLDAT; }},
    {"2", "`IDAT`, the main integer settings", INTEGERS, 7, "120",
     "always; a run whose `LSWEEP` is -999 ends here: it has no further records and is not "
     "carried out",
     [](const WrittenRun&) { return NIDAT; }},
    {"3", "`NHDAT`, the four-character names (words 1-10 the run title)", NAMES, 19, "30",
     "always", [](const WrittenRun&) { return NNHDAT; }},
    {"4", "`RDAT`, the main real settings and the special values", REALS, 6, "85", "always",
     [](const WrittenRun&) { return NRDAT; }},
    {"5", "the variable mask: T for each variable whose data follow", LOGICALS, 78, "`NPHI`",
     "always", [](const WrittenRun& w) { return idat(w, "NPHI"); }},
    {"6", "`ITERMS`, `LITER`, `I0PHCV`, `I0PHCL`, `ISLN`, `IPRN` of the m masked variables, "
          "array after array",
     INTEGERS, 7, "6 m", "m > 0",
     [](const WrittenRun& w) { return masked_variables(w) > 0 ? 6 * masked_variables(w) : -1; }},
    {"7", "`NAME` of the masked variables", NAMES, 19, "m", "m > 0",
     [](const WrittenRun& w) { return masked_variables(w) > 0 ? masked_variables(w) : -1; }},
    {"8", "`DTFALS`, `RESREF`, `PRNDTL`, `PRT`, `ENDIT`, `VARMIN`, `VARMAX`, `FIINIT`, array "
          "after array",
     REALS, 6, "8 m", "m > 0",
     [](const WrittenRun& w) { return masked_variables(w) > 0 ? 8 * masked_variables(w) : -1; }},
    {"9", "`PHINT` then `CINT` of the masked variables", REALS, 6, "2 m",
     "m > 0 and (`ASLP` or not `ONEPHS`)",
     [](const WrittenRun& w) {
       // Two values for each masked variable, PHINT and CINT: three masked variables in a run that
       // is not ONEPHS give 6. In a one-phase run ASLP alone is enough to bring the record in.
       return masked_variables(w) > 0 && (ldat(w, "ASLP") || !ldat(w, "ONEPHS"))
                  ? 2 * masked_variables(w)
                  : -1;
     }},
    {"10", "`EX` of the masked variables", REALS, 6, "m", "m > 0 and `DISTIL`",
     [](const WrittenRun& w) {
       return masked_variables(w) > 0 && ldat(w, "DISTIL") ? masked_variables(w) : -1;
     }},
    {"11", "`LDEB`, the debug logicals", LOGICALS, 78, "45", "`DEBUG`",
     [](const WrittenRun& w) { return ldat(w, "DEBUG") ? NLDEB : -1; }},
    {"12", "`IDEB`, the debug integers", INTEGERS, 7, "16", "`DEBUG`",
     [](const WrittenRun& w) { return ldat(w, "DEBUG") ? NIDEB : -1; }},
    {"13", "`NHDEB`, the debug names", NAMES, 19, "5", "`DEBUG`",
     [](const WrittenRun& w) { return ldat(w, "DEBUG") ? NNHDEB : -1; }},
    {"14", "`RDEB`, the debug reals", REALS, 6, "7", "`DEBUG`",
     [](const WrittenRun& w) { return ldat(w, "DEBUG") ? NRDEB : -1; }},
    {"15", "`DBGPHI` of the masked variables", LOGICALS, 78, "m", "`DEBUG` and m > 0",
     [](const WrittenRun& w) {
       // Both conditions are needed: records 11 to 14 follow DEBUG alone, but this one has a value
       // for each masked variable and so drops out when there are none.
       return ldat(w, "DEBUG") && masked_variables(w) > 0 ? masked_variables(w) : -1;
     }},
    {"16", "`LSG` whole, the presence mask of `ISG`, `CSG`, `RSG` (in that order), then one "
           "logical: named data follow",
     LOGICALS, 78, "`NLSG` + `NISG` + `NCSG` + `NRSG` + 1", "always",
     [](const WrittenRun& w) {
       // The four block sizes cover LSG itself and the three masks. The added 1 is the closing
       // logical that announces records 20 and 21.
       return idat(w, "NLSG") + idat(w, "NISG") + idat(w, "NCSG") + idat(w, "NRSG") + 1;
     }},
    {"17", "the present `ISG` values, in index order", INTEGERS, 7, "T entries of the ISG mask",
     "`NISG` > 0 and any present",
     [](const WrittenRun& w) {
       // The mask in record 16 has NISG places, but this record holds values just for its T
       // entries. With NISG = 20 and three entries set it has 3 values, and with none set it is
       // absent.
       return sparse(idat(w, "NISG"), present(w.blocks.ISG_set, idat(w, "NISG")));
     }},
    {"18", "the present `CSG` values", NAMES, 19, "T entries of the CSG mask",
     "`NCSG` > 0 and any present",
     [](const WrittenRun& w) {
       return sparse(idat(w, "NCSG"), present(w.blocks.CSG_set, idat(w, "NCSG")));
     }},
    {"19", "the present `RSG` values", REALS, 6, "T entries of the RSG mask",
     "`NRSG` > 0 and any present",
     [](const WrittenRun& w) {
       return sparse(idat(w, "NRSG"), present(w.blocks.RSG_set, idat(w, "NRSG")));
     }},
    {"20", "the count of named-data (SPEDAT) entries", COUNT, 1, "1",
     "the last logical of record 16 is T",
     [](const WrittenRun& w) { return w.named_data.empty() ? -1 : 1; }},
    {"21", "the named-data entries: set (10 characters), item (15), type letter R, I, L or C, "
           "value (40)",
     TEXT_LINE, 1, "the count of record 20", "the last logical of record 16 is T",
     [](const WrittenRun& w) {
       // An entry takes a whole line, so the number of values is the number of entries, the same
       // figure that record 20 carries. Both records hang on named_data being non-empty and so
       // appear or vanish together.
       return w.named_data.empty() ? -1 : static_cast<int>(w.named_data.size());
     }},
    {"22", "`LG` whole, then the presence mask of `IG`, `CG`, `RG`", LOGICALS, 78,
     "`NLG1` + `NIG1` + `NCG1` + `NRG1`", "always",
     [](const WrittenRun& w) {
       // Unlike record 16 there is no closing logical, so the length is the plain sum of the four
       // sizes.
       return idat(w, "NLG1") + idat(w, "NIG1") + idat(w, "NCG1") + idat(w, "NRG1");
     }},
    {"23", "the present `IG` values", INTEGERS, 7, "T entries of the IG mask",
     "`NIG1` > 0 and any present",
     [](const WrittenRun& w) {
       return sparse(idat(w, "NIG1"), present(w.blocks.IG_set, idat(w, "NIG1")));
     }},
    {"24", "the present `CG` values", NAMES, 19, "T entries of the CG mask",
     "`NCG1` > 0 and any present",
     [](const WrittenRun& w) {
       return sparse(idat(w, "NCG1"), present(w.blocks.CG_set, idat(w, "NCG1")));
     }},
    {"25", "the present `RG` values", REALS, 6, "T entries of the RG mask",
     "`NRG1` > 0 and any present",
     [](const WrittenRun& w) {
       return sparse(idat(w, "NRG1"), present(w.blocks.RG_set, idat(w, "NRG1")));
     }},
    {"26", "the patch names, 8 characters each", PATCH_NAMES, 9, "`NUMPAT`", "`NUMPAT` >= 1",
     [](const WrittenRun& w) { return idat(w, "NUMPAT") >= 1 ? idat(w, "NUMPAT") : -1; }},
    {"27", "the patch records, 10 numbers a patch: number, type code, IXF, IXL, IYF, IYL, IZF, "
           "IZL, ITF, ITL",
     PATCH_NUMBERS, 10, "10 `NUMPAT`", "`NPATCV` > 0 (read with the storage layout)",
     [](const WrittenRun& w) { return idat(w, "NPATCV") > 0 ? 10 * idat(w, "NUMPAT") : -1; }},
    {"28", "the patch number of each COVAL entry", PATCH_NUMBERS, 10,
     "k = (`NPATCV` - 10 `NUMPAT`) / 4", "k > 0",
     [](const WrittenRun& w) {
       // A run can have patches and no COVAL entry: NUMPAT = 2 with NPATCV = 20 gives k = 0, so
       // record 27 is there while 28 and 29 are not.
       return idat(w, "NPATCV") > 0 && coval_entries(w) > 0 ? coval_entries(w) : -1;
     }},
    {"29", "coefficient and value of each COVAL entry, in pairs", REALS, 6, "2 k", "k > 0",
     [](const WrittenRun& w) {
       // Of the four words that NPATCV counts for an entry, record 28 carries the patch number and
       // this record the coefficient and the value, hence 2 k.
       return idat(w, "NPATCV") > 0 && coval_entries(w) > 0 ? 2 * coval_entries(w) : -1;
     }},
    {"30", "the x fractions: the east face of each column over `XULAST`", REALS, 6, "`NXFR1`",
     "always", [](const WrittenRun& w) { return idat(w, "NXFR1"); }},
    {"31", "the y fractions: the north face of each row over `YVLAST`", REALS, 6, "`NYFR1`",
     "always", [](const WrittenRun& w) { return idat(w, "NYFR1"); }},
    {"32", "the z fractions: the high face of each slab over `ZWLAST`", REALS, 6, "`NZFR1`",
     "always", [](const WrittenRun& w) { return idat(w, "NZFR1"); }},
    {"33", "the time fractions: the end of each step from `TFIRST` over `TLAST` - `TFIRST`, or pairs of a count and a size (Time steps)", REALS, 6, "`NTFR1`",
     "the run is transient: not `STEADY`, and an `IOPTN` that leaves it so (2, 4, 6, 8, 11, 13, "
     "15 and 17 make it steady: no record 33 then, whatever `STEADY` says)",
     [](const WrittenRun& w) {
       // The steady test comes first and joins two sources, the STEADY logical and the class given
       // by IOPTN. A run with STEADY F and IOPTN 2 therefore still has no record 33.
       return ldat(w, "STEADY") || class_makes_steady(idat(w, "IOPTN")) ? -1 : idat(w, "NTFR1");
     }},
    {"34", "the body-fitted storage switches", BFC_SWITCHES, 13, "13", "`BFC`",
     [](const WrittenRun& w) { return ldat(w, "BFC") ? 13 : -1; }},
    {"35", "the x-cyclic offsets, one a slab", XCYCLIC_OFFSETS, 6, "`NZ`",
     "`XCYCLE` and `NX` > 1",
     [](const WrittenRun& w) {
       // The switch alone is not enough: with a single column in x the offsets are left out even
       // when XCYCLE is T.
       return ldat(w, "XCYCLE") && idat(w, "NX") > 1 ? idat(w, "NZ") : -1;
     }},
};

// ---- The settings blocks -----------------------------------------------------------------------
struct BlockSpec {
  // Also the key that ties the tables together: settings_tables compares it with the block of each
  // named word, and fixed_first_line, where and new_run_value choose their case by it.
  std::string_view name;
  const char* title;
  const char* kind;
  const char* record;  // the record that carries it
  int width;           // columns of one value
  // Together with width this gives a word's line and columns in where. It repeats the per-line
  // figure of the block's entry in kRecords, and the two must agree.
  int per_line;
  int words;           // the record's fixed length; 0 for the sparse blocks
};
// The order here is the order of the sections in the document. The per-line figures 78, 7 and 19
// of the first three blocks also stand as literals in fixed_first_line, so a change of layout has
// to be made there too.
const BlockSpec kBlocks[] = {
    {"LDAT", "Main logical settings", "logical", "1", 1, 78, NLDAT},
    {"IDAT", "Main integer settings", "integer", "2", 10, 7, NIDAT},
    {"NHDAT", "Four-character names", "name", "3", 4, 19, NNHDAT},
    {"RDAT", "Main real settings and special values", "real", "4", 13, 6, NRDAT},
    {"LDEB", "Debug logicals", "logical", "11", 1, 78, NLDEB},
    {"IDEB", "Debug integers", "integer", "12", 10, 7, NIDEB},
    {"NHDEB", "Debug names", "name", "13", 4, 19, NNHDEB},
    {"RDEB", "Debug reals", "real", "14", 13, 6, NRDEB},
    {"LSG", "Special logical settings", "logical", "16", 1, 78, 0},
    {"ISG", "Special integer settings", "integer", "17 (present entries)", 10, 7, 0},
    {"CSG", "Special four-character settings", "name", "18 (present entries)", 4, 19, 0},
    {"RSG", "Special real settings", "real", "19 (present entries)", 13, 6, 0},
};
// These are the blocks with a fixed record length in kBlocks; the four sparse ones are left out.
// The list is just handed to callers: settings_tables prints an empty cell for a word without a
// meaning, in these blocks as well.
constexpr std::string_view kEveryMeaning[] = {"LDAT", "IDAT", "NHDAT", "RDAT",
                                              "LDEB", "IDEB", "NHDEB", "RDEB"};

// The first file line of each of the records 1 to 4, whose size is fixed: the same in every
// first run.
int fixed_first_line(std::string_view block) {
  const int lines[4] = {1, 1 + (NLDAT + 77) / 78, 0, 0};
  const int idat_first = lines[1];
  const int nhdat_first = idat_first + (NIDAT + 6) / 7;
  const int rdat_first = nhdat_first + (NNHDAT + 18) / 19;
  if (block == "LDAT") return lines[0];
  if (block == "IDAT") return idat_first;
  if (block == "NHDAT") return nhdat_first;
  if (block == "RDAT") return rdat_first;
  // 0 means that the block has no fixed place in the file. Line numbers start at 1, so where can
  // test for a positive result.
  return 0;
}

// Six significant digits without trailing zeros, so that 0.1f shows as 0.1 and not as the longer
// decimal its float stands for. Large values take an exponent: 1.0E10 becomes 1E+10.
std::string real_text(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6G", static_cast<double>(v));
  return text;
}

// The value a word has in the kit's new run.
std::string new_run_value(const WrittenRun& w, std::string_view block, int i) {
  // The index is used as it stands in the name table, counted from 1, with no shift.
  const testing_support::RunBlocks& b = w.blocks;
  if (block == "LDAT") return b.LDAT[i] ? "T" : "F";
  if (block == "LDEB") return b.LDEB[i] ? "T" : "F";
  if (block == "LSG") return b.LSG[i] ? "T" : "F";
  if (block == "IDAT") return std::to_string(b.IDAT[i]);
  if (block == "IDEB") return std::to_string(b.IDEB[i]);
  if (block == "ISG") return std::to_string(b.ISG[i]);
  if (block == "RDAT") return real_text(b.RDAT[i]);
  if (block == "RDEB") return real_text(b.RDEB[i]);
  if (block == "RSG") return real_text(b.RSG[i]);
  // Just the name blocks are left here, and CSG is the fall-through. A new block needs its own
  // test above, or its words would be read from CSG.
  const Text4& t = block == "NHDAT" ? b.NHDAT[i] : block == "NHDEB" ? b.NHDEB[i] : b.CSG[i];
  return "\"" + t.str() + "\"";
}

std::string where(const BlockSpec& block, int index) {
  const int line = (index - 1) / block.per_line;
  const int first = (index - 1) % block.per_line * block.width + 1;
  const int last = first + block.width - 1;
  std::string columns = block.width == 1 ? std::to_string(first)
                                         : std::to_string(first) + "-" + std::to_string(last);
  // The line within the block counts from 0, so it can be added straight to the block's first
  // line.
  if (const int f = fixed_first_line(block.name); f > 0)
    return "line " + std::to_string(f + line) + ", col. " + columns;
  // ISG, CSG and RSG write just their present entries, so a word's columns depend on which entries
  // before it are set and no place can be given. The same four names decide positioned in
  // settings_tables; keep the two tests alike.
  if (block.name == "ISG" || block.name == "CSG" || block.name == "RSG" || block.name == "LSG")
    return "";
  // The debug records come after records whose length depends on NPHI and the variable mask. Their
  // lines are therefore counted from the start of the record itself, beginning at 1.
  return "record line " + std::to_string(line + 1) + ", col. " + columns;
}

// Writes one section for each block of kBlocks. The whole name table is scanned for each block, so
// the rows come in the name table's order.
std::string settings_tables(const std::map<std::string, Meaning>& meanings) {
  // A run with nothing set on it supplies the "new run" column, so those values follow the kit's
  // defaults without being listed here.
  const WrittenRun fresh = BrxdatRun().written();
  std::ostringstream out;
  for (const BlockSpec& block : kBlocks) {
    out << "### `" << block.name << "`: " << block.title << " (" << block.kind
        << ", record " << block.record << ")\n\n";
    // Without a place to show, the whole "where" column is dropped. The heading, the rule below it
    // and the rows each test this flag and must keep the same number of cells: six with the
    // column, five without.
    const bool positioned = block.name != "ISG" && block.name != "CSG" &&
                            block.name != "RSG" && block.name != "LSG";
    out << "| word | name |" << (positioned ? " where |" : "") << " new run | units | meaning |\n";
    out << "|---|---|" << (positioned ? "---|" : "") << "---|---|---|\n";
    bool last_named = false;
    for (const NamedWord& w : named_words()) {
      if (w.block != block.name) continue;
      // A word that is missing from the meanings is not an error: its row is still printed, with
      // units and meaning empty.
      const auto m = meanings.find(std::string(w.name));
      out << "| " << w.index << " | `" << w.name << "` |";
      if (positioned) out << " " << where(block, w.index) << " |";
      out << " " << new_run_value(fresh, block.name, w.index) << " | "
          << (m == meanings.end() ? "" : m->second.units) << " | "
          << (m == meanings.end() ? "" : m->second.text) << " |\n";
      // Remembers whether some row showed the record's final word. If LDAT has 84 words and the
      // highest named index is 80, the flag stays false and the closing row for word 84 is added
      // below.
      last_named = last_named || w.index == block.words;
    }
    // A record whose last word has no name still ends with it: the table shows where.
    if (block.words > 0 && !last_named) {
      out << "| " << block.words << " | (no name) | " << where(block, block.words) << " | "
          << new_run_value(fresh, block.name, block.words)
          << " |  | the record's last word: carried, with no role; it must be there |\n";
    }
    // The blank line ends the Markdown table, so the next block's heading is not taken as part of
    // it.
    out << "\n";
  }
  return out.str();
}

// Prints the descriptive texts of kRecords as they stand. The lambdas are not called, so a count
// text that disagrees with its lambda does not show up here.
std::string records_table() {
  std::ostringstream out;
  out << "| record | holds | format | values a line | values | there when |\n";
  out << "|---|---|---|---|---|---|\n";
  for (const RecordSpec& r : kRecords)
    out << "| " << r.number << " | " << r.contents << " | `" << r.format << "` | " << r.per_line
        << " | " << r.count << " | " << r.when << " |\n";
  return out.str();
}

// ---- The per-variable arrays -------------------------------------------------------------------
struct ArraySpec {
  // Also the key that the value lambda in variable_arrays_table looks up. An array whose name has
  // no case there is described in the first table but gets no row of defaults.
  const char* name;
  const char* record;
  const char* meaning;
};
// Within a record the arrays stand in the order in which the file holds them. For those coded as
// products of primes, a property is on when its prime divides the value: IPRN = 286 = 2 x 11 x 13
// asks for the field print, the monitor and the printed plots, but no residual row.
const ArraySpec kArrays[] = {
    {"ITERMS", "6", "terms of the equation, a product of primes: 2 built-in sources, 3 convection, "
                    "5 diffusion, 7 transient, 11 the phase-1 source, 13 the interphase transfer"},
    {"LITER", "6", "iterations of the linear solver per solution of the variable"},
    {"I0PHCV", "6", "word of the patch block where the variable's first COVAL entry starts"},
    {"I0PHCL", "6", "word of the patch block where its last COVAL entry starts"},
    {"ISLN", "6", "storage and solution, a product of primes: 2 stored, 3 solved, 5 solved "
                  "whole-field, 7 point by point; 1 neither"},
    {"IPRN", "6", "output, a product of primes: 2 field print, 7 a row of the residual table, "
                  "11 the monitor, 13 the printed plots"},
    {"NAME", "7", "four-character name (P1, U1, V1, W1, H1, ...)"},
    {"DTFALS", "8", "relaxation: a false time step in s, or (negative) minus a linear relaxation "
                    "factor; a stored property (`DEN1`, ...) is relaxed by max(-`DTFALS`, 0), so "
                    "with a positive one it keeps its `FIINIT` all through: give it -1"},
    {"RESREF", "8", "residual reference that ends the solution of the variable (with `SELREF` the "
                    "solver chooses it from `RESFAC`)"},
    {"PRNDTL", "8", "laminar Prandtl (Schmidt) number, or minus a conductivity"},
    {"PRT", "8", "turbulent Prandtl number"},
    {"ENDIT", "8", "reduction that ends the linear solver's iterations (special values choose "
                   "another solver)"},
    {"VARMIN", "8",
     "lower bound of the field; a volume fraction (R1, R2) is raised to it only where it falls "
     "below zero, and one between zero and the bound keeps its value"},
    {"VARMAX", "8", "upper bound of the field"},
    {"FIINIT", "8", "initial value (`READFI`: from the restart file)"},
    {"PHINT", "9", "interface value of the variable (two-phase runs; -20220, the default, is \"not set\")"},
    {"CINT", "9", "interface exchange coefficient (two-phase runs; a plain value multiplies the interphase friction)"},
    {"EX", "10", "distillation data"},
    {"DBGPHI", "15", "debug print of the variable"},
};

std::string variable_arrays_table() {
  // The reader's defaults of a variable the file leaves out, for the kinds of variable.
  const int sample[] = {1, 2, 3, 9, 10, 12, 13, 14, 16, 17};
  BrxdatRun run;
  // Just the number and a name are given, so the other values stay at what the kit assigns to that
  // variable number. The made-up names v1, v2 and so on do not reach the document.
  for (int n : sample) run.variable(n, "v" + std::to_string(n));
  const WrittenRun w = run.written();
  // Text of one default, chosen by array name. The empty string marks an array with no default to
  // show, which applies to I0PHCV, I0PHCL, EX and DBGPHI.
  auto value = [](const testing_support::VariableData& v, std::string_view a) -> std::string {
    if (a == "ITERMS") return std::to_string(v.ITERMS);
    if (a == "LITER") return std::to_string(v.LITER);
    if (a == "ISLN") return std::to_string(v.ISLN);
    if (a == "IPRN") return std::to_string(v.IPRN);
    if (a == "DTFALS") return real_text(v.DTFALS);
    if (a == "RESREF") return real_text(v.RESREF);
    if (a == "PRNDTL") return real_text(v.PRNDTL);
    if (a == "PRT") return real_text(v.PRT);
    if (a == "ENDIT") return real_text(v.ENDIT);
    if (a == "VARMIN") return real_text(v.VARMIN);
    if (a == "VARMAX") return real_text(v.VARMAX);
    if (a == "FIINIT") return real_text(v.FIINIT);
    if (a == "PHINT") return real_text(v.PHINT);
    if (a == "CINT") return real_text(v.CINT);
    // Written out here because the sample run had to give its variables names, so the default name
    // cannot be read back from it.
    if (a == "NAME") return "\"nul \"";
    return "";
  };
  std::ostringstream out;
  out << "| array | record | meaning |\n|---|---|---|\n";
  for (const ArraySpec& a : kArrays)
    out << "| `" << a.name << "` | " << a.record << " | " << a.meaning << " |\n";
  out << "\nWhat a variable that the mask leaves out gets (the reader's defaults), by variable "
         "number:\n\n| array |";
  // The headings come from sample but the cells below from w.variables, so the columns are right
  // just as long as both hold the variables in the same order.
  for (int n : sample) out << " " << n << " |";
  out << "\n|---|";
  for (std::size_t i = 0; i < std::size(sample); ++i) out << "---|";
  out << "\n";
  for (const ArraySpec& a : kArrays) {
    // Whether the text is empty depends on the array name alone, so looking at the first variable
    // settles it for the whole row. front needs at least one variable, which the sample list
    // provides.
    if (value(w.variables.front(), a.name).empty()) continue;
    out << "| `" << a.name << "` |";
    for (const auto& v : w.variables) out << " " << value(v, a.name) << " |";
    out << "\n";
  }
  out << "\n(Variables 17 and up repeat the pattern of 16 and 17.)\n";
  return out.str();
}

}  // namespace

// The span looks into a table with static lifetime, so callers may keep it as long as they like.
std::span<const RecordSpec> run_data_records() { return kRecords; }

// Rounds up to whole lines, with at least one: 120 values at 7 a line take 18 lines, and 0 values
// still take 1. An absent record's -1 also comes out as 1, so callers must test for absence before
// asking.
int record_lines(const RecordSpec& record, int values) {
  return std::max(1, (values + record.per_line - 1) / record.per_line);
}

// Reads lines of name, tab, units, tab, meaning. Empty lines and those starting with # are
// skipped.
std::map<std::string, Meaning> parse_meanings(std::string_view text) {
  std::map<std::string, Meaning> meanings;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t a = line.find('\t');
    // A missing first tab is passed on as npos, so the single test on b catches a line with no tab
    // as well as one with a single tab. Such a line throws and nothing parsed so far is returned.
    const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos)
      throw std::invalid_argument("meanings.tsv: not NAME, units, meaning: " + line);
    const std::string units = line.substr(a + 1, b - a - 1);
    // A lone "-" stands for no units and becomes an empty cell. The meaning runs to the end of the
    // line, further tabs included, and when a name is repeated the last line wins.
    meanings[line.substr(0, a)] = {units == "-" ? "" : units, line.substr(b + 1)};
  }
  return meanings;
}

std::span<const std::string_view> blocks_with_every_meaning() { return kEveryMeaning; }

// Copies the template line by line and puts a generated table in place of each marker line. The
// text is returned whole, so when the meanings cannot be parsed the exception leaves no partial
// document.
std::string run_data_document(std::string_view template_text, std::string_view meanings_text) {
  const std::map<std::string, Meaning> meanings = parse_meanings(meanings_text);
  std::ostringstream out;
  std::istringstream in{std::string(template_text)};
  for (std::string line; std::getline(in, line);) {
    // A marker must be the entire line. With a blank before or after it, the line is copied as
    // ordinary text and no table appears.
    if (line == "@RECORDS@")
      out << records_table();
    else if (line == "@VARIABLES@")
      out << variable_arrays_table();
    else if (line == "@SETTINGS@")
      out << settings_tables(meanings);
    else
      out << line << "\n";
  }
  return out.str();
}

}  // namespace braxo::run_data_doc
