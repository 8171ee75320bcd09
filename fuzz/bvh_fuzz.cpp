// Fuzz target: the BVH motion file of the moving objects (READBV): the joint hierarchy, its
// offsets, channels and radii, and the motion's frames, into the joint store and its tables.
// Seeds: fuzz/seeds/bvh.
#include "fuzz_support.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  fuzz::fresh_state();
  fuzz::write_input("BVHDAT", data, size);
  NFTOT = 20000;
  NFMAX = 2000000;
  fuzz::run([] {
    clear_joint_store();
    READBV();
  });
  return 0;
}
