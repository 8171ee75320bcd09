// PICKUP: a later run of a multi-run file that continues from the fields, the cell flag words
// and the storage state the run before it left in the work array.
//
// Nothing is copied: the later run keeps the used part of F (the run driver does not reset it)
// and skips the run-state defaults of its storage and the start-up steps that make initial
// fields and flag words. That is sound only when the new run's layout puts every store where the
// previous run had it, so the driver notes each run's footprint once its fields exist, and a run
// that picks up is checked against it after its own layout.
//
// The first run of a file has nothing to pick up: PICKUP does nothing there. A later run whose
// predecessor left no fields (its data could not be laid out, or its set-up stopped) starts from
// its initial values and says so.
#pragma once

#include <cstdint>

namespace braxo {

// The run now being set up continues from the previous run's fields: PICKUP is set, this is
// not the first run of the file, and a run before it left fields. Valid from the reading of the
// run's data to its end.
bool run_picks_up();

// The run's fields do not start from its initial values: they come from the restart file
// (RSTFLD) or from the previous run (run_picks_up), so what was derived from them stands.
bool fields_carried_in();

// After the run's data are read (IMAIN the run's number in the file): whether the run picks up.
// When it does not, the caller resets the used part of F. Either way the run lays out F anew,
// and a later run can pick up only what this run leaves once its start-up has made its fields
// (note_fields_left). Writes a warning to the printed output and the screen when PICKUP asks
// for fields that no earlier run left.
bool decide_pickup(int32_t imain);

// After the run's layout (INDX): notes where the run's stores lie. For a run that picks up:
// stops the run (error stop, code 1) with a message naming the difference when its grid, stored
// variables or stores do not lie where the previous run left them, or when that run kept its
// slabs on scratch files, which end with it.
void check_pickup_layout();

// In the start-up of a run that picks up, once its layout has set its stores: puts back the
// storage the models made (patch-wise values, user and group storage) as the previous run left
// it, which is what a restart reads from the field file. Does nothing when the run does not
// pick up or that storage now lies elsewhere.
void restore_made_storage();

// After the run's start-up: its fields, flag words and stores exist, at the places of its layout.
void note_fields_left();

// A run that ends before its set-up (its data could not be read) leaves no fields, so the run
// after it has nothing to pick up, whatever the runs before it left.
void note_no_fields_left();

}  // namespace braxo
