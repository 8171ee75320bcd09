// Format strings: the parser that turns a format text into operations, and the cache that
// makes a text that is used again parse only once.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/recio/format_program.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::recio::detail {

namespace {

// Widths, digits and counts above these are taken for typing errors.
constexpr int MAX_FIELD_NUMBER = 100000;
constexpr int MAX_REPEAT = 10000000;

// The most steps a format may take between two data items (or before its first, or after its
// last): literals, moves, record ends and group turns, with the groups that hold no data
// descriptor counted in full. Nested repeat counts around items that consume no data multiply
// quickly ("(99(9999999(X)))"); such a format is refused before it writes anything.
constexpr int64_t MAX_STEPS_BETWEEN_ITEMS = 100000;

// Saturating arithmetic for the step counts: anything beyond the limit is just "too many".
constexpr int64_t STEP_CEILING = MAX_STEPS_BETWEEN_ITEMS + 1;
int64_t add_steps(int64_t a, int64_t b) { return std::min(a + b, STEP_CEILING); }
int64_t times_steps(int64_t repeat, int64_t steps) {
  return steps > 0 && repeat > STEP_CEILING / steps ? STEP_CEILING
                                                     : std::min(repeat * steps, STEP_CEILING);
}

struct StepCount {
  int64_t all = 0;       // steps of the whole stretch, every repeat carried out
  int64_t between = 0;   // most steps between two data items within it
  bool has_data = false;
};

// Steps of the operations [first, last), a group's body or the whole format. A group with a data
// descriptor in it stops at that descriptor on each turn, so between two items it adds at most
// one pass over its body; a group without one runs all its repeats at once.
StepCount count_steps(const std::vector<FormatOp>& ops, size_t first, size_t last) {
  StepCount count;
  for (size_t i = first; i < last; ++i) {
    const FormatOp& op = ops[i];
    switch (op.code) {
      case OpCode::GroupBegin: {
        const size_t end = static_cast<size_t>(op.link);
        const StepCount body = count_steps(ops, i + 1, end);
        const int64_t turn = add_steps(body.all, 2);  // the body, its begin and its end
        const int64_t all = times_steps(op.repeat, turn);
        count.all = add_steps(count.all, all);
        count.between = add_steps(count.between, body.has_data ? add_steps(body.between, 2) : all);
        count.has_data = count.has_data || body.has_data;
        i = end;
        break;
      }
      case OpCode::Data:
        count.all = add_steps(count.all, op.repeat);
        count.between = add_steps(count.between, 1);
        count.has_data = true;
        break;
      case OpCode::Slash:
        count.all = add_steps(count.all, op.repeat);
        count.between = add_steps(count.between, op.repeat);
        break;
      default:
        count.all = add_steps(count.all, 1);
        count.between = add_steps(count.between, 1);
        break;
    }
  }
  return count;
}

class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : text_(text) {}

  bool parse(CompiledFormat& out) {
    out_ = &out;
    skip_blanks();
    if (!take('(')) return false;
    if (!parse_list(1)) return false;
    FormatOp end;
    end.code = OpCode::End;
    out.ops.push_back(end);
    // Reversion goes to the last group that opened at the top level.
    out.reversion_pc = 0;
    for (size_t i = 0; i < out.ops.size(); ++i) {
      if (out.ops[i].code == OpCode::GroupBegin && depth_of_[i] == 1) {
        out.reversion_pc = static_cast<int>(i);
      }
    }
    out.reversion_has_data = false;
    for (size_t i = static_cast<size_t>(out.reversion_pc); i < out.ops.size(); ++i) {
      if (out.ops[i].code == OpCode::Data) out.reversion_has_data = true;
    }
    return count_steps(out.ops, 0, out.ops.size()).between <= MAX_STEPS_BETWEEN_ITEMS;
  }

