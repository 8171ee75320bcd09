// The kinetics link file: CKLKVR, CKLKRD, CKSIZE and the state file CKSTWR/CKSTRD.
#include "chemlib/kinetics/link_file.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/link_file_checks.hpp"
#include "chemlib/kinetics/parameter_forms.hpp"
#include "chemlib/kinetics/reaction_slots.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using kinetics::LayoutNeeds;
using kinetics::MechanismCounts;
using kinetics::word;

namespace {

constexpr std::array<std::string_view, 13> ACCEPTED_VERSIONS = {
    "1.9", "2.0", "2.1", "2.2", "2.3", "2.4", "2.5", "2.6", "2.7", "2.8", "2.9", "3.0", "3.1"};
using link_files::HEADER_WORD;
// CKLKRD measures the first word of CCKWRK against this and stops the run when it is shorter; an
// empty CCKWRK counts as length 0.
constexpr size_t SHORTEST_NAME = 16;
// Participant slots and Arrhenius parameters per reaction that the rate kernels serve.
constexpr int32_t SERVED_MXSPR = 6;
// Rows in the Arrhenius tables are one word wider than this, NARRP + 1 = 4 words, and only the
// first three come from the file.
constexpr int32_t SERVED_NARRP = 3;
// Heat-capacity coefficients that the thermodynamic kernels' power tables hold.
constexpr int32_t MOST_NCPCF = 10;
// Landau-Teller parameters that the rate kernels read of a row.
constexpr int32_t LANDAU_TELLER_READ = 2;

void write_text(int32_t LOUT, std::string_view text) { recio::write_line(LOUT, text); }

using link_files::Header;
using link_files::ItemFault;
using link_files::range_text;
using link_files::read_header;
using link_files::stop_listed;

// Does not return, so code after a check may rely on the value being in range. The record number
// is a fixed label for the kind of data, not a count of records read so far.
[[noreturn]] void refuse(int32_t LOUT, int record, const ItemFault& fault) {
  link_files::refuse_item(LOUT, "Kinetra linking file", record, fault);
}

// Refuses a value outside low..high.
void check_range(int32_t LOUT, int record, const std::string& item, int64_t value, int64_t low,
                 int64_t high) {
  // Both bounds are allowed values: with 1..9, the values 1 and 9 pass while 0 and 10 are refused.
  if (value < low || value > high) refuse(LOUT, record, {item, value, range_text(low, high)});
}

// Record 2: the three required lengths and the counts.
struct Sizes {
  // Lengths in words as the file states them. They may exceed what the counts need, but
  // sizes_fault refuses any that fall short.
  int32_t LENI = 0, LENR = 0, LENC = 0;
  MechanismCounts counts;
};

// The record is purely positional: three lengths, then the counts in the order assigned below. A
// failed read returns its status with the sizes untouched and leaves the message to the caller,
// since CKLKVR and CKLKRD word it differently.
int read_sizes(int32_t LINC, Sizes& sizes) {
  std::array<int32_t, 20> w{};
  const int status = recio::read_unformatted(LINC, {std::span<int32_t>(w)});
  if (status != recio::IO_OK) return status;
  MechanismCounts& c = sizes.counts;
  sizes.LENI = w[0];
  sizes.LENR = w[1];
  sizes.LENC = w[2];
  c.MM = w[3];
  c.KK = w[4];
  c.II = w[5];
  c.MXSPR = w[6];
  c.MXTBE = w[7];
  c.MXTMP = w[8];
  c.NCPCF = w[9];
  c.NARRP = w[10];
  c.NLTPAR = w[11];
  c.NFOPAR = w[12];
  c.NREVR = w[13];
  c.NFOFF = w[14];
  c.NTBR = w[15];
  c.NLTR = w[16];
  c.NRLTR = w[17];
  c.NWLR = w[18];
  return status;
}

// The first count or length that the tables cannot hold; on success `layout` holds the tables
// laid out from the counts.
std::optional<ItemFault> sizes_fault(const Sizes& s, KineticsPointers& layout) {
  const MechanismCounts& c = s.counts;
  const std::pair<const char*, int32_t> counts[] = {
      {"MM", c.MM},         {"KK", c.KK},         {"II", c.II},       {"MXSPR", c.MXSPR},
      {"MXTBE", c.MXTBE},   {"MXTMP", c.MXTMP},   {"NCPCF", c.NCPCF}, {"NARRP", c.NARRP},
      {"NLTPAR", c.NLTPAR}, {"NFOPAR", c.NFOPAR}, {"NREVR", c.NREVR}, {"NFOFF", c.NFOFF},
      {"NTBR", c.NTBR},     {"NLTR", c.NLTR},     {"NRLTR", c.NRLTR}, {"NWLR", c.NWLR}};
  // Negative counts are refused before anything else, because the layout arithmetic further down
  // multiplies and adds these counts to place the tables.
  for (const auto& [name, value] : counts)
    if (value < 0) return ItemFault{name, value, "must not be negative"};
  // Exactly 6, not merely at most 6: read_reactions halves this number to find where the products
  // start, which gives slots 1 to 3 for one side and 4 to 6 for the other.
  if (c.MXSPR != SERVED_MXSPR) return ItemFault{"MXSPR", c.MXSPR, "must be 6"};
  if (c.NARRP != SERVED_NARRP) return ItemFault{"NARRP", c.NARRP, "must be 3"};
  if (c.NCPCF < 1 || c.NCPCF > MOST_NCPCF)
    return ItemFault{"NCPCF", c.NCPCF, range_text(1, MOST_NCPCF)};
  if (c.MXTMP < 2) return ItemFault{"MXTMP", c.MXTMP, "must be at least 2"};
  // The parameter count matters only when a forward or reverse Landau-Teller reaction exists; with
  // NLTR and NRLTR both 0, an NLTPAR of 0 is accepted.
  if (c.NLTR + c.NRLTR > 0 && c.NLTPAR < LANDAU_TELLER_READ)
    return ItemFault{"NLTPAR", c.NLTPAR, "must be at least 2 with Landau-Teller data"};
  // The layout is filled only once the counts have passed. A length fault found below therefore
  // returns with the layout already written, so callers must not use it unless the result is
  // empty.
  const LayoutNeeds needs = kinetics::lay_out_tables(c, layout);
  const std::pair<const char*, std::pair<int32_t, int64_t>> lengths[] = {
      {"required integer length", {s.LENI, needs.integer}},
      {"required real length", {s.LENR, needs.real}},
      {"required character length", {s.LENC, needs.character}}};
  // The caller's arrays are later compared with the stated lengths only. Requiring stated >=
  // needed here completes the chain needed <= stated <= available, which keeps every table inside
  // the arrays. If the counts lay out 500 integer words, a stated 499 is refused and 500 or 600
  // passes.
  for (const auto& [name, stated_need] : lengths)
    if (stated_need.first < stated_need.second)
      return ItemFault{
          name, stated_need.first,
          "below the " + std::to_string(stated_need.second) + " words that the counts lay out"};
  return std::nullopt;
}

// Record 2 read and checked; the layout of its counts into `layout`.
void check_sizes(int32_t LOUT, const Sizes& sizes, KineticsPointers& layout) {
  // This is the stopping form of the check, for the link file. CKSTRD calls sizes_fault directly
  // because it reports a bad record through its flag instead of ending the run.
  if (const std::optional<ItemFault> fault = sizes_fault(sizes, layout)) refuse(LOUT, 2, *fault);
}

// CKSTWR later uses these lengths as the number of words to write from each array, so they are
// kept only after the sizes have been checked.
void keep_lengths(const Sizes& sizes) {
  CKVERS.LENI = sizes.LENI;
  CKVERS.LENR = sizes.LENR;
  CKVERS.LENC = sizes.LENC;
}

void write_banner(int32_t LOUT) {
  write_text(LOUT, "");
  write_text(LOUT, "  KTLIB:  Chemical Kinetics Library");
  write_text(LOUT, "          KINETRA-II Version 4.2, September 1993");
  write_text(LOUT, "          DOUBLE PRECISION");
}

// The caller's lengths against the required ones: every short array gets its line, then the stop.
void check_caller_lengths(int32_t LOUT, int64_t available_i, int64_t available_r,
                          int64_t available_c, int32_t LENI, int32_t LENR, int32_t LENC) {
  // Each entry pairs what the caller has with what the file requires, in that order.
  const std::pair<const char*, std::pair<int64_t, int32_t>> arrays[] = {
      {"ICKWRK MUST BE DIMENSIONED AT LEAST ", {available_i, LENI}},
      {"RCKWRK MUST BE DIMENSIONED AT LEAST ", {available_r, LENR}},
      {"CCKWRK MUST BE DIMENSIONED AT LEAST ", {available_c, LENC}}};
  bool short_array = false;
  for (const auto& [text, available_required] : arrays) {
    if (available_required.first < available_required.second) {
      recio::write_formatted(LOUT, "(10X,A,I5)", {text, available_required.second});
      short_array = true;
    }
  }
  if (short_array) immediate_stop();
}

// ---- The records after the sizes: read straight into the tables, then their indices checked.

int read_items(int32_t LINC, const std::vector<recio::InItem>& items) {
  // One call consumes one whole record, so the callers first gather every destination of the
  // record, in file order, and then read once.
  return recio::read_unformatted(LINC, std::span<const recio::InItem>(items));
}

void read_elements(int32_t LINC, int32_t LOUT, const KineticsPointers& p, double* RCKWRK,
                   std::span<std::string> CCKWRK) {
  std::vector<recio::InItem> items;
  items.reserve(2 * static_cast<size_t>(p.MM));
  for (int32_t m = 1; m <= p.MM; ++m) {
    // Table starts and m both count from 1 while the span counts from 0, hence the 2 taken off: a
    // start of 1 with m = 1 gives index 0. The word helper takes the 1-based position itself, so
    // only 1 is taken off there.
    items.emplace_back(CCKWRK[p.JCELEM + m - 2]);
    items.emplace_back(*word(RCKWRK, p.JRAWT + m - 1));
  }
  if (read_items(LINC, items) != recio::IO_OK) stop_listed(LOUT, " Error reading element data...");
}

// All species share a single record, eight items each, and the order of the items below is the
// order in the file. The fit temperature counts can be checked only after the read has filled the
// table.
void read_species(int32_t LINC, int32_t LOUT, const KineticsPointers& p, int32_t* ICKWRK,
                  double* RCKWRK, std::span<std::string> CCKWRK) {
  std::vector<recio::InItem> items;
  items.reserve(8 * static_cast<size_t>(p.KK));
  for (int32_t k = 1; k <= p.KK; ++k) {
    items.emplace_back(CCKWRK[p.JCSPEC + k - 2]);
    // Each species owns MM consecutive integers. With MM = 3, species 2 fills the words JINCF + 3
    // to JINCF + 5.
    items.emplace_back(std::span<int32_t>(word(ICKWRK, p.JINCF + (k - 1) * p.MM), p.MM));
    items.emplace_back(*word(ICKWRK, p.JIPHAS + k - 1));
    items.emplace_back(*word(ICKWRK, p.JICHRG + k - 1));
    items.emplace_back(*word(RCKWRK, p.JRMWT + k - 1));
    items.emplace_back(*word(ICKWRK, p.JINTMP + k - 1));
    items.emplace_back(std::span<double>(word(RCKWRK, p.JRTFIT + (k - 1) * p.MXTMP), p.MXTMP));
    // NFITSP is not among the counts of record 2; it comes with the layout, which is why the
    // reader needs the finished layout and not just the sizes.
    items.emplace_back(std::span<double>(word(RCKWRK, p.JRCFIT + (k - 1) * p.NFITSP), p.NFITSP));
  }
  if (read_items(LINC, items) != recio::IO_OK) stop_listed(LOUT, " Error reading species data...");
  // Each species has room for MXTMP temperatures, so a larger count would lead a reader of the
  // table into the next species' row.
  for (int32_t k = 1; k <= p.KK; ++k)
    check_range(LOUT, 4, "species " + std::to_string(k) + " fit temperature count",
                *word(ICKWRK, p.JINTMP + k - 1), 1, p.MXTMP);
}

// Reads the one record that holds every reaction, then checks the species numbers, and last fills
// the word of each Arrhenius row that the file does not supply.
void read_reactions(int32_t LINC, int32_t LOUT, const KineticsPointers& p, int32_t* ICKWRK,
                    double* RCKWRK) {
  std::vector<recio::InItem> items;
  // With six slots this is 3 + 2 * 6 = 15 items per reaction.
  items.reserve(static_cast<size_t>(p.II) * (3 + 2 * static_cast<size_t>(p.MXSPR)));
  for (int32_t i = 1; i <= p.II; ++i) {
    items.emplace_back(*word(ICKWRK, p.JINSPR + i - 1));
    items.emplace_back(*word(ICKWRK, p.JINREA + i - 1));
    // Rows are NARRP + 1 words apart but only NARRP words are read. Reaction 2 reads JRARR + 4 to
    // JRARR + 6, and the word JRARR + 7 is set to 1.0 at the end of this routine.
    items.emplace_back(std::span<double>(word(RCKWRK, p.JRARR + (i - 1) * (p.NARRP + 1)), p.NARRP));
    for (int32_t n = 1; n <= p.MXSPR; ++n) {
      // Coefficient and species number alternate in the record but go to two separate tables that
      // share the same slot index.
      items.emplace_back(*word(ICKWRK, p.JINU + (i - 1) * p.MXSPR + n - 1));
      items.emplace_back(*word(ICKWRK, p.JIKSP + (i - 1) * p.MXSPR + n - 1));
    }
  }
  // A file that ends here is refused like any other failed read: the reaction tables would
  // otherwise keep whatever the arrays held.
  if (read_items(LINC, items) != recio::IO_OK) stop_listed(LOUT, " Error reading reaction data...");
  // For six slots this is 6 / 2 + 1 = 4.
  const int32_t first_product = p.MXSPR / 2 + 1;
  for (int32_t i = 1; i <= p.II; ++i) {
    for (int32_t n = 1; n <= p.MXSPR; ++n) {
      const int32_t species = *word(ICKWRK, p.JIKSP + (i - 1) * p.MXSPR + n - 1);
      const std::string item =
          "reaction " + std::to_string(i) + " slot " + std::to_string(n) + " species";
      // The kernels always take the first slot of each side.
      const int32_t lowest = (n == 1 || n == first_product) ? 1 : 0;
      // With KK = 9, slots 1 and 4 must hold 1..9, while the other slots may also hold 0 for no
      // species.
      check_range(LOUT, 5, item, species, lowest, p.KK);
    }
  }
  for (int32_t i = 1; i <= p.II; ++i)
    *word(RCKWRK, p.JRARR + (i - 1) * (p.NARRP + 1) + p.NARRP) = 1.0;
}

// The number is the position within the optional record, not the reaction number: entry 2 may well
// belong to reaction 57.
std::string entry_item(int32_t n, std::string_view what) {
  return "entry " + std::to_string(n) + " " + std::string(what);
}

// One optional record of `count` entries, each a reaction number followed by what `add_items`
// adds; the reaction numbers checked against 1..II.
template <class AddItems>
void read_listed(int32_t LINC, int32_t LOUT, int record, std::string_view error_text, int32_t count,
                 int32_t* reactions, int32_t II, AddItems add_items) {
  // A count of 0 means the file has no such record. Reading anyway would swallow the next record,
  // so nothing is read and the unit stays where it is.
  if (count <= 0) return;
  std::vector<recio::InItem> items;
  for (int32_t n = 1; n <= count; ++n) {
    // The reaction number leads each entry; add_items must append the remaining items in file
    // order, because the read matches them by position.
    items.emplace_back(reactions[n - 1]);
    add_items(n, items);
  }
  // The checks wait until after this read, since the reaction numbers are not in the table before
  // it.
  if (read_items(LINC, items) != recio::IO_OK) stop_listed(LOUT, error_text);
  for (int32_t n = 1; n <= count; ++n)
    check_range(LOUT, record, entry_item(n, "reaction number"), reactions[n - 1], 1, II);
}

// Reads up to six optional records. Their order here is their order in the file, so the calls
// cannot be rearranged. Records 6 to 11 keep their numbers in messages even when earlier ones are
// absent: with NREVR = 0 the fall-off record directly follows the reactions and is still reported
// as record 7.
void read_optional_records(int32_t LINC, int32_t LOUT, const KineticsPointers& p, int32_t* ICKWRK,
                           double* RCKWRK) {
  const int32_t row = p.NARRP + 1;
  read_listed(
      LINC, LOUT, 6, " Error reading reverse Arrhenius parameters...", p.NREVR,
      word(ICKWRK, p.JIREVR), p.II, [&](int32_t n, std::vector<recio::InItem>& items) {
        items.emplace_back(std::span<double>(word(RCKWRK, p.JRREV + (n - 1) * row), p.NARRP));
      });

  read_listed(
      LINC, LOUT, 7, " Error reading Fall-off data...", p.NFOFF, word(ICKWRK, p.JIFOR), p.II,
      [&](int32_t n, std::vector<recio::InItem>& items) {
        items.emplace_back(*word(ICKWRK, p.JIFOTY + n - 1));
        items.emplace_back(*word(ICKWRK, p.JIFOSP + n - 1));
        items.emplace_back(std::span<double>(word(RCKWRK, p.JRFO + (n - 1) * p.NFOPAR), p.NFOPAR));
      });
  for (int32_t n = 1; n <= p.NFOFF; ++n) {
    const int32_t form = *word(ICKWRK, p.JIFOTY + n - 1);
    // The form code is checked before the next step uses it to look up a parameter count.
    check_range(LOUT, 7, entry_item(n, "form code"), form, kinetics::LINDEMANN_FORM,
                kinetics::TROE_FOUR_FORM);
    // Each entry has NFOPAR words, so a form that needs more would take parameters from the
    // following entry.
    if (kinetics::fall_off_parameters(form) > p.NFOPAR)
      refuse(LOUT, 7,
             {entry_item(n, "form code"), form,
              "needs " + std::to_string(kinetics::fall_off_parameters(form)) +
                  " parameters, NFOPAR is " + std::to_string(p.NFOPAR)});
    // Zero is accepted here, for a fall-off reaction without a particular bath species.
    check_range(LOUT, 7, entry_item(n, "bath species"), *word(ICKWRK, p.JIFOSP + n - 1), 0, p.KK);
  }

  read_listed(LINC, LOUT, 8, " Error reading third-body data...", p.NTBR, word(ICKWRK, p.JITBR),
              p.II, [&](int32_t n, std::vector<recio::InItem>& items) {
                items.emplace_back(*word(ICKWRK, p.JITBN + n - 1));
                // All MXTBE pairs are read for each entry, however many are in use, because the
                // record has a fixed shape.
                for (int32_t j = 1; j <= p.MXTBE; ++j) {
                  items.emplace_back(*word(ICKWRK, p.JITBK + (n - 1) * p.MXTBE + j - 1));
                  items.emplace_back(*word(RCKWRK, p.JRTBE + (n - 1) * p.MXTBE + j - 1));
                }
              });
  for (int32_t n = 1; n <= p.NTBR; ++n) {
    const int32_t enhanced = *word(ICKWRK, p.JITBN + n - 1);
    // This check must precede the loop below, which uses the count as its bound and would
    // otherwise leave the entry's own slots.
    check_range(LOUT, 8, entry_item(n, "enhanced-species count"), enhanced, 0, p.MXTBE);
    // Only the slots in use are checked. With MXTBE = 10 and a count of 3, ten pairs were read but
    // only the first three species numbers must lie in 1..KK.
    for (int32_t j = 1; j <= enhanced; ++j)
      check_range(LOUT, 8, entry_item(n, "slot " + std::to_string(j) + " species"),
                  *word(ICKWRK, p.JITBK + (n - 1) * p.MXTBE + j - 1), 1, p.KK);
  }

  read_listed(
      LINC, LOUT, 9, " Error reading Landau-Teller data...", p.NLTR, word(ICKWRK, p.JILTR), p.II,
      [&](int32_t n, std::vector<recio::InItem>& items) {
        // These rows are exactly NLTPAR words apart, without the extra word that Arrhenius rows
        // have. The reverse Landau-Teller rows use the same width.
        items.emplace_back(std::span<double>(word(RCKWRK, p.JRLT + (n - 1) * p.NLTPAR), p.NLTPAR));
      });
  read_listed(
      LINC, LOUT, 10, " Error reading reverse Landau-Teller data...", p.NRLTR,
      word(ICKWRK, p.JIRLTR), p.II, [&](int32_t n, std::vector<recio::InItem>& items) {
        items.emplace_back(std::span<double>(word(RCKWRK, p.JRRLT + (n - 1) * p.NLTPAR), p.NLTPAR));
      });
  read_listed(LINC, LOUT, 11, " Error reading Wavelength data...", p.NWLR, word(ICKWRK, p.JIWLR),
              p.II, [&](int32_t n, std::vector<recio::InItem>& items) {
                items.emplace_back(*word(RCKWRK, p.JRWL + n - 1));
              });
}

}  // namespace

