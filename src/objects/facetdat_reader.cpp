// The facetdat reader: sections of the facet file into facet blocks, limb and normal stores.
#include "objects/facetdat_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/messages/stop.hpp"
#include "objects/object_data.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

constexpr const char* FACETDAT = "facetdat";

bool starts(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// The line cursor over the file: `line` is the current record, `fresh` says that it has not been
// used yet (the record after an OBJECT line may already be the BOUNDING BOX line).
struct Cursor {
  std::string line;
  int32_t number = 0;
  bool ended = false;      // end of file or a read error: no more records
  bool read_error = false;
  bool fresh = false;

  bool next() {
    if (ended) return false;
    if (recio::read_line(FACETDAT_UNIT, line) != recio::IO_OK) {
      ended = true;
      return false;
    }
    ++number;
    fresh = true;
    return true;
  }
  // Reads fields of the current record, its reals as written; a field that does not read ends
  // the reading.
  bool fields(std::string_view format, recio::InList items) {
    if (recio::read_internal_as_written(line, format, items) == recio::IO_OK)
      return true;
    ended = true;
    read_error = true;
    return false;
  }
};

// What went wrong in a section; its objects are then not found.
enum class Fault { None, CutShort, BadCount, BadIndex, NextSection };

void say(const Cursor& c, int32_t n, std::string_view what) {
  WRLINE(" " + std::string(FACETDAT) + " line " + std::to_string(c.number) + ", object " +
         std::to_string(n) + ": " + std::string(what));
}

// The blocks at the top of F reach down to NFMAX - top; the stores made from NFTOT up must stay
// below it.
struct Room {
  int64_t top = 0;  // T, the running total below NFMAX
  bool stopped = false;

  bool fits(int64_t words) const { return int64_t{NFTOT} + words < int64_t{NFMAX} - top; }
  bool conflict() {
    WRLINE(" F() conflict, enlarge its size");
    stopped = true;
    error_stop(1);
  }
  // A zeroed store of `words` words from NFTOT up.
  bool take(int32_t& l0, int64_t words) {
    if (!fits(words)) return conflict();
    allocate_words(l0, static_cast<int32_t>(words));
    std::fill(F + l0 + 1, F + l0 + 1 + words, 0.0f);
    return true;
  }
};

struct Section {
  int32_t line = 0;  // of the OBJECT heading
  int32_t n = 0, nfacet = 0, orientation = 0, nframe = 1, nlimbs = 0;
  bool limbs_given = false;
  std::vector<int32_t> objects;   // the objects that share the section
  int32_t limb_store = 0;
  int32_t normals = 0, centres = 0;
  int64_t frame_words = 0;
  std::array<float, 6> first_box{};  // extent of the first frame's facets (one-limb store)
};

class SectionReader {
 public:
  SectionReader(Cursor& c, Room& room) : c_(c), room_(room) {}

  // The section that starts at the current OBJECT line. Returns the fault that ended it.
  Fault read() {
    int32_t n = 0, nfacet = 0, orient = 0;
    if (!c_.fields("(7X,I6,10X,I6,30X,I6)", {n, nfacet, orient})) {
      say(c_, n, "the OBJECT line does not read; reading ends here");
      return Fault::CutShort;
    }
    s_.line = c_.number;
    s_.n = n;
    s_.nfacet = nfacet;
    s_.orientation = orient;
    c_.fresh = false;
    if (n < 1) {
      say(c_, n, "object numbers start at 1; section skipped");
      return Fault::BadIndex;
    }
    for (int32_t k = 1; k <= NVROBJ; ++k)
      if (facetdat_number(k) == n) s_.objects.push_back(k);
    if (s_.objects.empty()) return Fault::None;
    if (nfacet < 1) return bad(Fault::BadCount, "NFACET below 1");
    if (!c_.next()) return cut_short();
    if (starts(c_.line, "* NFRAME=")) {
      if (!c_.fields("(9X,I4)", {s_.nframe})) return cut_short();
      if (s_.nframe < 1) return bad(Fault::BadCount, "NFRAME below 1");
      if (!c_.next()) return cut_short();
    }
    if (starts(c_.line, "* NLIMBS=")) {
      if (!c_.fields("(9X,I4)", {s_.nlimbs})) return cut_short();
      if (s_.nlimbs < 1) return bad(Fault::BadCount, "NLIMBS below 1");
      s_.limbs_given = true;
      LLIMBS = true;
      c_.fresh = false;
    }
    s_.frame_words = int64_t{FACET_WORDS} * s_.nfacet + FRAME_HEADER_WORDS;
    room_.top += s_.frame_words * s_.nframe;
    if (!room_.fits(0)) return stop();
    if (s_.limbs_given) {
      if (!make_limb_store(int64_t{s_.nframe} * s_.nlimbs)) return stop();
      F[s_.limb_store + 1] = static_cast<float>(s_.nlimbs);
      F[s_.limb_store + 2] = static_cast<float>(s_.nframe);
      if (LIMNAM.size() < static_cast<size_t>(s_.nlimbs) + 1) LIMNAM.resize(s_.nlimbs + 1);
    }
    for (int32_t f = 1; f <= s_.nframe; ++f) {
      const Fault fault = read_frame(f);
      if (fault != Fault::None) return fault;
    }
    if (!s_.limbs_given) {
      // One limb over the facets of the first frame; the header says one limb and one frame.
      if (!make_limb_store(s_.nframe)) return stop();
      F[s_.limb_store + 1] = 1.0f;
      F[s_.limb_store + 2] = 1.0f;
      float* r = limb_record(1, 1);
      r[1] = 1.0f;
      r[2] = static_cast<float>(s_.nfacet);
      for (int j = 0; j < 6; ++j) r[3 + j] = s_.first_box[j];
    }
    for (const int32_t k : s_.objects) {
      object_found[static_cast<size_t>(k)] = true;
      LIMBL0[static_cast<size_t>(k)] = s_.limb_store;
      object_facetdat[static_cast<size_t>(k)] = {s_.line, ""};
    }
    if (1 <= s_.n && s_.n <= MAX_NORMAL_OBJECT) {
      NORML0[s_.n] = s_.normals;
      CNRML0[s_.n] = s_.centres;
    }
    return Fault::None;
  }

  const Section& section() const { return s_; }

 private:
  // The fault that leaves the section's objects without a shape, kept for each of them.
  void note(std::string_view what) {
    const std::string text = std::string(FACETDAT) + " line " + std::to_string(c_.number) + ": " +
                             std::string(what);
    for (const int32_t k : s_.objects) object_facetdat[static_cast<size_t>(k)] = {s_.line, text};
  }
  Fault cut_short() {
    say(c_, s_.n, "section cut short");
    note("section cut short");
    return Fault::CutShort;
  }
  Fault bad(Fault f, std::string_view what) {
    say(c_, s_.n, std::string(what) + "; section skipped");
    note(what);
    return f;
  }
  // The file or the next frame or section comes before the section's NFACET facets are read.
  Fault too_few_facets(int32_t read, Fault f) {
    const std::string what = "NFACET " + std::to_string(s_.nfacet) + " but " +
                             std::to_string(read) + " facets given";
    say(c_, s_.n, what);
    note(what);
    return f;
  }
  Fault stop() {
    room_.conflict();
    return Fault::CutShort;
  }

  bool make_limb_store(int64_t records) {
    return room_.take(s_.limb_store, records * LIMB_RECORD_WORDS + 2);
  }
  // Record of (frame, limb): words 1..20 at the returned pointer + 1..
  float* limb_record(int32_t frame, int32_t limb) {
    const int32_t limbs = s_.limbs_given ? s_.nlimbs : 1;
    return F + s_.limb_store + 2 + int64_t{LIMB_RECORD_WORDS} * ((frame - 1) * limbs + limb - 1);
  }

  Fault read_frame(int32_t f) {
    // Skip to the frame's BOUNDING BOX line; a new section before it ends this one.
    if (!c_.fresh && !c_.next()) return cut_short();
    while (!starts(c_.line, "BOUNDING BOX=")) {
      if (starts(c_.line, "OBJECT")) {
        say(c_, s_.n, "no BOUNDING BOX before the next section");
        note("no BOUNDING BOX before the next section");
        return Fault::NextSection;
      }
      if (!c_.next()) return cut_short();
    }
    c_.fresh = false;
    std::array<float, 6> box{};
    if (!c_.fields("(13X,1P6E13.6)", {box})) return cut_short();
    const int64_t base = int64_t{NFMAX} - room_.top + s_.frame_words * (f - 1);
    for (const int32_t k : s_.objects) set_word_int(int64_t{NFMAX} - k + 1, static_cast<int32_t>(room_.top));
    F[base + 1] = static_cast<float>(s_.nfacet);
    for (int j = 0; j < 6; ++j) F[base + 2 + j] = box[j];
    F[base + 8] = static_cast<float>(s_.orientation);
    const bool normals = s_.n <= MAX_NORMAL_OBJECT;
    if (normals && (!room_.take(s_.normals, 3 * int64_t{s_.nfacet}) ||
                    !room_.take(s_.centres, 3 * int64_t{s_.nfacet})))
      return Fault::CutShort;
    if (f == 1) s_.first_box = {box[1], box[0], box[3], box[2], box[5], box[4]};

    int32_t frame = f, limb = 0, read = 0;
    while (read < s_.nfacet) {
      if (!c_.next()) return too_few_facets(read, Fault::CutShort);
      if (starts(c_.line, "OBJECT")) return too_few_facets(read, Fault::NextSection);
      if (starts(c_.line, "BOUNDING BOX=")) return too_few_facets(read, Fault::BadCount);
      c_.fresh = false;
      if (starts(c_.line, "*")) {
        const Fault fault = keyword(box, frame, limb, read);
        if (fault != Fault::None) return fault;
        continue;
      }
      std::array<float, 12> p{};
      if (!c_.fields("(1P6E13.6)", {std::span<float>(p.data(), 6)})) return cut_short();
      if (!c_.next()) return cut_short();
      c_.fresh = false;
      if (!c_.fields("(1P6E13.6)", {std::span<float>(p.data() + 6, 6)})) return cut_short();
      ++read;
      std::copy(p.begin(), p.end(), F + base + FRAME_HEADER_WORDS + int64_t{FACET_WORDS} * (read - 1) + 1);
      if (normals) store_normal(read, p);
      if (limb > 0) widen(limb_record(frame, limb) + 3, p);
      if (f == 1 && !s_.limbs_given) widen(s_.first_box.data(), p);
    }
    return Fault::None;
  }

  // A keyword line inside a frame; other "*" lines are skipped.
  Fault keyword(const std::array<float, 6>& box, int32_t& frame, int32_t& limb, int32_t read) {
    const std::string& l = c_.line;
    if (starts(l, "* LIMB ID= ")) {
      int32_t id = 0;
      std::string name(24, ' ');
      if (!c_.fields("(11X,I6,1X,A24)", {id, name})) return cut_short();
      if (id < 1 || id > s_.nlimbs) return bad(Fault::BadIndex, "LIMB ID outside 1..NLIMBS");
      if (limb > 0) limb_record(frame, limb)[2] = static_cast<float>(read);
      limb = id;
      float* r = limb_record(frame, limb);
      r[1] = static_cast<float>(read + 1);
      r[2] = static_cast<float>(s_.nfacet);
      // Inverted box: the facets that follow shrink it to their extent.
      const float inverted[6] = {box[1], box[0], box[3], box[2], box[5], box[4]};
      for (int j = 0; j < 6; ++j) r[3 + j] = inverted[j];
      for (int j = 9; j <= 20; ++j) r[j] = 0.0f;
      LIMNAM[static_cast<size_t>(id)] = FixedText<24>(name);
    } else if (starts(l, "* FRAME =")) {
      int32_t value = 0;
      if (!c_.fields("(9X,I4)", {value})) return cut_short();
      value = std::max(value, 1);
      if (value > s_.nframe) return bad(Fault::BadIndex, "FRAME above NFRAME");
      frame = value;
    } else if (starts(l, "* X VELOCITY= ") || starts(l, "* Y VELOCITY= ") ||
               starts(l, "* Z VELOCITY= ")) {
      if (limb == 0) return Fault::None;
      std::array<float, 4> v{};
      if (!c_.fields("(14X,1P6E13.4)", {v})) return cut_short();
      float* r = limb_record(frame, limb);
      const int first = 9 + 4 * (l[2] - 'X');
      for (int j = 0; j < 4; ++j) r[first + j] = v[j];
    }
    return Fault::None;
  }

  void store_normal(int32_t j, const std::array<float, 12>& p) {
    const float a[3] = {p[0] - p[6], p[1] - p[7], p[2] - p[8]};   // P1 - P3
    const float b[3] = {p[3] - p[9], p[4] - p[10], p[5] - p[11]};  // P2 - P4
    float* nrm = F + s_.normals + 3 * int64_t{j - 1};
    nrm[1] = a[1] * b[2] - a[2] * b[1];
    nrm[2] = a[2] * b[0] - a[0] * b[2];
    nrm[3] = a[0] * b[1] - a[1] * b[0];
    float* cen = F + s_.centres + 3 * int64_t{j - 1};
    for (int d = 0; d < 3; ++d) cen[1 + d] = 0.25f * (p[d] + p[3 + d] + p[6 + d] + p[9 + d]);
  }

  // box[0..5] = XMIN XMAX YMIN YMAX ZMIN ZMAX widened by the four points.
  static void widen(float* box, const std::array<float, 12>& p) {
    for (int q = 0; q < 4; ++q)
      for (int d = 0; d < 3; ++d) {
        const float v = p[3 * q + d];
        box[2 * d] = std::min(box[2 * d], v);
        box[2 * d + 1] = std::max(box[2 * d + 1], v);
      }
  }

  Cursor& c_;
  Room& room_;
  Section s_;
};

void forget_section(const Section& s) {
  for (const int32_t k : s.objects) {
    object_found[static_cast<size_t>(k)] = false;
    LIMBL0[static_cast<size_t>(k)] = 0;
  }
}

}  // namespace

