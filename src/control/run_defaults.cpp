// The run-state defaults.
#include "control/run_defaults.hpp"

#include "bfc/geometry_storage.hpp"
#include "objects/moving_blockages.hpp"
#include "objects/object_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/loop_start_words.hpp"

namespace braxo {

namespace {

// Counts from the run data, bounded by the tables they size.
int32_t variables_in_tables() { return std::clamp(NPHI, 0, MAX_NPHI); }
int32_t patch_names_in_tables() { return std::clamp(NPNAM1, 0, MAX_NPNAM); }

// Mode 2: the storage and loop state of the new run.
void reset_solution_state(int32_t integer_fill, bool logical_fill) {
  std::fill(std::begin(ISTATE) + 1, std::end(ISTATE), integer_fill);
  const int32_t nphi = variables_in_tables();
  std::fill(FLDRED + 1, FLDRED + 1 + nphi, Logical(false));
  std::fill(M0F + 1, M0F + 1 + 4 * nphi, 0);
  std::fill(std::begin(KPTR) + 1, std::end(KPTR), 0);
  IZEQNZ = logical_fill;
  PORCHG = false;
  lstep_at_loop_start = 0;  // until this run's time-step loop begins
  std::fill(std::begin(RUN_LOGICALS) + 1, std::end(RUN_LOGICALS), Logical(logical_fill));
  for (int32_t* word : {&IXF, &IXL, &IYF, &IYL, &NZSTEP, &IGR, &ISC, &IRUN, &IZSTEP, &ITHYD,
                        &ISWEEP, &ISTEP, &INDVAR})
    *word = 0;
  // The body-fitted geometry block is marked by the layout of a body-fitted run; a later run
  // without one must not see the previous run's marks.
  NFTBFC = NBFCIN = NBFCOU = 0;
}

// Mode 1: the tables of patch and object types, object names and debug settings.
void reset_model_tables() {
  TXCOPY(PATTYP.data() + 1, PATCH_TYPE_NAMES.data() + 1, NPATYP);
  for (int32_t i = 1; i <= NIDENT; ++i) IDENTITY_TABLE[i] = i;
  builtin_object_types = BUILTIN_OBJECT_TYPES;
  for (int32_t i = 1; i <= NOBJTY; ++i)
    OBJTYPL[i] = i <= BUILTIN_OBJECT_TYPES ? OBJECT_TYPE_NAMES[i] : FixedText<14>("USER OBJECT");
  TXFILL(OBJNMT.entries(1, patch_names_in_tables()), patch_names_in_tables(), "NOTSET");
  MovingObjectTables& m = moving_object_tables;
  m = MovingObjectTables{};
  TXFILL(m.names + 1, MAX_MOVING_PARTS, "NOTSET");

  if (!DEBUG) {
    std::fill(std::begin(LDEB) + 1, std::end(LDEB), Logical(false));
    std::fill(std::begin(IDEB) + 1, std::end(IDEB), 0);
    std::fill(std::begin(RDEB) + 1, std::end(RDEB), 0.0f);
    std::fill(std::begin(NHDEB) + 1, std::end(NHDEB), NHDAT[25]);
  }
}

}  // namespace

int RUNDEF(int32_t MODE) {
  IDAT[34] = std::min(IDAT[34], -1);
  if (MODE == 3) {
    fill_guard_words();
    return 0;
  }
  if (MODE == 2) {
    reset_solution_state(IDAT[34], LDAT[53]);
    return 0;
  }
  reset_model_tables();
  return 0;
}

}  // namespace braxo
