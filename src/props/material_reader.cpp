// The materials file read for one material: GETMAT, MATHDR and MATCOF.
#include "props/material_reader.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "util/files/file_opening.hpp"
#include "util/messages/startup_trace.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/line_scanner.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/misc/text_words.hpp"

namespace braxo {

namespace {

constexpr int LINE_LENGTH = 68;
constexpr int WORD_LENGTH = 20;
constexpr float COEFFICIENTS_DUE = -9999.0f;
constexpr int32_t ORDINARY_FILE_MATERIALS = 1000;

// The line as the reader sees it: its first 68 characters, upper-cased and split.
void split(std::string_view text, MaterialLine& line) {
  std::string buffer(LINE_LENGTH + 1, ' ');
  buffer.replace(0, std::min<std::size_t>(text.size(), LINE_LENGTH),
                 text.substr(0, std::min<std::size_t>(text.size(), LINE_LENGTH)));
  std::string words[SEPSCN_WORDS + 1];
  for (std::string& w : words) w.assign(WORD_LENGTH, ' ');
  int32_t lengths[SEPSCN_WORDS + 1] = {};
  SEPSCN(std::span<char>(buffer), words, line.count, std::span<int32_t>(lengths), LINE_LENGTH + 1);
  for (int k = 1; k <= SEPSCN_WORDS; ++k) {
    line.words[k] = std::string(trim_right(words[k]));
    line.cut[k] = lengths[k] > WORD_LENGTH;
  }
}

bool real_word(const MaterialLine& line, int32_t k, float& v) {
  return k <= line.count && !line.cut[k] && real_of_word(line.words[k], v);
}

bool is_class_key(const MaterialLine& line) {
  const std::string& w = line.words[1];
  return w == "VACPRP" || w == "SOLPRP" || w == "PORPRP";
}

// The search of one material through the files, one file at a time.
class MaterialSearch {
 public:
  MaterialSearch(int32_t imat, MaterialEntries& prpent, MaterialCoefficients& prpcof)
      : imat_(imat), prpent_(prpent), prpcof_(prpcof) {}

  // Searches the file now named by reference 28; true when the material was found in it.
  bool search(bool qmode) {
    qmode_ = qmode;
    needmf_ = qmode;
    // Each file is searched afresh: its own headers, its own count and no coefficient lines
    // still due from another file.
    nread_ = 0;
    nleft_ = 0;
    found_ = false;
    nmat_ = ORDINARY_FILE_MATERIALS;
    line_number_ = 0;
    OPENRQ(PROPS_REFERENCE);
    // Closed however the search ends, also when a bad line stops the run.
    struct Closing {
      ~Closing() { CLOSIF(PROPS_REFERENCE); }
    } closing;
    const int32_t unit = FREFTB[PROPS_REFERENCE].LU;
    path_ = recio::unit_file(unit);
    if (DBBRX) trace_startup({"reading properties file"});
    std::string text;
    MaterialLine line;
    bool done = false;
    while (!done) {
      const int status = recio::read_line(unit, text);
      if (status < 0) break;
      ++line_number_;
      if (status > 0) error("The line cannot be read.");
      // A file that is no text (a device in its place) would be searched for ever.
      if (const size_t column = recio::non_text_column(text); column > 0)
        error("The line holds a byte that is no character, in column " + std::to_string(column) +
              ".");
      if (text.substr(0, 7) == "ENDPROP") break;
      if (DBBRX) trace_startup({"line read is ", text});
      done = take(text, line);
    }
    if (found_ && nleft_ > 0) error("The file ends before the coefficient lines of the material.");
    return found_;
  }

  // The error exit: the reader's line, the file and the line number, and a stop.
  void error(std::string_view what) const {
    WRTX40("Error reading property tables from " + CSG[10].str());
    if (!what.empty()) WRTX80(" " + std::string(what));
    WRTX80(recio::format_text("(' line',I6,' of ',A)", {line_number_, path_}));
    error_stop(1);
  }

 private:
  // One line of the file; true when the search of this file is over.
  bool take(std::string_view text, MaterialLine& line) {
    if (LENTRM(text) == 0 || text.find('*') != std::string_view::npos) return false;
    const bool indented = text.size() >= 2 && text[0] == ' ' && text[1] == ' ';
    if (indented != qmode_) return false;
    split(text, line);
    if (is_class_key(line)) return false;
    if (needmf_) {
      if (line.words[1] != "MATFLG" || line.words[2] != "T") return false;
      needmf_ = false;
      if (line.count < 4 || line.cut[4] || !integer_of_word(line.words[4], nmat_))
        error("MATFLG: the fourth word is not the number of materials.");
      return false;
    }
    if (nleft_ == 0) return header(line);
    --nleft_;
    if (!found_) return false;
    if (!MATCOF(line, prpent_, prpcof_)) error("A coefficient line holds more than six numbers.");
    return nleft_ == 0;
  }

