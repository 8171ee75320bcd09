// GXCHDA, GXSPLK, GXHREF: the chemistry data block.
#include "models/chemistry/scrs/chemistry_block.hpp"

#include <algorithm>
#include <string>

#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/scrs/range_polynomials.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/q1_readers.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {
namespace {

constexpr int32_t NOT_FOUND = 11;

// A line 80 columns wide on the screen unit.
void screen80(std::string_view text) {
  const int32_t unit = LUSCRN;
  if (unit == screen_unit()) {
    WINLIN(recio::format_text("(1X,A80)", {text}), true);
  } else {
    WRUN80(unit, text);
  }
}

int32_t word_count() { return WRDTAB.NCMDWD; }
std::string_view word(int32_t k) { return WRDTAB.CMDWRD[k].trimmed(); }

// The reader's place in the block and what it fills.
struct Reader {
  int32_t max_species, max_reactions, words, max_ranges;
  int32_t& nspecies;
  int32_t& nreactions;
  Text4* names;
  float* wmol;
  float* blocks;
  int32_t* counts;
  int32_t* nusto;
  float& gas;
  float& press0;
  bool at_end = false;  // CHEMEND or the end of the file was read

  float* range(int32_t k, int32_t j) {
    return blocks + (int64_t{k - 1} * max_ranges + (j - 1)) * this->words;
  }

  // The next line, echoed; false at CHEMEND or the end of the file.
  bool next_line() {
    if (at_end) return false;
    int32_t status = 0;
    Q1LINE("CHEMEND", status);
    if (status != 0) {
      at_end = true;
      return false;
    }
    const std::string_view text = WRDTAB.CMDLIN.view().substr(0, Q1_LINE_LENGTH);
    WRTX80(text);
    screen80(text);
    return true;
  }
  bool comment() const { return WRDTAB.CMDWRD[1][0] == '*'; }
  // The next line that is no comment; false at the block's end.
  bool next_data_line() {
    while (next_line())
      if (!comment()) return true;
    return false;
  }

  // A section that cannot be read stops the run: what is wrong with the line (where a check
  // says more than that it failed), that the section failed, and the file and line, to the
  // printed output, which the stop shows on the screen.
  [[noreturn]] void fail(std::string_view message, std::string_view failed,
                         const std::string& place) {
    begin_stop_message();
    if (!message.empty()) WRTX40(message);
    WRTX40(failed);
    WRTX80(place);
    scrs_stop();
  }
  [[noreturn]] void fail(std::string_view message, std::string_view failed) {
    fail(message, failed, q1_place("."));
  }
  // Word k of the line, a value of `name`, does not read.
  [[noreturn]] void value_fails(std::string_view failed, int32_t k, std::string_view name) {
    fail("", failed, q1_value_not_read(k - 1, name));
  }

  void species_section() {
    constexpr std::string_view failed = " GXCHDA: failed to read species data";
    while (next_data_line()) {
      if (WRDEQ(1, "END")) return;
      const int32_t n = word_count();
      if (n % 2 != 0) fail(" GXCHDA: SPECIES DATA FORMAT IS WRONG", failed);
      if (nspecies + n / 2 > max_species) fail(" GXCHDA: TRIED TO READ TOO MANY SPECIES", failed);
      for (int32_t p = 1; p < n; p += 2) {
        const float w = WRDREA(p + 1);
        if (WRDERR() != 0) value_fails(failed, p + 1, word(p));
        ++nspecies;
        names[nspecies - 1] = word(p).substr(0, 4);
        wmol[nspecies - 1] = w;
      }
    }
  }

