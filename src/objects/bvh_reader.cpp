// READBV: the BVH motion file of the KINEV moving objects, read once at start-up into the joint
// store: the hierarchy (joints, offsets, channels, radii), the frames, and channel functions of
// time that overwrite the frames of their channels.
//
// The file is free text, so every count and word is checked before it is used: a joint beyond
// the 60 the store holds, a joint with more than seven channels or a CHANNELS count unlike its
// channel words, braces deeper than 20 or closed more often than opened, OFFSET, CHANNELS or RADIUS
// before any joint, Frames or Frame Time not above 0, more Functions words than channels, and a
// data line that does not hold a whole frame of numbers, and a file that ends inside its braces
// or before the frames it announced, all stop the run with a message naming the file and the
// line.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "objects/moving_objects.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

// Turns the text of a motion file into joints and a table of frame values in the shared F array.
// Lines are taken one at a time: the hierarchy part adds joints to the shared joint tables, then
// the motion part sizes a frame store from the channels counted so far and fills one row per data
// line. After the last line, channel functions overwrite their columns and the joints are
// initialised and listed. The order matters: the hierarchy must be complete before MOTION, and
// MOTION must come before Frames and Functions, which take the row length it stores.
constexpr int32_t BVH_UNIT = 90;
constexpr size_t BVH_LINE_LENGTH = 1024;
// Depth counts from 1 inside the first brace, so the array of enclosing joints needs one element
// more than this.
constexpr int32_t MAX_BRACE_DEPTH = 20;
constexpr float INCHES = 0.0254f;
constexpr float DEFAULT_FRAME_TIME = 0.06667f;

// Channel functions of time: type codes and coefficient counts.
struct FunctionForm {
  const char* text;
  int32_t type;
  int32_t coefficients;
  const char* store;
};
// A form is recognised by its text up to and including the opening bracket; the coefficients
// follow in the order function_value uses them.
constexpr FunctionForm FUNCTION_FORMS[] = {{"COS(", 5, 3, "FCOS"},      {"SIN(", 6, 3, "FSIN"},
                                           {"LINEAR(", 1, 2, "FLIN"},   {"QUADRATIC(", 2, 3, "FQUA"},
                                           {"CUBIC(", 3, 4, "FQUA"}};

// w is one-based: w[1] holds the type code and the coefficients start at w[2]. LINEAR(1,2) is
// stored as 1, 1, 2 and gives 1 + 2 * 0.5 = 2 at t = 0.5. The arguments of COS and SIN are in
// radians.
float function_value(const float* w, float t) {
  switch (static_cast<int32_t>(w[1])) {
    case 5: return w[2] * std::cos(w[3] * t + w[4]);
    case 6: return w[2] * std::sin(w[3] * t + w[4]);
    case 1: return w[2] + w[3] * t;
    case 2: return w[2] + w[3] * t + w[4] * t * t;
    case 3: return w[2] + w[3] * t + w[4] * t * t + w[5] * t * t * t;
    default: return 0.0f;
  }
}

std::string upper(std::string s) {
  // std::toupper is undefined for negative values other than EOF, hence the step through unsigned
  // char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Splits at blanks alone, so a tab stays part of a word. Runs of blanks and trailing blanks give
// no empty words, which lets channels() look at the first letter without a length test.
std::vector<std::string> blank_words(const std::string& text) {
  std::vector<std::string> words;
  size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && text[p] == ' ') ++p;
    const size_t e = std::min(text.find(' ', p), text.size());
    if (e > p) words.push_back(text.substr(p, e - p));
    p = e;
  }
  return words;
}

class BvhReader {
 public:
  explicit BvhReader(std::string file) : file_(std::move(file)) {}

  // The unit must already be open. Any status but IO_OK ends the loop, and the checks after it
  // decide whether enough was read.
  void read() {
    std::string line;
    while (recio::read_line(BVH_UNIT, line) == recio::IO_OK) {
      ++line_no_;
      // A frame has to fit within this length, because frame() takes one line per frame.
      if (line.size() > BVH_LINE_LENGTH) line.resize(BVH_LINE_LENGTH);
      take_line(line);
    }
    recio::close_unit(BVH_UNIT);
    // A file cut short: its motion would stand on frames never read.
    if (depth_ != 0) return fail("the file ends inside the braces of its hierarchy");
    if (frames_ > 0 && counter_ < frames_)
      return fail("the file ends after " + std::to_string(counter_) + " of its " +
                  std::to_string(frames_) + " frames");
    // Functions wait until the whole file is read: data lines would otherwise overwrite their
    // values, and Frame Time may come after the Functions line.
    apply_functions();
    finish();
  }

