// Walking an item list one value at a time: arrays expand to their elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/recio/recio.hpp"

namespace braxo::recio::detail {

// Flattens the item lists of a transfer so that its user handles one value per call to next().
// OutValues hands out the values to write, while InTargets hands out typed pointers through which
// the caller's variables are filled. Both keep their place as an item index plus an element index,
// go forward only and return false at the end. They borrow the list and the data behind it, which
// must outlive the walk.
enum class ValueType : uint8_t { Int32, Int64, Real32, Real64, Logical, Text };

// One value of an output list.
struct OutValue {
  // Tells which member below is current. A step sets only that one, so reusing the object for 7
  // and then 2.5 leaves integer at 7 beside the new real.
  ValueType type = ValueType::Int32;
  int64_t integer = 0;  // also the logical, 1 or 0
  double real = 0.0;
  std::string_view text;
};

class OutValues {
 public:
  explicit OutValues(std::span<const OutItem> items) : items_(items) {}

  bool next(OutValue& v) {
    // Loops because an array may be empty: a scalar, an array of 0 and an array of 2 give three
    // values, the empty one being passed over within a single call.
    while (item_ < items_.size()) {
      const OutItem& item = items_[item_];
      if (is_scalar(item.kind())) {
        ++item_;
        scalar(item, v);
        return true;
      }
      if (element_ < item.count()) {
        element(item, element_++, v);
        return true;
      }
      ++item_;
      element_ = 0;
    }
    return false;
  }

 private:
  // A kind missing here is walked as an array, and element() takes a kind it has no case for as
  // std::string, so a new kind needs its case in both places.
  static bool is_scalar(OutItem::Kind k) {
    switch (k) {
      case OutItem::Kind::Int32:
      case OutItem::Kind::Int64:
      case OutItem::Kind::Real32:
      case OutItem::Kind::Real64:
      case OutItem::Kind::Logical:
      case OutItem::Kind::Text: return true;
      default: return false;
    }
  }

  static void scalar(const OutItem& item, OutValue& v) {
    switch (item.kind()) {
      case OutItem::Kind::Int32: v.type = ValueType::Int32; v.integer = item.int_value(); break;
      case OutItem::Kind::Int64: v.type = ValueType::Int64; v.integer = item.int_value(); break;
      case OutItem::Kind::Real32: v.type = ValueType::Real32; v.real = item.real_value(); break;
      case OutItem::Kind::Real64: v.type = ValueType::Real64; v.real = item.real_value(); break;
      case OutItem::Kind::Logical: v.type = ValueType::Logical; v.integer = item.int_value(); break;
      default: v.type = ValueType::Text; v.text = item.text(); break;
    }
  }

  static void element(const OutItem& item, size_t i, OutValue& v) {
    switch (item.kind()) {
      case OutItem::Kind::Int32Array:
        v.type = ValueType::Int32;
        v.integer = static_cast<const int32_t*>(item.data())[i];
        break;
      case OutItem::Kind::Real32Array:
        v.type = ValueType::Real32;
        v.real = static_cast<const float*>(item.data())[i];
        break;
      case OutItem::Kind::Real64Array:
        v.type = ValueType::Real64;
        v.real = static_cast<const double*>(item.data())[i];
        break;
      case OutItem::Kind::LogicalArray:
        v.type = ValueType::Logical;
        v.integer = static_cast<const bool*>(item.data())[i] ? 1 : 0;
        break;
      case OutItem::Kind::LogicalWordArray:
        v.type = ValueType::Logical;
        // Only the lowest bit decides: -1 gives 1, while 0 and 2 give 0.
        v.integer = static_cast<const int32_t*>(item.data())[i] & 1;
        break;
      default:
        v.type = ValueType::Text;
        // A view of the caller's string, not a copy: changing that string before the value is used
        // invalidates it.
        v.text = static_cast<const std::string*>(item.data())[i];
        break;
    }
  }

  std::span<const OutItem> items_;
  size_t item_ = 0;
  size_t element_ = 0;
};

enum class TargetType : uint8_t { Int32, Real32, Real64, Logical, LogicalWord, Text };

// One variable of an input list.
struct InTarget {
  TargetType type = TargetType::Int32;
  void* ptr = nullptr;

  // Meant for the two logical types only, since whatever is not Logical is written as a 32-bit
  // word. True is stored as -1, whose lowest bit is set, so OutValues reads it back as 1.
  void set_logical(bool value) const {
    if (type == TargetType::Logical) {
      *static_cast<bool*>(ptr) = value;
    } else {
      *static_cast<int32_t*>(ptr) = value ? -1 : 0;
    }
  }
  std::string& text() const { return *static_cast<std::string*>(ptr); }
};

class InTargets {
 public:
  explicit InTargets(std::span<const InItem> items) : items_(items) {}

  bool next(InTarget& t) {
    while (item_ < items_.size()) {
      const InItem& item = items_[item_];
      // Scalars have no path of their own here: they must report a count of 1 to be visited once,
      // with index 0.
      if (element_ < item.count()) {
        at(item, element_++, t);
        return true;
      }
      ++item_;
      element_ = 0;
    }
    return false;
  }

 private:
  // Each cast comes before the addition so that i counts elements, not bytes. With no default
  // case, a kind left out would keep t on the previous variable.
  static void at(const InItem& item, size_t i, InTarget& t) {
    switch (item.kind()) {
      case InItem::Kind::Int32:
      case InItem::Kind::Int32Array:
        t.type = TargetType::Int32;
        t.ptr = static_cast<int32_t*>(item.data()) + i;
        break;
      case InItem::Kind::Real32:
      case InItem::Kind::Real32Array:
        t.type = TargetType::Real32;
        t.ptr = static_cast<float*>(item.data()) + i;
        break;
      case InItem::Kind::Real64:
      case InItem::Kind::Real64Array:
        t.type = TargetType::Real64;
        t.ptr = static_cast<double*>(item.data()) + i;
        break;
      case InItem::Kind::Logical:
        t.type = TargetType::Logical;
        t.ptr = static_cast<bool*>(item.data()) + i;
        break;
      case InItem::Kind::LogicalWord:
      case InItem::Kind::LogicalWordArray:
        t.type = TargetType::LogicalWord;
        t.ptr = static_cast<int32_t*>(item.data()) + i;
        break;
      case InItem::Kind::Text:
      case InItem::Kind::TextArray:
        t.type = TargetType::Text;
        t.ptr = static_cast<std::string*>(item.data()) + i;
        break;
    }
  }

  std::span<const InItem> items_;
  size_t item_ = 0;
  // Index of the next element within items_[item_]; it returns to 0 whenever item_ advances.
  size_t element_ = 0;
};

}  // namespace braxo::recio::detail
