// The entry of the formula language: every formula statement of the named-data table read,
// classified and compiled once per run, and the evaluator's work storage reserved.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Reads the debug switches of the Q1 block ZABQ and the KINEV set, compiles every statement
// (kind by the set name of its entry), reserves the object and condition bit fields and the
// temporary slabs, and runs the MAKE and moving-object set-ups. Called once per run, after the
// storage layout.
void PREZAB();

// Records the "!ZABOB_" option of the statement text of named-data entry i.
void OBJOPT(std::string_view text, int32_t i);

}  // namespace braxo