// Checks the header and the sizes of the link file and returns the required lengths, loading no
// tables. The unit is rewound before and after, so the caller finds the file at its start. The
// outputs are set only at the end; an unreadable or unacceptable file stops the run first, with
// the shared lengths still 0.
void CKLKVR(int32_t LINC, int32_t LOUT, int32_t& LENI, int32_t& LENR, int32_t& LENC) {
  CKVERS.LENI = 0;
  CKVERS.LENR = 0;
  CKVERS.LENC = 0;
  CKVERS.KERR = false;
  recio::rewind_unit(LINC);
  const auto read_failure = [LOUT] {
    write_text(LOUT, " Error reading Kinetra Linking file.");
    immediate_stop();
  };
  Header header;
  if (read_header(LINC, header) != recio::IO_OK) read_failure();
  CKVERS.VERS = header.VERS;
  CKVERS.PREC = header.PREC;
  CKVERS.KERR = header.KERR;
  link_files::check_header(
      LOUT, header, ACCEPTED_VERSIONS,
      {" There is an error in the Kinetra linking file...",
       " Check KINETRA INTERPRETER output for error conditions.",
       " Kinetra linking file is incompatible with Kinetra Library Version 4.2",
       " Precision of Kinetra linking file does not agree with precision of Kinetra library"});
  Sizes sizes;
  if (read_sizes(LINC, sizes) != recio::IO_OK) read_failure();
  // This layout is discarded; it exists only so that the stated lengths can be checked against it.
  // CKPTRS is not changed here.
  KineticsPointers layout;
  check_sizes(LOUT, sizes, layout);
  recio::rewind_unit(LINC);
  keep_lengths(sizes);
  LENI = sizes.LENI;
  LENR = sizes.LENR;
  LENC = sizes.LENC;
}