 private:
  enum class Mode { None, Hierarchy, Motion };

  // The message, then the error stop (BRXOUT unwinds; the callers return all the same).
  void fail(const std::string& problem) {
    recio::close_unit(BVH_UNIT);
    list_line_to_print_unit({"READBV: " + problem});
    list_line_to_print_unit({"in BVH motion file " + file_ + " at line " + std::to_string(line_no_)});
    error_stop(1);
  }

  void take_line(const std::string& line) {
    // A comment needs its # in the first column; it still counts in the line number of messages.
    if (!line.empty() && line[0] == '#') {
      print_record("COMMENT IN BVH: " + std::string(trim_right(line)));
      return;
    }
    if (line.starts_with("HIERARCHY")) mode_ = Mode::Hierarchy;
    if (line.starts_with("MOTION")) {
      mode_ = Mode::Motion;
      // A frame row holds the channels of all the file's joints, so they share one row length. A
      // root with 6 channels and two joints with 3 give 12. stride() reads it back from the first
      // joint.
      for (int32_t j = first_; j <= NJOINT; ++j)
        put_joint_motion_word(j, JOINT_STRIDE_WORD, static_cast<float>(channels_));
    }
    if (line.starts_with("UNITS")) {
      const std::vector<std::string> w = blank_words(line.substr(5));
      // The scale is applied as numbers are read, so UNITS must precede the first OFFSET. Another
      // unit word leaves the scale as it was, inches by default.
      if (!w.empty() && w[0] == "METRES") scale_ = 1.0f;
    }
    if (mode_ == Mode::Hierarchy) hierarchy(line);
    else if (mode_ == Mode::Motion) motion(line);
  }

  // ---- Hierarchy ------------------------------------------------------------------------------
  void hierarchy(const std::string& line) {
    // The scan tries each position, so a brace and several keywords may share a line.
    for (size_t p = 0; p < line.size(); ++p) {
      const std::string_view at = std::string_view(line).substr(p);
      if (at[0] == '{') {
        if (++depth_ > MAX_BRACE_DEPTH) return fail("braces nested deeper than 20 levels");
        // The joint named last before a brace owns that level. In ROOT a { JOINT b { the entries
        // become enclosing_[1] = a and enclosing_[2] = b, so a joint named inside the second brace
        // gets b as parent.
        enclosing_[depth_] = latest_;
      } else if (at[0] == '}') {
        // Stepping back a level brings its owner into use again, so the next JOINT there is a
        // sibling; deeper entries are rewritten by the next opening brace.
        if (--depth_ < 0) return fail("a closing brace without its opening brace");
      } else if (at.starts_with("ROOT")) {
        // Parent 0 stands for the world. The radius set here and for the other joints is a default
        // that a later RADIUS replaces.
        new_joint(0, name_after(line, p + 5), XULAST / static_cast<float>(std::max(NX, 1)));
      } else if (at.starts_with("JOINT")) {
        new_joint(enclosing_[depth_], name_after(line, p + 6), 0.03f);
      } else if (at.starts_with("End Site")) {
        // An end site is a full joint with its own offset and counts towards the limit of 60; with
        // no CHANNELS line its slots stay zero.
        new_joint(enclosing_[depth_], "end site", 0.03f);
      } else if (at.starts_with("OFFSET")) {
        offset(line.substr(p + 6));
      } else if (at.starts_with("CHANNELS")) {
        channels(line.substr(p + 8));
      } else if (at.starts_with("RADIUS")) {
        if (!need_joint("RADIUS")) return;
        float r = 0.0f;
        if (recio::read_list_internal(line.substr(p + 6), {r}) != recio::IO_OK)
          return fail("RADIUS needs a number");
        put_joint_motion_word(latest_, JOINT_RADIUS_WORD, r);
      }
    }
  }

  static std::string name_after(const std::string& line, size_t p) {
    // substr throws when its start lies beyond the end, as it would for a bare ROOT at the end of
    // a line; such a joint gets an empty name.
    return p < line.size() ? line.substr(p, JOINT_NAME_LENGTH) : std::string();
  }

