// The printed output (LUPRT) recorded on a unit of its own and handed over a batch at a time:
// take() returns the lines printed since the last take() and records afresh.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

class PrintedLines {
 public:
  explicit PrintedLines(int32_t unit) : unit_(unit) {}
  std::vector<std::string> take() {
    std::vector<std::string> got;
    if (recorder_) got = recorder_->records();
    recorder_.reset();
    recorder_ = std::make_unique<RecordedUnit>(unit_);
    LUPRT = unit_;
    return got;
  }
  void stop() { recorder_.reset(); }

 private:
  int32_t unit_;
  std::unique_ptr<RecordedUnit> recorder_;
};

}  // namespace braxo::testing_support
