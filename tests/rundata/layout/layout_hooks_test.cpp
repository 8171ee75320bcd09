// The set-up steps of the subsystems above the storage layout reach it through registration:
// every program linked with the subsystems has each step, and a layout whose step is missing
// ends the run with a message naming it instead of laying F out without the step's stores.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout_case.hpp"
#include "rundata/layout/layout_hooks.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::layout_run;

TEST(LayoutHooks, EveryStepIsRegisteredByItsSubsystem) {
  const LayoutHooks& h = layout_hooks;
  const std::pair<std::string_view, bool> steps[] = {
      {"dispatcher", h.dispatcher != nullptr},
      {"body_fitted_index", h.body_fitted_index != nullptr},
      {"body_fitted_start", h.body_fitted_start != nullptr},
      {"body_fitted_names", h.body_fitted_names != nullptr},
      {"body_fitted_gradients", h.body_fitted_gradients != nullptr},
      {"multiblock_index", h.multiblock_index != nullptr},
      {"direction_tables", h.direction_tables != nullptr},
      {"property_restart", h.property_restart != nullptr},
      {"object_class_names", h.object_class_names != nullptr},
      {"premature_end", h.premature_end != nullptr},
      {"plate_objects", h.plate_objects != nullptr},
      {"object_boxes", h.object_boxes != nullptr},
      {"object_names", h.object_names != nullptr},
      {"object_porosity", h.object_porosity != nullptr},
      {"object_patch", h.object_patch != nullptr},
      {"fine_grid_volumes", h.fine_grid_volumes != nullptr},
      {"patch_domain_blocks", h.patch_domain_blocks != nullptr},
      {"start_property_options", h.start_property_options != nullptr},
      {"is_property_formula", h.is_property_formula != nullptr},
      {"material", h.material != nullptr},
  };
  for (const auto& [name, registered] : steps) EXPECT_TRUE(registered) << name;
}

class LayoutHookMissing : public testing_support::LayoutCase {
 protected:
  void TearDown() override {
    layout_hooks = saved_;
    LayoutCase::TearDown();
  }
  LayoutHooks saved_ = layout_hooks;
};

// Without the dispatcher the models could not ask for their stores: the layout stops at its
// first call and says which step it lacked.
TEST_F(LayoutHookMissing, ALayoutWithoutTheDispatcherEndsTheRunNamingIt) {
  BrxdatRun run = layout_run(3, 2, 1);
  add_variable(run, 1, "P1", 6);
  read_run(run);
  runs_left();
  layout_hooks.dispatcher = nullptr;
  EXPECT_THROW(INDX(), RunStop);
  std::vector<std::string> lines = printed();
  const std::vector<std::string> on_screen = screen();
  lines.insert(lines.end(), on_screen.begin(), on_screen.end());
  bool named = false;
  for (const std::string& line : lines) {
    named = named || (line.find("storage layout needs GR") != std::string::npos &&
                      line.find("linked without") != std::string::npos);
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace braxo