  bool need_joint(const char* word) {
    // latest_ counts this file's joints alone: joints already in the shared tables do not satisfy
    // the test.
    if (latest_ != 0) return true;
    fail(std::string(word) + " before any ROOT, JOINT or End Site");
    return false;
  }

  void new_joint(int32_t parent, const std::string& name, float radius) {
    if (NJOINT >= MAX_JOINTS) return fail("more than 60 joints");
    int32_t l0 = 0;
    GXMAKE(l0, JOINT_STATIC_WORDS, "JNTS");
    // Zero in a channel slot means no channel, and the counts of channels rely on it.
    for (int32_t w = 1; w <= JOINT_STATIC_WORDS; ++w) F[int64_t{l0} + w] = 0.0f;
    ++NJOINT;
    // Joint numbers start at 1 and the tables at 0: joint j is entry j - 1, so both tables must
    // grow together with NJOINT.
    joint_table.push_back({l0, 0, 0});
    joint_names.emplace_back(name);
    if (first_ == 0) first_ = NJOINT;
    latest_ = NJOINT;
    put_joint_motion_word(latest_, JOINT_PARENT_WORD, static_cast<float>(parent));
    put_joint_motion_word(latest_, JOINT_RADIUS_WORD, radius);
    put_joint_motion_word(latest_, JOINT_FRAME_TIME_WORD, frame_time_);
  }

  void offset(const std::string& rest) {
    if (!need_joint("OFFSET")) return;
    float v[3] = {};
    if (recio::read_list_internal(rest, {v[0], v[1], v[2]}) != recio::IO_OK)
      return fail("OFFSET needs three numbers");
    float base[3] = {};
    const int32_t parent = JNTPAR(latest_);
    if (parent > 0) JNTOFS(parent, base);
    // Offsets are stored as running sums from the root, so the parent's OFFSET must be read first.
    // In inches, a child offset of 10 under a parent at 0.254 gives 10 * 0.0254 + 0.254 = 0.508.
    for (int32_t c = 0; c < 3; ++c) v[c] = v[c] * scale_ + base[c];
    put_joint_offset(latest_, v);
  }

  void channels(const std::string& rest) {
    if (!need_joint("CHANNELS")) return;
    const std::vector<std::string> words = blank_words(upper(rest));
    int32_t n = -1;
    if (words.empty() || recio::read_list_internal(words[0], {n}) != recio::IO_OK || n < 0)
      return fail("CHANNELS needs its channel count");
    std::vector<int32_t> codes;
    for (size_t k = 1; k < words.size(); ++k) {
      const char c = words[k][0];
      // Codes 1 to 3 are positions along X, Y, Z, 4 to 6 the rotations, told by an R as second
      // letter, and 7 a word in T. ZROTATION gives 3 + 3 = 6. Other words add no code and so fail
      // the count test.
      if (c == 'T') codes.push_back(7);
      else if (c == 'X' || c == 'Y' || c == 'Z')
        codes.push_back((c - 'X' + 1) + (words[k].size() > 1 && words[k][1] == 'R' ? 3 : 0));
    }
    if (static_cast<int32_t>(codes.size()) != n)
      return fail("CHANNELS count " + std::to_string(n) + " unlike its " + std::to_string(codes.size()) +
           " channel words");
    if (n > JOINT_CHANNEL_SLOTS) return fail("a joint with more than seven channels");
    // The slots are filled from the front in file order, the order in which the joint's numbers
    // stand in a frame.
    for (int32_t k = 0; k < n; ++k)
      put_joint_motion_word(latest_, JOINT_CHANNEL_WORD + k,
                            static_cast<float>(codes[static_cast<size_t>(k)]));
    channels_ += n;
  }

  // ---- Motion ---------------------------------------------------------------------------------
  int32_t stride() const { return first_ > 0 ? joint_stride(first_) : 0; }