// Loads a mechanism in two passes: CKLKVR validates the file and gives the lengths to compare with
// the caller's arrays, then the file is read again from the start and its records go straight into
// those arrays. Nothing is written to the arrays before the length checks have passed. Any failure
// stops the run, so a return means a complete load.
void CKLKRD(int32_t LENIWK, int32_t LENRWK, int32_t LENCWK, int32_t LINC, int32_t LOUT,
            int32_t* ICKWRK, double* RCKWRK, std::span<std::string> CCKWRK) {
  const KineticsPointers fresh;
  CKPTRS.TINYV = fresh.TINYV;
  CKPTRS.EXPMAX = fresh.EXPMAX;
  // The decoded reactions describe the previous tables, which are about to be overwritten. They
  // are rebuilt by the last step of this routine.
  kinetics::forget_decoded_reactions();
  write_banner(LOUT);

  int32_t LENI = 0, LENR = 0, LENC = 0;
  CKLKVR(LINC, LOUT, LENI, LENR, LENC);
  // The character array cannot hold more words than it has, whatever its stated length.
  const int64_t available_c = std::min<int64_t>(LENCWK, static_cast<int64_t>(CCKWRK.size()));
  check_caller_lengths(LOUT, LENIWK, LENRWK, available_c, LENI, LENR, LENC);

  recio::rewind_unit(LINC);
  Header header;
  Sizes sizes;
  // Reading both records again also brings the unit to record 3, where the element data start.
  if (read_header(LINC, header) != recio::IO_OK || read_sizes(LINC, sizes) != recio::IO_OK)
    stop_listed(LOUT, " Error reading linking file...");
  CKVERS.VERS = header.VERS;
  CKVERS.PREC = header.PREC;
  CKVERS.KERR = header.KERR;
  keep_lengths(sizes);
  KineticsPointers layout = fresh;
  check_sizes(LOUT, sizes, layout);
  // A second reading of the same file must not ask for more than the caller was checked for.
  check_caller_lengths(LOUT, LENIWK, LENRWK, available_c, sizes.LENI, sizes.LENR, sizes.LENC);

  // Only the first word is measured; the loop below brings the words that receive names to that
  // same length.
  const size_t name_length = CCKWRK.empty() ? 0 : CCKWRK.front().size();
  if (name_length < SHORTEST_NAME) {
    recio::write_formatted(LOUT, "(10X,A)", {"CHARACTER LENGTH OF CCKWRK MUST BE AT LEAST 16 "});
    immediate_stop();
  }
  // Every name of the file has the length of the caller's words.
  const auto names = static_cast<size_t>(layout.MM + layout.KK);
  // The size of a string is the width of the field read into it, so this must come before the
  // element and species records are read.
  for (size_t n = 0; n < names; ++n) CCKWRK[n].resize(name_length, ' ');

  // The shared pointers change only after all size checks, but before the tables are filled.
  CKPTRS = layout;
  ICKWRK[0] = 1;
  *word(RCKWRK, layout.JRRU) = GAS_CONSTANT;
  *word(RCKWRK, layout.JRRUC) = GAS_CONSTANT_CALORIES;
  *word(RCKWRK, layout.JRPATM) = STANDARD_PRESSURE;

  // The unit is read sequentially, so elements, species, reactions and optional records must be
  // taken in this order.
  read_elements(LINC, LOUT, layout, RCKWRK, CCKWRK);
  read_species(LINC, LOUT, layout, ICKWRK, RCKWRK, CCKWRK);
  // Without reactions the file is not read beyond the species record.
  if (layout.II > 0) {
    read_reactions(LINC, LOUT, layout, ICKWRK, RCKWRK);
    read_optional_records(LINC, LOUT, layout, ICKWRK, RCKWRK);
  }
  // Decoding takes its data from ICKWRK, so it has to wait until the reaction tables are read and
  // their species numbers checked.
  kinetics::decode_reactions(ICKWRK);
}