  bool header(const MaterialLine& line) {
    int32_t m = 0;
    if (line.cut[1] || !integer_of_word(line.words[1], m))
      error("The material number " + line.words[1] + " is not an integer.");
    ++nread_;
    found_ = m == imat_;
    if (!found_ && nread_ == nmat_) return true;
    if (!MATHDR(line, found_, nleft_, prpent_, prpcof_))
      error("An entry of material " + line.words[1] + " is not a number.");
    if (DBBRX && found_) {
      for (int32_t k = 1; k <= MATERIAL_PROPERTIES; ++k)
        trace_startup({"ipr =", k, "prpent(ipr)=", prpent_[static_cast<size_t>(k)], " match =", found_});
    }
    return found_ && nleft_ == 0;
  }

  int32_t imat_;
  MaterialEntries& prpent_;
  MaterialCoefficients& prpcof_;
  bool qmode_ = false, needmf_ = false, found_ = false;
  int32_t nread_ = 0, nmat_ = ORDINARY_FILE_MATERIALS, nleft_ = 0, line_number_ = 0;
  std::string path_;
};

}  // namespace

void GETMAT(int32_t imat, MaterialEntries& prpent, MaterialCoefficients& prpcof) {
  const bool altfil = !CSG[10].is_blank();
  if (DBBRX)
    trace_startup({"in getmat, with csg10 = ", CSG[10].view(), "imat =", imat, " altfil =", altfil});
  prpent.fill(0.0f);
  for (MaterialEntries& row : prpcof) row.fill(0.0f);

  MaterialSearch search(imat, prpent, prpcof);
  bool found = false;
  {
    // The alternative file is read through reference 28 under its own name; the configured
    // name comes back however the search ends.
    FileReference& ref = FREFTB[PROPS_REFERENCE];
    const ScopedWord keep_name(ref.name, ref.name);
    if (altfil) {
      const bool qmode = CSG[10] == Text4("Q1") || CSG[10] == Text4("q1");
      ref.name = qmode ? std::string_view("q1") : CSG[10].view();
      found = search.search(qmode);
    }
  }
  if (!found) found = search.search(false);
  if (found) return;
  WRTX40(recio::format_text("('No PROPS entry for material ',I3)", {imat}));
  error_stop(1);
}

bool MATHDR(const MaterialLine& line, bool found, int32_t& nleft, MaterialEntries& prpent,
            MaterialCoefficients& prpcof) {
  for (int32_t k = 1; k <= MATERIAL_PROPERTIES; ++k) {
    const int32_t w = k + 1;
    if (w > line.count) {
      prpent[static_cast<size_t>(k)] = 0.0f;
      continue;
    }
    const std::string& word = line.words[static_cast<size_t>(w)];
    if (word.starts_with("TLPX")) {
      const auto digit = [&word](size_t at, std::string_view digits) -> int32_t {
        if (at >= word.size()) return 0;
        const size_t p = digits.find(word[at]);
        return p == std::string_view::npos ? 0 : static_cast<int32_t>(p) + 1;
      };
      const int32_t d1 = digit(4, "123456789");
      const int32_t d2 = digit(5, "0123456789");
      const int32_t n = d2 == 0 ? d1 : 10 * d1 + (d2 - 1);
      prpent[static_cast<size_t>(k)] = TLPX - 10.0f * static_cast<float>(n);
      if (found) prpcof[static_cast<size_t>(k)][1] = COEFFICIENTS_DUE;
      ++nleft;
      continue;
    }
    float v = 0.0f;
    if (!real_word(line, w, v)) return false;
    prpent[static_cast<size_t>(k)] = v;
  }
  return true;
}

bool MATCOF(const MaterialLine& line, MaterialEntries& /*prpent*/, MaterialCoefficients& prpcof) {
  size_t k = 1;
  while (k <= MATERIAL_PROPERTIES && prpcof[k][1] != COEFFICIENTS_DUE) ++k;
  if (k > MATERIAL_PROPERTIES) return true;
  if (line.count > MATERIAL_PROPERTIES) return false;
  // The line belongs to this entry whatever it holds: an unreadable first word must not leave
  // the mark, or the next line would fill this entry again.
  prpcof[k][1] = 0.0f;
  for (int32_t j = 1; j <= line.count; ++j) {
    float v = 0.0f;
    if (!real_word(line, j, v)) break;
    prpcof[k][static_cast<size_t>(j)] = v;
  }
  return true;
}

}  // namespace braxo