  void motion(const std::string& line) {
    if (line.starts_with("Frames:")) {
      int32_t n = 0;
      if (recio::read_list_internal(line.substr(7), {n}) != recio::IO_OK || n <= 0)
        return fail("Frames must give a number of frames above 0");
      // The product is formed in 64 bits so that a huge frame count cannot wrap round and pass the
      // test against NFMAX.
      const int64_t words = int64_t{n} * stride();
      if (words > NFMAX) return fail("Frames asks for more frame words than the F-array holds");
      frames_ = n;
      counter_ = 0;
      store_ = 0;
      if (words > 0) GXMAKE(store_, static_cast<int32_t>(words), "FBVH");
      int32_t before = 0;
      for (int32_t j = first_; j >= 1 && j <= NJOINT; ++j) {
        JointEntry& e = joint_table[static_cast<size_t>(j - 1)];
        // The joint's values in frame f start at word channel + stride * f + 1. Joints with 6, 3
        // and 3 channels get before = 0, 6 and 9.
        e.channel = store_ + before;
        e.frames = store_ > 0 ? n : 0;
        int32_t codes[JOINT_CHANNEL_SLOTS];
        joint_channels(j, codes);
        before += static_cast<int32_t>(std::count_if(codes, codes + JOINT_CHANNEL_SLOTS,
                                                     [](int32_t c) { return c != 0; }));
      }
    } else if (line.starts_with("Frame Time:")) {
      float dt = 0.0f;
      // Written as a negated test so that a NaN is refused too.
      if (recio::read_list_internal(line.substr(11), {dt}) != recio::IO_OK || !(dt > 0.0f))
        return fail("Frame Time must give a time above 0");
      frame_time_ = dt;
    } else if (line.starts_with("Functions: ")) {
      functions(line);
    } else if (frames_ > 0 && counter_ < frames_ && store_ > 0) {
      // Data lines are taken while announced frames are outstanding; other text before Frames or
      // after the last frame is passed over.
      frame(line);
    }
  }

  void functions(const std::string& line) {
    const int32_t n = stride();
    GXMAKE(table_, std::max(n, 1), "FNBV");
    // The table holds, per channel, the F location of its function block; 0 leaves the channel the
    // numbers of its frames.
    for (int32_t c = 1; c <= std::max(n, 1); ++c) set_word_int(int64_t{table_} + c, 0);
    std::string text = upper(line.size() > 11 ? line.substr(11) : std::string());
    // A word straight after "Functions: " is skipped, so in "Functions: 6 COS(1,2,0)" the cosine
    // belongs to channel 1. With a further blank there, nothing is skipped.
    if (!text.empty() && text[0] != ' ') {
      const size_t b = text.find(' ');
      text = b == std::string::npos ? std::string() : text.substr(b);
    }
    // Blanks separate the functions, so a function must be written without blanks inside its
    // brackets.
    const std::vector<std::string> words = blank_words(text);
    if (static_cast<int32_t>(words.size()) > n)
      return fail("Functions names " + std::to_string(words.size()) + " functions for " +
           std::to_string(n) + " channels");
    // A word's position is its channel number. A word that matches no form holds the place of a
    // channel that keeps its frames.
    for (size_t c = 0; c < words.size(); ++c) {
      const std::string& w = words[c];
      for (const FunctionForm& form : FUNCTION_FORMS) {
        if (!w.starts_with(form.text)) continue;
        const size_t open = std::string_view(form.text).size();
        const size_t close = w.find(')', open);
        float a[4] = {};
        std::string inner = w.substr(open, close == std::string::npos ? std::string::npos : close - open);
        const int status = form.coefficients == 2   ? recio::read_list_internal(inner, {a[0], a[1]})
                           : form.coefficients == 3 ? recio::read_list_internal(inner, {a[0], a[1], a[2]})
                                                    : recio::read_list_internal(inner, {a[0], a[1], a[2], a[3]});
        if (close == std::string::npos || status != recio::IO_OK)
          return fail("function " + w + " needs " + std::to_string(form.coefficients) + " coefficients");
        int32_t block = 0;
        // One word more than the coefficients, for the type code that function_value reads first.
        GXMAKE(block, form.coefficients + 1, form.store);
        F[int64_t{block} + 1] = static_cast<float>(form.type);
        for (int32_t k = 0; k < form.coefficients; ++k) F[int64_t{block} + 2 + k] = a[k];
        set_word_int(int64_t{table_} + 1 + static_cast<int64_t>(c), block);
        break;
      }
    }
  }

