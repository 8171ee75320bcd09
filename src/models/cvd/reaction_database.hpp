// GETCDB: the reader of the reaction database CHEMIDAT of the deposition module.
//
// The run names its reactions by number (GREAC for the gas phase, SREAC for the surface); the
// reader looks each up by its number and phase letter ("G" or "S") in the fixed-column file and
// fills column i = 1..n of the phase's tables (module_data.hpp), looking the species it names up
// in the species list spname[1..count]. The surface call also reads the deposited solid, from the
// last record of the first surface reaction, and adds it to the species list when it is not
// there; entry count+1 then holds its name in either case, so that its data can be found by name.
//
// A reaction entry: a header (phase, number, NL the records that follow, the equation text, four
// rate parameters), the stoichiometry (NS species, four per record), the third bodies (NT, three
// per record), the type code with NA auxiliary values (six per record) and, for a surface
// reaction with the solid, the solid's record. Comment records begin with "!"; the file ends
// with ENDCDB in columns 2-7.
//
// Every error writes its lines to the message unit, sets `error` and returns at once with the
// database closed; no count read from the file takes the reader past its work space of 30
// species and 90 values. A database that cannot be opened stops the run.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

inline constexpr int32_t CHEMIDAT_UNIT = 4;

void GETCDB(std::string_view phase, int32_t message_unit, int32_t db_unit, std::string_view file,
            std::span<SpeciesName> spname, int32_t& count, int32_t n,
            std::span<const int32_t> numbers, ReactionTables& tables, DepositedSolid& solid,
            bool& error);

}  // namespace braxo::cvd