bool read_facetdat() {
  object_found.assign(static_cast<size_t>(NVROBJ) + 1, false);
  LIMBL0.assign(static_cast<size_t>(NVROBJ) + 1, 0);
  object_facetdat.assign(static_cast<size_t>(NVROBJ) + 1, FacetdatPlace{});
  facetdat_lines = -1;
  facetdat_ended_early = false;
  if (recio::open_unit(FACETDAT_UNIT, {.file = FACETDAT, .status = recio::FileStatus::Old,
                                       .action = recio::FileAction::Read}) != recio::IO_OK)
    return true;  // no facetdat: no faceted objects
  Room room;
  room.top = NVROBJ;
  if (int64_t{NFTOT} >= int64_t{NFMAX} - NVROBJ) {
    recio::close_unit(FACETDAT_UNIT);
    room.conflict();
    return false;
  }
  for (int32_t k = 1; k <= NVROBJ; ++k) set_word_int(int64_t{NFMAX} - k + 1, 0);
  Cursor c;
  bool pending = false;
  while (pending || c.next()) {
    pending = false;
    if (!starts(c.line, "OBJECT")) continue;
    SectionReader reader(c, room);
    const Fault fault = reader.read();
    if (room.stopped) break;
    if (fault == Fault::None) continue;
    forget_section(reader.section());
    // A section skipped for a count or an index: the reading goes on at the next section.
    pending = fault == Fault::NextSection;
  }
  if (c.read_error && !room.stopped)
    WRLINE(" " + std::string(FACETDAT) + " line " + std::to_string(c.number) +
           ": a field does not read; the rest of the file is not read");
  facetdat_lines = c.number;
  facetdat_ended_early = c.read_error;
  recio::close_unit(FACETDAT_UNIT);
  return !room.stopped;
}

}  // namespace braxo