  void therm_section() {
    constexpr std::string_view failed = " GXCHDA: failed to read thermodyn. data";
    while (next_data_line()) {
      if (WRDEQ(1, "END")) return;
      int32_t k = 0, error = 0;
      if (nspecies > 0) GXSPLK(word(1), names, nspecies, k, error);
      const int32_t needed = k > 0 && counts[k - 1] > 0 ? 3 : 4;
      if (word_count() < needed) fail(" GXCHDA: THERMO. DATA FORMAT IS WRONG", failed);
      if (nspecies == 0) fail(" GXCHDA: (THERM) NO SPECIES!!", failed);
      if (k == 0) fail(" GXCHDA: (THERM) SPECIES UNRECOGNISED", failed);
      if (counts[k - 1] >= max_ranges) fail(" GXCHDA: (THERM) TOO MANY PATCHES", failed);
      const int32_t j = ++counts[k - 1];
      float* r = range(k, j);
      r[0] = WRDREA(2);
      if (WRDERR() != 0) value_fails(failed, 2, word(1));
      r[1] = WRDREA(3);
      if (WRDERR() != 0) value_fails(failed, 3, word(1));
      if (j == 1) {
        r[2] = WRDREA(4);
        if (WRDERR() != 0) value_fails(failed, 4, word(1));
      } else {
        r[2] = range(k, j - 1)[2];
      }
      if (!(r[1] > r[0])) fail(" GXCHDA: (THERM) T2 < T1 IS DISALLOWED", failed);
      // The coefficient line; a block that ends here leaves the range without coefficients.
      if (!next_data_line()) return;
      if (word_count() > 4) fail(" GXCHDA: (THERM) NO SPACE FOR CP COEFF.S", failed);
      for (int32_t c = 1; c <= word_count(); ++c) {
        r[2 + c] = WRDREA(c);
        if (WRDERR() != 0) value_fails(failed, c, names[k - 1].trimmed());
      }
    }
  }

  void reaction_line() {
    if (word_count() % 2 == 0) {
      WRTX40(" GXCHDA: (REACT) INCORRECT DATA FORMAT");
      return;
    }
    if (nreactions >= max_reactions) {
      WRTX40(" GXCHDA: (REACT) TOO MANY REACTIONS");
      return;
    }
    ++nreactions;
    for (int32_t p = 2; p < word_count(); p += 2) {
      int32_t k = 0, error = 0;
      GXSPLK(word(p), names, nspecies, k, error);
      if (error != 0) {
        WRTX40(" GXCHDA: (REACT) SPECIES UNRECOGNISED");
        return;
      }
      const int32_t nu = WRDINT(p + 1);
      if (WRDERR() != 0) WRTXU6(" GXCHDA: failed to read data from file");
      nusto[(nreactions - 1) * max_species + k - 1] = nu;
    }
  }

  [[noreturn]] void unknown_keyword() {
    static constexpr std::string_view lines[] = {" GXCHDA: INCORRECT DATA-TYPE KEYWORD",
                                                 " (ONLY SPECIES, THERM, REACT, RADIAT,",
                                                 "  SIUNIT & END ARE ALLOWED)"};
    WRBLNK();
    WRSTAR();
    for (std::string_view l : lines) WRTX40(l);
    for (std::string_view l : lines) WRTXU6(l);
    WRSTAR();
    WRBLNK();
    scrs_stop();
  }

  void main_loop() {
    while (next_data_line()) {
      if (WRDEQ(1, "SIUNIT")) {
        gas *= 1.0E-4f;
        press0 *= 0.1f;
      } else if (WRDEQ(1, "SPECIES")) {
        species_section();
      } else if (WRDEQ(1, "THERM")) {
        therm_section();
      } else if (WRDEQ(1, "REACT")) {
        reaction_line();
      } else if (WRDEQ(1, "RADIAT")) {
        WRTX40(" GXCHDA: (RADIAT) NOT IMPLEMENTED");
      } else if (WRDEQ(1, "TRANSP")) {
        WRTX40(" GXCHDA: (TRANSP) NOT IMPLEMENTED");
      } else {
        unknown_keyword();
      }
    }
  }
};

// For the duration of the read the block's own file stands in for Q1; the name goes back, and
// Q1 is closed, however the read ends.
class BlockSource {
 public:
  explicit BlockSource(const Text4& prefix) : named_(!prefix.is_blank()) {
    saved_ = FREFTB[Q1_REFERENCE].name;
    if (named_) FREFTB[Q1_REFERENCE].name = std::string(prefix.view()) + "CHEM";
  }
  ~BlockSource() {
    CLOSIF(Q1_REFERENCE);
    FREFTB[Q1_REFERENCE].name = saved_;
  }
  BlockSource(const BlockSource&) = delete;
  BlockSource& operator=(const BlockSource&) = delete;
  bool named() const { return named_; }