// The answer comes from the shared pointers, not from the arrays passed, so a mechanism must have
// been loaded by CKLKRD or restored by CKSTRD beforehand.
void CKSIZE(const int32_t*, const double*, int32_t& MM, int32_t& KK, int32_t& II, int32_t& NFIT) {
  MM = CKPTRS.MM;
  KK = CKPTRS.KK;
  II = CKPTRS.II;
  NFIT = CKPTRS.NFIT;
}

// Saves the loaded mechanism as four records: a leading one with versions, lengths and pointers,
// then the integer, real and character arrays. The first failed write skips the rest. There is no
// error argument; a failure shows as a message and in CKVERS.KERR.
void CKSTWR(int32_t LOUT, int32_t LSAVE, const int32_t* ICKWRK, const double* RCKWRK,
            std::span<const std::string> CCKWRK) {
  std::array<int32_t, CKPTRS_WORDS.size()> words{};
  // CKPTRS_WORDS lists the members in a fixed order, and CKSTRD walks the same list, so a change
  // to the list changes the record that both use.
  for (size_t n = 0; n < words.size(); ++n) words[n] = CKPTRS.*CKPTRS_WORDS[n];
  // A negative length becomes 0; converted directly to an unsigned size, -1 would turn into an
  // enormous word count.
  const auto length = [](int32_t n) { return static_cast<size_t>(std::max(n, 0)); };
  // The span knows its own size, so the character count can be limited to it. The other two arrays
  // are bare pointers and must really hold LENI and LENR words.
  const size_t characters = std::min(length(CKVERS.LENC), CCKWRK.size());
  int status = recio::write_unformatted(
      LSAVE, {static_cast<int32_t>(words.size()), std::string_view(CKVERS.VERS),
              std::string_view(CKVERS.PREC), CKVERS.LENI, CKVERS.LENR, CKVERS.LENC,
              std::span<const int32_t>(words)});
  if (status == recio::IO_OK)
    status =
        recio::write_unformatted(LSAVE, {std::span<const int32_t>(ICKWRK, length(CKVERS.LENI))});
  if (status == recio::IO_OK)
    status =
        recio::write_unformatted(LSAVE, {std::span<const double>(RCKWRK, length(CKVERS.LENR))});
  if (status == recio::IO_OK) status = recio::write_unformatted(LSAVE, {CCKWRK.first(characters)});
  if (status != recio::IO_OK) {
    write_text(LOUT, " Error writing Kinetra linking file information...");
    CKVERS.KERR = true;
  }
}