 private:
  // Parses items up to and including the ')' that closes the current level.
  bool parse_list(int depth) {
    if (depth > MAX_GROUP_DEPTH) return false;
    bool expect_item = true;  // at the start, and after a comma
    bool after_comma = false;
    for (;;) {
      skip_blanks();
      if (at_end()) return false;
      const char c = peek();
      if (c == ')') {
        if (after_comma) return false;  // "(I5,)"
        ++pos_;
        return true;
      }
      if (c == ',') {
        if (expect_item) return false;  // "(,I5)" or "(I5,,I3)"
        ++pos_;
        expect_item = true;
        after_comma = true;
        continue;
      }
      if (!parse_item(depth)) return false;
      expect_item = false;
      after_comma = false;
    }
  }

  bool parse_item(int depth) {
    // An optional number: a repeat count, the scale of P, the count of H or X.
    bool negative = false;
    bool has_sign = false;
    if (peek() == '+' || peek() == '-') {
      negative = peek() == '-';
      has_sign = true;
      ++pos_;
      skip_blanks();
    }
    int number = 0;
    const bool has_number = read_number(number, MAX_REPEAT);
    if (has_sign && !has_number) return false;
    skip_blanks();
    if (at_end()) return false;
    const char raw = peek();
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
    if (has_sign && c != 'P') return false;

    if (c == 'P') {
      if (!has_number || number > MAX_FIELD_NUMBER) return false;
      ++pos_;
      add_simple(OpCode::Scale, negative ? -number : number, depth);
      return true;
    }
    if (has_number && number == 0 && c != 'X') return false;  // a repeat count is positive
    const int repeat = has_number ? number : 1;

    if (raw == '(') {
      ++pos_;
      const size_t begin = out_->ops.size();
      FormatOp op;
      op.code = OpCode::GroupBegin;
      op.repeat = repeat;
      push(op, depth);
      if (!parse_list(depth + 1)) return false;
      FormatOp close;
      close.code = OpCode::GroupEnd;
      close.link = static_cast<int32_t>(begin);
      out_->ops[begin].link = static_cast<int32_t>(out_->ops.size());
      push(close, depth);
      return true;
    }
    if (raw == '\'' || raw == '"') {
      if (has_number) return false;
      return parse_quoted(raw, depth);
    }
    if (c == 'H') {
      if (!has_number) return false;
      ++pos_;
      if (text_.size() - pos_ < static_cast<size_t>(number)) return false;
      add_literal(text_.substr(pos_, static_cast<size_t>(number)), depth);
      pos_ += static_cast<size_t>(number);
      return true;
    }
    if (c == 'X') {
      ++pos_;
      if (has_number && number == 0) return false;
      add_simple(OpCode::SkipRight, repeat, depth);
      return true;
    }
    if (c == '/') {
      ++pos_;
      FormatOp op;
      op.code = OpCode::Slash;
      op.repeat = repeat;
      push(op, depth);
      return true;
    }
    if (c == ':') {
      if (has_number) return false;
      ++pos_;
      add_simple(OpCode::Colon, 0, depth);
      return true;
    }
    ++pos_;
    const char next = static_cast<char>(std::toupper(static_cast<unsigned char>(peek_after_blanks())));
    switch (c) {
      case 'T': {
        if (has_number) return false;
        OpCode code = OpCode::Tab;
        if (next == 'L' || next == 'R') {
          skip_blanks();
          ++pos_;
          code = next == 'L' ? OpCode::SkipLeft : OpCode::SkipRight;
        }
        int n = 0;
        if (!read_number(n, MAX_FIELD_NUMBER) || n < 1) return false;
        add_simple(code, n, depth);
        return true;
      }
      case 'B':
        if (has_number || (next != 'N' && next != 'Z')) return false;
        skip_blanks();
        ++pos_;
        add_simple(next == 'N' ? OpCode::BlankNull : OpCode::BlankZero, 0, depth);
        return true;
      case 'S':
        if (has_number) return false;
        if (next == 'P' || next == 'S') {
          skip_blanks();
          ++pos_;
        }
        add_simple(next == 'P' ? OpCode::SignPlus : OpCode::SignSuppress, 0, depth);
        return true;
      case 'A': return parse_data(EditKind::A, repeat, depth);
      case 'I': return parse_data(EditKind::I, repeat, depth);
      case 'L': return parse_data(EditKind::L, repeat, depth);
      case 'F': return parse_data(EditKind::F, repeat, depth);
      case 'D': return parse_data(EditKind::D, repeat, depth);
      case 'G': return parse_data(EditKind::G, repeat, depth);
      case 'E':
        if (next == 'S') {
          skip_blanks();
          ++pos_;
          return parse_data(EditKind::ES, repeat, depth);
        }
        return parse_data(EditKind::E, repeat, depth);
      default: return false;
    }
  }

