// MONITR print-out of the run data.
#include "util/patch/run_data_printout.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

namespace {

// Writes the run data to one output unit, block by block: a blank line, a label, then the values.
// MONPRT fixes the order of the blocks and makes a one-based view of each through words().
// Printout picks the format for the kind of value and holds the unit number. Counts that could run
// past their storage are tested first, so a bad count costs its own block and the print-out goes
// on with the next.
constexpr std::string_view LOGICALS = "(7L10)";
constexpr std::string_view INTEGERS = "(7I10)";
// Six blanks and four characters fill ten columns, the same width as a logical or integer field,
// so seven values go to a line in all three formats.
constexpr std::string_view TEXTS = "(7(6X,A4))";
constexpr std::string_view REALS = "(6E12.3)";

class Printout {
 public:
  explicit Printout(int32_t lu) : lu_(lu) {}

  void blank() const { recio::write_line(lu_, " "); }
  void label(std::string_view text) const { recio::write_line(lu_, text); }
  // A label text and a count, list-directed.
  void label(std::string_view text, int32_t count) const { recio::write_list(lu_, {text, count}); }

  void logicals(std::span<const Logical> words) const {
    std::vector<int32_t> w;
    // The raw words are gathered into one row of integers, which logical_words takes in place of
    // Logical objects.
    for (const Logical& l : words) w.push_back(l.word);
    values(LOGICALS, recio::OutItem::logical_words(w), w.size());
  }
  void integers(std::span<const int32_t> words) const {
    values(INTEGERS, recio::OutItem(words), words.size());
  }
  void reals(std::span<const float> words) const {
    values(REALS, recio::OutItem(words), words.size());
  }
  template <std::size_t N>
  void texts(std::span<const FixedText<N>> words) const {
    std::vector<std::string> w;
    // Cut to the four characters that A4 shows. Names of eight characters that differ only in
    // their second half therefore print alike.
    for (const FixedText<N>& t : words) w.emplace_back(t.view().substr(0, 4));
    values(TEXTS, recio::OutItem(std::span<const std::string>(w)), w.size());
  }

  // A count (or a block's words) that reaches past what holds it: named, and left out.
  bool fits(std::string_view name, int64_t count, int64_t capacity) const {
    // A count equal to the capacity passes, and so does a negative one; words() turns the latter
    // into an empty view.
    if (count <= capacity) return true;
    recio::write_formatted(lu_, "(1X,A,' =',I12,' exceeds',I12,': not printed')",
                           {name, static_cast<long long>(count),
                            static_cast<long long>(capacity)});
    return false;
  }
  bool in_work_array(std::string_view pointer, int32_t l0, std::string_view count,
                     int32_t n) const {
    // Pointer and count are tested together, since a pointer inside F can still have a count that
    // runs past its end.
    if (words_in_work_array(l0, n)) return true;
    recio::write_formatted(lu_, "(1X,A,' =',I12,1X,A,' =',I12,': beyond F(NFDIM), not printed')",
                           {pointer, l0, count, n});
    return false;
  }

 private:
  // An empty block writes no line.
  void values(std::string_view format, const recio::OutItem& item, std::size_t n) const {
    // The caller has written the label by now, so an empty block shows as a label with no values
    // under it.
    if (n > 0) recio::write_formatted(lu_, format, {item});
  }
  int32_t lu_;
};

template <class T>
std::span<const T> words(const T* block, int32_t n) {
  // The blocks are counted from 1 and element 0 is skipped: n = 3 gives block[1] to block[3]. A
  // negative n must become 0 before the cast, which would otherwise make it a huge size.
  return std::span<const T>(block + 1, static_cast<std::size_t>(n > 0 ? n : 0));
}

}  // namespace