// Restores the shared state from the leading record that CKSTWR wrote. The array records are not
// read here and remain next on LSAVE for the caller. Decoded reactions are dropped but not
// rebuilt, since ICKWRK is not at hand. A failure never stops the run: KERR is set, NPOINT becomes
// 0, the version texts become blank and the caller's three lengths stay as they were.
void CKSTRD(int32_t LSAVE, int32_t LOUT, int32_t& NPOINT, std::string& VERS, std::string& PREC,
            int32_t& LENI, int32_t& LENR, int32_t& LENC, bool& KERR) {
  const KineticsPointers fresh;
  CKPTRS.TINYV = fresh.TINYV;
  CKPTRS.EXPMAX = fresh.EXPMAX;
  CKVERS.KERR = false;
  kinetics::forget_decoded_reactions();

  int32_t count = 0;
  Header header;
  Sizes sizes;
  std::array<int32_t, CKPTRS_WORDS.size()> words{};
  int status = recio::read_unformatted(LSAVE, {count, header.VERS, header.PREC, sizes.LENI,
                                               sizes.LENR, sizes.LENC, std::span<int32_t>(words)});
  // The pointers are assembled aside, so a rejected record leaves the table pointers in CKPTRS as
  // they were. Members outside CKPTRS_WORDS take their initial values.
  KineticsPointers stored = fresh;
  if (status == recio::IO_OK) {
    for (size_t n = 0; n < words.size(); ++n) stored.*CKPTRS_WORDS[n] = words[n];
    // The stored table starts must be the layout of the stored counts, or later routines would
    // address the caller's arrays outside their tables.
    MechanismCounts& c = sizes.counts;
    c = {stored.MM,    stored.KK,    stored.II,     stored.MXSPR,  stored.MXTBE, stored.MXTMP,
         stored.NCPCF, stored.NARRP, stored.NLTPAR, stored.NFOPAR, stored.NREVR, stored.NFOFF,
         stored.NTBR,  stored.NLTR,  stored.NRLTR,  stored.NWLR};
    KineticsPointers layout = fresh;
    // Recomputes the layout from the stored counts and compares it member by member, ending at the
    // first difference.
    bool same = !sizes_fault(sizes, layout).has_value();
    for (size_t n = 0; same && n < words.size(); ++n)
      same = layout.*CKPTRS_WORDS[n] == stored.*CKPTRS_WORDS[n];
    // A readable record with inconsistent contents is given a failed status, so it takes the same
    // error path as a failed read.
    if (!same) status = recio::IO_BAD_INPUT;
  }
  if (status != recio::IO_OK) {
    write_text(LOUT, " Error reading Kinetra linking file data...");
    CKVERS.KERR = true;
    KERR = true;
    NPOINT = 0;
    CKVERS.VERS = std::string(HEADER_WORD, ' ');
    CKVERS.PREC = std::string(HEADER_WORD, ' ');
    VERS = CKVERS.VERS;
    PREC = CKVERS.PREC;
    return;
  }
  CKPTRS = stored;
  CKVERS.VERS = header.VERS;
  CKVERS.PREC = header.PREC;
  keep_lengths(sizes);
  NPOINT = count;
  VERS = header.VERS;
  PREC = header.PREC;
  LENI = sizes.LENI;
  LENR = sizes.LENR;
  LENC = sizes.LENC;
  KERR = false;
}

}  // namespace braxo