  bool parse_data(EditKind kind, int repeat, int depth) {
    FormatOp op;
    op.code = OpCode::Data;
    op.edit = kind;
    op.repeat = repeat;
    const bool has_width = read_number(op.w, MAX_FIELD_NUMBER);
    switch (kind) {
      case EditKind::A:
        op.has_width = has_width;
        if (has_width && op.w < 1) return false;
        break;
      case EditKind::L:
        if (!has_width || op.w < 1) return false;
        break;
      case EditKind::I:
        if (!has_width) return false;
        if (take_after_blanks('.')) {
          if (!read_number(op.m, MAX_FIELD_NUMBER)) return false;
          op.has_min_digits = true;
        }
        break;
      case EditKind::F:
        if (!has_width || !take_after_blanks('.') || !read_decimals(op.d)) return false;
        break;
      case EditKind::E:
      case EditKind::ES:
      case EditKind::D:
      case EditKind::G:
        if (!has_width || op.w < 1 || !take_after_blanks('.') || !read_decimals(op.d)) {
          return false;
        }
        if (kind != EditKind::D && toupper_after_blanks() == 'E') {
          // Ew.dEe: the E is an exponent width only when digits follow it; otherwise it starts
          // the next descriptor ("(E10.3E12.4)" is not valid, "(1PE10.3,E12.4)" is).
          const size_t save = pos_;
          skip_blanks();
          ++pos_;
          int e = 0;
          if (read_number(e, MAX_FIELD_NUMBER)) {
            if (e < 1) return false;
            op.e = e;
          } else {
            pos_ = save;
          }
        }
        break;
    }
    push(op, depth);
    return true;
  }

  bool parse_quoted(char quote, int depth) {
    ++pos_;
    std::string text;
    for (;;) {
      if (at_end()) return false;
      const char c = text_[pos_++];
      if (c == quote) {
        if (!at_end() && text_[pos_] == quote) {
          text += quote;
          ++pos_;
          continue;
        }
        break;
      }
      text += c;
    }
    add_literal(text, depth);
    return true;
  }

  // Digits, with blanks between them not counting; false when there is no digit.
  bool read_number(int& value, int limit) {
    const size_t save = pos_;
    skip_blanks();
    if (at_end() || !std::isdigit(static_cast<unsigned char>(peek()))) {
      pos_ = save;
      return false;
    }
    long long v = 0;
    for (;;) {
      while (!at_end() && std::isdigit(static_cast<unsigned char>(peek()))) {
        v = v * 10 + (peek() - '0');
        if (v > limit) v = static_cast<long long>(limit) + 1;
        ++pos_;
      }
      // Blanks inside a number do not count: "I 1 0" is I10.
      size_t look = pos_;
      while (look < text_.size() && text_[look] == ' ') ++look;
      if (look > pos_ && look < text_.size() &&
          std::isdigit(static_cast<unsigned char>(text_[look]))) {
        pos_ = look;
        continue;
      }
      break;
    }
    if (v > limit) {
      failed_limit_ = true;
      v = limit;
    }
    value = static_cast<int>(v);
    return true;
  }

  // The d of a real edit.
  bool read_decimals(int& d) { return read_number(d, MAX_FIELD_NUMBER); }

  void add_simple(OpCode code, int w, int depth) {
    FormatOp op;
    op.code = code;
    op.w = w;
    push(op, depth);
  }