void MONPRT(int32_t lu) {
  const Printout out(lu);
  out.blank();
  out.label("Print-out of data elicited by MONITR=T, with NPHI = ", NPHI);

  out.blank();
  out.label("LDAT");
  out.logicals(words(LDAT, NLDAT));
  out.blank();
  out.label("IDAT");
  out.integers(words(IDAT, NIDAT));
  out.blank();
  out.label("NHDAT");
  out.texts(words(NHDAT, NNHDAT));
  out.blank();
  out.label("RDAT");
  out.reals(words(RDAT, NRDAT));

  // One test covers every per-variable array, so an NPHI above MAX_NPHI leaves them all out after
  // a single message.
  if (out.fits("NPHI", NPHI, MAX_NPHI)) {
    const struct {
      std::string_view name;
      const int32_t* block;
    } integer_arrays[] = {{"ITERMS", ITERMS}, {"LITER", LITER}, {"I0PHCV", I0PHCV},
                          {"I0PHCL", I0PHCL}, {"ISLN", ISLN},   {"IPRN", IPRN}};
    for (const auto& a : integer_arrays) {
      out.blank();
      out.label(a.name);
      out.integers(words(a.block, NPHI));
    }
    out.blank();
    out.label("NAME");
    out.texts(words(NAME, NPHI));
    const struct {
      std::string_view name;
      const float* block;
    } real_arrays[] = {{"DTFALS", DTFALS}, {"RESREF", RESREF}, {"PRNDTL", PRNDTL},
                       {"PRT", PRT},       {"ENDIT", ENDIT},   {"VARMIN", VARMIN},
                       {"VARMAX", VARMAX}, {"FIINIT", FIINIT}, {"PHINT", PHINT},
                       {"CINT", CINT}};
    // PHINT and CINT only in a two-phase run.
    const std::size_t reals = ONEPHS ? 8 : 10;
    // The loop stops after the first 8 entries in a one-phase run, so PHINT and CINT must stay
    // last in the table.
    for (std::size_t k = 0; k < reals; ++k) {
      out.blank();
      out.label(real_arrays[k].name);
      out.reals(words(real_arrays[k].block, NPHI));
    }
  }

  // A count of zero or less is tested before fits() and drops the block with its label, unlike the
  // settings blocks above, whose labels are always written.
  if (NLSG > 0 && out.fits("NLSG", NLSG, MAX_NLSG)) {
    out.blank();
    out.label("LSG");
    out.logicals(words(LSG, NLSG));
  }
  if (NISG > 0 && out.fits("NISG", NISG, MAX_NISG)) {
    out.blank();
    out.label("ISG");
    out.integers(words(ISG, NISG));
  }
  if (NRSG > 0 && out.fits("NRSG", NRSG, MAX_NRSG)) {
    out.blank();
    out.label("RSG");
    out.reals(words(RSG, NRSG));
  }
  if (NCSG > 0 && out.fits("NCSG", NCSG, MAX_NCSG)) {
    out.blank();
    out.label("CSG");
    out.texts(words(CSG, NCSG));
  }

  if (NLG1 > 0 && out.fits("NLG1", NLG1, MAX_NLG)) {
    out.blank();
    out.label("LG for NLG1 = ", NLG1);
    out.logicals(words(LG, NLG1));
  }
  if (NIG1 > 0 && out.fits("NIG1", NIG1, MAX_NIG)) {
    out.blank();
    out.label("IG for NIG1 = ", NIG1);
    out.integers(words(IG, NIG1));
  }
  if (NRG1 > 0 && out.fits("NRG1", NRG1, MAX_NRG)) {
    out.blank();
    out.label("RG for NRG1 = ", NRG1);
    out.reals(words(RG, NRG1));
  }
  if (NCG1 > 0 && out.fits("NCG1", NCG1, MAX_NCG)) {
    out.blank();
    out.label("CG for NCG1 = ", NCG1);
    out.texts(words(CG, NCG1));
  }

  if (NPNAM1 > 0 && out.fits("NPNAM1", NPNAM1, MAX_NPNAM)) {
    out.blank();
    out.label("NAMPAT for NPNAM1 = ", NPNAM1);
    // The view is built directly from entry 1 on; the cast is sound because NPNAM1 was found
    // positive above.
    out.texts(std::span<const Text8>(NAMPAT.entries(1, NPNAM1), static_cast<std::size_t>(NPNAM1)));
  }
  // The patch area is not read yet: these are the leading words of F as they stand.
  if (NPATCV > 0 && out.fits("NPATCV", NPATCV, NFDIM)) {
    out.blank();
    out.label("F from 1 to NPATCV namely", NPATCV);
    // F is treated like the other blocks, so the words printed are F[1] to F[NPATCV]; NFDIM was
    // the limit tested.
    out.reals(words(F, NPATCV));
  }

  // The grid-fraction tables are read later too: the words at their pointers as they stand.
  const struct {
    std::string_view label, pointer_name, count_name;
    int32_t count, pointer;
    bool wanted;
  } fractions[] = {{"KXFR for NXFR1 = ", "XFRAC", "NXFR1", NXFR1, XFRAC, true},
                   {"KYFR for NYFR1 = ", "YFRAC", "NYFR1", NYFR1, YFRAC, true},
                   {"KZFR for NZFR1 = ", "ZFRAC", "NZFR1", NZFR1, ZFRAC, true},
                   {"KTFR for NTFR1 = ", "TFRAC", "NTFR1", NTFR1, TFRAC, !STEADY}};
  for (const auto& f : fractions) {
    // The time fractions are passed over in a steady run, label included.
    if (!f.wanted) continue;
    out.blank();
    // The label and count come before the pointer test, so a table that is left out still shows
    // its heading, followed by the message.
    out.label(f.label, f.count);
    if (out.in_work_array(f.pointer_name, f.pointer, f.count_name, f.count)) {
      // The pointer names the word before the table: pointer 100 with count 3 prints F[101] to
      // F[103].
      out.reals(std::span<const float>(&F[static_cast<int64_t>(f.pointer)] + 1,
                                       static_cast<std::size_t>(f.count > 0 ? f.count : 0)));
    }
  }
}

}  // namespace braxo
