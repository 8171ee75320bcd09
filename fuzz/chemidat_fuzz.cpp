// Fuzz target: CHEMIDAT, the deposition module's reaction database (GETCDB): gas reactions 1 and
// 2, then surface reactions 1 and 2 with the deposited solid, over the species of the examples.
// Seeds: examples/*/CHEMIDAT.
#include "fuzz_support.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/reaction_database.hpp"
#include "rundata/run_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace braxo;
  using namespace braxo::cvd;
  fuzz::fresh_state();
  fuzz::write_input("CHEMIDAT", data, size);
  for (SpeciesName& s : SPNAME) s = "";
  SPNAME[1] = "N2";
  SPNAME[2] = "SIH4";
  int32_t count = 2;
  const int32_t numbers[] = {0, 1, 2};
  gas_reactions = ReactionTables{};
  surface_reactions = ReactionTables{};
  solid = DepositedSolid{};
  fuzz::run([&] {
    bool error = false;
    GETCDB("GAS", LUPRT, CHEMIDAT_UNIT, "CHEMIDAT", SPNAME, count, 2, numbers, gas_reactions,
           solid, error);
    error = false;
    GETCDB("SURFACE", LUPRT, CHEMIDAT_UNIT, "CHEMIDAT", SPNAME, count, 2, numbers,
           surface_reactions, solid, error);
  });
  return 0;
}