  void add_literal(std::string_view text, int depth) {
    FormatOp op;
    op.code = OpCode::Literal;
    op.text_pos = static_cast<uint32_t>(out_->literals.size());
    op.text_len = static_cast<uint32_t>(text.size());
    out_->literals.append(text);
    push(op, depth);
  }

  void push(const FormatOp& op, int depth) {
    out_->ops.push_back(op);
    depth_of_.push_back(depth);
  }

  void skip_blanks() {
    while (!at_end() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  char peek_after_blanks() const {
    size_t p = pos_;
    while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t')) ++p;
    return p < text_.size() ? text_[p] : '\0';
  }
  char toupper_after_blanks() const {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(peek_after_blanks())));
  }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  bool take_after_blanks(char c) {
    const size_t save = pos_;
    skip_blanks();
    if (take(c)) return true;
    pos_ = save;
    return false;
  }

 public:
  bool failed_limit() const { return failed_limit_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  CompiledFormat* out_ = nullptr;
  std::vector<int> depth_of_;
  bool failed_limit_ = false;
};

// Process-wide: a format's parse depends on its text only. The texts used last are kept, also
// those that do not parse (as nullptr), so a caller that repeats a format does not parse it
// again; the least recently used go when the cache is full, so texts built at run time (a
// format with a count written into it) cannot make it grow without bound.
class FormatCache {
 public:
  static constexpr size_t MAX_ENTRIES = 512;
  static constexpr size_t MAX_BYTES = size_t{8} << 20;

  size_t size() const { return entries_.size(); }

  // The kept parse of the text (nullptr inside when it did not parse); nullptr when not kept.
  const std::shared_ptr<const CompiledFormat>* find(std::string_view text) {
    const auto found = index_.find(text);
    if (found == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, found->second);
    return &found->second->compiled;
  }

  void add(std::string_view text, std::shared_ptr<const CompiledFormat> compiled) {
    const size_t bytes = size_of(text, compiled.get());
    if (bytes > MAX_BYTES) return;  // used once and not kept
    entries_.push_front(Entry{std::string(text), std::move(compiled), bytes});
    try {
      index_.emplace(std::string_view(entries_.front().text), entries_.begin());
    } catch (...) {
      entries_.pop_front();
      throw;
    }
    bytes_ += bytes;
    while (entries_.size() > MAX_ENTRIES || bytes_ > MAX_BYTES) {
      const Entry& oldest = entries_.back();
      bytes_ -= oldest.bytes;
      index_.erase(std::string_view(oldest.text));
      entries_.pop_back();
    }
  }

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const CompiledFormat> compiled;
    size_t bytes;
  };
  static size_t size_of(std::string_view text, const CompiledFormat* compiled) {
    size_t bytes = sizeof(Entry) + 2 * text.size();
    if (compiled != nullptr) {
      bytes += compiled->ops.size() * sizeof(FormatOp) + compiled->literals.size();
    }
    return bytes;
  }

  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
  size_t bytes_ = 0;
};

FormatCache& format_cache() {
  static FormatCache cache;
  return cache;
}

std::shared_ptr<const CompiledFormat> parse_format(std::string_view text) {
  auto compiled = std::make_shared<CompiledFormat>();
  FormatParser parser(text);
  if (!parser.parse(*compiled) || parser.failed_limit()) return nullptr;
  return compiled;
}

}  // namespace

std::shared_ptr<const CompiledFormat> compiled_format(std::string_view text) {
  try {
    FormatCache& cache = format_cache();
    if (const auto* kept = cache.find(text)) return *kept;
    std::shared_ptr<const CompiledFormat> compiled = parse_format(text);
    cache.add(text, compiled);
    return compiled;
  } catch (const std::bad_alloc&) {
    return nullptr;  // a text too large to hold parsed is refused like a malformed one
  }
}

size_t cached_format_count() { return format_cache().size(); }

}  // namespace braxo::recio::detail

namespace braxo::recio {

int check_format(std::string_view format) {
  return detail::compiled_format(format) != nullptr ? IO_OK : IO_BAD_FORMAT;
}

}  // namespace braxo::recio