 private:
  bool named_;
  FixedText<48> saved_;
};

}  // namespace

void GXSPLK(std::string_view word, const Text4* names, int32_t count, int32_t& index,
            int32_t& error) {
  index = 0;
  error = 0;
  // A word longer than a name never equals it: the comparison pads the shorter side.
  const std::string_view w = word.substr(0, word.find_last_not_of(' ') + 1);
  for (int32_t k = 1; k <= count; ++k) {
    const std::string_view n = names[k - 1].trimmed();
    if (w == n) {
      index = k;
      return;
    }
  }
  error = NOT_FOUND;
}

void GXHREF(float t_ref, int32_t nranges, float* blocks) {
  const int32_t words = chemistry_block_sizes.words;
  for (int32_t j = 0; j < nranges; ++j) {
    float* r = blocks + j * words;
    const float h298 = r[2];
    r[2] = 0.0f;
    float p = 0.0f;
    GXHMSK(t_ref, 1, r, p);
    r[2] = h298 - p;
  }
}

void GXCHDA(int32_t max_species, int32_t max_reactions, int32_t& nspecies, int32_t& nreactions,
            Text4* names, float* wmol, float* blocks, int32_t words, int32_t max_ranges,
            int32_t* counts, int32_t* nusto, float& gas, float& press0) {
  nspecies = 0;
  nreactions = 0;
  std::fill(names, names + max_species, Text4());
  std::fill(wmol, wmol + max_species, 0.0f);
  std::fill(counts, counts + max_species, 0);
  std::fill(blocks, blocks + int64_t{max_species} * max_ranges * words, 0.0f);
  std::fill(nusto, nusto + int64_t{max_species} * max_reactions, 0);
  gas = 8.314E7f;
  press0 = 1013250.0f;
  chemistry_block_sizes = ChemistryBlockSizes{0, 0, words, max_ranges};

  const Text4 prefix(CSG[4].view().substr(0, 4));
  Reader reader{max_species, max_reactions, words, max_ranges, nspecies, nreactions, names,
                wmol, blocks, counts, nusto, gas, press0};
  {
    BlockSource source(prefix);
    // Without the block no species are read, and the model's start stops on the count: the
    // lines naming what is absent come first.
    const Q1Block block = look_for_q1_block("CHEM");
    report_missing_q1_block("GXSCRS", "CHEM", block);
    int32_t status = 1;
    if (block == Q1Block::found) Q1FIND("CHEMBEGIN", status);
    if (status == 0) {
      WRTXU6("File opened for reading of chemical-data");
      WRBLNK();
      WRTX40(source.named() ? ">>> Data read in from file " + std::string(prefix.view()) + " <<<"
                            : ">>>> Data read in from Q1 file <<<<");
      WRBLNK();
      reader.main_loop();
    }
  }
  chemistry_block_sizes.species = nspecies;
  chemistry_block_sizes.reactions = nreactions;
  for (int32_t k = 1; k <= nspecies; ++k) {
    if (counts[k - 1] > 0) {
      GXHREF(298.0f, counts[k - 1], reader.range(k, 1));
    } else {
      WRTX40(" GXCHDA: NO DATA THERMODYNAMIC DATA FOR");
      WRNI1(" SPECIES", k);
    }
  }
  WRTX40(!prefix.is_blank()
             ? ">>>> End of data input from " + std::string(prefix.view()) + " <<<<"
             : ">>>>>> End of data input from Q1 <<<<<");
}

}  // namespace braxo
