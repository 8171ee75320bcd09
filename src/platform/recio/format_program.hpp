// A parsed format: a flat list of operations that a cursor steps through, pairing each data
// edit descriptor with one item and handing every other operation to a handler.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recio/recio.hpp"

namespace braxo::recio::detail {

enum class OpCode : uint8_t {
  Data,          // a data edit descriptor, `repeat` times
  Literal,       // quoted or nH text
  SkipRight,     // nX and TRn
  SkipLeft,      // TLn
  Tab,           // Tn
  Slash,         // `repeat` record ends
  Colon,         // stop here when no items are left
  Scale,         // kP
  BlankNull,     // BN
  BlankZero,     // BZ
  SignPlus,      // SP
  SignSuppress,  // SS and S
  GroupBegin,    // `repeat`(..., `link` = index of the GroupEnd
  GroupEnd,      // ), `link` = index of the GroupBegin
  End,           // the closing parenthesis of the whole format
};

enum class EditKind : uint8_t { A, I, L, F, E, D, ES, G };

struct FormatOp {
  OpCode code = OpCode::End;
  EditKind edit = EditKind::A;
  bool has_width = true;     // A without w takes the item's length
  bool has_min_digits = false;  // Iw.m
  int32_t repeat = 1;
  int32_t w = 0;             // width; also n of X, T, TL, TR and k of P
  int32_t d = 0;
  int32_t e = 0;             // exponent digits of Ew.dEe (0: not given)
  int32_t m = 0;             // minimum digits of Iw.m
  int32_t link = 0;
  uint32_t text_pos = 0;     // Literal: its text in CompiledFormat::literals
  uint32_t text_len = 0;
};

inline constexpr int MAX_GROUP_DEPTH = 32;

struct CompiledFormat {
  std::vector<FormatOp> ops;  // ends with End
  std::string literals;
  int reversion_pc = 0;       // where a reverted format goes on (a GroupBegin, or 0)
  bool reversion_has_data = false;

  std::string_view literal(const FormatOp& op) const {
    return std::string_view(literals).substr(op.text_pos, op.text_len);
  }
};

// The parse of a format text, from the cache when the text was used lately; nullptr when the
// text does not parse. The caller holds it for the length of one statement.
std::shared_ptr<const CompiledFormat> compiled_format(std::string_view text);
// The number of format texts the cache of plain parses keeps now.
size_t cached_format_count();

enum class SignMode : uint8_t { Default, Plus };

// The modes that a format changes as it runs: they hold for the rest of the statement.
struct EditModes {
  int scale = 0;
  bool blank_zero = false;
  SignMode sign = SignMode::Default;
};

// Steps through a format. The handler takes the non-data operations:
//   int literal(std::string_view), void skip_right(int), void skip_left(int), void tab(int),
//   int next_record().
class FormatCursor {
 public:
  explicit FormatCursor(const CompiledFormat& format) : format_(format) {}

  const EditModes& modes() const { return modes_; }

  // The data descriptor for the next item; nullptr with `status` set on a failure.
  template <class Handler>
  const FormatOp* next_data(Handler& handler, int& status) {
    if (data_left_ > 0) {
      --data_left_;
      return &format_.ops[static_cast<size_t>(data_pc_)];
    }
    for (;;) {
      const FormatOp& op = format_.ops[static_cast<size_t>(pc_)];
      switch (op.code) {
        case OpCode::Data:
          data_pc_ = pc_;
          data_left_ = op.repeat - 1;
          ++pc_;
          return &op;
        case OpCode::Colon:
          ++pc_;
          break;
        case OpCode::End:
          // Items are left: a new record, and on from the last top-level group.
          if (!format_.reversion_has_data) {
            status = IO_BAD_FORMAT;
            return nullptr;
          }
          status = handler.next_record();
          if (status != IO_OK) return nullptr;
          pc_ = format_.reversion_pc;
          depth_ = 0;
          break;
        default:
          status = run_control(op, handler);
          if (status != IO_OK) return nullptr;
          break;
      }
    }
  }

  // No items are left: run the format on up to its next data descriptor, a colon or its end.
  template <class Handler>
  int finish(Handler& handler) {
    if (data_left_ > 0) return IO_OK;
    for (;;) {
      const FormatOp& op = format_.ops[static_cast<size_t>(pc_)];
      if (op.code == OpCode::Data || op.code == OpCode::Colon || op.code == OpCode::End) {
        return IO_OK;
      }
      const int status = run_control(op, handler);
      if (status != IO_OK) return status;
    }
  }

 private:
  struct Group {
    int begin;
    int left;
  };

  template <class Handler>
  int run_control(const FormatOp& op, Handler& handler) {
    switch (op.code) {
      case OpCode::Literal: {
        const int status = handler.literal(format_.literal(op));
        if (status != IO_OK) return status;
        break;
      }
      case OpCode::SkipRight: handler.skip_right(op.w); break;
      case OpCode::SkipLeft: handler.skip_left(op.w); break;
      case OpCode::Tab: handler.tab(op.w); break;
      case OpCode::Slash:
        for (int i = 0; i < op.repeat; ++i) {
          const int status = handler.next_record();
          if (status != IO_OK) return status;
        }
        break;
      case OpCode::Scale: modes_.scale = op.w; break;
      case OpCode::BlankNull: modes_.blank_zero = false; break;
      case OpCode::BlankZero: modes_.blank_zero = true; break;
      case OpCode::SignPlus: modes_.sign = SignMode::Plus; break;
      case OpCode::SignSuppress: modes_.sign = SignMode::Default; break;
      case OpCode::GroupBegin:
        groups_[depth_++] = Group{pc_, op.repeat};
        break;
      case OpCode::GroupEnd: {
        Group& group = groups_[depth_ - 1];
        if (--group.left > 0) {
          pc_ = group.begin + 1;
          return IO_OK;
        }
        --depth_;
        break;
      }
      default: break;
    }
    ++pc_;
    return IO_OK;
  }

  const CompiledFormat& format_;
  EditModes modes_;
  int pc_ = 0;
  int data_pc_ = 0;
  int data_left_ = 0;
  int depth_ = 0;
  Group groups_[MAX_GROUP_DEPTH] = {};
};

}  // namespace braxo::recio::detail