  void frame(const std::string& line) {
    const int32_t n = stride();
    // Rows are one-based: with 12 channels, the third frame (counter_ = 2) fills words store_ + 25
    // to store_ + 36.
    float* row = F + store_ + int64_t{n} * counter_;
    std::vector<recio::InItem> items;
    for (int32_t k = 1; k <= n; ++k) items.emplace_back(row[k]);
    if (recio::read_list_internal(line, std::span<const recio::InItem>(items)) != recio::IO_OK)
      return fail("frame " + std::to_string(counter_) + " needs " + std::to_string(n) + " numbers");
    for (int32_t j = first_; j >= 1 && j <= NJOINT; ++j) {
      int32_t codes[JOINT_CHANNEL_SLOTS];
      joint_channels(j, codes);
      // Subtracting the store's start leaves the number of channels before this joint, its place
      // within the row.
      const int32_t base = joint_table[static_cast<size_t>(j - 1)].channel - store_;
      for (int32_t k = 0; k < JOINT_CHANNEL_SLOTS; ++k)
        if (codes[k] >= 1 && codes[k] <= 3) row[base + k + 1] *= scale_;
    }
    // Raised after the row is complete, so messages number the frames from 0.
    ++counter_;
  }

  void apply_functions() {
    if (table_ <= 0 || store_ <= 0) return;
    const int32_t n = stride();
    for (int32_t c = 1; c <= n; ++c) {
      const int32_t block = word_int(int64_t{table_} + c);
      if (block <= 0) continue;
      // Frame 0 is at time 0; at the default frame time, frame 3 is at 0.20001. The result is not
      // multiplied by scale_, so position coefficients must be in metres whatever UNITS says.
      for (int32_t f = 0; f < frames_; ++f)
        F[store_ + int64_t{n} * f + c] = function_value(F + block, static_cast<float>(f) * frame_time_);
    }
  }

  void finish() {
    if (first_ == 0) return;
    print_formatted("(A,A,A,I3,A)", {"BVH motion ", file_, " defines ", NJOINT, " coordinate systems "});
    for (int32_t j = first_; j <= NJOINT; ++j) {
      JNTINI(j);
      // The joints were created before Frame Time was read and hold the default until now.
      put_joint_motion_word(j, JOINT_FRAME_TIME_WORD, frame_time_);
      const int32_t parent = JNTPAR(j);
      const std::string parent_name =
          parent > 0 ? joint_names[static_cast<size_t>(parent - 1)].str() : std::string("world");
      float o[3];
      JNTOFS(j, o);
      print_formatted("(A,I2,A,A,A,A,A,3G13.5,A,G13.5)",
                      {" Frame ", j, " is ", joint_names[static_cast<size_t>(j - 1)].str(),
                       " Parent ", parent_name, " Offset ", o[0], o[1], o[2], " Radius ", JNTVAL(j)});
      int32_t codes[JOINT_CHANNEL_SLOTS];
      joint_channels(j, codes);
      const int32_t count = static_cast<int32_t>(
          std::count_if(codes, codes + JOINT_CHANNEL_SLOTS, [](int32_t c) { return c != 0; }));
      print_formatted("(A,I4,A,7(1X,I1))", {" Has ", count, " Channels", codes[0], codes[1],
                                            codes[2], codes[3], codes[4], codes[5], codes[6]});
    }
  }

  std::string file_;
  int32_t line_no_ = 0;
  Mode mode_ = Mode::None;
  float scale_ = INCHES;
  float frame_time_ = DEFAULT_FRAME_TIME;
  int32_t depth_ = 0;
  // Owner of each brace level; element 0 stays 0, the world, for joints named outside any brace.
  int32_t enclosing_[MAX_BRACE_DEPTH + 1] = {};
  int32_t latest_ = 0;
  int32_t first_ = 0;     // the file's first joint
  int32_t channels_ = 0;  // channels of the file's joints so far
  // store_ and table_ are F locations just before the first word of the frames and of the function
  // table; 0 means not made.
  int32_t frames_ = 0, counter_ = 0, store_ = 0, table_ = 0;
};

}  // namespace

// A setting that is missing or all blank gives way to the fallback.
std::string bvh_file_name(std::string_view fallback) {
  std::string name(40, ' ');
  float r = 0.0f;
  int32_t i = 0, missing = 0;
  bool l = false;
  SPDGET("KINEV", "BVHFILE", 4, r, i, l, name, missing);
  const std::string file(trim_right(name));
  return missing != 0 || file.empty() ? std::string(fallback) : file;
}

void READBV() {
  const std::string file = bvh_file_name("BVHDAT");
  recio::OpenOptions o;
  o.file = file;
  o.status = recio::FileStatus::Old;
  o.action = recio::FileAction::Read;
  // A file that cannot be opened is no error: the run goes on without joints from it. Once open,
  // the unit is closed by the reader.
  if (recio::open_unit(BVH_UNIT, o) != recio::IO_OK) return;
  BvhReader(file).read();
}

}  // namespace braxo
