// A slab run whose radiation reports have their files: rad.dat (unit 3) and the printed results
// (unit 14) in a case directory of their own, for the optical-data routines and their print-outs.
#pragma once

#include "models/radiation/gebhart_exchange.hpp"
#include "platform/recio/recio.hpp"
#include "support/case_directory.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {

class RadiationReports : public SlabRun {
 protected:
  static constexpr int32_t kResultUnit = 14;

  void SetUp() override {
    SlabRun::SetUp();
    runs_left();
    recio::OpenOptions o;
    o.file = dir_.path("rad.dat");
    o.status = recio::FileStatus::Replace;
    recio::open_unit(RAD_DAT_UNIT, o);
    o.file = dir_.path("result14");
    recio::open_unit(kResultUnit, o);
  }
  void TearDown() override {
    recio::close_unit(RAD_DAT_UNIT);
    recio::close_unit(kResultUnit);
    SlabRun::TearDown();
  }
  // The fixture afresh (the same directory), for the next case of a table.
  void fresh_case() {
    TearDown();
    SetUp();
  }

  CaseDirectory dir_;
};

}  // namespace braxo::testing_support
